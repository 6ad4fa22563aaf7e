// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The transform kernels, written once over a vector width and built once per
// instruction set: the including unit defines QLX_FFT_ISA (its namespace) and
// QLX_FFT_LANES (floats per vector) first. No include guard: each instruction
// set's unit includes it once. Nothing here may use inline code of other headers,
// which the linker could otherwise share between units built for different
// processors.
//
// Data are split into real and imaginary arrays inside a transform; the first
// pass reads the caller's interleaved pairs and the last one writes them. A
// pass of radix R over n points (the self-sorting Stockham order, decimation in
// time) takes butterfly j from j + r·n/R, r = 0 .. R-1, multiplies input r by the
// twiddle w^(r·(j mod ns)), transforms the R values and writes output r to
// (j div ns)·ns·R + (j mod ns) + r·ns, ns being the product of the earlier radices.
// Vectors run over neighbouring butterflies.

#include "FFTPlanData.h"

// The kernels' value arrays are sized for the largest radix and filled up to the
// pass's own, which the compiler cannot see for radices known only at run time.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace qlx::fft::QLX_FFT_ISA {

namespace {

constexpr int W = QLX_FFT_LANES;

// Vectors of L floats (L = 1 is a plain float).
template <int L>
struct Vec;
template <>
struct Vec<1> {
    using T = float;
};
template <>
struct Vec<4> {
    // NOLINTNEXTLINE(modernize-use-using): GCC vector types are declared by typedef
    typedef float T __attribute__((vector_size(16)));
};
#if QLX_FFT_LANES >= 8
template <>
struct Vec<8> {
    // NOLINTNEXTLINE(modernize-use-using): GCC vector types are declared by typedef
    typedef float T __attribute__((vector_size(32)));
};
#endif
template <int L>
using V = typename Vec<L>::T;

#define QLX_FFT_INLINE inline __attribute__((always_inline))
// Loops over the values of a butterfly: unrolled, so that they stay in registers.
#define QLX_FFT_UNROLL _Pragma("GCC unroll 16")

template <int L>
QLX_FFT_INLINE V<L> Load(const float* p)
{
    V<L> v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

template <int L>
QLX_FFT_INLINE void Store(float* p, V<L> v)
{
    __builtin_memcpy(p, &v, sizeof v);
}

template <int L>
QLX_FFT_INLINE V<L> Splat(float x)
{
    return V<L>{} + x;
}

template <int L>
struct CV {
    V<L> re, im;
};

template <int L>
struct Lanes {
    static constexpr int value = L;
};

template <class A, class B>
struct IsSame {
    static constexpr bool value = false;
};
template <class A>
struct IsSame<A, A> {
    static constexpr bool value = true;
};

// f(Lanes<L>{}, k) over [0, count): the widest vectors first, then narrower ones,
// then single values.
template <class F>
QLX_FFT_INLINE void Blocks(long count, F&& f)
{
    long k = 0;
    if constexpr (W >= 8) {
        for (; k + 8 <= count; k += 8)
            f(Lanes<8>{}, k);
    }
    if constexpr (W >= 4) {
        for (; k + 4 <= count; k += 4)
            f(Lanes<4>{}, k);
    }
    for (; k < count; ++k)
        f(Lanes<1>{}, k);
}

template <int L>
QLX_FFT_INLINE CV<L> operator+(CV<L> a, CV<L> b)
{
    return {a.re + b.re, a.im + b.im};
}
template <int L>
QLX_FFT_INLINE CV<L> operator-(CV<L> a, CV<L> b)
{
    return {a.re - b.re, a.im - b.im};
}
template <int L>
QLX_FFT_INLINE CV<L> Scale(CV<L> a, float s)
{
    return {a.re * s, a.im * s};
}
// -i·a and i·a.
template <int L>
QLX_FFT_INLINE CV<L> MulNegI(CV<L> a)
{
    return {a.im, -a.re};
}
template <int L>
QLX_FFT_INLINE CV<L> MulPosI(CV<L> a)
{
    return {-a.im, a.re};
}
template <int L>
QLX_FFT_INLINE CV<L> Mul(CV<L> a, V<L> wr, V<L> wi)
{
    return {a.re * wr - a.im * wi, a.re * wi + a.im * wr};
}

// ------------------------------------------------------------------ shuffles

template <int L>
struct Shuffle;

template <>
struct Shuffle<4> {
    static QLX_FFT_INLINE V<4> Even(V<4> a, V<4> b) { return __builtin_shufflevector(a, b, 0, 2, 4, 6); }
    static QLX_FFT_INLINE V<4> Odd(V<4> a, V<4> b) { return __builtin_shufflevector(a, b, 1, 3, 5, 7); }
    static QLX_FFT_INLINE V<4> ZipLo(V<4> a, V<4> b) { return __builtin_shufflevector(a, b, 0, 4, 1, 5); }
    static QLX_FFT_INLINE V<4> ZipHi(V<4> a, V<4> b) { return __builtin_shufflevector(a, b, 2, 6, 3, 7); }
};

#if QLX_FFT_LANES >= 8
template <>
struct Shuffle<8> {
    static QLX_FFT_INLINE V<8> Even(V<8> a, V<8> b) { return __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14); }
    static QLX_FFT_INLINE V<8> Odd(V<8> a, V<8> b) { return __builtin_shufflevector(a, b, 1, 3, 5, 7, 9, 11, 13, 15); }
    static QLX_FFT_INLINE V<8> ZipLo(V<8> a, V<8> b) { return __builtin_shufflevector(a, b, 0, 8, 1, 9, 2, 10, 3, 11); }
    static QLX_FFT_INLINE V<8> ZipHi(V<8> a, V<8> b)
    {
        return __builtin_shufflevector(a, b, 4, 12, 5, 13, 6, 14, 7, 15);
    }
};
#endif

// out[q] holds elements q·L .. q·L + L-1 of in[0][0], in[1][0], .., in[R-1][0],
// in[0][1], ...: R vectors interleaved element by element.
template <int R, int L>
struct Interleave {
    static QLX_FFT_INLINE void Run(const V<L>* in, V<L>* out)
    {
        V<L> even[R / 2], odd[R / 2], e[R / 2], o[R / 2];
        QLX_FFT_UNROLL
        for (int i = 0; i < R / 2; ++i) {
            even[i] = in[2 * i];
            odd[i] = in[2 * i + 1];
        }
        Interleave<R / 2, L>::Run(even, e);
        Interleave<R / 2, L>::Run(odd, o);
        QLX_FFT_UNROLL
        for (int i = 0; i < R / 2; ++i) {
            out[2 * i] = Shuffle<L>::ZipLo(e[i], o[i]);
            out[2 * i + 1] = Shuffle<L>::ZipHi(e[i], o[i]);
        }
    }
};
template <int L>
struct Interleave<1, L> {
    static QLX_FFT_INLINE void Run(const V<L>* in, V<L>* out) { out[0] = in[0]; }
};

#if QLX_FFT_LANES >= 8
// Eight vectors of eight: a plain transpose, in three rounds of shuffles that each
// stay one instruction (within the 128-bit halves, then across them), where the
// element-by-element zips above take two.
template <>
struct Interleave<8, 8> {
    static QLX_FFT_INLINE void Run(const V<8>* in, V<8>* out)
    {
        V<8> t[8], u[8];
        QLX_FFT_UNROLL
        for (int i = 0; i < 4; ++i) {
            t[2 * i] = __builtin_shufflevector(in[2 * i], in[2 * i + 1], 0, 8, 1, 9, 4, 12, 5, 13);
            t[2 * i + 1] = __builtin_shufflevector(in[2 * i], in[2 * i + 1], 2, 10, 3, 11, 6, 14, 7, 15);
        }
        QLX_FFT_UNROLL
        for (int i = 0; i < 2; ++i)
            QLX_FFT_UNROLL
        for (int h = 0; h < 2; ++h) {
            const V<8> a = t[4 * i + h], b = t[4 * i + h + 2];
            u[4 * i + 2 * h] = __builtin_shufflevector(a, b, 0, 1, 8, 9, 4, 5, 12, 13);
            u[4 * i + 2 * h + 1] = __builtin_shufflevector(a, b, 2, 3, 10, 11, 6, 7, 14, 15);
        }
        QLX_FFT_UNROLL
        for (int q = 0; q < 4; ++q) {
            out[q] = __builtin_shufflevector(u[q], u[q + 4], 0, 1, 2, 3, 8, 9, 10, 11);
            out[q + 4] = __builtin_shufflevector(u[q], u[q + 4], 4, 5, 6, 7, 12, 13, 14, 15);
        }
    }
};
#endif

// ------------------------------------------------------------------ views

struct SplitIn {
    const float* re;
    const float* im;
    template <int L>
    QLX_FFT_INLINE CV<L> Get(long i) const
    {
        return {Load<L>(re + i), Load<L>(im + i)};
    }
};

struct SplitOut {
    float* re;
    float* im;
    template <int L>
    QLX_FFT_INLINE void Put(long i, CV<L> v) const
    {
        Store<L>(re + i, v.re);
        Store<L>(im + i, v.im);
    }
};

struct PairsIn {
    const float* p;
    template <int L>
    QLX_FFT_INLINE CV<L> Get(long i) const
    {
        if constexpr (L == 1) {
            return {p[2 * i], p[2 * i + 1]};
        } else {
            const V<L> a = Load<L>(p + 2 * i), b = Load<L>(p + 2 * i + L);
            return {Shuffle<L>::Even(a, b), Shuffle<L>::Odd(a, b)};
        }
    }
};

struct PairsOut {
    float* p;
    template <int L>
    QLX_FFT_INLINE void Put(long i, CV<L> v) const
    {
        if constexpr (L == 1) {
            p[2 * i] = v.re;
            p[2 * i + 1] = v.im;
        } else {
            Store<L>(p + 2 * i, Shuffle<L>::ZipLo(v.re, v.im));
            Store<L>(p + 2 * i + L, Shuffle<L>::ZipHi(v.re, v.im));
        }
    }
};

// ------------------------------------------------------------------ kernels

// Each kernel is the forward DFT of its R values, in place.
template <int L>
QLX_FFT_INLINE void Dft2(CV<L>* x)
{
    const CV<L> a = x[0], b = x[1];
    x[0] = a + b;
    x[1] = a - b;
}

template <int L>
QLX_FFT_INLINE void Dft3(CV<L>* x)
{
    constexpr float s60 = 0.866025403784438647f;
    const CV<L> t = x[1] + x[2];
    const CV<L> s = x[0] - Scale(t, 0.5f);
    const CV<L> m = MulNegI(Scale(x[1] - x[2], s60));
    x[0] = x[0] + t;
    x[1] = s + m;
    x[2] = s - m;
}

template <int L>
QLX_FFT_INLINE void Dft4(CV<L> x0, CV<L> x1, CV<L> x2, CV<L> x3, CV<L>& y0, CV<L>& y1, CV<L>& y2, CV<L>& y3)
{
    const CV<L> t0 = x0 + x2, t1 = x0 - x2, t2 = x1 + x3, t3 = MulNegI(x1 - x3);
    y0 = t0 + t2;
    y2 = t0 - t2;
    y1 = t1 + t3;
    y3 = t1 - t3;
}

template <int L>
QLX_FFT_INLINE void Dft4(CV<L>* x)
{
    Dft4(x[0], x[1], x[2], x[3], x[0], x[1], x[2], x[3]);
}

template <int L>
QLX_FFT_INLINE void Dft5(CV<L>* x)
{
    constexpr float c1 = 0.309016994374947424f;  // cos(2π/5)
    constexpr float c2 = -0.809016994374947424f; // cos(4π/5)
    constexpr float s1 = 0.951056516295153572f;  // sin(2π/5)
    constexpr float s2 = 0.587785252292473129f;  // sin(4π/5)
    const CV<L> a1 = x[1] + x[4], a2 = x[2] + x[3];
    const CV<L> b1 = x[1] - x[4], b2 = x[2] - x[3];
    const CV<L> x0 = x[0];
    const CV<L> r1 = x0 + Scale(a1, c1) + Scale(a2, c2);
    const CV<L> r2 = x0 + Scale(a1, c2) + Scale(a2, c1);
    const CV<L> i1 = Scale(b1, s1) + Scale(b2, s2);
    const CV<L> i2 = Scale(b1, s2) - Scale(b2, s1);
    x[0] = x0 + a1 + a2;
    x[1] = r1 + MulNegI(i1);
    x[4] = r1 - MulNegI(i1);
    x[2] = r2 + MulNegI(i2);
    x[3] = r2 - MulNegI(i2);
}

template <int L>
QLX_FFT_INLINE void Dft8(CV<L>* x)
{
    constexpr float h = 0.707106781186547524f;
    CV<L> e0, e1, e2, e3, o0, o1, o2, o3;
    Dft4(x[0], x[2], x[4], x[6], e0, e1, e2, e3);
    Dft4(x[1], x[3], x[5], x[7], o0, o1, o2, o3);
    o1 = CV<L>{(o1.re + o1.im) * h, (o1.im - o1.re) * h};
    o2 = MulNegI(o2);
    o3 = CV<L>{(o3.im - o3.re) * h, -(o3.re + o3.im) * h};
    x[0] = e0 + o0;
    x[4] = e0 - o0;
    x[1] = e1 + o1;
    x[5] = e1 - o1;
    x[2] = e2 + o2;
    x[6] = e2 - o2;
    x[3] = e3 + o3;
    x[7] = e3 - o3;
}

// Any odd radix r up to kMaxDirectRadix: sums and differences of mirrored inputs
// against cos and sin of 2πkm/r, O(r²).
constexpr int kMaxHalf = (kMaxDirectRadix - 1) / 2;

template <int L, int R>
QLX_FFT_INLINE void DftOdd(CV<L>* x, int r, const float* c, const float* s)
{
    if constexpr (R > 0)
        r = R;
    const int h = (r - 1) / 2;
    CV<L> a[kMaxHalf + 1], b[kMaxHalf + 1];
    const CV<L> x0 = x[0];
    CV<L> sum = x0;
    for (int m = 1; m <= h; ++m) {
        a[m] = x[m] + x[r - m];
        b[m] = x[m] - x[r - m];
        sum = sum + a[m];
    }
    for (int k = 1; k <= h; ++k) {
        CV<L> A = x0, B{V<L>{}, V<L>{}};
        int km = 0;
        for (int m = 1; m <= h; ++m) {
            km += k;
            if (km >= r)
                km -= r;
            A = A + Scale(a[m], c[km]);
            B = B + Scale(b[m], s[km]);
        }
        x[k] = CV<L>{A.re + B.im, A.im - B.re};
        x[r - k] = CV<L>{A.re - B.im, A.im + B.re};
    }
    x[0] = sum;
}

// The kernel of a pass: a radix known here (2, 3, 4, 5, 8, odd ones unrolled) or
// R = 0 for any odd radix up to kMaxDirectRadix.
template <int R>
struct Kernel {
    int r;
    const float* c;
    const float* s;
    static constexpr int Size = R > 0 ? R : kMaxDirectRadix;
    template <int L>
    QLX_FFT_INLINE void operator()(CV<L>* x) const
    {
        if constexpr (R == 2)
            Dft2(x);
        else if constexpr (R == 3)
            Dft3(x);
        else if constexpr (R == 4)
            Dft4(x);
        else if constexpr (R == 5)
            Dft5(x);
        else if constexpr (R == 8)
            Dft8(x);
        else
            DftOdd<L, R>(x, r, c, s);
    }
};

// ------------------------------------------------------------------ passes

struct PassArgs {
    long n; // points of the transform
    int r;  // radix
    int ns;
    int twStride;
    const float* twRe;
    const float* twIm;
};

template <int R>
QLX_FFT_INLINE int RadixOf(const PassArgs& a)
{
    if constexpr (R > 0)
        return R;
    else
        return a.r;
}

// The inputs of butterflies j .. j + L-1: j + r·m for r = 0 .. radix - 1.
template <int L, int R, class In>
QLX_FFT_INLINE void Gather(In in, CV<L>* v, long j, long m, int radix)
{
    QLX_FFT_UNROLL
    for (int r = 0; r < radix; ++r)
        v[r] = in.template Get<L>(j + r * m);
}

// Butterflies j .. j + L-1, all with k = j mod ns .. k + L-1 (no wrap), written
// from `to` on.
template <int L, int R, class In, class Out>
QLX_FFT_INLINE void Butterfly(const PassArgs& a, const Kernel<R>& kernel, In in, Out out, long j, long k, long to,
                              bool twiddle)
{
    const int radix = RadixOf<R>(a);
    const long m = a.n / radix;
    CV<L> v[Kernel<R>::Size];
    Gather<L, R>(in, v, j, m, radix);
    if (twiddle) {
        QLX_FFT_UNROLL
        for (int r = 1; r < radix; ++r) {
            const long t = (r - 1) * long(a.twStride) + k;
            v[r] = Mul(v[r], Load<L>(a.twRe + t), Load<L>(a.twIm + t));
        }
    }
    kernel(v);
    QLX_FFT_UNROLL
    for (int r = 0; r < radix; ++r)
        out.template Put<L>(to + r * a.ns, v[r]);
}

// Groups of ns neighbouring butterflies, vectors along each group: the widest
// vectors that fit, then narrower ones, then single values.
template <int R, class In, class Out>
void GeneralPass(const PassArgs& a, const Kernel<R>& kernel, In in, Out out)
{
    const int radix = RadixOf<R>(a);
    const long ns = a.ns;
    const long groups = a.n / radix / ns;
    const bool twiddle = ns > 1;
    for (long g = 0; g < groups; ++g) {
        const long j0 = g * ns, o0 = g * ns * radix;
        long k = 0;
        if constexpr (W >= 8) {
            for (; k + 8 <= ns; k += 8)
                Butterfly<8, R>(a, kernel, in, out, j0 + k, k, o0 + k, twiddle);
        }
        if constexpr (W >= 4) {
            for (; k + 4 <= ns; k += 4)
                Butterfly<4, R>(a, kernel, in, out, j0 + k, k, o0 + k, twiddle);
        }
        for (; k < ns; ++k)
            Butterfly<1, R>(a, kernel, in, out, j0 + k, k, o0 + k, twiddle);
    }
}

// The first pass (ns = 1, no twiddles) of a vector plan: W neighbouring
// butterflies write R·W neighbouring outputs, one vector of each output r per
// lane, so the vectors are interleaved on the way out.
template <int R, class In>
void FirstPass(const PassArgs& a, const Kernel<R>& kernel, In in, SplitOut out)
{
    const int radix = RadixOf<R>(a);
    const long m = a.n / radix;
    long j = 0;
    if constexpr (W > 1) {
        for (; j + W <= m; j += W) {
            CV<W> v[Kernel<R>::Size];
            const long to = j * radix;
#if QLX_FFT_LANES == 8
            if constexpr (W == 8 && R == 8 && IsSame<In, PairsIn>::value) {
                // Pairs split by one shuffle within each 128-bit half leave the
                // butterflies in lanes 0, 1, 4, 5, 2, 3, 6, 7 (the same for every
                // input, so the butterfly does not mind); after the transpose,
                // each lane's outputs are one vector, stored where its butterfly's go.
                QLX_FFT_UNROLL
                for (int r = 0; r < R; ++r) {
                    const float* p = in.p + 2 * (j + r * m);
                    const V<8> lo = Load<8>(p), hi = Load<8>(p + 8);
                    v[r].re = __builtin_shufflevector(lo, hi, 0, 2, 8, 10, 4, 6, 12, 14);
                    v[r].im = __builtin_shufflevector(lo, hi, 1, 3, 9, 11, 5, 7, 13, 15);
                }
                kernel(v);
                V<8> re[8], im[8], ro[8], io[8];
                QLX_FFT_UNROLL
                for (int r = 0; r < 8; ++r) {
                    re[r] = v[r].re;
                    im[r] = v[r].im;
                }
                Interleave<8, 8>::Run(re, ro);
                Interleave<8, 8>::Run(im, io);
                constexpr int kLaneButterfly[8] = {0, 1, 4, 5, 2, 3, 6, 7};
                QLX_FFT_UNROLL
                for (int l = 0; l < 8; ++l) {
                    Store<8>(out.re + to + kLaneButterfly[l] * 8, ro[l]);
                    Store<8>(out.im + to + kLaneButterfly[l] * 8, io[l]);
                }
                continue;
            }
#endif
            Gather<W, R>(in, v, j, m, radix);
            kernel(v);
            if constexpr (R == 2 || R == 4 || R == 8) {
                V<W> re[R], im[R], ro[R], io[R];
                QLX_FFT_UNROLL
                for (int r = 0; r < R; ++r) {
                    re[r] = v[r].re;
                    im[r] = v[r].im;
                }
                Interleave<R, W>::Run(re, ro);
                Interleave<R, W>::Run(im, io);
                QLX_FFT_UNROLL
                for (int q = 0; q < R; ++q) {
                    Store<W>(out.re + to + q * W, ro[q]);
                    Store<W>(out.im + to + q * W, io[q]);
                }
            } else {
                float re[Kernel<R>::Size][W], im[Kernel<R>::Size][W];
                QLX_FFT_UNROLL
                for (int r = 0; r < radix; ++r) {
                    Store<W>(re[r], v[r].re);
                    Store<W>(im[r], v[r].im);
                }
                for (int l = 0; l < W; ++l)
                    for (int r = 0; r < radix; ++r) {
                        out.re[to + l * radix + r] = re[r][l];
                        out.im[to + l * radix + r] = im[r][l];
                    }
            }
        }
    }
    for (; j < m; ++j)
        Butterfly<1, R>(a, kernel, in, out, j, 0, j * radix, false);
}

// A pass whose groups (ns butterflies) are narrower than a vector, ns dividing W:
// a vector holds W / ns whole groups; its twiddles repeat every ns lanes (the
// table is laid out so), and its outputs go out a group at a time.
template <int R>
void NarrowPass(const PassArgs& a, const Kernel<R>& kernel, SplitIn in, SplitOut out)
{
    const int radix = RadixOf<R>(a);
    const long m = a.n / radix;
    const long ns = a.ns;
    long j = 0;
    if constexpr (W > 1) {
        for (; j + W <= m; j += W) {
            CV<W> v[Kernel<R>::Size];
            Gather<W, R>(in, v, j, m, radix);
            QLX_FFT_UNROLL
            for (int r = 1; r < radix; ++r) {
                const long t = (r - 1) * long(a.twStride);
                v[r] = Mul(v[r], Load<W>(a.twRe + t), Load<W>(a.twIm + t));
            }
            kernel(v);
            float re[W], im[W];
            QLX_FFT_UNROLL
            for (int r = 0; r < radix; ++r) {
                Store<W>(re, v[r].re);
                Store<W>(im, v[r].im);
                for (long c = 0; c < W; c += ns) {
                    const long to = (j + c) * radix + r * ns;
                    if (ns == 4) {
                        __builtin_memcpy(out.re + to, re + c, 4 * sizeof(float));
                        __builtin_memcpy(out.im + to, im + c, 4 * sizeof(float));
                    } else if (ns == 2) {
                        __builtin_memcpy(out.re + to, re + c, 2 * sizeof(float));
                        __builtin_memcpy(out.im + to, im + c, 2 * sizeof(float));
                    } else {
                        for (long l = 0; l < ns; ++l) {
                            out.re[to + l] = re[c + l];
                            out.im[to + l] = im[c + l];
                        }
                    }
                }
            }
        }
    }
    // j is a multiple of ns here, and so is m.
    for (; j < m; j += ns)
        for (long k = 0; k < ns; ++k)
            Butterfly<1, R>(a, kernel, in, out, j + k, k, j * radix + k, true);
}

template <int R, class In, class Out>
void RunPassOf(const TPassData& p, long n, In in, Out out)
{
    const PassArgs a{n, p.radix, p.ns, p.twStride, p.twRe, p.twIm};
    const Kernel<R> kernel{p.radix, p.oddCos, p.oddSin};
    if constexpr (IsSame<Out, SplitOut>::value) {
        if (p.mode == TPassMode::First) {
            FirstPass<R>(a, kernel, in, out);
            return;
        }
        if constexpr (IsSame<In, SplitIn>::value) {
            if (p.mode == TPassMode::Narrow) {
                NarrowPass<R>(a, kernel, in, out);
                return;
            }
        }
    }
    GeneralPass<R>(a, kernel, in, out);
}

template <class In, class Out>
void RunPass(const TPassData& p, long n, In in, Out out)
{
    switch (p.radix) {
    case 2:
        RunPassOf<2>(p, n, in, out);
        return;
    case 3:
        RunPassOf<3>(p, n, in, out);
        return;
    case 4:
        RunPassOf<4>(p, n, in, out);
        return;
    case 5:
        RunPassOf<5>(p, n, in, out);
        return;
    case 7:
        RunPassOf<7>(p, n, in, out);
        return;
    case 8:
        RunPassOf<8>(p, n, in, out);
        return;
    default:
        RunPassOf<0>(p, n, in, out);
        return;
    }
}

// ------------------------------------------------------------------ batches

// One pass of a rows-point transform over `batch` transforms side by side:
// element i of transform t is at i·batch + t. Twiddles depend on the row only.
template <int R, class In, class Out>
void BatchPassOf(const TPassData& p, long rows, long batch, In in, Out out)
{
    const Kernel<R> kernel{p.radix, p.oddCos, p.oddSin};
    const int radix = RadixOf<R>(PassArgs{rows, p.radix, p.ns, 0, nullptr, nullptr});
    const long m = rows / radix;
    const long ns = p.ns;
    for (long j = 0; j < m; ++j) {
        const long k = j % ns;
        const long to = (j / ns) * ns * radix + k;
        // The first pass (ns = 1) has no twiddles, nor a table of them.
        float wr[Kernel<R>::Size], wi[Kernel<R>::Size];
        if (ns > 1) {
            QLX_FFT_UNROLL
            for (int r = 1; r < radix; ++r) {
                wr[r] = p.twRe[(r - 1) * long(p.twStride) + k];
                wi[r] = p.twIm[(r - 1) * long(p.twStride) + k];
            }
        }
        const auto block = [&](auto lanes, long t) {
            constexpr int L = decltype(lanes)::value;
            CV<L> v[Kernel<R>::Size];
            QLX_FFT_UNROLL
            for (int r = 0; r < radix; ++r)
                v[r] = in.template Get<L>((j + r * m) * batch + t);
            if (ns > 1) {
                QLX_FFT_UNROLL
                for (int r = 1; r < radix; ++r)
                    v[r] = Mul(v[r], Splat<L>(wr[r]), Splat<L>(wi[r]));
            }
            kernel(v);
            QLX_FFT_UNROLL
            for (int r = 0; r < radix; ++r)
                out.template Put<L>((to + r * ns) * batch + t, v[r]);
        };
        Blocks(batch, block);
    }
}

template <class In, class Out>
void RunBatchPass(const TPassData& p, long rows, long batch, In in, Out out)
{
    switch (p.radix) {
    case 2:
        BatchPassOf<2>(p, rows, batch, in, out);
        return;
    case 3:
        BatchPassOf<3>(p, rows, batch, in, out);
        return;
    case 4:
        BatchPassOf<4>(p, rows, batch, in, out);
        return;
    case 5:
        BatchPassOf<5>(p, rows, batch, in, out);
        return;
    case 7:
        BatchPassOf<7>(p, rows, batch, in, out);
        return;
    case 8:
        BatchPassOf<8>(p, rows, batch, in, out);
        return;
    default:
        BatchPassOf<0>(p, rows, batch, in, out);
        return;
    }
}

// ------------------------------------------------------------------ plans

// re + i·im := (re + i·im)·(wr + i·wi), element by element.
void MulTable(float* re, float* im, const float* wr, const float* wi, long count)
{
    const auto block = [&](auto lanes, long k) {
        constexpr int L = decltype(lanes)::value;
        const CV<L> v = Mul(CV<L>{Load<L>(re + k), Load<L>(im + k)}, Load<L>(wr + k), Load<L>(wi + k));
        Store<L>(re + k, v.re);
        Store<L>(im + k, v.im);
    };
    Blocks(count, block);
}

template <class In, class Out>
void Execute(const TPlanData& p, In in, Out out, float* scratch);

template <class In, class Out>
void RunStockham(const TPlanData& p, In in, Out out, float* scratch)
{
    const long n = p.n;
    if (p.passCount == 0) {
        for (long i = 0; i < n; ++i)
            out.template Put<1>(i, in.template Get<1>(i));
        return;
    }
    if (p.passCount == 1) {
        RunPass(p.passes[0], n, in, out);
        return;
    }
    const SplitOut buffer[2] = {{scratch, scratch + n}, {scratch + 2 * n, scratch + 3 * n}};
    RunPass(p.passes[0], n, in, buffer[0]);
    int at = 0;
    for (int k = 1; k + 1 < p.passCount; ++k) {
        RunPass(p.passes[k], n, SplitIn{buffer[at].re, buffer[at].im}, buffer[1 - at]);
        at = 1 - at;
    }
    RunPass(p.passes[p.passCount - 1], n, SplitIn{buffer[at].re, buffer[at].im}, out);
}

template <class In, class Out>
void RunRader(const TPlanData& p, In in, Out out, float* scratch)
{
    const long m = p.n - 1;
    float* tRe = scratch;
    float* tIm = tRe + m;
    float* uRe = tIm + m;
    float* uIm = uRe + m;
    float* rest = uIm + m;
    const CV<1> x0 = in.template Get<1>(0);
    for (long b = 0; b < m; ++b) {
        const CV<1> v = in.template Get<1>(p.gather[b]);
        tRe[b] = v.re;
        tIm[b] = v.im;
    }
    Execute(*p.sub, SplitIn{tRe, tIm}, SplitOut{uRe, uIm}, rest);
    const CV<1> sum{x0.re + uRe[0], x0.im + uIm[0]};
    MulTable(uRe, uIm, p.kernelRe, p.kernelIm, m);
    // The inverse transform as the forward one of the swapped parts.
    Execute(*p.sub, SplitIn{uIm, uRe}, SplitOut{tIm, tRe}, rest);
    out.template Put<1>(0, sum);
    for (long a = 0; a < m; ++a)
        out.template Put<1>(p.scatter[a], CV<1>{x0.re + tRe[a], x0.im + tIm[a]});
}

template <class In, class Out>
void RunBluestein(const TPlanData& p, In in, Out out, float* scratch)
{
    const long n = p.n;
    const long m = p.sub->n;
    float* tRe = scratch;
    float* tIm = tRe + m;
    float* uRe = tIm + m;
    float* uIm = uRe + m;
    float* rest = uIm + m;
    const auto chirpIn = [&](auto lanes, long k) {
        constexpr int L = decltype(lanes)::value;
        const CV<L> v = Mul(in.template Get<L>(k), Load<L>(p.chirpRe + k), Load<L>(p.chirpIm + k));
        Store<L>(tRe + k, v.re);
        Store<L>(tIm + k, v.im);
    };
    Blocks(n, chirpIn);
    for (long k = n; k < m; ++k) {
        tRe[k] = 0.0f;
        tIm[k] = 0.0f;
    }
    Execute(*p.sub, SplitIn{tRe, tIm}, SplitOut{uRe, uIm}, rest);
    MulTable(uRe, uIm, p.kernelRe, p.kernelIm, m);
    Execute(*p.sub, SplitIn{uIm, uRe}, SplitOut{tIm, tRe}, rest);
    const auto chirpOut = [&](auto lanes, long i) {
        constexpr int L = decltype(lanes)::value;
        const CV<L> v{Load<L>(tRe + i), Load<L>(tIm + i)};
        out.template Put<L>(i, Mul(v, Load<L>(p.chirpRe + i), Load<L>(p.chirpIm + i)));
    };
    Blocks(n, chirpOut);
}

template <class In, class Out>
void RunSplit(const TPlanData& p, In in, Out out, float* scratch)
{
    const long n = p.n;
    const long q = p.sub->n;
    const long rows = p.rows;
    float* cRe = scratch;
    float* cIm = cRe + q;
    const SplitOut buffer[2] = {{cIm + q, cIm + q + n}, {cIm + q + 2 * n, cIm + q + 3 * n}};
    float* rest = cIm + q + 4 * n;
    // Row i2 of the first buffer: the q-point transform of inputs rows·i1 + i2,
    // twiddled by e^(-2πi·i2·k/n).
    for (long i2 = 0; i2 < rows; ++i2) {
        for (long i1 = 0; i1 < q; ++i1) {
            const CV<1> v = in.template Get<1>(rows * i1 + i2);
            cRe[i1] = v.re;
            cIm[i1] = v.im;
        }
        float* rowRe = buffer[0].re + i2 * q;
        float* rowIm = buffer[0].im + i2 * q;
        Execute(*p.sub, SplitIn{cRe, cIm}, SplitOut{rowRe, rowIm}, rest);
        if (i2 > 0)
            MulTable(rowRe, rowIm, p.splitTwRe + i2 * q, p.splitTwIm + i2 * q, q);
    }
    // Then the rows-point transforms down the columns: output k + q·k2.
    int at = 0;
    for (int k = 0; k + 1 < p.rowPassCount; ++k) {
        RunBatchPass(p.rowPasses[k], rows, q, SplitIn{buffer[at].re, buffer[at].im}, buffer[1 - at]);
        at = 1 - at;
    }
    RunBatchPass(p.rowPasses[p.rowPassCount - 1], rows, q, SplitIn{buffer[at].re, buffer[at].im}, out);
}

template <class In, class Out>
void Execute(const TPlanData& p, In in, Out out, float* scratch)
{
    switch (p.kind) {
    case TPlanKind::Stockham:
        RunStockham(p, in, out, scratch);
        return;
    case TPlanKind::Rader:
        RunRader(p, in, out, scratch);
        return;
    case TPlanKind::Bluestein:
        RunBluestein(p, in, out, scratch);
        return;
    case TPlanKind::Split:
        RunSplit(p, in, out, scratch);
        return;
    }
}

void TransformPairs(const TPlanData& plan, const float* in, float* out, float* scratch)
{
    Execute(plan, PairsIn{in}, PairsOut{out}, scratch);
}

void TransformSplit(const TPlanData& plan, const float* inRe, const float* inIm, float* outRe, float* outIm,
                    float* scratch)
{
    Execute(plan, SplitIn{inRe, inIm}, SplitOut{outRe, outIm}, scratch);
}

#undef QLX_FFT_INLINE
#undef QLX_FFT_UNROLL

} // namespace

extern const TKernelSet Kernels{QLX_FFT_NAME, W, &TransformPairs, &TransformSplit};

} // namespace qlx::fft::QLX_FFT_ISA

#pragma GCC diagnostic pop
