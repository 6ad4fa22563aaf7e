// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Walks the visible widgets of a window and reports the texts a user cannot read
// as meant: texts left in Chinese when another language is chosen, and texts of
// buttons, labels, check and radio boxes, tabs, header sections, menu entries,
// group boxes and combo items that are elided or do not fit their control; and the
// controls a screen reader reaches that have no name to read.

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace qlxtest {

struct WidgetTextFinding {
    enum class Kind {
        Chinese,  // holds a Chinese character
        Elided,   // shown shortened (an ellipsis the program put in, or a shortened section)
        Overflow, // wider or taller than the room its control gives it
        Unnamed,  // a control a screen reader reaches has no name to read
    };
    Kind kind = Kind::Chinese;
    // Object path from the audited window down, "Class#objectName" per level.
    QString path;
    QString text;
    // What was measured, e.g. "needs 120 px, has 96".
    QString detail;
};

struct WidgetTextAuditOptions {
    bool checkChinese = true;
    bool checkFit = true;
    // Every control that takes the focus has a name a screen reader reads (Qt's
    // accessibility interface, the same one AT-SPI reads out).
    bool checkNames = true;
    // Pages of tab widgets and stacked widgets that are not current are made current
    // one after the other, walked, and the current page is restored.
    bool allPages = true;
    // Widgets that show the user's own data (names typed by the user, file names):
    // their texts and those of their children are not checked for Chinese.
    std::function<bool(const QWidget*)> userData;
    // Findings to leave out, e.g. a text the window keeps Chinese on purpose.
    std::function<bool(const WidgetTextFinding&)> ignore;
};

// Audits `root` and every visible widget below it, the menus reachable from them
// (pop-up menus they own, button menus, menu bars, tool bars, context actions) and
// their item views.
QList<WidgetTextFinding> AuditWidgetTexts(QWidget* root, const WidgetTextAuditOptions& options = {});

// One line per finding, for a test's failure message.
QString DescribeFindings(const QList<WidgetTextFinding>& findings);

// True when the text holds a CJK ideograph, CJK punctuation or a full-width form.
bool ContainsChinese(const QString& text);

// "Class#objectName/Class#objectName/..." from `root` down to `widget`.
QString ObjectPath(const QWidget* widget, const QWidget* root);

} // namespace qlxtest
