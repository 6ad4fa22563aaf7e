// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sensorlib/GaugeApi.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QString>

#include <stdexcept>

namespace qlx {

// Raised when the sensor library cannot be loaded or lacks an entry point.
class ESensorDLLError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kSensorDllLoadError = "LoadLibrary DLL Error: Gauge.dll";
inline constexpr const char* kSensorDllBindError = "Function or Procedure not in the DLL: Gauge.dll";

// The program's side of the sensor library: loads it, binds its 28 entry points by
// name and hands it the language, the application and the screen. The entry points
// are called directly through the members named after them. A path that does not
// exist leaves the object unloaded with every member null (the caller checks the
// file first); callers that may meet that case test IsLoaded().
class TSensorDLLDeclare {
public:
    TSensorDLLDeclare(const QString& languageDir, int languageIndex, const QString& libraryPath,
                      QObject* application = QCoreApplication::instance(), QObject* screen = nullptr);
    ~TSensorDLLDeclare();
    TSensorDLLDeclare(const TSensorDLLDeclare&) = delete;
    TSensorDLLDeclare& operator=(const TSensorDLLDeclare&) = delete;

    bool IsLoaded() const { return m_bound; }
    QString LibraryPath() const { return m_library.fileName(); }

    GaugeSetChannelSensorID SetChannelSensorID = nullptr;
    GaugeGetChannelSensorID GetChannelSensorID = nullptr;
    GaugeSetChannelLastValue SetChannelLastValue = nullptr;
    GaugeGetChannelLastValue GetChannelLastValue = nullptr;
    GaugeSensorName SensorName = nullptr;
    GaugeSensorVarName SensorVarName = nullptr;
    GaugeSensorUnitName SensorUnitName = nullptr;
    GaugeSensorIDExist SensorIDExist = nullptr;
    GaugeMapRealValue MapRealValue = nullptr;
    GaugeSetK SetK = nullptr;
    GaugeMaxChannel MaxChannel = nullptr;
    GaugeGetSensorList GetSensorList = nullptr;
    GaugeMapRealValueEx MapRealValueEx = nullptr;
    GaugeGetSensorMultiple GetSensorMultiple = nullptr;
    GaugeGetMaxMin GetMaxMin = nullptr;
    GaugeRealValueToAD RealValueToAD = nullptr;
    GaugeFormatString FormatString = nullptr;
    GaugeSensorSet SensorSet = nullptr;
    GaugeSetQlxcomm SetQlxcomm = nullptr;
    GaugeHackSensorIDConst HackSensorIDConst = nullptr;
    GaugeHaveNewData HaveNewData = nullptr;
    GaugeSetAppAndScr SetAppAndScr = nullptr;
    GaugeSetChannelLastAD SetChannelLastAD = nullptr;
    GaugeSetInterval SetInterval = nullptr;
    GaugeSetTemp SetTemp = nullptr;
    GaugeReSet ReSet = nullptr;
    GaugeInit_Var Init_Var = nullptr;
    GaugeFinal_Var Final_Var = nullptr;

private:
    void bindAll();

    QLibrary m_library;
    bool m_bound = false;
};

} // namespace qlx
