// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uPackageFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uPubFunction.h"
#include "engine/core/uZipArchive.h"
#include "engine/workbook/TWorkBookDocument.h"

namespace qlx {

namespace {
// Shared by every later unpack in the process; SetUnpackLimit changes it for all of them.
qint64 g_unpackLimit = pkg::kMaxUnpackedBytes;
}

qint64 UnpackLimit()
{
    return g_unpackLimit;
}
void SetUnpackLimit(qint64 bytes)
{
    g_unpackLimit = bytes;
}

// Combines the current cap with the fixed member count and the ratio limit, which applies only
// past the 256 MiB floor.
TUnzipLimits PackageUnzipLimits()
{
    TUnzipLimits limits;
    limits.MaxTotalBytes = g_unpackLimit;
    limits.MaxEntries = pkg::kMaxMembers;
    limits.MaxRatio = pkg::kMaxUnpackRatio;
    limits.RatioFloorBytes = pkg::kUnpackRatioFloor;
    return limits;
}

// Returns empty for an empty folder or name. The exact name is tried first; otherwise the listing,
// hidden files included, is scanned and the first case-insensitive match wins, so with "Exp.xml"
// absent "exp.xml" is found.
QString FindFileCaseless(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || name.isEmpty())
        return {};
    const QDir dir(folder);
    QString exact = dir.filePath(name);
    if (QFileInfo(exact).isFile())
        return exact;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        if (entry.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return entry.filePath();
    return {};
}

// The extension is lowered and kept only when every character is a letter or digit: (2, 0, "JPG")
// gives "pl_2_0pic.jpg", while "j/pg" or an empty extension gives "pl_2_0pic".
QString PictureMemberName(int layoutIndex, int panelNumber, const QString& extension)
{
    QString ext = extension.toLower();
    // Only a plain extension may follow; anything else keeps the member a bare name.
    for (const QChar c : std::as_const(ext))
        if (!c.isLetterOrNumber()) {
            ext.clear();
            break;
        }
    QString name = QStringLiteral("pl_%1_%2pic").arg(layoutIndex).arg(panelNumber);
    if (!ext.isEmpty())
        name += u'.' + ext;
    return name;
}

namespace {

// A new folder named by a GUID under the temporary folder.
QString newUnpackFolder()
{
    const TGlobals& g = Globals();
    // Without a set TmpDir the folders go under qlx_tmp in the system temporary folder; a failing
    // mkpath at either level throws EZipError.
    const QString tmp = g.TmpDir.isEmpty() ? QDir::tempPath() + QStringLiteral("/qlx_tmp/") : g.TmpDir;
    if (!QDir().mkpath(tmp))
        throw EZipError(LangTexts().UZip_CreateFolder.arg(tmp),
                        QStringLiteral("Cannot create the folder \"%1\".").arg(tmp));
    QString guid = NewGuidString();
    guid.remove(u'{').remove(u'}');
    // The trailing slash lets callers append a member name directly, as ReadExperimentFile does
    // with the workbook.
    QString folder = QDir(tmp).filePath(guid) + u'/';
    if (!QDir().mkpath(folder))
        throw EZipError(LangTexts().UZip_CreateFolder.arg(folder),
                        QStringLiteral("Cannot create the folder \"%1\".").arg(folder));
    return folder;
}

QString unpackedWorkbook(const QString& path, const QString& folder)
{
    // A package without a workbook throws, and the callers' catch blocks then remove the folder.
    QString xml = FindFileCaseless(folder, pkg::kWorkbook);
    if (xml.isEmpty())
        throw EZipError(LangTexts().UZip_NoWorkbook.arg(path),
                        QStringLiteral("The archive \"%1\" holds no workbook.").arg(path));
    return xml;
}

bool isPackage(const QString& path)
{
    // Only the last suffix counts, in any letter case: "a.VkP" is a package, "a.vkp.xml" is not.
    return QFileInfo(path).suffix().toUpper() == QLatin1String("VKP");
}

} // namespace

QString UnpackExperimentFile(const QString& path)
{
    if (!isPackage(path))
        return path;
    const QString folder = newUnpackFolder();
    // Any exception, from unpacking or from a missing workbook, removes the new folder before it
    // is rethrown, so a failed open leaves no folder behind.
    try {
        UnzipAll(path, Globals().PackagePassword, folder, PackageUnzipLimits());
        return unpackedWorkbook(path, folder);
    } catch (...) {
        DeleteFolder(folder);
        throw;
    }
}

QString ReadExperimentFile(const QString& path, TWorkBookDocument& document)
{
    if (!isPackage(path)) {
        document.Read(path);
        return path;
    }
    const QString folder = newUnpackFolder();
    try {
        // A workbook of ours is parsed while it is unpacked: the largest member never
        // goes to the disk to be read back.
        if (UnzipAll(path, Globals().PackagePassword, folder, PackageUnzipLimits(), pkg::kWorkbook,
                     [&document](IByteSource& bytes) { return document.ReadStream(bytes); }))
            return folder + pkg::kWorkbook;
        QString xml = unpackedWorkbook(path, folder);
        document.Read(xml);
        return xml;
    } catch (...) {
        DeleteFolder(folder);
        throw;
    }
}

QString UnpackedFolderOf(const QString& xmlPath)
{
    // Without a TmpDir no folder counts as unpacked.
    const QString tmp = Globals().TmpDir;
    if (tmp.isEmpty())
        return {};
    const QString folder = QFileInfo(xmlPath).absolutePath();
    // Both paths are canonical, so links and ".." are resolved before comparing, and a folder that
    // no longer exists gives empty. The folder must lie strictly below the root: with TmpDir
    // "/tmp/qlx", "/tmp/qlx/AB12/Exp.xml" gives "/tmp/qlx/AB12", but a workbook directly in
    // "/tmp/qlx" gives empty.
    const QString root = QFileInfo(tmp).canonicalFilePath();
    QString canonical = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty() || canonical.isEmpty() || canonical == root || !canonical.startsWith(root + u'/'))
        return {};
    return canonical;
}

