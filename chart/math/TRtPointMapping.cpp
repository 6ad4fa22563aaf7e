// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtPointMapping.h"

#include "RtColumnReduction.h"
#include "RtParallel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qlx {

namespace {

// What one piece maps to.
struct TRtPiece {
    int First = 0, Last = -1;
    // The line is broken before First.
    bool Broken = false;
    std::vector<TRtColumnRun> Runs;
    std::vector<QPoint> Points;
    std::vector<int> Indexes;
    std::vector<QPoint> Places;
};

constexpr int kBlock = 512;

// The first j from `from` on (at most n) whose point is not the mapped, non-NaN
// point (x, y): dense data stay on one pixel for many points in a row.
int SamePixelEnd(const int* px, const int* py, const unsigned char* xNaN, const unsigned char* yNaN, int from, int n,
                 int x, int y)
{
    int j = from;
#ifdef __SSE2__
    const __m128i wantX = _mm_set1_epi32(x), wantY = _mm_set1_epi32(y);
    for (; j + 4 <= n; j += 4) {
        std::uint32_t xn, yn;
        std::memcpy(&xn, xNaN + j, 4);
        std::memcpy(&yn, yNaN + j, 4);
        const __m128i same =
            _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(px + j)), wantX),
                          _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(py + j)), wantY));
        if ((xn | yn) != 0 || _mm_movemask_epi8(same) != 0xFFFF)
            break;
    }
#endif
    while (j < n && !(xNaN[j] | yNaN[j]) && px[j] == x && py[j] == y)
        ++j;
    return j;
}

// The values i..i+n-1 of a vector as one run: the stored ones in place,
// others (beyond the vector, or no vector: the index) copied into the buffer.
const double* Values(const TRtCustomRealVector* v, int i, int n, double* buffer)
{
    if (v && i + n <= v->Count())
        return v->StoredValues() + i;
    for (int k = 0; k < n; ++k)
        buffer[k] = RtValueAt(v, i + k);
    return buffer;
}

// The X pixels of a piece's points for X that never decreases: columns found
// by bisection, far-off values at the ends of the series mapped one by one.
class TRtOrderedColumns {
public:
    TRtOrderedColumns(const TRtPixelMap& map, const double* xs, int first, int last)
        : m_map(map)
        , m_xs(xs)
    {
        m_monoFirst = first;
        while (m_monoFirst <= last && !map.Monotone(xs[m_monoFirst]))
            ++m_monoFirst;
        m_monoLast = last;
        while (m_monoLast >= m_monoFirst && !map.Monotone(xs[m_monoLast]))
            --m_monoLast;
    }
    // Pixels of points i..i+n-1, which follow the points asked for before.
    void Fill(int i, int n, int* pixels, unsigned char* isNaN)
    {
        std::fill(isNaN, isNaN + n, 0);
        for (int j = 0; j < n;) {
            const int k = i + j;
            if (k < m_monoFirst || k > m_monoLast) {
                pixels[j++] = m_map(m_xs[k]);
                continue;
            }
            if (k > m_columnLast) {
                m_pixel = m_map(m_xs[k]);
                m_columnLast = RtColumnEnd(m_xs, k, m_monoLast, m_pixel, m_width, m_map);
                m_width = m_columnLast - k + 1;
            }
            const int take = std::min(n - j, m_columnLast - k + 1);
            std::fill(pixels + j, pixels + j + take, m_pixel);
            j += take;
        }
    }

private:
    const TRtPixelMap& m_map;
    const double* m_xs;
    int m_monoFirst = 0, m_monoLast = -1;
    int m_columnLast = -1;
    int m_pixel = 0;
    int m_width = 1;
};

