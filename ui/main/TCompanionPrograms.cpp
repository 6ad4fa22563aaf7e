// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TCompanionPrograms.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "base/TIniFile.h"
#include "engine/core/TGlobals.h"

namespace qlx {

// The name comes from the Config section of the setup ini, and the built-in name is used when the
// key is absent. A blank entry gives an empty path. A relative name is appended to AppDir, so
// "camview" becomes AppDir + "camview".
QString CompanionProgramPath(TCompanion program)
{
    QString key;
    QString fallback;
    switch (program) {
    case TCompanion::Siphon:
        key = QStringLiteral("SiphonProgram");
        fallback = QStringLiteral("siphon");
        break;
    case TCompanion::Camview:
        key = QStringLiteral("CamviewProgram");
        fallback = QStringLiteral("camview");
        break;
    case TCompanion::Wavescope:
        key = QStringLiteral("WavescopeProgram");
        fallback = QStringLiteral("wavescope");
        break;
    }
    const TGlobals& g = Globals();
    const QString name = TIniFile(g.SetupIniPath()).ReadString(QStringLiteral("Config"), key, fallback).trimmed();
    if (name.isEmpty())
        return QString();
    return QDir::isAbsolutePath(name) ? name : g.AppDir + name;
}

bool StartCompanionProgram(TCompanion program)
{
    const QFileInfo info(CompanionProgramPath(program));
    // An empty or missing path, or a file that cannot be executed, gives false before anything
    // starts.
    if (!info.isFile() || !info.isExecutable())
        return false;
    // The program starts without arguments, with its own folder as the working folder, and runs on
    // after QLX ends.
    return QProcess::startDetached(info.absoluteFilePath(), {}, info.absolutePath());
}

} // namespace qlx
