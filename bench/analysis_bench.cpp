// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PairRatios.h"
#include "chart/math/RtHelpers.h"
#include "chart/math/TRtRealVector.h"
#include "chart/math/TRtSimplexFit.h"
#include "chartview/math/FFTs.h"
#include "chartview/math/TCurveFit.h"
#include "chartview/math/TMatrix.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace qlx;

namespace {

constexpr int kFftLengths[] = {1000, 1021, 1024, 1031, 2042, 4096, 4099, 44100, 65536, 65537, 1000000};
constexpr int kRepetitions = 3;

bool ShortMode()
{
    const char* value = std::getenv("QLX_BENCH_SHORT");
    return value && *value && *value != '0';
}
constexpr int kFitPoints = 10000;

std::vector<TSingleComplex> signal(int n)
{
    std::mt19937 gen(42);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<TSingleComplex> x(std::size_t(n), TSingleComplex{});
    for (auto& v : x)
        v = {d(gen), d(gen)};
    return x;
}

void FftQlx(benchmark::State& state, int n)
{
    const auto in = signal(n);
    std::vector<TSingleComplex> out(static_cast<std::size_t>(n));
    // The plan of the length is made on first use: here, before timing, as the peer's.
    FFTTransform(in.data(), out.data(), n);
    for ([[maybe_unused]] auto _ : state) {
        FFTTransform(in.data(), out.data(), n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// FFTW single precision at its best setting: a MEASURE plan, made once per length
// before any timing (the short mode of the test suite takes an ESTIMATE plan,
// whose figures are not reported).
struct TPeerFft {
    fftwf_complex* in = nullptr;
    fftwf_complex* out = nullptr;
    fftwf_plan plan = nullptr;
    bool same = false;
};

std::map<int, TPeerFft>& PeerFfts()
{
    static std::map<int, TPeerFft> peers;
    return peers;
}

TPeerFft& PeerFft(int n)
{
    TPeerFft& peer = PeerFfts()[n];
    if (peer.plan)
        return peer;
    peer.in = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * std::size_t(n)));
    peer.out = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * std::size_t(n)));
    // Planning with MEASURE overwrites the arrays, so the signal goes in afterwards.
    peer.plan = fftwf_plan_dft_1d(n, peer.in, peer.out, FFTW_FORWARD, ShortMode() ? FFTW_ESTIMATE : FFTW_MEASURE);
    const auto source = signal(n);
    for (int i = 0; i < n; ++i) {
        peer.in[i][0] = source[std::size_t(i)].re;
        peer.in[i][1] = source[std::size_t(i)].im;
    }
    // Both sides must compute the same spectrum for the figures to compare.
    std::vector<TSingleComplex> ours(static_cast<std::size_t>(n));
    FFTTransform(source.data(), ours.data(), n);
    fftwf_execute(peer.plan);
    double worst = 0, scale = 0;
    for (int i = 0; i < n; ++i) {
        worst = std::max(worst, std::hypot(double(peer.out[i][0]) - ours[std::size_t(i)].re,
                                           double(peer.out[i][1]) - ours[std::size_t(i)].im));
        scale = std::max(scale, std::hypot(double(peer.out[i][0]), double(peer.out[i][1])));
    }
    std::printf("fft_%d: largest difference from FFTW %.2e of the peak\n", n, worst / scale);
    peer.same = worst <= 1e-4 * scale;
    return peer;
}

