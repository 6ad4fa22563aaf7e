// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TCaptionMarker.h"

#include "chart/RtColors.h"
#include "chart/TRtStyles.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace qlx {

namespace {
// Length of the arrow's shaft in pixels; the two strokes of the head are 7 pixels long.
constexpr int kArrowLength = 24;
}

TCaptionMarker::TCaptionMarker(QWidget* parent, QObject* owner)
    : TRtMovableObj(parent, owner)
{
    Resize();
}

void TCaptionMarker::SetCaption(const QString& caption)
{
    m_caption = caption;
    Resize();
}

void TCaptionMarker::SetCaptionFont(const QFont& font)
{
    m_font = font;
    Resize();
}

void TCaptionMarker::Resize()
{
    const QFontMetrics metrics(m_font);
    // Horizontal reach of the shaft plus 2 pixels. At 45 degrees, 24 × 0.707 = 16.97 truncates to
    // 16, giving 18, which pads both the width and the height around the text.
    const int arrow = static_cast<int>(kArrowLength * std::cos(m_arrowAngle * M_PI / 180.0)) + 2;
    resize(arrow + metrics.horizontalAdvance(m_caption) + 6, arrow + metrics.height() + 4);
    UpdatePosition();
    update();
}

// The arrow's point is the lower-left corner; the text sits at the arrow's end.
void TCaptionMarker::CalcHotSpot()
{
    m_hot = QPoint(1, height() - 2);
}

void TCaptionMarker::paintEvent(QPaintEvent*)
{
    // Position and hot spot are brought up to date before drawing, because the tip is taken from
    // the hot spot.
    UpdatePosition();
    CalcHotSpot();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = ToQColor(LineStyle()->Color());
    QPen pen(color);
    pen.setWidth(LineStyle()->Width());
    painter.setPen(pen);
    const double angle = m_arrowAngle * M_PI / 180.0;
    const QPointF tip = m_hot;
    // Y is subtracted because widget Y grows downwards, so positive angles point up and to the
    // right.
    const QPointF end(tip.x() + kArrowLength * std::cos(angle), tip.y() - kArrowLength * std::sin(angle));
    painter.drawLine(tip, end);
    const QPointF head1(tip.x() + 7 * std::cos(angle - 0.4), tip.y() - 7 * std::sin(angle - 0.4));
    const QPointF head2(tip.x() + 7 * std::cos(angle + 0.4), tip.y() - 7 * std::sin(angle + 0.4));
    painter.drawLine(tip, head1);
    painter.drawLine(tip, head2);
    painter.setFont(m_font);
    const QFontMetrics metrics(m_font);
    // The baseline sits one descent above the shaft's end, so descenders end where the arrow does.
    painter.drawText(QPointF(end.x() + 2, end.y() - metrics.descent()), m_caption);
}

void TCaptionMarker::mousePressEvent(QMouseEvent* event)
{
    // OnClick may delete the marker; the guard skips the base handler if it did.
    QPointer<TCaptionMarker> self(this);
    if (OnClick && event->button() == Qt::LeftButton)
        OnClick(this);
    if (self)
        TRtMovableObj::mousePressEvent(event);
}

void TCaptionMarker::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (OnDoubleClick)
        OnDoubleClick(this);
    // Accepted so the double click does not also reach the parent.
    event->accept();
}

} // namespace qlx
