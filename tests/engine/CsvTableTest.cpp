// CSV tables: what is written reads back bit for bit; lines that cannot be read are
// named by their number and nothing is taken; quoting, units, line ends and the
// Chinese code page.

#include "uCsvTable.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace qlx;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool sameBits(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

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

TEST(CsvTable, NumbersAreShortestWithAPointAndNoValueIsEmpty)
{
    EXPECT_EQ(CsvNumber(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(CsvNumber(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(CsvNumber(-3.0), QStringLiteral("-3"));
    EXPECT_EQ(CsvNumber(kNaN), QString());
    EXPECT_EQ(CsvNumber(std::numeric_limits<double>::infinity()), QString());
    EXPECT_EQ(CsvLine({QStringLiteral("a"), QString(), QStringLiteral(" b"), QStringLiteral("x\ny")}),
              QStringLiteral("a,,\" b\",\"x\ny\""));
}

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

INSTANTIATE_TEST_SUITE_P(Csv, CsvHeader,
                         ::testing::Values(HeaderCase{"round", "温度(°C)", "温度", "°C"},
                                           HeaderCase{"square_with_blank", " s [m] ", "s", "m"},
                                           HeaderCase{"full_width", "力（N）", "力", "N"},
                                           HeaderCase{"none", "Voltage", "Voltage", ""},
                                           HeaderCase{"brackets_in_the_name", "a(b) (c)", "a(b)", "c"},
                                           HeaderCase{"empty_brackets", "x()", "x", ""},
                                           HeaderCase{"only_brackets_is_a_name", "(m)", "(m)", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    const char* text;
    std::vector<int> lines;
};

class CsvBadRows : public ::testing::TestWithParam<BadCase> { };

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

TEST(CsvTable, FilesWithoutNamesOrWithoutRows)
{
    EXPECT_EQ(ReadCsvTable(QByteArray()).Problem, TCsvReadResult::TProblem::NoHeader);
    EXPECT_EQ(ReadCsvTable(QByteArray("\n\n,,\n")).Problem, TCsvReadResult::TProblem::NoHeader);
    EXPECT_EQ(ReadCsvTable(QByteArray("a,,b\n1,2,3\n")).Problem, TCsvReadResult::TProblem::NoHeader);
    EXPECT_EQ(ReadCsvTable(QByteArray("\"open,b\n")).Problem, TCsvReadResult::TProblem::NoHeader);
    EXPECT_EQ(ReadCsvTable(QByteArray("a,b\r\n\r\n")).Problem, TCsvReadResult::TProblem::NoRows);
}

} // namespace
