// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TAccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QTimer>

namespace qlx {

namespace {

// The name this class gave a widget, so that it can be told from one the program set.
constexpr const char* kGivenName = "qlxGivenAccessibleName";
constexpr const char* kInstanceName = "qlxAccessibleNames";

QString readable(QString text)
{
    if (Qt::mightBeRichText(text))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    // A mnemonic's ampersand is not read; a doubled one is a real ampersand.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x1f"));
    text.remove(u'&');
    text.replace(u'\x1f', u'&');
    text = text.simplified();
    // Labels end in a colon that a reader would say before the control's own role.
    while (text.endsWith(u':') || text.endsWith(QChar(0xFF1A)))
        text.chop(1);
    return text.trimmed();
}

QString labelText(const QWidget* widget)
{
    if (auto* label = qobject_cast<const QLabel*>(widget); label && label->isVisibleTo(label->window()))
        return readable(label->text());
    return {};
}

// The layout item that holds `widget`, searched from `layout` down.
bool findInLayout(QLayout* layout, const QWidget* widget, QLayout*& holder, int& index)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget) {
            holder = layout;
            index = i;
            return true;
        }
        if (QLayout* inner = item->layout(); inner && findInLayout(inner, widget, holder, index))
            return true;
    }
    return false;
}

// The label a reader of the form sees for `widget`: its form row's label, the label
// to its left in a grid (or above it), or the label just before it in a row or column.
QString layoutLabel(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    if (!parent || !parent->layout())
        return {};
    QLayout* holder = nullptr;
    int index = -1;
    if (!findInLayout(parent->layout(), widget, holder, index))
        return {};
    if (auto* form = qobject_cast<QFormLayout*>(holder)) {
        if (QWidget* label = form->labelForField(const_cast<QWidget*>(widget)))
            return labelText(label);
        return {};
    }
    if (auto* grid = qobject_cast<QGridLayout*>(holder)) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        for (int c = column - 1; c >= 0; --c) {
            QLayoutItem* item = grid->itemAtPosition(row, c);
            if (!item || !item->widget())
                continue;
            if (QString text = labelText(item->widget()); !text.isEmpty())
                return text;
            break; // another control stands between
        }
        if (row > 0)
            if (QLayoutItem* above = grid->itemAtPosition(row - 1, column); above && above->widget())
                return labelText(above->widget());
        return {};
    }
    if (qobject_cast<QBoxLayout*>(holder)) {
        for (int i = index - 1; i >= 0; --i) {
            QLayoutItem* item = holder->itemAt(i);
            if (!item->widget() || item->widget()->isHidden())
                continue; // spacing, stretch, and a field the form does not show now
            return labelText(item->widget());
        }
    }
    return {};
}

// The label whose buddy is `widget`, wherever in the window it sits.
QString buddyLabel(const QWidget* widget)
{
    for (const QLabel* label : widget->window()->findChildren<QLabel*>())
        if (label->buddy() == widget)
            return readable(label->text());
    return {};
}

// The group box or tab page the widget sits in, named as its title or tab says.
QString containerTitle(const QWidget* widget)
{
    const QWidget* child = widget;
    for (const QWidget* w = widget->parentWidget(); w && !child->isWindow(); child = w, w = w->parentWidget()) {
        if (auto* box = qobject_cast<const QGroupBox*>(w); box && !box->title().isEmpty())
            return readable(box->title());
        if (auto* stack = qobject_cast<const QStackedWidget*>(w))
            if (auto* tabs = qobject_cast<const QTabWidget*>(stack->parentWidget()))
                if (const int i = tabs->indexOf(const_cast<QWidget*>(child)); i >= 0)
                    return readable(tabs->tabText(i));
    }
    return {};
}

} // namespace

TAccessibleNames::TAccessibleNames(QObject* parent)
    : QObject(parent)
{
    setObjectName(QString::fromLatin1(kInstanceName));
}

