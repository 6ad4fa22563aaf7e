#include "FFTs.h"

#include "RtMessages.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The kernels are written once over a "lane" type: one complex value (C) or, with
// SSE2, two complex values side by side (C2) so that two groups or two columns go
// through a kernel at once with exactly the same arithmetic.
QLX_FFT_INLINE C add(C a, C b) { return {a.re + b.re, a.im + b.im}; }
QLX_FFT_INLINE C sub(C a, C b) { return {a.re - b.re, a.im - b.im}; }
QLX_FFT_INLINE C scale(float s, C a) { return {s * a.re, s * a.im}; }
// -i·a and i·a.
QLX_FFT_INLINE C mulMinusI(C a) { return {a.im, -a.re}; }
QLX_FFT_INLINE C mulPlusI(C a) { return {-a.im, a.re}; }

#if defined(__SSE2__)
struct C2 {
    __m128 v;
};
QLX_FFT_INLINE C2 add(C2 a, C2 b) { return {_mm_add_ps(a.v, b.v)}; }
QLX_FFT_INLINE C2 sub(C2 a, C2 b) { return {_mm_sub_ps(a.v, b.v)}; }
QLX_FFT_INLINE C2 scale(float s, C2 a) { return {_mm_mul_ps(_mm_set1_ps(s), a.v)}; }
QLX_FFT_INLINE __m128 swapReIm(__m128 a) { return _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 0, 1)); }
QLX_FFT_INLINE C2 mulMinusI(C2 a)
{
    return {_mm_xor_ps(swapReIm(a.v), _mm_castsi128_ps(_mm_set_epi32(int(0x80000000), 0, int(0x80000000), 0)))};
}
QLX_FFT_INLINE C2 mulPlusI(C2 a)
{
    return {_mm_xor_ps(swapReIm(a.v), _mm_castsi128_ps(_mm_set_epi32(0, int(0x80000000), 0, int(0x80000000))))};
}
#endif

template <typename T>
QLX_FFT_INLINE void kernel2(T* z)
{
    const T a = z[0], b = z[1];
    z[0] = add(a, b);
    z[1] = sub(a, b);
}

template <typename T>
QLX_FFT_INLINE void kernel3(T* z)
{
    const T t = add(z[1], z[2]);
    const T z0 = add(z[0], t);
    const T s = add(z0, scale(c3_1, t));
    const T m = scale(c3_2, mulMinusI(sub(z[1], z[2])));
    z[0] = z0;
    z[1] = add(s, m);
    z[2] = sub(s, m);
}

template <typename T>
QLX_FFT_INLINE void dft4(T z0, T z1, T z2, T z3, T& o0, T& o1, T& o2, T& o3)
{
    const T t1 = add(z0, z2), t2 = add(z1, z3);
    const T m2 = sub(z0, z2);
    const T m3 = mulMinusI(sub(z1, z3));
    o0 = add(t1, t2);
    o2 = sub(t1, t2);
    o1 = add(m2, m3);
    o3 = sub(m2, m3);
}

template <typename T>
QLX_FFT_INLINE void kernel4(T* z) { dft4(z[0], z[1], z[2], z[3], z[0], z[1], z[2], z[3]); }

template <typename T>
QLX_FFT_INLINE void dft5(T z0, T z1, T z2, T z3, T z4, T& o0, T& o1, T& o2, T& o3, T& o4)
{
    const T t1 = add(z1, z4), t2 = add(z2, z3), t3 = sub(z1, z4), t4 = sub(z3, z2);
    const T t5 = add(t1, t2);
    const T s0 = add(z0, t5);
    const T m1 = scale(c5_1, t5);
    const T m2 = scale(c5_2, sub(t1, t2));
    const T m3 = scale(c5_3, mulPlusI(add(t3, t4)));
    const T m4 = scale(c5_4, mulPlusI(t4));
    const T m5 = scale(c5_5, mulPlusI(t3));
    const T s3 = sub(m3, m4), s5 = add(m3, m5);
    const T s1 = add(s0, m1);
    const T s2 = add(s1, m2), s4 = sub(s1, m2);
    o0 = s0;
    o1 = add(s2, s3);
    o2 = add(s4, s5);
    o3 = sub(s4, s5);
    o4 = sub(s2, s3);
}

