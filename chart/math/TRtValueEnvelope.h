// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <vector>

namespace qlx {

// The lowest and highest number of a run of values and where they first occur.
// MinIndex is -1 when the run holds no number (only NaN).
struct TRtExtent {
    double Min = 0;
    double Max = 0;
    int MinIndex = -1;
    int MaxIndex = -1;

    bool Empty() const { return MinIndex < 0; }
    // Widens by value v at index i; NaN is left out, ties keep the earlier index.
    void Take(double v, int i)
    {
        if (v != v)
            return;
        if (MinIndex < 0) {
            Min = Max = v;
            MinIndex = MaxIndex = i;
            return;
        }
        if (v < Min || (v == Min && i < MinIndex)) {
            Min = v;
            MinIndex = i;
        }
        if (v > Max || (v == Max && i < MaxIndex)) {
            Max = v;
            MaxIndex = i;
        }
    }
    void Take(const TRtExtent& o)
    {
        if (o.MinIndex < 0)
            return;
        if (MinIndex < 0) {
            *this = o;
            return;
        }
        if (o.Min < Min || (o.Min == Min && o.MinIndex < MinIndex)) {
            Min = o.Min;
            MinIndex = o.MinIndex;
        }
        if (o.Max > Max || (o.Max == Max && o.MaxIndex < MaxIndex)) {
            Max = o.Max;
            MaxIndex = o.MaxIndex;
        }
    }
};

// Min/max envelopes of a column of values, kept level by level: each level-0
// entry sums up 16 values, each entry of the next level 16 entries of the one
// below. The extremes of any run of values are then read from at most about
// 2 x 16 entries per level instead of from every value, which is what lets a
// million-point line be reduced to its pixel columns without reading it all.
// The summary covers a prefix of the values: writes move the prefix's end back
// to where they happened, appends leave it alone, and Extend sums up only what
// lies beyond it.
class TRtValueEnvelope {
public:
    static constexpr int kShift = 4;
    static constexpr int kFan = 1 << kShift;

    // Values from index `from` on may have changed.
    void Invalidate(int from)
    {
        if (from < m_valid)
            m_valid = from < 0 ? 0 : from;
    }
    // Sums up values[0..n-1] (only what lies beyond the valid prefix is read).
    void Extend(const double* values, int n);
    // How many leading values the summary covers.
    int Valid() const { return m_valid; }
    // The extremes of values[first..last]; last must lie below Valid().
    TRtExtent Extent(const double* values, int first, int last) const;
    // Asks the processor to fetch what Extent(first, last) will read at the
    // ends of the run (a run far from the last one misses the caches).
    void Prefetch(const double* values, int first, int last) const
    {
        if (first < 0 || last >= m_valid || first > last)
            return;
        __builtin_prefetch(values + first);
        __builtin_prefetch(values + last);
        int shift = kShift;
        for (const std::vector<TRtExtent>& level : m_levels) {
            __builtin_prefetch(level.data() + (first >> shift));
            __builtin_prefetch(level.data() + (last >> shift));
            shift += kShift;
        }
    }

private:
    std::vector<std::vector<TRtExtent>> m_levels;
    int m_valid = 0;
};

} // namespace qlx
