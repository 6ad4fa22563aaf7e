// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The standard words: operators, functions and constants, with the routines
// that evaluate their records.

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>

#include "TExprCompiler.h"
#include "TExpressionParser.h"

namespace qlx {

namespace {

// Pi feeds the "pi" constant and the degree and radian conversions. Epsilon is the slack the
// numeric comparisons below allow, so values closer than 1e-30 count as equal.
constexpr double Pi = 3.141592653589793;
constexpr double Epsilon = 1e-30;

// A0, A1 and A2 read the first three arguments through their pointers, so a routine may use only
// as many of them as its word's argument count fills in.
inline double A0(const TEvalRecord& r)
{
    return *r.Args[0];
}
inline double A1(const TEvalRecord& r)
{
    return *r.Args[1];
}
inline double A2(const TEvalRecord& r)
{
    return *r.Args[2];
}

// Rounds half to even into a 64-bit integer; false for NaN, infinities and
// values outside the range, which then give NaN instead of an undefined cast.
bool RoundToInt64(double x, std::int64_t& out)
{
    double n = std::nearbyint(x);
    // The test is written as a negated range so that NaN, whose comparisons are all false, fails
    // it too. The bounds are -2^63 (allowed) and 2^63 (excluded), the exact limits of
    // std::int64_t.
    if (!(n >= -9223372036854775808.0 && n < 9223372036854775808.0))
        return false;
    out = static_cast<std::int64_t>(n);
    return true;
}

// The exponent is rounded to a whole number, then x is raised by repeated squaring. For y = 5
// (binary 101) the loop multiplies x into the result, squares the base to x^2 and then x^4, and
// multiplies x^4 in, giving x^5. A negative exponent returns the reciprocal, so x = 0 with y = -1
// gives infinity.
double IntPower(double x, double y)
{
    if (std::isnan(y))
        return NaN;
    double n = std::nearbyint(y);
    // Exponents beyond the 32-bit range go to std::pow instead of the loop, which keeps the cast
    // to std::int64_t below in range.
    if (std::fabs(n) > 2147483647.0)
        return std::pow(x, n);
    auto e = static_cast<std::int64_t>(std::fabs(n));
    double result = 1.0;
    double base = x;
    while (e > 0) {
        if (e & 1)
            result *= base;
        base *= base;
        e >>= 1;
    }
    return n < 0 ? 1.0 / result : result;
}

// Iterative and bounded: past 170 the product is infinite anyway.
double Factorial(double x)
{
    if (std::isnan(x))
        return NaN;
    double n = std::nearbyint(x);
    // Anything that rounds to 1 or less, negatives included, gives 1. For x = 4.6 the rounding
    // gives 5 and the loop gives 5*4*3*2 = 120.
    if (n <= 1.1)
        return 1.0;
    if (n > 170.0)
        return HUGE_VAL;
    double result = 1.0;
    for (int k = static_cast<int>(n); k > 1; --k)
        result *= k;
    return result;
}

// There is one generator per thread, seeded once from std::random_device on its first use in that
// thread. Random and RandG both draw from it, so their draws interleave within a thread.
std::mt19937_64& Generator()
{
    thread_local std::mt19937_64 generator{std::random_device{}()};
    return generator;
}

// Pure computations; the records' routines are made from them, and the
// evaluation program calls them directly.
double FactorialF(double x)
{
    return Factorial(x);
}
double PercentF(double x)
{
    return x * 0.01;
}
double PowerF(double x, double y)
{
    return std::pow(x, y);
}
double AddF(double x, double y)
{
    return x + y;
}
double SubtractF(double x, double y)
{
    return x - y;
}
double MultiplyF(double x, double y)
{
    return x * y;
}
double DivideF(double x, double d)
{
    // A divisor smaller in size than TEvalChain::DivideEpsilon gives 0 rather than a quotient, so
    // "/" by zero yields 0, while div and mod raise EDivByZero.
    return std::fabs(d) < TEvalChain::DivideEpsilon ? 0.0 : x / d;
}
double GreaterF(double a, double b)
{
    return a > b ? 1.0 : 0.0;
}
double GreaterEqualF(double a, double b)
{
    // The Epsilon slack lets a value just below b still count: a = b - 1e-31 gives 1. LessEqualF
    // applies the same slack with the operands swapped.
    return a + Epsilon >= b ? 1.0 : 0.0;
}
double LessEqualF(double a, double b)
{
    return b + Epsilon >= a ? 1.0 : 0.0;
}
double LessF(double a, double b)
{
    // LessF compares exactly, with no Epsilon. With a NaN operand, LessF and NotEqualF give 1 and
    // the other comparisons give 0.
    return !(a >= b) ? 1.0 : 0.0;
}
double NotEqualF(double a, double b)
{
    return !(std::fabs(a - b) <= Epsilon) ? 1.0 : 0.0;
}
double EqualF(double a, double b)
{
    return std::fabs(a - b) < Epsilon ? 1.0 : 0.0;
}
double NotF(double x)
{
    std::int64_t a = 0;
    // The low byte of the rounded operand is kept and its lowest bit flipped, so 0 gives 1 and 1
    // gives 0. An operand that does not round into range gives NaN.
    return RoundToInt64(x, a) ? static_cast<double>((a & 0xFF) ^ 1) : NaN;
}
template <class Op>
double BitwiseF(double x, double y)
{
    std::int64_t a = 0, b = 0;
    // Both operands are rounded to whole numbers before the bit operation, so 2.6 or 1 is 3 or 1 =
    // 3, and 6 and 3 gives 2.
    return RoundToInt64(x, a) && RoundToInt64(y, b) ? static_cast<double>(Op{}(a, b)) : NaN;
}
double ExpF(double x)
{
    return std::exp(x);
}
double SqrF(double x)
{
    return x * x;
}
double SqrtF(double x)
{
    return std::sqrt(x);
}
double AbsF(double x)
{
    return std::fabs(x);
}
double RoundF(double x)
{
    return std::nearbyint(x);
}
double TruncF(double x)
{
    return std::trunc(x);
}
double LnF(double x)
{
    return std::log(x);
}
double Log10F(double x)
{
    return std::log10(x);
}
double LogNF(double x, double y)
{
    // The base comes first: logN(2, 8) is ln 8 / ln 2 = 3.
    return std::log(y) / std::log(x);
}
double MaxF(double x, double y)
{
    return x >= y ? x : y;
}
double MinF(double x, double y)
{
    return x > y ? y : x;
}
double SinF(double x)
{
    return std::sin(x);
}
double CosF(double x)
{
    return std::cos(x);
}
double TanF(double x)
{
    return std::tan(x);
}
double ArcSinF(double x)
{
    return std::asin(x);
}
double ArcCosF(double x)
{
    return std::acos(x);
}
double ArcTan2F(double x, double y)
{
    return std::atan2(x, y);
}
double ArcTanF(double x)
{
    // atan2 with a second operand of 1 equals atan(x), since the divisor is positive.
    return std::atan2(x, 1.0);
}
double SinhF(double x)
{
    return std::sinh(x);
}
double CoshF(double x)
{
    return std::cosh(x);
}
double TanhF(double x)
{
    return std::tanh(x);
}
double ArcSinhF(double x)
{
    return std::asinh(x);
}
double ArcCoshF(double x)
{
    return std::acosh(x);
}
double ArcTanhF(double x)
{
    return std::atanh(x);
}
double DegToRadF(double x)
{
    return x * (Pi / 180.0);
}
double RadToDegF(double x)
{
    return x * (180.0 / Pi);
}

// Unary and Binary turn a pure computation into a record routine that reads the argument pointers
// and stores into Res. Each instantiation is a distinct function, and PureMathOf recognises it by
// that address.
template <double (*F)(double)>
void Unary(TEvalRecord& r)
{
    r.Res = F(*r.Args[0]);
}
template <double (*F)(double, double)>
void Binary(TEvalRecord& r)
{
    r.Res = F(*r.Args[0], *r.Args[1]);
}
void Negate(TEvalRecord& r)
{
    r.Res = -*r.Args[0];
}
void UnaryPlus(TEvalRecord& r)
{
    r.Res = *r.Args[0];
}

// Routines with effects, state or errors: always called.
void Increment(TEvalRecord& r)
{
    // The result is written back through the argument pointer, so the operand's own storage
    // changes, and the new value is also the result.
    r.Res = (*r.Args[0] += 1.0);
}
void Decrement(TEvalRecord& r)
{
    r.Res = (*r.Args[0] -= 1.0);
}
// The whole-number operands of div and mod: false (the result NaN) when one is not a
// number in range; a zero divisor raises EDivByZero.
bool IntDivOperands(TEvalRecord& r, std::int64_t& a, std::int64_t& b)
{
    // Operand failures are checked before the zero test, so a NaN divisor gives NaN rather than
    // raising. In 7 div 0.4 the divisor rounds to 0, which raises EDivByZero.
    if (!RoundToInt64(A0(r), a) || !RoundToInt64(A1(r), b)) {
        r.Res = NaN;
        return false;
    }
    if (b == 0)
        throw EDivByZero();
    return true;
}
// A divisor of -1 is answered without dividing: the smallest integer would overflow.
void IntDiv(TEvalRecord& r)
{
    std::int64_t a = 0, b = 0;
    if (!IntDivOperands(r, a, b))
        return;
    if (b == -1) {
        r.Res = -static_cast<double>(a);
        return;
    }
    // The quotient truncates toward zero: -7 div 2 gives -3. In the same way, -7 mod 2 gives -1,
    // taking the sign of the dividend.
    const std::int64_t quotient = a / b;
    r.Res = static_cast<double>(quotient);
}
void IntMod(TEvalRecord& r)
{
    std::int64_t a = 0, b = 0;
    if (IntDivOperands(r, a, b))
        r.Res = b == -1 ? 0.0 : static_cast<double>(a % b);
}
void Assign(TEvalRecord& r)
{
    // The second operand is stored through the first argument's pointer, so the left side must
    // point at writable storage. The stored value is also the result.
    r.Res = (*r.Args[0] = A1(r));
}
void If(TEvalRecord& r)
{
    std::int64_t c = 0;
    // The condition is rounded and only its low byte is tested. 0.4 rounds to 0 and picks z, and
    // 256 has a zero low byte, so it also picks z. A condition that is out of range gives NaN.
    if (!RoundToInt64(A0(r), c))
        r.Res = NaN;
    else
        r.Res = (c & 0xFF) != 0 ? A1(r) : A2(r);
}
void Inc(TEvalRecord& r)
{
    // The result is the x-th term of a sequence that starts at y with step z: inc(3, 10, 5) = 2*5
    // + 10 = 20.
    r.Res = (A0(r) - 1.0) * A2(r) + A1(r);
}
void Random(TEvalRecord& r)
{
    // The top 53 bits of a 64-bit draw, scaled by 2^-53, give a double in [0, 1) on a grid of step
    // 2^-53. 1 itself is never returned.
    r.Res = static_cast<double>(Generator()() >> 11) * 0x1.0p-53;
}
void RandG(TEvalRecord& r)
{
    // Each thread keeps its own standard normal distribution. The draw is scaled by A1 and shifted
    // by A0, so randg(10, 2) has mean 10 and standard deviation 2.
    thread_local std::normal_distribution<double> normal(0.0, 1.0);
    r.Res = A0(r) + A1(r) * normal(Generator());
}

using std::bit_and;
using std::bit_or;
using std::bit_xor;

// An entry pairs a record routine with its TPureMath description. PureUnary and PureBinary put the
// computation's own function pointer into that description.
struct TPureEntry {
    TExprFunc Routine;
    TPureMath Math;
};

template <double (*F)(double)>
constexpr TPureEntry PureUnary()
{
    return {&Unary<F>, {TMathKind::Unary, F, nullptr}};
}
template <double (*F)(double, double)>
constexpr TPureEntry PureBinary()
{
    return {&Binary<F>, {TMathKind::Binary, nullptr, F}};
}

// Routines missing from this table, such as Increment, Decrement, Assign, If, Inc, IntDiv, IntMod,
// Random and RandG, make PureMathOf return an empty TPureMath. CopyValue and UnaryPlus share the
// Copy kind because both pass their first argument through. The arithmetic entries carry only a
// kind, with no function pointer.
const TPureEntry PureTable[] = {
    {&CopyValue, {TMathKind::Copy, nullptr, nullptr}},
    {&UnaryPlus, {TMathKind::Copy, nullptr, nullptr}},
    {&Negate, {TMathKind::Negate, nullptr, nullptr}},
    {&Binary<AddF>, {TMathKind::Add, nullptr, nullptr}},
    {&Binary<SubtractF>, {TMathKind::Sub, nullptr, nullptr}},
    {&Binary<MultiplyF>, {TMathKind::Mul, nullptr, nullptr}},
    {&Binary<DivideF>, {TMathKind::Div, nullptr, nullptr}},
    PureUnary<FactorialF>(),
    PureUnary<PercentF>(),
    PureBinary<PowerF>(),
    {&Binary<IntPower>, {TMathKind::Binary, nullptr, &IntPower, true}},
    PureBinary<GreaterF>(),
    PureBinary<GreaterEqualF>(),
    PureBinary<LessEqualF>(),
    PureBinary<LessF>(),
    PureBinary<NotEqualF>(),
    PureBinary<EqualF>(),
    PureUnary<NotF>(),
    PureBinary<BitwiseF<bit_or<std::int64_t>>>(),
    PureBinary<BitwiseF<bit_and<std::int64_t>>>(),
    PureBinary<BitwiseF<bit_xor<std::int64_t>>>(),
    PureUnary<ExpF>(),
    PureUnary<SqrF>(),
    PureUnary<SqrtF>(),
    PureUnary<AbsF>(),
    PureUnary<RoundF>(),
    PureUnary<TruncF>(),
    PureUnary<LnF>(),
    PureUnary<Log10F>(),
    PureBinary<LogNF>(),
    PureBinary<MaxF>(),
    PureBinary<MinF>(),
    PureUnary<SinF>(),
    PureUnary<CosF>(),
    PureUnary<TanF>(),
    PureUnary<ArcSinF>(),
    PureUnary<ArcCosF>(),
    PureBinary<ArcTan2F>(),
    PureUnary<ArcTanF>(),
    PureUnary<SinhF>(),
    PureUnary<CoshF>(),
    PureUnary<TanhF>(),
    PureUnary<ArcSinhF>(),
    PureUnary<ArcCoshF>(),
    PureUnary<ArcTanhF>(),
    PureUnary<DegToRadF>(),
    PureUnary<RadToDegF>(),
};

// Characters (not bytes) of UTF-8 text up to a byte offset.
double CharPosition(const std::string& text, std::size_t byteOffset)
{
    // Every byte before the offset that is not a UTF-8 continuation byte (10xxxxxx) counts as one
    // character. In "éx" the "x" sits at byte 2 but at character 1.
    double chars = 0;
    for (std::size_t i = 0; i < byteOffset; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            chars += 1;
    return chars;
}

double Pos(const std::string& sub, const std::string& text)
{
    // The result is a 1-based character position, or 0 when the substring is empty or absent.
    // Pos("x", "éx") finds byte 2, which is character 1, and returns 2.
    if (sub.empty())
        return 0;
    std::size_t at = text.find(sub);
    return at == std::string::npos ? 0 : CharPosition(text, at) + 1;
}

// These comparisons are byte-wise through std::string, so "B" < "a", and UTF-8 text is ordered by
// byte values.
double StrEqual(const std::string& a, const std::string& b)
{
    return a == b ? 1 : 0;
}
double StrGreater(const std::string& a, const std::string& b)
{
    return a > b ? 1 : 0;
}
double StrLess(const std::string& a, const std::string& b)
{
    return a < b ? 1 : 0;
}
double StrGreaterEqual(const std::string& a, const std::string& b)
{
    return a >= b ? 1 : 0;
}
double StrLessEqual(const std::string& a, const std::string& b)
{
    return a <= b ? 1 : 0;
}
double StrNotEqual(const std::string& a, const std::string& b)
{
    return a != b ? 1 : 0;
}
double StrIn(const std::string& a, const std::string& list)
{
    // The list is split at each ListSeparator and each piece is compared whole. "b" therefore
    // matches the piece "b" but not the "b" inside "ab". An empty piece, such as one between two
    // adjacent separators, matches an empty text.
    std::size_t start = 0;
    while (true) {
        std::size_t comma = list.find(TCustomExpressionParser::ListSeparator, start);
        if (list.compare(start, comma == std::string::npos ? std::string::npos : comma - start, a) == 0)
            return 1;
        if (comma == std::string::npos)
            return 0;
        start = comma + 1;
    }
}

} // namespace

// The search is linear by routine address over PureTable. A routine registered in FillExpressList
// but left out of the table gets the empty description.
TPureMath PureMathOf(TExprFunc routine)
{
    for (const TPureEntry& entry : PureTable)
        if (entry.Routine == routine)
            return entry.Math;
    return {};
}

// Only these seven exact spellings match; any other text, "!=" and "==" included, gives nullptr.
TStringFunc StringOperRoutine(std::string_view op)
{
    if (op == "=")
        return &StrEqual;
    if (op == ">")
        return &StrGreater;
    if (op == "<")
        return &StrLess;
    if (op == ">=")
        return &StrGreaterEqual;
    if (op == "<=")
        return &StrLessEqual;
    if (op == "<>")
        return &StrNotEqual;
    if (op == "in")
        return &StrIn;
    return nullptr;
}

void TCustomExpressionParser::FillExpressList()
{
    // op and boolOp pass a priority, which makes the word an operator, and boolOp also gives it
    // the boolean kind. fn builds a function with a help text and no priority.
    auto op = [this](const char* name, int priority, int nargs, TExprFunc fn) {
        AddWord(std::make_unique<TFunction>(name, std::string(), nargs, fn, priority));
    };
    auto boolOp = [this](const char* name, int priority, int nargs, TExprFunc fn) {
        AddWord(std::make_unique<TBooleanFunction>(name, std::string(), nargs, fn, priority));
    };
    auto fn = [this](const char* name, int nargs, TExprFunc routine, const char* help) {
        AddWord(std::make_unique<TFunction>(name, help, nargs, routine));
    };

    AddWord(std::make_unique<TLeftBracket>());
    AddWord(std::make_unique<TRightBracket>());
    AddWord(std::make_unique<TComma>(std::string(1, ListSeparator)));
    AddWord(std::make_unique<TConstant>("pi", Pi, "pi = 3.1415926535897932385"));
    // random and later randg are TVaryingFunction words, whose CanVary is true because each call
    // draws a new value.
    AddWord(std::make_unique<TVaryingFunction>("random", "random number between 0 and 1", 0, &Random));

    // Lower priorities bind tighter. With * at 30 and + at 40, "2+3*4" is 2+(3*4) = 14, and := at
    // 200 binds loosest of all.
    op("!", 10, 1, &Unary<FactorialF>);
    op("++", 5, 1, &Increment);
    op("--", 5, 1, &Decrement);
    op("%", 10, 1, &Unary<PercentF>);
    op("-@", 10, 1, &Negate);
    op("+@", 10, 1, &UnaryPlus);
    op("^", 20, 2, &Binary<PowerF>);
    op("^@", 20, 2, &Binary<IntPower>);
    op("*", 30, 2, &Binary<MultiplyF>);
    op("/", 30, 2, &Binary<DivideF>);
    op("div", 30, 2, &IntDiv);
    op("mod", 30, 2, &IntMod);
    op("+", 40, 2, &Binary<AddF>);
    op("-", 40, 2, &Binary<SubtractF>);
    boolOp(">", 50, 2, &Binary<GreaterF>);
    boolOp(">=", 50, 2, &Binary<GreaterEqualF>);
    boolOp("<=", 50, 2, &Binary<LessEqualF>);
    boolOp("<", 50, 2, &Binary<LessF>);
    boolOp("<>", 50, 2, &Binary<NotEqualF>);
    boolOp("=", 50, 2, &Binary<EqualF>);
    boolOp("in", 10, 2, &Binary<EqualF>);
    boolOp("not", 60, 1, &Unary<NotF>);
    boolOp("or", 70, 2, &Binary<BitwiseF<bit_or<std::int64_t>>>);
    boolOp("and", 70, 2, &Binary<BitwiseF<bit_and<std::int64_t>>>);
    boolOp("xor", 70, 2, &Binary<BitwiseF<bit_xor<std::int64_t>>>);
    op(":=", 200, 2, &Assign);

    fn("exp", 1, &Unary<ExpF>, "the value of e raised to the power of x");
    fn("if", 3, &If, "if x=True(or 1) then y else z");
    AddWord(std::make_unique<TVaryingFunction>("randg", "draw from normal distrib. (mean=x, sd =y)", 2, &RandG));
    fn("sqr", 1, &Unary<SqrF>, "the square of a number (x*x)");
    fn("sqrt", 1, &Unary<SqrtF>, "the square root of a number");
    fn("abs", 1, &Unary<AbsF>, "absolute value");
    fn("inc", 3, &Inc, "increment");
    fn("round", 1, &Unary<RoundF>, "round to the nearest integer");
    fn("trunc", 1, &Unary<TruncF>, "truncates a real number to an integer");
    fn("ln", 1, &Unary<LnF>, "natural logarithm of x");
    fn("log10", 1, &Unary<Log10F>, "logarithm base 10 of x");
    fn("logN", 2, &Binary<LogNF>, "logarithm base x of y");
    fn("power", 2, &Binary<PowerF>, "power: x^y");
    fn("pow", 2, &Binary<PowerF>, "power: x^y");
    fn("intpower", 2, &Binary<IntPower>, "integer power: x^y");
    fn("max", 2, &Binary<MaxF>, "the maximum of both arguments");
    fn("min", 2, &Binary<MinF>, "the minimum of both arguments");
    fn("sin", 1, &Unary<SinF>, "sine of an angle in rad");
    fn("cos", 1, &Unary<CosF>, "cosine of an angle in rad");
    fn("tan", 1, &Unary<TanF>, "tangent of an angle in rad");
    fn("arcsin", 1, &Unary<ArcSinF>, "inverse sine in rad");
    fn("arccos", 1, &Unary<ArcCosF>, "inverse cosine in rad");
    fn("arctan2", 2, &Binary<ArcTan2F>, "inverse tangent (x/y) in rad");
    fn("arctan", 1, &Unary<ArcTanF>, "inverse tangent in rad");
    fn("sinh", 1, &Unary<SinhF>, "hyperbolic sine of an angle in rad");
    fn("cosh", 1, &Unary<CoshF>, "hyperbolic cosine of an angle in rad");
    fn("tanh", 1, &Unary<TanhF>, "hyperbolic tangent of an angle in rad");
    fn("arcsinh", 1, &Unary<ArcSinhF>, "inverse hyperbolic sine in rad");
    fn("arccosh", 1, &Unary<ArcCoshF>, "inverse hyperbolic cosine in rad");
    fn("arctanh", 1, &Unary<ArcTanhF>, "inverse hyperbolic tangent in rad");
    fn("degtorad", 1, &Unary<DegToRadF>, "conversion of degrees to radians");
    fn("radtodeg", 1, &Unary<RadToDegF>, "conversion of rad to degrees");
    // pos goes through AddStringFunction rather than fn because its routine takes two texts, not a
    // record.
    AddStringFunction("pos", "Position in of substring in string", &Pos);
}

} // namespace qlx
