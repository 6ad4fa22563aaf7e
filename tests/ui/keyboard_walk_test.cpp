// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The walk with Tab that every window and dialog must pass: it finds a control the
// mouse reaches and Tab does not, a field that keeps Tab for itself, and lets a
// radio group and a spin box count as the single stops they are.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "tests/support/KeyboardWalk.h"
#include "tests/support/MnemonicAudit.h"

namespace {

using namespace qlxtest;

class KeyboardWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        layout = new QVBoxLayout(&dialog);
        name = add<QLineEdit>("name");
        add<QSpinBox>("count");
        auto* a = add<QRadioButton>("a");
        add<QRadioButton>("b");
        a->setChecked(true);
        add<QCheckBox>("again");
        ok = add<QPushButton>("ok");
    }
    template <class T>
    T* add(const char* objectName)
    {
        auto* w = new T(&dialog);
        w->setObjectName(QString::fromLatin1(objectName));
        layout->addWidget(w);
        return w;
    }
    KeyboardWalkResult walk()
    {
        dialog.show();
        name->setFocus();
        return WalkWithTab(&dialog);
    }
    QDialog dialog;
    QVBoxLayout* layout = nullptr;
    QLineEdit* name = nullptr;
    QPushButton* ok = nullptr;
};

TEST_F(KeyboardWalk, EveryControlReachedBothWays)
{
    const KeyboardWalkResult result = walk();
    EXPECT_TRUE(DescribeWalk(result).isEmpty()) << DescribeWalk(result).toStdString();
    EXPECT_GE(result.stops, 10);
}

TEST_F(KeyboardWalk, AControlOnlyTheMouseReachesIsFound)
{
    ok->setFocusPolicy(Qt::ClickFocus);
    const KeyboardWalkResult result = walk();
    EXPECT_EQ(result.unreachedForward, QStringList{QStringLiteral("QPushButton#ok")});
    EXPECT_EQ(result.unreachedBackward, QStringList{QStringLiteral("QPushButton#ok")});
}

TEST_F(KeyboardWalk, AFieldThatKeepsTabIsATrap)
{
    auto* notes = add<QPlainTextEdit>("notes");
    dialog.setTabOrder(name, notes);
    const KeyboardWalkResult result = walk();
    EXPECT_EQ(result.trap, QStringLiteral("QPlainTextEdit#notes"));
    notes->setTabChangesFocus(true);
    const KeyboardWalkResult mended = WalkWithTab(&dialog);
    EXPECT_TRUE(DescribeWalk(mended).isEmpty()) << DescribeWalk(mended).toStdString();
}

// A table that moves Tab from cell to cell wraps round from its last cell to its
// first and never lets go; with the arrows for the cells it is one stop.
TEST_F(KeyboardWalk, ATableThatKeepsTabIsATrap)
{
    auto* table = add<QTableWidget>("table");
    table->setRowCount(3);
    table->setColumnCount(2);
    dialog.setTabOrder(name, table);
    const KeyboardWalkResult result = walk();
    EXPECT_EQ(result.trap, QStringLiteral("QTableWidget#table"));
    table->setTabKeyNavigation(false);
    const KeyboardWalkResult mended = WalkWithTab(&dialog);
    EXPECT_TRUE(DescribeWalk(mended).isEmpty()) << DescribeWalk(mended).toStdString();
}

// Of checkable tool buttons of which one is on (text alignment), Tab reaches the one
// that is on and the arrows the others, as with radio buttons.
TEST_F(KeyboardWalk, AnExclusiveRowOfToolButtonsIsOneStop)
{
    QToolButton* first = nullptr;
    for (const char* name : {"left", "centre", "right"}) {
        auto* b = add<QToolButton>(name);
        b->setCheckable(true);
        b->setAutoExclusive(true);
        if (!first)
            first = b;
    }
    first->setChecked(true);
    const KeyboardWalkResult result = walk();
    EXPECT_TRUE(DescribeWalk(result).isEmpty()) << DescribeWalk(result).toStdString();
}

