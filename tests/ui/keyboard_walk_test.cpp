// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The walk with Tab that every window and dialog must pass: it finds a control the
// mouse reaches and Tab does not, a field that keeps Tab for itself, and lets a
// radio group and a spin box count as the single stops they are.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "KeyboardWalk.h"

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

TEST_F(KeyboardWalk, HiddenAndDisabledControlsAreNotAskedFor)
{
    add<QPushButton>("hidden")->hide();
    add<QPushButton>("disabled")->setEnabled(false);
    const KeyboardWalkResult result = walk();
    EXPECT_TRUE(DescribeWalk(result).isEmpty()) << DescribeWalk(result).toStdString();
}

} // namespace
