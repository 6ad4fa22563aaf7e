// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ns per evaluation of typical calculated-column formulas: our compiled chains
// ("<name>/qlx") against muparser ("<name>/muparser") on the same expression
// and the same bound variables, fed the same table of random rows.
//
// Before anything is timed, our result for every row of the table is compared
// bit for bit with the same expression compiled as C++ in the written order
// (a literal whole power such as a^2 is the integer power of the formula
// language: repeated squaring). muparser is the peer for speed only: its
// optimizer reorders constant arithmetic (a * 9 / 5 becomes a * 1.8, which may
// differ in the last bit), so it is held only to a loose agreement showing that
// it computes the same formula.

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "PairRatios.h"
#include "formula/TFormula.h"

namespace {

// The formula language's integer power, as its evaluator defines it.
double IntPow(double x, int n)
{
    double result = 1.0;
    double base = x;
    for (int e = n; e > 0; e >>= 1) {
        if (e & 1)
            result *= base;
        base *= base;
    }
    return result;
}

// What c and d hold: bound, never given rows.
constexpr double kBoundC = 2.5;
constexpr double kBoundD = 3.25;

struct Case {
    const char* name;
    const char* qlx;                   // our syntax; lines of a program are separated by "\n"
    const char* muparser;              // the same computation in muparser's syntax
    double (*cpp)(double a, double b); // the same computation written as C++
};

const Case Cases[] = {
    {"sum_two_variables", "a + b", "a + b", [](double a, double b) { return a + b; }},
    {"celsius_to_fahrenheit", "a * 9 / 5 + 32", "a * 9 / 5 + 32", [](double a, double) { return a * 9 / 5 + 32; }},
    {"two_variable_arithmetic", "(a - b) * (a + b) / (a * b + 1)", "(a - b) * (a + b) / (a * b + 1)",
     [](double a, double b) { return (a - b) * (a + b) / (a * b + 1); }},
    {"powers", "a^2 + b^3 - a^0.5", "a^2 + b^3 - a^0.5",
     [](double a, double b) { return IntPow(a, 2) + IntPow(b, 3) - std::pow(a, 0.5); }},
    {"sin_exp_sqrt", "sin(a) * exp(-b) + sqrt(a*a + b*b)", "sin(a) * exp(-b) + sqrt(a*a + b*b)",
     [](double a, double b) { return std::sin(a) * std::exp(-b) + std::sqrt(a * a + b * b); }},
    {"damped_wave", "2.5 * exp(-a / 3) * cos(6.283 * b)", "2.5 * exp(-a / 3) * cos(6.283 * b)",
     [](double a, double b) { return 2.5 * std::exp(-a / 3) * std::cos(6.283 * b); }},
    {"twenty_terms",
     "a*1.5 + b*2.5 - a*b*0.25 + a/3 - b/7 + a*a*0.1 - b*b*0.2 + 3*a - 4*b + a*b/10 + 0.5*a + 0.25*b"
     " - a/b + b/a + 1.5 + a*0.01 - b*0.02 + (a+b)*0.3 - (a-b)*0.4 + a*b*a*0.001",
     "a*1.5 + b*2.5 - a*b*0.25 + a/3 - b/7 + a*a*0.1 - b*b*0.2 + 3*a - 4*b + a*b/10 + 0.5*a + 0.25*b"
     " - a/b + b/a + 1.5 + a*0.01 - b*0.02 + (a+b)*0.3 - (a-b)*0.4 + a*b*a*0.001",
     [](double a, double b) {
         return a * 1.5 + b * 2.5 - a * b * 0.25 + a / 3 - b / 7 + a * a * 0.1 - b * b * 0.2 + 3 * a - 4 * b +
                a * b / 10 + 0.5 * a + 0.25 * b - a / b + b / a + 1.5 + a * 0.01 - b * 0.02 + (a + b) * 0.3 -
                (a - b) * 0.4 + a * b * a * 0.001;
     }},
    // A column's formula of several lines has the value of its last line (the
    // earlier ones are compiled and checked only, c and d keep their bound
    // values): the peer evaluates that line.
    {"program_three_lines", "c := a * 2\nd := c + b\nc * d + a", "c * d + a",
     [](double a, double) { return kBoundC * kBoundD + a; }},
};

struct Vars {
    double a = 1.25;
    double b = 0.75;
    double c = kBoundC;
    double d = kBoundD;
};

// Rows of random inputs, the same for every case and both sides: a in (0, 100]
// (its square root is taken), b in [-100, 100] away from 0 (it divides).
constexpr int kRows = 4096;
struct Row {
    double a, b;
};
const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = [] {
        std::mt19937_64 generator(20261214);
        std::uniform_real_distribution<double> ua(1e-3, 100.0), ub(-100.0, 100.0);
        std::vector<Row> r(kRows);
        for (Row& row : r) {
            row.a = ua(generator);
            do
                row.b = ub(generator);
            while (std::fabs(row.b) < 1e-3);
        }
        return r;
    }();
    return rows;
}

