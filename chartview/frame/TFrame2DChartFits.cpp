// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The range a fit was made on, on the chart: its two bounds marked and dragged,
// the fit following the selection that made it, and the model drawn dashed
// beyond its range when the user extends it.

#include "TChartOverlay.h"
#include "TFrame2DChart.h"
#include "TResidualChart.h"

#include "chart/RtColors.h"
#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "chart/TRtSeries.h"
#include "chart/TRtStyles.h"
#include "chartview/controller/uControllerFits.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qlx {

namespace {

bool IsFitSlot(const TSerieManager& manager, int slot)
{
    if (slot < 0 || slot >= TSerieManager::kSlots || !manager.IsUsed(slot))
        return false;
    const TRtSeries* series = manager.SeriesOf(slot);
    return series && series->Tag() == TSerieManager::kFittedTag && IsFitKind(manager.Setting(slot).FitKind);
}

// The narrowest gap between the bounds, in pixels, so that a drag never folds
// the range onto itself.
constexpr int kLeastRangePixels = 3;

} // namespace

void TFrame2DChart::SetActiveFit(int slot)
{
    if (slot != m_activeFit)
        m_fitFollowsSelection = false;
    m_activeFit = m_manager && IsFitSlot(*m_manager, slot) ? slot : -1;
    UpdateFitMarks();
}

int TFrame2DChart::ActiveFit() const
{
    return m_manager && IsFitSlot(*m_manager, m_activeFit) ? m_activeFit : -1;
}

int TFrame2DChart::FitBoundAt(QPoint at) const
{
    const int slot = ActiveFit();
    if (slot < 0 || !m_manager->Setting(slot).RangeLimited || !CanRefit(*m_manager, slot))
        return -1;
    const QRect clip = Graph2D->DataRect;
    if (at.y() < clip.top() - kBoundReach || at.y() > clip.bottom() + kBoundReach)
        return -1;
    const TSerieSetting& record = m_manager->Setting(slot);
    const int from = XAxis()->ValueToPixel(record.FitFrom), to = XAxis()->ValueToPixel(record.FitTo);
    const int dFrom = std::abs(at.x() - from), dTo = std::abs(at.x() - to);
    if (std::min(dFrom, dTo) > kBoundReach)
        return -1;
    return dFrom <= dTo ? 0 : 1;
}

void TFrame2DChart::SetFitExtended(int slot, bool extended)
{
    if (!m_manager || !IsFitSlot(*m_manager, slot))
        return;
    m_manager->Setting(slot).FitExtended = extended;
    UpdateFitMarks();
}

void TFrame2DChart::ShowResiduals(int slot)
{
    if (m_residuals)
        m_residuals->SetFit(slot);
}

void TFrame2DChart::SetFitInLegend(int slot, bool shown)
{
    if (!m_manager || !IsFitSlot(*m_manager, slot))
        return;
    m_manager->Setting(slot).FitInLegend = shown;
    UpdateFitMarks();
}

void TFrame2DChart::UpdateFitMarks()
{
    if (m_residuals && m_residuals->Fit() >= 0)
        m_residuals->Refresh();
    if (!m_overlay || !m_manager)
        return;
    // The legend writes what each fit's caption says: its name, and its results
    // when asked for (they change with every refit).
    for (int slot = 0; slot < TSerieManager::kSlots; ++slot) {
        if (!IsFitSlot(*m_manager, slot))
            continue;
        const TSerieSetting& record = m_manager->Setting(slot);
        QString caption = record.Name;
        if (record.FitInLegend)
            caption += QStringLiteral("  ") + FitResultsLine(record).replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        if (m_manager->SeriesOf(slot)->Caption() != caption) {
            m_manager->SeriesOf(slot)->SetCaption(caption);
            Graph2D->update();
        }
    }
    bool any = ActiveFit() >= 0 && m_manager->Setting(m_activeFit).RangeLimited;
    for (int slot = 0; slot < TSerieManager::kSlots && !any; ++slot)
        any = IsFitSlot(*m_manager, slot) && m_manager->Setting(slot).RangeLimited &&
              m_manager->Setting(slot).FitExtended;
    if (!any) {
        if (m_overlay->MarksShown())
            m_overlay->SetMarks({});
        return;
    }
    m_overlay->SetMarks([this](QPainter& painter) { PaintFitMarks(painter); });
}

