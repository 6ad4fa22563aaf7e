// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Controls a screen reader reaches are named from what a sighted user reads beside
// them, in the language shown; a name the program gave is kept; names follow the
// texts when the language changes.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <ostream>
#include <string>

#include "widgets/TAccessibleNames.h"

using namespace qlx;

namespace {

// Runs three rounds of event processing so that events posted while an earlier round is handled,
// such as those a show or a layout change causes, are also delivered before any name is read.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// One control per case, in a window; the control is returned and the name expected.
struct NameCase {
    // Used both as the test name suffix and by PrintTo, so each case needs a unique name made of
    // letters, digits and underscores, as GoogleTest requires for parameter names.
    const char* name;
    // Builds the control and its surroundings inside the given window and returns the control
    // whose name is checked; everything is parented to the window so it is deleted with it.
    std::function<QWidget*(QWidget* window)> make;
    // Held as UTF-8 and turned into a QString with fromUtf8 at the comparison, so escaped
    // non-ASCII expectations compare correctly.
    const char* expected;
    // Makes GoogleTest print only the case name for a failing parameter instead of the struct's
    // raw bytes.
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
};

// Empty fixture; it exists only so TEST_P can take a NameCase.
class AccessibleNameCases : public ::testing::TestWithParam<NameCase> { };

TEST_P(AccessibleNameCases, TheControlIsNamedAsItsSurroundingsRead)
{
    // Every test installs the naming before building its window, so no test relies on another
    // having run first.
    TAccessibleNames::Install();
    // A stack window owns every control the case creates, so nothing leaks between cases.
    QWidget window;
    QWidget* control = GetParam().make(&window);
    // Without a name of its own, Qt has nothing to read for this control.
    ASSERT_TRUE(control->accessibleName().isEmpty());
    window.show();
    settle();
    // The precondition above shows that any name read here comes from the installed naming, not
    // from a name set on the control.
    EXPECT_EQ(TAccessibleNames::ReadName(control), QString::fromUtf8(GetParam().expected));
}

// The last argument turns each case's name field into its test name, for example
// Controls/AccessibleNameCases.ListByItsTab/0 becomes ...ListByItsTab.
INSTANTIATE_TEST_SUITE_P(Controls, AccessibleNameCases,
                         ::testing::Values(NameCase{"IconButtonByItsToolTip",
                                                    [](QWidget* w) {
                                                        auto* b = new QToolButton(w);
                                                        // The tool tip holds rich-text markup; the expected
                                                        // "Zoom in" means the markup is stripped from the
                                                        // name.
                                                        b->setToolTip(QStringLiteral("<b>Zoom in</b>"));
                                                        (new QVBoxLayout(w))->addWidget(b);
                                                        return b;
                                                    },
                                                    "Zoom in"},
                                           NameCase{"FieldByItsFormRowLabel",
                                                    [](QWidget* w) {
                                                        auto* form = new QFormLayout(w);
                                                        auto* e = new QLineEdit(w);
                                                        // A first row with a mnemonic label and another
                                                        // field shows that the field takes its own row's
                                                        // label, not the first one.
                                                        form->addRow(QStringLiteral("&Interval:"), new QSpinBox(w));
                                                        // The expected "Duration" shows that the character
                                                        // after the label text is not part of the name.
                                                        form->addRow(new QLabel(QStringLiteral("Duration\uff1a"), w),
                                                                     e);
                                                        return e;
                                                    },
                                                    "Duration"},
                                           NameCase{"FieldByTheLabelToItsLeftInAGrid",
                                                    [](QWidget* w) {
                                                        auto* grid = new QGridLayout(w);
                                                        auto* e = new QDoubleSpinBox(w);
                                                        grid->addWidget(new QLabel(QStringLiteral("X min"), w), 0, 0);
                                                        grid->addWidget(new QDoubleSpinBox(w), 0, 1);
                                                        grid->addWidget(new QLabel(QStringLiteral("X max"), w), 1, 0);
                                                        // The control sits at row 1, column 1, so the
                                                        // expected "X max" is the label in its row's column
                                                        // 0, not the "X min" label one row up.
                                                        grid->addWidget(e, 1, 1);
                                                        return e;
                                                    },
                                                    "X max"},
                                           NameCase{"FieldByTheLabelBeforeItInARow",
                                                    [](QWidget* w) {
                                                        auto* row = new QHBoxLayout(w);
                                                        auto* e = new QLineEdit(w);
                                                        row->addWidget(
                                                            new QLabel(QStringLiteral("\u6e29\u5ea6\uff1a"), w));
                                                        // Spacing between the label and the field does not
                                                        // stop the label from naming the field.
                                                        row->addSpacing(8);
                                                        row->addWidget(e);
                                                        return e;
                                                    },
                                                    "\u6e29\u5ea6"},
                                           NameCase{"FieldByItsPlaceholder",
                                                    [](QWidget* w) {
                                                        auto* e = new QLineEdit(w);
                                                        e->setPlaceholderText(QStringLiteral("Find"));
                                                        auto* row = new QHBoxLayout(w);
                                                        // A button with text comes before the field in the
                                                        // row, yet the expected name is the placeholder, so
                                                        // a button's text is not taken as the field's label.
                                                        row->addWidget(new QPushButton(QStringLiteral("Go"), w));
                                                        row->addWidget(e);
                                                        return e;
                                                    },
                                                    "Find"},
                                           NameCase{"ListByItsGroupBox",
                                                    [](QWidget* w) {
                                                        auto* box = new QGroupBox(QStringLiteral("Sensors"), w);
                                                        // The list is a child of the group box, whose title
                                                        // is the expected name.
                                                        auto* list = new QListWidget(box);
                                                        (new QVBoxLayout(box))->addWidget(list);
                                                        (new QVBoxLayout(w))->addWidget(box);
                                                        return list;
                                                    },
                                                    "Sensors"},
                                           NameCase{"ListByItsTab",
                                                    [](QWidget* w) {
                                                        auto* tabs = new QTabWidget(w);
                                                        auto* page = new QWidget;
                                                        auto* list = new QListWidget(page);
                                                        (new QVBoxLayout(page))->addWidget(list);
                                                        tabs->addTab(new QWidget, QStringLiteral("Axes"));
                                                        // The mnemonic marker in "&Data" is dropped from the
                                                        // expected name, and the list is named by its own
                                                        // page's tab rather than the first tab, "Axes".
                                                        tabs->addTab(page, QStringLiteral("&Data"));
                                                        // Makes the list's page the shown tab before the
                                                        // window is shown.
                                                        tabs->setCurrentIndex(1);
                                                        (new QVBoxLayout(w))->addWidget(tabs);
                                                        return list;
                                                    },
                                                    "Data"}),
                         [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST(AccessibleNames, ANameTheProgramGaveIsKept)
{
    TAccessibleNames::Install();
    QWidget window;
    auto* b = new QToolButton(&window);
    b->setToolTip(QStringLiteral("Zoom in"));
    // The program's own name wins over the tool tip, which would otherwise give "Zoom in".
    b->setAccessibleName(QStringLiteral("Zoom in around the cursor"));
    window.show();
    settle();
    EXPECT_EQ(TAccessibleNames::ReadName(b), QStringLiteral("Zoom in around the cursor"));
}

TEST(AccessibleNames, AButtonWithATextKeepsQtsName)
{
    TAccessibleNames::Install();
    QWidget window;
    auto* b = new QPushButton(QStringLiteral("&Start"), &window);
    b->setToolTip(QStringLiteral("Starts recording"));
    window.show();
    settle();
    // Qt's name comes from the button text with its mnemonic marker removed, and the tool tip is
    // not used.
    EXPECT_EQ(TAccessibleNames::ReadName(b), QStringLiteral("Start"));
    // The naming leaves the accessibleName property empty for a control Qt can already name.
    EXPECT_TRUE(b->accessibleName().isEmpty());
}

TEST(AccessibleNames, ControlsAddedToAShownWindowAreNamed)
{
    TAccessibleNames::Install();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    window.show();
    settle();
    auto* b = new QToolButton(&window);
    b->setToolTip(QStringLiteral("Meter"));
    layout->addWidget(b);
    // The button is shown and events are processed so that it is visible before its name is read.
    b->show();
    settle();
    EXPECT_EQ(TAccessibleNames::ReadName(b), QStringLiteral("Meter"));
}

// The texts change with the language; a reader must not read the old language's names.
TEST(AccessibleNames, NamesFollowTheTextsWhenTheLanguageChanges)
{
    TAccessibleNames::Install();
    QWidget window;
    auto* b = new QToolButton(&window);
    b->setToolTip(QStringLiteral("\u653e\u5927"));
    auto* own = new QToolButton(&window);
    own->setAccessibleName(QStringLiteral("Kept"));
    window.show();
    settle();
    // Checks the name from the first tool tip so that the later check proves the name changed
    // rather than being set late.
    ASSERT_EQ(TAccessibleNames::ReadName(b), QStringLiteral("\u653e\u5927"));

    b->setToolTip(QStringLiteral("Zoom in"));
    QEvent change(QEvent::LanguageChange);
    // The LanguageChange event is sent only to the window, not to the application, and names under
    // it are expected to be rebuilt.
    QCoreApplication::sendEvent(&window, &change);
    settle();
    EXPECT_EQ(TAccessibleNames::ReadName(b), QStringLiteral("Zoom in"));
    // A name the program set survives the language change unchanged.
    EXPECT_EQ(TAccessibleNames::ReadName(own), QStringLiteral("Kept"));

    // A text given to the button later is Qt's name again, not the old tool tip.
    b->setText(QStringLiteral("Zoom"));
    // The same LanguageChange event object is sent again after the button gains a text.
    QCoreApplication::sendEvent(&window, &change);
    settle();
    // Once the button has text, Qt's text-based name replaces the earlier tool-tip name.
    EXPECT_EQ(TAccessibleNames::ReadName(b), QStringLiteral("Zoom"));
}

} // namespace