template <typename T>
QLX_FFT_INLINE void kernel5(T* z) { dft5(z[0], z[1], z[2], z[3], z[4], z[0], z[1], z[2], z[3], z[4]); }

template <typename T>
QLX_FFT_INLINE void kernel8(T* z)
{
    T e0, e1, e2, e3, o0, o1, o2, o3;
    dft4(z[0], z[2], z[4], z[6], e0, e1, e2, e3);
    dft4(z[1], z[3], z[5], z[7], o0, o1, o2, o3);
    o1 = scale(c8, add(o1, mulMinusI(o1)));
    o2 = mulMinusI(o2);
    o3 = scale(c8, sub(mulMinusI(o3), o3));
    z[0] = add(e0, o0); z[4] = sub(e0, o0);
    z[1] = add(e1, o1); z[5] = sub(e1, o1);
    z[2] = add(e2, o2); z[6] = sub(e2, o2);
    z[3] = add(e3, o3); z[7] = sub(e3, o3);
}

// Radix 10 as a prime-factor split 2·5, so it needs no twiddles of its own.
template <typename T>
QLX_FFT_INLINE void kernel10(T* z)
{
    T a0, a1, a2, a3, a4, b0, b1, b2, b3, b4;
    dft5(z[0], z[2], z[4], z[6], z[8], a0, a1, a2, a3, a4);
    dft5(z[5], z[7], z[9], z[1], z[3], b0, b1, b2, b3, b4);
    z[0] = add(a0, b0); z[5] = sub(a0, b0);
    z[6] = add(a1, b1); z[1] = sub(a1, b1);
    z[2] = add(a2, b2); z[7] = sub(a2, b2);
    z[8] = add(a3, b3); z[3] = sub(a3, b3);
    z[4] = add(a4, b4); z[9] = sub(a4, b4);
}

// Any other odd prime: the symmetric O(r²) DFT on the half sums v and half
// differences u of mirrored inputs. With SSE2 both outputs of a pair (z_j and
// z_(r-j)) are accumulated in one register: the same products and sums.
#if defined(__SSE2__)
void oddRadix(int r, C* z, const C* table, __m128* A, __m128* B)
{
    const int h = (r + 1) / 2;
    for (int m = 1; m < h; ++m) {
        const C a = z[m], b = z[r - m];
        const float vre = a.re + b.re, vim = a.im - b.im;
        const float ure = a.re - b.re, uim = a.im + b.im;
        A[m] = _mm_setr_ps(vre, uim, vre, uim);
        B[m] = _mm_setr_ps(vim, -ure, -vim, ure);
    }
    const C z0 = z[0];
    const __m128 start = _mm_setr_ps(z0.re, z0.im, z0.re, z0.im);
    // Four outputs pairs at a time: independent sums, each in its own order.
    constexpr int kLanes = 4;
    int j = 1;
    for (; j + kLanes <= h; j += kLanes) {
        __m128 acc[kLanes];
        int k[kLanes];
        for (int l = 0; l < kLanes; ++l) {
            acc[l] = start;
            k[l] = j + l;
        }
        for (int m = 1; m < h; ++m) {
#pragma GCC unroll 4
            for (int l = 0; l < kLanes; ++l) {
                const __m128 c = _mm_load1_ps(&table[k[l]].re), sn = _mm_load1_ps(&table[k[l]].im);
                acc[l] = _mm_add_ps(acc[l], _mm_add_ps(_mm_mul_ps(c, A[m]), _mm_mul_ps(sn, B[m])));
                k[l] += j + l;
                if (k[l] >= r)
                    k[l] -= r;
            }
        }
        for (int l = 0; l < kLanes; ++l) {
            _mm_storel_pi(reinterpret_cast<__m64*>(z + (r - j - l)), acc[l]);
            _mm_storeh_pi(reinterpret_cast<__m64*>(z + j + l), acc[l]);
        }
    }
    for (; j < h; ++j) {
        __m128 acc = start; // (z_(r-j), z_j)
        int k = j;
        for (int m = 1; m < h; ++m) {
            const __m128 c = _mm_load1_ps(&table[k].re), sn = _mm_load1_ps(&table[k].im);
            acc = _mm_add_ps(acc, _mm_add_ps(_mm_mul_ps(c, A[m]), _mm_mul_ps(sn, B[m])));
            k += j;
            if (k >= r)
                k -= r;
        }
        _mm_storel_pi(reinterpret_cast<__m64*>(z + (r - j)), acc);
        _mm_storeh_pi(reinterpret_cast<__m64*>(z + j), acc);
    }
    C sum = z0;
    for (int m = 1; m < h; ++m) {
        float lanes[4];
        _mm_storeu_ps(lanes, A[m]);
        sum.re += lanes[0];
        sum.im += lanes[1];
    }
    z[0] = sum;
}
#else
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
#endif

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