void TAccessibleNames::Install()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || app->findChild<TAccessibleNames*>(QString::fromLatin1(kInstanceName), Qt::FindDirectChildrenOnly))
        return;
    auto* names = new TAccessibleNames(app);
    app->installEventFilter(names);
    // Windows already open are named now.
    names->RenameAll();
}

QString TAccessibleNames::ReadName(QWidget* widget)
{
    QAccessibleInterface* face = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

bool TAccessibleNames::NeedsName(const QWidget* widget)
{
    if (!widget || widget->isWindow() || widget->focusPolicy() == Qt::NoFocus)
        return false;
    const QWidget* parent = widget->parentWidget();
    if (!parent)
        return false;
    // The edit field inside a spin box or combo box, and a view's viewport, are read
    // as part of the control that holds them.
    if (parent->focusProxy() == widget || qobject_cast<const QAbstractSpinBox*>(parent) ||
        qobject_cast<const QComboBox*>(parent))
        return false;
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        area && area->viewport() == parent)
        return false;
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(parent); area && area->viewport() == widget)
        return false;
    return true;
}

QString TAccessibleNames::DerivedName(const QWidget* widget)
{
    // A button without a text is known by its tool tip; a field by its label first,
    // its tool tip then stays the longer description a reader offers.
    if (qobject_cast<const QAbstractButton*>(widget))
        if (QString tip = readable(widget->toolTip()); !tip.isEmpty())
            return tip;
    if (QString label = layoutLabel(widget); !label.isEmpty())
        return label;
    if (QString label = buddyLabel(widget); !label.isEmpty())
        return label;
    if (auto* edit = qobject_cast<const QLineEdit*>(widget); edit && !edit->placeholderText().isEmpty())
        return readable(edit->placeholderText());
    if (auto* combo = qobject_cast<const QComboBox*>(widget); combo && !combo->placeholderText().isEmpty())
        return readable(combo->placeholderText());
    if (QString tip = readable(widget->toolTip()); !tip.isEmpty())
        return tip;
    if (QString status = readable(widget->statusTip()); !status.isEmpty())
        return status;
    if (QString title = containerTitle(widget); !title.isEmpty())
        return title;
    // The list or table a dialog is about, and the pages of a window, are known by the
    // window's title.
    if (qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QTabWidget*>(widget))
        return readable(widget->window()->windowTitle());
    return {};
}

void TAccessibleNames::NameControls(QWidget* root, bool again)
{
    if (!root)
        return;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (!NeedsName(widget))
            continue;
        const QString given = widget->property(kGivenName).toString();
        const QString own = widget->accessibleName();
        if (!own.isEmpty() && (own != given || !again))
            continue; // the program's own name, or one given and still current
        // A name given earlier is taken again: the texts around have changed.
        if (!own.isEmpty())
            widget->setAccessibleName(QString());
        if (!ReadName(widget).isEmpty()) {
            widget->setProperty(kGivenName, QVariant());
            continue;
        }
        const QString name = DerivedName(widget);
        widget->setProperty(kGivenName, name.isEmpty() ? QVariant() : QVariant(name));
        if (!name.isEmpty())
            widget->setAccessibleName(name);
    }
}

void TAccessibleNames::RenameAll()
{
    m_renamePending = false;
    for (QWidget* window : QApplication::topLevelWidgets())
        NameControls(window, true);
}

bool TAccessibleNames::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (auto* widget = qobject_cast<QWidget*>(watched);
            widget && (widget->isWindow() || (widget->parentWidget() && widget->parentWidget()->isVisible())))
            NameControls(widget);
        break;
    case QEvent::LanguageChange:
        // Every widget hears of the change; the windows are renamed once, after they
        // have taken their new texts.
        if (!m_renamePending) {
            m_renamePending = true;
            QTimer::singleShot(0, this, &TAccessibleNames::RenameAll);
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace qlx
