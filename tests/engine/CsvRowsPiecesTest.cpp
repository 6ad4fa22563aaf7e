// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A long table is spelt in pieces on several threads: the bytes are the same as the
// row-by-row writer's, in every format, however the rows fall into pieces.

#include "engine/storeddata/TCsvTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace qlx;

namespace {

struct RowsCase {
    const char* what;
    char16_t separator;
    bool decimalComma;
    std::size_t rows;
};

// Values of every kind a column holds: empty ones, negatives, the longest
// spellings, integers, values whose shortest form has an exponent.
double valueAt(std::size_t r, std::size_t c)
{
    switch ((r * 7 + c * 3) % 9) {
    case 0:
        return std::numeric_limits<double>::quiet_NaN();
    case 1:
        return -static_cast<double>(r) / 3.0;
    case 2:
        return 2.2250738585072014e-308 * static_cast<double>(r + 1);
    case 3:
        return static_cast<double>(r);
    case 4:
        return 1e21 + static_cast<double>(c);
    case 5:
        return std::numeric_limits<double>::infinity();
    case 6:
        return -1.7976931348623157e308;
    default:
        return 2.5 + std::sin(static_cast<double>(r)) * 1e-4;
    }
}

class CsvRowsInPieces : public ::testing::TestWithParam<RowsCase> { };

TEST_P(CsvRowsInPieces, WritesTheSameBytesAsTheRowWriterInOrder)
{
    const RowsCase& c = GetParam();
    const TCsvFormat format{QChar(c.separator), c.decimalComma};
    const QStringList header{QStringLiteral("时间(s)"), QStringLiteral("通道1(V)"), QStringLiteral("-x")};
    std::vector<double> flat;
    std::vector<std::vector<double>> rows(c.rows);
    for (std::size_t r = 0; r < c.rows; ++r)
        for (std::size_t col = 0; col < 3; ++col) {
            flat.push_back(valueAt(r, col));
            rows[r].push_back(valueAt(r, col));
        }
    QByteArray written;
    int calls = 0;
    ASSERT_TRUE(WriteCsvRows(header, flat, 3, format, [&](const QByteArray& piece) {
        written += piece;
        ++calls;
        return true;
    }));
    const QByteArray expected = WriteCsvTable(header, rows, format);
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
    EXPECT_GE(calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Csv, CsvRowsInPieces,
                         ::testing::Values(RowsCase{"no_rows", u',', false, 0}, RowsCase{"one_row", u',', false, 1},
                                           RowsCase{"many_pieces", u',', false, 200003},
                                           RowsCase{"decimal_comma", u',', true, 100001},
                                           RowsCase{"tabs", u'\t', false, 70000},
                                           // Every number with a point is quoted.
                                           RowsCase{"point_as_separator", u'.', false, 90000},
                                           RowsCase{"wide_separator", u'；', false, 40000}),
                         [](const auto& info) { return std::string(info.param.what); });

// A write that fails stops the writing at once: nothing after it is handed over.
TEST(CsvRowsInPieces, StopsAtAFailedWrite)
{
    std::vector<double> flat(3 * 300000, 1.25);
    int calls = 0;
    const bool written = WriteCsvRows({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, flat, 3, {},
                                      [&](const QByteArray&) { return ++calls < 3; });
    EXPECT_FALSE(written);
    EXPECT_EQ(calls, 3);
}

} // namespace
