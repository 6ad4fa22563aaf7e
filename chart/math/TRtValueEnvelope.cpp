// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtValueEnvelope.h"

#include "RtParallel.h"

#include <algorithm>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qlx {

namespace {

// The extent of values[first..last] read value by value. Strict comparisons
// keep the first index of a tie and pass over NaN.
TRtExtent ScanValues(const double* values, int first, int last)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    double mn = kInf, mx = -kInf;
    int imn = -1, imx = -1;
    for (int i = first; i <= last; ++i) {
        const double v = values[i];
        if (v < mn) {
            mn = v;
            imn = i;
        }
        if (v > mx) {
            mx = v;
            imx = i;
        }
    }
    // A run whose numbers are all +inf never passes `< +inf`, one of all -inf
    // never passes `> -inf`: the other side has found the first of them.
    if (imn < 0 && imx >= 0) {
        mn = mx;
        imn = imx;
    } else if (imx < 0 && imn >= 0) {
        mx = mn;
        imx = imn;
    }
    TRtExtent e;
    if (imn >= 0) {
        e.Min = mn;
        e.Max = mx;
        e.MinIndex = imn;
        e.MaxIndex = imx;
    }
    return e;
}

// ScanValues of a whole block of kFan values, without a branch on the data:
// the extremes first (a NaN never passes the comparison that would take it),
// then the first index of each. Equal values (-0 and +0 too) are ties, so the
// first value equal to an extreme is the one the strict scan keeps.
TRtExtent ScanBlock(const double* v)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    static_assert(TRtValueEnvelope::kFan == 16);
#if defined(__SSE2__)
    __m128d mn0 = _mm_set1_pd(kInf), mn1 = mn0, mx0 = _mm_set1_pd(-kInf), mx1 = mx0;
    for (int i = 0; i < 16; i += 4) {
        const __m128d a = _mm_loadu_pd(v + i), b = _mm_loadu_pd(v + i + 2);
        // min(x, acc) gives acc when x is NaN: the accumulators stay numbers.
        mn0 = _mm_min_pd(a, mn0);
        mn1 = _mm_min_pd(b, mn1);
        mx0 = _mm_max_pd(a, mx0);
        mx1 = _mm_max_pd(b, mx1);
    }
    mn0 = _mm_min_pd(mn0, mn1);
    mx0 = _mm_max_pd(mx0, mx1);
    const double mn = std::min(_mm_cvtsd_f64(mn0), _mm_cvtsd_f64(_mm_unpackhi_pd(mn0, mn0)));
    const double mx = std::max(_mm_cvtsd_f64(mx0), _mm_cvtsd_f64(_mm_unpackhi_pd(mx0, mx0)));
    if (mn == kInf && mx == -kInf)
        return {};
    const __m128d lowest = _mm_set1_pd(mn), highest = _mm_set1_pd(mx);
    unsigned atMin = 0, atMax = 0;
    for (int i = 0; i < 16; i += 2) {
        const __m128d a = _mm_loadu_pd(v + i);
        atMin |= static_cast<unsigned>(_mm_movemask_pd(_mm_cmpeq_pd(a, lowest))) << i;
        atMax |= static_cast<unsigned>(_mm_movemask_pd(_mm_cmpeq_pd(a, highest))) << i;
    }
    TRtExtent e;
    e.MinIndex = __builtin_ctz(atMin);
    e.MaxIndex = __builtin_ctz(atMax);
    e.Min = v[e.MinIndex];
    e.Max = v[e.MaxIndex];
    return e;
#else
    return ScanValues(v, 0, kFan - 1);
#endif
}

// Level-0 entries lo..hi; n values in all.
void ScanBlocks(std::vector<TRtExtent>& level, const double* values, int n, int lo, int hi)
{
    for (int b = lo; b <= hi; ++b) {
        const int first = b << TRtValueEnvelope::kShift;
        TRtExtent e;
        if (first + TRtValueEnvelope::kFan <= n) {
            e = ScanBlock(values + first);
            if (!e.Empty()) {
                e.MinIndex += first;
                e.MaxIndex += first;
            }
        } else {
            e = ScanValues(values, first, n - 1);
        }
        level[static_cast<size_t>(b)] = e;
    }
}

