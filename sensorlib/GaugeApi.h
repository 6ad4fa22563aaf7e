// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Entry points of the sensor library (libGaugeterm.so, libGauge30.so), shared by the
// library and the program that binds them by name at run time. Both sides link the
// same Qt, so texts cross as QString out-parameters.
//
// Channels are 1..6, sensor IDs 1..255 (0 = no sensor). A raw reading is the
// collector's 12-bit conversion of the sensor's output voltage, 0..4095 for 0..3 V,
// except for the counting sensors (drop counter, radiation, counter, energy: a
// running count the collector keeps; rotation: a running count of quarter degrees;
// timer: microseconds) and the photogate (gate timer in bits 0..30, level in bit 31).
// The collector never corrects raw readings: zero offsets and calibration points it
// receives are kept for its own recordings, and the library applies its own copy.

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class QObject;

namespace qlx {

// A channel's sensor definition as the parser keeps it (its PendingSensorInfo and
// the records of its sensor list), limited to what calibration reads and writes.
struct TCalibrationSensorInfo {
    std::int32_t Channel = 0;
    std::int32_t SensorID = 0;
    std::int32_t Word1 = 0;
    std::int32_t Word4 = 0;
    std::int32_t Word5 = 0;
    std::int32_t Word6 = 0;
    std::int32_t Word7 = 0;
    std::int32_t RangeMax = 0;
    std::int32_t RangeMin = 0;
    std::int32_t Multiplier = 0;
    QByteArray Name;                          // raw 8-bit name as the collector holds it
    QString NameHex;                          // the name as hexadecimal digits, or empty
    std::int32_t TransPointCount = 0;         // 0..12
    std::array<double, 12> TransPointAD{};    // volts, 0..3
    std::array<double, 12> TransPointValue{}; // physical values
};

// What the calibration dialog needs from the program's device link and protocol
// parser. The program hands an adapter to SetQlxcomm; the library never owns it.
// All calls come from the main thread while no run is active. The dialog sends
// command 13 to ask for one values report (0x86) per request, command 17 to store a
// channel's zero offset (raw counts) and commands 18 then 19 for a new definition
// with its calibration points.
class ISensorCalibrationLink {
public:
    virtual ~ISensorCalibrationLink() = default;

    virtual bool Connected() const = 0;
    // The parser's record of a channel as the collector last reported it; false when
    // the channel has no record.
    virtual bool ReadSensorInfo(std::int32_t channel, TCalibrationSensorInfo& info) const = 0;
    // Fills the parser's PendingSensorInfo (sent by commands 18 and 19).
    virtual void SetPendingSensorInfo(const TCalibrationSensorInfo& info) = 0;
    // Fills ChannelSettingChannel and ChannelSettingValue (sent by command 17).
    virtual void SetChannelSetting(std::int32_t channel, std::int32_t value) = 0;
    // Builds and writes a numbered command; false when nothing could be written.
    virtual bool SendCommand(std::int32_t number) = 0;
    // Reads the reports waiting on the link and feeds them to the parser, which fires
    // its events on this thread.
    virtual void Drain() = 0;
    // Receives each channel value of a values report (0x86) while set; an empty
    // function removes the handler.
    virtual void SetValueHandler(std::function<void(std::int32_t channel, std::int64_t value)> handler) = 0;
};

} // namespace qlx

extern "C" {

using GaugeSetChannelSensorID = void (*)(std::int32_t channel, std::int32_t sensorId);
using GaugeGetChannelSensorID = std::int32_t (*)(std::int32_t channel);
using GaugeSetChannelLastValue = void (*)(std::int32_t channel, double value);
using GaugeGetChannelLastValue = double (*)(std::int32_t channel);
// Catalogue texts; an empty text means an ID the catalogue lacks.
using GaugeSensorName = void (*)(std::int32_t sensorId, QString& text);
using GaugeSensorVarName = void (*)(std::int32_t sensorId, QString& text);
using GaugeSensorUnitName = void (*)(std::int32_t sensorId, QString& text);
using GaugeSensorIDExist = bool (*)(std::int32_t sensorId);
// Physical value of a raw reading of the sensor now on the channel; also becomes
// the channel's last value and marks new data.
using GaugeMapRealValue = double (*)(std::int32_t channel, std::int32_t raw);
// Extra gain applied to the channel's values until its sensor changes (1 = none).
using GaugeSetK = void (*)(std::int32_t channel, double k);
using GaugeMaxChannel = std::int32_t (*)();
// Every catalogue ID, ascending.
using GaugeGetSensorList = void (*)(QList<std::int32_t>& sensorIds);
// Factory mapping of a raw reading for a sensor ID, without any channel state.
using GaugeMapRealValueEx = double (*)(std::int32_t sensorId, std::int32_t raw);
// The power of ten the collector's record words carry (word = value x m / 1000); 0 for
// an unknown ID.
using GaugeGetSensorMultiple = std::int32_t (*)(std::int32_t sensorId);
// The sensor's range; false (and nothing written) for an unknown ID.
using GaugeGetMaxMin = bool (*)(std::int32_t sensorId, double& maxValue, double& minValue);
// Raw reading that the channel's sensor would report for a physical value.
using GaugeRealValueToAD = std::int32_t (*)(std::int32_t channel, double value);
// Display format of the sensor's values (FormatFloat style, e.g. "0.00").
using GaugeFormatString = void (*)(std::int32_t sensorId, QString& text);
// The library's calibration dialog (modal); needs a QApplication.
using GaugeSensorSet = void (*)();
using GaugeSetQlxcomm = void (*)(qlx::ISensorCalibrationLink* link);
// The library may overwrite the program's constant for the role named by number.
using GaugeHackSensorIDConst = void (*)(std::int32_t number, std::int32_t& variable);
// True once after new data for the channel (the flag is cleared by asking).
using GaugeHaveNewData = bool (*)(std::int32_t channel);
using GaugeSetAppAndScr = void (*)(QObject* application, QObject* screen);
// A raw reading handed over without asking for the value.
using GaugeSetChannelLastAD = void (*)(std::int32_t channel, std::int32_t raw);
using GaugeSetInterval = void (*)(std::int32_t channel, QObject* window, double intervalMs);
// Temperature (deg C) of the solution, for pH and conductivity compensation.
using GaugeSetTemp = void (*)(double temperature);
// Forgets the channel's last value, new-data flag and counting origin.
using GaugeReSet = void (*)(std::int32_t channel);
using GaugeInit_Var = void (*)(const QString& languageDir, std::int32_t languageIndex);
using GaugeFinal_Var = void (*)();

} // extern "C"

namespace qlx {

// The export names, in binding order.
inline constexpr std::array<const char*, 28> kGaugeEntryNames = {
    "SetChannelSensorID",
    "GetChannelSensorID",
    "SetChannelLastValue",
    "GetChannelLastValue",
    "SensorName",
    "SensorVarName",
    "SensorUnitName",
    "SensorIDExist",
    "MapRealValue",
    "SetK",
    "MaxChannel",
    "GetSensorList",
    "MapRealValueEx",
    "GetSensorMultiple",
    "GetMaxMin",
    "RealValueToAD",
    "FormatString",
    "SensorSet",
    "SetQlxcomm",
    "HackSensorIDConst",
    "HaveNewData",
    "SetAppAndScr",
    "SetChannelLastAD",
    "SetInterval",
    "SetTemp",
    "ReSet",
    "Init_Var",
    "Final_Var",
};

} // namespace qlx
