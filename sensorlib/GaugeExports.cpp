// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The library's exported entry points. Each forwards to the process-wide state; the
// names are looked up by the program at run time and must stay as they are.

#include "GaugeApi.h"
#include "SensorCatalogue.h"
#include "TCalibrationDialog.h"
#include "TGaugeState.h"

#include <QApplication>
#include <QList>
#include <QString>
#include <QWidget>

#include <cmath>

// C linkage keeps the names unmangled, and default visibility exports them even when the library
// is built with hidden symbols, so the program's lookup by name finds them.
#define QLX_GAUGE_EXPORT extern "C" __attribute__((visibility("default")))

using namespace qlx;
using namespace qlx::gauge;

namespace {

// Every export reaches the one process-wide state through this, so values set by one call are seen
// by the next.
TGaugeState& state()
{
    return GaugeState();
}

// Null for an ID the catalogue lacks; the exports below turn that into empty text, zero or false.
const TSensorEntry* sensor(std::int32_t id)
{
    return FindSensor(id);
}

} // namespace

QLX_GAUGE_EXPORT void SetChannelSensorID(std::int32_t channel, std::int32_t sensorId)
{
    state().channels.SetSensorID(channel, sensorId);
}

QLX_GAUGE_EXPORT std::int32_t GetChannelSensorID(std::int32_t channel)
{
    return state().channels.SensorID(channel);
}

QLX_GAUGE_EXPORT void SetChannelLastValue(std::int32_t channel, double value)
{
    state().channels.SetLastValue(channel, value);
}

QLX_GAUGE_EXPORT double GetChannelLastValue(std::int32_t channel)
{
    return state().channels.LastValue(channel);
}

QLX_GAUGE_EXPORT void SensorName(std::int32_t sensorId, QString& text)
{
    const TSensorEntry* e = sensor(sensorId);
    // Localized to the state's current language, which Init_Var sets.
    text = e ? SensorNameText(*e, state().Language()) : QString();
}

QLX_GAUGE_EXPORT void SensorVarName(std::int32_t sensorId, QString& text)
{
    const TSensorEntry* e = sensor(sensorId);
    // The variable name is read as UTF-8, while the display format further down is read as
    // Latin-1.
    text = e ? QString::fromUtf8(e->varName) : QString();
}

QLX_GAUGE_EXPORT void SensorUnitName(std::int32_t sensorId, QString& text)
{
    const TSensorEntry* e = sensor(sensorId);
    text = e ? SensorUnitText(*e, state().Language()) : QString();
}

QLX_GAUGE_EXPORT bool SensorIDExist(std::int32_t sensorId)
{
    return sensor(sensorId) != nullptr;
}

QLX_GAUGE_EXPORT double MapRealValue(std::int32_t channel, std::int32_t raw)
{
    // Uses the temperature from SetTemp (25 deg C after Init_Var) for compensated sensors.
    return state().channels.Map(channel, raw, state().temperature.load());
}

QLX_GAUGE_EXPORT void SetK(std::int32_t channel, double k)
{
    state().channels.SetK(channel, k);
}

QLX_GAUGE_EXPORT std::int32_t MaxChannel()
{
    // A fixed count from the channel table, not a query of the collector.
    return TChannelTable::kChannels;
}

QLX_GAUGE_EXPORT void GetSensorList(QList<std::int32_t>& sensorIds)
{
    // Cleared first so the caller's list holds only catalogue IDs, appended in catalogue order.
    sensorIds.clear();
    for (const TSensorEntry& e : Catalogue())
        sensorIds.append(e.id);
}

QLX_GAUGE_EXPORT double MapRealValueEx(std::int32_t sensorId, std::int32_t raw)
{
    // With a default calibration, no channel zero, points or gain take part, so the result is the
    // catalogue's own mapping at the current temperature. An unknown ID passes a null entry on to
    // MapReading.
    return MapReading(sensor(sensorId), TChannelCalibration{}, raw, 0, state().temperature.load());
}

QLX_GAUGE_EXPORT std::int32_t GetSensorMultiple(std::int32_t sensorId)
{
    const TSensorEntry* e = sensor(sensorId);
    return e ? SensorMultiplier(*e) : 0;
}

QLX_GAUGE_EXPORT bool GetMaxMin(std::int32_t sensorId, double& maxValue, double& minValue)
{
    const TSensorEntry* e = sensor(sensorId);
    // On an unknown ID both outputs keep the caller's values.
    if (!e)
        return false;
    maxValue = e->maxValue;
    minValue = e->minValue;
    return true;
}

QLX_GAUGE_EXPORT std::int32_t RealValueToAD(std::int32_t channel, double value)
{
    return state().channels.ToRaw(channel, value, state().temperature.load());
}

QLX_GAUGE_EXPORT void FormatString(std::int32_t sensorId, QString& text)
{
    const TSensorEntry* e = sensor(sensorId);
    text = e ? QString::fromLatin1(e->format) : QString();
}

QLX_GAUGE_EXPORT void SensorSet()
{
    // The dialog needs a widget application; a headless caller gets nothing.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // The active window parents the dialog when there is one. The link is whatever SetQlxcomm
    // stored last, and it is null after Final_Var.
    QWidget* parent = QApplication::activeWindow();
    TCalibrationDialog dialog(state(), state().link.load(), parent);
    // Modal: the call returns only after the dialog closes, and the dialog lives on this stack
    // frame.
    dialog.exec();
}

