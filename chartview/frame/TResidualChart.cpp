// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TResidualChart.h"

#include "TFrame2DChart.h"
#include "base/ShownNumber.h"
#include "chart/RtColors.h"
#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "chart/TRtSeries.h"
#include "chart/TRtStyles.h"
#include "chart/math/TRtCustomRealVector.h"
#include "chartview/controller/uControllerFits.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qlx {

namespace {

// Room for the chart's title above the plot and below it.
constexpr int kTop = 18;
constexpr int kBottom = 8;

} // namespace

TResidualChart::TResidualChart(TFrame2DChart* frame, QWidget* parent)
    : QWidget(parent)
    , m_frame(frame)
{
    setObjectName(QStringLiteral("ResidualChart"));
    setFixedHeight(kHeight);
    setAutoFillBackground(false);
    setAccessibleName(tr("残差"));
    // Starts hidden: Refresh shows the strip only while a valid fit slot is set.
    hide();
}

void TResidualChart::SetFit(int slot)
{
    m_slot = slot;
    TSerieManager* manager = m_frame->Manager();
    // The series pointer is kept so Refresh can tell whether the slot was later reused for another
    // series.
    m_series = manager && slot >= 0 ? manager->SeriesOf(slot) : nullptr;
    Refresh();
}

void TResidualChart::Refresh()
{
    m_x.clear();
    m_r.clear();
    TSerieManager* manager = m_frame->Manager();
    // The slot is dropped when the manager is gone, the fit can no longer be refitted, or the slot
    // now holds a different series. Once it is -1, it stays so until SetFit.
    if (m_slot >= 0 && (!manager || !CanRefit(*manager, m_slot) || !m_series || manager->SeriesOf(m_slot) != m_series))
        m_slot = -1;
    if (m_slot < 0) {
        hide();
        return;
    }
    const TSerieSetting& record = manager->Setting(m_slot);
    const TRtSeries* source = manager->SeriesOf(record.Parent);
    // Residuals are in the Y unit of the series the fit was made on.
    m_unit = manager->Setting(record.Parent).YUnit;
    // Pairs X and Y only up to the shorter of the two vectors.
    const int n = std::min(source->XData()->Count(), source->YData()->Count());
    std::vector<double> ys;
    // Keeps finite points only. A range-limited fit keeps just those strictly inside (FitFrom,
    // FitTo), so the endpoints drop out; m_x and ys stay index-aligned.
    for (int i = 0; i < n; ++i) {
        const double x = source->XData()->GetValue(i), y = source->YData()->GetValue(i);
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        // The points the fit was made on.
        if (record.RangeLimited && !(record.FitFrom < x && x < record.FitTo))
            continue;
        m_x.push_back(x);
        ys.push_back(y);
    }
    // The model is evaluated at exactly the kept x values and is indexed in step with m_x and ys.
    const std::vector<double> model = FitCurveValues(*manager, m_slot, m_x);
    double largest = 0;
    // Non-finite residuals stay in m_r to keep the indices aligned with m_x, but they are left out
    // of the scale and skipped when painting.
    for (std::size_t i = 0; i < m_x.size(); ++i) {
        m_r.push_back(ys[i] - model[i]);
        if (std::isfinite(m_r.back()))
            largest = std::max(largest, std::fabs(m_r.back()));
    }
    // A largest residual of 2.0 gives a scale of 2.2, so that point sits at about 91% of the
    // half-height. With no points, or all zero, the scale is 1.0.
    m_scale = largest > 0 ? largest * 1.1 : 1.0;
    show();
    update();
}

QRect TResidualChart::PlotRect() const
{
    // The chart's plot columns, seen from here: the two share the X axis pixel for pixel.
    const QRect data = m_frame->Graph()->DataRect;
    // dx is the horizontal offset from this widget to the graph, both measured in the frame's
    // coordinates.
    const int dx = m_frame->Graph()->mapTo(m_frame, QPoint(0, 0)).x() - mapTo(m_frame, QPoint(0, 0)).x();
    // Vertically, the plot spans kTop down to kBottom above the widget's foot.
    return QRect(QPoint(data.left() + dx, kTop), QPoint(data.right() + dx, height() - kBottom));
}

