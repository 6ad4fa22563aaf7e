// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A stand-in for the sensor library with the same entry points, which records how the
// bridge calls it. Built once whole and once without SetTemp.

#include "sensorlib/GaugeApi.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// Gives each entry point C linkage and default visibility, so it is exported under its plain,
// unmangled name even when the rest of the build hides symbols by default.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// Holds, in call order, one entry for each call to GetChannelSensorID (with its channel),
// SetAppAndScr, Init_Var and Final_Var; the other entry points leave no trace here.
QStringList g_log;
QString g_languageDir;
// Stays -1 until Init_Var stores an index, so a reader can tell that Init_Var was never called
// since the last clear.
int g_languageIndex = -1;
QObject* g_application = nullptr;
// Indexed by the channel number itself, so entry 0 is never written and channels 1 to 6 use
// entries 1 to 6.
std::array<std::int32_t, 7> g_channels{};
// Every number passed to HackSensorIDConst, in order, with duplicates kept.
std::vector<std::int32_t> g_handed;
} // namespace

// Test hooks.
FAKE_EXPORT void FakeGauge_Log(QStringList& log)
{
    log = g_log;
}
FAKE_EXPORT void FakeGauge_Clear()
{
    // The recorders are globals that live as long as the process, so this is the only way back to
    // a blank record between cases.
    g_log.clear();
    g_languageDir.clear();
    g_languageIndex = -1;
    g_application = nullptr;
    g_channels = {};
    g_handed.clear();
}
FAKE_EXPORT void FakeGauge_Init(QString& dir, int& index, QObject*& application)
{
    dir = g_languageDir;
    index = g_languageIndex;
    application = g_application;
}
FAKE_EXPORT void FakeGauge_SetChannel(std::int32_t channel, std::int32_t id)
{
    // Channels outside 1 to 6 are ignored: channel 0 or 7 leaves the table as it was.
    if (channel >= 1 && channel <= 6)
        g_channels[static_cast<std::size_t>(channel)] = id;
}
FAKE_EXPORT void FakeGauge_Handed(QList<std::int32_t>& numbers)
{
    numbers = QList<std::int32_t>(g_handed.begin(), g_handed.end());
}

// The entry points.
FAKE_EXPORT void SetChannelSensorID(std::int32_t channel, std::int32_t id)
{
    // Unlike the getter, the setter is not logged.
    FakeGauge_SetChannel(channel, id);
}
FAKE_EXPORT std::int32_t GetChannelSensorID(std::int32_t channel)
{
    // Logged before the range check, so a read of channel 0 or 7 is recorded too and answers 0.
    g_log << QStringLiteral("GetChannelSensorID(%1)").arg(channel);
    return channel >= 1 && channel <= 6 ? g_channels[static_cast<std::size_t>(channel)] : 0;
}
FAKE_EXPORT void SetChannelLastValue(std::int32_t, double) { }
FAKE_EXPORT double GetChannelLastValue(std::int32_t)
{
    return 0;
}
FAKE_EXPORT void SensorName(std::int32_t, QString& text)
{
    text.clear();
}
FAKE_EXPORT void SensorVarName(std::int32_t id, QString& text)
{
    // Only these IDs have a base name; any other ID, such as 1 or 65, gets an empty string.
    switch (id) {
    case 2:
        text = QStringLiteral("Temp");
        break;
    case 3:
        text = QStringLiteral("Force");
        break;
    case 9:
        text = QStringLiteral("Temp");
        break; // two IDs may share a base name
    case 255:
        text = QStringLiteral("Temperature");
        break;
    default:
        text.clear();
    }
}
FAKE_EXPORT void SensorUnitName(std::int32_t, QString& text)
{
    text.clear();
}
FAKE_EXPORT bool SensorIDExist(std::int32_t)
{
    return false;
}
FAKE_EXPORT double MapRealValue(std::int32_t, std::int32_t raw)
{
    // Passes the raw reading through unchanged, so a raw 42 maps to 42.0.
    return raw;
}
FAKE_EXPORT void SetK(std::int32_t, double) { }
FAKE_EXPORT std::int32_t MaxChannel()
{
    // Matches the six channels the channel table accepts.
    return 6;
}
FAKE_EXPORT void GetSensorList(QList<std::int32_t>& ids)
{
    ids.clear();
}
FAKE_EXPORT double MapRealValueEx(std::int32_t, std::int32_t raw)
{
    return raw;
}
FAKE_EXPORT std::int32_t GetSensorMultiple(std::int32_t)
{
    return 0;
}
FAKE_EXPORT bool GetMaxMin(std::int32_t, double&, double&)
{
    return false;
}
FAKE_EXPORT std::int32_t RealValueToAD(std::int32_t, double)
{
    return 0;
}
FAKE_EXPORT void FormatString(std::int32_t, QString& text)
{
    text.clear();
}
FAKE_EXPORT void SensorSet() { }
FAKE_EXPORT void SetQlxcomm(qlx::ISensorCalibrationLink*) { }
FAKE_EXPORT void HackSensorIDConst(std::int32_t number, std::int32_t& variable)
{
    // Records the number before rewriting, so a 65 shows up in the handed list too.
    g_handed.push_back(number);
    // Any number other than 65 leaves the caller's variable untouched.
    if (number == 65)
        variable = 165; // this library numbers its photogate differently
}
FAKE_EXPORT bool HaveNewData(std::int32_t)
{
    return false;
}
FAKE_EXPORT void SetAppAndScr(QObject* application, QObject*)
{
    // Only the first object is kept for FakeGauge_Init; the second is ignored.
    g_application = application;
    g_log << QStringLiteral("SetAppAndScr");
}
FAKE_EXPORT void SetChannelLastAD(std::int32_t, std::int32_t) { }
FAKE_EXPORT void SetInterval(std::int32_t, QObject*, double) { }
#ifndef FAKE_GAUGE_WITHOUT_SETTEMP
// With FAKE_GAUGE_WITHOUT_SETTEMP defined, SetTemp is never compiled, so that build of the library
// lacks this entry point altogether.
FAKE_EXPORT void SetTemp(double) { }
#endif
FAKE_EXPORT void ReSet(std::int32_t) { }
FAKE_EXPORT void Init_Var(const QString& dir, std::int32_t index)
{
    // Kept so FakeGauge_Init can hand back exactly what the bridge passed.
    g_languageDir = dir;
    g_languageIndex = index;
    g_log << QStringLiteral("Init_Var");
}
FAKE_EXPORT void Final_Var()
{
    g_log << QStringLiteral("Final_Var");
}
