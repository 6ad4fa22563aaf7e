// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "formula/TFormula.h"

using namespace qlx;

namespace {

// Checks that compiling malformed formula texts raises the expected exception class with the exact
// message text. Each ErrorRow pairs a text with the expected exception kind and its full message.
// The parameterised suite runs every row through both the throwing Compile and the overload that
// returns false and fills a message string, so the two forms must agree. The remaining tests
// confirm that nesting within the limit and very long sums still compile. They also check that a
// function word declared with seven arguments is refused when it is constructed.
enum class ErrorType { Parser, Convert, DivByZero };

struct ErrorRow {
    std::string text;
    ErrorType type;
    std::string message;
};

// gtest calls this overload when it prints a failing parameter, so a report shows only the quoted
// formula text, not the enum or the expected message.
void PrintTo(const ErrorRow& row, std::ostream* os)
{
    *os << '"' << row.text << '"';
}

// Prefix carried by most parser messages. "Unequal brackets", the string-operand errors, the
// conversion errors and division by zero are expected without it.
const std::string P = "Error in math expression: ";

// Writes open depth times, then "1", then depth closing brackets. For example, Nested("sin(", 2)
// gives "sin(sin(1))". The result is balanced only when open ends in exactly one "(".
std::string Nested(const std::string& open, int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    text += "1";
    for (int i = 0; i < depth; ++i)
        text += ")";
    return text;
}

class CompileErrorTest : public ::testing::TestWithParam<ErrorRow> { };

// Each catch checks the row's type as well as its text, so the right message from the wrong
// exception class still fails. If Compile returns normally, FAIL reports it. An exception of any
// other class escapes and gtest fails the test.
TEST_P(CompileErrorTest, RaisesExactText)
{
    const ErrorRow& row = GetParam();
    TFormula formula;
    try {
        formula.Compile(row.text);
        FAIL() << "compiled";
    } catch (const EParserException& e) {
        EXPECT_EQ(row.type, ErrorType::Parser);
        EXPECT_EQ(e.what(), row.message);
    } catch (const EConvertError& e) {
        EXPECT_EQ(row.type, ErrorType::Convert);
        EXPECT_EQ(e.what(), row.message);
    } catch (const EDivByZero& e) {
        EXPECT_EQ(row.type, ErrorType::DivByZero);
        EXPECT_EQ(e.what(), row.message);
    }
}

TEST_P(CompileErrorTest, MessageFormGivesTheSameText)
{
    const ErrorRow& row = GetParam();
    TFormula formula;
    // Starts non-empty, so the test proves that a failing Compile overwrites the message rather
    // than leaving it as it was.
    std::string message = "stale";
    EXPECT_FALSE(formula.Compile(row.text, message));
    EXPECT_EQ(message, row.message);
}

// For two names separated by a space, only the first name appears in the message. The div and mod
// rows are constant, so they fail while compiling rather than at Value.
const ErrorRow Rows[] = {
    {"a b", ErrorType::Parser, P + "a two space limited variables/constants"},
    {"1 2", ErrorType::Parser, P + "1 two space limited variables/constants"},
    {"x pi", ErrorType::Parser, P + "x two space limited variables/constants"},
    {"foo(1)", ErrorType::Parser, P + "foo is an unknown function"},
    {"sin()", ErrorType::Parser, P + "Empty brackets ()"},
    {"random()", ErrorType::Parser, P + "Empty brackets ()"},
    {"(1)(2)", ErrorType::Parser, P + "Missing operand between )("},
    {"(1)2", ErrorType::Parser, P + "Missing operand between ) and constant/variable"},
    {"2(1)", ErrorType::Parser, P + "Missing operand between constant/variable and ("},
    {"sin(", ErrorType::Parser, "Unequal brackets"},
    {"(1))", ErrorType::Parser, "Unequal brackets"},
    {")+(", ErrorType::Parser, "Unequal brackets"},
    {"1 +", ErrorType::Parser, P + "Syntax error: function or operand has too few arguments"},
    {"* 2", ErrorType::Parser, P + "Syntax error: function or operand has too few arguments"},
    {"max(1)", ErrorType::Parser, P + "Syntax error: function or operand has too few arguments"},
    {"1 + * 2", ErrorType::Parser, P + "Syntax error: function or operand has too few arguments"},
    {"'a' + 'b'", ErrorType::Parser, "+ is not a valid string operand"},
    {"',' , 'b'", ErrorType::Parser, ", is not a valid string operand"},
    {",", ErrorType::Parser, P + "Syntax error in expression ,"},
    {"1, 2", ErrorType::Parser, P + "Syntax error in expression 1, 2"},
    {"max(,1)", ErrorType::Parser, P + "Syntax error in expression max(,1)"},
    // Malformed texts that would otherwise lose a part silently.
    {"1--2", ErrorType::Parser, P + "Syntax error in expression 1--2"},
    {"x ! 3", ErrorType::Parser, P + "Syntax error in expression x ! 3"},
    {"2 sin(1)", ErrorType::Parser, P + "Syntax error in expression 2 sin(1)"},
    {"sin(1) cos(1)", ErrorType::Parser, P + "Syntax error in expression sin(1) cos(1)"},
    {"sin 1", ErrorType::Parser, P + "Syntax error in expression sin 1"},
    {Nested("sin(", 300), ErrorType::Parser, P + "Expression nested too deeply"},
    {Nested("-(", 300), ErrorType::Parser, P + "Expression nested too deeply"},
    {"1e", ErrorType::Convert, "'1e' is not a valid floating point value"},
    {"2 * 1e999", ErrorType::Convert, "'1e999' is not a valid floating point value"},
    {"$fffffffffffffffff", ErrorType::Convert, "'$fffffffffffffffff' is not a valid integer value"},
    // Constant parts are computed while compiling.
    {"1 div 0", ErrorType::DivByZero, "Division by zero"},
    {"1 mod 0.4", ErrorType::DivByZero, "Division by zero"},
};
INSTANTIATE_TEST_SUITE_P(Errors, CompileErrorTest, ::testing::ValuesIn(Rows));

TEST(CompileErrorLimitTest, ModerateNestingCompiles)
{
    TFormula formula;
    // Depth 100 stays under the limit that the 300-deep rows exceed. abs(1) is 1 at every level,
    // so the value stays 1.
    ASSERT_TRUE(formula.Compile(Nested("abs(", 100)));
    EXPECT_EQ(formula.Value(), 1.0);
    ASSERT_TRUE(formula.Compile(Nested("(", 10000))); // enclosing brackets are stripped without recursion
    EXPECT_EQ(formula.Value(), 1.0);
}

// Appends 20000 "+x" terms to one x, so with x bound to 1 the sum is 20001. This shows that a
// chain this long compiles and that no term is lost.
TEST(CompileErrorLimitTest, LongSumsCompileAndEvaluate)
{
    std::string text = "x";
    for (int i = 0; i < 20000; ++i)
        text += "+x";
    double x = 1;
    TFormula formula;
    formula.BindVariable("x", &x);
    ASSERT_TRUE(formula.Compile(text));
    EXPECT_EQ(formula.Value(), 20001.0);
}

TEST(FunctionWordTest, MoreThanSixArgumentsRaise)
{
    try {
        // The third argument is the argument count. Seven is one more than the limit, and the
        // expected message has no "Error in math expression" prefix.
        TFunction fn("f7", "", 7, nullptr);
        FAIL() << "created";
    } catch (const EParserException& e) {
        EXPECT_STREQ(e.what(), "Too many arguments");
    }
}

} // namespace
