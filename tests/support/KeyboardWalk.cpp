// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "KeyboardWalk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QButtonGroup>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QWidget>

namespace qlxtest {

namespace {

// Walks up from `widget` to just below `root`, prepending each step so the outermost comes first.
// A QLineEdit#name in a QGroupBox#box under the root gives "QGroupBox#box/QLineEdit#name". The
// root itself never appears, so `widget == root` gives an empty text.
QString pathOf(const QWidget* widget, const QWidget* root)
{
    QStringList parts;
    for (const QWidget* w = widget; w && w != root; w = w->parentWidget())
        parts.prepend(QString::fromLatin1(w->metaObject()->className()) + u'#' + w->objectName());
    return parts.join(u'/');
}

bool insideItemView(const QWidget* widget, const QWidget* root)
{
    // Starts at the parent, so a view is not counted as inside itself, and stops at `root`.
    for (const QWidget* w = widget->parentWidget(); w && w != root; w = w->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(w))
            return true;
    return false;
}

// The buttons a Tab stop stands for: the others of its group of radio buttons, or of
// an exclusive group of checkable buttons (alignment tool buttons), which the
// arrows reach.
QList<const QWidget*> groupOf(const QWidget* widget)
{
    // The widget always comes first. A widget that is not a checkable button stands only for
    // itself. Group members repeat it, which the caller's set absorbs.
    QList<const QWidget*> out{widget};
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    if (!button || !button->isCheckable())
        return out;
    // A checkable button in a non-exclusive group stands for the group only when it is a radio
    // button. Without a group, the auto-exclusive siblings that are direct children of the same
    // parent count.
    if (QButtonGroup* group = button->group();
        group && (group->exclusive() || qobject_cast<const QRadioButton*>(button))) {
        for (QAbstractButton* b : group->buttons())
            out.append(b);
    } else if (button->autoExclusive() && button->parentWidget()) {
        for (QAbstractButton* other :
             button->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
            if (other->autoExclusive())
                out.append(other);
    }
    return out;
}

QSet<const QWidget*> walk(QWidget* window, bool forward, QString* trap, int* stops)
{
    QSet<const QWidget*> reached;
    // Caps the key presses so a cycle that never comes back to the first stop still ends. Five
    // controls give 4 * 5 + 8 = 28 presses.
    const int limit = 4 * static_cast<int>(KeyboardControls(window).size()) + 8;
    QWidget* first = QApplication::focusWidget();
    // The walk starts from the current focus when it lies in this window. Otherwise the window is
    // given the focus.
    if (!first || first->window() != window) {
        window->setFocus(Qt::TabFocusReason);
        first = QApplication::focusWidget();
    }
    QWidget* previous = first;
    int repeats = 0;
    for (int i = 0; i < limit; ++i) {
        // Keys go to the focused widget, or to the window while nothing holds the focus.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(target, Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        QWidget* now = QApplication::focusWidget();
        // The focus left the window or vanished, so the round cannot go on.
        if (!now || now->window() != window)
            break;
        ++*stops;
        for (const QWidget* w : groupOf(now))
            reached.insert(w);
        // Tab did not move the focus.
        if (now == previous) {
            // A table may take Tab from cell to cell; one that still holds it after
            // every cell never lets go.
            if (const auto* view = qobject_cast<const QAbstractItemView*>(now);
                view && view->tabKeyNavigation() && view->model() &&
                ++repeats <=
                    view->model()->rowCount(view->rootIndex()) * view->model()->columnCount(view->rootIndex())) {
                // Undoes the loop's step, so presses inside a table do not use up the limit. They
                // are bounded by the cell count instead: a 3 x 4 table allows 12.
                --i;
                continue;
            }
            // With only one control, keeping the focus on it is expected, so no trap is recorded.
            if (KeyboardControls(window).size() > 1)
                *trap = pathOf(now, window);
            break;
        }
        // The focus moved, so a later table starts its count afresh.
        repeats = 0;
        previous = now;
        // Back at the starting control: the round is complete.
        if (now == first && i > 0)
            break;
    }
    return reached;
}

bool wasReached(const QWidget* widget, const QSet<const QWidget*>& reached)
{
    // Linear over `reached`: a control counts through itself, its focus proxy, or any descendant
    // that took the focus.
    if (reached.contains(widget) || (widget->focusProxy() && reached.contains(widget->focusProxy())))
        return true;
    for (const QWidget* w : reached)
        if (widget->isAncestorOf(w))
            return true;
    return false;
}

} // namespace

QList<QWidget*> KeyboardControls(QWidget* window)
{
    QList<QWidget*> out;
    // findChildren is recursive and also returns widgets of child windows, which the window() test
    // drops.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisibleTo(window) || !w->isEnabled())
            continue;
        if (!(w->focusPolicy() & Qt::TabFocus) && !(w->focusPolicy() & Qt::ClickFocus))
            continue;
        // Scroll bars follow their view; editors inside a view come and go with it.
        if (qobject_cast<QScrollBar*>(w) || insideItemView(w, window))
            continue;
        // A widget is kept when it shows some region or is itself visible.
        if (w->visibleRegion().isEmpty() && !w->isVisible())
            continue;
        out.append(w);
    }
    return out;
}

KeyboardWalkResult WalkWithTab(QWidget* window)
{
    KeyboardWalkResult result;
    // Makes this the active window and runs the events, so the focus widget the walk reads belongs
    // to it.
    QApplication::setActiveWindow(window);
    window->activateWindow();
    QCoreApplication::processEvents();
    // Taken once, before either walk, and checked against both directions. Stops add up over both
    // walks; the first trap found is kept.
    const QList<QWidget*> controls = KeyboardControls(window);
    for (const bool forward : {true, false}) {
        QString trap;
        const QSet<const QWidget*> reached = walk(window, forward, &trap, &result.stops);
        if (!trap.isEmpty() && result.trap.isEmpty())
            result.trap = trap;
        QStringList& unreached = forward ? result.unreachedForward : result.unreachedBackward;
        for (const QWidget* w : controls)
            if (!wasReached(w, reached))
                unreached.append(pathOf(w, window));
    }
    return result;
}

QString DescribeWalk(const KeyboardWalkResult& result)
{
    QStringList lines;
    if (!result.trap.isEmpty())
        lines.append(QStringLiteral("Tab stays in ") + result.trap);
    for (const QString& path : result.unreachedForward)
        lines.append(QStringLiteral("Tab never reaches ") + path);
    for (const QString& path : result.unreachedBackward)
        if (!result.unreachedForward.contains(path))
            lines.append(QStringLiteral("Shift+Tab never reaches ") + path);
    return lines.join(u'\n');
}

} // namespace qlxtest