// Our side: the formula object of a calculated column, evaluated the way the
// column does for every row (the last error cleared, then the value that turns
// a failure into an empty cell). A program runs all its lines.
class QlxRunner {
public:
    QlxRunner(const Case& c, Vars& v)
    {
        FFormula.BindVariable("a", &v.a);
        FFormula.BindVariable("b", &v.b);
        FFormula.BindVariable("c", &v.c);
        FFormula.BindVariable("d", &v.d);
        FFormula.Compile(c.qlx);
    }
    double Value()
    {
        FFormula.ClearLastError();
        return FFormula.TryValue();
    }

private:
    qlx::TFormula FFormula;
};

class MuRunner {
public:
    MuRunner(const Case& c, Vars& v)
    {
        FParser.DefineVar("a", &v.a);
        FParser.DefineVar("b", &v.b);
        FParser.DefineVar("c", &v.c);
        FParser.DefineVar("d", &v.d);
        // Its best setting: the bytecode optimizer folds constants (on by default).
        FParser.EnableOptimizer(true);
        FParser.SetExpr(c.muparser);
        FParser.Eval();
    }
    double Value() { return FParser.Eval(); }

private:
    mu::Parser FParser;
};

// Whether ours gives, for every row, the bits of the expression written as C++,
// and muparser a value close to it; the first row that does not is described.
std::string CheckResults(const Case& c)
{
    Vars ourVars, peerVars;
    QlxRunner ours(c, ourVars);
    MuRunner peer(c, peerVars);
    for (const Row& row : Rows()) {
        const double expected = c.cpp(row.a, row.b);
        ourVars.a = peerVars.a = row.a;
        ourVars.b = peerVars.b = row.b;
        const double x = ours.Value();
        const double y = peer.Value();
        char text[200];
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): bit for bit is the point, same operations, same bits
        if (std::memcmp(&x, &expected, sizeof x) != 0) {
            std::snprintf(text, sizeof text, "a=%.17g b=%.17g: ours %.17g, written order %.17g", row.a, row.b, x,
                          expected);
            return text;
        }
        if (!(std::fabs(y - expected) <= 1e-9 * std::fmax(1.0, std::fabs(expected)))) {
            std::snprintf(text, sizeof text, "a=%.17g b=%.17g: muparser %.17g, written order %.17g", row.a, row.b, y,
                          expected);
            return text;
        }
    }
    return {};
}

template <class Runner>
void Evaluate(benchmark::State& state, const Case& c)
{
    const std::string differs = CheckResults(c);
    if (!differs.empty()) {
        state.SkipWithError(("results differ at " + differs).c_str());
        return;
    }
    Vars vars;
    Runner runner(c, vars);
    const std::vector<Row>& rows = Rows();
    unsigned k = 0;
    for ([[maybe_unused]] auto _ : state) {
        const Row& row = rows[k++ % kRows];
        vars.a = row.a;
        vars.b = row.b;
        benchmark::DoNotOptimize(runner.Value());
    }
    state.SetItemsProcessed(state.iterations());
}

bool ShortMode()
{
    const char* value = std::getenv("QLX_BENCH_SHORT");
    return value && *value && *value != '0';
}

int RegisterAll()
{
    const int repetitions = ShortMode() ? 1 : 3;
    for (const Case& c : Cases) {
        for (auto* b : {benchmark::RegisterBenchmark((std::string(c.name) + "/qlx").c_str(),
                                                     [&c](benchmark::State& s) { Evaluate<QlxRunner>(s, c); }),
                        benchmark::RegisterBenchmark((std::string(c.name) + "/muparser").c_str(),
                                                     [&c](benchmark::State& s) { Evaluate<MuRunner>(s, c); })})
            if (repetitions > 1)
                b->Repetitions(repetitions)->ReportAggregatesOnly(true);
    }
    return 0;
}

const int Registered = RegisterAll();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    qlx::bench::TPairRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Case& c : Cases)
        reporter.PrintRatio(c.name, "qlx", "muparser", 1.0);
    benchmark::Shutdown();
    return 0;
}