QStringList GuideSupportFiles(const QString& page)
{
    QFile file(page);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString html = QString::fromUtf8(file.readAll());
    const QString folder = QFileInfo(page).absolutePath();
    // Captures a quoted src or href value holding no slash, backslash, colon, question mark or
    // hash, so URLs and paths are skipped and only bare names match.
    static const QRegularExpression reference(QStringLiteral("(?:src|href)\\s*=\\s*[\"']([^\"'/\\\\:?#]+)[\"']"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QStringList members{pkg::kWorkbook, pkg::kReport, pkg::kDescription, pkg::kGuide, pkg::kVideo};
    QStringList files;
    for (auto it = reference.globalMatch(html); it.hasNext();) {
        // Percent escapes are decoded: "my%20pic.png" becomes "my pic.png". A decoded slash, as
        // from "%2F", drops the name, and so does any package member name in any letter case.
        const QString name = QUrl::fromPercentEncoding(it.next().captured(1).toUtf8());
        if (name.isEmpty() || name.contains(u'/') || members.contains(name, Qt::CaseInsensitive))
            continue;
        const QString path = FindFileCaseless(folder, name);
        // Each existing file is listed once, in the order of its first reference.
        if (!path.isEmpty() && !files.contains(path))
            files.append(path);
    }
    return files;
}

bool WriteDescriptionFile(const QString& path, const QString& title)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Lines end in CRLF, and the time is the local one.
    const QString text = title + QStringLiteral("\r\n") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                         QStringLiteral("\r\n");
    const QByteArray bytes = text.toUtf8();
    // A short write or a failed flush also returns false.
    return file.write(bytes) == bytes.size() && file.flush();
}

} // namespace qlx
