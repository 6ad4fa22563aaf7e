// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "uDeflateBlocks.h"

namespace qlx {

class IByteSource;

// Any failure of packing or unpacking: a missing or unreadable file, a wrong
// password, a damaged archive, an entry that would land outside the target folder.
// The message names the archive or entry, never the password. The user text says
// the same in the chosen language, from the language table, without the library's
// own (English) details.
class EZipError : public std::runtime_error {
public:
    EZipError(const QString& userText, const QString& message);
    QString Message() const { return QString::fromUtf8(what()); }
    QString UserText() const { return m_userText; }

private:
    QString m_userText;
};

// Packs the files, in list order, under their bare names (no folders), deflated at
// the fastest level and, with a non-empty password, encrypted with traditional PKWARE
// encryption so that common unzip tools read the archive. The archive is written
// next to the target under a temporary name and replaces an existing file only when
// it is complete and on the disk, so a failed save or a power cut keeps the previous
// archive; the new one keeps the permissions and group of the one it replaces. A
// failed save leaves no partial file; partial files that killed saves left in the
// folder more than a day ago are removed. Two files with the same bare name (letter
// case aside) are refused before anything is written.
void ZipFiles(const QString& archivePath, const QString& password, const QStringList& fileList);

// A member whose text was made in memory and deflated as it was made, instead of read
// from a file: a long recording's workbook never has to be written out whole first.
struct TMadeMember {
    QString Name;
    // As stored: with a password, encrypted, the encryption header first.
    TDeflatedBlocks Deflated;
    QDateTime Modified;
    // The password it was encrypted with; empty when it is plain.
    QByteArray Password;
};

// Makes the member `name` of the text that `write` hands to the device, in as many
// writes as it likes: deflated as ZipFiles deflates a file, in blocks on every core
// while `write` is still at work. False from `write` (or a device that failed) throws
// EZipError; the calling thread's work's Cancel throws ECancelled out of a write
// (engine/core/TWorkProgress.h). Nothing is written to the disk.
TMadeMember MakeZipMember(const QString& name, const std::function<bool(QIODevice& device)>& write);
// The same encrypted with `password` (none when empty) while it is deflated, block by
// block, for an archive with that password.
TMadeMember MakeZipMember(const QString& name, const QString& password,
                          const std::function<bool(QIODevice& device)>& write);

// ZipFiles with the made members first, in their order, then the files; the same
// names stay refused. A member made plain is encrypted here; one encrypted with
// another password throws std::invalid_argument.
void ZipFiles(const QString& archivePath, const QString& password, std::vector<TMadeMember> made,
              const QStringList& fileList);

// What an archive may unpack to; a negative or zero value sets no limit.
struct TUnzipLimits {
    qint64 MaxTotalBytes = -1;
    qint64 MaxEntries = -1;
    // Beyond RatioFloorBytes the entries may unpack to at most MaxRatio times the
    // archive's size: ordinary files compress a few times, a bomb a thousand.
    double MaxRatio = 0;
    qint64 RatioFloorBytes = 0;
};

// Extracts every entry into the target folder with its stored path. Traditional and
// AES encryption are read. Refuses the whole archive, before writing anything, when
// an entry's path is absolute, climbs with "..", or is a link; a wrong password or a
// damaged archive throws, and the files extracted by the failed call are removed.
// With maxTotalBytes >= 0 the archive is refused when its entries would unpack to
// more than that many bytes, whether their stored sizes say so or the data does.
// The entries are written as plain files without a sync each: what is unpacked is a
// temporary copy of the archive. The bytes written are reported to the calling
// thread's work, whose Cancel throws ECancelled (engine/core/TWorkProgress.h) after
// the files of the call were removed.
void UnzipAll(const QString& archivePath, const QString& password, const QString& targetFolder,
              qint64 maxTotalBytes = -1);
// The same with a cap on the number of entries and on the unpacked size against the
// archive's size too.
void UnzipAll(const QString& archivePath, const QString& password, const QString& targetFolder,
              const TUnzipLimits& limits);

// The member stored at the top of the archive under exactly `memberName` (the last of
// that name, as UnzipAll would leave it), unpacked into memory; nullopt when the
// archive holds none. The archive is checked and refused as UnzipAll refuses it
// before anything is unpacked (entries outside, links, the entries' stated sizes
// against maxTotalBytes); the member's own data is held to maxTotalBytes as well.
// The other entries are not unpacked. Wrong passwords and damage throw EZipError.
std::optional<QByteArray> UnzipMember(const QString& archivePath, const QString& password, const QString& memberName,
                                      qint64 maxTotalBytes = -1);

// Reads a member while it is unpacked; false when it gave up on the bytes it was given.
using TMemberReader = std::function<bool(IByteSource& bytes)>;

// The same, except that the member stored at the top of the archive under
// `memberName` (letter case aside) is handed to `read` while a thread of its own
// unpacks it, instead of being written: unless another entry could land on that name
// too, or `read` gives up, in which case it is written like any other. Its bytes,
// its checksum and the limits are checked as if it were written; the reader's Cancel
// is heard between pieces. True when `read` took the member and no file of it was
// written.
bool UnzipAll(const QString& archivePath, const QString& password, const QString& targetFolder,
              const TUnzipLimits& limits, const QString& memberName, const TMemberReader& read);

} // namespace qlx
