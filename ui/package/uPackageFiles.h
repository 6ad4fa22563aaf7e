// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The experiment package on disk: its fixed member names, the folder an opened package
// is unpacked into, and the look-ups of members without regard to letter case (other
// programs store "exp.xml" where QLX writes "Exp.xml").

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "engine/core/uZipArchive.h"

namespace qlx {

class TWorkBookDocument;

namespace pkg {
inline const QString kWorkbook = QStringLiteral("Exp.xml");
inline const QString kReport = QStringLiteral("Exp.rtf");
inline const QString kDescription = QStringLiteral("exp.txt");
inline const QString kGuide = QStringLiteral("Exp.htm");
inline const QString kVideo = QStringLiteral("Exp.avi");
// An opened package may unpack to no more than this: a damaged or hostile archive
// must not fill the disk.
constexpr qint64 kMaxUnpackedBytes = qint64(4) * 1024 * 1024 * 1024;
// A package holds a workbook, a report, a description, a guide with its pictures, a
// video and the panels' pictures: a few dozen members, never thousands.
constexpr qint64 kMaxMembers = 4096;
// Past the floor, what a package unpacks to may be at most this many times its own
// size: a video or a picture hardly compresses, a workbook some ten to thirty times,
// a compression bomb a thousand.
constexpr double kMaxUnpackRatio = 200;
constexpr qint64 kUnpackRatioFloor = qint64(256) << 20;
} // namespace pkg

// The cap on what one package may unpack to (kMaxUnpackedBytes unless changed).
qint64 UnpackLimit();
void SetUnpackLimit(qint64 bytes);
// All limits an opened package is unpacked under.
TUnzipLimits PackageUnzipLimits();

// The file of that name in the folder, letter case aside; empty when there is none or
// the folder is empty (a new experiment has no folder).
QString FindFileCaseless(const QString& folder, const QString& name);

// The member a picture panel's picture is stored under. It is built from the panel's
// numbers, never from its name, which comes from a file: "pl_2_0pic.jpg".
QString PictureMemberName(int layoutIndex, int panelNumber, const QString& extension);

// Unpacks a ".vkp" package (letter case of the extension aside) into a new folder
// named by a GUID under the temporary folder and returns the path of its workbook XML;
// any other file is a workbook XML itself and comes back unchanged. An unreadable
// package (wrong password, damaged, too large, no workbook) throws EZipError after the
// new folder was removed.
QString UnpackExperimentFile(const QString& path);

// Unpacks and reads a package as UnpackExperimentFile and TWorkBookDocument::Read
// would, and returns the same path; its workbook is parsed as it is unpacked and not
// written to the folder, unless it is not in the form this program writes. Any other
// file is read as a workbook XML. Throws EZipError or EXmlError after the new folder
// was removed.
QString ReadExperimentFile(const QString& path, TWorkBookDocument& document);

// The folder of an unpacked package's workbook when it lies under the temporary
// folder; empty otherwise. Removing it is then safe.
QString UnpackedFolderOf(const QString& xmlPath);

// The files beside an unpacked guide page that the page refers to by bare name (its
// pictures), so that a package saved again keeps them; other members never count.
QStringList GuideSupportFiles(const QString& page);

// Two lines, a title and the time as "yyyy-mm-dd hh:nn:ss", in UTF-8; false when the
// file cannot be written.
bool WriteDescriptionFile(const QString& path, const QString& title);

} // namespace qlx
