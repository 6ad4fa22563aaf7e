// ns per evaluation of typical calculated-column formulas: our compiled chains
// ("<name>/qlx") against muparser ("<name>/muparser") on the same expression
// and the same bound variables. muparser reorders constant arithmetic
// (a * 9 / 5 becomes a * 1.8, which may differ in the last bit); ours keeps
// the written order, so its results are exactly those of the formula.

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "PairRatios.h"
#include "coreFormula.h"

namespace {

struct Case {
    const char* name;
    const char* qlx;      // our syntax; lines of a program are separated by "\n"
    const char* muparser; // the same computation in muparser's syntax
};

const Case Cases[] = {
    {"sum_two_variables", "a + b", "a + b"},
    {"celsius_to_fahrenheit", "a * 9 / 5 + 32", "a * 9 / 5 + 32"},
    {"two_variable_arithmetic", "(a - b) * (a + b) / (a * b + 1)", "(a - b) * (a + b) / (a * b + 1)"},
    {"powers", "a^2 + b^3 - a^0.5", "a^2 + b^3 - a^0.5"},
    {"sin_exp_sqrt", "sin(a) * exp(-b) + sqrt(a*a + b*b)", "sin(a) * exp(-b) + sqrt(a*a + b*b)"},
    {"damped_wave", "2.5 * exp(-a / 3) * cos(6.283 * b)", "2.5 * exp(-a / 3) * cos(6.283 * b)"},
    {"twenty_terms",
     "a*1.5 + b*2.5 - a*b*0.25 + a/3 - b/7 + a*a*0.1 - b*b*0.2 + 3*a - 4*b + a*b/10 + 0.5*a + 0.25*b"
     " - a/b + b/a + 1.5 + a*0.01 - b*0.02 + (a+b)*0.3 - (a-b)*0.4 + a*b*a*0.001",
     "a*1.5 + b*2.5 - a*b*0.25 + a/3 - b/7 + a*a*0.1 - b*b*0.2 + 3*a - 4*b + a*b/10 + 0.5*a + 0.25*b"
     " - a/b + b/a + 1.5 + a*0.01 - b*0.02 + (a+b)*0.3 - (a-b)*0.4 + a*b*a*0.001"},
    // A column's formula of several lines has the value of its last line (the
    // earlier ones are compiled and checked only): the peer evaluates that line.
    {"program_three_lines", "c := a * 2\nd := c + b\nc * d + a", "c * d + a"},
};

struct Vars {
    double a = 1.25;
    double b = 0.75;
    double c = 2.5;
    double d = 3.25;
    // Inputs move a little every evaluation, as rows do.
    void Step()
    {
        a += 1e-9;
        b -= 1e-9;
    }
};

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

template <class Runner>
void Evaluate(benchmark::State& state, const Case& c)
{
    Vars vars;
    Runner runner(c, vars);
    // Both sides must compute the same thing for the figures to compare.
    Vars check;
    QlxRunner ours(c, check);
    Vars checkPeer;
    MuRunner peer(c, checkPeer);
    double x = ours.Value();
    double y = peer.Value();
    if (!(std::fabs(x - y) <= 1e-9 * std::fmax(1.0, std::fabs(y)))) {
        state.SkipWithError(("results differ: " + std::to_string(x) + " vs " + std::to_string(y)).c_str());
        return;
    }
    for (auto _ : state) {
        vars.Step();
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
