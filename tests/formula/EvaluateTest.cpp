// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "formula/TFormula.h"

using namespace qlx;

namespace {

// Checks the numeric results of compiled formulas. ValueTest compiles each row's text with a and b
// bound to 3 and 4, once with the parser's Optimize on and once off, so constant folding and plain
// evaluation must give the same value. Rows are grouped into precedence, operators, functions,
// literals and strings, and domain edge cases, and each group is instantiated as its own suite.
// Two separate tests check that random varies within [0, 1) and that randg draws average near
// their mean.
constexpr double Pi = 3.141592653589793;
constexpr double Inf = std::numeric_limits<double>::infinity();

struct ValueRow {
    const char* text;
    double value;
};

void PrintTo(const ValueRow& row, std::ostream* os)
{
    *os << '"' << row.text << '"';
}

// Each formula is compiled with a = 3, b = 4 bound, folded or not, and
// evaluated once.
class ValueTest : public ::testing::TestWithParam<ValueRow> {
protected:
    // The formula stores the addresses of these members. They outlive it because the formula is
    // local to Check.
    double a = 3;
    double b = 4;

    void Check(bool optimize)
    {
        const ValueRow& row = GetParam();
        TFormula formula;
        // With Optimize on, constant subexpressions are computed while compiling; with it off they
        // run at Value. Running both covers each path for every row.
        formula.Parser().Optimize = optimize;
        formula.BindVariable("a", &a);
        formula.BindVariable("b", &b);
        ASSERT_TRUE(formula.Compile(row.text));
        double value = formula.Value();
        // A NaN row accepts any NaN, since NaN never compares equal. Infinity and zero are
        // compared exactly: a relative tolerance is zero for zero, and infinity minus infinity is
        // NaN, which no tolerance passes.
        if (std::isnan(row.value))
            EXPECT_TRUE(std::isnan(value)) << value;
        else if (std::isinf(row.value) || row.value == 0)
            EXPECT_EQ(value, row.value);
        else
            EXPECT_NEAR(value, row.value, std::fabs(row.value) * 1e-13);
    }
};

TEST_P(ValueTest, Folded)
{
    Check(true);
}

TEST_P(ValueTest, Unfolded)
{
    Check(false);
}

// "2^3^2" gives 64, so the power associates to the left like the other binary operators: (2^3)^2.
// "1 = 1 and 2 = 2" gives 1, so "=" binds tighter than "and".
const ValueRow PrecedenceRows[] = {
    {"-2^2", 4}, // the unary minus binds tighter than the power
    {"-a^2", 9},
    {"2+3*4", 14},
    {"2*3+4", 10},
    {"(2+3)*4", 20},
    {"10-4-3", 3}, // equal priorities associate to the left
    {"100/10/5", 2},
    {"2^3^2", 64},
    {"2*3!", 12},
    {"3!^2", 36},
    {"-3!", 1}, // (-3)!: both priority 10, taken from the left
    {"1 - - 2", 3},
    {"1 - -2", 3},
    {"1+-+-2", 3},
    {"2*-3", -6},
    {"-a*b", -12},
    {"a - -b", 7},
    {"--2", 1}, // the decrement operator, not two signs
    {"200 * 50%", 100},
    {"1 + 2 = 3", 1},
    {"1 = 1 and 2 = 2", 1},
    {"1 or 2 and 4", 0}, // (1 or 2) and 4
    {"1 + 2 in 3", 1},   // "in" binds like a unary operator: 1 + (2 in 3)
    {"not 1 = 2", 1},    // "not" binds looser than "="
    {"not not 1", 1},
    {"not not not 1", 0},
    {"((a))*(((b)))", 12},
    {"max(a, b) * -min(a, b)", -12},
    {"sin(pi/2)^2", 1},
};
INSTANTIATE_TEST_SUITE_P(Precedence, ValueTest, ::testing::ValuesIn(PrecedenceRows));

// The div rows show that operands are rounded before dividing: 7.6 becomes 8 and 8 div 2 is 4,
// while 2.5 rounds to 2. The mod rows show that the remainder takes the dividend's sign. The "/"
// rows yield 0 for a divisor of 0 or 1e-31, but a normal quotient for 1e-29.
const ValueRow OperatorRows[] = {
    {"5!", 120},
    {"0!", 1},
    {"1.4!", 1},
    {"2.5!", 2},
    {"3.5!", 24},
    {"170!", 7.257415615307994e306},
    {"171!", Inf},
    {"1e9!", Inf},
    {"-5!", 1},
    {"50%", 0.5},
    {"2^3", 8},
    {"2^-1", 0.5},
    {"2^0.5", std::sqrt(2.0)},
    {"(-8)^3", -512},
    {"2^1e-3", std::pow(2.0, 1e-3)},
    {"2^1e1", 1024},
    {"6*7", 42},
    {"1/4", 0.25},
    {"1/0", 0},
    {"1/1e-31", 0},
    {"1/1e-29", 1e29},
    {"7 div 2", 3},
    {"-7 div 2", -3},
    {"7.6 div 2", 4},
    {"2.5 div 1", 2},
    {"7 mod 3", 1},
    {"7 mod -3", 1},
    {"-7 mod 3", -1},
    {"5 mod -1", 0},
    {"1+2", 3},
    {"1-2", -1},
    {"1 > 0", 1},
    {"1 > 1", 0},
    {"1 >= 1", 1},
    {"1 >= 1.5", 0},
    {"1 <= 1", 1},
    {"2 <= 1", 0},
    {"1 < 1", 0},
    {"0 < 1", 1},
    {"1 <> 1", 0},
    {"1 <> 2", 1},
    {"1 = 1", 1},
    {"1 = 1.5", 0},
    {"2 in 2", 1},
    {"not 1", 0},
    {"not 0", 1},
    {"not 2", 3},
    {"not (-1)", 254},
    {"3 and 5", 1},
    {"3 or 4", 7},
    {"6 xor 3", 5},
    {"1e300 and 1", NaN},
};
INSTANTIATE_TEST_SUITE_P(Operators, ValueTest, ::testing::ValuesIn(OperatorRows));

// "round(2.5)" and "round(-2.5)" give 2 and -2 while "round(3.5)" gives 4, so halves round to the
// even neighbour. "intpower(2, 2.6)" gives 8 because the exponent is rounded to 3. In the pos row
// with a multibyte character, the result 3 counts that character once.
const ValueRow FunctionRows[] = {
    {"pi", Pi},
    {"exp(1)", std::exp(1.0)},
    {"if(1, 2, 3)", 2},
    {"if(0, 2, 3)", 3},
    {"if(256, 2, 3)", 3}, // only the low 8 bits of the test count
    {"if(a > 2, a, b)", 3},
    {"if(0.4, 2, 3)", 3},
    {"randg(5, 0)", 5},
    {"sqr(3)", 9},
    {"sqrt(16)", 4},
    {"abs(-2.5)", 2.5},
    {"inc(3, 10, 2)", 14},
    {"round(2.5)", 2},
    {"round(3.5)", 4},
    {"round(-2.5)", -2},
    {"round(1e300)", 1e300},
    {"trunc(-2.7)", -2},
    {"ln(exp(2))", 2},
    {"log10(1000)", 3},
    {"logN(2, 8)", 3},
    {"LOGN(2, 8)", 3},
    {"power(2, 10)", 1024},
    {"pow(9, 0.5)", 3},
    {"intpower(2, -2)", 0.25},
    {"intpower(2, 2.6)", 8},
    {"max(3, 4)", 4},
    {"max(4, 3)", 4},
    {"min(3, 4)", 3},
    {"min(4, 3)", 3},
    {"sin(pi/6)", 0.5},
    {"cos(0)", 1},
    {"tan(pi/4)", 1},
    {"arcsin(1)", Pi / 2},
    {"arccos(1)", 0},
    {"arctan2(1, -1)", 3 * Pi / 4},
    {"arctan2(-1, 0)", -Pi / 2},
    {"arctan(1)", Pi / 4},
    {"sinh(1)", std::sinh(1.0)},
    {"cosh(1)", std::cosh(1.0)},
    {"tanh(1)", std::tanh(1.0)},
    {"arcsinh(1)", std::asinh(1.0)},
    {"arccosh(2)", std::acosh(2.0)},
    {"arctanh(0.5)", std::atanh(0.5)},
    {"degtorad(180)", Pi},
    {"radtodeg(pi)", 180},
    {"pos('b', 'abc')", 2},
    {"pos('z', 'abc')", 0},
    {"pos('c', 'abc') + 1", 4},
    {"pos('b', 'a速b')", 3},
    {"pos(1, 2)", NaN},
    {"sin(1, 2)", std::sin(1.0)}, // surplus arguments are dropped
    {"SIN(0)", 0},
};
INSTANTIATE_TEST_SUITE_P(Functions, ValueTest, ::testing::ValuesIn(FunctionRows));

// "$10.5" reads as 16 plus a decimal fraction of .5. String comparisons ignore case, since "'B' =
// 'b'" is 1. A lone string, or a string added to a number, has no numeric value and gives NaN.
const ValueRow LiteralAndStringRows[] = {
    {"$FF", 255},      {"$ff + 1", 256},  {"$10.5", 16.5},       {"1.5E3", 1500},
    {".5", 0.5},       {"1e-999", 0},     {"'b' in 'a,b,c'", 1}, {"'d' in 'a,b,c'", 0},
    {"'B' = 'b'", 1},  {"'a' = 'b'", 0},  {"'a' < 'b'", 1},      {"'b' > 'a'", 1},
    {"'a' >= 'a'", 1}, {"'a' <= 'b'", 1}, {"'a' <> 'b'", 1},     {"'a' = 'b' or 'c' = 'c'", 1},
    {"'abc'", NaN},    {"'a' + 1", NaN},
};
INSTANTIATE_TEST_SUITE_P(LiteralsAndStrings, ValueTest, ::testing::ValuesIn(LiteralAndStringRows));

// The platform's floating-point rules outside a function's domain, and NaN
// where a value cannot be rounded to an integer.
const ValueRow DomainRows[] = {
    {"ln(0)", -Inf},
    {"ln(-1)", NaN},
    {"sqrt(-1)", NaN},
    {"arcsin(2)", NaN},
    {"exp(1000)", Inf},
    {"1e308 * 10", Inf},
    {"speed", NaN},
    {"speed * 0", NaN},
    {"round(speed)", NaN},
    {"not speed", NaN},
    {"speed div 2", NaN},
    {"2 mod speed", NaN},
    {"if(speed, 1, 2)", NaN},
    {"speed!", NaN},
    {"intpower(2, speed)", NaN},
    {"(1e308*10) and 1", NaN},
    {"2^1e30", Inf},
};
// "speed" is never bound, so it reads NaN. Every operation on it stays NaN, including multiplying
// by 0 and the integer operations div, mod, factorial, if and intpower.
INSTANTIATE_TEST_SUITE_P(Domain, ValueTest, ::testing::ValuesIn(DomainRows));

TEST(RandomTest, VariesBetweenEvaluationsWithinZeroAndOne)
{
    TFormula formula;
    // Each Value call draws anew, so random is not folded into one constant at compile time. Over
    // 1000 draws the chance that all match the first is negligible.
    ASSERT_TRUE(formula.Compile("random"));
    double first = formula.Value();
    bool varied = false;
    for (int i = 0; i < 1000; ++i) {
        double v = formula.Value();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        varied = varied || v != first;
    }
    EXPECT_TRUE(varied);
}

TEST(RandomTest, NormalDrawsSpreadAroundTheMean)
{
    TFormula formula;
    ASSERT_TRUE(formula.Compile("randg(10, 2)"));
    double sum = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i)
        sum += formula.Value();
    // With a standard deviation of 2 and 20000 draws, the standard error of the mean is about
    // 0.014, so the 0.1 tolerance is about seven standard errors.
    EXPECT_NEAR(sum / n, 10.0, 0.1);
}

} // namespace