// Entries lo..hi of a level above one with belowCount entries.
void JoinEntries(std::vector<TRtExtent>& level, const std::vector<TRtExtent>& below, int belowCount, int lo, int hi)
{
    for (int b = lo; b <= hi; ++b) {
        TRtExtent e;
        const int end = std::min(belowCount, (b + 1) << TRtValueEnvelope::kShift);
        for (int j = b << TRtValueEnvelope::kShift; j < end; ++j)
            e.Take(below[static_cast<size_t>(j)]);
        level[static_cast<size_t>(b)] = e;
    }
}

// Entries lo..hi cut into pieces of a fixed count, on the mapping threads when
// there are many: each entry is worked out alone, so the summary is the same
// for any number of threads.
template <typename Work>
void InPieces(int lo, int hi, int piece, const Work& work)
{
    const int count = hi - lo + 1;
    if (count <= piece) {
        work(lo, hi);
        return;
    }
    const int pieces = (count + piece - 1) / piece;
    RtParallelFor(pieces, [&](int p) {
        const int a = lo + p * piece;
        work(a, std::min(hi, a + piece - 1));
    });
}

// 4096 entries (64K values at level 0) a piece: far above the cost of
// handing a piece to a thread, and enough pieces for every core at 1M values.
constexpr int kPiece = 4096;

} // namespace

void TRtValueEnvelope::Extend(const double* values, int n)
{
    if (n <= m_valid)
        return;
    int lo = m_valid >> kShift;
    int hi = (n - 1) >> kShift;
    if (m_levels.empty())
        m_levels.emplace_back();
    {
        std::vector<TRtExtent>& level = m_levels[0];
        if (static_cast<int>(level.size()) <= hi)
            level.resize(static_cast<size_t>(hi) + 1);
        InPieces(lo, hi, kPiece, [&](int a, int b) { ScanBlocks(level, values, n, a, b); });
    }
    // Upper levels while the one below has more entries than a scan should read.
    for (size_t k = 0; hi + 1 > kFan; ++k) {
        const int belowCount = hi + 1;
        lo >>= kShift;
        hi >>= kShift;
        if (m_levels.size() <= k + 1) {
            m_levels.emplace_back();
            // A level the summary grows into sums up everything below it, not only
            // what has just been added.
            lo = 0;
        }
        const std::vector<TRtExtent>& below = m_levels[k];
        std::vector<TRtExtent>& level = m_levels[k + 1];
        if (static_cast<int>(level.size()) <= hi)
            level.resize(static_cast<size_t>(hi) + 1);
        InPieces(lo, hi, kPiece, [&](int a, int b) { JoinEntries(level, below, belowCount, a, b); });
    }
    m_valid = n;
}

TRtExtent TRtValueEnvelope::Extent(const double* values, int first, int last) const
{
    TRtExtent result;
    if (first > last)
        return result;
    // The ragged ends are read as values; the aligned middle climbs the levels.
    int lo = first, hi = last + 1;
    const int headEnd = std::min(hi, (lo + kFan - 1) & ~(kFan - 1));
    if (headEnd > lo)
        result.Take(ScanValues(values, lo, headEnd - 1));
    lo = headEnd;
    if (lo >= hi)
        return result;
    const int tailStart = std::max(lo, hi & ~(kFan - 1));
    if (hi > tailStart)
        result.Take(ScanValues(values, tailStart, hi - 1));
    hi = tailStart;
    lo >>= kShift;
    hi >>= kShift;
    // Entries lo..hi-1 of level k. Ties go to the lower index whatever the order
    // of taking, so the two ends need not be joined in order.
    for (size_t k = 0; k < m_levels.size() && lo < hi; ++k) {
        const std::vector<TRtExtent>& level = m_levels[k];
        if (k + 1 == m_levels.size()) {
            for (int j = lo; j < hi; ++j)
                result.Take(level[static_cast<size_t>(j)]);
            break;
        }
        const int upLo = std::min(hi, (lo + kFan - 1) & ~(kFan - 1));
        for (int j = lo; j < upLo; ++j)
            result.Take(level[static_cast<size_t>(j)]);
        lo = upLo;
        const int upHi = std::max(lo, hi & ~(kFan - 1));
        for (int j = upHi; j < hi; ++j)
            result.Take(level[static_cast<size_t>(j)]);
        lo >>= kShift;
        hi = upHi >> kShift;
    }
    return result;
}

} // namespace qlx
