// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>

namespace qlx {

class TSensorDLLDeclare;
class TVarNamesManager;

// Sensor IDs the program treats specially, named by role where one is known. Each
// has a built-in default; the sensor library may rewrite the 34 it is handed at
// start-up (LoadSensorIDConstants). Written on the main thread before any other
// thread starts, read everywhere afterwards.
struct TSensorIDConstants {
    std::int32_t SensorID1 = 1; // sound level
    std::int32_t SensorID2 = 2;
    std::int32_t SensorID3 = 3;
    std::int32_t SensorID4 = 4;
    std::int32_t SensorID5 = 5;
    std::int32_t SensorID6 = 6;
    std::int32_t SensorID7 = 7;
    std::int32_t SensorID8 = 8;
    std::int32_t SensorID9 = 9;
    std::int32_t SensorID10 = 10;
    std::int32_t SensorID11 = 11;
    std::int32_t SensorID12 = 12;
    std::int32_t SensorID13 = 13;
    std::int32_t SensorID14 = 14;
    std::int32_t SensorID15 = 15;
    std::int32_t SensorID17 = 17;
    std::int32_t SensorID18 = 18;
    std::int32_t SensorID20 = 20;
    std::int32_t SensorID22 = 22;
    std::int32_t SensorID23 = 23;
    std::int32_t SensorID34 = 34;
    std::int32_t SensorID35 = 35;
    std::int32_t SensorID36 = 36;
    std::int32_t SensorID38 = 38;
    std::int32_t SensorID39 = 39;
    std::int32_t SensorID61 = 61;
    std::int32_t SensorID62 = 62; // sound wave
    std::int32_t SensorID66 = 66;
    std::int32_t SensorID67 = 67; // radiation counter, restarted every minute
    std::int32_t SensorID97 = 97;
    std::int32_t SensorID99 = 99;
    std::int32_t PhotogateSensorID = 65;
    std::int32_t DropCounterSensorID = 69;
    std::int32_t SensorID98 = 62; // the fast sound sensor
    // Not handed to the library.
    std::int32_t SensorID70 = 70;
    std::int32_t SensorID71 = 71;
    std::int32_t SensorID100 = 100;
    std::int32_t RotationSensorID = 55;
    std::int32_t SensorID37 = 37;
    std::int32_t AccelerationSensorID = 21;
};

// The process's constants.
TSensorIDConstants& SensorIDs();
// Back to the built-in defaults (tests, or a fresh start).
void ResetSensorIDConstants();

struct TSensorIDHandOver {
    std::int32_t number;
    std::int32_t TSensorIDConstants::*constant;
};
// The 34 constants handed to the library, in hand-over order.
const std::array<TSensorIDHandOver, 34>& SensorIDHandOver();

// Hands the 34 constants to the library, which may overwrite each.
void LoadSensorIDConstants(TSensorDLLDeclare& dll);
// Every variable name the library knows (IDs 1..255) becomes a base name.
void LoadSensorVarNames(TSensorDLLDeclare& dll, TVarNamesManager& names);

// Event sensors deliver their values through the library (HaveNewData,
// GetChannelLastValue) rather than in the data packets.
bool IsSpecialSensorID(std::int32_t sensorId);
// Some channel 1..6 holds an event sensor (stops at the first).
bool AnySpecialSensor(const TSensorDLLDeclare& dll);
bool IsSpecialSensorChannel(const TSensorDLLDeclare& dll, int channel);
// No channel 1..6 holds a sensor (stops at the first that does).
bool NoSensorConnected(const TSensorDLLDeclare& dll);
// Some sensor is connected and none of IDs 1..128 outside the event set (counter,
// timer, photogate, drop counter, radiation): the run's length then comes from the
// clock, not from data frames.
bool OnlyEventSensorsConnected(const TSensorDLLDeclare& dll);

} // namespace qlx
