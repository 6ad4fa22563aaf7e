// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>

namespace qlx {

// The sensor IDs the calculator managers look for. The sensor library may change
// the photogate and drop-counter IDs at start-up, so they are asked, not assumed.
struct TCalcSensorIDs {
    int Photogate = 65;
    int DropCounter = 69;
    int Rotation = 55;
    int Acceleration = 21;
};

// What the photogate, rotation and acceleration managers ask of the sensor library:
// which sensor is on a collector channel, and the current sensor-ID constants.
class ICalcSensorSource {
public:
    virtual ~ICalcSensorSource() = default;
    // The sensor ID on channel 1..6, 0 when none.
    virtual int GetChannelSensorID(int channel) const = 0;
    virtual TCalcSensorIDs SensorIDs() const { return {}; }
};

// The collector channels as a calculator manager sees them: what the sensor library
// reports (nothing without a library), and the manager's own flags of the channels
// that hold its sensor, set from the library or by hand. Index 0 is a valid flag that
// no channel uses.
class TCalcChannels {
public:
    explicit TCalcChannels(const ICalcSensorSource* sensors)
        : m_sensors(sensors)
    { }

    void SetSource(const ICalcSensorSource* sensors) { m_sensors = sensors; }

    // The library's sensor ID on channel 1..6; 0 without a library.
    int SensorID(int channel) const { return m_sensors ? m_sensors->GetChannelSensorID(channel) : 0; }
    // The library's sensor-ID constants; the defaults without a library.
    TCalcSensorIDs SensorIDs() const { return m_sensors ? m_sensors->SensorIDs() : TCalcSensorIDs{}; }
    // Channels 1..i (at most 6) on which the library reports `sensorID`.
    int CountReporting(int i, int sensorID) const
    {
        int count = 0;
        for (int channel = 1; channel <= i && channel <= 6; ++channel)
            if (SensorID(channel) == sensorID)
                ++count;
        return count;
    }

    bool Flagged(int i) const { return i >= 0 && i <= 6 && m_flags[static_cast<std::size_t>(i)]; }
    void SetFlag(int i, bool flagged)
    {
        if (i >= 0 && i <= 6)
            m_flags[static_cast<std::size_t>(i)] = flagged;
    }
    // Flags channels 1..6 where the library reports `sensorID`, clears the others; a
    // manager that looks for no sensor (0) keeps its flags.
    void FlagFromLibrary(int sensorID)
    {
        if (sensorID == 0)
            return;
        for (int i = 1; i <= 6; ++i)
            m_flags[static_cast<std::size_t>(i)] = SensorID(i) == sensorID;
    }
    // Flagged channels among 1..i (at most 6).
    int CountFlagged(int i) const
    {
        int count = 0;
        for (int channel = 1; channel <= i && channel <= 6; ++channel)
            if (Flagged(channel))
                ++count;
        return count;
    }

private:
    const ICalcSensorSource* m_sensors;
    std::array<bool, 7> m_flags{};
};

} // namespace qlx