void FftPeer(benchmark::State& state, int n)
{
    TPeerFft& peer = PeerFft(n);
    if (!peer.same) {
        state.SkipWithError("spectra differ");
        return;
    }
    for ([[maybe_unused]] auto _ : state) {
        fftwf_execute(peer.plan);
        benchmark::DoNotOptimize(peer.out);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Noisy degree-7 data over a few seconds of samples.
void loadFit(TCurveFit& fit)
{
    std::mt19937 gen(7);
    std::normal_distribution<double> noise(0.0, 0.01);
    fit.ClearData();
    for (int i = 0; i < kFitPoints; ++i) {
        const double x = i * 0.0005;
        double y = 0;
        for (int k = 7; k >= 0; --k)
            y = y * x + (k % 2 ? -1.0 : 1.0) / (k + 1);
        fit.AddPoint(x, y + noise(gen));
    }
}

void PolyFitQr(benchmark::State& state)
{
    TCurveFit fit;
    loadFit(fit);
    std::vector<double> k;
    double r2 = 0;
    for ([[maybe_unused]] auto _ : state) {
        if (!fit.PolynomialFit(7, k, r2))
            state.SkipWithError("fit failed");
        benchmark::DoNotOptimize(k.data());
    }
    state.counters["r2"] = r2;
}

// The normal equations: power sums of the kept points, explicit inverse of the
// Hankel matrix, then A⁻¹·M, as the least-squares component once solved them.
// False when the inverse is refused.
bool NormalEquations(const TCurveFit& fit, TMatrix& A, TMatrix& B, TMatrix& C)
{
    const int m = 8;
    std::vector<double> p(2 * m - 1, 0.0), q(m, 0.0);
    for (int i = 1; i <= fit.NumberOfPoints(); ++i) {
        const double x = fit.PointX(i), y = fit.PointY(i);
        double xk = 1;
        for (int k = 0; k < 2 * m - 1; ++k) {
            p[k] += xk;
            if (k < m)
                q[k] += y * xk;
            xk *= x;
        }
    }
    for (int b = 1; b <= m; ++b) {
        for (int c = 1; c <= m; ++c)
            A.SetElem(c, b, p[b + c - 2]);
        B.SetElem(1, b, q[b - 1]);
    }
    return A.Invert() && A.Multiply(&B, &C);
}

void PolyFitNormal(benchmark::State& state)
{
    TCurveFit fit;
    loadFit(fit);
    TMatrix A, B, C;
    A.Resize(8, 8);
    B.Resize(1, 8);
    C.Resize(1, 8);
    bool ok = true;
    for ([[maybe_unused]] auto _ : state) {
        ok = NormalEquations(fit, A, B, C);
        benchmark::DoNotOptimize(C.Elem(1, 1));
    }
    state.counters["solved"] = ok ? 1 : 0;
}

// The two fits of the same data, compared before any timing: the figures of a
// pair mean something only when both give the same polynomial.
void CompareFits()
{
    TCurveFit fit;
    loadFit(fit);
    std::vector<double> qr;
    double r2 = 0;
    const bool qrOk = fit.PolynomialFit(7, qr, r2);
    TMatrix A, B, C;
    A.Resize(8, 8);
    B.Resize(1, 8);
    C.Resize(1, 8);
    const bool normalOk = NormalEquations(fit, A, B, C);
    if (!qrOk || !normalOk) {
        std::printf("polyfit7_10k: %s refused; the pair's times are not of equal work\n",
                    !qrOk ? "the QR fit" : "the normal equations' inverse");
        return;
    }
    double worst = 0, largest = 0;
    for (int k = 0; k < 8; ++k) {
        worst = std::max(worst, std::abs(qr[std::size_t(k)] - C.Elem(1, k + 1)));
        largest = std::max(largest, std::abs(qr[std::size_t(k)]));
    }
    // Which of the two is nearer the least-squares optimum: the smaller sum of squares.
    const auto squares = [&fit](const auto& coefficient) {
        long double sum = 0;
        for (int i = 1; i <= fit.NumberOfPoints(); ++i) {
            long double y = 0;
            for (int k = 7; k >= 0; --k)
                y = y * fit.PointX(i) + coefficient(k);
            const long double r = fit.PointY(i) - y;
            sum += r * r;
        }
        return static_cast<double>(sum);
    };
    const double qrSquares = squares([&qr](int k) { return qr[std::size_t(k)]; });
    const double normalSquares = squares([&C](int k) { return C.Elem(1, k + 1); });
    std::printf("polyfit7_10k: largest coefficient difference QR against normal equations %.3g (%.3g of the "
                "largest coefficient); sums of squared residuals QR %.12g, normal equations %.12g\n",
                worst, worst / largest, qrSquares, normalSquares);
    std::fflush(stdout);
}

void SimplexFit300(benchmark::State& state)
{
    TRtRealVector X, Y;
    std::mt19937 gen(3);
    std::normal_distribution<double> noise(0.0, 0.01);
    for (int i = 0; i < kFitPoints; ++i) {
        const double x = i * 0.001;
        X.Add(x);
        Y.Add(2.0 * std::exp(-0.7 * x) + 0.5 + noise(gen));
    }
    TRtSimplexFit fit;
    fit.Iterations = 300;
    fit.FittingFunction = [](double x, const TRtRealArray& c) { return c[0] * std::exp(c[1] * x) + c[2]; };
    for ([[maybe_unused]] auto _ : state) {
        fit.SetVariables({1, -1, 1});
        fit.SimplexFit(X, Y, -1.7e308, 1.7e308, nullptr);
        benchmark::DoNotOptimize(fit.ChiSquare());
    }
    state.counters["chi2"] = fit.ChiSquare();
}

int RegisterAll()
{
    const int repetitions = ShortMode() ? 1 : kRepetitions;
    const auto repeat = [repetitions](benchmark::internal::Benchmark* b) {
        if (repetitions > 1)
            b->Repetitions(repetitions)->ReportAggregatesOnly(true);
        return b;
    };
    for (const int n : kFftLengths) {
        const std::string name = "fft_" + std::to_string(n);
        repeat(benchmark::RegisterBenchmark((name + "/qlx").c_str(), [n](benchmark::State& s) {
            FftQlx(s, n);
        }))->Unit(benchmark::kMicrosecond);
        repeat(benchmark::RegisterBenchmark((name + "/fftw").c_str(), [n](benchmark::State& s) {
            FftPeer(s, n);
        }))->Unit(benchmark::kMicrosecond);
    }
    repeat(benchmark::RegisterBenchmark("polyfit7_10k/qr", PolyFitQr))->Unit(benchmark::kMicrosecond);
    repeat(benchmark::RegisterBenchmark("polyfit7_10k/normal", PolyFitNormal))->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("simplexfit300_10k/qlx", SimplexFit300)->Unit(benchmark::kMillisecond);
    return 0;
}

const int Registered = RegisterAll();

// 1024, 4096 and 65536, the lengths spectra are mostly taken at, within 1.5x of
// FFTW; every other length within 3x.
double FftGoal(int n)
{
    return n == 1024 || n == 4096 || n == 65536 ? 1.5 : 3.0;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CompareFits();
    qlx::bench::TPairRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const int n : kFftLengths)
        reporter.PrintRatio("fft_" + std::to_string(n), "qlx", "fftw", FftGoal(n));
    reporter.PrintRatio("polyfit7_10k", "qr", "normal");
    // FFTW keeps its plans and what planning learnt until told: given back here, a
    // leak check at exit sees only what our own code kept.
    for (auto& entry : PeerFfts()) {
        TPeerFft& peer = entry.second;
        if (peer.plan)
            fftwf_destroy_plan(peer.plan);
        fftwf_free(peer.in);
        fftwf_free(peer.out);
    }
    PeerFfts().clear();
    fftwf_cleanup();
    benchmark::Shutdown();
    return 0;
}
