#include "RtPixelDecimation.h"

#include <limits>

namespace qlx {

TRtPixelMap::TRtPixelMap(const TRtAxisScale& scale) : m_scale(&scale)
{
    m_linear = (scale.Scaling == AxNormal || scale.Scaling == AxDateTime || scale.Scaling == AxRubrics)
        && scale.ValuePerPixel != 0 && std::isfinite(scale.ValuePerPixel);
    m_reversed = scale.Reversed();
    m_start = scale.Start;
    m_perPixel = scale.ValuePerPixel;
    m_inverse = 1.0 / scale.ValuePerPixel;
    m_origin = scale.Origin();
    m_length = scale.PixelLength;
}

bool RtIsNonDecreasing(const TRtCustomRealVector& v, int first, int last)
{
    double previous = -std::numeric_limits<double>::infinity();
    for (int i = first; i <= last; ++i) {
        const double x = v.StoredValue(i);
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
    return lo - 1;
}

void TRtPixelDecimator::Emit(int y, int index)
{
    const int n = m_points.Count();
    if (m_broken) {
        m_broken = false;
    } else if (n > 0) {
        const QPoint& p = m_points.Items()[n - 1];
        if (p.x() == m_x && p.y() == y)
            return;
    }
    m_points.Add(QPoint(m_x, y));
    m_indexes.Add(index);
}

void TRtPixelDecimator::Flush()
{
    if (!m_open)
        return;
    m_open = false;
    Emit(m_firstY, m_firstIndex);
    if (m_minIndex <= m_maxIndex) {
        Emit(m_minY, m_minIndex);
        Emit(m_maxY, m_maxIndex);
    } else {
        Emit(m_maxY, m_maxIndex);
        Emit(m_minY, m_minIndex);
    }
    Emit(m_lastY, m_lastIndex);
}

void TRtSymbolDedup::Reset(int top, int height)
{
    m_top = top;
    if (height < 0)
        height = 0;
    if (static_cast<int>(m_stamp.size()) != height) {
        m_stamp.assign(static_cast<size_t>(height), std::numeric_limits<std::int64_t>::min());
        m_generation = 0;
    }
    // A new generation makes every old stamp stale without clearing.
    m_generation += std::int64_t(1) << 32;
}

} // namespace qlx
