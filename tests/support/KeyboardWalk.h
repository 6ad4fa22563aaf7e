// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A window walked with the keyboard alone: Tab from the control that has the focus
// round to it again, then Shift+Tab the other way, and the controls a user works
// with that were never reached. A control counts as reached when the focus came to
// it, to its focus proxy or into it (a spin box's field); of the radio buttons of
// one group Tab reaches the checked one and the arrows the rest. A field that keeps
// Tab for itself is a trap and ends the walk.

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace qlxtest {

struct KeyboardWalkResult {
    // "Class#objectName" paths of enabled, shown controls Tab never reached.
    QStringList unreachedForward;
    QStringList unreachedBackward;
    // Where the focus stuck (Tab did not move it), if anywhere.
    QString trap;
    int stops = 0;
};

KeyboardWalkResult WalkWithTab(QWidget* window);
// One line per problem; empty when the walk reached everything.
QString DescribeWalk(const KeyboardWalkResult& result);
// The controls of `window` a user works with: shown, enabled, taking the focus.
QList<QWidget*> KeyboardControls(QWidget* window);

} // namespace qlxtest
