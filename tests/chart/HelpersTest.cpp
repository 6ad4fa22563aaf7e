// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chart/math/RtHelpers.h"
#include "chart/math/RtMessages.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>

using namespace qlx;

namespace {

struct StepCase {
    const char* name;
    bool up;
    int n;
    double step;
    double x;
    double expected;
};

class RoundToStep : public testing::TestWithParam<StepCase> { };

TEST_P(RoundToStep, GivesTheMultiple)
{
    const StepCase& c = GetParam();
    // Selects the rounding direction from the case; n is a power-of-ten exponent applied to step,
    // so the effective step is step·10^n.
    const double r = c.up ? RoundUpToStep(c.n, c.step, c.x) : RoundDownToStep(c.n, c.step, c.x);
    // EXPECT_DOUBLE_EQ allows a few ULPs, so results built from a 0.2 step need not be bit-exact.
    EXPECT_DOUBLE_EQ(r, c.expected);
}

// The table shows the rules: values within about 1e-13 of a multiple stay on it in either
// direction, and negatives round down toward −∞ and up toward +∞. With a power, step 0.5 and n=2
// give multiples of 50, so 120 rounds up to 150; step 2 and n=−3 give 0.002, so 0.0071 rounds down
// to 0.006. The lambda uses each case's name as the test name.
INSTANTIATE_TEST_SUITE_P(Cases, RoundToStep,
                         testing::Values(StepCase{"up_0_3_to_0_4", true, 0, 0.2, 0.3, 0.4},
                                         StepCase{"down_9_7_to_9_6", false, 0, 0.2, 9.7, 9.6},
                                         StepCase{"up_within_tolerance_stays", true, 0, 0.2, 0.4000000000001, 0.4},
                                         StepCase{"down_within_tolerance_stays", false, 0, 0.2, 0.3999999999999, 0.4},
                                         StepCase{"down_negative_half", false, 0, 1, -0.5, -1},
                                         StepCase{"up_negative_half", true, 0, 1, -0.5, 0},
                                         StepCase{"up_exact_multiple_stays", true, 0, 0.5, 1.5, 1.5},
                                         StepCase{"up_with_power", true, 2, 0.5, 120, 150},
                                         StepCase{"down_with_negative_power", false, -3, 2, 0.0071, 0.006}),
                         [](const auto& info) { return std::string(info.param.name); });

// The minor field is a fraction of a decade for mantissa ticks; major is the number of decades per
// major tick, as the cases with major 3 show.
struct LogCase {
    const char* name;
    bool up;
    double minor;
    double major;
    double x;
    double expected;
};

class NiceLog : public testing::TestWithParam<LogCase> { };

TEST_P(NiceLog, GivesTheTickValue)
{
    const LogCase& c = GetParam();
    const double r = c.up ? LogRoundUp(c.minor, c.major, c.x) : LogRoundDown(c.minor, c.major, c.x);
    // Compares the ratio to 1, so one relative tolerance fits results from 0.01 up to 1000.
    EXPECT_NEAR(r / c.expected, 1.0, 1e-12) << r;
}

// With minor 1 the result snaps to whole decades. With major 3 it snaps to powers 10^0, 10^3 and
// so on above 1: 35 goes up to 1000, and 35000 goes down to 1000. Below 1 it snaps to the value's
// own decade: 0.05 goes up to 0.1 and down to 0.01.
INSTANTIATE_TEST_SUITE_P(Cases, NiceLog,
                         testing::Values(LogCase{"mantissa_up", true, 0.1, 1, 3.3, 4},
                                         LogCase{"mantissa_down_below_one", false, 0.1, 1, 0.033, 0.03},
                                         LogCase{"mantissa_down_to_decade_start", false, 0.2, 1, 0.15, 0.1},
                                         LogCase{"decade_up_above_one", true, 1, 1, 35, 100},
                                         LogCase{"decade_down_below_one", false, 1, 1, 0.05, 0.01},
                                         LogCase{"decade_up_below_one", true, 1, 1, 0.05, 0.1},
                                         LogCase{"exact_decade_kept", true, 0.1, 1, 1000, 1000},
                                         // Several decades per major tick: a value below 1 rounds up to its own
                                         // decade, not the one above it.
                                         LogCase{"multi_decade_up_below_one", true, 1, 3, 0.05, 0.1},
                                         LogCase{"multi_decade_down_below_one", false, 1, 3, 0.05, 0.01},
                                         LogCase{"multi_decade_up_above_one_to_three", true, 1, 3, 35, 1000},
                                         LogCase{"multi_decade_down_above_one_to_three", false, 1, 3, 35000, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Numbers, PowersAndExponents)
{
    EXPECT_EQ(PowerOfTen(0), 1);
    EXPECT_DOUBLE_EQ(PowerOfTen(3), 1000);
    // Exponents beyond the double range give kRtMaxFloat rather than infinity, for both the real
    // and the integer form.
    EXPECT_EQ(PowerOfTen(5000), kRtMaxFloat);
    EXPECT_EQ(IntPowerOfTen(400), kRtMaxFloat);
    // DivPowerOfTen(n, x) divides x by 10^n: 5/100 is 0.05, and n=0 leaves 7 unchanged.
    EXPECT_DOUBLE_EQ(DivPowerOfTen(2, 5), 0.05);
    EXPECT_EQ(DivPowerOfTen(0, 7), 7);

    // Gives the floor of log10 of the magnitude: 0.00123 gives −3, and −2500 gives 3 from its
    // absolute value.
    EXPECT_EQ(DecimalExponent(0.00123), -3);
    EXPECT_EQ(DecimalExponent(100), 2);
    // Seven significant digits round 9.9999999 up to 1.000000E+001.
    EXPECT_EQ(DecimalExponent(9.9999999), 1);
    // Six nines stay below 10 after seven-digit rounding, so the exponent stays 0.
    EXPECT_EQ(DecimalExponent(9.999999), 0);
    EXPECT_EQ(DecimalExponent(0), 0);
    EXPECT_EQ(DecimalExponent(-2500), 3);

    // Trailing zeros do not count, so 100 has one significant digit; 1/3 fills the 15 digits
    // available.
    EXPECT_EQ(SignificantDigits(0.25), 2);
    EXPECT_EQ(SignificantDigits(100), 1);
    EXPECT_EQ(SignificantDigits(0), 0);
    EXPECT_EQ(SignificantDigits(0.1), 1);
    EXPECT_EQ(SignificantDigits(1.0 / 3), 15);
}

TEST(Numbers, RoundingHalvesToEven)
{
    // Ties go to the even neighbour, negatives included; anything just above a half rounds away
    // from it.
    EXPECT_EQ(RoundToInt(2.5), 2);
    EXPECT_EQ(RoundToInt(3.5), 4);
    EXPECT_EQ(RoundToInt(-2.5), -2);
    EXPECT_EQ(RoundToInt(0.5000001), 1);
    int r = 7;
    // Fails on NaN and on values outside int range (3e9 is above 2^31−1), leaving the output
    // untouched at 7.
    EXPECT_FALSE(TryRoundToInt(NAN, r));
    EXPECT_FALSE(TryRoundToInt(3e9, r));
    EXPECT_EQ(r, 7);
}

TEST(Numbers, PolynomialRectAndArrays)
{
    // Coefficients run in ascending power order, with c[0] the constant term.
    const TRtRealArray c{1, -2, 3}; // 3x^2 - 2x + 1
    // The second argument is the highest power used and the third is x=2. Degree 2 gives 1−4+12=9,
    // degree 1 gives 1−4=−3, and degree 0 gives just 1.
    EXPECT_DOUBLE_EQ(EvalPolynomial(c, 2, 2), 9);
    EXPECT_DOUBLE_EQ(EvalPolynomial(c, 1, 2), -3);
    EXPECT_DOUBLE_EQ(EvalPolynomial(c, 0, 2), 1);

    // Corners given in either order come back with left/top the smaller coordinates and
    // right/bottom the larger.
    const QRect r = NormalizeRect(10, 20, 3, 5);
    EXPECT_EQ(r.left(), 3);
    EXPECT_EQ(r.top(), 5);
    EXPECT_EQ(r.right(), 10);
    EXPECT_EQ(r.bottom(), 20);

    // dst starts with one element and ends with three, so the copy sizes the target to the source.
    TRtRealArray dst(1, 0.0);
    CopyDoubles({1, 2, 3}, dst);
    EXPECT_EQ(dst, (TRtRealArray{1, 2, 3}));
    double a = 1, b = 2;
    ExchangeFloats(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

// The general text is expected from both FloatToTextGeneral and FloatToIniText; the trimmed text
// differs only for zero and tiny values.
struct TextCase {
    const char* name;
    double x;
    const char* general;
    const char* trimmed;
};

class FloatTexts : public testing::TestWithParam<TextCase> { };

TEST_P(FloatTexts, UsePointAndFourteenDigits)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(FloatToTextGeneral(c.x), QString::fromLatin1(c.general));
    EXPECT_EQ(FloatToTextTrimmed(c.x), QString::fromLatin1(c.trimmed));
    EXPECT_EQ(FloatToIniText(c.x), QString::fromLatin1(c.general));
}

// Both forms use a point and 14 significant digits, and switch to exponent form from 1e14 up and
// below 1e-5. The trimmed form stays fixed for 1.5e-6 and writes zero as "0.", including −0.0 and
// −1e-16, so no minus zero appears.
INSTANTIATE_TEST_SUITE_P(
    Cases, FloatTexts,
    testing::Values(TextCase{"zero", 0, "0", "0."}, TextCase{"negative_zero", -0.0, "0", "0."},
                    TextCase{"tenth", 0.1, "0.1", "0.1"},
                    TextCase{"third", 1.0 / 3, "0.33333333333333", "0.33333333333333"},
                    TextCase{"two_thirds_rounded", 2.0 / 3, "0.66666666666667", "0.66666666666667"},
                    TextCase{"one_and_a_half", 1.5, "1.5", "1.5"}, TextCase{"negative", -2.25, "-2.25", "-2.25"},
                    TextCase{"float_noise_cut", 0.1 + 0.2, "0.3", "0.3"},
                    TextCase{"fourteen_digit_integer", 12345678901234, "12345678901234", "12345678901234"},
                    TextCase{"exponent_from_1e14", 1e14, "1E14", "1E14"},
                    TextCase{"big_exponent", 2.5e20, "2.5E20", "2.5E20"},
                    TextCase{"smallest_fixed", 1e-5, "0.00001", "0.00001"},
                    TextCase{"exponent_below_1e_5", 1.5e-6, "1.5E-6", "0.0000015"},
                    TextCase{"tiny_negative_trimmed_is_not_minus_zero", -1e-16, "-1E-16", "0."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Texts, WidthLowersPrecisionUntilItFits)
{
    // Precision drops until the text fits the width: 1.235 is five characters, and 1234.5 in three
    // becomes 1E3. Width 0 gives full precision, 15 digits for 1/3, while 0.1+0.2 still reads 0.3.
    EXPECT_EQ(FloatToTextWidth(5, 1.234567890123), QStringLiteral("1.235"));
    EXPECT_EQ(FloatToTextWidth(5, 12.345678901234), QStringLiteral("12.35"));
    EXPECT_EQ(FloatToTextWidth(3, 1234.5), QStringLiteral("1E3"));
    EXPECT_EQ(FloatToTextWidth(0, 0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(FloatToTextWidth(0, 1.0 / 3), QStringLiteral("0.333333333333333"));
}

TEST(Texts, NumberTextsAndBlanks)
{
    // Surrounding blanks, a leading point and an exponent are accepted. Trailing junk, empty text
    // and an exponent that overflows a double are rejected.
    EXPECT_TRUE(IsNumberText(QStringLiteral("1.5")));
    EXPECT_TRUE(IsNumberText(QStringLiteral(" -2E-3 ")));
    EXPECT_TRUE(IsNumberText(QStringLiteral(".5")));
    EXPECT_FALSE(IsNumberText(QStringLiteral("1.5x")));
    EXPECT_FALSE(IsNumberText(QStringLiteral("")));
    EXPECT_FALSE(IsNumberText(QStringLiteral("abc")));
    EXPECT_FALSE(IsNumberText(QStringLiteral("1e999")));
    // Inner blanks are removed as well as outer ones.
    EXPECT_EQ(RemoveBlanks(QStringLiteral(" a b  c ")), QStringLiteral("abc"));
    EXPECT_EQ(ToPointDecimal(QStringLiteral("1.5")), QStringLiteral("1.5"));
}

TEST(Texts, ExtractFloatConsumesOneTerminator)
{
    // Leading blanks are skipped, the number is read, and the number plus one ';' terminator is
    // removed from the front of t; the last value leaves t empty.
    QString t = QStringLiteral("   1.5;2.5");
    EXPECT_EQ(ExtractFloat(t), 1.5);
    EXPECT_EQ(t, QStringLiteral("2.5"));
    EXPECT_EQ(ExtractFloat(t), 2.5);
    EXPECT_EQ(t, QString());

    // The text NAN yields a NaN value and still consumes its terminator.
    t = QStringLiteral("1;NAN;3");
    EXPECT_EQ(ExtractFloat(t), 1);
    EXPECT_TRUE(std::isnan(ExtractFloat(t)));
    EXPECT_EQ(ExtractFloat(t), 3);
    EXPECT_TRUE(t.isEmpty());

    // The leading "x=" is skipped, and the blank before ';' goes with the terminator.
    t = QStringLiteral("x=-2.5e3 ;7");
    EXPECT_EQ(ExtractFloat(t), -2500);
    EXPECT_EQ(t, QStringLiteral("7"));

    // Round trip of every stored form.
    for (const double x : {0.0, -1.0 / 3, 2.5e20, 1.5e-6, 123456.789}) {
        // s is consumed by the extraction, so the expected side formats again. It compares with
        // std::stod of the written text, not with x, since 1/3 is written with only 14 digits.
        QString s = FloatToIniText(x);
        EXPECT_EQ(ExtractFloat(s), std::stod(FloatToIniText(x).toStdString())) << x;
    }
}

TEST(Texts, ExtractionErrorsCarryTheFixedTexts)
{
    // Empty text, letters, bare terminators and a lone exponent letter all throw EConvertError
    // with the same fixed message.
    for (const char* bad : {"", "abc", ";;", "E"}) {
        QString t = QString::fromLatin1(bad);
        try {
            ExtractFloat(t);
            ADD_FAILURE() << bad;
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.what(), "Error during floating point number extraction");
        }
    }
    QString t = QStringLiteral("abc");
    try {
        ExtractInteger(t);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Error during integer extraction");
    }
    // The leading word is skipped and reading stops at the unit suffix.
    t = QStringLiteral("width 42px");
    EXPECT_EQ(ExtractInteger(t), 42);
    t = QStringLiteral("-7");
    EXPECT_EQ(ExtractInteger(t), -7);
}

TEST(Texts, SkipToNumber)
{
    // "Ex " is dropped as non-number text, but an "e" directly followed by a digit is kept as the
    // start of a number.
    QString t = QStringLiteral("Ex 12");
    SkipToNumber(t);
    EXPECT_EQ(t, QStringLiteral("12"));
    t = QStringLiteral("e5");
    SkipToNumber(t);
    EXPECT_EQ(t, QStringLiteral("e5"));
    t = QStringLiteral("  ;-3");
    SkipToNumber(t);
    EXPECT_EQ(t, QStringLiteral("-3"));
}

TEST(Texts, ColumnLetters)
{
    // Bijective base 26: 26 gives Z, 27 gives AA, 702 (26·27) gives ZZ, and 703 gives AAA; zero
    // and negatives give empty text.
    const std::pair<int, const char*> cases[] = {{0, ""},    {-3, ""},   {1, "A"},    {26, "Z"},   {27, "AA"},
                                                 {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto& [n, letters] : cases)
        EXPECT_EQ(ColumnLetters(n), QString::fromLatin1(letters)) << n;
}

TEST(Texts, TempPathEndsInSeparator)
{
    EXPECT_TRUE(TempPath().endsWith(QLatin1Char('/')));
    // The argument caps the length of the returned path.
    EXPECT_LE(TempPath(4).size(), 4);
}

TEST(Components, PathsAndUniqueNames)
{
    QObject form;
    form.setObjectName(QStringLiteral("Form1"));
    auto* graph = new QObject(&form);
    graph->setObjectName(QStringLiteral("Graph2D"));
    // The axis sits on the graph but belongs to the form.
    auto* axis = new QObject(graph);
    axis->setObjectName(QStringLiteral("XAxis1"));
    // The owner is recorded apart from the QObject parent, and ComponentPath follows the owner, so
    // the axis path skips Graph2D.
    SetComponentOwner(axis, &form);

    EXPECT_EQ(ComponentPath(graph), QStringLiteral("Form1.Graph2D"));
    EXPECT_EQ(ComponentPath(axis), QStringLiteral("Form1.XAxis1"));
    EXPECT_EQ(ComponentPath(nullptr), QString());
    QObject unnamed;
    // An unnamed object has no path; a named child of an unnamed parent is just its own name.
    EXPECT_EQ(ComponentPath(&unnamed), QString());
    QObject top;
    auto* child = new QObject(&top);
    child->setObjectName(QStringLiteral("Chart"));
    EXPECT_EQ(ComponentPath(child), QStringLiteral("Chart"));

    // The search goes by owner, not parent: graph parents the axis but does not own it.
    EXPECT_EQ(FindOwnedComponent(&form, QStringLiteral("XAxis1")), axis);
    EXPECT_EQ(FindOwnedComponent(graph, QStringLiteral("XAxis1")), nullptr);
    // The lowest free number is appended, with names compared in any case, so "xaxis2" blocks
    // XAxis2. A null owner starts at 1.
    EXPECT_EQ(UniqueComponentName(&form, QStringLiteral("XAxis")), QStringLiteral("XAxis2"));
    auto* third = new QObject(&form);
    third->setObjectName(QStringLiteral("xaxis2"));
    EXPECT_EQ(UniqueComponentName(&form, QStringLiteral("XAxis")), QStringLiteral("XAxis3"));
    EXPECT_EQ(UniqueComponentName(nullptr, QStringLiteral("Series")), QStringLiteral("Series1"));

    EXPECT_FALSE(IsComponentLoading(graph));
    SetComponentLoading(graph, true);
    EXPECT_TRUE(IsComponentLoading(graph));
}

TEST(Range, EmptyChangeAndAssign)
{
    // An empty range has Start above Stop, at ±1.7e308.
    TRange r;
    EXPECT_EQ(r.Start(), 1.7e308);
    EXPECT_EQ(r.Stop(), -1.7e308);
    EXPECT_TRUE(r.IsEmpty());
    QSignalSpy spy(&r, &TRange::OnChange);
    r.SetRange(1, 2);
    r.SetRange(1, 2);
    r.SetStart(1);
    r.SetStop(3);
    // Only real changes emit: the repeated SetRange and SetStart(1) are silent, which leaves two
    // signals.
    EXPECT_EQ(spy.count(), 2);
    // Clear empties the range without emitting.
    r.Clear();
    EXPECT_EQ(spy.count(), 2);
    EXPECT_TRUE(r.IsEmpty());

    TRange source;
    // Assign emits every time, even when copying an equal (here empty) source.
    r.Assign(&source);
    EXPECT_EQ(spy.count(), 3);
    r.Assign(&source);
    EXPECT_EQ(spy.count(), 4);
    QObject other;
    try {
        // Assigning from anything that is not a TRange throws.
        r.Assign(&other);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Cannot be assigned to TRange");
    }
}

TEST(Messages, FixedTextsAndFills)
{
    EXPECT_STREQ(RtMsg::AxisScalingNotSupported, "Axis scaling not supportet");
    EXPECT_EQ(IndexOutOfRangeText(7), QStringLiteral("i=7 index out of range"));
    EXPECT_EQ(SeriesCaptionText(3), QStringLiteral("Series(3)"));
    // The given caption is kept as is, %2 included, and " from Series(n)" is appended.
    EXPECT_EQ(ChildSeriesCaptionText(QStringLiteral("%2 dy/dx"), 4), QStringLiteral("%2 dy/dx from Series(4)"));
    EXPECT_EQ(EMathError(RtMsg::NotEnoughData).Message(), QStringLiteral("Not enough data!"));
    EXPECT_EQ(IntegralCaptionPrefix(), QStringLiteral("积分:"));
    EXPECT_EQ(WidthCaptionPrefix(), QStringLiteral("宽度:"));
}

} // namespace
