// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace qlx {

struct TStableZipEntry {
    QString name;
    QByteArray data;
};

// Writes a ZIP archive whose bytes depend on nothing but the arguments: entries in
// the given order, deflated, every entry stamped with the same DOS date and time,
// and, with a password, traditional PKWARE encryption whose header bytes are drawn
// from the entry itself instead of from a random source. The program's own
// archives keep libzip's random headers; this is for files built into the package,
// whose content is public and which must come out the same from every build.
// Returns false, with the reason in *error, when the file cannot be written.
bool WriteStableZip(const QString& path, const QByteArray& password, const QList<TStableZipEntry>& entries,
                    std::uint32_t dosDateTime, QString* error);

// The DOS date and time (local fields as UTC) of a moment given in seconds since
// 1970; moments before 1980 become 1980-01-01 00:00.
std::uint32_t DosDateTime(std::int64_t secondsSinceEpoch);

} // namespace qlx
