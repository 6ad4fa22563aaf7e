// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtShapeSeries.h"

#include "RtDrawing.h"
#include "RtIniStyles.h"
#include "TRt2DGraph.h"
#include "TRtAxis.h"
#include "chart/math/IRtUndoRecorder.h"
#include "chart/math/TRtLiveVector.h"

#include <QPainter>

#include <cmath>

namespace qlx {

namespace {
// Rounds a pixel offset computed in doubles to the nearest integer pixel using RoundToInt.
int Nearest(double v)
{
    return RoundToInt(v);
}

bool IsNaN(double v)
{
    return std::isnan(v);
}

// Yields fallback when the vector is null or i is not below its Count, so callers can read
// optional vectors without checking them first.
double ValueOr(const TRtCustomRealVector* v, int i, double fallback)
{
    return (v && i < v->Count()) ? v->StoredValue(i) : fallback;
}

// Takes the line style's pen and passes it through FixPenWidth before it is used for drawing.
QPen LinePen(const TRtLineStyle& style)
{
    QPen pen = style.Pen();
    FixPenWidth(pen);
    return pen;
}
} // namespace

// ---------------------------------------------------------------- extra vectors

void TRtExtraVectorSeries::BindExtraVector(QPointer<TRtCustomRealVector>& slot, TRtCustomRealVector* v,
                                           const std::function<bool(TRtCustomRealVector*)>& joins,
                                           const std::function<void()>& forget)
{
    // Rebinding the same vector does nothing, so no undo entry is recorded and no redraw is
    // requested.
    if (v == slot)
        return;
    SaveUndo();
    // The previous vector only loses this series as a user when joins() says it was joined and
    // BindsVector(slot) reports it is not still bound in another role.
    if (slot && joins(slot.data()) && !BindsVector(slot))
        slot->RemoveSeriesUser(this);
    slot = v;
    // Clearing the slot runs forget, which lets derived series drop cached per-point data, e.g.
    // the arrow tip pixels.
    if (!v && forget)
        forget();
    if (v) {
        if (joins(v))
            v->AddSeriesUser(this);
        // When the bound vector is destroyed, the QPointer slot reads null afterwards. The handler
        // then drops derived data, invalidates the series and asks the graph to re-layout. forget
        // is captured by value so it outlives this call.
        connect(v, &QObject::destroyed, this, [this, forget] {
            if (forget)
                forget();
            InvalidateData();
            if (Graph())
                Graph()->Relayout();
        });
    }
    // Any real change of the slot marks the data as stale.
    InvalidateData();
}

// ---------------------------------------------------------------- arrows

TRtArrowSeries::TRtArrowSeries(QObject* owner)
    : TRtExtraVectorSeries(owner)
{ }

void TRtArrowSeries::SetTipLength(int v)
{
    // Non-positive tip sizes are clamped to 1 pixel, e.g. -5 becomes 1. When SetWithUndo returns
    // false, no legend refresh or redraw is triggered.
    v = v <= 0 ? 1 : v;
    if (!SetWithUndo(m_tipLength, v, [this] { SaveUndo(); }))
        return;
    RefreshLegends();
    InvalidateWorld();
}

void TRtArrowSeries::SetTipWidth(int v)
{
    v = v <= 0 ? 1 : v;
    if (!SetWithUndo(m_tipWidth, v, [this] { SaveUndo(); }))
        return;
    RefreshLegends();
    InvalidateWorld();
}

// Arrow vectors always join as users of their vector, and forgetting one clears the matching tip
// pixel list. The tips reference is a member, so it lives as long as the series.
void TRtArrowSeries::SetVector(QPointer<TRtCustomRealVector>& slot, TRtCustomRealVector* v, TRtIntegerVector& tips)
{
    BindExtraVector(
        slot, v, [](TRtCustomRealVector*) { return true; }, [&tips] { tips.Clear(); });
}

void TRtArrowSeries::SetdXData(TRtCustomRealVector* v)
{
    SetVector(m_dx, v, m_tipX);
}

void TRtArrowSeries::SetdYData(TRtCustomRealVector* v)
{
    SetVector(m_dy, v, m_tipY);
}

double TRtArrowSeries::dX(int i) const
{
    // A hidden line, a missing vector, an index past its end or a NaN value all give an offset of
    // 0, which collapses the arrow onto its base point.
    if (!LineStyle()->Visible())
        return 0;
    const double v = ValueOr(m_dx.data(), i, 0);
    return IsNaN(v) ? 0 : v;
}

double TRtArrowSeries::dY(int i) const
{
    if (!LineStyle()->Visible())
        return 0;
    const double v = ValueOr(m_dy.data(), i, 0);
    return IsNaN(v) ? 0 : v;
}

// Rebuilds the base pixels and, in step with them, one tip per accepted point. m_tipX and m_tipY
// stay index-parallel to PixelPoints, and Draw relies on that.
void TRtArrowSeries::CalcPoints()
{
    RefreshCount();
    ClearPoints();
    m_tipX.Clear();
    m_tipY.Clear();
    for (int i = 0; i < PointCount(); ++i) {
        // Points with a NaN x or y are skipped entirely, so no base or tip entry exists for them.
        if (IsNaN(XValue(i)) || IsNaN(YValue(i)))
            continue;
        AddPoint(i);
        // The tip is computed from the pixel AddPoint just appended, i.e. the last entry of
        // PixelPoints.
        const QPoint p = PixelPoints().Items()[PixelPoints().Count() - 1];
        // Value offsets are turned into pixels with each axis's ValuePerPixel. E.g. base
        // (100,200), dX 2, dY 1 and 0.5 units per pixel give the tip (104,198). y is subtracted
        // because pixel y grows downward, so a positive dY points up.
        m_tipX.Add(p.x() + Nearest(dX(i) / XAxis()->ValuePerPixel()));
        m_tipY.Add(p.y() - Nearest(dY(i) / YAxis()->ValuePerPixel()));
    }
    m_lastDrawnIndex = PointCount() - 1;
    SetChanged(false);
}

void TRtArrowSeries::Draw(QPainter& canvas)
{
    // Drawing needs a graph, both axes and a visible line style. Stale pixels are recomputed
    // before use.
    if (!Graph() || !XAxis() || !YAxis() || !LineStyle()->Visible())
        return;
    if (Changed())
        CalcPoints();
    if (PixelPoints().Count() < 1)
        return;
    canvas.save();
    ClipToVisibleData(canvas);
    canvas.setPen(LinePen(*LineStyle()));
    canvas.setBrush(ToQColor(LineStyle()->Color()));
    const QPoint* p = PixelPoints().Items();
    for (int k = 0; k < PixelPoints().Count(); ++k) {
        // The per-point callback receives the pixel index k, not the data index, and can hide a
        // single arrow by clearing LineVisible.
        if (OnGetPointStyle) {
            TRtStyleRec rec;
            ResetStyleRec(rec);
            OnGetPointStyle(this, k, rec);
            if (!rec.LineVisible)
                continue;
        }
        // The brush is set again for each arrow before it is drawn.
        canvas.setBrush(ToQColor(LineStyle()->Color()));
        DrawArrow(canvas, p[k].x(), p[k].y(), m_tipX.Items()[k], m_tipY.Items()[k], m_tipLength, m_tipWidth);
    }
    canvas.restore();
}

void TRtArrowSeries::SaveToIni(TRtIniList& list, const QString& section)
{
    TRtSeries::SaveToIni(list, section);
    list.WriteComponent(section, QStringLiteral("dX"), m_dx.data());
    list.WriteComponent(section, QStringLiteral("dY"), m_dy.data());
    list.WriteInteger(section, QStringLiteral("TipLength"), m_tipLength);
    list.WriteInteger(section, QStringLiteral("TipWidth"), m_tipWidth);
}

void TRtArrowSeries::LoadFromIni(const QStringList& strings, const QString& section)
{
    // All setters called while loading run inside one undo group, so a load is undone as a single
    // step. Current values serve as defaults for keys that are absent.
    if (UndoStack())
        UndoStack()->BeginGroup();
    TRtSeries::LoadFromIni(strings, section);
    SetdXData(
        qobject_cast<TRtCustomRealVector*>(IniReadComponent(strings, section, QStringLiteral("dX"), m_dx.data())));
    SetdYData(
        qobject_cast<TRtCustomRealVector*>(IniReadComponent(strings, section, QStringLiteral("dY"), m_dy.data())));
    SetTipLength(IniReadInteger(strings, section, QStringLiteral("TipLength"), m_tipLength));
    SetTipWidth(IniReadInteger(strings, section, QStringLiteral("TipWidth"), m_tipWidth));
    if (UndoStack())
        UndoStack()->EndGroup();
}

// ---------------------------------------------------------------- bars

TRtBarSeries::TRtBarSeries(QObject* owner)
    : TRtLineSeries(owner)
{
    // The bar defaults (blue line, navy area, no XOR drawing) are applied between the two
    // SetComponentLoading calls.
    SetComponentLoading(this, true);
    LineStyle()->SetColor(RtColor::Blue);
    AreaStyle()->SetColor(RtColor::Navy);
    AreaStyle()->SetDrawXOred(false);
    SetComponentLoading(this, false);
}

void TRtBarSeries::SetShow3DBars(bool on)
{
    if (!SetWithUndo(m_show3D, on, [this] { SaveUndo(); }))
        return;
    RefreshLegends();
    InvalidateData();
}

void TRtBarSeries::SetBarHorizontal(bool on)
{
    if (!SetWithUndo(m_horizontal, on, [this] { SaveUndo(); }))
        return;
    InvalidateData();
}

void TRtBarSeries::SetShiftOverlays(bool on)
{
    if (!SetWithUndo(m_shift, on, [this] { SaveUndo(); }))
        return;
    // Shifting and stacking exclude each other. Turning one on clears the other flag by direct
    // assignment, not through SetWithUndo.
    if (on)
        m_stack = false;
    InvalidateData();
}

void TRtBarSeries::SetStackOverlays(bool on)
{
    if (!SetWithUndo(m_stack, on, [this] { SaveUndo(); }))
        return;
    if (on)
        m_shift = false;
    InvalidateData();
}

void TRtBarSeries::SetDepthPercent(double v)
{
    if (!SetWithUndo(m_depthPercent, v, [this] { SaveUndo(); }))
        return;
    InvalidateData();
}

void TRtBarSeries::SetBarsGapPercent(double v)
{
    if (!SetWithUndo(m_gapPercent, v, [this] { SaveUndo(); }))
        return;
    InvalidateData();
}

// A horizontal bar series swaps roles: categories run along the Y axis and values along the X
// axis. The three accessors below follow the same swap.
TRtAxis* TRtBarSeries::CategoryAxis() const
{
    return m_horizontal ? YAxis() : XAxis();
}

TRtAxis* TRtBarSeries::ValueAxis() const
{
    return m_horizontal ? XAxis() : YAxis();
}

double TRtBarSeries::CategoryAt(int i) const
{
    return m_horizontal ? YValue(i) : XValue(i);
}

double TRtBarSeries::ValueAt(int i) const
{
    return m_horizontal ? XValue(i) : YValue(i);
}

void TRtBarSeries::RefreshCount()
{
    TRtSeries::RefreshCount();
    // The vectors are picked by orientation, so the count is always measured on the value and
    // category data whatever the axes are.
    TRtCustomRealVector* values = m_horizontal ? XData() : YData();
    TRtCustomRealVector* categories = m_horizontal ? YData() : XData();
    int n = 0;
    if (values) {
        n = values->Count();
        if (categories)
            n = categories->Count() > values->Count() ? values->Count() : categories->Count() - 1;
        // Trailing NaN values are trimmed. With no value vector the count is 0, and std::max stops
        // an empty category vector (0 − 1) from giving a negative count.
        while (n > 0 && IsNaN(values->StoredValue(n - 1)))
            --n;
    }
    SetPointCount(std::max(n, 0));
    m_stackBelow.clear();
    // Collects the stacked bar series listed before this one in the graph that share its
    // orientation and category axis. Series after it never count as being below.
    if (m_stack && n > 0 && Graph()) {
        for (TRtSeries* s : Graph()->SeriesList()) {
            if (s == this)
                break;
            auto* bar = qobject_cast<TRtBarSeries*>(s);
            if (bar && bar->m_stack && bar->m_horizontal == m_horizontal && bar->CategoryAxis() == CategoryAxis())
                m_stackBelow.append(bar);
        }
    }
}

// Sums this value with the values of every earlier stacked bar at the same index, skipping series
// that have fewer points. E.g. values 2 and 3 below and 4 here give 9. Null entries in
// m_stackBelow are skipped.
double TRtBarSeries::StackedValue(int i) const
{
    if (!m_stack)
        return ValueAt(i);
    double sum = ValueAt(i);
    for (const auto& below : m_stackBelow)
        if (below && below->PointCount() > i)
            sum += below->ValueAt(i);
    return sum;
}

// Returns every shifted bar series with data, of the same orientation and on the same category
// axis, in graph order; this series is included when it qualifies. The group is empty when this
// series does not shift.
QList<TRtBarSeries*> TRtBarSeries::ShiftGroup() const
{
    QList<TRtBarSeries*> group;
    if (!m_shift || !Graph())
        return group;
    for (TRtSeries* s : Graph()->SeriesList()) {
        auto* bar = qobject_cast<TRtBarSeries*>(s);
        if (!bar || !bar->m_shift || !(bar->XData() || bar->YData()))
            continue;
        if (bar->m_horizontal ? bar->YAxis() == YAxis() && m_horizontal : bar->XAxis() == XAxis() && !m_horizontal)
            group.append(bar);
    }
    return group;
}

void TRtBarSeries::CalcPoints()
{
    RefreshCount();
    ClearPoints();
    m_corners.Clear();
    const QList<TRtBarSeries*> group = ShiftGroup();
    // G is the number of side-by-side slots and P this series's 1-based slot. The largest gap and
    // depth in the group are used, so all shifted bars share one geometry.
    int G = 1, P = 1;
    double gapPercent = m_gapPercent, depthPercent = m_depthPercent;
    if (!group.isEmpty() && group.contains(const_cast<TRtBarSeries*>(this))) {
        G = static_cast<int>(group.size());
        P = static_cast<int>(group.indexOf(const_cast<TRtBarSeries*>(this))) + 1;
        for (TRtBarSeries* b : group) {
            gapPercent = std::max(gapPercent, b->m_gapPercent);
            depthPercent = std::max(depthPercent, b->m_depthPercent);
        }
    }
    TRtAxis* cat = CategoryAxis();
    TRtAxis* val = ValueAxis();
    m_depthX = m_depthY = 0;
    for (int i = 0; i < PointCount(); ++i) {
        // Only points that count for both ranges get a bar. PixelPoints, PointIndexes and
        // m_corners receive one entry each per bar, so they stay index-parallel.
        if (!(CountsForXRange(i) && CountsForYRange(i)))
            continue;
        const double c0 = CategoryAt(i);
        const double c1 = CategoryAt(i + 1);
        if (IsNaN(c0) || IsNaN(c1))
            continue;
        const int L = cat->ValueToPixel(c0);
        const int R = cat->ValueToPixel(c1);
        // For horizontal bars the category runs along Y, where pixels decrease as values grow,
        // hence L − R.
        const double span = m_horizontal ? L - R : R - L;
        // The gap is taken on each side of the bar. E.g. a span of 100 px at 20 % gives a gap of
        // 10 and a width of 80.
        const int gap = Nearest(gapPercent * span / 200);
        const double width = span - 2 * gap;
        if (m_show3D) {
            // E.g. depth 60 % of an 80 px width gives a depth of 20 px across and 12 px up. The
            // value is overwritten for each bar, and HitTest uses the last one.
            m_depthX = Nearest(depthPercent * width / 240);
            m_depthY = Nearest(depthPercent * width / 400);
        }
        // The bar below at the same point, when stacking onto one.
        const TRtBarSeries* below = nullptr;
        // A stacked bar starts where the nearest earlier stacked series ends. Its pixel index for
        // data index i is looked up in its PointIndexes. When it has no bar there, the baseline at
        // value 0 is used.
        if (m_stack && !m_stackBelow.isEmpty() && m_stackBelow.last())
            below = m_stackBelow.last().data();
        int belowEnd = val->ValueToPixel(0);
        if (below) {
            const int k = below->PointIndexes().Count() > 0 ? [&] {
                for (int j = 0; j < below->PointIndexes().Count(); ++j)
                    if (below->PointIndexes().Items()[j] == i)
                        return j;
                return -1;
            }() : -1;
            if (k >= 0)
                belowEnd = m_horizontal ? below->m_corners.Items()[k].x() : below->PixelPoints().Items()[k].y();
        }
        QPoint point, corner;
        if (!m_horizontal) {
            // Slot P of G splits the width. E.g. L=100, width 80, G=2, P=2 and gap 10 give left
            // 150 and right 190.
            const int left = gap + Nearest(L + (P - 1) * width / G);
            const int right = gap + Nearest(L + P * width / G);
            const int top = val->ValueToPixel(StackedValue(i));
            point = QPoint(left, top);
            corner = QPoint(right, belowEnd);
        } else {
            // Horizontal slots are counted upward from L, since pixel y decreases, giving top and
            // bottom edges for slot P.
            const int top = Nearest(L - width * P / G) - gap;
            const int bottom = Nearest(L - width * (P - 1) / G) - gap;
            const int leftEnd = below ? belowEnd : val->ValueToPixel(0) + 1;
            point = QPoint(leftEnd, top);
            corner = QPoint(val->ValueToPixel(StackedValue(i)), bottom);
        }
        MutablePixelPoints().Add(point);
        MutablePointIndexes().Add(i);
        m_corners.Add(corner);
    }
    m_lastDrawnIndex = PointCount() - 1;
    SetChanged(false);
}

void TRtBarSeries::UpdateRanges(int first, int last)
{
    // Ranges are edited in place through const_cast. The value range is widened so it always
    // contains 0, and stacked values then extend its upper end.
    TRange& value = const_cast<TRange&>(m_horizontal ? XRange() : YRange());
    TRange& category = const_cast<TRange&>(m_horizontal ? YRange() : XRange());
    double vlo = std::min(value.IsEmpty() ? 0.0 : value.Start(), 0.0);
    double vhi = std::max(value.IsEmpty() ? 0.0 : value.Stop(), 0.0);
    double clo = category.Start(), chi = category.Stop();
    for (int i = first; i <= last; ++i) {
        const bool counts = m_horizontal ? CountsForXRange(i) : CountsForYRange(i);
        if (counts) {
            const double v = StackedValue(i);
            if (!IsNaN(v))
                vhi = std::max(vhi, v);
        }
        const bool countsCat = m_horizontal ? CountsForYRange(i) : CountsForXRange(i);
        if (countsCat) {
            // Both edges of bar i, categories i and i+1, widen the category range, so the last
            // bar's right edge is inside it.
            for (int j : {i, i + 1}) {
                const double c = CategoryAt(j);
                if (!IsNaN(c)) {
                    clo = std::min(clo, c);
                    chi = std::max(chi, c);
                }
            }
        }
    }
    // The base method is given an empty span (first past last), so it scans no points. The ranges
    // computed here are set after it returns.
    TRtSeries::UpdateRanges(last + 1, last);
    value.SetRange(vlo, vhi);
    category.SetRange(clo, chi);
}

int TRtBarSeries::HitTest(int x, int y, int) const
{
    // Hit-testing uses cached pixels, so it reports no hit (-1) while they are stale. A hit
    // returns the data index, not the pixel index.
    if (Changed())
        return -1;
    for (int k = 0; k < PixelPoints().Count(); ++k) {
        const QRect r = NormalizeRect(PixelPoints().Items()[k].x(), PixelPoints().Items()[k].y(),
                                      m_corners.Items()[k].x(), m_corners.Items()[k].y());
        // The test rectangle is extended upward and rightward by the 3D depth, so the drawn side
        // and top faces also count as hits.
        const QRect wide(QPoint(r.left(), r.top() - m_depthY), QPoint(r.right() + m_depthX, r.bottom()));
        if (wide.contains(x, y))
            return PointIndexes().Items()[k];
    }
    return -1;
}

void TRtBarSeries::Draw(QPainter& canvas)
{
    if (Changed() && XAxis() && YAxis())
        CalcPoints();
    // Nothing is drawn while the graph's UpdateCount is nonzero, when both line and area are
    // hidden, or when there are no bars.
    if (!Graph() || Graph()->UpdateCount() != 0 || !(LineStyle()->Visible() || AreaStyle()->Visible()) ||
        PixelPoints().Count() == 0)
        return;
    canvas.save();
    ClipToVisibleData(canvas);
    canvas.setPen(LinePen(*LineStyle()));
    QBrush brush(ToQColor(AreaStyle()->Color()),
                 AreaStyle()->Visible() ? ToQtBrushStyle(AreaStyle()->Style()) : Qt::NoBrush);
    canvas.setBrush(brush);
    auto visible = [&](int k) {
        if (!OnGetPointStyle)
            return LineStyle()->Visible();
        TRtStyleRec rec;
        ResetStyleRec(rec);
        OnGetPointStyle(this, k, rec);
        return rec.LineVisible;
    };
    if (m_show3D) {
        const TRtShades shades = ShadeColors(AreaStyle()->Color());
        // 3D bars are painted in reverse pixel order, so lower-index bars are painted over higher
        // ones where their depth faces overlap.
        for (int k = PixelPoints().Count() - 1; k >= 0; --k) {
            if (!visible(k))
                continue;
            const QPoint a = PixelPoints().Items()[k], b = m_corners.Items()[k];
            Draw3DBar(canvas, a.x(), a.y(), b.x(), b.y(), m_depthX, m_depthY, LineStyle()->Color(),
                      AreaStyle()->Color(), shades.Lighter, shades.Darker);
        }
    } else {
        // XOR mode combines pen and brush colours with the graph's data colour. The composition
        // mode is reset after the loop.
        if (AreaStyle()->DrawXOred()) {
            canvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            QPen pen = canvas.pen();
            pen.setColor(ToQColor(LineStyle()->Color() ^ Graph()->DataColor()));
            canvas.setPen(pen);
            brush.setColor(ToQColor(AreaStyle()->Color() ^ Graph()->DataColor()));
            canvas.setBrush(brush);
        }
        for (int k = 0; k < PixelPoints().Count(); ++k) {
            if (!visible(k))
                continue;
            canvas.drawRect(NormalizeRect(PixelPoints().Items()[k].x(), PixelPoints().Items()[k].y(),
                                          m_corners.Items()[k].x(), m_corners.Items()[k].y()));
        }
        canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    canvas.restore();
}

void TRtBarSeries::SaveToIni(TRtIniList& list, const QString& section)
{
    TRtSeries::SaveToIni(list, section);
    list.WriteBool(section, QStringLiteral("ShiftOverlays"), m_shift);
    list.WriteBool(section, QStringLiteral("StackOverlays"), m_stack);
    list.WriteBool(section, QStringLiteral("Show3DBars"), m_show3D);
    list.WriteBool(section, QStringLiteral("BarHorizontal"), m_horizontal);
    list.WriteFloat(section, QStringLiteral("DepthPercent"), m_depthPercent);
    list.WriteFloat(section, QStringLiteral("BarsGapPercent"), m_gapPercent);
}

void TRtBarSeries::LoadFromIni(const QStringList& strings, const QString& section)
{
    if (UndoStack())
        UndoStack()->BeginGroup();
    TRtSeries::LoadFromIni(strings, section);
    // Shift is applied before stack, and each clears the other when set. A section with both true
    // therefore ends up stacked only.
    SetShiftOverlays(IniReadBool(strings, section, QStringLiteral("ShiftOverlays"), m_shift));
    SetStackOverlays(IniReadBool(strings, section, QStringLiteral("StackOverlays"), m_stack));
    SetShow3DBars(IniReadBool(strings, section, QStringLiteral("Show3DBars"), m_show3D));
    SetBarHorizontal(IniReadBool(strings, section, QStringLiteral("BarHorizontal"), m_horizontal));
    SetDepthPercent(IniReadFloat(strings, section, QStringLiteral("DepthPercent"), m_depthPercent));
    SetBarsGapPercent(IniReadFloat(strings, section, QStringLiteral("BarsGapPercent"), m_gapPercent));
    if (UndoStack())
        UndoStack()->EndGroup();
}

// ---------------------------------------------------------------- bubbles

TRtBubbleSeries::TRtBubbleSeries(QObject* owner)
    : TRtExtraVectorSeries(owner)
{ }

void TRtBubbleSeries::SetRadiusData(TRtCustomRealVector* v)
{
    // The radius vector joins as a user only when it is a TRtLiveVector. No forget callback is
    // passed.
    BindExtraVector(m_radius, v, [](TRtCustomRealVector* r) { return qobject_cast<TRtLiveVector*>(r) != nullptr; });
}

void TRtBubbleSeries::SetElliptical(bool on)
{
    if (!SetWithUndo(m_elliptical, on, [this] { SaveUndo(); }))
        return;
    InvalidateData();
}

void TRtBubbleSeries::RefreshCount()
{
    TRtSeries::RefreshCount();
    // Without a radius vector no bubble is drawn. Otherwise the count is capped at the radius
    // vector's length.
    SetPointCount(m_radius ? std::min(PointCount(), m_radius->Count()) : 0);
}

double TRtBubbleSeries::CentreX(int i) const
{
    // With no X data on a rubric-scaled axis, bubble i is centred in its rubric at i + 0.5.
    if (!XData() && XAxis() && XAxis()->Scaling() == AxRubrics)
        return i + 0.5;
    return XValue(i);
}

void TRtBubbleSeries::CalcPoints()
{
    RefreshCount();
    ClearPoints();
    m_corners.Clear();
    // Unless elliptical, a converts the radius from Y units into X units, so the bubble is round
    // in pixels. E.g. 2 X units and 0.5 Y units per pixel give a = 4, so a radius of 1 is 2 px on
    // both axes.
    const double a = m_elliptical ? 1.0 : XAxis()->ValuePerPixel() / YAxis()->ValuePerPixel();
    for (int i = 0; i < PointCount(); ++i) {
        if (!(CountsForXRange(i) && CountsForYRange(i)))
            continue;
        // m_radius is safe to read here because RefreshCount gives zero points when it is null.
        const double r0 = m_radius->StoredValue(i);
        if (IsNaN(r0))
            continue;
        // Negative radii use their magnitude, and NaN radii skip the point.
        const double r = std::abs(r0);
        const double cx = CentreX(i), cy = YValue(i);
        MutablePixelPoints().Add(QPoint(XAxis()->ValueToPixel(cx - a * r), YAxis()->ValueToPixel(cy - r)));
        m_corners.Add(QPoint(XAxis()->ValueToPixel(cx + a * r), YAxis()->ValueToPixel(cy + r)));
        MutablePointIndexes().Add(i);
    }
    m_lastDrawnIndex = PointCount() - 1;
    SetChanged(false);
}

void TRtBubbleSeries::UpdateRanges(int first, int last)
{
    TRtSeries::UpdateRanges(last + 1, last);
    if (!m_radius)
        return;
    TRange& xr = const_cast<TRange&>(XRange());
    TRange& yr = const_cast<TRange&>(YRange());
    // The Y range is widened by each valid radius around its centre.
    double ylo = yr.Start(), yhi = yr.Stop();
    for (int i = first; i <= last; ++i)
        if (CountsForYRange(i) && i < m_radius->Count() && !IsNaN(m_radius->StoredValue(i))) {
            const double r = std::abs(m_radius->StoredValue(i));
            ylo = std::min(ylo, YValue(i) - r);
            yhi = std::max(yhi, YValue(i) + r);
        }
    yr.SetRange(ylo, yhi);
    auto widen = [&](double s, double& lo, double& hi) {
        for (int i = first; i <= last; ++i)
            if (CountsForXRange(i) && i < m_radius->Count() && !IsNaN(m_radius->StoredValue(i))) {
                const double r = std::abs(m_radius->StoredValue(i)) * s;
                lo = std::min(lo, CentreX(i) - r);
                hi = std::max(hi, CentreX(i) + r);
            }
    };
    double xlo = xr.Start(), xhi = xr.Stop();
    if (m_elliptical) {
        widen(1.0, xlo, xhi);
    } else {
        // For round bubbles, centres are taken first (scale 0), then a scale from the pixel-length
        // ratio converts radii into X units. E.g. X span 10, Y span 5, Y length 200 px and X
        // length 400 px give s = 1.
        widen(0.0, xlo, xhi);
        const double ySpan = yr.Stop() - yr.Start();
        if (ySpan > 0 && XAxis() && YAxis() && XAxis()->PixelLength() > 0) {
            const double s = (xhi - xlo) * YAxis()->PixelLength() / (ySpan * XAxis()->PixelLength());
            widen(s, xlo, xhi);
        }
    }
    xr.SetRange(xlo, xhi);
}

int TRtBubbleSeries::HitTest(int x, int y, int) const
{
    if (Changed())
        return -1;
    for (int k = 0; k < PixelPoints().Count(); ++k) {
        const QRect r = NormalizeRect(PixelPoints().Items()[k].x(), PixelPoints().Items()[k].y(),
                                      m_corners.Items()[k].x(), m_corners.Items()[k].y());
        // The hit test uses the bounding rectangle of the ellipse, so its corners also count as
        // hits.
        if (r.contains(x, y))
            return PointIndexes().Items()[k];
    }
    return -1;
}

void TRtBubbleSeries::Draw(QPainter& canvas)
{
    if (Changed() && XAxis() && YAxis())
        CalcPoints();
    if (!Graph() || Graph()->UpdateCount() != 0)
        return;
    // Nothing is drawn when the outline is hidden and the area is clear.
    if (!LineStyle()->Visible() && AreaStyle()->Style() == TRtAreaStyle::bsClear)
        return;
    canvas.save();
    ClipToVisibleData(canvas);
    canvas.setPen(LineStyle()->Visible() ? LinePen(*LineStyle()) : QPen(Qt::NoPen));
    canvas.setBrush(AreaStyle()->Visible() ? AreaStyle()->Brush() : QBrush(Qt::NoBrush));
    for (int k = 0; k < PixelPoints().Count(); ++k)
        canvas.drawEllipse(NormalizeRect(PixelPoints().Items()[k].x(), PixelPoints().Items()[k].y(),
                                         m_corners.Items()[k].x(), m_corners.Items()[k].y()));
    canvas.restore();
}

void TRtBubbleSeries::SaveToIni(TRtIniList& list, const QString& section)
{
    TRtSeries::SaveToIni(list, section);
    list.WriteComponent(section, QStringLiteral("RadiusData"), m_radius.data());
    list.WriteBool(section, QStringLiteral("Elliptical"), m_elliptical);
}

void TRtBubbleSeries::LoadFromIni(const QStringList& strings, const QString& section)
{
    if (UndoStack())
        UndoStack()->BeginGroup();
    TRtSeries::LoadFromIni(strings, section);
    SetRadiusData(qobject_cast<TRtCustomRealVector*>(
        IniReadComponent(strings, section, QStringLiteral("RadiusData"), m_radius.data())));
    SetElliptical(IniReadBool(strings, section, QStringLiteral("Elliptical"), m_elliptical));
    if (UndoStack())
        UndoStack()->EndGroup();
}

// ---------------------------------------------------------------- OHLC and candles

TRtCustomOHLCSeries::TRtCustomOHLCSeries(QObject* owner)
    : TRtExtraVectorSeries(owner)
{ }

void TRtCustomOHLCSeries::SetVector(QPointer<TRtCustomRealVector>& slot, TRtCustomRealVector* v, bool joins)
{
    // The joins flag is fixed per slot: low and high vectors become users, the open vector does
    // not.
    BindExtraVector(slot, v, [joins](TRtCustomRealVector*) { return joins; });
}

void TRtCustomOHLCSeries::SetLowData(TRtCustomRealVector* v)
{
    SetVector(m_low, v, true);
}

void TRtCustomOHLCSeries::SetOpenData(TRtCustomRealVector* v)
{
    SetVector(m_open, v, false);
}

void TRtCustomOHLCSeries::SetHighData(TRtCustomRealVector* v)
{
    SetVector(m_high, v, true);
}

void TRtCustomOHLCSeries::SetBarWidth(int v)
{
    // Negative bar widths are clamped to 0, which Draw renders as a single line.
    v = std::max(v, 0);
    if (!SetWithUndo(m_barWidth, v, [this] { SaveUndo(); }))
        return;
    RefreshLegends();
    InvalidateWorld();
}

void TRtCustomOHLCSeries::RefreshCount()
{
    TRtSeries::RefreshCount();
    if (!AllVectors()) {
        SetPointCount(0);
        return;
    }
    // The point count is the shortest of the low, open, high, Y and (when present) X vectors.
    int n = std::min({m_low->Count(), m_open->Count(), m_high->Count(), YData()->Count()});
    if (XData())
        n = std::min(n, XData()->Count());
    SetPointCount(n);
}

void TRtCustomOHLCSeries::CalcPoints()
{
    RefreshCount();
    ClearPoints();
    m_lowY.Clear();
    m_openY.Clear();
    m_highY.Clear();
    const bool rubrics = !XData() && XAxis()->Scaling() == AxRubrics;
    auto pixel = [&](const TRtCustomRealVector* v, int i) {
        const double value = v->StoredValue(i);
        // NaN values map to the fixed pixel -100, above the painting area, so entries stay
        // index-parallel with PixelPoints.
        return IsNaN(value) ? -100 : YAxis()->ValueToPixel(value);
    };
    for (int i = 0; i < PointCount(); ++i) {
        const double x = rubrics ? i + 0.5 : XValue(i);
        if (IsNaN(x) || IsNaN(YValue(i)))
            continue;
        // The close (Y) value becomes the PixelPoints y. The low, open and high pixels go into
        // parallel lists at the same index.
        MutablePixelPoints().Add(QPoint(XAxis()->ValueToPixel(x), YAxis()->ValueToPixel(YValue(i))));
        MutablePointIndexes().Add(i);
        m_lowY.Add(pixel(m_low, i));
        m_openY.Add(pixel(m_open, i));
        m_highY.Add(pixel(m_high, i));
    }
    m_lastDrawnIndex = PointCount() - 1;
    SetChanged(false);
}

void TRtCustomOHLCSeries::UpdateRanges(int first, int last)
{
    TRtSeries::UpdateRanges(last + 1, last);
    TRange& xr = const_cast<TRange&>(XRange());
    TRange& yr = const_cast<TRange&>(YRange());
    if (XData()) {
        double lo = xr.Start(), hi = xr.Stop();
        for (int i = first; i <= last; ++i)
            if (CountsForXRange(i)) {
                lo = std::min(lo, XValue(i));
                hi = std::max(hi, XValue(i));
            }
        xr.SetRange(lo, hi);
    } else {
        const int count = YData() ? YData()->Count() : 0;
        // Without X data the range follows the Y count. E.g. 5 points give 0.5..4.5 on a rubric
        // axis, otherwise 0..4.
        if (XAxis() && XAxis()->Scaling() == AxRubrics)
            xr.SetRange(0.5, count - 0.5);
        else
            xr.SetRange(0, count - 1);
    }
    if (!AllVectors())
        return;
    // Only high and low values widen the Y range, and NaN or missing entries are ignored.
    double lo = yr.Start(), hi = yr.Stop();
    for (int i = first; i <= last; ++i) {
        const double h = ValueOr(m_high.data(), i, std::nan(""));
        const double l = ValueOr(m_low.data(), i, std::nan(""));
        if (!IsNaN(h))
            hi = std::max(hi, h);
        if (!IsNaN(l))
            lo = std::min(lo, l);
    }
    yr.SetRange(lo, hi);
}

int TRtCustomOHLCSeries::HitTest(int x, int y, int) const
{
    if (Changed())
        return -1;
    const int half = HalfWidth();
    for (int k = 0; k < PixelPoints().Count(); ++k) {
        const int px = PixelPoints().Items()[k].x();
        // A hit needs x within the bar's half width and y between the high and low pixels. High is
        // the smaller pixel y.
        if (px - half <= x && x <= px + half && m_highY.Items()[k] <= y && y <= m_lowY.Items()[k])
            return PointIndexes().Items()[k];
    }
    return -1;
}

void TRtCustomOHLCSeries::SaveToIni(TRtIniList& list, const QString& section)
{
    TRtSeries::SaveToIni(list, section);
    list.WriteComponent(section, QStringLiteral("LowData"), m_low.data());
    list.WriteComponent(section, QStringLiteral("OpenData"), m_open.data());
    list.WriteComponent(section, QStringLiteral("HighData"), m_high.data());
    list.WriteInteger(section, QStringLiteral("BarWidth"), m_barWidth);
}

void TRtCustomOHLCSeries::LoadFromIni(const QStringList& strings, const QString& section)
{
    if (UndoStack())
        UndoStack()->BeginGroup();
    TRtSeries::LoadFromIni(strings, section);
    SetLowData(qobject_cast<TRtCustomRealVector*>(
        IniReadComponent(strings, section, QStringLiteral("LowData"), m_low.data())));
    SetOpenData(qobject_cast<TRtCustomRealVector*>(
        IniReadComponent(strings, section, QStringLiteral("OpenData"), m_open.data())));
    SetHighData(qobject_cast<TRtCustomRealVector*>(
        IniReadComponent(strings, section, QStringLiteral("HighData"), m_high.data())));
    SetBarWidth(IniReadInteger(strings, section, QStringLiteral("BarWidth"), m_barWidth));
    if (UndoStack())
        UndoStack()->EndGroup();
}

void TRtOHLCSeries::SetIndicatorLength(int v)
{
    // Tick lengths below 1 are clamped to 1.
    v = v <= 0 ? 1 : v;
    if (!SetWithUndo(m_indicatorLength, v, [this] { SaveUndo(); }))
        return;
    RefreshLegends();
    InvalidateWorld();
}

void TRtOHLCSeries::Draw(QPainter& canvas)
{
    if (Changed() && XAxis() && YAxis())
        CalcPoints();
    if (!Graph() || !AllVectors() || !LineStyle()->Visible())
        return;
    canvas.save();
    canvas.setPen(LinePen(*LineStyle()));
    canvas.setBrush(ToQColor(LineStyle()->Color()));
    const int w = BarWidth();
    for (int k = 0; k < PixelPoints().Count(); ++k) {
        const int x = PixelPoints().Items()[k].x();
        const int close = PixelPoints().Items()[k].y();
        const int low = m_lowY.Items()[k], open = m_openY.Items()[k], high = m_highY.Items()[k];
        // A positive width draws the high–low range as a box from x−w to x+w−1. Otherwise a single
        // vertical line is drawn.
        if (w > 0)
            canvas.drawRect(QRect(QPoint(x - w, high), QPoint(x + w - 1, low)));
        else
            DrawLine(canvas, x, high, x, low);
        // The open tick points left and the close tick right. E.g. x=50, w=2 and length 4 give
        // ticks 43..48 and 51..56.
        DrawLine(canvas, x - w - m_indicatorLength - 1, open, x - w, open);
        DrawLine(canvas, x + w - 1, close, x + w + m_indicatorLength, close);
    }
    canvas.restore();
}

void TRtOHLCSeries::SaveToIni(TRtIniList& list, const QString& section)
{
    TRtCustomOHLCSeries::SaveToIni(list, section);
    list.WriteInteger(section, QStringLiteral("IndicatorLength"), m_indicatorLength);
}

void TRtOHLCSeries::LoadFromIni(const QStringList& strings, const QString& section)
{
    TRtCustomOHLCSeries::LoadFromIni(strings, section);
    SetIndicatorLength(IniReadInteger(strings, section, QStringLiteral("IndicatorLength"), m_indicatorLength));
}

TRtCandleStickSeries::TRtCandleStickSeries(QObject* owner)
    : TRtCustomOHLCSeries(owner)
{
    SetComponentLoading(this, true);
    LineStyle()->SetColor(RtColor::Black);
    SetComponentLoading(this, false);
}

void TRtCandleStickSeries::SetBullColor(TRtColor c)
{
    if (!SetWithUndo(m_bull, c, [this] { SaveUndo(); }))
        return;
    RefreshLegends();
    InvalidateWorld();
}

void TRtCandleStickSeries::SetBearColor(TRtColor c)
{
    if (!SetWithUndo(m_bear, c, [this] { SaveUndo(); }))
        return;
    RefreshLegends();
    InvalidateWorld();
}

void TRtCandleStickSeries::Draw(QPainter& canvas)
{
    if (Changed() && XAxis() && YAxis())
        CalcPoints();
    if (!Graph() || !AllVectors() || PixelPoints().Count() == 0)
        return;
    canvas.save();
    ClipToVisibleData(canvas);
    canvas.setPen(LinePen(*LineStyle()));
    canvas.setBrush(Qt::NoBrush);
    // The first pass draws every high–low wick in the line colour. The per-point callback applies
    // only to the bodies drawn in the second pass.
    for (int k = 0; k < PixelPoints().Count(); ++k)
        DrawLine(canvas, PixelPoints().Items()[k].x(), m_highY.Items()[k], PixelPoints().Items()[k].x(),
                 m_lowY.Items()[k]);
    const int w = BarWidth();
    for (int k = 0; k < PixelPoints().Count(); ++k) {
        const int i = PointIndexes().Items()[k];
        const int x = PixelPoints().Items()[k].x();
        const int close = PixelPoints().Items()[k].y();
        const int open = m_openY.Items()[k];
        // A candle is bullish when close is at least open, read by data index i, not pixel index
        // k.
        const bool bull = YValue(i) >= OpenData()->StoredValue(i);
        QColor pen = ToQColor(LineStyle()->Color());
        if (OnGetPointStyle) {
            TRtStyleRec rec;
            ResetStyleRec(rec);
            OnGetPointStyle(this, k, rec);
            if (!rec.LineVisible)
                continue;
            // The callback can hide a body or replace its outline colour.
            pen = ToQColor(rec.LineColor);
        }
        const QColor fill = ToQColor(bull ? m_bull : m_bear);
        if (w > 0) {
            canvas.setPen(QPen(pen, 1));
            canvas.setBrush(fill);
            canvas.drawRect(NormalizeRect(x - w, close, x + w, open));
        } else {
            // With zero width the body is a line in the bull or bear colour.
            canvas.setPen(QPen(fill, 1));
            DrawLine(canvas, x, close, x, open);
        }
    }
    canvas.restore();
}

void TRtCandleStickSeries::SaveToIni(TRtIniList& list, const QString& section)
{
    TRtCustomOHLCSeries::SaveToIni(list, section);
    // Bull and bear colours are stored as integer values.
    list.WriteInteger(section, QStringLiteral("BullColor"), m_bull);
    list.WriteInteger(section, QStringLiteral("BearColor"), m_bear);
}

void TRtCandleStickSeries::LoadFromIni(const QStringList& strings, const QString& section)
{
    TRtCustomOHLCSeries::LoadFromIni(strings, section);
    SetBullColor(IniReadInteger(strings, section, QStringLiteral("BullColor"), m_bull));
    SetBearColor(IniReadInteger(strings, section, QStringLiteral("BearColor"), m_bear));
}

} // namespace qlx
