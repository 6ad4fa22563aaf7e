#include "FFTs.h"
#include "RtMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

using namespace qlx;

namespace {

std::vector<int> factorsOf(int n)
{
    int count = 0;
    TFFTFactors f{};
    FFTFactorize(n, count, f);
    return {f.begin(), f.begin() + count};
}

std::vector<std::complex<double>> directDft(const std::vector<TSingleComplex>& x)
{
    const std::size_t n = x.size();
    std::vector<std::complex<double>> out(n);
    for (std::size_t k = 0; k < n; ++k) {
        std::complex<double> sum = 0;
        for (std::size_t m = 0; m < n; ++m) {
            const double a = -2.0 * M_PI * double((k * m) % n) / double(n);
            sum += std::complex<double>(x[m].re, x[m].im) * std::complex<double>(std::cos(a), std::sin(a));
        }
        out[k] = sum;
    }
    return out;
}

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

int largestPrimeFactor(int n)
{
    int largest = 1;
    for (int d = 2; d * d <= n; ++d)
        while (n % d == 0) {
            largest = d;
            n /= d;
        }
    return n > 1 ? n : largest;
}

struct FactorCase {
    int n;
    std::vector<int> factors;
};

class FFTFactorizeTest : public ::testing::TestWithParam<FactorCase> {};

TEST_P(FFTFactorizeTest, ListsFactorsInPassOrder)
{
    EXPECT_EQ(factorsOf(GetParam().n), GetParam().factors);
}

INSTANTIATE_TEST_SUITE_P(Lengths, FFTFactorizeTest,
                         ::testing::Values(FactorCase{1, {1}}, FactorCase{1024, {4, 4, 8, 8}},
                                           FactorCase{1000, {10, 10, 10}}, FactorCase{60, {2, 3, 10}},
                                           FactorCase{6, {2, 3}}, FactorCase{14, {7, 2}}, FactorCase{49, {7, 7}},
                                           FactorCase{182, {13, 7, 2}}, FactorCase{16, {4, 4}},
                                           FactorCase{128, {4, 4, 8}}, FactorCase{2042, {1021, 2}},
                                           FactorCase{44100, {7, 7, 3, 3, 10, 10}},
                                           FactorCase{2062, {1031, 2}}));

TEST(FFTTransformTest, EveryShortLengthMatchesTheDirectDft)
{
    // Single-precision sums: the error grows with the length of the odd-prime kernels.
    for (int n = 1; n <= 300; ++n)
        EXPECT_LT(relativeError(randomSignal(n, unsigned(n))), n <= 16 ? 3e-7 : std::max(4e-6, 2.5e-8 * n)) << "n = " << n;
}

TEST(FFTTransformTest, EveryLengthUpTo2042IsRefusedOrMatchesTheDirectDftAtSampledBins)
{
    for (int n = 301; n <= 2042; ++n) {
        const auto in = randomSignal(n, unsigned(n));
        std::vector<TSingleComplex> out(static_cast<std::size_t>(n));
        if (largestPrimeFactor(n) > 1021) {
            ASSERT_THROW(FFTTransform(in.data(), out.data(), n), EMathError) << "n = " << n;
            continue;
        }
        FFTTransform(in.data(), out.data(), n);
        double worst = 0;
        for (const int k : {0, 1, 2, n / 3, n / 2, n - 2, n - 1}) {
            std::complex<double> sum = 0;
            for (int m = 0; m < n; ++m) {
                const double a = -2.0 * M_PI * double((long long)k * m % n) / n;
                sum += std::complex<double>(in[m].re, in[m].im) * std::complex<double>(std::cos(a), std::sin(a));
            }
            worst = std::max(worst, std::abs(sum - std::complex<double>(out[k].re, out[k].im)));
        }
        // Relative to the typical bin of a random signal, √n.
        ASSERT_LT(worst / std::sqrt(double(n)), 2e-6) << "n = " << n;
    }
}

TEST(FFTTransformTest, LongAndLargePrimeLengthsMatchTheDirectDft)
{
    for (const int n : {1000, 1021, 1024, 2042, 1009 * 2})
        EXPECT_LT(relativeError(randomSignal(n, unsigned(n))), 3e-5) << "n = " << n;
}

TEST(FFTTransformTest, ImpulsesGiveUnitCirclePoints)
{
    std::vector<TSingleComplex> in(7), out(7);
    in[0] = {1, 0};
    FFTTransform(in.data(), out.data(), 7);
    for (const auto& v : out) {
        EXPECT_NEAR(v.re, 1.0, 1e-6);
        EXPECT_NEAR(v.im, 0.0, 1e-6);
    }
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
    std::vector<TSingleComplex> data(1024, TSingleComplex{1, 0});
    FFTTransform(data.data(), data.data(), 1024);
    EXPECT_FLOAT_EQ(data[0].re, 1024.0f);
    EXPECT_FLOAT_EQ(data[0].im, 0.0f);
    for (int k = 1; k < 1024; ++k)
        ASSERT_LT(std::hypot(data[k].re, data[k].im), 1e-3) << k;
}

TEST(FFTTransformTest, InPlaceEqualsSeparateArrays)
{
    for (const int n : {8, 10, 60, 1024, 1021}) {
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
    TSingleComplex in{3, -2}, out{9, 9};
    FFTTransform(&in, &out, 0);
    EXPECT_EQ(out.re, 9);
    FFTTransform(&in, &out, 1);
    EXPECT_EQ(out.re, 3);
    EXPECT_EQ(out.im, -2);
}

TEST(FFTTransformTest, RefusesPrimeFactorsAbove1021AndLeavesOutputAlone)
{
    for (const int n : {2 * 1031, 1031, 1031 * 1033}) {
        std::vector<TSingleComplex> in(1, TSingleComplex{1, 1}), out(4, TSingleComplex{5, 5});
        in.resize(std::size_t(n), TSingleComplex{1, 1});
        out.resize(std::size_t(n), TSingleComplex{5, 5});
        try {
            FFTTransform(in.data(), out.data(), n);
            FAIL() << "n = " << n;
        } catch (const EMathError& e) {
            EXPECT_STREQ(e.what(),
                         "Prime factor for FFT length too large. Change value for cMaxPrimeFactor in FFTs unit");
        }
        for (const auto& v : out)
            ASSERT_EQ(v.re, 5);
    }
}

} // namespace