QLX_GAUGE_EXPORT void SetQlxcomm(ISensorCalibrationLink* link)
{
    // Only the pointer is kept; the program keeps ownership, and Final_Var drops it.
    state().link.store(link);
}

QLX_GAUGE_EXPORT void HackSensorIDConst(std::int32_t number, std::int32_t& variable)
{
    // Only a positive ID from RoleSensorID overwrites; otherwise the program's constant stays as
    // it was.
    if (const std::int32_t id = RoleSensorID(number); id > 0)
        variable = id;
}

QLX_GAUGE_EXPORT bool HaveNewData(std::int32_t channel)
{
    // Reading the flag clears it, so two callers polling one channel see each new value only once
    // between them.
    return state().channels.TakeNewData(channel);
}

QLX_GAUGE_EXPORT void SetAppAndScr(QObject* application, QObject* screen)
{
    state().application.store(application);
    state().screen.store(screen);
}

QLX_GAUGE_EXPORT void SetChannelLastAD(std::int32_t channel, std::int32_t raw)
{
    // Same mapping as MapRealValue with the value discarded, kept for its effects on the channel's
    // last value and new-data flag.
    state().channels.Map(channel, raw, state().temperature.load());
}

QLX_GAUGE_EXPORT void SetInterval(std::int32_t /*channel*/, QObject* /*window*/, double intervalMs)
{
    // The interval is one value for every channel. Negative or non-finite intervals leave the
    // stored one unchanged.
    if (std::isfinite(intervalMs) && intervalMs >= 0.0)
        state().intervalMs.store(intervalMs);
}

QLX_GAUGE_EXPORT void SetTemp(double temperature)
{
    state().SetTemperature(temperature);
}

QLX_GAUGE_EXPORT void ReSet(std::int32_t channel)
{
    state().channels.Reset(channel);
}

QLX_GAUGE_EXPORT void Init_Var(const QString& languageDir, std::int32_t languageIndex)
{
    // Clears every channel and returns the temperature to the 25 deg C reference and the interval
    // to zero.
    TGaugeState& s = state();
    s.channels.Clear();
    s.SetLanguageDir(languageDir);
    s.SetLanguage(languageIndex);
    s.temperature.store(25.0);
    s.intervalMs.store(0.0);
}

QLX_GAUGE_EXPORT void Final_Var()
{
    // Drops the stored link and Qt object pointers, so later calls cannot reach the program's
    // objects through them. Language and temperature are left as they are.
    TGaugeState& s = state();
    s.link.store(nullptr);
    s.application.store(nullptr);
    s.screen.store(nullptr);
    s.channels.Clear();
}

// The program binds the entry points through these types: a signature that drifts
// from the shared header fails to compile here.
static_assert(std::is_same_v<decltype(&SetChannelSensorID), GaugeSetChannelSensorID>);
static_assert(std::is_same_v<decltype(&GetChannelSensorID), GaugeGetChannelSensorID>);
static_assert(std::is_same_v<decltype(&SetChannelLastValue), GaugeSetChannelLastValue>);
static_assert(std::is_same_v<decltype(&GetChannelLastValue), GaugeGetChannelLastValue>);
static_assert(std::is_same_v<decltype(&SensorName), GaugeSensorName>);
static_assert(std::is_same_v<decltype(&SensorVarName), GaugeSensorVarName>);
static_assert(std::is_same_v<decltype(&SensorUnitName), GaugeSensorUnitName>);
static_assert(std::is_same_v<decltype(&SensorIDExist), GaugeSensorIDExist>);
static_assert(std::is_same_v<decltype(&MapRealValue), GaugeMapRealValue>);
static_assert(std::is_same_v<decltype(&SetK), GaugeSetK>);
static_assert(std::is_same_v<decltype(&MaxChannel), GaugeMaxChannel>);
static_assert(std::is_same_v<decltype(&GetSensorList), GaugeGetSensorList>);
static_assert(std::is_same_v<decltype(&MapRealValueEx), GaugeMapRealValueEx>);
static_assert(std::is_same_v<decltype(&GetSensorMultiple), GaugeGetSensorMultiple>);
static_assert(std::is_same_v<decltype(&GetMaxMin), GaugeGetMaxMin>);
static_assert(std::is_same_v<decltype(&RealValueToAD), GaugeRealValueToAD>);
static_assert(std::is_same_v<decltype(&FormatString), GaugeFormatString>);
static_assert(std::is_same_v<decltype(&SensorSet), GaugeSensorSet>);
static_assert(std::is_same_v<decltype(&SetQlxcomm), GaugeSetQlxcomm>);
static_assert(std::is_same_v<decltype(&HackSensorIDConst), GaugeHackSensorIDConst>);
static_assert(std::is_same_v<decltype(&HaveNewData), GaugeHaveNewData>);
static_assert(std::is_same_v<decltype(&SetAppAndScr), GaugeSetAppAndScr>);
static_assert(std::is_same_v<decltype(&SetChannelLastAD), GaugeSetChannelLastAD>);
static_assert(std::is_same_v<decltype(&SetInterval), GaugeSetInterval>);
static_assert(std::is_same_v<decltype(&SetTemp), GaugeSetTemp>);
static_assert(std::is_same_v<decltype(&ReSet), GaugeReSet>);
static_assert(std::is_same_v<decltype(&Init_Var), GaugeInit_Var>);
static_assert(std::is_same_v<decltype(&Final_Var), GaugeFinal_Var>);
