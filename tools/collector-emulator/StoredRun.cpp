// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StoredRun.h"

#include <QFile>

namespace qlx::emu {

namespace {

// Value of a hexadecimal digit in either case, or -1 for any other character.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

bool LoadStoredRun(const QString& path, TStoredRun* run, QString* error)
{
    // Prefixes the path, writes the message only when error is non-null and returns false; *run is
    // left untouched on every failure because the result is built in a local.
    auto fail = [&](const QString& why) {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // A stored run of the collector's memory is far below this; anything larger is
    // not a stored-data file.
    if (file.size() > 64 * 1024 * 1024)
        return fail(QStringLiteral("file too large"));
    // Only white space at both ends is dropped; a space or line break inside the text fails the
    // check below.
    const QByteArray text = file.readAll().trimmed();
    // Checking every character before converting lets the message name the first bad one, counted
    // from 1.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (HexDigit(text[i]) < 0)
            return fail(QStringLiteral("not hexadecimal text at character %1").arg(i + 1));
    }
    if (text.size() % 2 != 0)
        return fail(QStringLiteral("odd number of hexadecimal digits"));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(text.size() / 2));
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int hi = HexDigit(text[i]);
        const int lo = HexDigit(text[i + 1]);
        // Two digits make one byte, high digit first: "AB" gives 10 * 16 + 11 = 171.
        bytes[static_cast<std::size_t>(i / 2)] = static_cast<std::uint8_t>(hi * 16 + lo);
    }

    TStoredRun result;
    result.source = path;
    std::size_t at = 0;
    bool ended = false;
    // Byte 0 of a frame is its type and byte 1 the index of its last byte: a frame with type at 0
    // and last 5 spans bytes 0..5, and the next frame starts at 6.
    while (at < bytes.size()) {
        // Tested on the pass after the end frame, so that frame must be the file's last.
        if (ended)
            return fail(QStringLiteral("data after the end frame at byte %1").arg(at));
        if (at + 2 > bytes.size())
            return fail(QStringLiteral("frame cut short at byte %1").arg(at));
        const std::uint8_t type = bytes[at];
        const std::size_t last = bytes[at + 1];
        if (type != 0xAB && type != 0xAC && type != 0xAD)
            return fail(QStringLiteral("unknown frame type %1 at byte %2").arg(type, 2, 16, QLatin1Char('0')).arg(at));
        if (last < 1 || last > 63)
            return fail(QStringLiteral("frame length %1 out of range at byte %2").arg(last).arg(at));
        if (at + last + 1 > bytes.size())
            return fail(QStringLiteral("frame cut short at byte %1").arg(at));
        // Only type 0xAB may open a run; 0xAC and 0xAD frames are accepted after it.
        if (result.frames.empty() && type != 0xAB)
            return fail(QStringLiteral("the first frame is not a header frame"));
        result.frames.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                   bytes.begin() + static_cast<std::ptrdiff_t>(at + last + 1));
        ended = type == 0xAD;
        at += last + 1;
    }
    if (!ended)
        return fail(QStringLiteral("no end frame"));
    const std::vector<std::uint8_t>& header = result.frames.front();
    // The name needs a header of at least 13 bytes: bytes 12 down to 5, zero bytes as spaces, each
    // byte as its Latin-1 character; a shorter header leaves the name empty.
    if (header.size() >= 13) {
        for (int i = 12; i >= 5; --i)
            result.name += QChar(header[static_cast<std::size_t>(i)] ? header[static_cast<std::size_t>(i)] : ' ');
    }
    result.name = result.name.trimmed();
    *run = std::move(result);
    return true;
}

} // namespace qlx::emu
