// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "formula/TExpressionParser.h"

using namespace qlx;

namespace {

// Each test gets its own parser, so bindings, words and cached expressions never carry over
// between tests.
class CompilerTest : public ::testing::Test {
protected:
    std::unique_ptr<TExpressionParser> parser = TCustomExpressionParser::Create<TExpressionParser>();

    // The words of the records of the current chain, in evaluation order.
    std::vector<std::string> Chain(const std::string& text)
    {
        // Compiling replaces the current chain, whose records are read back in the order they run.
        parser->CompileExpression(text);
        std::vector<std::string> words;
        const TEvalChain* chain = parser->CurrentChain();
        for (int i = 0; i < chain->Count(); ++i)
            words.push_back(chain->Record(i).Word->Name());
        return words;
    }
};

using Words = std::vector<std::string>;

// With Optimize on, subexpressions of constants whose words cannot vary become one constant;
// random and randg may vary and stay, though randg's argument 1+1 is still folded.
TEST_F(CompilerTest, FoldsWhatCannotChange)
{
    struct Row {
        const char* text;
        Words folded;
        Words unfolded;
    };
    const Row rows[] = {
        {"2*3+x", {"+"}, {"*", "+"}},
        {"x*(2+3*4)-sin(pi/2)", {"*", "-"}, {"*", "+", "*", "/", "sin", "-"}},
        {"random*2", {"random", "*"}, {"random", "*"}},
        {"randg(1+1, 0)", {"randg"}, {"+", "randg"}},
        {"sqrt(2)", {""}, {"sqrt"}},
        {"x", {"x"}, {"x"}},
        {"pos('a','ba')", {""}, {"pos"}},
        {"x := 1 + 2", {":="}, {"+", ":="}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Optimize is set before each compile, since it changes what the compile produces.
        parser->Optimize = true;
        EXPECT_EQ(Chain(row.text), row.folded);
        parser->Optimize = false;
        EXPECT_EQ(Chain(row.text), row.unfolded);
    }
}

TEST_F(CompilerTest, FoldedPartIsAConstantArgument)
{
    double x = 10;
    parser->BindVariable("x", &x);
    parser->CompileExpression("2*3+x");
    const TEvalChain* chain = parser->CurrentChain();
    ASSERT_EQ(chain->Count(), 1);
    // The folded 2*3 becomes the constant argument 6 of the "+" record, while x stays a pointer to
    // the bound variable itself, so evaluation reads 10 and gives 6 + 10 = 16.
    EXPECT_EQ(*chain->Record(0).Args[0], 6.0);
    EXPECT_EQ(chain->Record(0).Args[1], &x);
    EXPECT_EQ(parser->EvaluateCurrent(), 16.0);
}

TEST_F(CompilerTest, FoldedComparisonIsABooleanConstant)
{
    parser->CompileExpression("1 < 2");
    const TEvalChain* chain = parser->CurrentChain();
    ASSERT_EQ(chain->Count(), 1);
    // A folded comparison keeps its boolean kind through the constant word, so the chain reports
    // ekBoolean, while a folded sum reports ekNumber.
    EXPECT_NE(dynamic_cast<TBooleanConstant*>(chain->Record(0).Word), nullptr);
    EXPECT_EQ(chain->ResultKind(), ekBoolean);
    parser->CompileExpression("1 + 2");
    EXPECT_EQ(parser->CurrentChain()->ResultKind(), ekNumber);
}

TEST_F(CompilerTest, PowerOfAWholeLiteralIsAnIntegerPower)
{
    // Folding is off so each power remains a record: 3 and 1e2 give the integer power "^@", while
    // 3.0, 1e-2 and a variable give "^".
    parser->Optimize = false;
    EXPECT_EQ(Chain("x^3"), Words{"^@"});
    EXPECT_EQ(Chain("x^3.0"), Words{"^"});
    EXPECT_EQ(Chain("x^1e2"), Words{"^@"});
    EXPECT_EQ(Chain("x^1e-2"), Words{"^"});
    EXPECT_EQ(Chain("x^y"), Words{"^"});
    // The unary minus "-@" runs first, so the exponent is no longer a literal and the general
    // power is used.
    EXPECT_EQ(Chain("x^-2"), (Words{"-@", "^"}));
}

// if is an ordinary three-argument function: both assignments run before it picks a result, so b
// is written too.
TEST_F(CompilerTest, EveryArgumentIsEvaluatedIncludingBothBranchesOfIf)
{
    double a = 0, b = 0, t = 1;
    parser->BindVariable("a", &a);
    parser->BindVariable("b", &b);
    parser->BindVariable("t", &t);
    parser->CompileExpression("if(t, a := 5, b := 6)");
    EXPECT_EQ(parser->EvaluateCurrent(), 5.0);
    EXPECT_EQ(a, 5.0);
    EXPECT_EQ(b, 6.0);
}

TEST_F(CompilerTest, IncrementWritesTheVariable)
{
    double n = 1;
    parser->BindVariable("n", &n);
    parser->CompileExpression("n++");
    // n++ yields the value after incrementing and writes it back: 1 becomes 2, then 3.
    EXPECT_EQ(parser->EvaluateCurrent(), 2.0);
    EXPECT_EQ(parser->EvaluateCurrent(), 3.0);
    parser->CompileExpression("--n");
    // --n from 3 gives 2.
    EXPECT_EQ(parser->EvaluateCurrent(), 2.0);
    EXPECT_EQ(n, 2.0);
}

TEST_F(CompilerTest, BindingAfterCompileReachesEveryCachedExpression)
{
    // AddExpression returns the cache index and makes that expression current; t is still unbound,
    // so the current "t+1" gives NaN.
    EXPECT_EQ(parser->AddExpression("t*2"), 0);
    EXPECT_EQ(parser->AddExpression("t+1"), 1);
    EXPECT_TRUE(std::isnan(parser->EvaluateCurrent()));

    double t = 5;
    parser->BindVariable("t", &t);
    // Binding after compiling reaches the compiled expressions: the current "t+1" now gives 5 + 1
    // = 6.
    EXPECT_EQ(parser->EvaluateCurrent(), 6.0);
    // Adding the same text again returns its first index 0 and makes it current.
    EXPECT_EQ(parser->AddExpression("t*2"), 0);
    EXPECT_EQ(parser->EvaluateCurrent(), 10.0);

    double other = 7;
    // Names match regardless of case, so binding "T" rebinds t: 7 × 2 = 14.
    parser->BindVariable("T", &other);
    EXPECT_EQ(parser->EvaluateCurrent(), 14.0);
}

TEST_F(CompilerTest, RebindingOneVariableLeavesAnotherOnTheSameAddress)
{
    double shared = 2, elsewhere = 100;
    parser->BindVariable("a", &shared);
    parser->BindVariable("b", &shared);
    parser->AddExpression("a*10+b");
    parser->BindVariable("a", &elsewhere);
    // Only a moves: 100 × 10 + 2 = 1002, with b still reading shared.
    EXPECT_EQ(parser->EvaluateCurrent(), 1002.0);
}

TEST_F(CompilerTest, ReplacingAFunctionReachesCompiledExpressions)
{
    parser->AddExpression("sin(x)");
    // Same argument count, and the name matches "sin" regardless of case, so the compiled "sin(x)"
    // calls the new function and gives 42.
    parser->AddWord(std::make_unique<TFunction>("SIN", "", 1, [](TEvalRecord& r) { r.Res = 42; }));
    EXPECT_EQ(parser->EvaluateCurrent(), 42.0);
}

TEST_F(CompilerTest, ReplacingWithOtherArgumentCountRaisesAndKeepsTheWord)
{
    parser->AddExpression("sin(0)+x");
    try {
        parser->AddWord(std::make_unique<TFunction>("sin", "", 2, [](TEvalRecord& r) { r.Res = 42; }));
        FAIL() << "replaced";
    } catch (const EParserException&) {
        FAIL() << "not a parser error";
    } catch (const std::runtime_error& e) {
        // The message is compared character for character.
        EXPECT_STREQ(e.what(), "Error in math expression: Cannot replace variable/function NFuntionArg doesn't match");
    }
    // The refused replacement leaves the original sin with one argument.
    EXPECT_EQ(parser->Words().Find("sin")->NArgs(), 1);
}

TEST_F(CompilerTest, ExpressionCache)
{
    // Empty text is not cached and returns -1; with no current expression, evaluation gives NaN.
    EXPECT_EQ(parser->AddExpression(""), -1);
    EXPECT_EQ(parser->CurrentIndex(), -1);
    EXPECT_TRUE(std::isnan(parser->EvaluateCurrent()));

    EXPECT_EQ(parser->AddExpression("1+1"), 0);
    EXPECT_EQ(parser->AddExpression("2+2"), 1);
    EXPECT_EQ(parser->AddExpression(""), -1);
    EXPECT_EQ(parser->GetExpression(), "2+2"); // an empty text leaves the current expression
    // Re-adding "1+1" returns index 0 without growing the cache, which holds two entries.
    EXPECT_EQ(parser->AddExpression("1+1"), 0);
    EXPECT_EQ(parser->ExpressionCount(), 2);
    EXPECT_EQ(parser->EvaluateCurrent(), 2.0);
    EXPECT_EQ(parser->AddExpression("1 + 1"), 2); // matched by exact text

    // The failed compile throws and adds no entry: the count stays 3 and index 2 stays current.
    EXPECT_THROW(parser->AddExpression("1+"), EParserException);
    EXPECT_EQ(parser->ExpressionCount(), 3);
    EXPECT_EQ(parser->CurrentIndex(), 2);

    // Clearing empties the cache and leaves no current expression or text.
    parser->ClearExpressions();
    EXPECT_EQ(parser->ExpressionCount(), 0);
    EXPECT_EQ(parser->GetExpression(), "");
    EXPECT_TRUE(std::isnan(parser->EvaluateCurrent()));
}

TEST_F(CompilerTest, FailedCompileLeavesTheCurrentChain)
{
    parser->CompileExpression("3*3");
    // A compile that throws keeps the earlier chain and text, so 3*3 still gives 9.
    EXPECT_THROW(parser->CompileExpression("3*"), EParserException);
    EXPECT_EQ(parser->EvaluateCurrent(), 9.0);
    EXPECT_EQ(parser->GetExpression(), "3*3");
}

TEST_F(CompilerTest, GeneratedVariablesInTableOrder)
{
    parser->CompileExpression("zeta + alpha * x");
    double x = 0;
    // x is bound after compiling and is no longer listed; the two unknown names remain as
    // generated variables in table order, alpha before zeta although zeta comes first in the text.
    parser->BindVariable("x", &x);
    std::vector<TExprWord*> list;
    parser->ListGeneratedVariables(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->Name(), "alpha");
    EXPECT_EQ(list[1]->Name(), "zeta");
}

TEST_F(CompilerTest, StandardWordsCarryTheirHelp)
{
    struct Row {
        const char* name;
        const char* help;
        int nargs;
    };
    const Row rows[] = {
        {"pi", "pi = 3.1415926535897932385", 0},
        {"random", "random number between 0 and 1", 0},
        {"exp", "the value of e raised to the power of x", 1},
        {"if", "if x=True(or 1) then y else z", 3},
        {"randg", "draw from normal distrib. (mean=x, sd =y)", 2},
        {"logN", "logarithm base x of y", 2},
        {"arctan2", "inverse tangent (x/y) in rad", 2},
        {"pos", "Position in of substring in string", 2},
        {":=", "", 2},
        {"not", "", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TExprWord* word = parser->Words().Find(row.name);
        ASSERT_NE(word, nullptr);
        EXPECT_EQ(word->Description(), row.help);
        EXPECT_EQ(word->NArgs(), row.nargs);
    }
    // random and randg may vary, which is why folding leaves them in place.
    EXPECT_TRUE(parser->Words().Find("random")->CanVary());
    EXPECT_TRUE(parser->Words().Find("randg")->CanVary());
    // "=" is of boolean kind; mod counts as an operator, max as a function.
    EXPECT_EQ(parser->Words().Find("=")->Kind(), ekBoolean);
    EXPECT_TRUE(parser->Words().Find("mod")->IsOperator());
    EXPECT_FALSE(parser->Words().Find("max")->IsOperator());
}

TEST_F(CompilerTest, UserStringFunction)
{
    // Receives the two string arguments and returns 1 when their lengths match, else 0.
    parser->AddStringFunction("samelen", "same length", [](const std::string& a, const std::string& b) {
        return a.size() == b.size() ? 1.0 : 0.0;
    });
    parser->CompileExpression("samelen('abc', 'xyz') + samelen('a')");
    EXPECT_EQ(parser->EvaluateCurrent(), 1.0);
}

// The evaluation program must give exactly what the records give one by
// one, bit for bit, whatever the values (NaN, infinities, signed zeros,
// divisors below the threshold of "/").
TEST(EvaluationProgramTest, MatchesTheRecordsBitForBit)
{
    // The formulas cover operator chains, precedence, powers, comparisons, functions, a long sum,
    // unary minus, lone values, functions that write variables, and literal divisors around the
    // "/" threshold.
    const char* formulas[] = {
        "a*9/5+32",
        "a-b-c-d",
        "a/b/c/d",
        "(a-b)/(c-d)",
        "a - b*c",
        "a / (b - c)",
        "a - (b/c)",
        "c*d - a",
        "a + b*c - d/e",
        "e - a*b",
        "e / (a*b)",
        "sin(a) + cos(b)*c",
        "a^2 + b^3 - c^0.5",
        "(a+b)^2",
        "(a*b)^3",
        "a^2^3",
        "-a*b",
        "-(a+b)",
        "sqrt(a*a+b*b)",
        "max(a,b) - min(c,d)",
        "a > b",
        "(a > b) + (c < d) * (a = b)",
        "if(a>b, c, d) + e",
        "a div 2 + b",
        "(a mod 3) * b",
        "not a + b",
        "a and b or c",
        "a! + b%",
        "logN(a, b) / c",
        "a^b^c",
        "intpower(a, 2) - intpower(b, 3)",
        "pi * a * a",
        "a*1.5 + b*2.5 - a*b*0.25 + a/3 - b/7 + a*a*0.1 - b*b*0.2 + 3*a - 4*b + a*b/10"
        " + 0.5*a + 0.25*b - a/b + b/a + 1.5 + a*0.01 - b*0.02 + (a+b)*0.3 - (a-b)*0.4 + a*b*a*0.001",
        "a/1e-31 + b*(c/(d/(e/(a/(b/(c/(d/(e/a)))))))) - exp(a)*exp(b)*exp(c)*exp(d)*exp(e)*exp(a)*exp(b)"
        " + a - b - c - d - e + a - b - c - d - e + a - b - c - d - e + a - b - c - d - e",
        "a",
        "-a",
        "2",
        "inc(a, b, c) * if(d, e, a)",
        "pos('x', 'yx') * a",
        // Literal divisors: at, above and below the threshold of "/", zeros of both signs.
        "a/5",
        "a*9/5",
        "(a+b)/3 - c/0.1",
        "a/1e-30 + b/-1e-30",
        "a/0 - b/-0",
        "a/-1e-31",
        "a/-2.5/b",
        "a*b/7*c/1e300",
    };
    // Variable values are drawn from these: signed zeros, infinities, NaN, values around 1e-31 and
    // the extremes 1e300 and 1e-300.
    const double choices[] = {0.0,    -0.0,  1.0,    -1.0,     2.5,       3.0, -7.25, 1e-31,
                              -1e-31, 1e300, -1e300, INFINITY, -INFINITY, NAN, 0.1,   1e-300};
    // A fixed seed draws the same values on every run, so a failure repeats.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(choices)) - 1);

    for (const char* text : formulas) {
        SCOPED_TRACE(text);
        double v[5] = {};
        auto parser = TCustomExpressionParser::Create<TExpressionParser>();
        const char* names[] = {"a", "b", "c", "d", "e"};
        for (int i = 0; i < 5; ++i)
            parser->BindVariable(names[i], &v[i]);
        for (bool optimize : {true, false}) {
            parser->Optimize = optimize;
            // Clearing the cache before compiling makes each Optimize setting compile its own
            // chain.
            parser->ClearExpressions();
            parser->CompileExpression(text);
            TEvalChain* chain = parser->CurrentChain();
            for (int round = 0; round < 300; ++round) {
                double values[5];
                for (double& x : values)
                    x = choices[pick(random)];
                // Variables are reset before each path, since formulas such as "inc(a, b, c)"
                // write to them.
                std::memcpy(v, values, sizeof v);
                double byProgram = NAN, byRecords = NAN;
                bool programRaised = false, recordsRaised = false;
                try {
                    byProgram = chain->Evaluate();
                } catch (const EDivByZero&) {
                    programRaised = true;
                }
                std::memcpy(v, values, sizeof v);
                try {
                    byRecords = chain->EvaluateRecords();
                } catch (const EDivByZero&) {
                    recordsRaised = true;
                }
                // Both paths must agree on whether division by zero is raised.
                ASSERT_EQ(programRaised, recordsRaised);
                // Two NaNs may differ in their bits, so only their being NaN is compared.
                if (std::isnan(byProgram) && std::isnan(byRecords))
                    continue;
                // Bits are compared instead of using ==, so -0 and +0 count as different.
                ASSERT_EQ(std::memcmp(&byProgram, &byRecords, sizeof(double)), 0)
                    << byProgram << " vs " << byRecords << " with a=" << values[0] << " b=" << values[1]
                    << " c=" << values[2] << " d=" << values[3] << " e=" << values[4];
            }
        }
    }
}

TEST(EvaluationProgramTest, JoinsRecordsIntoSteps)
{
    auto parser = TCustomExpressionParser::Create<TExpressionParser>();
    double a = 1, b = 2;
    parser->BindVariable("a", &a);
    parser->BindVariable("b", &b);
    struct Row {
        const char* text;
        int records;
        int steps;
    };
    const Row rows[] = {
        {"a*9/5+32", 3, 1},   {"a^2", 1, 1}, {"a*a + b*b", 3, 2}, {"a*a*a + a*b - b*b", 6, 3},
        {"b := a * 2", 2, 3}, // the product is stored for the call
        {"b := a", 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        parser->CompileExpression(row.text);
        // Count gives the chain's records, ProgramSize the steps they are joined into, which can
        // be fewer, as "a*9/5+32" has three records in one step, or more.
        EXPECT_EQ(parser->CurrentChain()->Count(), row.records);
        EXPECT_EQ(parser->CurrentChain()->ProgramSize(), row.steps);
    }
}

} // namespace
