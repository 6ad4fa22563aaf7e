// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TRtAxisScale.h"
#include "TRtCustomRealVector.h"
#include "TRtPlainVectors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace qlx {

// Value-to-pixel mapping of one axis for drawing loops: the linear kinds are
// mapped inline (the same rounding, half to even, as the axis), the others
// through the axis scale itself.
class TRtPixelMap {
public:
    explicit TRtPixelMap(const TRtAxisScale& scale);
    int operator()(double x) const
    {
        if (m_linear) {
            const double a = x - m_start;
            // The product lies within 4e-7 of the quotient below 1e9 pixels:
            // away from a half it rounds to the same pixel, without dividing.
            const double q = a * m_inverse;
            if (q > -9e8 && q < 9e8) {
                const double r = RoundHalfEven(q);
                if (std::abs(std::abs(q - r) - 0.5) > 1e-5) {
                    const int k = static_cast<int>(r);
                    return m_origin + (m_reversed ? m_length - k : k);
                }
            }
            const double n = a / m_perPixel;
            if (n > -1e9 && n < 1e9) {
                const int k = static_cast<int>(RoundHalfEven(n));
                return m_origin + (m_reversed ? m_length - k : k);
            }
        }
        return m_scale->ValueToPixel(x);
    }

    // Maps values[0..n-1] into pixels[]; isNaN[j] becomes 1 for a NaN value
    // (its pixel is left undefined) and 0 otherwise. The same pixels as the
    // call operator, two values at a time where the processor allows.
    void MapMany(const double* values, int n, int* pixels, unsigned char* isNaN) const;

    bool Linear() const { return m_linear; }
    // Whether x is mapped by the linear formula itself (not handed to the axis
    // for far-off or non-finite values). Between two such values the map never
    // decreases (never increases on a reversed axis), so the extremes of a run
    // of them give the extreme pixels of the run.
    bool Monotone(double x) const { return m_linear && std::abs((x - m_start) * m_inverse) < 8e8; }

    // std::nearbyint for |n| < 2^51 under the default rounding mode, without the
    // library call: adding 1.5 * 2^52 leaves no fraction bits, so the sum is
    // rounded to a whole number the way the FPU rounds (halves to even).
    // Both map every value to the same pixel without asking an axis.
    bool SameLinear(const TRtPixelMap& o) const
    {
        return m_linear && o.m_linear && m_reversed == o.m_reversed && m_start == o.m_start &&
               m_perPixel == o.m_perPixel && m_origin == o.m_origin && m_length == o.m_length;
    }
    static double RoundHalfEven(double n)
    {
        constexpr double kShift = 6755399441055744.0;
        return (n + kShift) - kShift;
    }

private:
    // MapMany's linear lanes four at a time on processors with AVX2; returns
    // how many leading values it mapped.
    int MapManyWide(const double* values, int n, int* pixels, unsigned char* isNaN) const;

    const TRtAxisScale* m_scale;
    bool m_linear = false;
    bool m_reversed = false;
    double m_start = 0;
    double m_perPixel = 1;
    double m_inverse = 1;
    int m_origin = 0;
    int m_length = 0;
};

// The X value of point i: the vector's stored value, or i itself beyond it or
// without a vector.
inline double RtValueAt(const TRtCustomRealVector* v, int i)
{
    return (v && i < v->Count()) ? v->StoredValue(i) : static_cast<double>(i);
}

// RtValueAt of an x and a y vector for drawing loops: the counts are read once.
class TRtPointReader {
public:
    TRtPointReader(const TRtCustomRealVector* x, const TRtCustomRealVector* y)
        : m_x(x)
        , m_y(y)
    {
        m_plain = std::numeric_limits<int>::max();
        if (x)
            m_plain = std::min(m_plain, x->Count());
        if (y)
            m_plain = std::min(m_plain, y->Count());
    }
    double X(int i) const { return (m_x && i < m_plain) ? m_x->StoredValue(i) : RtValueAt(m_x, i); }
    double Y(int i) const { return (m_y && i < m_plain) ? m_y->StoredValue(i) : RtValueAt(m_y, i); }

private:
    const TRtCustomRealVector* m_x;
    const TRtCustomRealVector* m_y;
    // Every index below it lies inside both vectors.
    int m_plain;
};

