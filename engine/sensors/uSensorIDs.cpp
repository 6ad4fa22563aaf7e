// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uSensorIDs.h"

#include "TSensorDLLDeclare.h"
#include "TVarNamesManager.h"

namespace qlx {

namespace {

// Holds the process-wide sensor-ID constants and hands 34 of them to the library, in table order,
// through HackSensorIDConst. It loads the library's variable names and classifies the sensors on
// channels 1..6. All channel queries go through channelSensor, which returns 0 when the library is
// unloaded, so an unloaded library reads as no sensors.
TSensorIDConstants g_sensorIds;

using C = TSensorIDConstants;

// The order in which the library expects them.
constexpr std::array<TSensorIDHandOver, 34> kHandOver = {{
    {1, &C::SensorID1},
    {62, &C::SensorID62},
    {2, &C::SensorID2},
    {3, &C::SensorID3},
    {4, &C::SensorID4},
    {20, &C::SensorID20},
    {5, &C::SensorID5},
    {6, &C::SensorID6},
    {7, &C::SensorID7},
    {8, &C::SensorID8},
    {9, &C::SensorID9},
    {10, &C::SensorID10},
    {11, &C::SensorID11},
    {12, &C::SensorID12},
    {61, &C::SensorID61},
    {13, &C::SensorID13},
    {38, &C::SensorID38},
    {14, &C::SensorID14},
    {15, &C::SensorID15},
    {17, &C::SensorID17},
    {18, &C::SensorID18},
    {22, &C::SensorID22},
    {23, &C::SensorID23},
    {67, &C::SensorID67},
    {34, &C::SensorID34},
    {65, &C::PhotogateSensorID},
    {66, &C::SensorID66},
    {35, &C::SensorID35},
    {69, &C::DropCounterSensorID},
    {39, &C::SensorID39},
    {36, &C::SensorID36},
    {97, &C::SensorID97},
    {99, &C::SensorID99},
    {98, &C::SensorID98},
}};

// An unloaded library reports no sensors rather than calling through null.
std::int32_t channelSensor(const TSensorDLLDeclare& dll, int channel)
{
    return dll.IsLoaded() ? dll.GetChannelSensorID(channel) : 0;
}

bool isEventSensorID(std::int32_t id)
{
    const TSensorIDConstants& s = SensorIDs();
    // The comparison uses the current constants, so IDs rewritten by the library are recognised.
    return id == s.SensorID70 || id == s.SensorID71 || id == s.PhotogateSensorID || id == s.DropCounterSensorID ||
           id == s.SensorID67;
}

} // namespace

TSensorIDConstants& SensorIDs()
{
    return g_sensorIds;
}

void ResetSensorIDConstants()
{
    // Any values the library wrote are lost until LoadSensorIDConstants runs again.
    g_sensorIds = TSensorIDConstants{};
}

const std::array<TSensorIDHandOver, 34>& SensorIDHandOver()
{
    return kHandOver;
}

void LoadSensorIDConstants(TSensorDLLDeclare& dll)
{
    if (!dll.IsLoaded())
        return;
    // The calls follow kHandOver's order, not the struct's member order; each passes the table
    // number with that member's value.
    for (const TSensorIDHandOver& h : kHandOver)
        dll.HackSensorIDConst(h.number, g_sensorIds.*(h.constant));
}

void LoadSensorVarNames(TSensorDLLDeclare& dll, TVarNamesManager& names)
{
    if (!dll.IsLoaded())
        return;
    // Every ID from 1 to 255 is tried. Empty names are skipped, and AddBaseName drops repeats.
    for (std::int32_t id = 1; id <= 255; ++id) {
        QString name;
        dll.SensorVarName(id, name);
        if (!name.isEmpty())
            names.AddBaseName(name);
    }
}

bool IsSpecialSensorID(std::int32_t id)
{
    const TSensorIDConstants& s = SensorIDs();
    // Any ID above 128 counts as special whatever the constants are. For example, 130 is special.
    return id == s.SensorID99 || id == s.SensorID100 || id == s.SensorID98 || id == s.SensorID70 ||
           id == s.SensorID71 || id > 128;
}

bool AnySpecialSensor(const TSensorDLLDeclare& dll)
{
    // Only channels 1 to 6 are checked.
    for (int ch = 1; ch <= 6; ++ch)
        if (IsSpecialSensorID(channelSensor(dll, ch)))
            return true;
    return false;
}

bool IsSpecialSensorChannel(const TSensorDLLDeclare& dll, int channel)
{
    return IsSpecialSensorID(channelSensor(dll, channel));
}

bool NoSensorConnected(const TSensorDLLDeclare& dll)
{
    // Only a positive ID counts as a sensor; 0 and negative IDs read as empty.
    for (int ch = 1; ch <= 6; ++ch)
        if (channelSensor(dll, ch) > 0)
            return false;
    return true;
}

bool OnlyEventSensorsConnected(const TSensorDLLDeclare& dll)
{
    // With no sensor at all the answer is false, so an empty set is not "only event sensors".
    if (NoSensorConnected(dll))
        return false;
    for (int ch = 1; ch <= 6; ++ch) {
        const std::int32_t id = channelSensor(dll, ch);
        // Only IDs from 1 to 128 outside the event set disqualify. Defaults 65 and 0 give true;
        // adding 3 gives false.
        if (id >= 1 && id <= 128 && !isEventSensorID(id))
            return false;
    }
    return true;
}

} // namespace qlx
