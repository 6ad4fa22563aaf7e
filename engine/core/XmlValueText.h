// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Number and name spellings sit apart from TXML so callers that store numbers as text spell them alike.

#include <QString>
#include <QtGlobal>

namespace qlx {

// Value encodings shared with callers that store numbers as text.
QString XmlBoolText(bool value);
// Shortest general form, at most 15 significant digits, "." separator, plain from
// 1E-5 up to 1E15 and "E" notation beyond; "NAN", "INF", "-INF" for the others.
QString XmlFloatText(double value);
// The same characters written to `out` (room for kXmlFloatChars); answers their count.
constexpr int kXmlFloatChars = 48;
int XmlFloatChars(double value, char* out);
bool ParseXmlFloat(const QString& text, double* value);
// Decimal (optionally "$" or "0x" hex) 64-bit integer text.
bool ParseXmlInt64(const QString& text, qint64* value);

// ASCII-only lower-casing, as element names are compared.
QString XmlLowerName(const QString& name);

} // namespace qlx