TEST_F(KeyboardWalk, HiddenAndDisabledControlsAreNotAskedFor)
{
    add<QPushButton>("hidden")->hide();
    add<QPushButton>("disabled")->setEnabled(false);
    const KeyboardWalkResult result = walk();
    EXPECT_TRUE(DescribeWalk(result).isEmpty()) << DescribeWalk(result).toStdString();
}

// Two controls of one window, or two entries of one menu, on one key: the second is
// never reached by it. Hidden controls, labels without a buddy and entries of
// different menus hold no key together.
struct ClashCase {
    const char* name;
    const char* first;  // "kind:text": button, check, group, label (with a buddy),
    const char* second; // plain (a label without buddy), hidden, shortcut, popup, menu, submenu,
                        // menukey (a shortcut in a menu bar's menu), tool (a tool button's own key)
    int clashes;
    friend void PrintTo(const ClashCase& c, std::ostream* os) { *os << c.name; }
};

class MnemonicClash : public ::testing::TestWithParam<ClashCase> {
protected:
    void add(const char* control)
    {
        const QString s = QString::fromUtf8(control);
        const QString kind = s.section(u':', 0, 0);
        const QString text = s.section(u':', 1);
        if (kind == QLatin1String("button")) {
            layout->addWidget(new QPushButton(text, &dialog));
        } else if (kind == QLatin1String("hidden")) {
            auto* b = new QPushButton(text, &dialog);
            layout->addWidget(b);
            b->hide();
        } else if (kind == QLatin1String("check")) {
            layout->addWidget(new QCheckBox(text, &dialog));
        } else if (kind == QLatin1String("group")) {
            layout->addWidget(new QGroupBox(text, &dialog));
        } else if (kind == QLatin1String("label") || kind == QLatin1String("plain")) {
            auto* label = new QLabel(text, &dialog);
            layout->addWidget(label);
            if (kind == QLatin1String("label")) {
                auto* field = new QLineEdit(&dialog);
                layout->addWidget(field);
                label->setBuddy(field);
            }
        } else if (kind == QLatin1String("tool")) {
            auto* b = new QToolButton(&dialog);
            b->setShortcut(QKeySequence(text));
            layout->addWidget(b);
        } else if (kind == QLatin1String("shortcut")) {
            auto* a = new QAction(QStringLiteral("x"), &dialog);
            a->setShortcut(QKeySequence(text));
            dialog.addAction(a);
        } else if (kind == QLatin1String("popup")) {
            // A context menu of its own, as each text editor has.
            auto* popup = new QMenu(&dialog);
            popup->addAction(QStringLiteral("x"))->setShortcut(QKeySequence(text));
        } else if (kind == QLatin1String("menu") || kind == QLatin1String("submenu") ||
                   kind == QLatin1String("menukey")) {
            if (!bar) {
                bar = new QMenuBar(&dialog);
                layout->setMenuBar(bar);
                menu = bar->addMenu(QStringLiteral("&File"));
                menu->setObjectName(QStringLiteral("file"));
            }
            QMenu* to = menu;
            if (kind == QLatin1String("submenu")) {
                to = menu->addMenu(QStringLiteral("&Recent"));
                to->setObjectName(QStringLiteral("recent"));
            }
            if (kind == QLatin1String("menukey"))
                to->addAction(QStringLiteral("Copy"))->setShortcut(QKeySequence(text));
            else
                to->addAction(text);
        }
    }
    QDialog dialog;
    QVBoxLayout* layout = new QVBoxLayout(&dialog);
    QMenuBar* bar = nullptr;
    QMenu* menu = nullptr;
};

