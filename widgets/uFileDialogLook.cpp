// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uFileDialogLook.h"

#include <QAbstractItemView>
#include <QFileDialog>

#include <algorithm>

namespace qlx {

void FitFileDialogPlaces(QFileDialog& dialog)
{
    auto* places = dialog.findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
    // Without the widget-based places list, as in a native chooser, nothing is changed.
    if (!places)
        return;
    places->ensurePolished();
    const int widest = places->sizeHintForColumn(0);
    if (widest <= 0)
        return;
    // The minimum only grows: it becomes the widest name plus a frame on each side and 4 pixels.
    places->setMinimumWidth(std::max(places->minimumWidth(), widest + 2 * places->frameWidth() + 4));
}

} // namespace qlx