template <int R>
struct Kernel;
template <>
struct Kernel<2> {
    template <typename T> QLX_FFT_INLINE void operator()(T* z) const { kernel2(z); }
};
template <>
struct Kernel<3> {
    template <typename T> QLX_FFT_INLINE void operator()(T* z) const { kernel3(z); }
};
template <>
struct Kernel<4> {
    template <typename T> QLX_FFT_INLINE void operator()(T* z) const { kernel4(z); }
};
template <>
struct Kernel<5> {
    template <typename T> QLX_FFT_INLINE void operator()(T* z) const { kernel5(z); }
};
template <>
struct Kernel<8> {
    template <typename T> QLX_FFT_INLINE void operator()(T* z) const { kernel8(z); }
};
template <>
struct Kernel<10> {
    template <typename T> QLX_FFT_INLINE void operator()(T* z) const { kernel10(z); }
};

#if defined(__SSE2__)
QLX_FFT_INLINE C2 conj(C2 a)
{
    return {_mm_xor_ps(a.v, _mm_castsi128_ps(_mm_set_epi32(int(0x80000000), 0, int(0x80000000), 0)))};
}
#endif
QLX_FFT_INLINE C conj(C a) { return {a.re, -a.im}; }

// (v.re, u.im) and (v.im, -u.re) of each complex lane: the two halves of the
// odd-prime kernel's products.
QLX_FFT_INLINE C pickA(C v, C u) { return {v.re, u.im}; }
QLX_FFT_INLINE C pickB(C v, C u) { return {v.im, -u.re}; }
#if defined(__SSE2__)
QLX_FFT_INLINE C2 pickA(C2 v, C2 u)
{
    const __m128 even = _mm_castsi128_ps(_mm_set_epi32(0, -1, 0, -1));
    return {_mm_or_ps(_mm_and_ps(even, v.v), _mm_andnot_ps(even, u.v))};
}
QLX_FFT_INLINE C2 pickB(C2 v, C2 u)
{
    const __m128 even = _mm_castsi128_ps(_mm_set_epi32(0, -1, 0, -1));
    const C2 mu = mulPlusI(u); // (-u.im, u.re): its odd lanes hold u.re
    return {_mm_or_ps(_mm_and_ps(even, swapReIm(v.v)), _mm_andnot_ps(even, _mm_xor_ps(mu.v, _mm_set1_ps(-0.0f))))};
}
QLX_FFT_INLINE C2 mulReal(const float* c, C2 a) { return {_mm_mul_ps(_mm_set1_ps(*c), a.v)}; }
#endif
QLX_FFT_INLINE C mulReal(const float* c, C a) { return {*c * a.re, *c * a.im}; }

