// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The chart frame's reading tools: the tangent at the point under the mouse and
// the box zoom.

#include "TFrame2DChart.h"

#include "TChartOverlay.h"
#include "TChartTangent.h"
#include "base/ShownNumber.h"
#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "chart/TRtLegend.h"
#include "chart/math/RtPixelDecimation.h"
#include "chart/math/TRtCustomRealVector.h"
#include "engine/core/uFormatFloat.h"
#include "widgets/TWrapLayout.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace qlx {

namespace {

// How near (pixels) the mouse must come to a point for its tangent, and how many
// points on each side the slope is taken over.
constexpr int kTangentReach = 40;
constexpr int kSlopePoints = 3;
// A box smaller than this (pixels) is a click, not a zoom.
constexpr int kSmallestBox = 4;
// The legend keeps this far (pixels) from the frame of the plot; a docked
// legend comes back in only to a corner this much larger than itself that is
// free, so that it does not go in and out as the plot widens and narrows.
constexpr int kLegendInset = 6;
constexpr double kLegendComeBack = 1.3;
// Lines with more points are sampled when the corners are counted.
constexpr int kLegendSample = 20000;

QIcon TangentIcon()
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath curve;
    curve.moveTo(2, 17);
    curve.cubicTo(7, 16, 10, 10, 18, 3);
    p.setPen(QPen(QColor(0, 70, 180), 1.6));
    p.drawPath(curve);
    p.setPen(QPen(QColor(220, 20, 60), 1.6));
    p.drawLine(QPointF(3, 15), QPointF(17, 6));
    p.setBrush(QColor(220, 20, 60));
    p.drawEllipse(QPointF(10, 10.5), 1.8, 1.8);
    return QIcon(pixmap);
}

QIcon BoxZoomIcon()
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 70, 180), 1.2, Qt::DashLine));
    p.setBrush(QColor(0, 90, 200, 40));
    p.drawRect(QRectF(2, 2, 11, 9));
    p.setPen(QPen(Qt::black, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(12, 11), 4, 4);
    p.drawLine(QPointF(15, 14), QPointF(18.5, 17.5));
    p.drawLine(QPointF(10, 11), QPointF(14, 11));
    p.drawLine(QPointF(12, 9), QPointF(12, 13));
    return QIcon(pixmap);
}

} // namespace

void TFrame2DChart::BuildAnalysisTools()
{
    m_overlay = new TChartOverlay(Graph2D);
    m_legendTimer = new QTimer(this);
    m_legendTimer->setInterval(500);
    connect(m_legendTimer, &QTimer::timeout, this, [this] { PlaceLegend(); });
    m_legendTimer->start();
    auto* bar = dynamic_cast<TWrapLayout*>(pnlControlBtn->layout());
    QToolButton* after = Button(QStringLiteral("sbAutoSize"));
    int at = bar && after ? bar->indexOf(after) + 1 : 0;
    const struct {
        const char* name;
        QString hint;
        QIcon icon;
    } tools[] = {
        {"sbBoxZoom", tr("框选放大：拖出一个矩形，两个坐标轴都放大到它"), BoxZoomIcon()},
        {"sbTangent", tr("切线：显示鼠标附近数据点处的切线和斜率"), TangentIcon()},
    };
    for (const auto& tool : tools) {
        auto* button = new QToolButton(pnlControlBtn);
        button->setObjectName(QLatin1String(tool.name));
        button->setIcon(tool.icon);
        button->setIconSize(QSize(16, 16));
        button->setToolTip(tool.hint);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setAutoRaise(true);
        button->setCheckable(true);
        button->setProperty("group", 1);
        if (bar)
            bar->insertWidget(at++, button);
        m_buttons.insert(button->objectName(), button);
        connect(button, &QToolButton::clicked, this, [this, button] { ButtonClicked(button); });
    }
}

