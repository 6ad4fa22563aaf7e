// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TChartOverlay.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace qlx {

TChartOverlay::TChartOverlay(QWidget* graph)
    : QWidget(graph)
{
    setObjectName(QStringLiteral("ChartOverlay"));
    // Presses and moves go through to the graph beneath, and no background is filled, so the graph
    // shows wherever nothing is drawn.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(graph->rect());
    graph->installEventFilter(this);
    // Hidden until a tangent, a band or marks are given; Follow shows it then.
    hide();
}

bool TChartOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // The marks are drawn in the graph's pixels: the overlay keeps its size.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void TChartOverlay::SetMarks(std::function<void(QPainter&)> paint)
{
    m_marks = std::move(paint);
    Follow();
}

void TChartOverlay::Follow()
{
    if (QWidget* graph = parentWidget())
        setGeometry(graph->rect());
    // The overlay is visible only while it has something to draw; raise keeps it above sibling
    // widgets created after it.
    setVisible(m_tangent || m_band || m_marks);
    raise();
    update();
}

void TChartOverlay::ShowTangent(const QLineF& line, QPointF at, const QString& text, const QRect& clip)
{
    m_tangent = true;
    m_line = line;
    m_at = at;
    m_text = text;
    m_clip = clip;
    Follow();
}

void TChartOverlay::HideTangent()
{
    m_tangent = false;
    // Clearing the text makes TangentText empty while no tangent is shown.
    m_text.clear();
    Follow();
}

void TChartOverlay::ShowBand(const QRect& band)
{
    m_band = true;
    m_bandRect = band;
    Follow();
}

void TChartOverlay::HideBand()
{
    m_band = false;
    Follow();
}

void TChartOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_marks) {
        // Saved and restored so that the marks' pen, brush or clip cannot leak into the tools'
        // drawing.
        painter.save();
        m_marks(painter);
        painter.restore();
    }
    if (m_band) {
        QPen pen(QColor(0, 90, 200), 1, Qt::DashLine);
        painter.setPen(pen);
        // An alpha of 40 out of 255 keeps the curves under the band readable.
        painter.setBrush(QColor(0, 90, 200, 40));
        painter.drawRect(m_bandRect);
    }
    if (m_tangent) {
        painter.save();
        // The line and the circle are clipped to the plot; the label is drawn after the restore,
        // so it is unclipped.
        painter.setClipRect(m_clip);
        painter.setPen(QPen(QColor(220, 20, 60), 2));
        painter.drawLine(m_line);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(m_at, 5, 5);
        painter.restore();
        // The text beside the point, kept inside the plot.
        const QFontMetrics metrics(font());
        QRect box = metrics.boundingRect(m_text).adjusted(-5, -3, 5, 3);
        // The box goes 12 pixels right of the point and 8 above it: a 70×20 box at (100, 50) gets
        // top-left (112, 22). It flips left past the clip's right edge, and below the point past
        // its top.
        box.moveTopLeft((m_at + QPointF(12, -box.height() - 8)).toPoint());
        if (box.right() > m_clip.right())
            box.moveRight(static_cast<int>(m_at.x()) - 12);
        if (box.top() < m_clip.top())
            box.moveTop(static_cast<int>(m_at.y()) + 10);
        painter.setPen(QColor(220, 20, 60));
        painter.setBrush(QColor(255, 255, 255, 230));
        painter.drawRoundedRect(box, 3, 3);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, m_text);
    }
}

} // namespace qlx
