// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRunBar.h"

#include <QPainter>

namespace qlx {

TRunBar::TRunBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ReplayShow"));
    setMinimumHeight(18);
}

void TRunBar::Clear()
{
    m_items.clear();
    update();
}

void TRunBar::AddItem(const QString& description, int value)
{
    m_items.push_back({description, value});
    update();
}

void TRunBar::SetCapacity(int capacity)
{
    m_capacity = capacity;
    update();
}

void TRunBar::SetFreeDescription(const QString& text)
{
    m_free = text;
    setToolTip(text);
    update();
}

void TRunBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The outline is drawn one pixel inside the right and bottom edges, because drawRect with a
    // one-pixel pen covers width plus one pixel and would otherwise lose those two sides.
    const QRect area = rect().adjusted(0, 0, -1, -1);
    // The light look keeps its white bar; a dark theme's bar takes the theme's field
    // colours and segments dark enough for its light text.
    const QPalette& pal = palette();
    // On the 0 to 255 lightness scale, a base colour below the middle counts as a dark theme.
    const bool dark = pal.color(QPalette::Base).lightness() < 128;
    p.fillRect(area, dark ? pal.color(QPalette::Base) : QColor(Qt::white));
    p.setPen(dark ? pal.color(QPalette::Light) : QColor(Qt::gray));
    p.drawRect(area);
    // With no capacity only the frame is drawn, and the segment widths below never divide by zero.
    if (m_capacity <= 0)
        return;
    static const QColor light[] = {QColor(0x6A, 0xB8, 0xE6), QColor(0x9C, 0xD2, 0x8F)};
    static const QColor darkColors[] = {QColor(0x1B, 0x45, 0x6E), QColor(0x24, 0x50, 0x22)};
    const QColor* colors = dark ? darkColors : light;
    double x = area.left();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // Each segment's width is its share of the capacity. For an area 399 wide, a capacity of
        // 10000 and a value of 2500, the width is 99.75, and the next segment starts that far to
        // the right.
        const double w = area.width() * double(m_items[i].Value) / m_capacity;
        const QRectF segment(x, area.top() + 1, w, area.height() - 1);
        // The two colours alternate so that neighbouring segments stay apart.
        p.fillRect(segment, colors[i % 2]);
        p.setPen(dark ? pal.color(QPalette::Text) : QColor(Qt::black));
        p.drawText(segment, Qt::AlignCenter | Qt::TextSingleLine, m_items[i].Description);
        x += w;
    }
    // The free description takes only the space left of the bar after the last segment, and is
    // skipped when the segments fill it.
    if (!m_free.isEmpty() && x < area.right()) {
        p.setPen(dark ? pal.color(QPalette::PlaceholderText) : QColor(0x5A, 0x5A, 0x5A));
        p.drawText(QRectF(x, area.top(), area.right() - x, area.height()), Qt::AlignCenter, m_free);
    }
}

} // namespace qlx