void TFrame2DChart::UpdateTangent(QPoint at)
{
    QList<TRtSeries*> lines;
    for (int slot = 0; slot < TSerieManager::kSlots; ++slot)
        if (m_manager && m_manager->IsPlainSeries(slot))
            if (TRtSeries* series = m_manager->SeriesOf(slot); series && series->IsDrawable())
                lines.append(series);
    m_tangent = NearestTangent(lines, at, kTangentReach, kSlopePoints);
    if (!m_tangent.Valid) {
        m_overlay->HideTangent();
        return;
    }
    TRtSeries* series = m_tangent.Series;
    TRtAxis* xa = series->XAxis();
    TRtAxis* ya = series->YAxis();
    const double x0 = std::min(xa->Start(), xa->Stop()), x1 = std::max(xa->Start(), xa->Stop());
    auto pixel = [&](double x) {
        return QPointF(xa->ValueToPixel(x), ya->ValueToPixel(m_tangent.Y + m_tangent.Slope * (x - m_tangent.X)));
    };
    QString unit;
    for (int slot = 0; slot < TSerieManager::kSlots; ++slot)
        if (m_manager->IsUsed(slot) && m_manager->SeriesOf(slot) == series)
            unit = SlopeUnit(m_manager->Setting(slot).YUnit, m_manager->Setting(slot).XUnit);
    const QString value = ShownNumber(FloatToStrF(m_tangent.Slope, TFloatFormat::ffGeneral, 4, 0));
    const QString text = tr("斜率 %1 %2").arg(value, unit).trimmed();
    m_overlay->ShowTangent(QLineF(pixel(x0), pixel(x1)), pixel(m_tangent.X), text, Graph2D->DataRect);
    pnlXY->setText(text);
}

