// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A model the user writes, y = A*sin(B*x + C) + D, fitted by our Levenberg-Marquardt
// through the formula engine, beside GSL's gsl_multifit_nlinear (trust-region LM
// with the model and its exact Jacobian in C, GSL's best setting for this model)
// on the same points from the same start. The peer's workspace is allocated
// outside the timed loop; both solutions are compared to 1e-9 relative before
// anything is timed, and each run reports its iteration count.

#include "PairRatios.h"

#include "chartview/math/TUserModel.h"

#include <benchmark/benchmark.h>
#include <gsl/gsl_blas.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <gsl/gsl_vector.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRepetitions = 5;
// The starting guess for the four coefficients, shared by both fitters so that each begins from
// the same point; the data are built with 2.5, 3, 0.7 and 1.
const double kStart[4] = {2.0, 2.9, 0.5, 0.8};

// Any non-empty value other than exactly "0" turns short mode on, so "00" or "no" also shrink the
// run.
bool ShortMode()
{
    const char* value = std::getenv("QLX_BENCH_SHORT");
    return value && *value && std::string(value) != "0";
}

struct Points {
    std::vector<double> x, y;
};

// 2.5·sin(3x + 0.7) + 1 over ten seconds with a small deterministic ripple, so
// the residuals are not zero.
const Points& Data(int n)
{
    // Each size's points are built once and kept; a later call with the same n finds them by a
    // linear search over the few sizes used.
    static std::vector<std::pair<int, Points>> cache;
    for (const auto& [size, points] : cache)
        if (size == n)
            return points;
    Points p;
    p.x.resize(std::size_t(n));
    p.y.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        // x runs from 0 at i = 0 to exactly 10 at i = n - 1; with n = 10000 the step is 10 / 9999,
        // about 0.0010001, and n must be at least 2 for the divisor to be nonzero.
        const double x = 10.0 * i / (n - 1);
        p.x[std::size_t(i)] = x;
        p.y[std::size_t(i)] = 2.5 * std::sin(3 * x + 0.7) + 1 + 0.01 * std::sin(1234.5 * i);
    }
    cache.emplace_back(n, std::move(p));
    return cache.back().second;
}

// The formula is compiled once per object, and a failed compile aborts the whole program rather
// than timing a model that cannot run.
struct Ours {
    qlx::TUserModel model;
    Ours()
    {
        std::string message;
        if (!model.Compile("A*sin(B*x + C) + D", message))
            std::abort();
    }
    bool Fit(const Points& p, qlx::TFitResult& r)
    {
        // Only the Converged status counts as success; every other status makes Fit return false.
        return qlx::FitUserModel(model, p.x, p.y, {kStart, kStart + 4}, r) == qlx::TModelFitStatus::Converged;
    }
};

// Residuals in the order the peer minimises: model minus measurement, with c holding amplitude,
// frequency, phase and offset at indices 0 to 3.
int SineF(const gsl_vector* c, void* data, gsl_vector* f)
{
    const Points& p = *static_cast<const Points*>(data);
    const double a = gsl_vector_get(c, 0), b = gsl_vector_get(c, 1), ph = gsl_vector_get(c, 2),
                 d = gsl_vector_get(c, 3);
    for (std::size_t i = 0; i < p.x.size(); ++i)
        gsl_vector_set(f, i, a * std::sin(b * p.x[i] + ph) + d - p.y[i]);
    return GSL_SUCCESS;
}

// The exact Jacobian row: d/dA = sin(Bx + C), d/dB = A·x·cos(Bx + C), d/dC = A·cos(Bx + C), d/dD =
// 1.
int SineDf(const gsl_vector* c, void* data, gsl_matrix* j)
{
    const Points& p = *static_cast<const Points*>(data);
    const double a = gsl_vector_get(c, 0), b = gsl_vector_get(c, 1), ph = gsl_vector_get(c, 2);
    for (std::size_t i = 0; i < p.x.size(); ++i) {
        const double s = std::sin(b * p.x[i] + ph), co = std::cos(b * p.x[i] + ph);
        gsl_matrix_set(j, i, 0, s);
        gsl_matrix_set(j, i, 1, a * p.x[i] * co);
        gsl_matrix_set(j, i, 2, a * co);
        gsl_matrix_set(j, i, 3, 1.0);
    }
    return GSL_SUCCESS;
}

