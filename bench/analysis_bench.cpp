#include "FFTs.h"
#include "RtHelpers.h"
#include "TCurveFit.h"
#include "TMatrix.h"
#include "TRtRealVector.h"
#include "TRtSimplexFit.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace qlx;

namespace {

constexpr int kFftLengths[] = {1024, 1000, 4096, 44100, 2 * 1021};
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
    for (auto _ : state) {
        FFTTransform(in.data(), out.data(), n);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void FftPeer(benchmark::State& state, int n)
{
    const auto source = signal(n);
    auto* in = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * std::size_t(n)));
    auto* out = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * std::size_t(n)));
    fftwf_plan plan = fftwf_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    for (int i = 0; i < n; ++i) {
        in[i][0] = source[std::size_t(i)].re;
        in[i][1] = source[std::size_t(i)].im;
    }
    // Both sides must compute the same spectrum for the figures to compare.
    std::vector<TSingleComplex> ours(static_cast<std::size_t>(n));
    FFTTransform(source.data(), ours.data(), n);
    fftwf_execute(plan);
    double worst = 0, scale = 0;
    for (int i = 0; i < n; ++i) {
        worst = std::max(worst, std::hypot(double(out[i][0]) - ours[std::size_t(i)].re,
                                           double(out[i][1]) - ours[std::size_t(i)].im));
        scale = std::max(scale, std::hypot(double(out[i][0]), double(out[i][1])));
    }
    if (worst > 1e-4 * scale)
        state.SkipWithError("spectra differ");
    for (auto _ : state) {
        fftwf_execute(plan);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * n);
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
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
    for (auto _ : state) {
        if (!fit.PolynomialFit(7, k, r2))
            state.SkipWithError("fit failed");
        benchmark::DoNotOptimize(k.data());
    }
    state.counters["r2"] = r2;
}

// The normal equations: power sums of the kept points, explicit inverse of the
// Hankel matrix, then A⁻¹·M, as the least-squares component once solved them.
void PolyFitNormal(benchmark::State& state)
{
    TCurveFit fit;
    loadFit(fit);
    const int m = 8;
    TMatrix A, B, C;
    A.Resize(m, m);
    B.Resize(1, m);
    C.Resize(1, m);
    bool ok = true;
    for (auto _ : state) {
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
        ok = A.Invert() && A.Multiply(&B, &C);
        benchmark::DoNotOptimize(C.Elem(1, 1));
    }
    // The figure is still timed when the inverse is refused, as it is here.
    state.counters["solved"] = ok ? 1 : 0;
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
    for (auto _ : state) {
        fit.SetVariables({1, -1, 1});
        fit.SimplexFit(X, Y, -1.7e308, 1.7e308, nullptr);
        benchmark::DoNotOptimize(fit.ChiSquare());
    }
    state.counters["chi2"] = fit.ChiSquare();
}

int RegisterAll()
{
    for (const int n : kFftLengths) {
        const std::string name = "fft_" + std::to_string(n);
        benchmark::RegisterBenchmark((name + "/qlx").c_str(), [n](benchmark::State& s) { FftQlx(s, n); });
        benchmark::RegisterBenchmark((name + "/fftw").c_str(), [n](benchmark::State& s) { FftPeer(s, n); });
    }
    benchmark::RegisterBenchmark("polyfit7_10k/qr", PolyFitQr)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("polyfit7_10k/normal", PolyFitNormal)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("simplexfit300_10k/qlx", SimplexFit300)->Unit(benchmark::kMillisecond);
    return 0;
}

const int Registered = RegisterAll();

} // namespace

BENCHMARK_MAIN();
