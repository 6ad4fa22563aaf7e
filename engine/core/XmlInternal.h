// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the reader and the writer must agree on, kept in one place so they cannot drift apart.

#include <QString>

namespace qlx::xmlinternal {

// The declaration every workbook starts with; the quick reader accepts no other.
inline constexpr char kDeclaration[] = R"(<?xml version="1.0" encoding="iso-8859-1"?>)";

// Characters that XML 1.0 cannot carry (controls) and Latin-1 characters that the
// code page cannot express are written as references into this private-use block,
// U+F700 + the character, and mapped back on reading, so nothing is lost and the
// file stays well-formed.
inline constexpr char32_t kEscapeBlock = 0xF700;

inline bool isXmlControl(char32_t c)
{
    return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
}

inline bool isAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace qlx::xmlinternal
