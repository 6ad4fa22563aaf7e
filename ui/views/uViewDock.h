// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A view window fills the panel it is docked in: it becomes the panel's child and
// joins its layout, which is made (without margins) when the panel has none.

#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace qlx {

inline void DockViewWidget(QWidget& view, QObject* parent)
{
    auto* widget = qobject_cast<QWidget*>(parent);
    if (!widget)
        return;
    view.setParent(widget);
    QLayout* layout = widget->layout();
    if (!layout) {
        layout = new QVBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(&view);
    view.show();
}

} // namespace qlx
