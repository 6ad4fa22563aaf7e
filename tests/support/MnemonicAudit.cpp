// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MnemonicAudit.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTabBar>
#include <QWidget>

namespace qlxtest {

namespace {

using Holders = QMap<QString, QStringList>;

QString nameOf(const QObject* o)
{
    return QString::fromLatin1(o->metaObject()->className()) + u'#' + o->objectName();
}

void hold(Holders& keys, const QString& text, const QString& holder)
{
    const QKeySequence key = QKeySequence::mnemonic(text);
    if (!key.isEmpty())
        keys[key.toString(QKeySequence::PortableText)].append(holder + QStringLiteral(" \"") + text + u'"');
}

void report(const Holders& keys, const QString& level, QStringList& out)
{
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        if (it.value().size() > 1)
            out.append(level + u' ' + it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(", ")));
}

// A menu and, apart, each of its submenus.
void menuLevels(QMenu* menu, QSet<QMenu*>& seen, QStringList& out)
{
    if (!menu || seen.contains(menu))
        return;
    seen.insert(menu);
    Holders keys;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        hold(keys, a->text(), nameOf(a));
        menuLevels(a->menu(), seen, out);
    }
    report(keys, QStringLiteral("menu ") + nameOf(menu), out);
}

// Whether an action's shortcut answers in `window`: it stands on a shown control of
// the window, or in a menu that is itself reached from one (a menu bar's menus); a
// context menu's entries show their keys but the control they act on handles them.
bool answers(const QAction* action, const QWidget* window, int depth = 0)
{
    if (depth > 8)
        return false;
    for (const QObject* o : action->associatedObjects()) {
        if (const auto* menu = qobject_cast<const QMenu*>(o)) {
            if (answers(menu->menuAction(), window, depth + 1))
                return true;
        } else if (const auto* w = qobject_cast<const QWidget*>(o)) {
            if (w->window() == window && w->isVisibleTo(window))
                return true;
        }
    }
    return false;
}

} // namespace

QStringList MnemonicClashes(QWidget* window)
{
    QStringList out;
    Holders keys;
    const auto shown = [window](const QWidget* w) { return w->window() == window && w->isVisibleTo(window); };
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    QSet<QMenu*> menus;
    QSet<QAction*> actions;
    for (QWidget* w : widgets) {
        for (QAction* a : w->actions())
            actions.insert(a);
        if (auto* menu = qobject_cast<QMenu*>(w)) {
            menuLevels(menu, menus, out);
            continue;
        }
        if (!shown(w))
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            hold(keys, b->text(), nameOf(b));
            // A key of its own (a tool button showing only its picture). Qt's file dialog
            // reads its navigation keys from its own translation, and the Chinese one gives
            // sequences that name no key: nothing can be pressed, so nothing clashes.
            const QKeySequence own = b->shortcut();
            const QString ownKey = own.toString(QKeySequence::PortableText);
            if (!own.isEmpty() && !ownKey.isEmpty() && own != QKeySequence::mnemonic(b->text()))
                keys[ownKey].append(nameOf(b) + QStringLiteral(" shortcut"));
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            hold(keys, g->title(), nameOf(g));
        } else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy()) {
            hold(keys, l->text(), nameOf(l));
        } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            for (QAction* a : bar->actions())
                if (a->isVisible())
                    hold(keys, a->text(), nameOf(a->menu() ? static_cast<QObject*>(a->menu()) : a));
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    hold(keys, tabs->tabText(i), nameOf(tabs) + QStringLiteral("/tab") + QString::number(i));
        }
    }
    for (QAction* a : window->findChildren<QAction*>())
        actions.insert(a);
    for (QAction* a : actions) {
        if (a->shortcuts().isEmpty() || !answers(a, window))
            continue;
        for (const QKeySequence& key : a->shortcuts())
            keys[key.toString(QKeySequence::PortableText)].append(nameOf(a) + QStringLiteral(" shortcut"));
    }
    report(keys, nameOf(window), out);
    return out;
}

QStringList KeylessControls(const QList<QWidget*>& bars, const QList<QWidget*>& keyed)
{
    QStringList out;
    for (QWidget* bar : bars) {
        if (!bar || !bar->isVisibleTo(bar->window()))
            continue;
        for (QAbstractButton* b : bar->findChildren<QAbstractButton*>()) {
            // A disabled button is asked for too: it has to have its key when it is enabled.
            if (!b->isVisibleTo(bar->window()) || keyed.contains(b))
                continue;
            if (QKeySequence::mnemonic(b->text()).isEmpty() && b->shortcut().isEmpty())
                out.append(nameOf(b) + QStringLiteral(" \"") + b->text() + QStringLiteral("\" in ") + nameOf(bar));
        }
    }
    return out;
}

} // namespace qlxtest
