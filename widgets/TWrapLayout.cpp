// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TWrapLayout.h"

#include <QWidget>

#include <algorithm>

namespace qlx {

TWrapLayout::TWrapLayout(QWidget* parent)
    : QLayout(parent)
{ }

// The layout owns every item still in m_items, both the wrappers insertWidget makes and those
// given to addItem, so they are deleted here.
TWrapLayout::~TWrapLayout()
{
    qDeleteAll(m_items);
    m_items.clear();
}

void TWrapLayout::addRightWidget(QWidget* widget)
{
    // QLayout::addWidget passes its new item to addItem, which appends, so the item to align right
    // is the last one.
    addWidget(widget);
    m_items.last()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TWrapLayout::insertWidget(int index, QWidget* widget)
{
    addChildWidget(widget);
    auto* item = new QWidgetItem(widget);
    // A negative or past-the-end index appends: index 7 in a list of 3 becomes 3.
    if (index < 0 || index > m_items.size())
        index = int(m_items.size());
    m_items.insert(index, item);
    invalidate();
}

void TWrapLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int TWrapLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* TWrapLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem* TWrapLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations TWrapLayout::expandingDirections() const
{
    return {};
}

bool TWrapLayout::hasHeightForWidth() const
{
    // The number of rows, and so the height, depends on the width, so Qt must ask heightForWidth.
    return true;
}

int TWrapLayout::itemWidth(const QLayoutItem* item, int innerWidth) const
{
    // The preferred width is the hint raised to the minimum, capped at the inner width but never
    // below the minimum: hint 150, minimum 60 and inner width 100 give 100; a minimum of 120 gives
    // 120, which is wider than the row.
    const int preferred = std::max(item->sizeHint().width(), item->minimumSize().width());
    return std::min(preferred, std::max(innerWidth, item->minimumSize().width()));
}

QList<TWrapLayout::TRow> TWrapLayout::rows(int innerWidth) const
{
    QList<TRow> result;
    // A negative spacing means none was set, and the gap falls back to 4 pixels.
    const int gap = spacing() >= 0 ? spacing() : 4;
    TRow row;
    int x = 0;
    bool empty = true;
    for (int i = 0; i < m_items.size(); ++i) {
        const QLayoutItem* item = m_items[i];
        if (item->isEmpty())
            continue;
        const int w = itemWidth(item, innerWidth);
        // A row breaks only when it already holds an item, so an item wider than the row sits
        // alone on its row. With inner width 200, gap 4 and widths 90, 90, 90, x reaches 184; then
        // 184 + 4 + 90 = 278 exceeds 200, so the third item starts a new row.
        if (!empty && x + gap + w > innerWidth) {
            row.last = i;
            result.append(row);
            row = TRow{i, i, 0};
            x = 0;
            empty = true;
        }
        if (empty)
            row.first = i;
        x += (empty ? 0 : gap) + w;
        empty = false;
        row.height = std::max(row.height, item->sizeHint().height());
    }
    if (!empty) {
        // The last row runs to the end of the list, so trailing hidden items fall inside it and
        // are skipped when placed.
        row.last = int(m_items.size());
        result.append(row);
    }
    return result;
}

int TWrapLayout::rowsHeight(const QList<TRow>& rows) const
{
    const int gap = spacing() >= 0 ? spacing() : 4;
    int height = 0;
    for (const TRow& row : rows)
        height += row.height;
    // Gaps lie only between rows: three rows of 20 with gap 4 are 68 high.
    if (!rows.isEmpty())
        height += gap * int(rows.size() - 1);
    return height;
}

int TWrapLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    return rowsHeight(rows(width - m.left() - m.right())) + m.top() + m.bottom();
}

int TWrapLayout::RowCount(int width) const
{
    const QMargins m = contentsMargins();
    return int(rows(width - m.left() - m.right()).size());
}

QSize TWrapLayout::minimumSize() const
{
    // As narrow as the widest item, each on a row of its own at worst.
    int width = 0;
    for (const QLayoutItem* item : m_items)
        if (!item->isEmpty())
            width = std::max(width, item->minimumSize().width());
    const QMargins m = contentsMargins();
    width += m.left() + m.right();
    return QSize(width, heightForWidth(width));
}

QSize TWrapLayout::sizeHint() const
{
    // Everything on one row.
    const int gap = spacing() >= 0 ? spacing() : 4;
    int width = 0;
    int height = 0;
    bool first = true;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint().expandedTo(item->minimumSize());
        width += (first ? 0 : gap) + hint.width();
        height = std::max(height, hint.height());
        first = false;
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void TWrapLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    const int gap = spacing() >= 0 ? spacing() : 4;
    const QList<TRow> laid = rows(inner.width());
    // An inner height of 60 holding 40 of rows starts them 10 down; rows taller than the bar start
    // at the top.
    int y = inner.top() + std::max(0, (inner.height() - rowsHeight(laid)) / 2);
    for (const TRow& row : laid) {
        // The first right-aligned item starts the part that goes to the right end.
        int split = row.last;
        for (int i = row.first; i < row.last; ++i) {
            // Only the first visible right-aligned item splits the row; every item after it goes
            // right too.
            if (!m_items[i]->isEmpty() && (m_items[i]->alignment() & Qt::AlignRight)) {
                split = i;
                break;
            }
        }
        const auto place = [&](int from, int to, int x) {
            for (int i = from; i < to; ++i) {
                QLayoutItem* item = m_items[i];
                if (item->isEmpty())
                    continue;
                const int w = itemWidth(item, inner.width());
                const int h = std::min(row.height, std::max(item->sizeHint().height(), item->minimumSize().height()));
                item->setGeometry(QRect(x, y + (row.height - h) / 2, w, h));
                x += w + gap;
            }
        };
        place(row.first, split, inner.left());
        int rightWidth = 0;
        bool first = true;
        for (int i = split; i < row.last; ++i) {
            if (m_items[i]->isEmpty())
                continue;
            rightWidth += (first ? 0 : gap) + itemWidth(m_items[i], inner.width());
            first = false;
        }
        // QRect::right() is one short of the edge, so with inner left 0 and width 300, a right
        // group 80 wide starts at 300 - 80 = 220; a group wider than the row starts at the left
        // edge.
        place(split, row.last, std::max(inner.left(), inner.right() + 1 - rightWidth));
        y += row.height + gap;
    }
}

} // namespace qlx
