// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <locale>
#include <string>
#include <vector>

#include "formula/TExpressionParser.h"

using namespace qlx;

namespace {

using Names = std::vector<std::string>;

// Tests TExpressionParser::Tokenize, which splits a text into expression words held in a
// TExprCollection. Each test gets a fresh parser from the fixture, and Split reduces the tokens to
// their Name strings. The tests cover operator splitting against the word table, lowercasing of
// names and string literals, and hex and decimal number reading. They also cover unknown names
// becoming NaN-valued generated variables kept in the word table, conversion errors, and reading
// "." as the decimal separator whatever the global locale, without changing it.
class TokenizerTest : public ::testing::Test {
protected:
    std::unique_ptr<TExpressionParser> parser = TCustomExpressionParser::Create<TExpressionParser>();

    std::vector<std::string> Split(const std::string& text)
    {
        TExprCollection tokens = parser->Tokenize(text);
        std::vector<std::string> names;
        for (int i = 0; i < tokens.Count(); ++i)
            names.push_back(tokens.Items(i)->Name());
        return names;
    }
};

TEST_F(TokenizerTest, SplitsTextIntoWords)
{
    struct Row {
        const char* text;
        Names names;
    };
    // "1.2.3" shows that a number stops at its second dot, and "2x" shows that digits and letters
    // split. Each non-ASCII character becomes its own word. String literals are lowercased, so 'A
    // B' is named 'a b'.
    const Row rows[] = {
        {"temp1 * 9 / 5 + 32", {"temp1", "*", "9", "/", "5", "+", "32"}},
        {"  A+b  ", {"a", "+", "b"}},
        {"a<=b<>c>=d==e", {"a", "<=", "b", "<>", "c", ">=", "d", "==", "e"}},
        {"x:=y!=z!w", {"x", ":=", "y", "!=", "z", "!", "w"}},
        {"a&&b||c&d|e", {"a", "&&", "b", "||", "c", "&", "d", "|", "e"}},
        {"x++ - --y", {"x", "++", "-", "--", "y"}},
        {"count@a+timestamp@b_2*#", {"count@a", "+", "timestamp@b_2", "*", "#"}},
        {"max(a,b)^2%", {"max", "(", "a", ",", "b", ")", "^", "2", "%"}},
        {"1.2.3", {"1.2", ".3"}},
        {"2x", {"2", "x"}},
        {"a\\b~c", {"a", "\\", "b", "~", "c"}},
        {"速度*2", {"速", "度", "*", "2"}},
        {"'a b'='A B'", {"'a b'", "=", "'a b'"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Split(row.text), row.names);
    }
}

TEST_F(TokenizerTest, ReadsNumbers)
{
    struct Row {
        const char* text;
        double value;
        const char* name;
    };
    // Decimal literals keep their lowercased spelling as the name, but hex literals are named by
    // their decimal value. "$1e" is hex 30, not an exponent, and "$ff.8" adds the decimal fraction
    // .8 to 255. "1e-999" underflows to 0 without an error.
    const Row rows[] = {
        {"$FF", 255, "255"}, {"$ff.8", 255.8, "255.8"}, {"$1e", 30, "30"},       {"1.5E3", 1500, "1.5e3"},
        {".5", 0.5, ".5"},   {"5.", 5, "5."},           {"2e-3", 0.002, "2e-3"}, {"1e-999", 0.0, "1e-999"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        TExprCollection tokens = parser->Tokenize(row.text);
        ASSERT_EQ(tokens.Count(), 1);
        auto constant = dynamic_cast<TDoubleConstant*>(tokens.Items(0));
        ASSERT_NE(constant, nullptr);
        EXPECT_DOUBLE_EQ(constant->Value(), row.value);
        EXPECT_EQ(constant->Name(), row.name);
    }
}

TEST_F(TokenizerTest, DollarWithoutHexDigitIsAnIdentifier)
{
    // "$" followed by non-hex letters does not start a number, so the whole word becomes an
    // unknown name.
    TExprCollection tokens = parser->Tokenize("$zz");
    ASSERT_EQ(tokens.Count(), 1);
    EXPECT_NE(dynamic_cast<TGeneratedVariable*>(tokens.Items(0)), nullptr);
    EXPECT_EQ(tokens.Items(0)->Name(), "$zz");
}

TEST_F(TokenizerTest, DoubleSignsNeedTheirWordsInTheTable)
{
    EXPECT_EQ(Split("x++"), (Names{"x", "++"}));
    // After "++" is removed from the word table, the same text splits into two "+" words, so a
    // multi-character sign is recognised only when its word is in the table.
    ASSERT_TRUE(parser->RemoveWord("++"));
    EXPECT_EQ(Split("x++"), (Names{"x", "+", "+"}));
}

TEST_F(TokenizerTest, StringLiterals)
{
    struct Row {
        const char* text;
        const char* value;
    };
    // An unclosed quote keeps the text including the quote character. String contents are
    // lowercased, as "'A,B'" shows.
    const Row rows[] = {{"'abc'", "abc"}, {"'abc", "'abc"}, {"''", ""}, {"'A,B'", "a,b"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        TExprCollection tokens = parser->Tokenize(row.text);
        ASSERT_EQ(tokens.Count(), 1);
        EXPECT_EQ(tokens.Items(0)->Kind(), ekString);
        EXPECT_EQ(tokens.Items(0)->AsString(), row.value);
    }
}

TEST_F(TokenizerTest, UnknownNameBecomesGeneratedVariableThatStays)
{
    TExprCollection tokens = parser->Tokenize("speed");
    ASSERT_EQ(tokens.Count(), 1);
    auto generated = dynamic_cast<TGeneratedVariable*>(tokens.Items(0));
    ASSERT_NE(generated, nullptr);
    EXPECT_TRUE(std::isnan(generated->Value()));
    EXPECT_TRUE(generated->CanVary());
    // Looking up "SPEED" and re-tokenizing "Speed" both return the same object. The generated word
    // is therefore stored once in the parser's table and matched without case.
    EXPECT_EQ(parser->Words().Find("SPEED"), generated);
    EXPECT_EQ(parser->Tokenize("Speed").Items(0), generated);
}

TEST_F(TokenizerTest, NumberThatDoesNotConvertRaises)
{
    // "1e999" overflows and raises, unlike "1e-999", which reads 0. A lone "." and an exponent
    // with no digits also fail to convert.
    for (const char* text : {"1e", "1e+", ".", "1e999"}) {
        SCOPED_TRACE(text);
        try {
            parser->Tokenize(text);
            FAIL() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' is not a valid floating point value");
        }
    }
}

// A locale whose decimal separator is a comma, as many users have.
struct CommaPunct : std::numpunct<char> {
    // Returning ',' gives a global C++ locale whose decimal point is a comma, so the test can show
    // that Tokenize does not use it.
    char do_decimal_point() const override { return ','; }
};

TEST_F(TokenizerTest, ReadsDotWhateverTheLocaleAndChangesNoProcessSetting)
{
    // locale::global returns the previous global locale for restoring afterwards. The two queries
    // that follow record the C and C++ settings so they can be compared after Tokenize.
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    const std::string cLocale = std::setlocale(LC_NUMERIC, nullptr);
    const std::string cxxLocale = std::locale().name();

    TExprCollection tokens = parser->Tokenize("1.25");
    ASSERT_EQ(tokens.Count(), 1);
    EXPECT_DOUBLE_EQ(static_cast<TDoubleConstant*>(tokens.Items(0))->Value(), 1.25);
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), cLocale);
    EXPECT_EQ(std::locale().name(), cxxLocale);
    // The comma locale must still be the global one, so Tokenize neither replaced nor reset it.
    EXPECT_EQ(std::use_facet<std::numpunct<char>>(std::locale()).decimal_point(), ',');

    std::locale::global(saved);
}

} // namespace
