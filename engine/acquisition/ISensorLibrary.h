// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The sensor library as the acquisition and the sample filter see it: which sensor
// a channel holds, the conversion of raw readings, the event sensors' own values
// and the catalogue texts a new channel sensor needs. The program reaches the real
// library through TDllSensorLibrary; tests hand in a fake.

#include <QString>

#include <cstdint>

namespace qlx {

class ISensorCalibrationLink;
class TSensorDLLDeclare;

class ISensorLibrary {
public:
    virtual ~ISensorLibrary() = default;

    // The sensor ID on channel 1..6, 0 when none.
    virtual std::int32_t GetChannelSensorID(int channel) const = 0;
    // The value the library last produced for the channel (event sensors keep theirs
    // up to date themselves).
    virtual double GetChannelLastValue(int channel) const = 0;
    // Physical value of a raw reading of the channel's sensor.
    virtual double MapRealValue(int channel, std::int32_t raw) = 0;
    // True once after new data for the channel.
    virtual bool HaveNewData(int channel) = 0;
    // The sensor's base variable name, empty for an ID the catalogue lacks.
    virtual QString SensorVarName(std::int32_t sensorId) const = 0;
    // Display format of the sensor's values ("0.00"), empty when unknown.
    virtual QString FormatString(std::int32_t sensorId) const = 0;
    // The catalogue's name and unit of a sensor, empty for an ID it lacks. Not every
    // stand-in needs them, so they default to empty.
    virtual QString SensorName(std::int32_t sensorId) const
    {
        (void)sensorId;
        return {};
    }
    virtual QString SensorUnitName(std::int32_t sensorId) const
    {
        (void)sensorId;
        return {};
    }
    // Hands the link to the library's calibration dialog.
    virtual void SetQlxcomm(ISensorCalibrationLink* link) = 0;
};

// The loaded sensor library. An unloaded (or absent) library reports no sensors,
// converts nothing and knows no names.
class TDllSensorLibrary : public ISensorLibrary {
public:
    explicit TDllSensorLibrary(TSensorDLLDeclare* dll)
        : m_dll(dll)
    { }

    std::int32_t GetChannelSensorID(int channel) const override;
    double GetChannelLastValue(int channel) const override;
    double MapRealValue(int channel, std::int32_t raw) override;
    bool HaveNewData(int channel) override;
    QString SensorVarName(std::int32_t sensorId) const override;
    QString FormatString(std::int32_t sensorId) const override;
    QString SensorName(std::int32_t sensorId) const override;
    QString SensorUnitName(std::int32_t sensorId) const override;
    void SetQlxcomm(ISensorCalibrationLink* link) override;

private:
    bool loaded() const;
    TSensorDLLDeclare* m_dll;
};

// The name and unit of the sensor a channel (1..6) holds; empty without a sensor.
QString ChannelSensorName(const ISensorLibrary& sensors, int channel);
QString ChannelSensorUnit(const ISensorLibrary& sensors, int channel);

// The sensor-kind tests over the library's channels (channels 1..6, in order).
bool AnySpecialSensor(const ISensorLibrary& sensors);
bool IsSpecialSensorChannel(const ISensorLibrary& sensors, int channel);
bool OnlyEventSensorsConnected(const ISensorLibrary& sensors);
// Sensors that report events rather than regular samples: counter, timer,
// photogate, drop counter, radiation counter.
bool IsEventSensorID(std::int32_t sensorId);
// A photogate or a drop counter: their raw word is a gate time with a level bit.
bool IsGateSensorID(std::int32_t sensorId);

} // namespace qlx
