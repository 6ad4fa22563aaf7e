// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// CSV tables: what is written reads back bit for bit; lines that cannot be read are
// named by their number and nothing is taken; quoting, units, line ends and the
// Chinese code page.

#include "engine/storeddata/TCsvTable.h"
#include "engine/storeddata/uTextGuess.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace qlx;

namespace {

// Stands for a missing value in the rows handed to the writer; CsvNumber turns it into an empty
// field, and an empty field reads back as NaN.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Compares by bit pattern rather than with ==, so a round trip must keep the exact double and not
// just an equal one.
bool sameBits(double a, double b)
{
    // Any NaN matches any NaN, so neither the payload nor the sign of a NaN is checked, only that
    // a missing value stays missing.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    // memcmp tells -0.0 from 0.0, which == treats as equal; the third row holds -0.0, so the
    // reader must keep its sign bit.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The rows mix a third, tiny and huge exponents, -0.0, NaN and the close pair 4294.967295 and
// 4294.9673, which only read back bit for bit if each is written with enough digits.
TEST(CsvTable, WhatIsWrittenReadsBackBitForBit)
{
    const QStringList header{QStringLiteral("时间(s)"), QStringLiteral("电压(V)"),
                             QStringLiteral("Force, \"pull\" (N)"), QStringLiteral("count")};
    const std::vector<std::vector<double>> rows{
        {0.0, 0.1, -2.5e10, 1.0},
        {0.1, 1.0 / 3.0, 1e-7, kNaN},
        {4294.967295, 123456789.123, -0.0, 42.0},
        {4294.9673, kNaN, kNaN, kNaN},
    };
    // Written with the default format, which these checks show is a UTF-8 byte order mark, comma
    // separators, a quoted field with its quotes doubled, and CRLF line ends.
    const QByteArray bytes = WriteCsvTable(header, rows);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains("\"Force, \"\"pull\"\" (N)\""));
    EXPECT_TRUE(bytes.endsWith("\r\n"));

    const TCsvReadResult read = ReadCsvTable(bytes);
    ASSERT_EQ(read.Problem, TCsvReadResult::TProblem::None);
    const TCsvTable& table = read.Table;
    ASSERT_EQ(table.Columns.size(), 4u);
    EXPECT_EQ(table.Columns[0].Name, QStringLiteral("时间"));
    EXPECT_EQ(table.Columns[0].Unit, QStringLiteral("s"));
    // The unit is split off after the field is unquoted, so the quotes inside the name survive and
    // the comma in it does not split the column.
    EXPECT_EQ(table.Columns[2].Name, QStringLiteral("Force, \"pull\""));
    EXPECT_EQ(table.Columns[2].Unit, QStringLiteral("N"));
    EXPECT_EQ(table.Columns[3].Name, QStringLiteral("count"));
    EXPECT_TRUE(table.Columns[3].Unit.isEmpty());
    ASSERT_EQ(table.RowCount(), 4);
    EXPECT_EQ(table.Lines, (std::vector<int>{2, 3, 4, 5}));
    for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t r = 0; r < rows.size(); ++r)
            EXPECT_TRUE(sameBits(table.Columns[c].Values[r], rows[r][c]))
                << "column " << c << " row " << r << ": " << table.Columns[c].Values[r] << " vs " << rows[r][c];
}