// fdf.params points at the caller's Points, so those points must outlive the Peer; the workspace
// is allocated once and reused by every Fit.
struct Peer {
    gsl_multifit_nlinear_workspace* w = nullptr;
    gsl_multifit_nlinear_fdf fdf{};
    gsl_vector* start = gsl_vector_alloc(4);
    Points const* points;
    explicit Peer(const Points& p)
        : points(&p)
    {
        gsl_multifit_nlinear_parameters params = gsl_multifit_nlinear_default_parameters();
        // Replaces the default trust-region subproblem with plain Levenberg-Marquardt.
        params.trs = gsl_multifit_nlinear_trs_lm;
        w = gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &params, p.x.size(), 4);
        fdf.f = SineF;
        fdf.df = SineDf;
        fdf.n = p.x.size();
        fdf.p = 4;
        fdf.params = const_cast<Points*>(&p);
        for (int k = 0; k < 4; ++k)
            gsl_vector_set(start, std::size_t(k), kStart[k]);
    }
    ~Peer()
    {
        gsl_multifit_nlinear_free(w);
        gsl_vector_free(start);
    }
    bool Fit(double out[4], int& iterations)
    {
        // Re-initialising from start on every call makes each timed iteration begin at kStart
        // instead of at the previous solution.
        gsl_multifit_nlinear_init(start, &fdf, w);
        int info = 0;
        // At most 500 iterations, with step, gradient and function tolerances of 1e-14 and no
        // per-iteration callback.
        const int status = gsl_multifit_nlinear_driver(500, 1e-14, 1e-14, 1e-14, nullptr, nullptr, &info, w);
        for (int k = 0; k < 4; ++k)
            out[k] = gsl_vector_get(w->x, std::size_t(k));
        iterations = int(gsl_multifit_nlinear_niter(w));
        return status == GSL_SUCCESS;
    }
};

void FitOurs(benchmark::State& state, int n)
{
    const Points& p = Data(n);
    Ours ours;
    qlx::TFitResult r;
    for ([[maybe_unused]] auto _ : state) {
        if (!ours.Fit(p, r))
            state.SkipWithError("no convergence");
        benchmark::DoNotOptimize(r.values.data());
    }
    // Reports the iteration count of the last timed fit; every fit starts from the same point on
    // the same data.
    state.counters["iterations"] = r.iterations;
}

void FitPeer(benchmark::State& state, int n)
{
    const Points& p = Data(n);
    Peer peer(p);
    double c[4];
    int iterations = 0;
    for ([[maybe_unused]] auto _ : state) {
        if (!peer.Fit(c, iterations))
            state.SkipWithError("no convergence");
        benchmark::DoNotOptimize(c);
    }
    state.counters["iterations"] = iterations;
}

std::vector<int> Sizes()
{
    return ShortMode() ? std::vector<int>{10000} : std::vector<int>{10000, 1000000};
}

// Both sides must reach the same coefficients, or the times compare nothing.
bool CompareFits()
{
    bool same = true;
    for (const int n : Sizes()) {
        const Points& p = Data(n);
        Ours ours;
        qlx::TFitResult r;
        Peer peer(p);
        double c[4];
        int iterations = 0;
        // If ours fails the peer is not run, and the first failing size ends the check for every
        // size.
        if (!ours.Fit(p, r) || !peer.Fit(c, iterations)) {
            std::fprintf(stderr, "sine %d: a fit did not converge\n", n);
            return false;
        }
        for (int k = 0; k < 4; ++k) {
            // Relative to the peer's coefficient: peer 2.5 and ours 2.5000000025 give 1e-9, which
            // still passes because the test is <=.
            const double rel = std::fabs(r.values[std::size_t(k)] - c[k]) / std::fabs(c[k]);
            std::printf("sine %d: coefficient %d ours %.15g peer %.15g (relative %.1e)\n", n, k,
                        r.values[std::size_t(k)], c[k], rel);
            same = same && rel <= 1e-9;
        }
        std::printf("sine %d: iterations ours %d, peer %d\n", n, r.iterations, iterations);
    }
    return same;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The check runs before anything is registered, so differing fits end the program with no
    // times reported.
    if (!CompareFits()) {
        std::fprintf(stderr, "the fits differ by more than 1e-9 relative\n");
        return 1;
    }
    const int repetitions = ShortMode() ? 1 : kRepetitions;
    for (const int n : Sizes()) {
        const std::string name = "sine4_" + std::to_string(n);
        // Names such as "sine4_10000/qlx" pair with "sine4_10000/gsl"; the lambda captures n by
        // value so each registration keeps its own size.
        benchmark::RegisterBenchmark((name + "/qlx").c_str(), [n](benchmark::State& s) { FitOurs(s, n); })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(repetitions)
            ->ReportAggregatesOnly(repetitions > 1);
        benchmark::RegisterBenchmark((name + "/gsl").c_str(), [n](benchmark::State& s) { FitPeer(s, n); })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(repetitions)
            ->ReportAggregatesOnly(repetitions > 1);
    }
    qlx::bench::TPairRatioReporter reporter;
    // The reporter sees every result during the run so that PrintRatio can afterwards set each
    // size's qlx time against its gsl time.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const int n : Sizes())
        reporter.PrintRatio("sine4_" + std::to_string(n), "qlx", "gsl");
    benchmark::Shutdown();
    return 0;
}
