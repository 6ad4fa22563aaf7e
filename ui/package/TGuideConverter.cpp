// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TGuideConverter.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

#include "base/TIniFile.h"
#include "engine/core/TGlobals.h"
#include "engine/core/uPubFunction.h"
#include "uPackageFiles.h"

namespace qlx {

// An empty setting means no converter. A name with a slash is a path, taken as is when absolute
// and appended to AppDir otherwise, and accepted only as an executable file; a bare name such as
// "soffice" is looked up on the search path, giving empty when not found.
QString TGuideConverter::ConverterProgram()
{
    const TGlobals& g = Globals();
    const QString name =
        TIniFile(g.SetupIniPath())
            .ReadString(QStringLiteral("Config"), QStringLiteral("GuideConverter"), QStringLiteral("soffice"))
            .trimmed();
    if (name.isEmpty())
        return {};
    if (name.contains(u'/')) {
        const QFileInfo info(QDir::isAbsolutePath(name) ? name : g.AppDir + name);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(name);
}

TGuideConverter::TResult TGuideConverter::Convert(const QString& document) const
{
    TResult result;
    const QString program = ConverterProgram();
    if (program.isEmpty()) {
        result.Status = TStatus::NotInstalled;
        return result;
    }
    const TGlobals& g = Globals();
    // Every output folder is new and named by a GUID without braces, so repeated conversions never
    // share files.
    const QString base = g.TmpDir.isEmpty() ? QDir::tempPath() + u'/' : g.TmpDir;
    QDir().mkpath(base);
    QString guid = NewGuidString();
    guid.remove(u'{').remove(u'}');
    const QString folder = base + QStringLiteral("guide-") + guid + u'/';
    // QTemporaryDir removes the profile folder when it goes out of scope at the end of Convert.
    QTemporaryDir profile(base + QStringLiteral("office-profile-XXXXXX"));
    // The status is still the default Failed here.
    if (!QDir().mkpath(folder) || !profile.isValid())
        return result;

    QProcess process;
    process.setProgram(program);
    // The document is the last argument on its own: a name starting with "-" is
    // still a file.
    process.setArguments({QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                          QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                          QStringLiteral("--convert-to"), QStringLiteral("html"), QStringLiteral("--outdir"), folder,
                          QFileInfo(document).absoluteFilePath()});
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A group of its own, so that a converter that hangs is ended with its helpers.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    // A program that cannot start within 10 seconds counts as not installed, so the dialog shows
    // the missing-converter error.
    if (!process.waitForStarted(10000)) {
        DeleteFolder(folder);
        result.Status = TStatus::NotInstalled;
        return result;
    }
    // The default timeout is 120000 ms. The negative id sends SIGKILL to the whole process group
    // made by setpgid; kill then ends the direct child and the short wait reaps it, and the result
    // stays Failed.
    if (!process.waitForFinished(m_timeoutMs)) {
        if (process.processId() > 0)
            ::kill(-pid_t(process.processId()), SIGKILL);
        process.kill();
        process.waitForFinished(2000);
        DeleteFolder(folder);
        return result;
    }
    // The converter names its page after the document without its last suffix: "Lab.v2.doc" gives
    // "Lab.v2.html".
    const QString page = folder + QFileInfo(document).completeBaseName() + QStringLiteral(".html");
    // A bad exit, a missing page or a failed rename to the guide name deletes the folder and
    // returns Failed.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !QFileInfo(page).isFile() ||
        !QFile::rename(page, folder + pkg::kGuide)) {
        DeleteFolder(folder);
        return result;
    }
    result.Status = TStatus::Converted;
    result.Folder = folder;
    result.Files.append(folder + pkg::kGuide);
    // The pictures the converter wrote beside the page; packed under their bare names,
    // the page's references to them stay valid.
    const QFileInfoList made = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : made)
        if (info.fileName() != pkg::kGuide)
            result.Files.append(info.absoluteFilePath());
    return result;
}

} // namespace qlx
