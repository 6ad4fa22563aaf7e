// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tokenizer: a formula text into a list of words.

#include <cstdint>
#include <string>

#include "TExpressionParser.h"

namespace qlx {

namespace {

enum class TTokenType { Number, HexNumber, String, Word };

// Only lower case is accepted here, because Tokenize lowers the text before scanning.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsLetter(char c)
{
    return c >= 'a' && c <= 'z';
}
bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f');
}

// Length of the UTF-8 sequence that starts at text[pos], 1 for a stray byte,
// so that a character above 127 is one token of its own.
std::size_t Utf8Length(const std::string& text, std::size_t pos)
{
    // The lead byte decides the length: C0–DF gives 2, E0–EF gives 3 and F0–F4 gives 4. A lead
    // above F4, a sequence cut off by the end, or a following byte that is not a continuation byte
    // gives 1. For "é" (C3 A9) the result is 2.
    auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (len == 1 || lead > 0xF4 || pos + len > text.size())
        return 1;
    for (std::size_t i = 1; i < len; ++i)
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80)
            return 1;
    return len;
}

std::string TrimControl(std::string_view text)
{
    std::size_t b = 0;
    std::size_t e = text.size();
    // Every byte up to space, tabs and newlines included, is stripped from both ends. Bytes above
    // 127 count as text.
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ')
        --e;
    return std::string(text.substr(b, e - b));
}

class TScanner {
public:
    TScanner(const std::string& text, const TExpressList& words)
        : FText(text)
        , FWords(words)
    { }

    bool Next(std::string& token, TTokenType& type)
    {
        // Only plain spaces are skipped here. A tab becomes a one-byte token that Tokenize trims
        // to nothing and drops.
        while (FPos < FText.size() && FText[FPos] == ' ')
            ++FPos;
        if (FPos >= FText.size())
            return false;
        std::size_t start = FPos;
        type = TTokenType::Word;
        char c = FText[FPos];
        if (c == TCustomExpressionParser::HexChar) {
            std::size_t j = FPos + 1;
            while (j < FText.size() && IsHexDigit(FText[j]))
                ++j;
            // HexChar followed by no hex digit is read as a word instead, running on over digits,
            // letters and underscores.
            if (j > FPos + 1) {
                FPos = j;
                SkipFractionAndExponent();
                type = TTokenType::HexNumber;
            } else {
                FPos = j;
                while (FPos < FText.size() && (IsDigit(FText[FPos]) || FText[FPos] == '_' || IsLetter(FText[FPos])))
                    ++FPos;
            }
        } else if (c == TCustomExpressionParser::DecimalSeparator || IsDigit(c)) {
            while (FPos < FText.size() && IsDigit(FText[FPos]))
                ++FPos;
            SkipFractionAndExponent();
            type = TTokenType::Number;
        } else if (c == '#' || c == '@' || c == '_' || IsLetter(c)) {
            while (FPos < FText.size() && (FText[FPos] == '#' || FText[FPos] == '@' || FText[FPos] == '_' ||
                                           IsLetter(FText[FPos]) || IsDigit(FText[FPos])))
                ++FPos;
        } else if (c == '\'') {
            // An unclosed quote runs to the end of the text, and the token keeps its quotes.
            std::size_t close = FText.find('\'', FPos + 1);
            FPos = close == std::string::npos ? FText.size() : close + 1;
            type = TTokenType::String;
        } else if (c == '!' || c == ':') {
            FPos += (At(1) == '=') ? 2 : 1;
        } else if (c == '<' || c == '>' || c == '=') {
            char n = At(1);
            // Any of <, = or > after the first sign makes a two-character token, so "<>", ">=" and
            // also "=<" come out whole and are looked up as such.
            FPos += (n == '<' || n == '=' || n == '>') ? 2 : 1;
        } else if (c == '&' || c == '|') {
            FPos += (At(1) == c) ? 2 : 1;
        } else if (c == '+' || c == '-') {
            // "++" and "--" are read as one token only while the table holds that word; without
            // it, "a--b" scans as a, -, -, b.
            bool twice = At(1) == c && FWords.Find(c == '+' ? "++" : "--") != nullptr;
            FPos += twice ? 2 : 1;
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            FPos += Utf8Length(FText, FPos);
        } else {
            FPos += 1;
        }
        token = FText.substr(start, FPos - start);
        return true;
    }

private:
    // At returns '\0' past the end, so each lookahead needs no bounds check of its own.
    char At(std::size_t offset) const { return FPos + offset < FText.size() ? FText[FPos + offset] : '\0'; }

    void SkipFractionAndExponent()
    {
        if (At(0) == TCustomExpressionParser::DecimalSeparator) {
            ++FPos;
            while (FPos < FText.size() && IsDigit(FText[FPos]))
                ++FPos;
        }
        if (At(0) == 'e') {
            ++FPos;
            if (At(0) == '+' || At(0) == '-')
                ++FPos;
            while (FPos < FText.size() && IsDigit(FText[FPos]))
                ++FPos;
        }
    }

    // The scanner holds references, so the text and the table must outlive it, as they do in
    // Tokenize.
    const std::string& FText;
    const TExpressList& FWords;
    std::size_t FPos = 0;
};

// "$ff.8" -> "255.8": the hexadecimal digits become their decimal text, the
// decimal part and exponent stay.
std::string HexToDecimalText(const std::string& token)
{
    std::size_t j = 1;
    std::uint64_t value = 0;
    while (j < token.size() && IsHexDigit(token[j])) {
        // The check runs before each multiply by 16, so 16 hex digits fit and a 17th raises
        // EConvertError. The digits "1a" give "26".
        if (value > (UINT64_MAX >> 4))
            throw EConvertError("'" + token + "' is not a valid integer value");
        char c = token[j];
        value = value * 16 + static_cast<std::uint64_t>(IsDigit(c) ? c - '0' : c - 'a' + 10);
        ++j;
    }
    return std::to_string(value) + token.substr(j);
}

} // namespace

TExprCollection TCustomExpressionParser::Tokenize(const std::string& text)
{
    // Lowering first lets the scanner test only lower-case letters and the 'e' of exponents, and
    // makes word lookups case-blind.
    const std::string source = TrimControl(LowerCase(text));
    TExprCollection list;
    TScanner scanner(source, FWords);
    std::string token;
    TTokenType type;
    while (scanner.Next(token, type)) {
        token = TrimControl(token);
        if (token.empty())
            continue;
        switch (type) {
        case TTokenType::HexNumber:
            token = HexToDecimalText(token);
            [[fallthrough]];
        case TTokenType::Number:
            // A number token becomes a constant named by its own text. FConstants takes ownership
            // of it, and the returned list only points at it.
            list.Add(FConstants.Add(std::make_unique<TDoubleConstant>(token, token)));
            break;
        case TTokenType::String:
            list.Add(FConstants.Add(std::make_unique<TStringConstant>(token)));
            break;
        case TTokenType::Word:
            if (TExprWord* word = FWords.Find(token)) {
                list.Add(word);
            } else {
                // An unknown name becomes a TGeneratedVariable inserted into the word table, so a
                // later use of the same name finds that word instead of making another.
                // FNextSerial numbers these names in the order they are met.
                auto generated = std::make_unique<TGeneratedVariable>(token, FNextSerial++);
                list.Add(FWords.Insert(std::move(generated)));
            }
            break;
        }
    }
    return list;
}

} // namespace qlx
