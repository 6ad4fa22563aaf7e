// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/uFormatFloat.h"

using namespace qlx;

namespace {

// One table row: the gtest case name, the format pattern, the value passed to FormatFloat, and the
// exact text it must return.
struct FormatRow {
    const char* name;
    const char* format;
    double value;
    const char* expected;
};

// Parameterized over FormatRow; INSTANTIATE_TEST_SUITE_P turns each kFormatRows entry into its own
// case of GivesTheText.
class FormatFloatCase : public ::testing::TestWithParam<FormatRow> { };

TEST_P(FormatFloatCase, GivesTheText)
{
    const FormatRow& row = GetParam();
    // Pattern and expected text are decoded as UTF-8 into QString before the call and the
    // comparison. The streamed pattern and value make a failing row easy to pick out in the log.
    EXPECT_EQ(FormatFloat(QString::fromUtf8(row.format), row.value), QString::fromUtf8(row.expected))
        << row.format << " with " << row.value;
}

const FormatRow kFormatRows[] = {
    {"TwoDecimalsRoundHalfAwayFromZero", "0.00", 0.125, "0.13"},
    {"TwoDecimalsOnTheShortestText", "0.00", 1.005, "1.01"},
    {"NegativeHalfRoundsAwayFromZero", "0.00", -2.675, "-2.68"},
    {"WholeNumbers", "0", 2.5, "3"},
    {"NegativeWholeNumber", "0", -7.4, "-7"},
    {"ANegativeThatShowsAsZeroHasNoSign", "0.00", -0.001, "0.00"},
    {"LeadingZeroPlaces", "000", 5, "005"},
    {"MoreIntegerDigitsThanPlaces", "0", 12345.6, "12346"},
    {"OptionalDecimalsDropThePoint", "0.##", 1, "1"},
    {"OptionalDecimalsKeepWhatShows", "0.##", 1.5, "1.5"},
    {"MixedDecimals", "0.00#", 1.5, "1.50"},
    {"MixedDecimalsThird", "0.00#", 1.2345, "1.235"},
    {"HashOnlyForZeroIsEmpty", "#", 0, ""},
    {"HashBeforePointForAFraction", "#.##", 0.5, ".5"},
    {"ThousandsSeparators", "#,##0.00", 1234567.891, "1,234,567.89"},
    {"ThousandsSmall", "#,##0", 999, "999"},
    {"ScientificTwoDecimals", "0.00E+00", 12345, "1.23E+04"},
    {"ScientificNegativeExponent", "0.00E+00", 0.000123, "1.23E-04"},
    {"ScientificMinusOnlyWhenNegative", "0.0E-0", 1500, "1.5E3"},
    {"ScientificLowerCase", "0.0e+00", 0.5, "5.0e-01"},
    {"ScientificZero", "0.00E+00", 0, "0.00E+00"},
    {"ScientificCarryIntoTheNextPower", "0.0E+00", 9.96, "1.0E+01"},
    {"QuotedLiteralKeepsItsPlaceholders", "0.0 'm/s#0'", 3.14, "3.1 m/s#0"},
    {"DoubleQuotedLiteral", "\"t=\"0.000", 0.5, "t=0.500"},
    {"PlainLiteralsCopied", "0.0 kg", 2, "2.0 kg"},
    {"NegativeSection", "0.0;(0.0)", -2.25, "(2.3)"},
    {"EmptyNegativeSectionUsesPositive", "0.0;;zero", -2, "-2.0"},
    {"ZeroSection", "0.0;-0.0;'nil'", 0.01, "nil"},
    {"OnlyLiteralText", "'none'", 12, "none"},
    {"EmptyFormatIsGeneral", "", 0.1, "0.1"},
    {"EmptyFormatLargeValueScientific", "", 1e20, "1E20"},
    {"ManyDecimalsPadWithZeros", "0.0000000000000000000000", 0.5, "0.5000000000000000000000"},
    {"HugeValueFixed", "0", 1e20, "100000000000000000000"},
    {"TinyValueRoundsToZero", "0.00", 1e-300, "0.00"},
    {"UnclosedQuoteIsTextToTheEnd", "0.0'abc", 1, "1.0abc"},
    {"SecondPointIgnored", "0.0.0", 1.25, "1.25"},
    {"ExponentMarkerWithoutZeros", "0E+", 300, "3E+2"},
};

// The name generator returns the row's name, so each case is reported under it; gtest needs these
// names to be unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(FormatFloat, FormatFloatCase, ::testing::ValuesIn(kFormatRows),
                         [](const auto& info) { return std::string(info.param.name); });

// NaN and the infinities ignore the pattern: "0.00" still yields these fixed texts, and only
// negative infinity carries a sign.
TEST(FormatFloat, NotFiniteValuesHaveFixedTexts)
{
    EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
}

// One FloatToStrF row: the value, the format kind, the precision and digits arguments in call
// order, and the exact text expected.
struct StrFRow {
    const char* name;
    double value;
    TFloatFormat format;
    int precision;
    int digits;
    const char* expected;
};

class FloatToStrFCase : public ::testing::TestWithParam<StrFRow> { };

TEST_P(FloatToStrFCase, GivesTheText)
{
    const StrFRow& row = GetParam();
    EXPECT_EQ(FloatToStrF(row.value, row.format, row.precision, row.digits), QString::fromUtf8(row.expected));
}

// Example: 123456 in ffFixed with precision 4 has more integer digits than 4, so it falls back to
// general form with 4 significant digits, giving "1.235E5". In ffExponent, -0.00015 with precision
// 3 gives the mantissa "1.50", and digits 3 pads the exponent to "-004". Also 0.1+0.2, stored as
// 0.30000000000000004, prints "0.3" at precision 15.
const StrFRow kStrFRows[] = {
    {"FixedFourDecimals", 3.14159, TFloatFormat::ffFixed, 4, 4, "3.1416"},
    {"FixedTenFour", 2.5, TFloatFormat::ffFixed, 10, 4, "2.5000"},
    {"FixedNegativeZeroHasNoSign", -0.00001, TFloatFormat::ffFixed, 10, 4, "0.0000"},
    {"FixedTooManyIntegerDigitsTurnsGeneral", 123456.0, TFloatFormat::ffFixed, 4, 2, "1.235E5"},
    {"NumberGroupsThousands", 1234567.5, TFloatFormat::ffNumber, 15, 1, "1,234,567.5"},
    {"ExponentPadsDigits", 1234.5, TFloatFormat::ffExponent, 4, 2, "1.235E+03"},
    {"ExponentNegative", -0.00015, TFloatFormat::ffExponent, 3, 3, "-1.50E-004"},
    {"GeneralShortest", 0.1 + 0.2, TFloatFormat::ffGeneral, 15, 0, "0.3"},
    {"GeneralSmallScientific", 0.00001234, TFloatFormat::ffGeneral, 15, 0, "1.234E-5"},
    {"GeneralPrecisionRounds", 2.0 / 3.0, TFloatFormat::ffGeneral, 4, 0, "0.6667"},
    {"GeneralWholeNumber", 100, TFloatFormat::ffGeneral, 15, 0, "100"},
    {"GeneralTenThousandthStaysFixed", 0.0001, TFloatFormat::ffGeneral, 15, 0, "0.0001"},
};

// Named the same way as the FormatFloat suite, from each row's name field.
INSTANTIATE_TEST_SUITE_P(FloatToStrF, FloatToStrFCase, ::testing::ValuesIn(kStrFRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