QRect TFrame2DChart::BoxOf(QPoint a, QPoint b)
{
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

void TFrame2DChart::BoxZoom(const QRect& box)
{
    m_overlay->HideBand();
    const QRect r = box;
    if (r.width() < kSmallestBox || r.height() < kSmallestBox)
        return;
    const double xs = XAxis()->PixelToValue(r.left()), xe = XAxis()->PixelToValue(r.right());
    const double ys = YAxis()->PixelToValue(r.bottom()), ye = YAxis()->PixelToValue(r.top());
    SetRangeChecked(XAxis(), std::min(xs, xe), std::max(xs, xe));
    SetRangeChecked(YAxis(), std::min(ys, ye), std::max(ys, ye));
    RememberView();
    RefitAll();
}

int TFrame2DChart::PointsInside(const QRect& area) const
{
    int count = 0;
    // The lines calculated from a line (differential lines, fits) count too.
    QList<TRtSeries*> lines;
    for (TRtSeries* series : Graph2D->SeriesList()) {
        lines.append(series);
        lines.append(series->Children());
    }
    for (TRtSeries* series : lines) {
        if (!series->XAxis() || !series->YAxis() || !series->IsDrawable() || !series->IncludeInLegend())
            continue;
        const TRtPixelMap mapX(series->XAxis()->Scale());
        const TRtPixelMap mapY(series->YAxis()->Scale());
        const int n = series->PointCount();
        const int stride = std::max(1, n / kLegendSample);
        QPoint previous;
        bool havePrevious = false;
        for (int i = 0; i < n; i += stride) {
            const double x = series->XValue(i), y = series->YValue(i);
            if (std::isnan(x) || std::isnan(y)) {
                havePrevious = false;
                continue;
            }
            const QPoint p(mapX(x), mapY(y));
            // A line crossing the corner between two far points covers it too.
            if (area.contains(p) ||
                (havePrevious && series->LineStyle()->Visible() && area.contains((p + previous) / 2)))
                ++count;
            previous = p;
            havePrevious = true;
        }
    }
    return count;
}

unsigned TFrame2DChart::AreasHit(const QRect* areas, int count) const
{
    count = std::clamp(count, 0, 32);
    const unsigned all = count == 32 ? ~0u : (1u << count) - 1;
    unsigned hit = 0;
    QList<TRtSeries*> lines;
    for (TRtSeries* series : Graph2D->SeriesList()) {
        lines.append(series);
        lines.append(series->Children());
    }
    const std::vector<QRect> wanted(areas, areas + count);
    // Only the lines on the chart now are remembered.
    QHash<const TRtSeries*, TLegendLineMemo> memo;
    for (TRtSeries* series : lines) {
        if (hit == all)
            break;
        if (!series->XAxis() || !series->YAxis() || !series->IsDrawable() || !series->IncludeInLegend())
            continue;
        const TRtPixelMap mapX(series->XAxis()->Scale());
        const TRtPixelMap mapY(series->YAxis()->Scale());
        const bool joined = series->LineStyle()->Visible();
        const int n = series->PointCount();
        const auto stamp = [](const TRtCustomRealVector* v) { return v ? v->Stamp() : TRtCustomRealVector::TStamp{}; };
        const TRtCustomRealVector::TStamp xs = stamp(series->XData()), ys = stamp(series->YData());
        // A calculated line's points may follow more than its vectors: it is always
        // looked at.
        const bool remembered = !series->IsCalculated() && mapX.Linear() && mapY.Linear();
        if (remembered) {
            const auto known = m_legendMemo.constFind(series);
            if (known != m_legendMemo.constEnd() && known->X == xs && known->Y == ys && known->Count == n &&
                known->Joined == joined && known->Areas == wanted && known->MapX->SameLinear(mapX) &&
                known->MapY->SameLinear(mapY)) {
                hit |= known->Hit;
                memo.insert(series, *known);
                continue;
            }
        }
        // One pass over the line for all the areas, the same points PointsInside
        // counts; the pass ends once the line has hit every area.
        unsigned own = 0;
        const int stride = std::max(1, n / kLegendSample);
        QPoint previous;
        bool havePrevious = false;
        for (int i = 0; i < n && own != all; i += stride) {
            const double x = series->XValue(i), y = series->YValue(i);
            if (std::isnan(x) || std::isnan(y)) {
                havePrevious = false;
                continue;
            }
            const QPoint p(mapX(x), mapY(y));
            const QPoint middle = (p + previous) / 2;
            for (int k = 0; k < count; ++k)
                if (!(own & (1u << k)) &&
                    (areas[k].contains(p) || (havePrevious && joined && areas[k].contains(middle))))
                    own |= 1u << k;
            previous = p;
            havePrevious = true;
        }
        hit |= own;
        if (remembered) {
            TLegendLineMemo& m = memo[series];
            m.X = xs;
            m.Y = ys;
            m.Count = n;
            m.Joined = joined;
            m.Areas = wanted;
            m.MapX.emplace(mapX);
            m.MapY.emplace(mapY);
            m.Hit = own;
        }
    }
    // The lines not reached (every area was hit before them) keep what they had:
    // it is checked against their state when it is used.
    for (auto it = m_legendMemo.constBegin(); it != m_legendMemo.constEnd(); ++it)
        if (!memo.contains(it.key()) && lines.contains(const_cast<TRtSeries*>(it.key())))
            memo.insert(it.key(), it.value());
    m_legendMemo = std::move(memo);
    return hit;
}

void TFrame2DChart::PlaceLegend()
{
    if (!RtLegend1 || !RtLegend1->isVisible() || m_legendUserPlaced)
        return;
    // A legend the user dragged somewhere stays there.
    if (RtLegend1->InGraphPosition() == AxFreeFloating && m_legendPlaced && RtLegend1->pos() != m_legendAt) {
        m_legendUserPlaced = true;
        return;
    }
    const QRect data = Graph2D->DataRect;
    // Not laid out yet.
    if (data.width() < 4 * kLegendInset || data.height() < 4 * kLegendInset)
        return;
    const bool docked = RtLegend1->InGraphPosition() != AxFreeFloating;
    QSize size = RtLegend1->size();
    if (docked)
        size =
            QSize(static_cast<int>(size.width() * kLegendComeBack), static_cast<int>(size.height() * kLegendComeBack));
    const QRect inner = data.adjusted(kLegendInset, kLegendInset, -kLegendInset, -kLegendInset);
    // Top left, top right, bottom left, bottom right: the first of the emptiest.
    const QPoint corners[] = {inner.topLeft(), QPoint(inner.right() - size.width() + 1, inner.top()),
                              QPoint(inner.left(), inner.bottom() - size.height() + 1),
                              QPoint(inner.right() - size.width() + 1, inner.bottom() - size.height() + 1)};
    int best = -1;
    if (inner.width() >= size.width() && inner.height() >= size.height()) {
        // Only an empty corner takes the legend: which corners hold any point
        // is all that is needed.
        const QRect areas[] = {QRect(corners[0], size), QRect(corners[1], size), QRect(corners[2], size),
                               QRect(corners[3], size)};
        const unsigned hit = AreasHit(areas, 4);
        for (int k = 0; k < 4 && best < 0; ++k)
            if (!(hit & (1u << k)))
                best = k;
    }
    if (best >= 0) {
        if (docked)
            RtLegend1->SetInGraphPosition(AxFreeFloating);
        m_legendAt = corners[best];
        RtLegend1->move(m_legendAt);
        RtLegend1->raise();
    } else if (!docked) {
        // No corner is free: beside the plot, or above it when the legend is wide
        // (a fit's results in it) and beside it would leave the plot a strip.
        RtLegend1->SetInGraphPosition(3 * size.width() > Graph2D->width() ? AxTopPos : AxRightPos);
    }
    m_legendPlaced = true;
    m_legendAt = RtLegend1->pos();
}

QString TFrame2DChart::TangentText() const
{
    return m_overlay && m_overlay->TangentShown() ? m_overlay->TangentText() : QString();
}

} // namespace qlx
