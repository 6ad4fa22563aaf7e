#include "FFTs.h"

#include "RtMessages.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qlx {

namespace {

using C = TSingleComplex;

constexpr int kRadixTable[] = {2, 3, 4, 5, 8, 10};
constexpr int kMaxHalf = (cMaxPrimeFactor - 1) / 2;

// Single-precision kernel constants.
constexpr float c3_1 = -1.5f;          // cos(2π/3) - 1
constexpr float c3_2 = 0.8660254f;     // sin(2π/3)
constexpr float c5_1 = -1.25f;         // (cos(2π/5) + cos(4π/5))/2 - 1
constexpr float c5_2 = 0.559017f;      // (cos(2π/5) - cos(4π/5))/2
constexpr float c5_3 = -0.95105654f;   // -sin(2π/5)
constexpr float c5_4 = -1.5388417f;    // -(sin(2π/5) + sin(4π/5))
constexpr float c5_5 = 0.36327127f;    // sin(2π/5) - sin(4π/5)
constexpr float c8 = 0.70710677f;      // sqrt(1/2)

#define QLX_FFT_INLINE inline __attribute__((always_inline))

inline C add(C a, C b) { return {a.re + b.re, a.im + b.im}; }
inline C sub(C a, C b) { return {a.re - b.re, a.im - b.im}; }
inline C scale(float s, C a) { return {s * a.re, s * a.im}; }

QLX_FFT_INLINE void kernel2(C* z)
{
    const C a = z[0], b = z[1];
    z[0] = add(a, b);
    z[1] = sub(a, b);
}

QLX_FFT_INLINE void kernel3(C* z)
{
    const C t = add(z[1], z[2]);
    const C z0 = add(z[0], t);
    const C s = add(z0, scale(c3_1, t));
    const C m = scale(c3_2, C{z[1].im - z[2].im, z[2].re - z[1].re});
    z[0] = z0;
    z[1] = add(s, m);
    z[2] = sub(s, m);
}

QLX_FFT_INLINE void dft4(C z0, C z1, C z2, C z3, C& o0, C& o1, C& o2, C& o3)
{
    const C t1 = add(z0, z2), t2 = add(z1, z3);
    const C m2 = sub(z0, z2);
    const C m3{z1.im - z3.im, z3.re - z1.re};
    o0 = add(t1, t2);
    o2 = sub(t1, t2);
    o1 = add(m2, m3);
    o3 = sub(m2, m3);
}

QLX_FFT_INLINE void kernel4(C* z) { dft4(z[0], z[1], z[2], z[3], z[0], z[1], z[2], z[3]); }

QLX_FFT_INLINE void dft5(C z0, C z1, C z2, C z3, C z4, C& o0, C& o1, C& o2, C& o3, C& o4)
{
    const C t1 = add(z1, z4), t2 = add(z2, z3), t3 = sub(z1, z4), t4 = sub(z3, z2);
    const C t5 = add(t1, t2);
    const C s0 = add(z0, t5);
    const C m1 = scale(c5_1, t5);
    const C m2 = scale(c5_2, sub(t1, t2));
    const C t34 = add(t3, t4);
    const C m3 = scale(c5_3, C{-t34.im, t34.re});
    const C m4 = scale(c5_4, C{-t4.im, t4.re});
    const C m5 = scale(c5_5, C{-t3.im, t3.re});
    const C s3 = sub(m3, m4), s5 = add(m3, m5);
    const C s1 = add(s0, m1);
    const C s2 = add(s1, m2), s4 = sub(s1, m2);
    o0 = s0;
    o1 = add(s2, s3);
    o2 = add(s4, s5);
    o3 = sub(s4, s5);
    o4 = sub(s2, s3);
}

QLX_FFT_INLINE void kernel5(C* z) { dft5(z[0], z[1], z[2], z[3], z[4], z[0], z[1], z[2], z[3], z[4]); }

QLX_FFT_INLINE void kernel8(C* z)
{
    C e0, e1, e2, e3, o0, o1, o2, o3;
    dft4(z[0], z[2], z[4], z[6], e0, e1, e2, e3);
    dft4(z[1], z[3], z[5], z[7], o0, o1, o2, o3);
    o1 = scale(c8, C{o1.re + o1.im, o1.im - o1.re});
    o2 = C{o2.im, -o2.re};
    o3 = scale(c8, C{o3.im - o3.re, -(o3.im + o3.re)});
    z[0] = add(e0, o0); z[4] = sub(e0, o0);
    z[1] = add(e1, o1); z[5] = sub(e1, o1);
    z[2] = add(e2, o2); z[6] = sub(e2, o2);
    z[3] = add(e3, o3); z[7] = sub(e3, o3);
}

// Radix 10 as a prime-factor split 2·5, so it needs no twiddles of its own.
QLX_FFT_INLINE void kernel10(C* z)
{
    C a0, a1, a2, a3, a4, b0, b1, b2, b3, b4;
    dft5(z[0], z[2], z[4], z[6], z[8], a0, a1, a2, a3, a4);
    dft5(z[5], z[7], z[9], z[1], z[3], b0, b1, b2, b3, b4);
    z[0] = add(a0, b0); z[5] = sub(a0, b0);
    z[6] = add(a1, b1); z[1] = sub(a1, b1);
    z[2] = add(a2, b2); z[7] = sub(a2, b2);
    z[8] = add(a3, b3); z[3] = sub(a3, b3);
    z[4] = add(a4, b4); z[9] = sub(a4, b4);
}

// Any other odd prime: the symmetric O(r²) DFT on the half sums v and half
// differences u of mirrored inputs.
void oddRadix(int r, C* z, const C* table, C* v, C* u)
{
    const int h = (r + 1) / 2;
    for (int m = 1; m < h; ++m) {
        const C a = z[m], b = z[r - m];
        v[m] = C{a.re + b.re, a.im - b.im};
        u[m] = C{a.re - b.re, a.im + b.im};
    }
    const C z0 = z[0];
    for (int j = 1; j < h; ++j) {
        C lo = z0, hi = z0;
        int k = j;
        for (int m = 1; m < h; ++m) {
            const float c = table[k].re, s = table[k].im;
            const float rr = c * v[m].re, ii = s * v[m].im;
            const float ri = c * u[m].im, ir = s * u[m].re;
            hi.re += rr + ii;
            hi.im += ri - ir;
            lo.re += rr - ii;
            lo.im += ri + ir;
            k += j;
            if (k >= r)
                k -= r;
        }
        z[j] = lo;
        z[r - j] = hi;
    }
    C sum = z0;
    for (int m = 1; m < h; ++m) {
        sum.re += v[m].re;
        sum.im += u[m].im;
    }
    z[0] = sum;
}

// Products of a complex step in double, each rounded once when stored: the
// tables stay repeated products (no sine and cosine per value), but their error
// no longer grows with the length of the chain. Rounded at every step, it reached
// 1.6e-4 of the peak at 44,100 points.
struct StepD {
    double re, im;
};

inline StepD mulD(StepD a, StepD b)
{
    return {a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im};
}

inline C toSingle(StepD a)
{
    return {static_cast<float>(a.re), static_cast<float>(a.im)};
}

inline C mulF(C a, C b)
{
    return {a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im};
}

// e^(-2πik/r) for k = 0..r-1.
void trigTable(int r, C* table)
{
    const double angle = 2.0 * M_PI / r;
    const StepD step{std::cos(angle), -std::sin(angle)};
    StepD w{1.0, 0.0};
    for (int k = 0; k < r; ++k) {
        table[k] = toSingle(w);
        w = mulD(w, step);
    }
}

template <typename Kernel>
void runPass(C* y, int sofar, int r, int remain, Kernel kernel)
{
    C tw[cMaxPrimeFactor];
    C z[cMaxPrimeFactor];
    const int stride = sofar * r;
    if (sofar == 1) {
        // First pass: each group is r neighbours and needs no twiddles.
        for (int g = 0; g < remain; ++g)
            kernel(y + g * stride);
        return;
    }
    const double omega = 2.0 * M_PI / (double(sofar) * r);
    const StepD step{std::cos(omega), -std::sin(omega)};
    StepD w{1.0, 0.0};
    for (int d = 0; d < sofar; ++d) {
        if (d > 0) {
            StepD wk = w;
            for (int k = 1; k < r; ++k) {
                tw[k] = toSingle(wk);
                wk = mulD(wk, w);
            }
        }
        w = mulD(w, step);
        for (int g = 0; g < remain; ++g) {
            C* base = y + d + g * stride;
            z[0] = base[0];
            if (d > 0) {
                for (int k = 1; k < r; ++k)
                    z[k] = mulF(base[k * sofar], tw[k]);
            } else {
                for (int k = 1; k < r; ++k)
                    z[k] = base[k * sofar];
            }
            kernel(z);
            for (int k = 0; k < r; ++k)
                base[k * sofar] = z[k];
        }
    }
}

// The same pass for a fixed radix: the group lives in registers.
template <int R, void (*kernel)(C*)>
void runFixed(C* y, int sofar, int remain)
{
    const int stride = sofar * R;
    if (sofar == 1) {
        for (int g = 0; g < remain; ++g)
            kernel(y + g * stride);
        return;
    }
    C tw[R];
    C z[R];
    const double omega = 2.0 * M_PI / (double(sofar) * R);
    const StepD step{std::cos(omega), -std::sin(omega)};
    StepD w{1.0, 0.0};
    for (int g = 0; g < remain; ++g) {
        C* base = y + g * stride;
#pragma GCC unroll 10
        for (int k = 0; k < R; ++k)
            z[k] = base[k * sofar];
        kernel(z);
#pragma GCC unroll 10
        for (int k = 0; k < R; ++k)
            base[k * sofar] = z[k];
    }
    for (int d = 1; d < sofar; ++d) {
        w = mulD(w, step);
        // w^k as products of lower powers (w^k = w^(k/2)·w^(k-k/2)): a short
        // dependency chain instead of R - 1 multiplications in a row.
        StepD wk[R];
        wk[1] = w;
#pragma GCC unroll 10
        for (int k = 2; k < R; ++k)
            wk[k] = mulD(wk[k / 2], wk[k - k / 2]);
#pragma GCC unroll 10
        for (int k = 1; k < R; ++k)
            tw[k] = toSingle(wk[k]);
        for (int g = 0; g < remain; ++g) {
            C* base = y + d + g * stride;
            z[0] = base[0];
#pragma GCC unroll 10
            for (int k = 1; k < R; ++k)
                z[k] = mulF(base[k * sofar], tw[k]);
            kernel(z);
#pragma GCC unroll 10
            for (int k = 0; k < R; ++k)
                base[k * sofar] = z[k];
        }
    }
}

// Kept out of line so that its large tables do not weigh on the fixed passes.
__attribute__((noinline)) void oddPass(C* y, int sofar, int r, int remain)
{
    C table[cMaxPrimeFactor];
    C v[kMaxHalf + 1];
    C u[kMaxHalf + 1];
    trigTable(r, table);
    runPass(y, sofar, r, remain, [&](C* z) { oddRadix(r, z, table, v, u); });
}

void FFTPass(C* y, int sofar, int r, int remain)
{
    switch (r) {
    case 1:
        return;
    case 2: runFixed<2, kernel2>(y, sofar, remain); return;
    case 3: runFixed<3, kernel3>(y, sofar, remain); return;
    case 4: runFixed<4, kernel4>(y, sofar, remain); return;
    case 5: runFixed<5, kernel5>(y, sofar, remain); return;
    case 8: runFixed<8, kernel8>(y, sofar, remain); return;
    case 10: runFixed<10, kernel10>(y, sofar, remain); return;
    default:
        oddPass(y, sofar, r, remain);
        return;
    }
}

// Mixed-radix digit reversal: output i = d1 + f1·(d2 + f2·(d3 + …)) takes input
// Σ dj·remain_j, walked with one counter per digit; the fastest digit runs in a
// tight inner loop.
void FFTPermute(const C* in, C* out, int n, int count, const int* f, const int* remain)
{
    int digit[cMaxFactorCount + 2] = {};
    int src = 0;
    int i = 0;
    const int f1 = f[1], step1 = remain[1];
    while (i < n) {
        for (int d = 0; d < f1; ++d)
            out[i++] = in[src + d * step1];
        if (i >= n)
            break;
        int j = 2;
        src += remain[2];
        ++digit[2];
        while (j <= count && digit[j] == f[j]) {
            digit[j] = 0;
            src += remain[j + 1] - remain[j - 1];
            ++j;
            ++digit[j];
        }
    }
}

} // namespace

