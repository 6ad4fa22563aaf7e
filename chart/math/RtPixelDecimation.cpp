// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RtPixelDecimation.h"

#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// Marks builds where MapManyWide is compiled with the avx2 target attribute; whether it runs is
// still decided at run time by HasAvx2.
#define QLX_WIDE_MAPPING 1
#endif

namespace qlx {

TRtPixelMap::TRtPixelMap(const TRtAxisScale& scale)
    : m_scale(&scale)
{
    // Only these scalings with a finite, non-zero step take the inline formula; otherwise every
    // value goes to the axis, and m_inverse below is kept but not read.
    m_linear = (scale.Scaling == AxNormal || scale.Scaling == AxDateTime || scale.Scaling == AxRubrics) &&
               scale.ValuePerPixel != 0 && std::isfinite(scale.ValuePerPixel);
    m_reversed = scale.Reversed();
    m_start = scale.Start;
    m_perPixel = scale.ValuePerPixel;
    m_inverse = 1.0 / scale.ValuePerPixel;
    m_origin = scale.Origin();
    m_length = scale.PixelLength;
}

#ifdef QLX_WIDE_MAPPING
namespace {
bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
} // namespace

// The two-lane loop of MapMany below, four lanes wide: the same operations in
// the same order on each lane, so the same pixels.
__attribute__((target("avx2"))) int TRtPixelMap::MapManyWide(const double* values, int n, int* pixels,
                                                             unsigned char* isNaN) const
{
    const __m256d start = _mm256_set1_pd(m_start);
    const __m256d inverse = _mm256_set1_pd(m_inverse);
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d nearHalf = _mm256_set1_pd(1e-5);
    const __m256d range = _mm256_set1_pd(9e8);
    const bool reversed = m_reversed;
    const __m128i base = _mm_set1_epi32(reversed ? m_origin + m_length : m_origin);
    const __m128i flip = _mm_set1_epi32(reversed ? -1 : 0);
    int j = 0;
    for (; j + 4 <= n; j += 4) {
        const __m256d q = _mm256_mul_pd(_mm256_sub_pd(_mm256_loadu_pd(values + j), start), inverse);
        // Converts under the current rounding mode, halves to even by default, matching
        // RoundHalfEven.
        const __m128i k = _mm256_cvtpd_epi32(q);
        // off is | |q - k| - 0.5 |, the distance from a half; clearing the sign bit with andnot
        // takes each absolute value.
        const __m256d off = _mm256_andnot_pd(
            sign, _mm256_sub_pd(_mm256_andnot_pd(sign, _mm256_sub_pd(q, _mm256_cvtepi32_pd(k))), half));
        // Ordered compares are false for NaN, so a NaN lane is never good and falls to the lane
        // loop.
        const __m256d good = _mm256_and_pd(_mm256_cmp_pd(off, nearHalf, _CMP_GT_OQ),
                                           _mm256_cmp_pd(_mm256_andnot_pd(sign, q), range, _CMP_LT_OQ));
        // (k xor -1) - (-1) is -k, so a reversed axis gives origin + length - k as the call
        // operator does; with flip 0 it is origin + k.
        const __m128i pixel = _mm_add_epi32(base, _mm_sub_epi32(_mm_xor_si128(k, flip), flip));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + j), pixel);
        const int mask = _mm256_movemask_pd(good);
        if (mask == 15) {
            isNaN[j] = isNaN[j + 1] = isNaN[j + 2] = isNaN[j + 3] = 0;
            continue;
        }
        // NaN lanes are flagged and their stored pixel left as is; other failing lanes, near a
        // half or beyond 9e8, are mapped again by the call operator.
        for (int t = 0; t < 4; ++t) {
            const double x = values[j + t];
            isNaN[j + t] = std::isnan(x) ? 1 : 0;
            if (!(mask & (1 << t)) && !std::isnan(x))
                pixels[j + t] = (*this)(x);
        }
    }
    // A multiple of four; the rest goes to the two-lane and scalar loops, so for n = 11 the wide
    // loop maps 0..7, the SSE2 loop 8..9 and the scalar loop 10.
    return j;
}
#else
int TRtPixelMap::MapManyWide(const double*, int, int*, unsigned char*) const
{
    return 0;
}
#endif