void MapPiece(const TRtPointMapping& m, int first, int last, TRtPiece& piece)
{
    TRtSymbolDedup dedup;
    if (m.Places)
        dedup.Reset(m.Rect.top(), m.Rect.height());
    const int left = m.Rect.left(), right = m.Rect.right(), top = m.Rect.top(), bottom = m.Rect.bottom();
    const bool places = m.Places, decimate = m.Decimate;
    std::unique_ptr<TRtOrderedColumns> columns;
    if (m.OrderedX && m.X && m.MapX->Linear() && last < m.X->Count())
        columns = std::make_unique<TRtOrderedColumns>(*m.MapX, m.X->StoredValues(), first, last);
    // The open run in locals: kept in registers through the loop.
    bool open = false;
    int runX = 0, firstY = 0, minY = 0, maxY = 0, lastY = 0;
    int firstI = 0, minI = 0, maxI = 0, lastI = 0;
    auto close = [&] {
        TRtColumnRun r;
        r.X = runX;
        r.FirstY = firstY, r.MinY = minY, r.MaxY = maxY, r.LastY = lastY;
        r.FirstIndex = firstI, r.MinIndex = minI, r.MaxIndex = maxI, r.LastIndex = lastI;
        piece.Runs.push_back(r);
    };
    int placedX = 0, placedY = 0;
    if (places)
        placedX = left - 1;
    double xBuffer[kBlock], yBuffer[kBlock];
    int px[kBlock], py[kBlock];
    unsigned char xNaN[kBlock], yNaN[kBlock];
    for (int start = first; start <= last; start += kBlock) {
        const int n = std::min(kBlock, last - start + 1);
        if (columns)
            columns->Fill(start, n, px, xNaN);
        else
            m.MapX->MapMany(Values(m.X, start, n, xBuffer), n, px, xNaN);
        m.MapY->MapMany(Values(m.Y, start, n, yBuffer), n, py, yNaN);
        for (int j = 0; j < n; ++j) {
            if (xNaN[j] | yNaN[j])
                continue;
            const int x = px[j], y = py[j], i = start + j;
            // Dense data stay on one pixel for many points: such a point only
            // moves the run's last index (its low and high stay, and its symbol
            // is already placed or refused there).
            if (decimate && open && x == runX && y == lastY) {
                const int end = SamePixelEnd(px, py, xNaN, yNaN, j + 1, n, x, y);
                lastI = start + end - 1;
                j = end - 1;
                continue;
            }
            if (decimate) {
                if (open && x == runX) {
                    if (y < minY) {
                        minY = y;
                        minI = i;
                    }
                    if (y > maxY) {
                        maxY = y;
                        maxI = i;
                    }
                    lastY = y;
                    lastI = i;
                } else {
                    if (open)
                        close();
                    open = true;
                    runX = x;
                    firstY = minY = maxY = lastY = y;
                    firstI = minI = maxI = lastI = i;
                }
            } else {
                piece.Points.emplace_back(x, y);
                piece.Indexes.push_back(i);
            }
            // A point on the pixel of the point before has nothing to add: that
            // one was placed or refused on this very pixel.
            if (places && (x != placedX || y != placedY)) {
                placedX = x;
                placedY = y;
                if (x >= left && x <= right && y >= top && y <= bottom && dedup.Take(x, y))
                    piece.Places.emplace_back(x, y);
            }
        }
    }
    if (open)
        close();
}

} // namespace

void TRtPointMapping::Run(TRtPointVector& points, TRtIntegerVector& indexes, std::vector<QPoint>& places) const
{
    if (Last < First)
        return;
    // Pieces of a fixed size, cut also at the breaks: a piece lies within one
    // stretch of the line, and where they lie depends on the data alone.
    std::vector<TRtPiece> pieces;
    const std::vector<int> none;
    const std::vector<int>& breaks = Breaks ? *Breaks : none;
    auto gap = std::lower_bound(breaks.begin(), breaks.end(), First);
    for (int a = First; a <= Last;) {
        bool broken = false;
        for (; gap != breaks.end() && *gap <= a; ++gap)
            broken = broken || (*gap == a && a > First);
        int b = static_cast<int>(std::min<long long>(Last, static_cast<long long>(a) + kPiecePoints - 1));
        if (gap != breaks.end() && *gap <= b)
            b = *gap - 1;
        TRtPiece& piece = pieces.emplace_back();
        piece.First = a;
        piece.Last = b;
        piece.Broken = broken;
        a = b + 1;
    }
    RtParallelFor(static_cast<int>(pieces.size()), [&](int p) {
        TRtPiece& piece = pieces[static_cast<size_t>(p)];
        MapPiece(*this, piece.First, piece.Last, piece);
    });
    // Joined in order: a run cut by a piece's end goes on in the next piece,
    // and a place another piece already holds (a repeat within one run of its
    // pixel) is dropped, as one pass over every point does.
    TRtSymbolDedup dedup;
    if (Places)
        dedup.Reset(Rect.top(), Rect.height());
    TRtPixelDecimator decimator(points, indexes);
    for (const TRtPiece& piece : pieces) {
        if (piece.Broken && Decimate)
            decimator.Break();
        for (const TRtColumnRun& run : piece.Runs)
            decimator.AddRun(run);
        for (size_t k = 0; k < piece.Points.size(); ++k) {
            points.Add(piece.Points[k]);
            indexes.Add(piece.Indexes[k]);
        }
        for (const QPoint& p : piece.Places)
            if (dedup.Take(p.x(), p.y()))
                places.push_back(p);
    }
}

} // namespace qlx