// The odd-prime kernel for a small prime known at compile time: the same sums
// in the same order as the general one, with its loops unrolled and two groups or
// columns side by side.
template <int R>
struct OddKernel {
    C table[R];
    OddKernel() { trigTable(R, table); }
    template <typename T>
    QLX_FFT_INLINE void operator()(T* z) const
    {
        constexpr int h = (R + 1) / 2;
        T A[h], B[h];
#pragma GCC unroll 8
        for (int m = 1; m < h; ++m) {
            const T v = add(z[m], conj(z[R - m]));
            const T u = sub(z[m], conj(z[R - m]));
            A[m] = pickA(v, u);
            B[m] = pickB(v, u);
        }
        const T z0 = z[0];
#pragma GCC unroll 8
        for (int j = 1; j < h; ++j) {
            T hi = z0, lo = z0;
            int k = j;
#pragma GCC unroll 8
            for (int m = 1; m < h; ++m) {
                const T ca = mulReal(&table[k].re, A[m]);
                const T sb = mulReal(&table[k].im, B[m]);
                hi = add(hi, add(ca, sb));
                lo = add(lo, sub(ca, sb));
                k = (k + j) % R;
            }
            z[R - j] = hi;
            z[j] = lo;
        }
        T sum = z0;
#pragma GCC unroll 8
        for (int m = 1; m < h; ++m)
            sum = add(sum, A[m]);
        z[0] = sum;
    }
};

// w^1 .. w^(R-1) as products of lower powers (w^k = w^(k/2)·w^(k-k/2)): a short
// dependency chain instead of R - 1 multiplications in a row.
template <int R>
QLX_FFT_INLINE void powers(StepD w, StepD* wk)
{
    wk[1] = w;
#pragma GCC unroll 10
    for (int k = 2; k < R; ++k)
        wk[k] = mulD(wk[k / 2], wk[k - k / 2]);
}

// One column d of a pass, one group at a time (column 0 needs no twiddles).
template <int R, typename K>
void runColumn(C* y, int d, int sofar, int remain, StepD w, const K& kernel)
{
    const int stride = sofar * R;
    C tw[R] = {};
    C z[R];
    if (d > 0) {
        StepD wk[R];
        powers<R>(w, wk);
#pragma GCC unroll 10
        for (int k = 1; k < R; ++k)
            tw[k] = toSingle(wk[k]);
    }
    for (int g = 0; g < remain; ++g) {
        C* base = y + d + g * stride;
        z[0] = base[0];
        if (d > 0) {
#pragma GCC unroll 10
            for (int k = 1; k < R; ++k)
                z[k] = mulF(base[k * sofar], tw[k]);
        } else {
#pragma GCC unroll 10
            for (int k = 1; k < R; ++k)
                z[k] = base[k * sofar];
        }
        kernel(z);
#pragma GCC unroll 10
        for (int k = 0; k < R; ++k)
            base[k * sofar] = z[k];
    }
}

// The same pass for a fixed radix: the group lives in registers, and with SSE2
// two groups (first pass) or two neighbouring columns (later passes) share them.
template <int R, typename K = Kernel<R>>
void runFixed(C* y, int sofar, int remain, const K& kernel = K())
{
    const int stride = sofar * R;
    if (sofar == 1) {
        int g = 0;
#if defined(__SSE2__)
        for (; g + 1 < remain; g += 2) {
            C* a = y + g * R;
            C* b = a + R;
            C2 z[R];
#pragma GCC unroll 10
            for (int k = 0; k < R; ++k)
                z[k].v = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(a + k)),
                                      reinterpret_cast<const __m64*>(b + k));
            kernel(z);
#pragma GCC unroll 10
            for (int k = 0; k < R; ++k) {
                _mm_storel_pi(reinterpret_cast<__m64*>(a + k), z[k].v);
                _mm_storeh_pi(reinterpret_cast<__m64*>(b + k), z[k].v);
            }
        }
#endif
        for (; g < remain; ++g)
            kernel(y + g * stride);
        return;
    }
    const double omega = 2.0 * M_PI / (double(sofar) * R);
    const StepD step{std::cos(omega), -std::sin(omega)};
    StepD w{1.0, 0.0};
    int d = 0;
#if defined(__SSE2__)
    // Column d needs w^k = step^(d·k): each power k walks on by step^k from column
    // to column, R - 1 independent chains instead of one long one.
    StepD stepK[R], cur[R];
    powers<R>(step, stepK);
