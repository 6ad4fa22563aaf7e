// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Names every control a screen reader reaches. Qt names a button by its text and a
// field by the label that is its buddy; icon-only buttons, fields beside a plain
// label, lists and meters have no name of their own, and a reader then says only
// "button" or "edit". For each such control shown, a name is taken from what a
// sighted user reads for it: its tool tip, the label of its form row or the label
// just before it in its layout, the placeholder, the group box or tab it sits in.
// Names taken this way follow the language: they are taken again after the
// translation changes. A name the program set itself is never replaced.
//
// Threads: main thread only.

#include <QObject>
#include <QString>

class QWidget;

namespace qlx {

class TAccessibleNames : public QObject {
    Q_OBJECT
public:
    // Watches every window of the application from now on; once per application.
    static void Install();

    // The name a screen reader would read for `widget` now: its own, or Qt's.
    static QString ReadName(QWidget* widget);
    // True for a control a user reaches with Tab or a click and a reader must name.
    static bool NeedsName(const QWidget* widget);
    // Names the controls of `root` and below that lack a name; `again` takes the
    // names given earlier anew (after the texts changed).
    static void NameControls(QWidget* root, bool again = false);
    // The name `widget` would be given from its surroundings; empty when none shows.
    static QString DerivedName(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TAccessibleNames(QObject* parent);
    void RenameAll();
    bool m_renamePending = false;
};

} // namespace qlx