QPoint TResidualChart::PixelOf(double x, double residual) const
{
    const QRect plot = PlotRect();
    const QRect data = m_frame->Graph()->DataRect;
    // Takes the axis pixel relative to the chart's DataRect left edge, then shifts it to this
    // widget's plot left edge.
    const int px = m_frame->XAxis()->ValueToPixel(x) - data.left() + plot.left();
    const double half = plot.height() / 2.0;
    // Residuals beyond ±m_scale are pinned to the edge. For example, with half = 40, a scale of
    // 2.2 and a residual of 1.1, the ratio is 0.5 and the point lands 20 pixels above the zero
    // line.
    const double py = plot.top() + half - std::clamp(residual / m_scale, -1.0, 1.0) * half;
    return {px, int(std::lround(py))};
}

void TResidualChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The chart's own colours under a theme, so the strip below it is not a white
    // band under a dark chart.
    const TRtThemeLook& look = RtThemeLook();
    const QColor back = look.active ? look.window : QColor(Qt::white);
    const QColor ink = look.active ? look.ink : QColor(Qt::black);
    const QColor frame = look.active ? look.grid : QColor(160, 160, 160);
    const QColor soft = look.active ? look.ink : QColor(90, 90, 90);
    painter.fillRect(rect(), back);
    const QRect plot = PlotRect();
    if (look.active)
        painter.fillRect(plot, look.data);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
    // The zero line sits at the vertical middle, matching the half used in PixelOf.
    const int zero = plot.top() + plot.height() / 2;
    painter.setPen(QPen(soft, 1, Qt::DashLine));
    painter.drawLine(plot.left(), zero, plot.right(), zero);

    // The title, the zero beside the plot, and the scale inside it at its top and
    // foot, where a long number has room.
    painter.setPen(ink);
    const QString title = m_unit.isEmpty() ? tr("残差") : tr("残差") + QStringLiteral(" (") + m_unit + ')';
    painter.drawText(QRect(plot.left() + 4, 0, plot.width() - 8, kTop), Qt::AlignLeft | Qt::AlignVCenter, title);
    // Right-aligned in the margin left of the plot; its width is clamped at 0 when the plot
    // reaches the widget's left edge.
    painter.drawText(QRect(0, zero - 8, std::max(0, plot.left() - 4), 16), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("0"));
    painter.setPen(soft);
    const QRect inside = plot.adjusted(4, 1, -4, -1);
    painter.drawText(inside, Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("+") + ShownNumber(QString::number(m_scale, 'g', 3)));
    painter.drawText(inside, Qt::AlignLeft | Qt::AlignBottom, ShownNumber(QString::number(-m_scale, 'g', 3)));

    TSerieManager* manager = m_frame->Manager();
    // The manager may have changed since Refresh, so it is checked again; the frame and labels are
    // drawn regardless.
    if (m_slot < 0 || !manager || !manager->SeriesOf(m_slot))
        return;
    const QColor color = ToQColor(manager->SeriesOf(m_slot)->LineStyle()->Color());
    // The clip is 3 pixels larger than the plot, so markers of radius 2.5 on its border are not
    // cut.
    painter.setClipRect(plot.adjusted(-3, -3, 3, 3));
    painter.setPen(QPen(color.darker(120), 1));
    painter.setBrush(color);
    for (std::size_t i = 0; i < m_x.size(); ++i) {
        if (!std::isfinite(m_r[i]))
            continue;
        const QPoint at = PixelOf(m_x[i], m_r[i]);
        // Points outside the horizontal plot span are skipped, for example when the X axis is
        // zoomed in.
        if (at.x() < plot.left() || at.x() > plot.right())
            continue;
        painter.drawEllipse(QPointF(at), 2.5, 2.5);
    }
}

} // namespace qlx
