// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

namespace qlx {

// 8-bit text files of the program (language table, definition files, ini files)
// come either as UTF-8, with or without a byte-order mark, or in the Chinese
// code page (GBK) in which older versions on Windows installations wrote them. We
// write UTF-8 and read both.
QString DecodeText(const QByteArray& bytes);

// Reads a whole text file through DecodeText; ok is false when it cannot be read.
QString ReadTextFile(const QString& path, bool* ok = nullptr);

// Converts to and from a legacy code page ("936", "1251", "GB18030" ...); an unknown
// code page falls back to Latin-1 so that no byte is lost.
QByteArray EncodeCodePage(const QString& text, const QString& codePage);
QString DecodeCodePage(const QByteArray& bytes, const QString& codePage);

} // namespace qlx
