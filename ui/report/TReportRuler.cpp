// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TReportRuler.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <cstdlib>

namespace qlx {

namespace {
// Horizontal inset of the ruler's base line from each side of the widget, in pixels;
// RulerLineWidth subtracts it twice.
constexpr int kLeftOffset = 4;
// Half a marker's width: each triangle spreads this far either side of its x, and MarkerAt accepts
// a press within this many pixels of a marker.
constexpr int kMarkerHalf = 5;
} // namespace

TReportRuler::TReportRuler(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Ruler"));
    setFixedHeight(26);
    setAutoFillBackground(true);
    // Without tracking, move events arrive only while a button is held, so DragTo is reached only
    // during a press.
    setMouseTracking(false);
}

void TReportRuler::SetTextArea(int left, int width)
{
    m_textLeft = left;
    m_textWidth = std::max(0, width);
    update();
}

void TReportRuler::SetIndents(const TParagraphIndents& indents)
{
    // While a marker is being dragged, indents pushed in by the editor are ignored. Its bars
    // refresh on every cursor change, and accepting them here would make the marker jump back
    // under the mouse.
    if (m_drag != TMarker::None)
        return;
    m_indents = indents;
    update();
}

int TReportRuler::RulerLineWidth() const
{
    return width() - 2 * kLeftOffset;
}

int TReportRuler::MarkerX(TMarker marker) const
{
    switch (marker) {
    case TMarker::FirstInd:
        return m_textLeft + PointsToRulerPixels(m_indents.First);
    case TMarker::LeftInd:
        // The left-indent marker stands at the first-line indent plus the left indent. For
        // example, First 10 and Left 20 points are added and converted, then offset by m_textLeft.
        return m_textLeft + PointsToRulerPixels(m_indents.First + m_indents.Left);
    case TMarker::RightInd:
        // Measured inward from the text's right edge: with left 6, width 400 and no right indent,
        // the marker sits at 406.
        return m_textLeft + m_textWidth - PointsToRulerPixels(m_indents.Right);
    case TMarker::None:
        break;
    }
    return -1;
}

TReportRuler::TMarker TReportRuler::MarkerAt(const QPoint& at) const
{
    // The first-line marker hangs from the top, the other two stand on the bottom.
    const bool top = at.y() < height() / 2;
    // Only the marker of the half that was pressed is tried, then the right one. With the fixed
    // height of 26, y below 13 is the top half, where the right marker never matches.
    const TMarker candidates[] = {top ? TMarker::FirstInd : TMarker::LeftInd, TMarker::RightInd};
    for (TMarker m : candidates)
        if (std::abs(at.x() - MarkerX(m)) <= kMarkerHalf && (m != TMarker::RightInd || !top))
            return m;
    return TMarker::None;
}

void TReportRuler::BeginDrag(TMarker marker)
{
    m_drag = marker;
    m_dragX = MarkerX(marker);
    // The guide is shown only when a real marker was picked; BeginDrag(None) hides it.
    Q_EMIT GuideMoved(m_dragX, marker != TMarker::None);
}

void TReportRuler::DragTo(int x)
{
    if (m_drag == TMarker::None)
        return;
    m_dragX = x;
    update();
    Q_EMIT GuideMoved(x, true);
}

void TReportRuler::EndDrag(int x)
{
    if (m_drag == TMarker::None)
        return;
    const TMarker marker = m_drag;
    // The drag ends before IndentsDropped is sent. The editor's refresh answers with SetIndents,
    // and that call is accepted only once m_drag is None.
    m_drag = TMarker::None;
    Q_EMIT GuideMoved(x, false);
    TParagraphIndents indents = m_indents;
    const int fromLeft = x - m_textLeft;
    switch (marker) {
    case TMarker::FirstInd:
        indents.First = FirstIndentFromMarker(fromLeft);
        break;
    case TMarker::LeftInd:
        indents.Left = LeftIndentFromMarker(fromLeft, indents.First);
        break;
    case TMarker::RightInd:
        // The right indent is the distance from the drop point to the text's right edge, not from
        // its left.
        indents.Right = RightIndentFromMarker(m_textLeft + m_textWidth - x);
        break;
    case TMarker::None:
        break;
    }
    m_indents = indents;
    update();
    Q_EMIT IndentsDropped(indents);
}

void TReportRuler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int base = height() - 6;
    p.setPen(palette().color(QPalette::WindowText));
    p.drawLine(kLeftOffset, base, kLeftOffset + RulerLineWidth(), base);
    // The text area is filled with the base colour from y 4 to six pixels above the base line.
    p.fillRect(QRect(m_textLeft, 4, m_textWidth, base - 6), palette().color(QPalette::Base));
    // A tick every quarter inch, longer each inch.
    for (int i = 0; m_textLeft + i * 24 <= m_textLeft + m_textWidth; ++i) {
        // With a width of 400, i runs from 0 to 16, giving ticks at 0, 24 … 384 pixels past
        // m_textLeft; every fourth tick is 8 pixels tall and the rest are 4.
        const int x = m_textLeft + i * 24;
        p.drawLine(x, base - (i % 4 == 0 ? 8 : 4), x, base);
    }
    auto marker = [&](int x, bool hanging) {
        QPolygon shape;
        // A hanging marker points down from the top edge; the others point up from the bottom,
        // matching the halves MarkerAt tests.
        if (hanging)
            shape << QPoint(x - kMarkerHalf, 2) << QPoint(x + kMarkerHalf, 2) << QPoint(x, 9);
        else
            shape << QPoint(x - kMarkerHalf, height() - 2) << QPoint(x + kMarkerHalf, height() - 2)
                  << QPoint(x, height() - 9);
        p.setBrush(palette().color(QPalette::Button));
        p.drawPolygon(shape);
    };
    // The dragged marker follows the mouse; the other two stay at their indents.
    const auto at = [&](TMarker m) { return m_drag == m ? m_dragX : MarkerX(m); };
    marker(at(TMarker::FirstInd), true);
    marker(at(TMarker::LeftInd), false);
    marker(at(TMarker::RightInd), false);
}

void TReportRuler::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // A press away from every marker starts no drag, so the following moves and the release do
        // nothing.
        const TMarker m = MarkerAt(event->position().toPoint());
        if (m != TMarker::None)
            BeginDrag(m);
    }
}

void TReportRuler::mouseMoveEvent(QMouseEvent* event)
{
    DragTo(event->position().toPoint().x());
}

void TReportRuler::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        EndDrag(event->position().toPoint().x());
}

} // namespace qlx
