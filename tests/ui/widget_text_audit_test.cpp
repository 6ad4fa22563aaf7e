// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The widget text audit finds the untranslated and cut texts a user would meet, and
// nothing in a window whose texts fit.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "tests/support/WidgetTextAudit.h"

using namespace qlxtest;
using Kind = WidgetTextFinding::Kind;

namespace {

const QString kChineseText = QString::fromUtf8("\xe6\x95\xb0\xe6\x8d\xae\xe8\xa1\xa8"); // "data table"

void showAndSettle(QWidget* window)
{
    window->show();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

int count(const QList<WidgetTextFinding>& findings, Kind kind, const QString& pathPart)
{
    int n = 0;
    for (const WidgetTextFinding& f : findings)
        if (f.kind == kind && f.path.contains(pathPart))
            ++n;
    return n;
}

} // namespace

// A window laid out at ease with short English texts must give no finding at all. This is what
// makes the parameterised cases meaningful: a finding there comes from the fault each case sets
// up, not from the audit flagging any widget. On failure every finding is printed.
TEST(WidgetTextAudit, WindowWhoseTextsFitHasNoFinding)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Settings"));
    // The layout gives each control room for its size hint once shown, which is why nothing here
    // is cut.
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Interface"), &window));
    layout->addWidget(new QCheckBox(QStringLiteral("Save as template"), &window));
    auto* combo = new QComboBox(&window);
    combo->addItems({QStringLiteral("English"), QStringLiteral("Russian")});
    layout->addWidget(combo);
    auto* box = new QGroupBox(QStringLiteral("Trigger"), &window);
    (new QVBoxLayout(box))->addWidget(new QPushButton(QStringLiteral("OK"), box));
    layout->addWidget(box);
    showAndSettle(&window);

    // Default options are used here, so the Chinese, fit and name checks all run on this window.
    const QList<WidgetTextFinding> findings = AuditWidgetTexts(&window);
    EXPECT_TRUE(findings.isEmpty()) << DescribeFindings(findings).toStdString();
}

// One control per case, laid out too small for its text or left in Chinese.
struct AuditCase {
    // Becomes the generated test's name through the lambda at the end of the instantiation, so it
    // must be a unique identifier made of letters, digits and underscores.
    const char* name;
    // The widget returned is the one the test renames "probe"; a nested widget may be returned, as
    // long as its path lies under the window.
    std::function<QWidget*(QWidget* window)> make; // returns the control, named "probe"
    // The finding kind the default audit must report at a path containing "#probe".
    Kind kind;
};

class WidgetTextAuditCases : public ::testing::TestWithParam<AuditCase> { };

