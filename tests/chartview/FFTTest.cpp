// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chartview/math/FFTPlan.h"
#include "chartview/math/FFTs.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <complex>
#include <ostream>
#include <random>
#include <vector>

using namespace qlx;

namespace {

// Returns the factor list FFTFactorize writes for n, cut to the count it reports; the cases below
// expect 1024 as {4, 4, 8, 8} and 14 as {7, 2}, so the list follows the order of the passes rather
// than sorted order.
std::vector<int> factorsOf(int n)
{
    int count = 0;
    TFFTFactors f{};
    FFTFactorize(n, count, f);
    return {f.begin(), f.begin() + count};
}

// Reference DFT in double with the negative exponent, X[k] = Σ x[m]·e^(−2πi·km/n), costing n²
// products; tests use it only for lengths where that is affordable.
std::vector<std::complex<double>> directDft(const std::vector<TSingleComplex>& x)
{
    const std::size_t n = x.size();
    std::vector<std::complex<double>> out(n);
    for (std::size_t k = 0; k < n; ++k) {
        std::complex<double> sum = 0;
        for (std::size_t m = 0; m < n; ++m) {
            // Reducing k·m modulo n before scaling keeps the angle within one turn, so cos and sin
            // keep their accuracy at large indices.
            const double a = -2.0 * M_PI * double((k * m) % n) / double(n);
            sum += std::complex<double>(x[m].re, x[m].im) * std::complex<double>(std::cos(a), std::sin(a));
        }
        out[k] = sum;
    }
    return out;
}

// Both parts are uniform in [−1, 1) and repeatable from the seed; most tests seed with n, so each
// length gets its own fixed signal.
std::vector<TSingleComplex> randomSignal(int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<TSingleComplex> x(n);
    for (auto& v : x)
        v = {d(gen), d(gen)};
    return x;
}

// Largest error against the double-precision DFT, relative to the largest output.
double relativeError(const std::vector<TSingleComplex>& in)
{
    // Runs FFTTransform out of place, then divides the worst bin error by the largest reference
    // magnitude, so the bound does not depend on the signal's scale.
    const int n = int(in.size());
    std::vector<TSingleComplex> out(n);
    FFTTransform(in.data(), out.data(), n);
    const auto ref = directDft(in);
    double maxRef = 0, maxErr = 0;
    for (int k = 0; k < n; ++k) {
        maxRef = std::max(maxRef, std::abs(ref[k]));
        maxErr = std::max(maxErr, std::abs(ref[k] - std::complex<double>(out[k].re, out[k].im)));
    }
    return maxErr / maxRef;
}

// Largest error at the given bins against the double-precision sum, relative to
// the typical bin of a random signal, √n.
double sampledBinError(const std::vector<TSingleComplex>& in, const std::vector<TSingleComplex>& out,
                       const std::vector<int>& bins)
{
    const int n = int(in.size());
    double worst = 0;
    for (const int k : bins) {
        std::complex<double> sum = 0;
        for (int m = 0; m < n; ++m) {
            // The cast to long long keeps k·m from overflowing int: at n near a million, k·m
            // reaches about 10^12.
            const double a = -2.0 * M_PI * double((long long)k * m % n) / n;
            sum += std::complex<double>(in[m].re, in[m].im) * std::complex<double>(std::cos(a), std::sin(a));
        }
        worst = std::max(worst, std::abs(sum - std::complex<double>(out[k].re, out[k].im)));
    }
    // A random signal with parts in [−1, 1) gives bins of size around √n, so errors are measured
    // against a typical bin without needing the whole spectrum's peak.
    return worst / std::sqrt(double(n));
}

// Bins spread over the whole spectrum, the ends included.
std::vector<int> someBins(int n)
{
    // The fixed bins cover zero, the first two, a third, the middle and the last two; nine more
    // come from a generator seeded with n, so a given length always checks the same bins.
    std::vector<int> bins{0, 1, 2, n / 3, n / 2, n - 2, n - 1};
    std::mt19937 gen(static_cast<unsigned>(n));
    std::uniform_int_distribution<int> d(0, n - 1);
    for (int i = 0; i < 9; ++i)
        bins.push_back(d(gen));
    return bins;
}

// One expectation: a length and the factor list FFTFactorize must report for it.
struct FactorCase {
    int n;
    std::vector<int> factors;
};

class FFTFactorizeTest : public ::testing::TestWithParam<FactorCase> { };

TEST_P(FFTFactorizeTest, ListsFactorsInPassOrder)
{
    EXPECT_EQ(factorsOf(GetParam().n), GetParam().factors);
}

// Length 1 yields {1}, not an empty list, and large primes such as 1021 and 1031 stay as single
// factors.
INSTANTIATE_TEST_SUITE_P(Lengths, FFTFactorizeTest,
                         ::testing::Values(FactorCase{1, {1}}, FactorCase{1024, {4, 4, 8, 8}},
                                           FactorCase{1000, {10, 10, 10}}, FactorCase{60, {2, 3, 10}},
                                           FactorCase{6, {2, 3}}, FactorCase{14, {7, 2}}, FactorCase{49, {7, 7}},
                                           FactorCase{182, {13, 7, 2}}, FactorCase{16, {4, 4}},
                                           FactorCase{128, {4, 4, 8}}, FactorCase{2042, {1021, 2}},
                                           FactorCase{44100, {7, 7, 3, 3, 10, 10}}, FactorCase{2062, {1031, 2}}));

// The whole spectrum against the direct sum in long double, its error in the
// root-mean-square sense relative to the spectrum's: a sound single-precision
// transform stays within a small multiple of log2(n) roundings. Lengths cover
// each pass kind (the first pass of eight over whole vectors, narrow and general
// passes, radices 2 to 31, interleaved input and output) and the convolutions.
struct DftCase {
    int n;
    // Multiple of log2(n)·ε the error may reach.
    double factor;
};

// Lets gtest print a case as its length and bound instead of raw bytes.
void PrintTo(const DftCase& c, std::ostream* os)
{
    *os << "n = " << c.n << ", " << c.factor << "·log2(n)·ε";
}

class FFTAgainstDirectDftTest : public ::testing::TestWithParam<DftCase> { };

TEST_P(FFTAgainstDirectDftTest, SpectrumWithinRoundingOfTheLongDoubleSum)
{
    const int n = GetParam().n;
    // The seed n·31 + 5 differs from the seed n used elsewhere, so this suite sees other signals.
    const auto in = randomSignal(n, unsigned(n) * 31 + 5);
    std::vector<TSingleComplex> out(static_cast<std::size_t>(n));
    FFTTransform(in.data(), out.data(), n);
    // Twiddle tables in long double for the n angles; the inner loop reaches index k·m mod n by
    // adding k and wrapping once, avoiding both the product and its overflow.
    std::vector<long double> cosine(static_cast<std::size_t>(n)), sine(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        // π is written out to long double precision because M_PI is a double.
        const long double a = -2.0L * 3.141592653589793238462643383279502884L * k / n;
        cosine[std::size_t(k)] = std::cos(a);
        sine[std::size_t(k)] = std::sin(a);
    }
    long double error = 0, energy = 0;
    for (int k = 0; k < n; ++k) {
        long double re = 0, im = 0;
        long long at = 0;
        for (int m = 0; m < n; ++m) {
            re += in[std::size_t(m)].re * cosine[std::size_t(at)] - in[std::size_t(m)].im * sine[std::size_t(at)];
            im += in[std::size_t(m)].re * sine[std::size_t(at)] + in[std::size_t(m)].im * cosine[std::size_t(at)];
            at += k;
            if (at >= n)
                at -= n;
        }
        const long double dr = re - out[std::size_t(k)].re, di = im - out[std::size_t(k)].im;
        error += dr * dr + di * di;
        energy += re * re + im * im;
    }
    // Root-mean-square relative error: the square root of the summed squared error over the summed
    // spectral energy.
    const double relative = double(std::sqrt(error / energy));
    // For n = 1024 and factor 0.5, the bound is 0.5·10·FLT_EPSILON ≈ 6e-7; the max with 1 keeps
    // log2 from going below one.
    const double bound = GetParam().factor * std::max(1.0, std::log2(double(n))) * double(FLT_EPSILON);
    // The message gives the error reached in units of log2(n)·ε, directly comparable to the case's
    // factor.
    EXPECT_LT(relative, bound) << "n = " << n << ": " << relative / (std::log2(double(n)) * FLT_EPSILON)
                               << " log2(n)·ε";
}

// The prime and prime-bearing lengths (37, 1021, 1031, 2042, 4099) get factor 1, twice the
// allowance of the smooth ones; the lambda names each case by its length.
INSTANTIATE_TEST_SUITE_P(Lengths, FFTAgainstDirectDftTest,
                         ::testing::Values(DftCase{2, 0.5}, DftCase{3, 0.5}, DftCase{4, 0.5}, DftCase{7, 0.5},
                                           DftCase{8, 0.5}, DftCase{16, 0.5}, DftCase{31, 0.5}, DftCase{32, 0.5},
                                           DftCase{60, 0.5}, DftCase{64, 0.5}, DftCase{72, 0.5}, DftCase{128, 0.5},
                                           DftCase{192, 0.5}, DftCase{256, 0.5}, DftCase{480, 0.5}, DftCase{512, 0.5},
                                           DftCase{1000, 0.5}, DftCase{1024, 0.5}, DftCase{2048, 0.5},
                                           DftCase{4096, 0.5}, DftCase{37, 1}, DftCase{1021, 1}, DftCase{1031, 1},
                                           DftCase{2042, 1}, DftCase{4099, 1}),
                         [](const ::testing::TestParamInfo<DftCase>& info) { return std::to_string(info.param.n); });

// Up to 16 the bound is 3e-7; above that it is max(4e-6, 2.5e-8·n), flat at 4e-6 until n = 160 and
// 7.5e-6 at n = 300.
TEST(FFTTransformTest, EveryShortLengthMatchesTheDirectDft)
{
    // Single-precision sums: the error grows with the length of the odd-prime kernels.
    for (int n = 1; n <= 300; ++n)
        EXPECT_LT(relativeError(randomSignal(n, unsigned(n))), n <= 16 ? 3e-7 : std::max(4e-6, 2.5e-8 * n))
            << "n = " << n;
}

TEST(FFTTransformTest, EveryLengthUpTo2042MatchesTheDirectDftAtSampledBins)
{
    // Only seven bins per length are summed directly, about 7·n products each; ASSERT stops the
    // loop at the first failing length.
    for (int n = 301; n <= 2042; ++n) {
        const auto in = randomSignal(n, unsigned(n));
        std::vector<TSingleComplex> out(static_cast<std::size_t>(n));
        FFTTransform(in.data(), out.data(), n);
        ASSERT_LT(sampledBinError(in, out, {0, 1, 2, n / 3, n / 2, n - 2, n - 1}), 2e-6) << "n = " << n;
    }
}

TEST(FFTTransformTest, LongAndLargePrimeLengthsMatchTheDirectDft)
{
    // 1009 * 2 is 2018, a large prime times two.
    for (const int n : {1000, 1021, 1024, 2042, 1009 * 2})
        EXPECT_LT(relativeError(randomSignal(n, unsigned(n))), 3e-5) << "n = " << n;
}

// A unit impulse at index 0 has a flat spectrum of ones; at index 1 it gives e^(−2πik/7), so the
// imaginary part is −sin, which pins the forward sign convention.
TEST(FFTTransformTest, ImpulsesGiveUnitCirclePoints)
{
    std::vector<TSingleComplex> in(7), out(7);
    in[0] = {1, 0};
    FFTTransform(in.data(), out.data(), 7);
    for (const auto& v : out) {
        EXPECT_NEAR(v.re, 1.0, 1e-6);
        EXPECT_NEAR(v.im, 0.0, 1e-6);
    }
    // The buffer is reused, so the first impulse is cleared before placing the second.
    in[0] = {0, 0};
    in[1] = {1, 0};
    FFTTransform(in.data(), out.data(), 7);
    for (int k = 0; k < 7; ++k) {
        EXPECT_NEAR(out[k].re, std::cos(2 * M_PI * k / 7), 1e-6);
        EXPECT_NEAR(out[k].im, -std::sin(2 * M_PI * k / 7), 1e-6);
    }
}

TEST(FFTTransformTest, OnesGiveTheLengthAtZeroOnly)
{
    // Input and output are the same buffer; all ones sum to 1024 in bin 0 and cancel in every
    // other bin to within 1e-3.
    std::vector<TSingleComplex> data(1024, TSingleComplex{1, 0});
    FFTTransform(data.data(), data.data(), 1024);
    EXPECT_FLOAT_EQ(data[0].re, 1024.0f);
    EXPECT_FLOAT_EQ(data[0].im, 0.0f);
    for (int k = 1; k < 1024; ++k)
        ASSERT_LT(std::hypot(data[k].re, data[k].im), 1e-3) << k;
}

TEST(FFTTransformTest, InPlaceEqualsSeparateArrays)
{
    // ASSERT_EQ on floats demands bit-identical results, so the in-place path must perform exactly
    // the arithmetic of the out-of-place one, across smooth, prime and mixed lengths.
    for (const int n : {8, 10, 60, 1024, 1021, 1031, 2 * 1021, 4099}) {
        const auto in = randomSignal(n, 7);
        std::vector<TSingleComplex> out(n), same = in;
        FFTTransform(in.data(), out.data(), n);
        FFTTransform(same.data(), same.data(), n);
        for (int k = 0; k < n; ++k) {
            ASSERT_EQ(out[k].re, same[k].re);
            ASSERT_EQ(out[k].im, same[k].im);
        }
    }
}

TEST(FFTTransformTest, LengthsZeroAndOne)
{
    // Length 0 must leave the output untouched (still 9); length 1 is a plain copy of the input.
    TSingleComplex in{3, -2}, out{9, 9};
    FFTTransform(&in, &out, 0);
    EXPECT_EQ(out.re, 9);
    FFTTransform(&in, &out, 1);
    EXPECT_EQ(out.re, 3);
    EXPECT_EQ(out.im, -2);
}

TEST(FFTTransformTest, LengthsWithLargePrimeFactorsMatchTheDirectDft)
{
    // Primes above the direct radices go through a convolution: alone (1031,
    // 4099, whose n - 1 has the large factor 683), next to a smooth part (2·1021,
    // 6·1031), or twice (1031·1033 = 1,065,023).
    for (const int n : {37, 1031, 2 * 1021, 4099, 6 * 1031})
        EXPECT_LT(relativeError(randomSignal(n, unsigned(n))), 3e-5) << "n = " << n;
    // These lengths are too long for the full direct sum, so only the bins from someBins are
    // checked.
    for (const int n : {65537, 1031 * 1033}) {
        const auto in = randomSignal(n, unsigned(n));
        std::vector<TSingleComplex> out(static_cast<std::size_t>(n));
        FFTTransform(in.data(), out.data(), n);
        EXPECT_LT(sampledBinError(in, out, someBins(n)), 2e-6) << "n = " << n;
    }
}

// Random lengths up to a million: bins against the direct sum, and the whole
// spectrum through its energy (Parseval: Σ|X|² = n·Σ|x|²).
TEST(FFTTransformTest, RandomLengthsUpToAMillionMatchTheDirectDftAndKeepTheEnergy)
{
    // The fixed seed makes the eight drawn lengths the same on every run.
    std::mt19937 gen(2024);
    std::uniform_int_distribution<int> d(2, 1000000);
    for (int i = 0; i < 8; ++i) {
        const int n = d(gen);
        const auto in = randomSignal(n, unsigned(n));
        std::vector<TSingleComplex> out(static_cast<std::size_t>(n));
        FFTTransform(in.data(), out.data(), n);
        EXPECT_LT(sampledBinError(in, out, someBins(n)), 2e-6) << "n = " << n;
        double energyIn = 0, energyOut = 0;
        for (int k = 0; k < n; ++k) {
            energyIn += double(in[k].re) * in[k].re + double(in[k].im) * in[k].im;
            energyOut += double(out[k].re) * out[k].re + double(out[k].im) * out[k].im;
        }
        // The forward transform is unnormalized, so Parseval gives Σ|X|² = n·Σ|x|² and the ratio
        // must be 1 within 1e-5; energies are summed in double.
        EXPECT_NEAR(energyOut / (n * energyIn), 1.0, 1e-5) << "n = " << n;
    }
}

// A pure tone of whole cycles lands in one bin: checks every bin of the long
// lengths, where the direct transform would take too long.
TEST(FFTTransformTest, TonesOfLongLengthsFallInTheirBin)
{
    for (const int n : {65537, 999983, 1000000, 2 * 499979}) {
        // The tone e^(+2πi·f·m/n) puts n into bin f and nothing elsewhere; for n = 1000000, f =
        // 142860.
        const int f = n / 7 + 3;
        std::vector<TSingleComplex> in(static_cast<std::size_t>(n)), out(in.size());
        for (int m = 0; m < n; ++m) {
            // The long long product keeps f·m exact before it is reduced modulo n.
            const double a = 2.0 * M_PI * double((long long)f * m % n) / n;
            in[m] = {float(std::cos(a)), float(std::sin(a))};
        }
        FFTTransform(in.data(), out.data(), n);
        EXPECT_NEAR(out[f].re / n, 1.0, 1e-5) << "n = " << n;
        EXPECT_NEAR(out[f].im / n, 0.0, 1e-5) << "n = " << n;
        double leak = 0;
        for (int k = 0; k < n; ++k)
            if (k != f)
                leak = std::max(leak, double(std::hypot(out[k].re, out[k].im)));
        // Leakage is the largest magnitude over every other bin, scaled by n like the peak.
        EXPECT_LT(leak / n, 1e-5) << "n = " << n;
    }
}

// Every way of computing a length, with every kernel set this processor runs
// (the portable one always): each equals the direct transform, and the sets
// agree with each other.
TEST(FFTTransformTest, EveryPlanKindAndKernelSetMatchesTheDirectDft)
{
    using fft::TPlanKind;
    // Each case forces one plan kind on a length: Rader on primes, Bluestein even on smooth 1000
    // and tiny 3, Split on a large prime times a smooth part.
    const struct {
        int n;
        TPlanKind kind;
    } cases[] = {
        {1024, TPlanKind::Stockham},
        {1000, TPlanKind::Stockham},
        {44100 / 10, TPlanKind::Stockham},
        {2 * 3 * 5 * 7 * 11, TPlanKind::Stockham},
        {13 * 17 * 3, TPlanKind::Stockham},
        {29 * 31, TPlanKind::Stockham},
        {1031, TPlanKind::Rader},
        {4099, TPlanKind::Rader},
        {37, TPlanKind::Rader},
        {1031, TPlanKind::Bluestein},
        {1000, TPlanKind::Bluestein},
        {3, TPlanKind::Bluestein},
        {2 * 1021, TPlanKind::Split},
        {24 * 37, TPlanKind::Split},
        {1021 * 3, TPlanKind::Split},
    };
    // The first kernel set must be "generic"; its results serve as the baseline for comparing the
    // other sets.
    const auto sets = fft::UsableKernels();
    ASSERT_FALSE(sets.empty());
    EXPECT_STREQ(sets.front()->name, "generic");
    for (const auto& c : cases) {
        const auto in = randomSignal(c.n, unsigned(c.n) + 1);
        const auto ref = directDft(in);
        double peak = 0;
        for (const auto& v : ref)
            peak = std::max(peak, std::abs(v));
        std::vector<std::vector<TSingleComplex>> results;
        for (const fft::TKernelSet* set : sets) {
            const auto plan = fft::MakePlan(c.n, *set, c.kind);
            // The plan must report the kind that was asked for, so MakePlan never silently
            // substitutes another.
            ASSERT_EQ(plan->Data().kind, c.kind) << "n = " << c.n << " " << set->name;
            std::vector<TSingleComplex> out(static_cast<std::size_t>(c.n));
            fft::Run(*plan, in.data(), out.data());
            double err = 0;
            for (int k = 0; k < c.n; ++k)
                err = std::max(err, std::abs(ref[k] - std::complex<double>(out[k].re, out[k].im)));
            // The error is taken relative to the reference peak and reported with the plan's own
            // description.
            EXPECT_LT(err / peak, 3e-5) << "n = " << c.n << " " << plan->Describe() << " " << set->name;
            results.push_back(std::move(out));
        }
        // Every other set is compared against results[0], the generic set, within 3e-5 of the
        // peak.
        for (std::size_t s = 1; s < results.size(); ++s) {
            double diff = 0;
            for (int k = 0; k < c.n; ++k)
                diff = std::max(
                    diff, double(std::hypot(results[s][k].re - results[0][k].re, results[s][k].im - results[0][k].im)));
            EXPECT_LT(diff / peak, 3e-5) << "n = " << c.n << " " << sets[s]->name << " against generic";
        }
    }
}

} // namespace
