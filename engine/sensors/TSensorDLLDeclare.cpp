// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TSensorDLLDeclare.h"

#include <QFileInfo>

namespace qlx {

TSensorDLLDeclare::TSensorDLLDeclare(const QString& languageDir, int languageIndex, const QString& libraryPath,
                                     QObject* application, QObject* screen)
{
    const QFileInfo file(libraryPath);
    if (libraryPath.isEmpty() || !file.exists())
        return;
    // Never let the loader search its own paths: the program's copy is the one meant.
    m_library.setFileName(file.absoluteFilePath());
    if (!m_library.load())
        throw ESensorDLLError(kSensorDllLoadError);
    bindAll();
    Init_Var(languageDir, languageIndex);
    SetAppAndScr(application, screen);
}

TSensorDLLDeclare::~TSensorDLLDeclare()
{
    if (!m_bound)
        return;
    Final_Var();
    m_library.unload();
}

void TSensorDLLDeclare::bindAll()
{
    // All or nothing: a library that lacks one entry point is not used at all.
    for (const char* name : kGaugeEntryNames) {
        if (!m_library.resolve(name)) {
            m_library.unload();
            throw ESensorDLLError(kSensorDllBindError);
        }
    }
#define QLX_BIND(name) name = reinterpret_cast<Gauge##name>(m_library.resolve(#name))
    QLX_BIND(SetChannelSensorID);
    QLX_BIND(GetChannelSensorID);
    QLX_BIND(SetChannelLastValue);
    QLX_BIND(GetChannelLastValue);
    QLX_BIND(SensorName);
    QLX_BIND(SensorVarName);
    QLX_BIND(SensorUnitName);
    QLX_BIND(SensorIDExist);
    QLX_BIND(MapRealValue);
    QLX_BIND(SetK);
    QLX_BIND(MaxChannel);
    QLX_BIND(GetSensorList);
    QLX_BIND(MapRealValueEx);
    QLX_BIND(GetSensorMultiple);
    QLX_BIND(GetMaxMin);
    QLX_BIND(RealValueToAD);
    QLX_BIND(FormatString);
    QLX_BIND(SensorSet);
    QLX_BIND(SetQlxcomm);
    QLX_BIND(HackSensorIDConst);
    QLX_BIND(HaveNewData);
    QLX_BIND(SetAppAndScr);
    QLX_BIND(SetChannelLastAD);
    QLX_BIND(SetInterval);
    QLX_BIND(SetTemp);
    QLX_BIND(ReSet);
    QLX_BIND(Init_Var);
    QLX_BIND(Final_Var);
#undef QLX_BIND
    m_bound = true;
}

} // namespace qlx
