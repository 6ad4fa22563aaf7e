// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace qlx {

// The code page behind a font's character set number in rich text ("\fcharset134"
// is the Chinese code page 936). An unknown set gives an empty text: the caller
// falls back to the document's code page.
QString CodePageOfCharset(int charset);

// The character set number to declare for a code page we write.
int CharsetOfCodePage(const QString& codePage);

} // namespace qlx
