// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RtfCharsets.h"

namespace qlx {

namespace {

// One row of the lookup table: a character set number as rich text declares it in "\fcharset", and
// the code page its bytes are decoded in.
struct TCharsetRow {
    int charset;
    const char* codePage;
};

// Both lookups scan these rows in order and stop at the first match, so the order decides which
// number a shared code page gives back.
constexpr TCharsetRow kCharsets[] = {
    {0, "1252"},   {2, "1252"},   {77, "10000"}, {128, "932"},  {129, "949"},  {130, "1361"},
    {134, "936"},  {136, "950"},  {161, "1253"}, {162, "1254"}, {163, "1258"}, {177, "1255"},
    {178, "1256"}, {186, "1257"}, {204, "1251"}, {222, "874"},  {238, "1250"},
};

} // namespace

// Gives "936" for 134, as the table reads; any number not in the table gives an empty text.
QString CodePageOfCharset(int charset)
{
    for (const TCharsetRow& row : kCharsets)
        if (row.charset == charset)
            return QString::fromLatin1(row.codePage);
    return {};
}

// Rows with set 2 are passed over, and "1252" returns 0 from the first row; an unknown code page
// also gives 0.
int CharsetOfCodePage(const QString& codePage)
{
    for (const TCharsetRow& row : kCharsets)
        if (row.charset != 2 && codePage == QLatin1String(row.codePage))
            return row.charset;
    return 0;
}

} // namespace qlx