// Each case is checked twice. First, with default options, at least one finding of the case's kind
// must name the probe. Then, with only the check for that kind switched off, none of that kind may
// remain.
TEST_P(WidgetTextAuditCases, FindsTheFault)
{
    QWidget window;
    // At 400 x 300 the window itself never clips a probe; only the probe's own geometry or parent
    // does.
    window.resize(400, 300);
    QWidget* probe = GetParam().make(&window);
    probe->setObjectName(QStringLiteral("probe"));
    showAndSettle(&window);

    const QList<WidgetTextFinding> findings = AuditWidgetTexts(&window);
    EXPECT_GE(count(findings, GetParam().kind, QStringLiteral("#probe")), 1)
        << DescribeFindings(findings).toStdString();

    // Checking only for Chinese leaves the fit alone, and the reverse.
    WidgetTextAuditOptions other;
    // For a Chinese case this gives checkChinese false, checkFit true and checkNames true. For
    // NarrowButton (Overflow) it gives checkChinese true, checkFit false and checkNames true. Each
    // case thus loses exactly its own check.
    other.checkChinese = GetParam().kind != Kind::Chinese;
    other.checkFit = GetParam().kind == Kind::Chinese;
    other.checkNames = GetParam().kind != Kind::Unnamed;
    // The Elided cases switch off only checkFit, so this expectation also requires elision to be
    // reported by the fit check.
    EXPECT_EQ(count(AuditWidgetTexts(&window, other), GetParam().kind, QStringLiteral("#probe")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WidgetTextAuditCases,
    ::testing::Values(
        AuditCase{"ChineseLabel",
                  [](QWidget* w) {
                      auto* l = new QLabel(kChineseText, w);
                      // adjustSize gives the label just the room its text needs, so only the
                      // Chinese check can report it.
                      l->adjustSize();
                      return l;
                  },
                  Kind::Chinese},
        AuditCase{"ChineseHint",
                  [](QWidget* w) {
                      auto* b = new QPushButton(QStringLiteral("Save"), w);
                      // The tooltip is never painted here, so the audit has to read hint texts as
                      // well as visible ones.
                      b->setToolTip(kChineseText);
                      b->adjustSize();
                      return b;
                  },
                  Kind::Chinese},
        AuditCase{"ChineseTitle",
                  [](QWidget* w) {
                      auto* box = new QGroupBox(kChineseText, w);
                      box->resize(200, 60);
                      return box;
                  },
                  Kind::Chinese},
        AuditCase{"NarrowButton",
                  [](QWidget* w) {
                      auto* b = new QPushButton(QStringLiteral("Replay mode on the collector"), w);
                      // A 60 px width is far too little for this caption.
                      b->setGeometry(0, 0, 60, 30);
                      return b;
                  },
                  Kind::Overflow},
        AuditCase{"NarrowCheckBox",
                  [](QWidget* w) {
                      auto* c = new QCheckBox(QStringLiteral("Save as experiment template"), w);
                      c->setGeometry(0, 0, 80, 24);
                      return c;
                  },
                  Kind::Overflow},
        AuditCase{"NarrowToolButton",
                  [](QWidget* w) {
                      auto* t = new QToolButton(w);
                      t->setText(QStringLiteral("Superscript"));
                      // A 30 px tool button cannot hold "Superscript".
                      t->setGeometry(0, 0, 30, 24);
                      return t;
                  },
                  Kind::Overflow},
        AuditCase{"NarrowLabel",
                  [](QWidget* w) {
                      auto* l = new QLabel(QStringLiteral("Sampling interval"), w);
                      l->setGeometry(0, 0, 40, 20);
                      return l;
                  },
                  Kind::Overflow},
        AuditCase{"ShortWrappedLabel",
                  [](QWidget* w) {
                      auto* l =
                          new QLabel(QStringLiteral("Save the experiment settings only, without the recorded data"), w);
                      // Word wrap breaks the text into lines, but the 18 px height set next holds
                      // about one, so the cut is vertical rather than horizontal.
                      l->setWordWrap(true);
                      l->setGeometry(0, 0, 120, 18);
                      return l;
                  },
                  Kind::Overflow},
        AuditCase{"ElidedLabel",
                  [](QWidget* w) {
                      auto* l = new QLabel(w);
                      // The text is shortened with an ellipsis before it is set, so the label's
                      // own text already ends in one even though 120 px would fit more; the audit
                      // must call this Elided, not Overflow.
                      l->setText(
                          l->fontMetrics().elidedText(QStringLiteral("Free fall of a ball"), Qt::ElideRight, 50));
                      l->setGeometry(0, 0, 120, 20);
                      return l;
                  },
                  Kind::Elided},
        AuditCase{"LabelCutByItsParent",
                  [](QWidget* w) {
                      auto* panel = new QWidget(w);
                      panel->setGeometry(0, 0, 100, 30);
                      auto* l = new QLabel(QStringLiteral("Replay mode"), panel);
                      // The label is as wide as its text needs, but it starts at x 70 in a 100 px
                      // panel, so only 30 px show. The cut comes from the parent's clip, not from
                      // the label.
                      l->setGeometry(70, 0, 100, 30);
                      return l;
                  },
                  Kind::Overflow},
        AuditCase{"GroupBoxTitle",
                  [](QWidget* w) {
                      auto* box = new QGroupBox(QStringLiteral("Conditions of the trigger"), w);
                      // A 50 px frame leaves the long title no room.
                      box->setGeometry(0, 0, 50, 60);
                      return box;
                  },
                  Kind::Overflow},
        AuditCase{"ComboItem",
                  [](QWidget* w) {
                      auto* c = new QComboBox(w);
                      // addItems makes "1 s" current, which fits in 60 px. Only the second item,
                      // seen when the list opens, is too wide, so the audit must look at every
                      // item.
                      c->addItems({QStringLiteral("1 s"), QStringLiteral("Unlimited duration")});
                      c->setGeometry(0, 0, 60, 24);
                      return c;
                  },
                  Kind::Overflow},
        AuditCase{
            "TableHeader",
            [](QWidget* w) {
                auto* view = new QTableView(w);
                auto* model = new QStandardItemModel(3, 2, view);
                model->setHorizontalHeaderLabels({QStringLiteral("Time(s)"), QStringLiteral("Temperature(\u00b0C)")});
                view->setModel(model);
                view->setGeometry(0, 0, 300, 200);
                // Shrinks the second column to 40 px, so the header draws "Temperature(°C)"
                // shortened.
                view->horizontalHeader()->resizeSection(1, 40);
                return view;
            },
            Kind::Elided},
        AuditCase{"TabBehindArrows",
                  [](QWidget* w) {
                      auto* tabs = new QTabWidget(w);
                      for (const char* caption : {"Chart", "Axes", "Series", "Data table", "Legend", "Analysis"})
                          tabs->addTab(new QWidget(tabs), QString::fromLatin1(caption));
                      // Six tabs in 150 px make the tab bar scroll, leaving some captions behind
                      // its arrows.
                      tabs->setGeometry(0, 0, 150, 100);
                      return tabs;
                  },
                  Kind::Overflow},
        AuditCase{"ChineseMenuEntry",
                  [](QWidget* w) {
                      auto* b = new QToolButton(w);
                      b->setText(QStringLiteral("File"));
                      auto* menu = new QMenu(b);
                      menu->addAction(QStringLiteral("Open"));
                      // The Chinese entry sits in a menu that is never opened, so the audit has to
                      // walk a button's menu actions.
                      menu->addAction(kChineseText);
                      b->setMenu(menu);
                      b->adjustSize();
                      return b;
                  },
                  Kind::Chinese},
        AuditCase{"ChineseOnHiddenTabPage",
                  [](QWidget* w) {
                      auto* tabs = new QTabWidget(w);
                      tabs->addTab(new QLabel(QStringLiteral("General"), tabs), QStringLiteral("General"));
                      // The Chinese label is on the second page, which is not the current one; the
                      // default options must still reach it.
                      tabs->addTab(new QLabel(kChineseText, tabs), QStringLiteral("Axes"));
                      tabs->setGeometry(0, 0, 300, 200);
                      return tabs;
                  },
                  Kind::Chinese},
        AuditCase{"IconButtonWithoutAName",
                  [](QWidget* w) {
                      auto* t = new QToolButton(w);
                      // The button has an icon only, no text, so nothing tells a user what it
                      // does.
                      t->setIcon(w->style()->standardIcon(QStyle::SP_MediaPlay));
                      t->setGeometry(0, 0, 30, 24);
                      return t;
                  },
                  Kind::Unnamed},
        AuditCase{"FieldWithoutAName",
                  [](QWidget* w) {
                      // An empty line edit with no text or name is the second kind of unnamed
                      // control.
                      auto* e = new QLineEdit(w);
                      e->setGeometry(0, 0, 100, 24);
                      return e;
                  },
                  Kind::Unnamed}),
    [](const ::testing::TestParamInfo<AuditCase>& info) { return std::string(info.param.name); });

TEST(WidgetTextAudit, UserDataIsNotCheckedForChinese)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* name = new QLabel(kChineseText, &window);
    name->setObjectName(QStringLiteral("lblexprname"));
    layout->addWidget(name);
    showAndSettle(&window);

    // First asserts that the label is reported without options. This shows the zero that follows
    // comes from the userData filter and not from an audit that found nothing.
    ASSERT_EQ(count(AuditWidgetTexts(&window), Kind::Chinese, QStringLiteral("#lblexprname")), 1);
    WidgetTextAuditOptions options;
    // Widgets for which this returns true are left out of the Chinese check.
    options.userData = [](const QWidget* w) { return w->objectName() == QStringLiteral("lblexprname"); };
    EXPECT_EQ(count(AuditWidgetTexts(&window, options), Kind::Chinese, QStringLiteral("#lblexprname")), 0);
}

TEST(WidgetTextAudit, HiddenPagesAreWalkedOnlyWhenAskedAndTheCurrentPageStays)
{
    QWidget window;
    auto* tabs = new QTabWidget(&window);
    tabs->addTab(new QLabel(QStringLiteral("General"), tabs), QStringLiteral("General"));
    auto* hidden = new QLabel(kChineseText, tabs);
    hidden->setObjectName(QStringLiteral("hidden"));
    tabs->addTab(hidden, QStringLiteral("Axes"));
    (new QVBoxLayout(&window))->addWidget(tabs);
    showAndSettle(&window);

    WidgetTextAuditOptions currentOnly;
    // With allPages off, only the current tab page is walked, so the label on page 1 goes
    // unreported.
    currentOnly.allPages = false;
    EXPECT_EQ(count(AuditWidgetTexts(&window, currentOnly), Kind::Chinese, QStringLiteral("#hidden")), 0);
    EXPECT_EQ(count(AuditWidgetTexts(&window), Kind::Chinese, QStringLiteral("#hidden")), 1);
    // The default run visited page 1, yet the audit must leave the tab widget on page 0 as it
    // found it.
    EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST(WidgetTextAudit, ChineseCharacters)
{
    EXPECT_TRUE(ContainsChinese(kChineseText));
    // Full-width parentheses count as Chinese even when set among Latin letters.
    EXPECT_TRUE(ContainsChinese(QString::fromUtf8("Time\xef\xbc\x88s\xef\xbc\x89"))); // full-width parentheses
    EXPECT_TRUE(ContainsChinese(QString::fromUtf8("\xe3\x80\x82")));                  // ideographic full stop
    // A degree sign, Cyrillic letters and an ellipsis must not count as Chinese, so Russian texts
    // and units pass.
    EXPECT_FALSE(ContainsChinese(QStringLiteral(
        "Temperature(\u00b0C) \u0422\u0435\u043c\u043f\u0435\u0440\u0430\u0442\u0443\u0440\u0430 \u2026")));
}

TEST(WidgetTextAudit, PathNamesEveryLevel)
{
    QWidget window;
    window.setObjectName(QStringLiteral("fMain"));
    auto* panel = new QWidget(&window);
    panel->setObjectName(QStringLiteral("TitlePanel"));
    auto* button = new QPushButton(panel);
    button->setObjectName(QStringLiteral("btnFile"));
    // Each level is written as Class#objectName, from the given root down to the widget, joined
    // with "/". The window is never shown, since a path needs only the parent chain.
    EXPECT_EQ(ObjectPath(button, &window), QStringLiteral("QWidget#fMain/QWidget#TitlePanel/QPushButton#btnFile"));
}