// Whether the values first..last never decrease (NaN breaks the order).
bool RtIsNonDecreasing(const TRtCustomRealVector& v, int first, int last);
// Smallest index in first..last whose value is >= x (last + 1 when none) for a
// non-decreasing run.
int RtLowerBound(const TRtCustomRealVector& v, int first, int last, double x);
// Largest index in first..last whose value is <= x (first - 1 when none).
int RtUpperBound(const TRtCustomRealVector& v, int first, int last, double x);

// A run of consecutive points in one pixel column: its first, lowest, highest
// and last point (the first of equal lows and highs).
struct TRtColumnRun {
    int X = 0;
    int FirstY = 0, MinY = 0, MaxY = 0, LastY = 0;
    int FirstIndex = 0, MinIndex = 0, MaxIndex = 0, LastIndex = 0;

    static TRtColumnRun Of(int x, int y, int index)
    {
        TRtColumnRun r;
        r.X = x;
        r.FirstY = r.MinY = r.MaxY = r.LastY = y;
        r.FirstIndex = r.MinIndex = r.MaxIndex = r.LastIndex = index;
        return r;
    }
    // A later point of the same column.
    void Take(int y, int index)
    {
        if (y < MinY) {
            MinY = y;
            MinIndex = index;
        }
        if (y > MaxY) {
            MaxY = y;
            MaxIndex = index;
        }
        LastY = y;
        LastIndex = index;
    }
    // The run of the same column's points that follow this run's: the same as
    // taking them one by one.
    void Join(const TRtColumnRun& later)
    {
        if (later.MinY < MinY) {
            MinY = later.MinY;
            MinIndex = later.MinIndex;
        }
        if (later.MaxY > MaxY) {
            MaxY = later.MaxY;
            MaxIndex = later.MaxIndex;
        }
        LastY = later.LastY;
        LastIndex = later.LastIndex;
    }
};

// Reduces a polyline to what one pixel column can show: of each run of
// consecutive points in the same column, the first, the lowest, the highest and
// the last, in their index order. The polyline through the kept points draws
// exactly the pixels of the polyline through every point (the points of a run
// are joined by vertical strokes in that column, which cover the span from the
// lowest to the highest either way). Consecutive points on the same pixel are
// kept once.
class TRtPixelDecimator {
public:
    TRtPixelDecimator(TRtPointVector& points, TRtIntegerVector& indexes)
        : m_points(points)
        , m_indexes(indexes)
    { }
    ~TRtPixelDecimator() { Flush(); }

    void Add(int x, int y, int index)
    {
        if (m_open && x == m_run.X) {
            m_run.Take(y, index);
            return;
        }
        Flush();
        m_open = true;
        m_run = TRtColumnRun::Of(x, y, index);
    }
    // A run of points (found elsewhere) that follows the points added so far.
    void AddRun(const TRtColumnRun& run)
    {
        if (m_open && run.X == m_run.X) {
            m_run.Join(run);
            return;
        }
        Flush();
        m_open = true;
        m_run = run;
    }
    // Emits the open column.
    void Flush();
    // The line is broken before the next point: the open column is emitted and
    // the next point is kept even on the pixel of the last one, so each side of
    // the break keeps what it needs to draw its own pixels.
    void Break()
    {
        Flush();
        m_broken = true;
    }

private:
    void Emit(int y, int index);

    TRtPointVector& m_points;
    TRtIntegerVector& m_indexes;
    bool m_open = false;
    bool m_broken = false;
    TRtColumnRun m_run;
};

// Symbols that would land on a pixel already holding the same symbol are
// skipped: one mark per (x, y) within consecutive runs of a column.
class TRtSymbolDedup {
public:
    // Rows top..top+height-1 are tracked; others are always drawn.
    void Reset(int top, int height);
    // True when the symbol at (x, y) is to be drawn.
    bool Take(int x, int y)
    {
        const int row = y - m_top;
        if (row < 0 || row >= static_cast<int>(m_stamp.size()))
            return true;
        const std::int64_t stamp = static_cast<std::int64_t>(x) + m_generation;
        if (m_stamp[static_cast<size_t>(row)] == stamp)
            return false;
        m_stamp[static_cast<size_t>(row)] = stamp;
        return true;
    }

private:
    int m_top = 0;
    std::int64_t m_generation = 0;
    std::vector<std::int64_t> m_stamp;
};

} // namespace qlx
