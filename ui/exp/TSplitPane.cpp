// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TSplitPane.h"

#include <algorithm>

namespace qlx {

TSplitPane::TSplitPane(Qt::Orientation orientation, QWidget* parent, QWidget* first, QWidget* second)
    : QSplitter(orientation, parent)
{
    addWidget(first);
    addWidget(second);
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
}

int TSplitPane::room() const
{
    const QRect r = contentsRect();
    return (orientation() == Qt::Horizontal ? r.width() : r.height()) - handleWidth();
}

void TSplitPane::apply(int size)
{
    const int first = std::max(1, size);
    // Sizes that add up to the room the panels share are taken as they are; any
    // other total would be scaled to it.
    setSizes({first, std::max(1, room() - first)});
}

void TSplitPane::SetFirstSize(int size)
{
    m_pending = size;
    applyPending();
}

int TSplitPane::FirstSize() const
{
    if (m_pending >= 0)
        return m_pending;
    const QList<int> all = sizes();
    return all.isEmpty() ? 0 : all.first();
}

// A splitter not yet shown, or shown in a window still at its placeholder size, has
// no length to measure against: the size waits for one that can hold it.
void TSplitPane::applyPending()
{
    if (m_pending < 0 || !isVisible() || room() <= m_pending)
        return;
    apply(m_pending);
    m_pending = -1;
}

void TSplitPane::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    applyPending();
}

void TSplitPane::showEvent(QShowEvent* event)
{
    QSplitter::showEvent(event);
    applyPending();
}

} // namespace qlx