TEST_P(MnemonicClash, IsFoundWithinOneLevel)
{
    add(GetParam().first);
    add(GetParam().second);
    dialog.show();
    const QStringList clashes = MnemonicClashes(&dialog);
    EXPECT_EQ(clashes.size(), GetParam().clashes) << clashes.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Keys, MnemonicClash,
                         ::testing::Values(ClashCase{"TwoButtons", "button:&OK", "button:&Open", 1},
                                           ClashCase{"ButtonsApart", "button:&OK", "button:O&pen", 0},
                                           ClashCase{"CaseDoesNotMatter", "button:&ok", "check:&Only", 1},
                                           ClashCase{"Cyrillic", "button:&\u041e\u041a",
                                                     "label:&\u043e\u0431\u0449\u0438\u0439:", 1},
                                           ClashCase{"ChineseSuffix", "button:\u786e\u5b9a(&O)", "group:&Options", 1},
                                           ClashCase{"LabelWithoutBuddy", "button:&Name", "plain:&Name", 0},
                                           ClashCase{"HiddenButton", "button:&Name", "hidden:&Next", 0},
                                           ClashCase{"ShortcutOnTheSameKey", "button:&Save", "shortcut:Alt+S", 1},
                                           ClashCase{"TwoShortcuts", "shortcut:Ctrl+C", "shortcut:Ctrl+C", 1},
                                           ClashCase{"ContextMenusOfTwoEditors", "popup:Ctrl+C", "popup:Ctrl+C", 0},
                                           ClashCase{"MenuBarEntryAndShortcut", "menukey:Ctrl+C", "shortcut:Ctrl+C", 1},
                                           ClashCase{"OneMenu", "menu:&Open", "menu:&Other", 1},
                                           ClashCase{"MenuAndSubmenu", "menu:&Open", "submenu:&Other", 0},
                                           ClashCase{"MenuTitleAndButton", "menu:&Open", "button:&Find", 1},
                                           ClashCase{"ToolButtonKeyAndMnemonic", "tool:Alt+F", "button:&Find", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A bar's buttons each need a key: a mnemonic, a key of their own, or one the window
// handles for them; hidden ones are not asked for, disabled ones are.
struct KeylessCase {
    const char* name;
    const char* text;
    const char* how; // "", "hidden", "disabled", "own" (Alt+1), "keyed" (the window's key)
    int keyless;
    friend void PrintTo(const KeylessCase& c, std::ostream* os) { *os << c.name; }
};

class KeylessButtons : public ::testing::TestWithParam<KeylessCase> { };

TEST_P(KeylessButtons, AreListed)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* bar = new QWidget(&dialog);
    auto* row = new QVBoxLayout(bar);
    layout->addWidget(bar);
    auto* keyed = new QPushButton(QStringLiteral("&Start"), bar);
    row->addWidget(keyed);
    auto* b = new QPushButton(QString::fromUtf8(GetParam().text), bar);
    row->addWidget(b);
    const QString how = QString::fromLatin1(GetParam().how);
    if (how == QLatin1String("own"))
        b->setShortcut(QKeySequence(QStringLiteral("Alt+1")));
    dialog.show();
    if (how == QLatin1String("hidden"))
        b->hide();
    if (how == QLatin1String("disabled"))
        b->setEnabled(false);
    QList<QWidget*> handled;
    if (how == QLatin1String("keyed"))
        handled.append(b);
    const QStringList keyless = KeylessControls({bar}, handled);
    EXPECT_EQ(keyless.size(), GetParam().keyless) << keyless.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Keys, KeylessButtons,
                         ::testing::Values(KeylessCase{"Plain", "Runs", "", 1}, KeylessCase{"Mnemonic", "R&uns", "", 0},
                                           KeylessCase{"ChineseSuffix", "\u5404\u6b21\u6570\u636e(&U)", "", 0},
                                           KeylessCase{"OwnKey", "", "own", 0},
                                           KeylessCase{"HandledByTheWindow", "Start", "keyed", 0},
                                           KeylessCase{"Hidden", "Runs", "hidden", 0},
                                           KeylessCase{"Disabled", "Runs", "disabled", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
