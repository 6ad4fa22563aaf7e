// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uFileFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "base/TIniFile.h"
#include "engine/core/TGlobals.h"
#include "engine/startup/TAppObjects.h"
#include "engine/workbook/TWorkBook.h"
#include "engine/workbook/TWorkbookProperty.h"
#include "uSeams.h"

namespace qlx {

namespace {

const QString kSection = QStringLiteral("FileFolders");

QString keyOf(TFileKind kind)
{
    switch (kind) {
    case TFileKind::Experiment:
        return QStringLiteral("Experiment");
    case TFileKind::Report:
        return QStringLiteral("Report");
    case TFileKind::Picture:
        return QStringLiteral("Picture");
    case TFileKind::Video:
        return QStringLiteral("Video");
    case TFileKind::Table:
        return QStringLiteral("Table");
    case TFileKind::Document:
        return QStringLiteral("Document");
    case TFileKind::Object:
        return QStringLiteral("Object");
    }
    // A value outside the listed kinds is stored under "Other".
    return QStringLiteral("Other");
}

QString documents()
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A missing documents location, or one that is not a folder, falls back to the home folder.
    if (!docs.isEmpty() && QFileInfo(docs).isDir())
        return docs;
    return QDir::homePath();
}

} // namespace

QString FileDialogStart(TFileKind kind, const QString& fileName)
{
    QString folder;
    // Without a data folder no setup file is read, and the chooser starts in the documents folder.
    if (!Globals().DataDir.isEmpty())
        folder = TIniFile(Globals().SetupIniPath()).ReadString(kSection, keyOf(kind), QString());
    // A folder since removed or unplugged is not offered.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = documents();
    if (fileName.isEmpty())
        return folder;
    // With a name, the start is a path inside the folder: "/data" and "Run 1.vkp" give "/data/Run
    // 1.vkp".
    return QDir(folder).filePath(fileName);
}

void RememberFileFolder(TFileKind kind, const QString& chosenPath)
{
    // A cancelled chooser returns an empty path, so the stored folder stays as it was; without a
    // data folder nothing is written.
    if (chosenPath.isEmpty() || Globals().DataDir.isEmpty())
        return;
    // The file's containing folder is kept, not the file itself: "/data/run1.vkp" stores "/data".
    const QString folder = QFileInfo(chosenPath).absolutePath();
    TIniFile(Globals().SetupIniPath()).WriteString(kSection, keyOf(kind), folder);
}

QString SafeFileName(const QString& name)
{
    QString safe;
    // After trimming, each control character and each character reserved in file names becomes
    // "_", so "a/b:c" turns into "a_b_c".
    for (const QChar c : name.trimmed())
        safe += (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c)) ? QChar(u'_') : c;
    // Leading dots would hide the file.
    while (safe.startsWith(u'.'))
        safe.remove(0, 1);
    // The name is cut to 120 characters and trimmed again, since the cut may end on a space.
    return safe.left(120).trimmed();
}

QString ExperimentFileName(const QString& suffix, const QString& fallback)
{
    QString base;
    if (const TWorkBook* wb = CurrentWorkBook())
        base = SafeFileName(wb->Property().Name);
    // An experiment name that cleans to nothing is treated as if there were none; an empty result
    // means no name could be made.
    if (base.isEmpty())
        base = SafeFileName(fallback);
    if (base.isEmpty())
        return QString();
    // The suffix is given without its dot: "Run 1" and "vkp" give "Run 1.vkp".
    return suffix.isEmpty() ? base : base + u'.' + suffix;
}

QString ChooseOpenFile(QWidget* parent, TFileKind kind, const QString& caption, const QString& filter)
{
    QString path = FileDialogs().GetOpenFileName(parent, caption, FileDialogStart(kind), filter);
    RememberFileFolder(kind, path);
    return path;
}

QString ChooseSaveFile(QWidget* parent, TFileKind kind, const QString& caption, const QString& fileName,
                       const QString& filter)
{
    QString path = FileDialogs().GetSaveFileName(parent, caption, FileDialogStart(kind, fileName), filter);
    RememberFileFolder(kind, path);
    return path;
}

} // namespace qlx
