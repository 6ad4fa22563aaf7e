#include "RtValueEnvelope.h"

#include <algorithm>
#include <limits>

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
        for (int b = lo; b <= hi; ++b)
            level[static_cast<size_t>(b)] = ScanValues(values, b << kShift, std::min(n, (b + 1) << kShift) - 1);
    }
    // Upper levels while the one below has more entries than a scan should read.
    for (size_t k = 0; hi + 1 > kFan; ++k) {
        const int belowCount = hi + 1;
        lo >>= kShift;
        hi >>= kShift;
        if (m_levels.size() <= k + 1)
            m_levels.emplace_back();
        const std::vector<TRtExtent>& below = m_levels[k];
        std::vector<TRtExtent>& level = m_levels[k + 1];
        if (static_cast<int>(level.size()) <= hi)
            level.resize(static_cast<size_t>(hi) + 1);
        for (int b = lo; b <= hi; ++b) {
            TRtExtent e;
            const int end = std::min(belowCount, (b + 1) << kShift);
            for (int j = b << kShift; j < end; ++j)
                e.Take(below[static_cast<size_t>(j)]);
            level[static_cast<size_t>(b)] = e;
        }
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
