// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "formula/TFormula.h"

using namespace qlx;

namespace {

using Names = std::vector<std::string>;

// Tests TFormula's lifecycle and TFormulaParser's program and display features. Variables may be
// bound before or after Compile: an unbound name reads NaN until a later BindVariable, and names
// match without case. A failed Compile keeps the previous formula, and only the last text line is
// evaluated. VariableNames lists unbound names in first-use order, and TryValue turns evaluation
// exceptions into NaN while keeping the message. The program tests cover line entries, the goto,
// ifgoto and stop words, and the display text that display() appends to and caps at
// MaxDisplayText.
TEST(FormulaTest, BindBeforeOrAfterCompile)
{
    double a = 3;
    TFormula before;
    before.BindVariable("a", &a);
    ASSERT_TRUE(before.Compile("a * 2"));
    EXPECT_EQ(before.Value(), 6.0);
    EXPECT_TRUE(before.VariableNames().empty()); // bound names are not unknown

    TFormula after;
    ASSERT_TRUE(after.Compile("a * 2"));
    // Before binding, the unknown a reads NaN. Binding "A" after Compile then takes effect,
    // because the name match ignores case, and the formula reads a through its address at each
    // evaluation.
    EXPECT_TRUE(std::isnan(after.Value()));
    after.BindVariable("A", &a);
    EXPECT_EQ(after.Value(), 6.0);
    a = 4;
    EXPECT_EQ(after.Value(), 8.0);
}

TEST(FormulaTest, OnlyTheLastLineIsEvaluated)
{
    double a = 3;
    TFormula formula;
    formula.BindVariable("a", &a);
    // Lines are split at "\r\n". The first line names b, but only "b * 2" is evaluated, so b stays
    // unbound, reads NaN, and is listed as an unknown name.
    ASSERT_TRUE(formula.Compile("b := a + 1\r\nb * 2"));
    EXPECT_TRUE(std::isnan(formula.Value()));
    EXPECT_EQ(formula.VariableNames(), Names{"b"});

    double b = 10;
    formula.BindVariable("b", &b);
    EXPECT_EQ(formula.Value(), 20.0);
    EXPECT_EQ(b, 10.0); // the first line never runs
}

TEST(FormulaTest, CompileErrorKeepsThePreviousFormula)
{
    TFormula formula;
    ASSERT_TRUE(formula.Compile("2 + 3"));
    // "7\nsin(" shows that an error on a later line rejects the whole text, even though its first
    // line is valid.
    for (const char* bad : {"sin(", "7\nsin("}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(formula.Compile(bad), EParserException);
        EXPECT_EQ(formula.Value(), 5.0);
        EXPECT_EQ(formula.Text(), "2 + 3");
    }
    std::string message;
    EXPECT_FALSE(formula.Compile("sin(", message));
    EXPECT_EQ(message, "Unequal brackets");
    EXPECT_EQ(formula.Value(), 5.0);
}

TEST(FormulaTest, NothingToCompile)
{
    // Empty text, blank lines, and whitespace-only lines all compile to nothing. The message
    // overload returns false with an empty message, which tells this case apart from a real error.
    for (const char* text : {"", "\n\n", "   \r\n  "}) {
        SCOPED_TRACE(text);
        TFormula formula;
        std::string message = "stale";
        EXPECT_FALSE(formula.Compile(text, message));
        EXPECT_EQ(message, "");
        EXPECT_FALSE(formula.Compile(text));
        EXPECT_TRUE(std::isnan(formula.Value()));
        EXPECT_EQ(formula.Text(), "");
    }
}

TEST(FormulaTest, HashReadsZero)
{
    TFormula formula;
    // "#" compiles to a word that reads 0 and is not reported as a variable.
    ASSERT_TRUE(formula.Compile("#"));
    EXPECT_EQ(formula.Value(), 0.0);
    EXPECT_TRUE(formula.VariableNames().empty());
}

// The column side binds each variable by the position the formula names it.
TEST(FormulaTest, VariableNamesInFormulaOrder)
{
    struct Row {
        const char* text;
        Names names;
    };
    // Names come out lowercased, each listed once in the order first seen. The part after "@"
    // belongs to the name, and the constant pi is not listed.
    const Row rows[] = {
        {"ZETA + alpha * COUNT@beta+0", {"zeta", "alpha", "count@beta"}},
        {"inc(count@T,0,1)", {"count@t"}},
        {"b*b + a*a + b", {"b", "a"}},
        {"timestamp@x - pi", {"timestamp@x"}},
        {"2+3", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        TFormula formula;
        ASSERT_TRUE(formula.Compile(row.text));
        EXPECT_EQ(formula.VariableNames(), row.names);
        // Starts with a stale entry, so the test checks that GetVariableNames replaces the list's
        // contents rather than appending to them.
        Names list{"stale"};
        formula.GetVariableNames(list);
        EXPECT_EQ(list, row.names);
    }
}

TEST(FormulaTest, NamesIncludeThoseOfEarlierTextsUntilBound)
{
    TFormula formula;
    ASSERT_TRUE(formula.Compile("x + 1"));
    ASSERT_TRUE(formula.Compile("y + 1"));
    // An unknown name stays in the parser's word table after its text is replaced, so x from the
    // first text is still listed. Binding x removes it from the list.
    EXPECT_EQ(formula.VariableNames(), (Names{"x", "y"}));
    double x = 1;
    formula.BindVariable("x", &x);
    ASSERT_TRUE(formula.Compile("y + 2"));
    EXPECT_EQ(formula.VariableNames(), Names{"y"});
}

TEST(FormulaTest, TryValueGivesNaNAndKeepsTheError)
{
    double x = 7, y = 2;
    TFormula formula;
    formula.BindVariable("x", &x);
    formula.BindVariable("y", &y);
    ASSERT_TRUE(formula.Compile("x div y"));
    EXPECT_EQ(formula.TryValue(), 3.0);
    EXPECT_EQ(formula.LastError(), "");

    y = 0;
    EXPECT_THROW(formula.Value(), EDivByZero);
    // Value lets EDivByZero escape. TryValue catches the same exception, returns NaN and stores
    // its message.
    double value = formula.TryValue();
    EXPECT_TRUE(std::isnan(value));
    EXPECT_EQ(formula.LastError(), "Division by zero");

    y = 3;
    EXPECT_EQ(formula.TryValue(), 2.0);
    EXPECT_EQ(formula.LastError(), "Division by zero"); // kept for the user
    // A later successful TryValue does not clear the stored error; ClearLastError empties it.
    formula.ClearLastError();
    EXPECT_EQ(formula.LastError(), "");
}

TEST(FormulaProgramTest, EntriesMarkControlLines)
{
    auto parser = TFormulaParser::Create();
    int program =
        parser->CompileFormulaProgram("p", "x := 1\ngoto(1)\n\nifgoto(x,1,2)\ndisplay(x)\nstop\nGOTO(1)\nx*2");
    ASSERT_EQ(program, 0);
    const TFormulaParser::TProgram& p = parser->Programs()[0];
    EXPECT_EQ(p.Name, "p");
    EXPECT_EQ(p.Entries, (std::vector<int>{1, -2, -3, -4, -5, 6, 7}));
    EXPECT_EQ(parser->CurrentLines().size(), 8u);
    EXPECT_EQ(parser->GetExpression(), "x*2");

    // A line compiled before is taken from the cache.
    EXPECT_EQ(parser->CompileFormulaProgram("q", "x*2\nx := 1"), 1);
    // The entries {7, 1} are the numbers the first program gave "x*2" and "x := 1", so both lines
    // are reused rather than compiled again.
    EXPECT_EQ(parser->Programs()[1].Entries, (std::vector<int>{7, 1}));
    // The same name replaces the earlier program.
    EXPECT_EQ(parser->CompileFormulaProgram("p", "stop"), 1);
    ASSERT_EQ(parser->Programs().size(), 2u);
    EXPECT_EQ(parser->Programs()[0].Name, "q");
    // An empty text compiles no program and returns -1. The earlier program named q is still
    // removed, leaving one.
    EXPECT_EQ(parser->CompileFormulaProgram("q", ""), -1);
    EXPECT_EQ(parser->Programs().size(), 1u);
}

TEST(FormulaProgramTest, ProgramWords)
{
    double x = 0;
    auto parser = TFormulaParser::Create();
    parser->BindVariable("x", &x);
    struct Row {
        const char* text;
        double value;
    };
    // stop yields 999999. goto cuts its argument toward zero: 2.9 gives 2, -2.9 gives -2, and x +
    // 3.5 with x at 0 gives 3.
    const Row rows[] = {{"stop", 999999}, {"goto(2.9)", 2}, {"goto(-2.9)", -2}, {"goto(x + 3.5)", 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        ASSERT_GE(parser->CompileFormulaProgram("", row.text), 0);
        EXPECT_EQ(parser->EvaluateCurrent(), row.value);
    }

    ASSERT_GE(parser->CompileFormulaProgram("", "ifgoto(x, 5, 7)"), 0);
    x = 1;
    // The results depend on the sign and value of x: 1 returns the previous result, -1 selects 5,
    // and both 0 and 2 select 7.
    EXPECT_EQ(parser->EvaluateCurrent(), 0.0); // the previous result, 0 at first
    x = -1;
    EXPECT_EQ(parser->EvaluateCurrent(), 5.0);
    x = 0;
    EXPECT_EQ(parser->EvaluateCurrent(), 7.0);
    x = 2;
    EXPECT_EQ(parser->EvaluateCurrent(), 7.0);
}

class DisplayTest : public ::testing::Test {
protected:
    // The display text and hook are static and shared by every parser. Each test therefore starts
    // from empty text, and TearDown drops the hook so a lambda capturing a local can never be
    // called after its test.
    void SetUp() override { TFormulaParser::ClearDisplayText(); }
    void TearDown() override
    {
        TFormulaParser::SetDisplayHook(nullptr);
        TFormulaParser::ClearDisplayText();
    }
};

TEST_F(DisplayTest, TextCollectsEveryValueAfterTwoLineBreaks)
{
    std::vector<std::string> shown;
    TFormulaParser::SetDisplayHook([&](const std::string& text) { shown.push_back(text); });
    TFormula first, second;
    ASSERT_TRUE(first.Compile("display(5)"));
    ASSERT_TRUE(second.Compile("display(5)"));
    EXPECT_EQ(first.Value(), 0.0);
    // With a constant argument the text appears once per Compile: two compiles and one Value call
    // leave exactly two entries. The hook receives the whole text after each append, and display
    // itself yields 0.
    EXPECT_EQ(TFormulaParser::DisplayText(), "\n\n5\n\n5");
    EXPECT_EQ(shown, (std::vector<std::string>{"\n\n5", "\n\n5\n\n5"}));
}

TEST_F(DisplayTest, VaryingArgumentShowsOnEveryEvaluationAsText)
{
    double x = 0.5;
    TFormula formula;
    formula.BindVariable("x", &x);
    ASSERT_TRUE(formula.Compile("display(x)"));
    formula.Value();
    x = 1e20;
    formula.Value();
    x = -2.5e-7;
    formula.Value();
    // Each evaluation with a varying argument appends "\n\n" and the value in FloatToStr form,
    // with "E" for the exponent.
    EXPECT_EQ(TFormulaParser::DisplayText(), "\n\n0.5\n\n1E20\n\n-2.5E-7");
}

TEST_F(DisplayTest, TextStaysBoundedOverManyRows)
{
    std::size_t longest = 0;
    // Over 100000 displays, neither the hook's text nor the stored text may exceed MaxDisplayText.
    TFormulaParser::SetDisplayHook([&](const std::string& text) { longest = std::max(longest, text.size()); });
    double x = 0;
    TFormula formula;
    formula.BindVariable("x", &x);
    ASSERT_TRUE(formula.Compile("display(x)"));
    for (int i = 0; i < 100000; ++i) {
        x = i;
        formula.Value();
    }
    EXPECT_LE(longest, TFormulaParser::MaxDisplayText);
    std::string text = TFormulaParser::DisplayText();
    EXPECT_LE(text.size(), TFormulaParser::MaxDisplayText);
    // The newest value, 99999, is kept at the end. The start is still "\n\n", so trimming happens
    // at an entry boundary.
    EXPECT_EQ(text.substr(text.size() - 7), "\n\n99999");
    EXPECT_EQ(text.substr(0, 2), "\n\n");
}

TEST(FloatToStrTest, Texts)
{
    struct Row {
        double value;
        const char* text;
    };
    // Up to 15 significant digits are printed. 1e15 and larger use the capital-E form, while
    // 123456789012345, just below 1e15, prints in full. 1e-5 uses the exponent form, but 0.0001
    // does not.
    const Row rows[] = {{5, "5"},       {0.1, "0.1"},       {-2.5, "-2.5"},
                        {1e20, "1E20"}, {1e15, "1E15"},     {123456789012345.0, "123456789012345"},
                        {1e-5, "1E-5"}, {0.0001, "0.0001"}, {1.0 / 3, "0.333333333333333"},
                        {NaN, "NAN"}};
    for (const Row& row : rows)
        EXPECT_EQ(FloatToStr(row.value), row.text);
}

} // namespace
