// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtLabel.h"

#include "RtMarkup.h"
#include "TRt2DGraph.h"
#include "TRtAxis.h"
#include "chart/math/RtHelpers.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace qlx {

// Implements a caption widget that measures its markup text, sizes itself to the box of that text
// rotated by Angle (in tenths of a degree), and keeps an anchor, XPosition, that its left edge,
// right edge or centre follows. AdjustBounds measures and sizes, ApplyXPosition and SetBounds
// convert between the anchor and the left edge, and every geometry change goes through Place.
// Place docks the widget to a side of a non-graph parent and sets m_placing, so moveEvent can tell
// its own moves from outside ones. An event filter on the parent re-docks the label whenever that
// parent is resized.
TRtLabel::TRtLabel(QWidget* parent)
    : QWidget(parent)
{ }

void TRtLabel::SetAlign(TAlign align)
{
    if (align == m_align)
        return;
    m_align = align;
    // The filter must sit on the current parent so that later parent resizes re-run Place.
    WatchParent();
    // The size along the side it leaves is its text's again.
    AdjustBounds();
    Place(x(), y(), width(), height());
}

void TRtLabel::SetParentFont(bool parentFont)
{
    if (parentFont == ParentFont())
        return;
    if (parentFont) {
        // A font that sets nothing of its own lets the parent's show through.
        setFont(QFont());
    } else {
        // Marking every property as resolved makes the currently inherited font the widget's own,
        // so later parent font changes stop reaching it.
        QFont own = font();
        own.setResolveMask(QFont::AllPropertiesResolved);
        setFont(own);
    }
}

void TRtLabel::SetAlignment(TAlignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    ApplyXPosition();
}

void TRtLabel::SetAutoSize(bool autoSize)
{
    if (autoSize == m_autoSize)
        return;
    m_autoSize = autoSize;
    AdjustBounds();
}

void TRtLabel::SetAngle(int angle)
{
    // There is no early return, so setting the same angle still re-measures and repaints. C++ %
    // keeps the dividend's sign: -450 stays -450, while 4500 becomes 900.
    m_angle = angle % 3600;
    AdjustBounds();
    update();
}

void TRtLabel::SetCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    // Without a parent nothing is measured; the ParentChange branch of changeEvent measures once
    // the label is parented.
    if (parentWidget()) {
        update();
        AdjustBounds();
    }
}

void TRtLabel::SetColor(TRtColor color)
{
    m_color = color;
    m_parentColor = false;
    update();
}

void TRtLabel::SetParentColor(bool parentColor)
{
    m_parentColor = parentColor;
    update();
}

void TRtLabel::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    update();
}

void TRtLabel::SetXPosition(int x)
{
    m_xPosition = x;
    ApplyXPosition();
}

void TRtLabel::ApplyXPosition()
{
    // The anchor shifts the left edge only for unrotated text, and it uses the measured text width
    // m_w rather than the widget width. With XPosition 100 and m_w 40, right justify gives left 60
    // and centre gives left 80.
    int left = m_xPosition;
    if (m_angle == 0) {
        if (m_alignment == taRightJustify)
            left = m_xPosition - m_w;
        else if (m_alignment == taCenter)
            left = m_xPosition - m_w / 2;
    }
    Place(left, y(), width(), height());
}

void TRtLabel::SetBounds(int left, int top, int w, int h)
{
    m_xPosition = left;
    // Inverse of ApplyXPosition, applied only to auto-sized unrotated text: left 60 and width 40
    // give an anchor of 100 when right justified and 80 when centred.
    if (m_angle == 0 && m_autoSize) {
        if (m_alignment == taRightJustify)
            m_xPosition = left + w;
        else if (m_alignment == taCenter)
            m_xPosition = left + w / 2;
    }
    Place(left, top, w, h);
}

void TRtLabel::Place(int left, int top, int w, int h)
{
    // The graph lays out its children itself; elsewhere a docked label keeps
    // to its side of the parent whatever bounds it is given.
    QWidget* parent = parentWidget();
    // Docking overrides the given edges. At alBottom, a 20-pixel-high label in a 300-pixel-high
    // parent gets top 280 and the parent's full width.
    if (m_align != alNone && parent && !qobject_cast<TRt2DGraph*>(parent)) {
        const int pw = parent->width(), ph = parent->height();
        switch (m_align) {
        case alTop:
            left = 0, top = 0, w = pw;
            break;
        case alBottom:
            left = 0, top = ph - h, w = pw;
            break;
        case alLeft:
            left = 0, top = 0, h = ph;
            break;
        case alRight:
            left = pw - w, top = 0, h = ph;
            break;
        case alClient:
            left = 0, top = 0, w = pw, h = ph;
            break;
        case alNone:
            break;
        }
    }
    // The flag tells moveEvent that this move comes from Place, so XPosition is not rewritten from
    // the new left edge.
    m_placing = true;
    setGeometry(left, top, w, h);
    m_placing = false;
}

void TRtLabel::WatchParent()
{
    // m_watchedParent is a QPointer and reads null after its widget is destroyed. The filter moves
    // from the old parent to the new one only on an actual change.
    if (m_watchedParent == parentWidget())
        return;
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
    m_watchedParent = parentWidget();
    if (m_watchedParent)
        m_watchedParent->installEventFilter(this);
}