void TRtPixelMap::MapMany(const double* values, int n, int* pixels, unsigned char* isNaN) const
{
    int j = 0;
#ifdef QLX_WIDE_MAPPING
    if (m_linear && HasAvx2())
        j = MapManyWide(values, n, pixels, isNaN);
#endif
#ifdef __SSE2__
    if (m_linear) {
        // The call operator's fast path, two lanes at a time: the conversion to
        // integers rounds halves to even as RoundHalfEven does; lanes near a
        // half or out of range take the call operator. (The members are read
        // once: the byte stores below could alias them.)
        const __m128d start = _mm_set1_pd(m_start);
        const __m128d inverse = _mm_set1_pd(m_inverse);
        const __m128d sign = _mm_set1_pd(-0.0);
        const __m128d half = _mm_set1_pd(0.5);
        const __m128d nearHalf = _mm_set1_pd(1e-5);
        const __m128d range = _mm_set1_pd(9e8);
        const bool reversed = m_reversed;
        const __m128i base = _mm_set1_epi32(reversed ? m_origin + m_length : m_origin);
        // k or -k: the sign of the pixel steps.
        const __m128i flip = _mm_set1_epi32(reversed ? -1 : 0);
        for (; j + 2 <= n; j += 2) {
            const __m128d q = _mm_mul_pd(_mm_sub_pd(_mm_loadu_pd(values + j), start), inverse);
            const __m128i k = _mm_cvtpd_epi32(q);
            const __m128d off =
                _mm_andnot_pd(sign, _mm_sub_pd(_mm_andnot_pd(sign, _mm_sub_pd(q, _mm_cvtepi32_pd(k))), half));
            const __m128d good = _mm_and_pd(_mm_cmpgt_pd(off, nearHalf), _mm_cmplt_pd(_mm_andnot_pd(sign, q), range));
            const __m128i pixel = _mm_add_epi32(base, _mm_sub_epi32(_mm_xor_si128(k, flip), flip));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels + j), pixel);
            const int mask = _mm_movemask_pd(good);
            if (mask == 3) {
                isNaN[j] = 0;
                isNaN[j + 1] = 0;
                continue;
            }
            for (int t = 0; t < 2; ++t) {
                const double x = values[j + t];
                isNaN[j + t] = std::isnan(x) ? 1 : 0;
                if (!(mask & (1 << t)) && !std::isnan(x))
                    pixels[j + t] = (*this)(x);
            }
        }
    }
#endif
    // Finishes the tail, or every value when the axis is not linear or SSE2 is absent.
    for (; j < n; ++j) {
        const double x = values[j];
        isNaN[j] = std::isnan(x) ? 1 : 0;
        if (!std::isnan(x))
            pixels[j] = (*this)(x);
    }
}

bool RtIsNonDecreasing(const TRtCustomRealVector& v, int first, int last)
{
    double previous = -std::numeric_limits<double>::infinity();
    for (int i = first; i <= last; ++i) {
        const double x = v.StoredValue(i);
        // Written as a negated >= so a NaN fails; -infinity as the start lets any first number
        // pass, and an empty range (first > last) gives true.
        if (!(x >= previous))
            return false;
        previous = x;
    }
    return true;
}

int RtLowerBound(const TRtCustomRealVector& v, int first, int last, double x)
{
    int lo = first;
    int hi = last + 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (v.StoredValue(mid) < x)
            lo = mid + 1;
        else
            hi = mid;
    }
    // For values 1, 3, 3, 5 at 0..3: x = 3 gives 1, x = 6 gives 4.
    return lo;
}

int RtUpperBound(const TRtCustomRealVector& v, int first, int last, double x)
{
    int lo = first;
    int hi = last + 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (v.StoredValue(mid) <= x)
            lo = mid + 1;
        else
            hi = mid;
    }
    // lo ends at the first index above x: for 1, 3, 3, 5 and x = 3 it stops at 3 and 2 is
    // returned; x = 0 gives -1.
    return lo - 1;
}

void TRtPixelDecimator::Emit(int y, int index)
{
    const int n = m_points.Count();
    // The first point after a break is stored even on the last stored pixel, and the flag clears.
    if (m_broken) {
        m_broken = false;
    } else if (n > 0) {
        const QPoint& p = m_points.Items()[n - 1];
        // A point on the last stored pixel is dropped together with its index, so a run whose
        // first point is also its low yields it once.
        if (p.x() == m_run.X && p.y() == y)
            return;
    }
    m_points.Add(QPoint(m_run.X, y));
    m_indexes.Add(index);
}

void TRtPixelDecimator::Flush()
{
    if (!m_open)
        return;
    m_open = false;
    const TRtColumnRun& r = m_run;
    Emit(r.FirstY, r.FirstIndex);
    // Low and high go out in index order; when both indexes are equal, the second emit is dropped
    // as the same pixel.
    if (r.MinIndex <= r.MaxIndex) {
        Emit(r.MinY, r.MinIndex);
        Emit(r.MaxY, r.MaxIndex);
    } else {
        Emit(r.MaxY, r.MaxIndex);
        Emit(r.MinY, r.MinIndex);
    }
    Emit(r.LastY, r.LastIndex);
}

void TRtSymbolDedup::Reset(int top, int height)
{
    m_top = top;
    if (height < 0)
        height = 0;
    if (static_cast<int>(m_stamp.size()) != height) {
        // The minimum int64 matches no stamp, since a stamp is an int x plus a multiple of 2^32
        // that is at least 2^32.
        m_stamp.assign(static_cast<size_t>(height), std::numeric_limits<std::int64_t>::min());
        // Restarting at 0 makes the first generation 2^32; two stamps of different generations
        // never meet, as two int x differ by less than 2^32.
        m_generation = 0;
    }
    // A new generation makes every old stamp stale without clearing.
    m_generation += std::int64_t(1) << 32;
}

} // namespace qlx
