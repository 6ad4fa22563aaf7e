// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Tells a screen reader what happened without moving the focus: a run started,
// paused or ended, the collector went or came back, an error. Each window holds one
// small notification object the reader watches; an announcement gives it the text as
// its name and shows it anew, which a reader speaks at once. The object draws nothing
// and takes no input or focus.
//
// Threads: main thread only; from another thread the announcement is posted.

#include <QString>

class QWidget;

namespace qlx {

class TAnnouncer {
public:
    // Announces `text` in the active window, or else in the first window shown.
    static void Announce(const QString& text);
    // Announces `text` in `window`'s own notification object.
    static void Announce(QWidget* window, const QString& text);
    // The notification object of `window`; null when it never announced.
    static QWidget* Notice(QWidget* window);
    // The last text announced anywhere.
    static QString LastText();
};

} // namespace qlx
