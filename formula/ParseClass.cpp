// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ParseClass.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

namespace qlx {

// Evaluator shared by constants and variables: copies the value that the first argument points to
// into the result.
void CopyValue(TEvalRecord& rec)
{
    rec.Res = *rec.Args[0];
}

namespace {

// Lower-cases ASCII only; other bytes, UTF-8 sequences among them, pass unchanged, so SameText and
// TTextLess compare non-ASCII text byte for byte.
char LowerChar(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

[[noreturn]] void NotAFloat(std::string_view text)
{
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

// A literal too large or too small for a double: tiny ones read as 0, huge
// ones are refused. The decimal magnitude decides.
double OutOfRange(std::string_view text, std::string_view intPart, std::string_view fracPart, long long exponent)
{
    // Magnitude is the decimal exponent of the first nonzero digit: "123e400" gives 3-1+400 = 402
    // and is refused, while "0.00012e-400" has three leading fraction zeros, giving -3-1-400 =
    // -404, which reads as 0.
    long long magnitude = 0;
    std::size_t lead = intPart.find_first_not_of('0');
    if (lead != std::string_view::npos) {
        magnitude = static_cast<long long>(intPart.size() - lead) - 1 + exponent;
    } else {
        std::size_t zeros = fracPart.find_first_not_of('0');
        // An all-zero mantissa reads as 0 whatever its exponent.
        if (zeros == std::string_view::npos)
            return 0.0;
        magnitude = -static_cast<long long>(zeros) - 1 + exponent;
    }
    if (magnitude > 0)
        NotAFloat(text);
    return 0.0;
}

} // namespace

std::string LowerCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = LowerChar(c);
    return out;
}

bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerChar(a[i]) != LowerChar(b[i]))
            return false;
    return true;
}

