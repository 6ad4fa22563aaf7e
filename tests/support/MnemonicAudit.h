// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The keys that reach a window's controls without the mouse: the &-mnemonics of its
// shown buttons, check boxes, group boxes, tabs, menu bar titles and labels with a
// buddy, and the shortcuts of its actions; each menu's entries apart, as a menu takes
// the keys while it is open. Two controls on one key leave the person pressing it
// twice to find the one they wanted, or never reaching the second.

#include <QList>
#include <QStringList>

class QWidget;

namespace qlxtest {

// One line per key held by more than one control of one level ("Alt+O: QPushButton#ok
// "&OK", QCheckBox#only "&Only"); empty when every key is its own.
QStringList MnemonicClashes(QWidget* window);

// The buttons shown in `bars` that no key reaches: no mnemonic in their text, no
// shortcut of their own, and not among `keyed` (the buttons the window presses for
// keys it handles itself). One line per button; empty when every one has its key.
QStringList KeylessControls(const QList<QWidget*>& bars, const QList<QWidget*>& keyed);

} // namespace qlxtest