bool TRtLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_align != alNone)
        Place(x(), y(), width(), height());
    return QWidget::eventFilter(watched, event);
}

void TRtLabel::moveEvent(QMoveEvent* event)
{
    // Moved from outside (a layout, a caller's move()): the anchor follows.
    if (!m_placing) {
        // The flag also keeps the setGeometry inside SetBounds from re-entering here through
        // another move event.
        m_placing = true;
        SetBounds(x(), y(), width(), height());
        m_placing = false;
    }
    QWidget::moveEvent(event);
}

void TRtLabel::AdjustBounds()
{
    if (!m_autoSize)
        return;
    m_x0 = 0;
    m_y0 = 0;
    const QFontMetrics metrics(font());
    int H = metrics.height();
    // A caption containing \- gets extra height. For a line height of 18, twoThirds is 12, and
    // 12*23/36.0/4 is about 1.92 before RoundToInt.
    if (m_caption.contains(QLatin1String("\\-"))) {
        // Two thirds of the line in whole pixels, as the layout has always measured it.
        const int twoThirds = 2 * H / 3;
        H += RoundToInt(twoThirds * 23 / 36.0 / 4);
    }
    const int W = m_markup.Width(m_caption, font());
    m_w = W;
    m_h = H;
    // This places the anchor using the new text width while the widget still has its old size; the
    // final Place below applies the rotated size.
    ApplyXPosition();

    // Each quadrant puts the text origin (m_x0, m_y0) where the text's start corner lands after
    // rotation, and sizes the widget to the rotated box. At 300 (30 degrees) with W 100 and H 20,
    // m_y0 is 50, w is 86.6 + 10 and h is 50 + 17.3, before rounding.
    const double radians = m_angle / 10.0 * M_PI / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    int w = W;
    int h = H;
    if (m_angle == 0) {
        w = W;
        h = H;
    } else if (m_angle == 900) {
        m_y0 = W;
        w = H;
        h = W;
    } else if (m_angle == 1800) {
        m_x0 = W;
        m_y0 = H;
    } else if (m_angle == 2700) {
        m_x0 = H;
        w = H;
        h = W;
    } else if (m_angle < 900) {
        m_y0 = RoundToInt(W * s);
        w = RoundToInt(W * c + H * s);
        h = RoundToInt(W * s + H * c);
    } else if (m_angle < 1800) {
        m_x0 = RoundToInt(-W * c);
        m_y0 = RoundToInt(W * s - H * c);
        w = RoundToInt(-W * c + H * s);
        h = RoundToInt(W * s - H * c);
    } else if (m_angle < 2700) {
        m_x0 = RoundToInt(-W * c - H * s);
        m_y0 = RoundToInt(-H * c);
        w = RoundToInt(-W * c - H * s);
        h = RoundToInt(-W * s - H * c);
    } else {
        m_x0 = RoundToInt(-H * s);
        w = RoundToInt(W * c - H * s);
        h = RoundToInt(-W * s + H * c);
    }
    // Extents are clamped at zero so that setGeometry never receives a negative size.
    Place(x(), y(), std::max(w, 0), std::max(h, 0));
}

void TRtLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        AdjustBounds();
    else if (event->type() == QEvent::ParentChange) {
        // A docked label moves its resize filter to the new parent; a label left without a parent
        // is not measured.
        if (m_align != alNone)
            WatchParent();
        if (parentWidget())
            AdjustBounds();
    }
    QWidget::changeEvent(event);
}

void TRtLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_transparent) {
        // With ParentColor set and a parent present, the fill is the parent's background-role
        // colour; otherwise Color is resolved for the window part.
        const QColor fill = m_parentColor && parentWidget()
                                ? parentWidget()->palette().color(parentWidget()->backgroundRole())
                                : ShownColor(m_color, TRtShownPart::Window);
        painter.fillRect(rect(), fill);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    m_markup.Draw(painter, m_caption, m_x0, m_y0, m_angle);
}

void TRtLabel::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    Q_EMIT OnMouseDown(event->button(), event->modifiers(), p.x(), p.y());
    QWidget::mousePressEvent(event);
}

void TRtLabel::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    Q_EMIT OnMouseMove(event->modifiers(), p.x(), p.y());
    QWidget::mouseMoveEvent(event);
}

void TRtLabel::contextMenuEvent(QContextMenuEvent* event)
{
    // The base handler ignores the event, so without a menu the right click propagates to the
    // parent.
    if (!m_popupMenu) {
        QWidget::contextMenuEvent(event);
        return;
    }
    m_popupMenu->popup(event->globalPos());
    event->accept();
}

void TRtLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    Q_EMIT OnMouseUp(event->button(), event->modifiers(), p.x(), p.y());
    // OnMouseUp fires for every release. OnClick also needs the left button released inside the
    // label, so releasing after dragging off it gives no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT OnClick();
    QWidget::mouseReleaseEvent(event);
}

void TRtLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    Q_EMIT OnDblClick();
    QWidget::mouseDoubleClickEvent(event);
}

} // namespace qlx