#pragma GCC unroll 10
    for (int k = 1; k < R; ++k)
        cur[k] = StepD{1.0, 0.0};
    for (; d + 1 < sofar; d += 2) {
        __m128 twr[R], twi[R];
#pragma GCC unroll 10
        for (int k = 1; k < R; ++k) {
            const StepD pa = cur[k], pb = mulD(cur[k], stepK[k]);
            cur[k] = mulD(pb, stepK[k]);
            const C ca = toSingle(pa), cb = toSingle(pb);
            twr[k] = _mm_setr_ps(ca.re, ca.re, cb.re, cb.re);
            twi[k] = _mm_setr_ps(-ca.im, ca.im, -cb.im, cb.im);
        }
        for (int g = 0; g < remain; ++g) {
            float* base = reinterpret_cast<float*>(y + d + g * stride);
            C2 z[R];
            z[0].v = _mm_loadu_ps(base);
#pragma GCC unroll 10
            for (int k = 1; k < R; ++k) {
                const __m128 v = _mm_loadu_ps(base + 2 * k * sofar);
                z[k].v = _mm_add_ps(_mm_mul_ps(v, twr[k]), _mm_mul_ps(swapReIm(v), twi[k]));
            }
            kernel(z);
#pragma GCC unroll 10
            for (int k = 0; k < R; ++k)
                _mm_storeu_ps(base + 2 * k * sofar, z[k].v);
        }
    }
    if (d > 0)
        w = cur[1];
#endif
    for (; d < sofar; ++d) {
        runColumn<R>(y, d, sofar, remain, w, kernel);
        w = mulD(w, step);
    }
}

// Kept out of line so that its large tables do not weigh on the fixed passes.
__attribute__((noinline)) void oddPass(C* y, int sofar, int r, int remain)
{
    C table[cMaxPrimeFactor];
#if defined(__SSE2__)
    __m128 v[kMaxHalf + 1];
    __m128 u[kMaxHalf + 1];
#else
    C v[kMaxHalf + 1];
    C u[kMaxHalf + 1];
#endif
    trigTable(r, table);
    runPass(y, sofar, r, remain, [&](C* z) { oddRadix(r, z, table, v, u); });
}

void FFTPass(C* y, int sofar, int r, int remain)
{
    switch (r) {
    case 1:
        return;
    case 2: runFixed<2>(y, sofar, remain); return;
    case 3: runFixed<3>(y, sofar, remain); return;
    case 4: runFixed<4>(y, sofar, remain); return;
    case 5: runFixed<5>(y, sofar, remain); return;
    case 8: runFixed<8>(y, sofar, remain); return;
    case 10: runFixed<10>(y, sofar, remain); return;
    case 7: runFixed<7>(y, sofar, remain, OddKernel<7>()); return;
    case 11: runFixed<11>(y, sofar, remain, OddKernel<11>()); return;
    case 13: runFixed<13>(y, sofar, remain, OddKernel<13>()); return;
    default:
        oddPass(y, sofar, r, remain);
        return;
    }
}

// Mixed-radix digit reversal: output i = d1 + f1·(d2 + f2·(d3 + …)) takes input
// Σ dj·remain_j. The two fastest digits run as plain loops; the others are
// walked with one counter per digit.
void FFTPermute(const C* in, C* out, int n, int count, const int* f, const int* remain)
{
    int digit[cMaxFactorCount + 2] = {};
    const int f1 = f[1], s1 = remain[1];
    const int f2 = count >= 2 ? f[2] : 1, s2 = count >= 2 ? remain[2] : 0;
    int src = 0;
    int i = 0;
    while (true) {
        for (int d2 = 0; d2 < f2; ++d2) {
            const C* from = in + src + d2 * s2;
            for (int d1 = 0; d1 < f1; ++d1)
                out[i++] = from[d1 * s1];
        }
        if (i >= n)
            break;
        int j = 3;
        src += remain[3];
        ++digit[3];
        while (j <= count && digit[j] == f[j]) {
            digit[j] = 0;
            src += remain[j + 1] - remain[j - 1];
            ++j;
            ++digit[j];
        }
    }
}

