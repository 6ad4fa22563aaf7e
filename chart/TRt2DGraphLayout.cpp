// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Laying out a graph (margins, axes, legends, data rectangle, title, scroll
// bars, markers) and scrolling its axes with the two scroll bars.
#include "TRt2DGraph.h"

#include "TRtAxis.h"
#include "TRtLabel.h"
#include "TRtLegend.h"
#include "TRtMovable.h"
#include "chart/math/TRtRealVector.h"

#include <QScrollBar>

#include <cmath>

namespace qlx {

namespace {
bool IsVerticalPos(TRtAxisPos p)
{
    return p == AxLeftPos || p == AxRightPos;
}

// AxLog and AxLogEE both count as logarithmic, so the scrolling arithmetic below works on log10 of
// their values.
bool IsLog(const TRtAxis* axis)
{
    return axis->Scaling() == AxLog || axis->Scaling() == AxLogEE;
}

// What one side of the graph keeps for its axes while they are sized: the margin
// they take, how far the last one's ticks reach into the data rectangle, its gap
// between values and ticks, and the longest label along the side.
struct TSideRoom {
    // Each member refers to a per-side local of ArrangeGraph. Writes made in FitAxisOnSide
    // therefore build up across all the axes sized on that side.
    int& margin;
    int& overlap;
    int& gap;
    int& longestLabel;
};

// Sizes an axis across its side. depth is what its ticks, labels and caption need,
// span the graph's size across that side; extent and place are the axis's size and
// position across it. An axis on a far side (bottom, right) stands at the graph's
// edge less the margin, one on a near side (top, left) where the margin ends. The
// bottom axis alone is no pixel deeper than it needs and keeps half its line inside
// the margin; a left axis has its origin a pixel further in than a top one.
void FitAxisOnSide(TRtAxis* a, int depth, int span, bool takesMargin, TSideRoom room, int& extent, int& place)
{
    const TRtAxisPos pos = a->Position();
    const bool vertical = IsVerticalPos(pos);
    const bool far = pos == AxBottomPos || pos == AxRightPos;
    // Half the axis line's thickness; on some sides it is added to the extent and the origin, and
    // on the bottom it is left inside the margin.
    const int half = a->AxisThicknes() / 2;
    const int tick = a->MajorTickLength();
    const auto setOriginAcross = [a, vertical](int origin) {
        if (vertical)
            a->SetOriginX(origin);
        else
            a->SetOriginY(origin);
    };
    if (a->AutoSize()) {
        // Only a bottom axis gets exactly depth; every other side gets one pixel more.
        extent = far && !vertical ? depth : depth + 1;
        // A near-side axis starts where the margin ends before its own depth is added, so the
        // first axis sized there sits at the graph's edge plus earlier margins.
        if (!far)
            place = room.margin;
        // takesMargin is false only for a primary axis that will be moved onto the zero line in
        // step 7, so its depth must not push the data rectangle inward.
        if (takesMargin)
            room.margin += depth;
        // A far-side axis is placed after the margin has grown. Example: H = 300, bottom margin
        // 10, depth 40, thickness 2 gives margin 50 and y = 300 - 50 - 1 = 249.
        if (far)
            place = span - room.margin - (vertical ? 0 : half);
        // Overwritten by every auto-sized axis on the side. Because the caller walks the axes
        // backwards, the value left is the one from the axis earliest in component order.
        room.gap = a->ValuesTicksGap();
        // Horizontal axes feed their widest label and vertical axes their tallest one. Step 5 uses
        // these values to keep end labels inside the graph.
        room.longestLabel = std::max(room.longestLabel, vertical ? a->MaxLabelHeight() : a->MaxLabelWidth());
    }
    // Ticks towards the data (length below 1) reach over it on a far side and lie
    // inside the axis on a near one.
    if (far && tick < 1) {
        // Example: tick = -5 gives an overlap of 5, and the axis line sits 5 pixels into the axis
        // widget.
        room.overlap = -tick;
        setOriginAcross(-tick);
    } else if (far) {
        // Ticks pointing away from the data need no overlap. The line sits half its thickness in,
        // and the extent grows by the same amount.
        room.overlap = 0;
        extent += half;
        setOriginAcross(half);
    } else if (tick < 1) {
        // The ticks are drawn within the axis's own depth. The line goes at the inner edge, one
        // pixel further in for a left axis.
        room.overlap = 0;
        extent += half;
        setOriginAcross(depth - (vertical ? 1 : 0));
    } else {
        // The tick length counts as overlap, and the origin moves back by it. Example: depth 40,
        // tick 5 on a left axis puts the origin at 34.
        room.overlap = tick;
        setOriginAcross(depth - tick - (vertical ? 1 : 0));
    }
}
} // namespace

void TRt2DGraph::ArrangeGraph(TRtAxis* /*axis*/)
{
    // A nested call made while arranging returns at once, and so does any call before a primary X
    // axis exists. The flag is cleared only at the very end.
    if (m_arranging || !m_primaryX)
        return;
    m_arranging = true;
    const QList<TRtAxis*> axes = Axes();
    const int W = width();
    const int H = height();
    // An invisible frame takes no room in the margins.
    const int frame = m_frameLine->Visible() ? m_frameLine->Width() : 0;

    // 1. Scales.
    bool wantH = false, wantV = false;
    for (TRtAxis* a : axes) {
        if (!a->Visible())
            continue;
        // A slave axis is coupled before its scale is prepared, so it builds ticks on the master's
        // range.
        if (a->IsSlaveAxis() && a->MasterAxis())
            a->CoupleToMaster();
        if (a->ScaleStale())
            a->PrepareOwnScale();
        a->BuildTicks();
        // An axis whose data reaches beyond its shown range asks for the scroll bar of its
        // orientation.
        if (a->HasHiddenData())
            (a->Vertical() ? wantV : wantH) = true;
        a->SetRelayoutPending(false);
    }

    // 2. Graph margins.
    int top = frame, bottom = frame, left = frame, right = frame;
    // Visibility is managed here only when the automatic flags are set; otherwise the bars keep
    // whatever visibility they have, and step 10 still lays out any bar that is not hidden.
    if (AutoScrollbarHorizontal) {
        m_hScroll->setVisible(wantH);
        if (wantH)
            bottom += m_hScroll->sizeHint().height() + 2;
    }
    if (AutoScrollbarVertical) {
        m_vScroll->setVisible(wantV);
        // The vertical bar sits on the left, beside the frame, and widens the left margin.
        if (wantV)
            left += m_vScroll->sizeHint().width() + 2;
    }
    // The title takes room only when it is shown and has a caption. Step 9 still positions the
    // label whenever ShowTitle is on.
    if (m_showTitle && !m_caption.isEmpty()) {
        m_titleLabel->SetCaption(m_caption);
        top += m_titleLabel->height() + m_titleBorderGap + m_titleAfterGap;
    }

    // 3. Legends.
    TRtLegend* lastLegend = nullptr;
    QPoint planned;
    // Only direct child legends are considered. One hidden explicitly is skipped; one never shown
    // or hidden counts.
    for (TRtLegend* legend : findChildren<TRtLegend*>(Qt::FindDirectChildrenOnly)) {
        if (legend->isHidden() && legend->testAttribute(Qt::WA_WState_ExplicitShowHide))
            continue;
        legend->LayoutContent();
        // A legend far wider than the graph is taken off its side and left floating.
        if (legend->width() >= W + 50)
            legend->SetInGraphPosition(AxFreeFloating);
        const int gap = legend->OutsideGap();
        switch (legend->InGraphPosition()) {
        case AxBottomPos:
            bottom += legend->height() + 2 * gap;
            // The y is taken after the margin grew. Example: H = 300, bottom 20, height 30, gap 4
            // gives bottom = 58 and y = 246, with gap pixels of room on either side of the legend.
            planned = QPoint((W - legend->width()) / 2, H + gap - bottom);
            break;
        case AxLeftPos:
            // A left legend's x comes from the margin before it grows; a right legend's x comes
            // from the margin after it grows.
            planned = QPoint(gap + left, legend->y());
            left += legend->width() + 2 * gap;
            break;
        case AxTopPos:
            planned = QPoint((W - legend->width()) / 2, gap + top);
            top += legend->height() + 2 * gap;
            break;
        case AxRightPos:
            right += legend->width() + 2 * gap;
            planned = QPoint(W + gap - right, legend->y());
            break;
        default:
            // A floating legend keeps its place and takes no margin.
            planned = legend->pos();
            break;
        }
        // Only the legend seen last is moved, in step 11, to the place planned for it.
        lastLegend = legend;
    }

    // 4. Axis sizes, in reverse order.
    int overlapTop = 0, overlapBottom = 0, overlapLeft = 0, overlapRight = 0;
    int gapTop = 0, gapBottom = 0, gapLeft = 0, gapRight = 0;
    int maxLabelH = 0, maxLabelW = 0;
    // Indexed by the side's position value. After the backward loop, each entry holds the visible
    // axis earliest in component order on that side, which is the one nearest the data.
    TRtAxis* lastOn[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    // The axes cross at zero only when ZeroOrigin is on and the other primary axis's range has 0
    // strictly inside it.
    const bool crossY = m_primaryX && m_primaryY && m_zeroOrigin && m_primaryY->Start() < 0 && 0 < m_primaryY->Stop();
    const bool crossX = m_primaryX && m_primaryY && m_zeroOrigin && m_primaryX->Start() < 0 && 0 < m_primaryX->Stop();
    // Axes are sized backwards, so on each side the axis earliest in component order ends up
    // closest to the data.
    for (int k = static_cast<int>(axes.size()) - 1; k >= 0; --k) {
        TRtAxis* a = axes[k];
        const TRtAxisPos pos = a->Position();
        // An invisible axis still reserves its border-to-caption gap on its side.
        if (!a->Visible()) {
            const int g = a->BorderCaptionGap();
            if (pos == AxBottomPos)
                bottom += g;
            else if (pos == AxTopPos)
                top += g;
            else if (pos == AxLeftPos)
                left += g;
            else if (pos == AxRightPos)
                right += g;
            continue;
        }
        // The flags are reset on every pass; step 6 may clear them again.
        a->FirstTickDrawn = true;
        a->LastTickDrawn = true;
        const int T = std::abs(a->MajorTickLength());
        if (pos == AxBottomPos || pos == AxTopPos) {
            // Depth of a horizontal axis. Example: tick 5, gaps 2 and 3, labels 12, caption 14
            // gives 36. An exponent label can only make it deeper.
            int t = T + a->BorderCaptionGap() + a->ScalingsTicksGap() + a->MaxLabelHeight() + a->CaptionHeight();
            if (a->UseExponentLabel())
                t = std::max(t, T + a->ExponentScalingsGap() + a->MaxLabelHeight() + a->ScalingsTicksGap());
            int h = a->height(), y = a->y();
            if (pos == AxBottomPos)
                FitAxisOnSide(a, t, H, !(a == m_primaryX && crossY), {bottom, overlapBottom, gapBottom, maxLabelW}, h,
                              y);
            else
                FitAxisOnSide(a, t, H, true, {top, overlapTop, gapTop, maxLabelW}, h, y);
            // An auto-sized horizontal axis always spans the graph's full width.
            if (a->AutoSize())
                a->setGeometry(0, y, W, h);
            // This is a provisional length, keeping half a label free at each end. Step 6 replaces
            // it for auto-sized axes; other axes keep it.
            a->SetPixelLength(a->width() - a->MaxLabelWidth() - 1);
            a->SetOriginX(a->MaxLabelWidth() / 2);
        } else if (IsVerticalPos(pos)) {
            int u = T + a->BorderCaptionGap() + a->ScalingsTicksGap() + a->MaxLabelWidth() + a->CaptionWidth();
            if (a->UseExponentLabel())
                u = std::max(u, T + a->ExponentScalingsGap() + a->ExponentLabelWidth() + a->ScalingsTicksGap());
            int w = a->width(), x = a->x();
            if (pos == AxLeftPos)
                FitAxisOnSide(a, u, W, !(a == m_primaryY && crossX), {left, overlapLeft, gapLeft, maxLabelH}, w, x);
            else
                FitAxisOnSide(a, u, W, true, {right, overlapRight, gapRight, maxLabelH}, w, x);
            if (a->AutoSize())
                a->setGeometry(x, 0, w, H);
            a->SetOriginY(a->MaxLabelHeight() / 2);
            a->SetPixelLength(a->height() - a->MaxLabelHeight());
        }
        if (pos != AxFreeFloating)
            lastOn[pos] = a;
    }

    // 5. Margin corrections.
    if (overlapTop > 0)
        top -= overlapTop;
    if (overlapBottom > 0)
        bottom -= overlapBottom;
    if (overlapLeft > 0)
        left -= overlapLeft;
    if (overlapRight > 0)
        right -= overlapRight;
    // With the tick overlaps taken off, the data rectangle reaches under ticks that point into it.
    // Each margin is then at least half the longest label, plus the frame at top and right.
    // Example: tallest label 14 and frame 1 give a top margin of at least 8.
    top = std::max(top, maxLabelH / 2 + frame);
    bottom = std::max(bottom, maxLabelH / 2);
    right = std::max(right, maxLabelW / 2 + frame);
    left = std::max(left, maxLabelW / 2);

    // 6. Axis placement.
    for (int k = static_cast<int>(axes.size()) - 1; k >= 0; --k) {
        TRtAxis* a = axes[k];
        if (!a->Visible() || !a->AutoSize())
            continue;
        const TRtAxisPos pos = a->Position();
        const int half = a->AxisThicknes() / 2;
        if (IsVerticalPos(pos)) {
            // Vertical axes start at the top margin plus the top axis's values-ticks gap. Example:
            // H = 300, top 10, bottom 50, gaps 0 gives origin 9 and length 241.
            a->SetOriginY(top + gapTop - 1);
            a->SetPixelLength(H - bottom - top - gapTop - gapBottom + 1);
        } else if (pos == AxBottomPos || pos == AxTopPos) {
            // Horizontal axes run from the left margin to the right one, less the gaps of the
            // innermost side axes.
            a->SetOriginX(left + gapLeft - 1);
            a->SetPixelLength(W - left - gapLeft - right - gapRight);
        }
        // Only the axis nearest the data on its side is moved against the data rectangle; outer
        // ones keep the place FitAxisOnSide gave them. A primary axis crossing at zero is left for
        // step 7.
        if (pos != AxFreeFloating && lastOn[pos] == a) {
            if (pos == AxLeftPos && !(a == m_primaryY && crossX))
                a->move(left + overlapLeft - a->width() + 1 + (a->MajorTickLength() < 0 ? half : 0), a->y());
            else if (pos == AxRightPos)
                a->move(W - right - overlapRight - 1 - (a->MajorTickLength() > 0 ? half : 0), a->y());
            else if (pos == AxTopPos)
                a->move(a->x(), top + overlapTop - a->height() + (a->MajorTickLength() < 0 ? half : 0));
            else if (pos == AxBottomPos && !(a == m_primaryX && crossY))
                a->move(a->x(), H - bottom - overlapBottom - (a->MajorTickLength() > 0 ? half : 0));
        }
        // A tick on the perpendicular axis line is left out.
        const bool inward = IsVerticalPos(pos)
                                ? (pos == AxLeftPos ? a->MajorTickLength() < 0 : a->MajorTickLength() > 0)
                                : (pos == AxBottomPos ? a->MajorTickLength() < 0 : a->MajorTickLength() > 0);
        // With no values-ticks gap, the end tick that would land on a gapless perpendicular
        // innermost axis is skipped. The sign test is negative length for left and bottom axes,
        // positive for right and top.
        if (a->ValuesTicksGap() == 0 && inward) {
            if (IsVerticalPos(pos)) {
                if (lastOn[AxBottomPos] && lastOn[AxBottomPos]->ValuesTicksGap() == 0)
                    a->FirstTickDrawn = false;
                if (lastOn[AxTopPos] && lastOn[AxTopPos]->ValuesTicksGap() == 0)
                    a->LastTickDrawn = false;
            } else {
                if (lastOn[AxLeftPos] && lastOn[AxLeftPos]->ValuesTicksGap() == 0)
                    a->FirstTickDrawn = false;
                if (lastOn[AxRightPos] && lastOn[AxRightPos]->ValuesTicksGap() == 0)
                    a->LastTickDrawn = false;
            }
        }
        // The length never drops below 50 pixels, however little room the margins leave. Ticks are
        // then rebuilt on the final length.
        if (a->PixelLength() < 50)
            a->SetPixelLength(50);
        a->BuildTicks();
        a->SetRelayoutPending(false);
        a->update();
    }

    // 7. Zero crossing.
    if (crossY) {
        const int zero = m_primaryY->ValueToPixel(0);
        // If no tick passes the test, the axis keeps its current y.
        int at = m_primaryX->y();
        for (int pixel : m_primaryY->TickPixels())
            if (pixel >= zero - overlapBottom - 1)
                at = pixel;
        // The X axis snaps to the last listed tick of the Y axis at or past the zero pixel (less
        // the bottom overlap and one pixel), not to the exact zero.
        m_primaryX->move(m_primaryX->x(), at - m_primaryX->OriginY());
        m_primaryX->BuildTicks();
        m_primaryX->SetRelayoutPending(false);
    }
    if (crossX) {
        const int zero = m_primaryX->ValueToPixel(0);
        // Same for the Y axis: its right edge is brought to the last listed X tick before zero
        // plus 2.
        int at = m_primaryY->x();
        for (int pixel : m_primaryX->TickPixels())
            if (pixel < zero + 2)
                at = pixel + overlapLeft - m_primaryY->width() + 2;
        m_primaryY->move(at, m_primaryY->y());
        m_primaryY->BuildTicks();
    }

    // 8. Data rectangle.
    if (m_primaryX && m_primaryY) {
        // QRect with two corners is inclusive. Example: origin (40, 9) with lengths 500 and 241
        // gives a rectangle 501 wide and 242 high.
        const int l = m_primaryX->OriginX();
        const int t = m_primaryY->OriginY();
        DataRect =
            QRect(QPoint(l, t), QPoint(l + m_primaryX->PixelLength() + 1 - 1, t + m_primaryY->PixelLength() + 1 - 1));
    }

    // 9. Title.
    if (m_showTitle) {
        m_titleLabel->move(m_titleLabel->x(), m_titleBorderGap + frame);
        // The title label is given the horizontal middle of the data rectangle.
        m_titleLabel->SetXPosition(DataRect.left() + (m_primaryX ? m_primaryX->PixelLength() / 2 : 0));
        m_titleLabel->raise();
    }

    // 10. Scroll bars.
    if (!m_hScroll->isHidden() && m_primaryX) {
        // The horizontal bar lies under the data rectangle at the bottom frame and is exactly as
        // wide.
        const int h = m_hScroll->sizeHint().height();
        m_hScroll->setGeometry(DataRect.left(), H - h - frame, DataRect.width(), h);
        ComputeScrollExtent(m_primaryX, axes);
        // Slider units run from 0 to 1000 over the scroll extent. Example: extent 0–100 and range
        // 20–40 give page 200, maximum 800 and value 200.
        m_hScroll->setPageStep(ScrollPageSize(m_primaryX, m_primaryX->Stop(), m_primaryX->Start()));
        m_hScroll->setMaximum(1000 - m_hScroll->pageStep());
        // A twisted axis measures the slider from its stop end.
        m_hScroll->setValue(m_primaryX->Twisted() ? 1000 - ScrollPosition(m_primaryX, m_primaryX->Stop())
                                                  : ScrollPosition(m_primaryX, m_primaryX->Start()));
    }
    if (!m_vScroll->isHidden() && m_primaryY) {
        const int w = m_vScroll->sizeHint().width();
        m_vScroll->setGeometry(frame, DataRect.top(), w, DataRect.height());
        ComputeScrollExtent(m_primaryY, axes);
        m_vScroll->setPageStep(ScrollPageSize(m_primaryY, m_primaryY->Stop(), m_primaryY->Start()));
        m_vScroll->setMaximum(1000 - m_vScroll->pageStep());
        // The vertical slider's top stands for high values. In the example above, an untwisted Y
        // axis gets 1000 - 400 = 600.
        m_vScroll->setValue(m_primaryY->Twisted() ? ScrollPosition(m_primaryY, m_primaryY->Start())
                                                  : 1000 - ScrollPosition(m_primaryY, m_primaryY->Stop()));
    }

    // 11. The last legend's final place.
    if (lastLegend) {
        QPoint p = planned;
        switch (lastLegend->InGraphPosition()) {
        case AxLeftPos:
        case AxRightPos:
            // The last legend is centred along the data rectangle on its side; a floating one
            // stays where it is.
            p.setY((m_primaryY ? m_primaryY->PixelLength() : 0) / 2 - lastLegend->height() / 2 + DataRect.top());
            break;
        case AxBottomPos:
        case AxTopPos:
            p.setX((m_primaryX->PixelLength() - lastLegend->width()) / 2 + DataRect.left());
            break;
        default:
            break;
        }
        lastLegend->move(p);
        lastLegend->raise();
    }

    // 12. Markers.
    for (TRtMovableObj* m : m_movables)
        if (!m->isHidden() || !m->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
            // Markers recompute their place against the new scales and are raised above the axes.
            // Ones explicitly hidden are skipped.
            m->UpdatePosition();
            m->raise();
        }

    // 13.
    m_world->Invalidate();
    // The drawing world was invalidated just before this, so its whole image is redrawn at the
    // next paint.
    update();
    // OnCalculated runs while m_arranging is still set, so a handler that asks for a relayout gets
    // an immediate return.
    for (int k = static_cast<int>(axes.size()) - 1; k >= 0; --k)
        if (axes[k]->Visible() && axes[k]->OnCalculated)
            axes[k]->OnCalculated(axes[k]);
    m_arranging = false;
}

// ---------------------------------------------------------------- scrolling

void TRt2DGraph::ComputeScrollExtent(TRtAxis* axis, const QList<TRtAxis*>& others)
{
    const bool log = IsLog(axis);
    // For log axes all extents are measured in decades. The 1e-300 floor keeps log10 finite for
    // zero or negative values.
    auto f = [log](double v) { return log ? std::log10(std::max(v, 1e-300)) : v; };
    const double dataMin = axis->DataMin(), dataMax = axis->DataMax();
    // Without a usable range or any data, the extent is just the shown range.
    if (axis->RangeStale() || dataMin > dataMax) {
        axis->ScrollMin = axis->Start();
        axis->ScrollMax = axis->Stop();
        return;
    }
    // The data range is widened by any fixed end. A zoomed axis uses the first value of its zoom
    // history for that end instead of the current one.
    auto extent = [&](TRtAxis* a, double& lo, double& hi) {
        lo = a->DataMin();
        hi = a->DataMax();
        if (a->StartEnd() == AxFixed)
            lo = std::min(lo, a->IsZoomed() ? a->ZoomStarts().GetValue(0) : a->Start());
        if (a->StopEnd() == AxFixed)
            hi = std::max(hi, a->IsZoomed() ? a->ZoomStops().GetValue(0) : a->Stop());
    };
    double lo, hi;
    extent(axis, lo, hi);
    // A zero value-per-pixel counts as 1, so the divisions stay finite.
    const double vpp = axis->ValuePerPixel() != 0 ? axis->ValuePerPixel() : 1;
    // The gaps are the pixels between this axis's data ends and its shown ends. Example: data from
    // 0, start 10, vpp 0.5 gives lowGap = -20.
    double lowGap = (f(lo) - f(axis->Start())) / vpp;
    double highGap = (f(axis->Stop()) - f(hi)) / vpp;
    if (axis->Twisted())
        std::swap(lowGap, highGap);
    double lowExtra = 0, highExtra = 0;
    for (TRtAxis* other : others) {
        if (other == axis || !other->Visible() || other->Vertical() != axis->Vertical() || other->RangeStale() ||
            other->SeriesList().isEmpty() || other->DataMin() > other->DataMax())
            continue;
        double lo2, hi2;
        extent(other, lo2, hi2);
        const double ovpp = other->ValuePerPixel() != 0 ? other->ValuePerPixel() : 1;
        const double a = (lo2 - other->Start()) / ovpp;
        const double b = (hi2 - other->Stop()) / ovpp;
        // Each parallel axis that has data says how much further this axis must scroll for that
        // data to come into view, since FollowScroll moves it by the same pixels. Example: all of
        // this axis's low data already shown (lowGap 0) and the other's data 30 pixels below its
        // start give lowExtra = 30.
        lowExtra = std::max(lowExtra, other->Twisted() ? highGap - a : lowGap - a);
        highExtra = std::max(highExtra, other->Twisted() ? lowGap + b : highGap + b);
    }
    // The largest extra, never below zero, widens the extent by that many pixels converted back to
    // this axis's values.
    double smin = f(lo) - vpp * (axis->Twisted() ? highExtra : lowExtra);
    double smax = f(hi) + vpp * (axis->Twisted() ? lowExtra : highExtra);
    if (log) {
        smin = std::pow(10.0, smin);
        smax = std::pow(10.0, smax);
    }
    // The extent always covers the whole data range.
    axis->ScrollMax = std::max(smax, dataMax);
    axis->ScrollMin = std::min(smin, dataMin);
}

int TRt2DGraph::ScrollPageSize(const TRtAxis* axis, double a, double b)
{
    const bool log = IsLog(axis);
    auto f = [log](double v) { return log ? std::log10(std::max(v, 1e-300)) : v; };
    // The share is measured over the scroll extent, or over the shown range when the extent is
    // empty or reversed. If that is empty too, the page fills the bar.
    double extent = f(axis->ScrollMax) - f(axis->ScrollMin);
    if (extent <= 0)
        extent = f(axis->Stop()) - f(axis->Start());
    if (extent <= 0)
        return 1000;
    // Callers pass (Stop, Start). Example: extent 0–100 and range 20–40 give 200; the result is
    // capped at 1000.
    return std::min(1000, RoundToInt((f(a) - f(b)) * 1000 / extent));
}

int TRt2DGraph::ScrollPosition(const TRtAxis* axis, double x)
{
    const bool log = IsLog(axis);
    auto f = [log](double v) { return log ? std::log10(std::max(v, 1e-300)) : v; };
    double extent = f(axis->ScrollMax) - f(axis->ScrollMin);
    if (extent <= 0)
        extent = f(axis->Stop()) - f(axis->Start());
    if (extent <= 0)
        return 0;
    // Thousandths of the extent from ScrollMin to x; not clamped to 0–1000.
    return RoundToInt((f(x) - f(axis->ScrollMin)) * 1000 / extent);
}

void TRt2DGraph::OnScrollAction(QScrollBar* bar, int action)
{
    // Slider actions become scroll codes. A drag passes the slider position; jumps to the minimum
    // or maximum are ignored.
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        ScrollBarScroll(bar, LineDown, 0);
        break;
    case QAbstractSlider::SliderSingleStepSub:
        ScrollBarScroll(bar, LineUp, 0);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        ScrollBarScroll(bar, PageDown, 0);
        break;
    case QAbstractSlider::SliderPageStepSub:
        ScrollBarScroll(bar, PageUp, 0);
        break;
    case QAbstractSlider::SliderMove:
        ScrollBarScroll(bar, Position, bar->sliderPosition());
        break;
    default:
        break;
    }
}

void TRt2DGraph::ScrollBarScroll(QScrollBar* bar, int code, int position)
{
    // The vertical bar drives the primary Y axis and any other bar the primary X axis.
    TRtAxis* axis = bar == m_vScroll ? m_primaryY.data() : m_primaryX.data();
    if (!axis)
        return;
    // direction is +1 for the vertical bar and -1 for the horizontal one, flipped for a twisted
    // axis. LineUp shifts by +direction steps, so on an untwisted X axis it moves the range to
    // lower values.
    int direction = bar == m_vScroll ? 1 : -1;
    if (axis->Twisted())
        direction = -direction;
    const int E = axis->RangeExponent();
    // Step sizes: a page is the whole span; a tick step is the tick part times 10^E (example:
    // major part 2, E = 3 gives 2000); a pixel is ValuePerPixel. Date axes step by their plan's
    // tick spacing, or a major page by the span.
    auto increment = [&](TRtScrollIncrement kind, int d, bool page) -> double {
        const double span = axis->Stop() - axis->Start();
        const bool date = axis->Scaling() == AxDateTime;
        const double spacing = axis->DatePlan().TickSpacing;
        switch (kind) {
        case ScPage:
            return d * span;
        case ScMajorTick:
            return date ? (page ? d * span : d * spacing) : d * axis->MajorTickPart() * IntPowerOfTen(E);
        case ScMinorTick:
            return date ? d * spacing : d * axis->TickPart() * IntPowerOfTen(E);
        case ScPixel:
            return date ? d * spacing : d * axis->ValuePerPixel();
        }
        return 0;
    };
    const double oldStart = axis->Start();
    if (!IsLog(axis)) {
        const double span = axis->Stop() - axis->Start();
        double shift = 0;
        switch (code) {
        case LineUp:
            shift = increment(AutoScrollSmallIncrement, direction, false);
            break;
        case LineDown:
            shift = increment(AutoScrollSmallIncrement, -direction, false);
            break;
        case PageUp:
            shift = increment(AutoScrollLargeIncrement, direction, true);
            break;
        case PageDown:
            shift = increment(AutoScrollLargeIncrement, -direction, true);
            break;
        case Position:
            // A horizontal drag sets the new start from the slider. Example: extent 0–100 and
            // position 300 give start 30. A vertical one sets the new stop from the inverted
            // position.
            if (direction < 1)
                shift = axis->ScrollMin + (axis->ScrollMax - axis->ScrollMin) * position / 1000.0 - axis->Start();
            else
                shift =
                    axis->ScrollMin + (axis->ScrollMax - axis->ScrollMin) * (1000 - position) / 1000.0 - axis->Stop();
            break;
        default:
            return;
        }
        if (shift == 0)
            return;
        const bool date = axis->Scaling() == AxDateTime;
        double start = axis->Start() + shift;
        double stop = axis->Stop() + shift;
        auto part = [&]() { return axis->EndRounding() == RndToMajor ? axis->MajorTickPart() : axis->TickPart(); };
        const bool rounds = axis->EndRounding() == RndToMajorZoomToMinor || axis->EndRounding() == RndToMinor ||
                            axis->EndRounding() == RndToMajor;
        // Scrolling keeps the span but is held inside the extent. Example: ScrollMax 100, span 20,
        // stop 110 gives stop 100 and start 80. Date axes keep 0.99 of the span, and rounding ends
        // snap the free end to a tick step.
        if (start >= axis->ScrollMin) {
            if (stop > axis->ScrollMax) {
                stop = axis->ScrollMax;
                start = axis->ScrollMax - (date ? 0.99 : 1.0) * span;
                if (rounds)
                    start = RoundUpToStep(E, part(), start);
            }
        } else {
            start = axis->ScrollMin;
            stop = axis->ScrollMin + (date ? 0.99 : 1.0) * span;
            if (rounds)
                stop = RoundDownToStep(E, part(), stop);
        }
        // The pixels this axis moved, signed for twisting, are handed to FollowScroll so parallel
        // axes move by the same distance on screen.
        double pixels = (start - oldStart) / axis->ValuePerPixel();
        if (axis->Twisted())
            pixels = -pixels;
        // The scrolled range is set as a zoom range.
        axis->SetZoomRange(start, stop);
        FollowScroll(axis, RoundToInt(pixels), code, direction);
    } else {
        // Non-positive extent ends are replaced so log10 stays defined.
        const double lo = axis->ScrollMin > 0 ? axis->ScrollMin : 1e-10;
        const double hi = axis->ScrollMax > 0 ? axis->ScrollMax : 1;
        const double decades = std::log10(axis->Stop()) - std::log10(axis->Start());
        // Log steps are in decades: a page is the decades shown, a major step is the major tick
        // part unless fewer decades are shown, a minor step is 0.04 decade, and a pixel is
        // ValuePerPixel.
        auto logIncrement = [&](TRtScrollIncrement kind, int d) -> double {
            switch (kind) {
            case ScPage:
                return d * decades;
            case ScMajorTick:
                return decades > axis->MajorTickPart() ? d * axis->MajorTickPart() : d * decades;
            case ScMinorTick:
                return d * 0.04;
            case ScPixel:
                return d * axis->ValuePerPixel();
            }
            return 0;
        };
        double shift = 0;
        switch (code) {
        case LineUp:
            shift = logIncrement(AutoScrollSmallIncrement, direction);
            break;
        case LineDown:
            shift = logIncrement(AutoScrollSmallIncrement, -direction);
            break;
        case PageUp:
            shift = logIncrement(AutoScrollLargeIncrement, direction);
            break;
        case PageDown:
            shift = logIncrement(AutoScrollLargeIncrement, -direction);
            break;
        case Position: {
            const double w = std::log10(hi) - std::log10(lo);
            shift = direction < 1 ? std::log10(lo) + w * position / 1000.0 - std::log10(axis->Start())
                                  : std::log10(lo) + w * (1000 - position) / 1000.0 - std::log10(axis->Stop());
            break;
        }
        default:
            return;
        }
        if (shift == 0)
            return;
        // Both ends move by the same number of decades, so their ratio is kept before clamping.
        const double start = std::pow(10.0, std::log10(axis->Start()) + shift);
        const double stop = std::pow(10.0, std::log10(axis->Stop()) + shift);
        ClampLogScroll(axis, code, direction, start, stop);
        // The pixels are read back from the axis after ClampLogScroll, so they reflect the clamped
        // and rounded start.
        double pixels = (std::log10(axis->Start()) - std::log10(oldStart)) / axis->ValuePerPixel();
        if (axis->Twisted())
            pixels = -pixels;
        FollowScroll(axis, RoundToInt(pixels), code, direction);
    }
    // Reached only when a shift happened; the series are redrawn through the primary X axis.
    if (m_primaryX)
        m_primaryX->InvalidateSeries();
}

void TRt2DGraph::FollowScroll(TRtAxis* axis, int moved, int code, int direction)
{
    // With no pixel movement, not even the perpendicular axes record a step.
    if (moved == 0)
        return;
    for (TRtAxis* other : Axes()) {
        if (other == axis || !other->Visible())
            continue;
        // A perpendicular axis keeps its range, but setting it again records a step in its
        // history.
        if (other->Vertical() != axis->Vertical()) {
            // Its history takes a step too, so that all axes restore together.
            other->SetZoomRange(other->Start(), other->Stop());
            continue;
        }
        // The pixels are converted to this axis's units. Example: moved 10 with vpp 0.5 gives a
        // shift of 5, negated when twisted.
        const double d = moved * other->ValuePerPixel() * (other->Twisted() ? -1 : 1);
        if (IsLog(other)) {
            const double start = other->Start() > 0 ? other->Start() : 1e-10;
            const double stop = other->Stop() > 0 ? other->Stop() : 1;
            ClampLogScroll(other, code, direction, std::pow(10.0, std::log10(start) + d),
                           std::pow(10.0, std::log10(stop) + d));
        } else {
            other->SetZoomRange(other->Start() + d, other->Stop() + d);
        }
        other->InvalidateSeries();
    }
}

void TRt2DGraph::ClampLogScroll(TRtAxis* axis, int code, int direction, double start, double stop)
{
    // Non-positive ends become 1e-10 and 1 so their logarithms exist.
    if (start <= 0)
        start = 1e-10;
    if (stop <= 0)
        stop = 1;
    const double lo = axis->ScrollMin > 0 ? axis->ScrollMin : 1e-10;
    const double hi = axis->ScrollMax > 0 ? axis->ScrollMax : 1;
    // When the extent is reversed, no clamping to it is done.
    const bool empty = lo > hi;
    const double minor = axis->TickPart();
    const double major = axis->MajorTickPart();
    // Line steps by minor ticks land on minor ticks again.
    if (AutoScrollSmallIncrement == ScMinorTick) {
        // The snapping depends on code and direction. For line-up, the end the range moves away
        // from is rounded; for line-down, the start is rounded, and with positive direction the
        // stop as well.
        if (code == LineUp) {
            if (direction <= 0)
                stop = LogRoundDown(minor, major, stop);
            else
                start = LogRoundUp(minor, major, start);
        } else if (code == LineDown) {
            if (direction <= 0) {
                start = LogRoundUp(minor, major, start);
            } else {
                start = LogRoundDown(minor, major, start);
                stop = LogRoundDown(minor, major, stop);
            }
        }
    }
    // The range keeps the number of decades of the current axis range when one end hits the
    // extent.
    const double oldStart = axis->Start() > 0 ? axis->Start() : 1e-10;
    const double oldStop = axis->Stop() > 0 ? axis->Stop() : 1;
    const double decades = std::log10(oldStop) - std::log10(oldStart);
    const auto rounding = axis->EndRounding();
    const bool toMinor = rounding == RndToMajorZoomToMinor || rounding == RndToMinor;
    // Example: lo = 1 and current range 10–1000 (two decades) with start 0.5 give start 1 and stop
    // 100, then rounded down to a tick.
    if (start < lo && !empty) {
        start = lo;
        stop = std::pow(10.0, std::log10(start) + decades);
        if (toMinor)
            stop = LogRoundDown(minor, major, stop);
        else if (rounding == RndToMajor)
            stop = LogRoundDown(major, major, stop);
    }
    // Applied after the low clamp, so if the range is too wide for the extent, this top clamp
    // decides the result.
    if (stop > hi && !empty) {
        stop = hi;
        start = std::pow(10.0, std::log10(stop) - decades);
        if (toMinor)
            start = LogRoundUp(minor, minor, start);
        else if (rounding == RndToMajor)
            start = LogRoundUp(major, major, start);
    }
    // The clamped ends are set as a zoom range.
    axis->SetZoomRange(start, stop);
}

} // namespace qlx
