// The standard words: operators, functions and constants, with the routines
// that evaluate their records.

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>

#include "ParseCompiler.h"
#include "ParseExpr.h"

namespace qlx {

namespace {

constexpr double Pi = 3.141592653589793;
constexpr double Epsilon = 1e-30;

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
    if (!(n >= -9223372036854775808.0 && n < 9223372036854775808.0))
        return false;
    out = static_cast<std::int64_t>(n);
    return true;
}

double IntPower(double x, double y)
{
    if (std::isnan(y))
        return NaN;
    double n = std::nearbyint(y);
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
    if (n <= 1.1)
        return 1.0;
    if (n > 170.0)
        return HUGE_VAL;
    double result = 1.0;
    for (double k = n; k > 1.1; k -= 1.0)
        result *= k;
    return result;
}

std::mt19937_64& Generator()
{
    thread_local std::mt19937_64 generator{std::random_device{}()};
    return generator;
}

void FactorialOp(TEvalRecord& r) { r.Res = Factorial(A0(r)); }
void Increment(TEvalRecord& r) { r.Res = (*r.Args[0] += 1.0); }
void Decrement(TEvalRecord& r) { r.Res = (*r.Args[0] -= 1.0); }
void Percent(TEvalRecord& r) { r.Res = A0(r) * 0.01; }
void Negate(TEvalRecord& r) { r.Res = -A0(r); }
void UnaryPlus(TEvalRecord& r) { r.Res = A0(r); }
void Power(TEvalRecord& r) { r.Res = std::pow(A0(r), A1(r)); }
void IntPowerOp(TEvalRecord& r) { r.Res = IntPower(A0(r), A1(r)); }
void Multiply(TEvalRecord& r) { r.Res = A0(r) * A1(r); }
void Divide(TEvalRecord& r)
{
    double d = A1(r);
    r.Res = std::fabs(d) < Epsilon ? 0.0 : A0(r) / d;
}
void IntDiv(TEvalRecord& r)
{
    std::int64_t a = 0, b = 0;
    if (!RoundToInt64(A0(r), a) || !RoundToInt64(A1(r), b)) {
        r.Res = NaN;
        return;
    }
    if (b == 0)
        throw EDivByZero();
    r.Res = b == -1 ? -static_cast<double>(a) : static_cast<double>(a / b);
}
void IntMod(TEvalRecord& r)
{
    std::int64_t a = 0, b = 0;
    if (!RoundToInt64(A0(r), a) || !RoundToInt64(A1(r), b)) {
        r.Res = NaN;
        return;
    }
    if (b == 0)
        throw EDivByZero();
    r.Res = b == -1 ? 0.0 : static_cast<double>(a % b);
}
void Add(TEvalRecord& r) { r.Res = A0(r) + A1(r); }
void Subtract(TEvalRecord& r) { r.Res = A0(r) - A1(r); }
void Greater(TEvalRecord& r) { r.Res = A0(r) > A1(r) ? 1.0 : 0.0; }
void GreaterEqual(TEvalRecord& r) { r.Res = A0(r) + Epsilon >= A1(r) ? 1.0 : 0.0; }
void LessEqual(TEvalRecord& r) { r.Res = A1(r) + Epsilon >= A0(r) ? 1.0 : 0.0; }
void Less(TEvalRecord& r) { r.Res = !(A0(r) >= A1(r)) ? 1.0 : 0.0; }
void NotEqual(TEvalRecord& r) { r.Res = !(std::fabs(A0(r) - A1(r)) <= Epsilon) ? 1.0 : 0.0; }
void Equal(TEvalRecord& r) { r.Res = std::fabs(A0(r) - A1(r)) < Epsilon ? 1.0 : 0.0; }
void LogicalNot(TEvalRecord& r)
{
    std::int64_t a = 0;
    r.Res = RoundToInt64(A0(r), a) ? static_cast<double>((a & 0xFF) ^ 1) : NaN;
}
template <class Op>
void Bitwise(TEvalRecord& r)
{
    std::int64_t a = 0, b = 0;
    r.Res = RoundToInt64(A0(r), a) && RoundToInt64(A1(r), b) ? static_cast<double>(Op{}(a, b)) : NaN;
}
void Assign(TEvalRecord& r) { r.Res = (*r.Args[0] = A1(r)); }

void Exp(TEvalRecord& r) { r.Res = std::exp(A0(r)); }
void If(TEvalRecord& r)
{
    std::int64_t c = 0;
    if (!RoundToInt64(A0(r), c))
        r.Res = NaN;
    else
        r.Res = (c & 0xFF) != 0 ? A1(r) : A2(r);
}
void Random(TEvalRecord& r) { r.Res = static_cast<double>(Generator()() >> 11) * 0x1.0p-53; }
void RandG(TEvalRecord& r)
{
    thread_local std::normal_distribution<double> normal(0.0, 1.0);
    r.Res = A0(r) + A1(r) * normal(Generator());
}
void Sqr(TEvalRecord& r) { r.Res = A0(r) * A0(r); }
void Sqrt(TEvalRecord& r) { r.Res = std::sqrt(A0(r)); }
void Abs(TEvalRecord& r) { r.Res = std::fabs(A0(r)); }
void Inc(TEvalRecord& r) { r.Res = (A0(r) - 1.0) * A2(r) + A1(r); }
void Round(TEvalRecord& r) { r.Res = std::nearbyint(A0(r)); }
void Trunc(TEvalRecord& r) { r.Res = std::trunc(A0(r)); }
void Ln(TEvalRecord& r) { r.Res = std::log(A0(r)); }
void Log10(TEvalRecord& r) { r.Res = std::log10(A0(r)); }
void LogN(TEvalRecord& r) { r.Res = std::log(A1(r)) / std::log(A0(r)); }
void IntPowerFn(TEvalRecord& r) { r.Res = IntPower(A0(r), A1(r)); }
void Max(TEvalRecord& r) { r.Res = A0(r) >= A1(r) ? A0(r) : A1(r); }
void Min(TEvalRecord& r) { r.Res = A0(r) > A1(r) ? A1(r) : A0(r); }
void Sin(TEvalRecord& r) { r.Res = std::sin(A0(r)); }
void Cos(TEvalRecord& r) { r.Res = std::cos(A0(r)); }
void Tan(TEvalRecord& r) { r.Res = std::tan(A0(r)); }
void ArcSin(TEvalRecord& r) { r.Res = std::asin(A0(r)); }
void ArcCos(TEvalRecord& r) { r.Res = std::acos(A0(r)); }
void ArcTan2(TEvalRecord& r) { r.Res = std::atan2(A0(r), A1(r)); }
void ArcTan(TEvalRecord& r) { r.Res = std::atan2(A0(r), 1.0); }
void Sinh(TEvalRecord& r) { r.Res = std::sinh(A0(r)); }
void Cosh(TEvalRecord& r) { r.Res = std::cosh(A0(r)); }
void Tanh(TEvalRecord& r) { r.Res = std::tanh(A0(r)); }
void ArcSinh(TEvalRecord& r) { r.Res = std::asinh(A0(r)); }
void ArcCosh(TEvalRecord& r) { r.Res = std::acosh(A0(r)); }
void ArcTanh(TEvalRecord& r) { r.Res = std::atanh(A0(r)); }
void DegToRad(TEvalRecord& r) { r.Res = A0(r) * (Pi / 180.0); }
void RadToDeg(TEvalRecord& r) { r.Res = A0(r) * (180.0 / Pi); }

// Characters (not bytes) of UTF-8 text up to a byte offset.
double CharPosition(const std::string& text, std::size_t byteOffset)
{
    double chars = 0;
    for (std::size_t i = 0; i < byteOffset; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            chars += 1;
    return chars;
}

double Pos(const std::string& sub, const std::string& text)
{
    if (sub.empty())
        return 0;
    std::size_t at = text.find(sub);
    return at == std::string::npos ? 0 : CharPosition(text, at) + 1;
}

double StrEqual(const std::string& a, const std::string& b) { return a == b ? 1 : 0; }
double StrGreater(const std::string& a, const std::string& b) { return a > b ? 1 : 0; }
double StrLess(const std::string& a, const std::string& b) { return a < b ? 1 : 0; }
double StrGreaterEqual(const std::string& a, const std::string& b) { return a >= b ? 1 : 0; }
double StrLessEqual(const std::string& a, const std::string& b) { return a <= b ? 1 : 0; }
double StrNotEqual(const std::string& a, const std::string& b) { return a != b ? 1 : 0; }
double StrIn(const std::string& a, const std::string& list)
{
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
    AddWord(std::make_unique<TVaryingFunction>("random", "random number between 0 and 1", 0, &Random));

    op("!", 10, 1, &FactorialOp);
    op("++", 5, 1, &Increment);
    op("--", 5, 1, &Decrement);
    op("%", 10, 1, &Percent);
    op("-@", 10, 1, &Negate);
    op("+@", 10, 1, &UnaryPlus);
    op("^", 20, 2, &Power);
    op("^@", 20, 2, &IntPowerOp);
    op("*", 30, 2, &Multiply);
    op("/", 30, 2, &Divide);
    op("div", 30, 2, &IntDiv);
    op("mod", 30, 2, &IntMod);
    op("+", 40, 2, &Add);
    op("-", 40, 2, &Subtract);
    boolOp(">", 50, 2, &Greater);
    boolOp(">=", 50, 2, &GreaterEqual);
    boolOp("<=", 50, 2, &LessEqual);
    boolOp("<", 50, 2, &Less);
    boolOp("<>", 50, 2, &NotEqual);
    boolOp("=", 50, 2, &Equal);
    boolOp("in", 10, 2, &Equal);
    boolOp("not", 60, 1, &LogicalNot);
    boolOp("or", 70, 2, &Bitwise<std::bit_or<std::int64_t>>);
    boolOp("and", 70, 2, &Bitwise<std::bit_and<std::int64_t>>);
    boolOp("xor", 70, 2, &Bitwise<std::bit_xor<std::int64_t>>);
    op(":=", 200, 2, &Assign);

    fn("exp", 1, &Exp, "the value of e raised to the power of x");
    fn("if", 3, &If, "if x=True(or 1) then y else z");
    AddWord(std::make_unique<TVaryingFunction>("randg", "draw from normal distrib. (mean=x, sd =y)", 2, &RandG));
    fn("sqr", 1, &Sqr, "the square of a number (x*x)");
    fn("sqrt", 1, &Sqrt, "the square root of a number");
    fn("abs", 1, &Abs, "absolute value");
    fn("inc", 3, &Inc, "increment");
    fn("round", 1, &Round, "round to the nearest integer");
    fn("trunc", 1, &Trunc, "truncates a real number to an integer");
    fn("ln", 1, &Ln, "natural logarithm of x");
    fn("log10", 1, &Log10, "logarithm base 10 of x");
    fn("logN", 2, &LogN, "logarithm base x of y");
    fn("power", 2, &Power, "power: x^y");
    fn("pow", 2, &Power, "power: x^y");
    fn("intpower", 2, &IntPowerFn, "integer power: x^y");
    fn("max", 2, &Max, "the maximum of both arguments");
    fn("min", 2, &Min, "the minimum of both arguments");
    fn("sin", 1, &Sin, "sine of an angle in rad");
    fn("cos", 1, &Cos, "cosine of an angle in rad");
    fn("tan", 1, &Tan, "tangent of an angle in rad");
    fn("arcsin", 1, &ArcSin, "inverse sine in rad");
    fn("arccos", 1, &ArcCos, "inverse cosine in rad");
    fn("arctan2", 2, &ArcTan2, "inverse tangent (x/y) in rad");
    fn("arctan", 1, &ArcTan, "inverse tangent in rad");
    fn("sinh", 1, &Sinh, "hyperbolic sine of an angle in rad");
    fn("cosh", 1, &Cosh, "hyperbolic cosine of an angle in rad");
    fn("tanh", 1, &Tanh, "hyperbolic tangent of an angle in rad");
    fn("arcsinh", 1, &ArcSinh, "inverse hyperbolic sine in rad");
    fn("arccosh", 1, &ArcCosh, "inverse hyperbolic cosine in rad");
    fn("arctanh", 1, &ArcTanh, "inverse hyperbolic tangent in rad");
    fn("degtorad", 1, &DegToRad, "conversion of degrees to radians");
    fn("radtodeg", 1, &RadToDeg, "conversion of rad to degrees");
    AddStringFunction("pos", "Position in of substring in string", &Pos);
}

} // namespace qlx