// Walks the groups of the first pass in digit-reversed order: the start in the
// input of the group that lands at output g·f1 (its remaining digits d2, d3, …).
class GroupSource {
public:
    GroupSource(int count, const int* f, const int* remain)
        : m_count(count), m_f(f), m_remain(remain) {}
    int next()
    {
        const int at = m_src;
        int j = 2;
        m_src += m_remain[2];
        ++m_digit[2];
        while (j <= m_count && m_digit[j] == m_f[j]) {
            m_digit[j] = 0;
            m_src += m_remain[j + 1] - m_remain[j - 1];
            ++j;
            ++m_digit[j];
        }
        return at;
    }

private:
    int m_count;
    const int* m_f;
    const int* m_remain;
    int m_src = 0;
    int m_digit[cMaxFactorCount + 2] = {};
};

// The digit reversal and the first pass in one sweep: each group of the first
// pass is gathered straight from the input (the reversal is a plain copy, so the
// result is the same as permuting first).
template <int R, typename K = Kernel<R>>
void permuteAndFirstPass(const C* in, C* out, int n, int count, const int* f, const int* remain,
                         const K& kernel = K())
{
    const int s1 = remain[1];
    const int groups = n / R;
    GroupSource source(count, f, remain);
    int g = 0;
#if defined(__SSE2__)
    for (; g + 1 < groups; g += 2) {
        const C* a = in + source.next();
        const C* b = in + source.next();
        C2 z[R];
#pragma GCC unroll 10
        for (int k = 0; k < R; ++k)
            z[k].v = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(a + k * s1)),
                                  reinterpret_cast<const __m64*>(b + k * s1));
        kernel(z);
        C* oa = out + g * R;
        C* ob = oa + R;
#pragma GCC unroll 10
        for (int k = 0; k < R; ++k) {
            _mm_storel_pi(reinterpret_cast<__m64*>(oa + k), z[k].v);
            _mm_storeh_pi(reinterpret_cast<__m64*>(ob + k), z[k].v);
        }
    }
#endif
    for (; g < groups; ++g) {
        const C* a = in + source.next();
        C z[R];
#pragma GCC unroll 10
        for (int k = 0; k < R; ++k)
            z[k] = a[k * s1];
        kernel(z);
#pragma GCC unroll 10
        for (int k = 0; k < R; ++k)
            out[g * R + k] = z[k];
    }
}

// False when the first factor has no fixed kernel (an odd prime, or n = 1).
bool permuteAndFirstPass(const C* in, C* out, int n, int count, const int* f, const int* remain)
{
    switch (f[1]) {
    case 2: permuteAndFirstPass<2>(in, out, n, count, f, remain); return true;
    case 3: permuteAndFirstPass<3>(in, out, n, count, f, remain); return true;
    case 4: permuteAndFirstPass<4>(in, out, n, count, f, remain); return true;
    case 5: permuteAndFirstPass<5>(in, out, n, count, f, remain); return true;
    case 8: permuteAndFirstPass<8>(in, out, n, count, f, remain); return true;
    case 10: permuteAndFirstPass<10>(in, out, n, count, f, remain); return true;
    case 7: permuteAndFirstPass<7>(in, out, n, count, f, remain, OddKernel<7>()); return true;
    case 11: permuteAndFirstPass<11>(in, out, n, count, f, remain, OddKernel<11>()); return true;
    case 13: permuteAndFirstPass<13>(in, out, n, count, f, remain, OddKernel<13>()); return true;
    default: return false;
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

    // In place, the reordered values go to a temporary array first.
    std::vector<TSingleComplex> tmp;
    TSingleComplex* work = output;
    if (input == output) {
        tmp.resize(static_cast<std::size_t>(n));
        work = tmp.data();
    }
    int first = 1;
    if (permuteAndFirstPass(input, work, n, count, fac, remain)) {
        first = 2;
    } else {
        FFTPermute(input, work, n, count, fac, remain);
    }
    for (int j = first; j <= count; ++j)
        FFTPass(work, sofar[j], fac[j], remain[j]);
    if (work != output)
        std::copy(tmp.begin(), tmp.end(), output);
}

} // namespace qlx