void TFrame2DChart::PaintFitMarks(QPainter& painter) const
{
    if (!m_manager)
        return;
    const QRect clip = Graph2D->DataRect;
    painter.setClipRect(clip);
    TRtAxis* xa = XAxis();
    for (int slot = 0; slot < TSerieManager::kSlots; ++slot) {
        if (!IsFitSlot(*m_manager, slot))
            continue;
        const TSerieSetting& record = m_manager->Setting(slot);
        TRtSeries* series = m_manager->SeriesOf(slot);
        if (!record.RangeLimited || !record.FitExtended || !series->IsDrawable() || !series->YAxis())
            continue;
        TRtAxis* ya = series->YAxis();
        const int a = xa->ValueToPixel(record.FitFrom), b = xa->ValueToPixel(record.FitTo);
        const int lo = std::min(a, b), hi = std::max(a, b);
        // Every pixel column of the plot outside the fitted range.
        std::vector<double> xs;
        std::vector<int> columns;
        for (int c = clip.left(); c <= clip.right(); ++c)
            if (c <= lo || c >= hi) {
                columns.push_back(c);
                xs.push_back(xa->PixelToValue(c));
            }
        const std::vector<double> ys = FitCurveValues(*m_manager, slot, xs);
        QPainterPath path;
        bool open = false;
        for (std::size_t i = 0; i < xs.size(); ++i) {
            // A gap in the model, or the fitted range between the two sides, breaks the line.
            const bool joined = i > 0 && columns[i] == columns[i - 1] + 1;
            if (!std::isfinite(ys[i])) {
                open = false;
                continue;
            }
            // Far outside the plot the pixel numbers would overflow: a value ten
            // spans off the axis is as good as any beyond it.
            const double span = std::fabs(ya->Stop() - ya->Start());
            const double lowest = std::min(ya->Start(), ya->Stop()) - 10 * span;
            const double highest = std::max(ya->Start(), ya->Stop()) + 10 * span;
            const double y = ya->ValueToPixel(std::clamp(ys[i], lowest, highest));
            if (open && joined)
                path.lineTo(columns[i], y);
            else
                path.moveTo(columns[i], y);
            open = true;
        }
        QPen pen(ToQColor(series->LineStyle()->Color()), std::max(1, series->LineStyle()->Width()), Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    const int active = ActiveFit();
    if (active < 0 || !m_manager->Setting(active).RangeLimited)
        return;
    const TSerieSetting& record = m_manager->Setting(active);
    const QColor color = ToQColor(m_manager->SeriesOf(active)->LineStyle()->Color());
    for (const double x : {record.FitFrom, record.FitTo}) {
        const int px = xa->ValueToPixel(x);
        if (px < clip.left() || px > clip.right())
            continue;
        painter.setPen(QPen(color, 1, Qt::DashDotLine));
        painter.drawLine(px, clip.top(), px, clip.bottom());
        // A grip at each end of the bound shows it can be taken.
        painter.setPen(QPen(color.darker(130), 1));
        painter.setBrush(color);
        painter.drawRect(px - 3, clip.top(), 6, 10);
        painter.drawRect(px - 3, clip.bottom() - 10, 6, 10);
    }
}

void TFrame2DChart::DragFitBound(QPoint at)
{
    const int slot = ActiveFit();
    if (slot < 0 || m_boundDrag < 0)
        return;
    const TSerieSetting& record = m_manager->Setting(slot);
    TRtAxis* xa = XAxis();
    const QRect clip = Graph2D->DataRect;
    const int x = std::clamp(at.x(), clip.left(), clip.right());
    int a = xa->ValueToPixel(record.FitFrom), b = xa->ValueToPixel(record.FitTo);
    // The bound keeps its side of the other one.
    if (m_boundDrag == 0)
        a = a <= b ? std::min(x, b - kLeastRangePixels) : std::max(x, b + kLeastRangePixels);
    else
        b = b >= a ? std::max(x, a + kLeastRangePixels) : std::min(x, a - kLeastRangePixels);
    const double from = m_boundDrag == 0 ? xa->PixelToValue(a) : record.FitFrom;
    const double to = m_boundDrag == 1 ? xa->PixelToValue(b) : record.FitTo;
    if (RefitOnRange(*m_manager, slot, std::min(from, to), std::max(from, to))) {
        UpdateFitMarks();
        FitRangeChanged();
    }
}

} // namespace qlx