void FFTFactorize(int n, int& count, TFFTFactors& factors)
{
    count = 0;
    factors.fill(0);
    if (n == 1) {
        factors[count++] = 1;
        return;
    }
    int rest = n;
    for (int t = int(std::size(kRadixTable)) - 1; t >= 0 && rest > 1;) {
        const int entry = kRadixTable[t];
        if (rest % entry == 0) {
            rest /= entry;
            factors[count++] = entry;
        } else {
            --t;
        }
    }
    // 2·8 makes two passes of radix 4, which are cheaper.
    if (count > 0 && factors[count - 1] == 2) {
        for (int i = count - 2; i >= 0; --i) {
            if (factors[i] == 8) {
                factors[i] = 4;
                factors[count - 1] = 4;
                break;
            }
        }
    }
    if (rest > 1) {
        const int b = static_cast<int>(std::sqrt(double(rest)));
        for (int d = 2; d <= b && rest > 1;) {
            if (rest % d == 0) {
                rest /= d;
                factors[count++] = d;
            } else {
                ++d;
            }
        }
        if (rest > 1)
            factors[count++] = rest;
    }
    std::reverse(factors.begin(), factors.begin() + count);
}

void FFTTransform(const TSingleComplex* input, TSingleComplex* output, int n)
{
    if (n <= 0)
        return;
    int count = 0;
    TFFTFactors f{};
    FFTFactorize(n, count, f);
    if (f[0] > cMaxPrimeFactor)
        throw EMathError("Prime factor for FFT length too large. Change value for cMaxPrimeFactor in FFTs unit");

    // 1-based factor, sofar and remain lists as the passes read them.
    int fac[cMaxFactorCount + 2] = {};
    int sofar[cMaxFactorCount + 2] = {};
    int remain[cMaxFactorCount + 2] = {};
    remain[0] = n;
    sofar[1] = 1;
    for (int j = 1; j <= count; ++j) {
        fac[j] = f[j - 1];
        remain[j] = remain[j - 1] / fac[j];
        sofar[j + 1] = sofar[j] * fac[j];
    }

    if (input == output) {
        std::vector<TSingleComplex> tmp(n);
        FFTPermute(input, tmp.data(), n, count, fac, remain);
        std::copy(tmp.begin(), tmp.end(), output);
    } else {
        FFTPermute(input, output, n, count, fac, remain);
    }
    for (int j = 1; j <= count; ++j)
        FFTPass(output, sofar[j], fac[j], remain[j]);
}

} // namespace qlx