// Case-insensitive order by unsigned byte, with a prefix before the longer text: "ab" < "AbC" <
// "b".
bool TTextLess::operator()(std::string_view a, std::string_view b) const
{
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto ca = static_cast<unsigned char>(LowerChar(a[i]));
        auto cb = static_cast<unsigned char>(LowerChar(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

double StrToFloat(std::string_view text)
{
    // Strictly [sign] digits [. digits] [e [sign] digits] with at least one
    // digit before the exponent: no "inf", "nan" or hexadecimal forms.
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::size_t intStart = i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    std::string_view intPart = text.substr(intStart, i - intStart);
    std::string_view fracPart;
    if (i < text.size() && text[i] == '.') {
        std::size_t fracStart = ++i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        fracPart = text.substr(fracStart, i - fracStart);
    }
    // "." alone and "e5" are refused, while "5." and ".5" pass.
    if (intPart.empty() && fracPart.empty())
        NotAFloat(text);
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            expNegative = text[i++] == '-';
        std::size_t expStart = i;
        while (i < text.size() && IsDigit(text[i])) {
            // Digits past the cap are still consumed but no longer added, so a long exponent
            // cannot overflow and stays large enough for OutOfRange to refuse or zero.
            if (exponent < 100000000)
                exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (i == expStart)
            NotAFloat(text);
        if (expNegative)
            exponent = -exponent;
    }
    if (i != text.size())
        NotAFloat(text);

    // The sign is dropped here and applied at the end, since from_chars does not take a leading
    // '+'; text is nonempty at this point because an empty text was refused above.
    std::string_view body = text.substr(negative || text[0] == '+' ? 1 : 0);
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    // On out-of-range from_chars leaves value untouched, so OutOfRange alone decides between 0 and
    // refusal.
    if (ec == std::errc::result_out_of_range)
        value = OutOfRange(text, intPart, fracPart, exponent);
    else if (ec != std::errc() || ptr != body.data() + body.size())
        NotAFloat(text);
    return negative ? -value : value;
}

TExprWord::TExprWord(std::string_view name, TExprFunc evaluate)
    : FName(LowerCase(name))
    , FEvaluate(evaluate)
{ }

// An empty number text gives NaN rather than a conversion error.
TDoubleConstant::TDoubleConstant(std::string_view name, std::string_view numberText)
    : TExprWord(name, &CopyValue)
    , FValue(numberText.empty() ? NaN : StrToFloat(numberText))
{ }

TDoubleConstant::TDoubleConstant(std::string_view name, double value)
    : TExprWord(name, &CopyValue)
    , FValue(value)
{ }

TConstant::TConstant(std::string_view name, double value, std::string description)
    : TDoubleConstant(name, value)
    , FDescription(std::move(description))
{ }

TGeneratedVariable::TGeneratedVariable(std::string_view name, std::uint64_t serial)
    : TDoubleConstant(name, NaN)
    , FSerial(serial)
{ }

// With a null pointer the variable reads and writes its own FOwn.
TDoubleVariable::TDoubleVariable(std::string_view name, double* value)
    : TExprWord(name, &CopyValue)
    , FValue(value ? value : &FOwn)
{ }

// Quotes are stripped only when both ends carry one: the token 'AbC' gives the value AbC, while
// the name is the lower-cased token with its quotes.
TStringConstant::TStringConstant(std::string_view token)
    : TExprWord(token, &CopyValue)
    , FValue(token)
{
    if (FValue.size() >= 2 && FValue.front() == '\'' && FValue.back() == '\'')
        FValue = FValue.substr(1, FValue.size() - 2);
}

// Delegates to the operator constructor with priority 0, then clears FIsOperator, so only the
// five-argument form builds an operator.
TFunction::TFunction(std::string_view name, std::string description, int nargs, TExprFunc evaluate)
    : TFunction(name, std::move(description), nargs, evaluate, 0)
{
    FIsOperator = false;
}

TFunction::TFunction(std::string_view name, std::string description, int nargs, TExprFunc evaluate, int priority)
    : TExprWord(name, evaluate)
    , FDescription(std::move(description))
    , FNArgs(nargs)
    , FPriority(priority)
    , FIsOperator(true)
{
    // A count above MaxArg throws; a negative count is stored as 0.
    if (nargs > MaxArg)
        throw EParserException("Too many arguments");
    if (nargs < 0)
        FNArgs = 0;
}

namespace {

void EvaluateStringFunction(TEvalRecord& rec)
{
    rec.Res = static_cast<const TSimpleStringFunction*>(rec.Word)->Compute();
}

} // namespace

TSimpleStringFunction::TSimpleStringFunction(std::string_view name, std::string description, TStringFunc routine)
    : TFunction(name, std::move(description), 2, &EvaluateStringFunction)
    , FRoutine(routine)
{ }

// The bound form that carries its operands; the table form above leaves both null.
TSimpleStringFunction::TSimpleStringFunction(std::string_view name, TStringFunc routine, TExprWord* op1, TExprWord* op2)
    : TFunction(name, std::string(), 2, &EvaluateStringFunction)
    , FRoutine(routine)
    , FOp1(op1)
    , FOp2(op2)
{ }

// Varies when either operand varies; a null operand counts as fixed.
bool TSimpleStringFunction::CanVary() const
{
    return (FOp1 && FOp1->CanVary()) || (FOp2 && FOp2->CanVary());
}

// Without a second operand the routine receives an empty second text.
double TSimpleStringFunction::Compute() const
{
    // The table's own word applied to numbers has no texts to work on.
    if (!FOp1 || !FRoutine)
        return NaN;
    return FRoutine(FOp1->AsString(), FOp2 ? FOp2->AsString() : std::string());
}

// Returns nullptr when no item has the key; with duplicates, Search yields the first equal item.
TExprWord* TExpressList::Find(std::string_view name) const
{
    int index = 0;
    return Search(name, index) ? Items(index) : nullptr;
}

} // namespace qlx