// Each number gets its shortest spelling with a point: -3.0 loses its fraction, and NaN and
// infinity both become an empty field.
TEST(CsvTable, NumbersAreShortestWithAPointAndNoValueIsEmpty)
{
    EXPECT_EQ(CsvNumber(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(CsvNumber(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(CsvNumber(-3.0), QStringLiteral("-3"));
    EXPECT_EQ(CsvNumber(kNaN), QString());
    EXPECT_EQ(CsvNumber(std::numeric_limits<double>::infinity()), QString());
    // A field with a leading blank or a line break is quoted, while an empty one stays bare, which
    // leaves two separators side by side.
    EXPECT_EQ(CsvLine({QStringLiteral("a"), QString(), QStringLiteral(" b"), QStringLiteral("x\ny")}),
              QStringLiteral("a,,\" b\",\"x\ny\""));
}

// One header field and the name and unit SplitCsvHeader must give for it.
struct HeaderCase {
    const char* name;
    const char* field;
    const char* expectedName;
    const char* expectedUnit;
};

class CsvHeader : public ::testing::TestWithParam<HeaderCase> { };

TEST_P(CsvHeader, NameAndUnitInBrackets)
{
    QString name;
    QString unit;
    SplitCsvHeader(QString::fromUtf8(GetParam().field), name, unit);
    EXPECT_EQ(name, QString::fromUtf8(GetParam().expectedName));
    EXPECT_EQ(unit, QString::fromUtf8(GetParam().expectedUnit));
}

// "a(b) (c)" shows that only the last bracket group is the unit, "x()" that empty brackets give an
// empty unit, and "(m)" that a field made only of brackets is a name with no unit.
INSTANTIATE_TEST_SUITE_P(Csv, CsvHeader,
                         ::testing::Values(HeaderCase{"round", "温度(°C)", "温度", "°C"},
                                           HeaderCase{"square_with_blank", " s [m] ", "s", "m"},
                                           HeaderCase{"full_width", "力（N）", "力", "N"},
                                           HeaderCase{"none", "Voltage", "Voltage", ""},
                                           HeaderCase{"brackets_in_the_name", "a(b) (c)", "a(b)", "c"},
                                           HeaderCase{"empty_brackets", "x()", "x", ""},
                                           HeaderCase{"only_brackets_is_a_name", "(m)", "(m)", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// lines holds the 1-based numbers of every row the reader must reject, in order.
struct BadCase {
    const char* name;
    const char* text;
    std::vector<int> lines;
};

class CsvBadRows : public ::testing::TestWithParam<BadCase> { };

// A single bad row fails the whole read: the result names the lines, yet holds no columns and no
// rows.
TEST_P(CsvBadRows, AreNamedByTheirLineAndNothingIsTaken)
{
    const TCsvReadResult read = ReadCsvTable(QByteArray(GetParam().text));
    EXPECT_EQ(read.Problem, TCsvReadResult::TProblem::BadRows);
    EXPECT_EQ(read.BadLines, GetParam().lines);
    EXPECT_TRUE(read.Table.Columns.empty());
    EXPECT_EQ(read.Table.RowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Csv, CsvBadRows,
    ::testing::Values(BadCase{"text_in_a_number_field", "t(s),x\n0,1\n0.1,abc\n0.2,3\n", {3}},
                      BadCase{"comma_as_decimal_point", "t,x\n0,\"1,5\"\n", {2}},
                      BadCase{"more_fields_than_names", "t,x\n0,1,2\n0,1\n", {2}},
                      BadCase{"several_lines", "a\n1\nx\n2\n\ny\n", {3, 6}},
                      BadCase{"quote_left_open", "a,b\n1,2\n3,\"4\n", {3}},
                      BadCase{"text_after_a_closing_quote", "a\n\"1\"x\n", {2}},
                      BadCase{"not_a_number_words", "a\nnan\ninf\n0x10\n", {2, 3, 4}},
                      BadCase{"line_numbers_count_breaks_inside_quotes", "\"multi\nline\",b\n1,2\nz,3\n", {4}},
                      BadCase{"cr_only_line_ends", "a\r1\rq\r", {3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvTable, EmptyFieldsTrailingSeparatorsBlankLinesAndLineEnds)
{
    const TCsvReadResult read = ReadCsvTable(QByteArray("a,b,\r\n\r\n1,,\r\n,,\n 2 , 3.25 \n"));
    ASSERT_EQ(read.Problem, TCsvReadResult::TProblem::None);
    ASSERT_EQ(read.Table.Columns.size(), 2u);
    ASSERT_EQ(read.Table.RowCount(), 2);
    EXPECT_EQ(read.Table.Lines, (std::vector<int>{3, 5}));
    EXPECT_EQ(read.Table.Columns[0].Values[0], 1.0);
    EXPECT_TRUE(std::isnan(read.Table.Columns[1].Values[0]));
    EXPECT_EQ(read.Table.Columns[1].Values[1], 3.25);
    EXPECT_EQ(read.Table.Columns[0].Decimals, 0);
    EXPECT_EQ(read.Table.Columns[1].Decimals, 2);
}

// GB18030 text with no byte order mark must still be found and read; the second part checks that a
// UTF-8 mark is stripped and not kept in the first name.
TEST(CsvTable, ChineseCodePageAndByteOrderMark)
{
    QStringEncoder gb("GB18030");
    ASSERT_TRUE(gb.isValid());
    const QByteArray legacy = QByteArray(gb.encode(QStringLiteral("温度(℃),电压(V)\n1.5,2\n")));
    const TCsvReadResult fromLegacy = ReadCsvTable(legacy);
    ASSERT_EQ(fromLegacy.Problem, TCsvReadResult::TProblem::None);
    EXPECT_EQ(fromLegacy.Table.Columns[0].Name, QStringLiteral("温度"));
    EXPECT_EQ(fromLegacy.Table.Columns[0].Unit, QStringLiteral("℃"));
    EXPECT_EQ(fromLegacy.Table.Columns[1].Values[0], 2.0);

    const TCsvReadResult withMark = ReadCsvTable(QByteArray("\xEF\xBB\xBFx\n7\n"));
    ASSERT_EQ(withMark.Problem, TCsvReadResult::TProblem::None);
    EXPECT_EQ(withMark.Table.Columns[0].Name, QStringLiteral("x"));
}

// NoHeader is given for an empty file, a file whose lines are blank or all empty fields, a header
// with an empty name in the middle, and a header whose quote never closes; NoRows is given for a
// sound header followed only by blank lines.
TEST(CsvTable, FilesWithoutNamesOrWithoutRows)
{
    EXPECT_EQ(ReadCsvTable(QByteArray()).Problem, TCsvReadResult::TProblem::NoHeader);
    EXPECT_EQ(ReadCsvTable(QByteArray("\n\n,,\n")).Problem, TCsvReadResult::TProblem::NoHeader);
    EXPECT_EQ(ReadCsvTable(QByteArray("a,,b\n1,2,3\n")).Problem, TCsvReadResult::TProblem::NoHeader);
    EXPECT_EQ(ReadCsvTable(QByteArray("\"open,b\n")).Problem, TCsvReadResult::TProblem::NoHeader);
    EXPECT_EQ(ReadCsvTable(QByteArray("a,b\r\n\r\n")).Problem, TCsvReadResult::TProblem::NoRows);
}

} // namespace

namespace {

// Files as other programs write them: the separator and decimal separator found,
// and every value read as the number it was.
struct DialectCase {
    const char* name;
    const char* text;
    char16_t separator;
    bool decimalComma;
    // True when the first line is read as data and the column names are made up.
    bool headerMade;
    // The expected values of the first and last column, compared exactly, so a comma read as a
    // separator instead of a decimal mark would show here.
    std::vector<double> firstColumn;
    std::vector<double> lastColumn;
};

class CsvDialect : public ::testing::TestWithParam<DialectCase> { };

TEST_P(CsvDialect, SeparatorDecimalsAndHeaderAreFound)
{
    const DialectCase& c = GetParam();
    const TCsvReadResult read = ReadCsvTable(QByteArray(c.text));
    ASSERT_EQ(read.Problem, TCsvReadResult::TProblem::None) << "lines " << read.BadLines.size();
    EXPECT_EQ(read.Separator, QChar(c.separator));
    EXPECT_EQ(read.DecimalComma, c.decimalComma);
    EXPECT_EQ(read.HeaderMade, c.headerMade);
    ASSERT_GE(read.Table.Columns.size(), 2u);
    EXPECT_EQ(read.Table.Columns.front().Values, c.firstColumn);
    EXPECT_EQ(read.Table.Columns.back().Values, c.lastColumn);
}

// "-3,5e2" shows a decimal comma works with an exponent, and the quoted "a;b" shows a separator
// inside quotes is not counted when the separator is found.
INSTANTIATE_TEST_SUITE_P(
    Csv, CsvDialect,
    ::testing::Values(
        DialectCase{"russian_spreadsheet",
                    "Время(с);Температура(°C)\r\n0;21,5\r\n0,5;21,75\r\n",
                    u';',
                    true,
                    false,
                    {0.0, 0.5},
                    {21.5, 21.75}},
        DialectCase{"semicolon_with_points", "t;x\n0.5;1.25\n1;2\n", u';', false, false, {0.5, 1.0}, {1.25, 2.0}},
        DialectCase{"tab_with_decimal_comma", "t\tx\ty\n0,1\t2\t-3,5e2\n", u'\t', true, false, {0.1}, {-350.0}},
        DialectCase{"tab_with_points", "a\tb\n1.5\t2\n", u'\t', false, false, {1.5}, {2.0}},
        DialectCase{"comma_with_points", "a,b\n1.5,2\n", u',', false, false, {1.5}, {2.0}},
        DialectCase{"no_header_commas", "0,1.5\n0.1,1.7\n", u',', false, true, {0.0, 0.1}, {1.5, 1.7}},
        DialectCase{"no_header_semicolons", "0;1,5\n0,1;1,7\n", u';', true, true, {0.0, 0.1}, {1.5, 1.7}},
        DialectCase{"no_header_negative_and_empty", "-1,,2e-3\n4,5,6\n", u',', false, true, {-1.0, 4.0}, {0.002, 6.0}},
        DialectCase{"quoted_semicolon_field", "\"a;b\";c\n1;2\n", u';', false, false, {1.0}, {2.0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvTable, AFirstLineOfNumbersIsDataAndTheColumnsAreNumbered)
{
    const TCsvReadResult read = ReadCsvTable(QByteArray("0,1.5\n0.1,1.7\n"));
    ASSERT_EQ(read.Problem, TCsvReadResult::TProblem::None);
    ASSERT_TRUE(read.HeaderMade);
    ASSERT_EQ(read.Table.Columns.size(), 2u);
    EXPECT_EQ(read.Table.Columns[0].Name, QStringLiteral("C1"));
    EXPECT_EQ(read.Table.Columns[1].Name, QStringLiteral("C2"));
    EXPECT_EQ(read.Table.Lines, (std::vector<int>{1, 2}));
    EXPECT_EQ(read.Table.Columns[1].Decimals, 1);
}

TEST(CsvTable, ADecimalCommaFileRefusesPointsRatherThanMisreadThem)
{
    // "1.250" may be a thousand and a quarter in a decimal-comma file: never a guess.
    const TCsvReadResult read = ReadCsvTable(QByteArray("t;x\n0,5;1\n1;1.250\n"));
    EXPECT_EQ(read.Problem, TCsvReadResult::TProblem::BadRows);
    EXPECT_EQ(read.BadLines, (std::vector<int>{3}));
}

// expectedLine is the second data row as written, without its CR.
struct WriteFormatCase {
    const char* name;
    TCsvFormat format;
    const char* expectedLine;
};

class CsvWriteFormat : public ::testing::TestWithParam<WriteFormatCase> { };

TEST_P(CsvWriteFormat, WritesTheChosenSeparatorsAndReadsBackBitForBit)
{
    const QStringList header{QStringLiteral("Время(с)"), QStringLiteral("a;b"), QStringLiteral("x")};
    const std::vector<std::vector<double>> rows{{0.5, 1.0 / 3.0, -2.5e-10}, {1.0, kNaN, 12345.678}};
    const QByteArray bytes = WriteCsvTable(header, rows, GetParam().format);
    // mid(3) drops the three-byte byte order mark and splitting at LF leaves each CR in place;
    // index 0 is the header, so index 2 is the second data row.
    const QList<QByteArray> lines = bytes.mid(3).split('\n');
    ASSERT_GE(lines.size(), 3);
    // The NaN in that row shows up as the empty field between two separators.
    EXPECT_EQ(lines[2], QByteArray(GetParam().expectedLine) + '\r');
    const TCsvReadResult read = ReadCsvTable(bytes);
    ASSERT_EQ(read.Problem, TCsvReadResult::TProblem::None);
    EXPECT_EQ(read.Table.Columns[1].Name, QStringLiteral("a;b"));
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t r = 0; r < rows.size(); ++r)
            EXPECT_TRUE(sameBits(read.Table.Columns[c].Values[r], rows[r][c])) << c << ' ' << r;
}

// With a decimal comma, a requested comma separator is written as semicolons, so the line matches
// the semicolon case byte for byte.
INSTANTIATE_TEST_SUITE_P(
    Csv, CsvWriteFormat,
    ::testing::Values(WriteFormatCase{"points_and_commas", {u',', false}, "1,,12345.678"},
                      WriteFormatCase{"decimal_comma_and_semicolons", {u';', true}, "1;;12345,678"},
                      WriteFormatCase{"a_decimal_comma_never_shares_the_comma", {u',', true}, "1;;12345,678"},
                      WriteFormatCase{"tabs", {u'\t', false}, "1\t\t12345.678"}),
    [](const auto& info) { return std::string(info.param.name); });

// A name holding a comma is quoted, but a quote in the middle of a field means
// nothing when the line is parted at the commas: with a decimal comma and a short
// row, the commas can part the lines into as many fields as the semicolons do, or
// into more when the quote they open never closes. Written with semicolons, the
// table must still read back with them.
struct SeparatorInNameCase {
    // The header and rows written with semicolons and a decimal comma; the second name holds
    // commas that could pass for separators.
    const char* name;
    QStringList header;
    std::vector<std::vector<double>> rows;
};

class CsvCommaInName : public ::testing::TestWithParam<SeparatorInNameCase> { };

TEST_P(CsvCommaInName, DoesNotMakeTheCommaTheSeparator)
{
    const SeparatorInNameCase& c = GetParam();
    // The read must find the semicolon itself, since no format is handed to ReadCsvTable.
    const QByteArray bytes = WriteCsvTable(c.header, c.rows, {u';', true});
    const TCsvReadResult read = ReadCsvTable(bytes);
    ASSERT_EQ(read.Problem, TCsvReadResult::TProblem::None) << bytes.constData();
    EXPECT_EQ(read.Separator, QChar(u';'));
    ASSERT_EQ(read.Table.Columns.size(), 2u);
    EXPECT_EQ(read.Table.Columns[1].Name, c.header[1]);
    for (std::size_t col = 0; col < 2; ++col)
        for (std::size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_TRUE(sameBits(read.Table.Columns[col].Values[r], c.rows[r][col])) << col << ' ' << r;
}

// "p 5,21.75," parted at the commas looks like numbers and opens a field it never closes, and "a,
// b, \"c\"" gives more fields at the commas than at the semicolons.
INSTANTIATE_TEST_SUITE_P(Csv, CsvCommaInName,
                         ::testing::Values(SeparatorInNameCase{"as_many_fields_either_way",
                                                               {QStringLiteral("t(s)"), QStringLiteral("p, kPa")},
                                                               {{1.2, kNaN}, {3.0, 101.25}}},
                                           SeparatorInNameCase{"a_quote_the_commas_leave_open",
                                                               {QStringLiteral("t(s)"), QStringLiteral("p 5,21.75,")},
                                                               {{1.0, kNaN}, {0.0, 101.3}, {0.5, 50.25}}},
                                           SeparatorInNameCase{"more_fields_at_the_commas",
                                                               {QStringLiteral("t(s)"), QStringLiteral("a, b, \"c\"")},
                                                               {{1.0, 2.0}, {3.0, 4.0}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Text in the encodings spreadsheets and loggers write, each read back as written.
struct EncodingCase {
    const char* name;
    const char* encoding;
    // Whether the encoder writes a byte order mark, so each UTF case is checked both with one and
    // without one.
    bool bom;
};

class CsvEncoding : public ::testing::TestWithParam<EncodingCase> { };

TEST_P(CsvEncoding, NamesReadAsWritten)
{
    const EncodingCase& c = GetParam();
    // Each text holds only characters its encoding can write; the UTF cases mix Cyrillic and
    // Chinese in one header.
    QString text;
    if (QByteArray(c.encoding) == "GB18030")
        text = QStringLiteral("时间(秒),温度(℃),电压(伏)\n0,21.5,1\n0.5,21.7,2\n");
    else if (QByteArray(c.encoding) == "windows-1251")
        text = QStringLiteral("Время(с);Температура(°C)\n0;21,5\n0,5;21,7\n");
    else if (QByteArray(c.encoding) == "ISO-8859-1")
        text = QStringLiteral("Zeit(s),Temperatur(°C)\n0,21.5\n0.5,21.7\n");
    else
        text = QStringLiteral("Время(с),温度(°C)\n0,21.5\n0.5,21.7\n");
    QStringEncoder encoder(c.encoding, c.bom ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    ASSERT_TRUE(encoder.isValid());
    const QByteArray bytes = encoder.encode(text);

    const TTextGuess guess = GuessTextEncoding(bytes);
    // The guess must name the very encoding the bytes were made with, including UTF-16 with no
    // byte order mark.
    EXPECT_EQ(guess.Encoding, QByteArray(c.encoding));
    const TCsvReadResult read = ReadCsvTable(bytes);
    ASSERT_EQ(read.Problem, TCsvReadResult::TProblem::None);
    ASSERT_GE(read.Table.Columns.size(), 2u);
    QString name;
    QString unit;
    // The expected name and unit come from the second field of the source header, split at the
    // separator the reader found.
    SplitCsvHeader(text.section(u'\n', 0, 0).section(read.Separator, 1, 1), name, unit);
    EXPECT_EQ(read.Table.Columns[1].Name, name);
    EXPECT_EQ(read.Table.Columns[1].Unit, unit);
    EXPECT_EQ(read.Table.RowCount(), 2);
    EXPECT_EQ(read.Table.Columns[1].Values, (std::vector<double>{21.5, 21.7}));
}

INSTANTIATE_TEST_SUITE_P(
    Csv, CsvEncoding,
    ::testing::Values(EncodingCase{"utf8", "UTF-8", false}, EncodingCase{"utf8_bom", "UTF-8", true},
                      EncodingCase{"utf16le_bom", "UTF-16LE", true}, EncodingCase{"utf16le", "UTF-16LE", false},
                      EncodingCase{"utf16be_bom", "UTF-16BE", true}, EncodingCase{"utf16be", "UTF-16BE", false},
                      EncodingCase{"gb18030", "GB18030", false}, EncodingCase{"cp1251", "windows-1251", false},
                      EncodingCase{"latin1", "ISO-8859-1", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Certain tells a sure guess from a likely one: a single byte above 0x7F leaves the 8-bit pages
// undecided.
TEST(TextGuess, ShortOrMixedTextIsOnlyAGuess)
{
    // One sign above ASCII: Latin-1 and Windows-1251 write "°" alike, the Chinese
    // code page cannot, but nothing tells the two 8-bit pages apart for sure.
    EXPECT_FALSE(GuessTextEncoding(QByteArray("t,x\xB5\n1,2\n")).Certain);
    // Text that is pure ASCII reads the same in every page checked here, so the guess is certain.
    EXPECT_TRUE(GuessTextEncoding(QByteArray("plain,ascii\n1,2\n")).Certain);
    // A UTF-8 byte order mark settles the encoding on its own.
    EXPECT_TRUE(GuessTextEncoding(QByteArray("\xEF\xBB\xBFx\n")).Certain);
}

} // namespace
