// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every dialog by the keyboard: Escape closes it as its cancel does and leaves what it
// sets as it was, Enter presses the button that goes on (OK, next, find, add) from
// wherever the focus stands.

#include "tests/engine/AcquisitionFakes.h"
#include "tests/support/KeyboardWalk.h"
#include "tests/support/TestSupport.h"

#include "chartview/dialogs/TFrm2DLineAdd.h"
#include "chartview/dialogs/TFrmLineList.h"
#include "chartview/dialogs/TFrmManualModel.h"
#include "chartview/dialogs/TFrmMarkerEditor.h"
#include "chartview/dialogs/TFrmModelFit.h"
#include "chartview/dialogs/TFrmSaveGridCol.h"
#include "chartview/dialogs/TFrmStraighten.h"
#include "chartview/dialogs/TFrmXYRange.h"
#include "engine/acquisition/TFilter.h"
#include "engine/calc/TGDMCalculator.h"
#include "engine/calc/TGDMManager.h"
#include "engine/calc/TZDCalculators.h"
#include "engine/calc/TZDManager.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/TWorkProgress.h"
#include "engine/core/uMsgBox.h"
#include "engine/sensors/uSensorIDs.h"
#include "engine/workbook/TLayout.h"
#include "engine/workbook/TLayoutPanelInfo.h"
#include "engine/workbook/TWorkBook.h"
#include "ui/dialogs/TFrmEquation.h"
#include "ui/dialogs/TFrmGdmAB.h"
#include "ui/dialogs/TFrmGdmConfig.h"
#include "ui/dialogs/TFrmRuns.h"
#include "ui/dialogs/TFrmTriggerEdit.h"
#include "ui/dialogs/TFrmTypedSampling.h"
#include "ui/dialogs/TFrmTypedValue.h"
#include "ui/dialogs/TFrmVariable.h"
#include "ui/dialogs/TFrmZDConfig.h"
#include "ui/exp/TFreePanel.h"
#include "ui/exp/TfClassViewCode.h"
#include "ui/forms/TFrmAppConfig.h"
#include "ui/forms/TFrmWorkProgress.h"
#include "ui/forms/TfWelcome.h"
#include "ui/import/TFrmTextEncoding.h"
#include "ui/package/TFrmDoSave.h"
#include "ui/report/TReportFindDialog.h"
#include "ui/views/TFrmCustomGrid.h"
#include "ui/views/TFrmGrid.h"
#include "ui/views/TFrmGridCol.h"
#include "widgets/TFrmPrompt.h"
#include "widgets/TScriptedSeams.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace qlx;

namespace {

// Builds the path of one language folder under the source tree's resources/Lang, ending in a
// slash; Env passes "CHS".
QString LanguageFolder(const QString& folder)
{
    return qlxtest::sourceDir() + QStringLiteral("/resources/Lang/") + folder + u'/';
}

// What the dialogs work on: settings with the shipped Chinese definitions, a
// collector with a temperature sensor and a photogate, its sampling filter, the
// photogate and rotation managers, a workbook and a report text.
struct Env {
    // The managers take the address of source, which is declared first and so already built. Its
    // sensor pointer is only set in the body below, before RefreshSensors first asks it for a
    // channel.
    Env()
        : gdm(&source)
        , zd(&source)
        , workbook(nullptr)
    {
        // LanguageDir and InterfaceType must be set before ResetLanguageTexts, which reloads the
        // texts, so button captions such as kOK read in Chinese.
        scope.globals().LanguageDir = LanguageFolder(QStringLiteral("CHS"));
        scope.globals().InterfaceType = 1;
        ResetLanguageTexts();
        // The registrations are undone in the destructor, so each Env leaves the calculator
        // classes as it found them.
        RegisterGDMCalcClasses();
        RegisterZDCalcClasses();
        sensors = std::make_shared<qlxtest::FakeSensors>();
        sensors->names = {{1, QStringLiteral("温度")}, {SensorIDs().PhotogateSensorID, QStringLiteral("光电门")}};
        sensors->units = {{1, QStringLiteral("℃")}};
        // Four channels get sensors: a temperature sensor, two photogates and a rotation sensor.
        // The rotation case later checks channel 4.
        sensors->Plug(1, 1);
        sensors->Plug(2, SensorIDs().PhotogateSensorID);
        sensors->Plug(3, SensorIDs().PhotogateSensorID);
        sensors->Plug(4, SensorIDs().RotationSensorID);
        // source only forwards GetChannelSensorID to the fakes. It does not own them; sensors
        // keeps them alive.
        source.s = sensors.get();
        TFilterContext context;
        context.Settings = &scope.globals();
        // The shared pointer is copied, so the filter shares the fake sensors with the dialogs
        // that get *sensors.
        context.Sensors = sensors;
        filter = std::make_unique<TFilter>(std::move(context));
        zd.SetNeedSensorID(SensorIDs().RotationSensorID);
        zd.RefreshSensors();
    }
    // Runs after all members are gone only in reverse declaration order; the unregister calls pair
    // with the register calls in the constructor.
    ~Env()
    {
        UnregisterGDMCalcClasses();
        UnregisterZDCalcClasses();
    }

    // Adapts the fake sensors to the calculator managers' interface. s stays null until the
    // constructor body sets it.
    struct Source : ICalcSensorSource {
        qlxtest::FakeSensors* s = nullptr;
        int GetChannelSensorID(int channel) const override { return s->GetChannelSensorID(channel); }
    } source;
    TGlobalsScope scope;
    // Records the messages the dialogs raise instead of showing them.
    TRecordingMessageSink messages;
    // File choosers and the dialogs a button opens give up at once.
    TScriptedSeams seams;
    std::shared_ptr<qlxtest::FakeSensors> sensors;
    std::unique_ptr<TFilter> filter;
    TGDMManager gdm;
    TZDManager zd;
    // The workbook the formula, column, run and line dialogs are built on.
    TWorkBook workbook;
    QTextEdit report;
    TWorkProgress progress;
};

using Make = std::function<std::unique_ptr<QDialog>(Env&)>;
using Touch = std::function<void(QDialog&)>;
using Unchanged = std::function<bool(Env&)>;

// One row per dialog, shared by the Escape and Enter suites.
struct DialogCase {
    // Also the gtest case name, through kCaseName and PrintTo, so it must stay a plain identifier.
    const char* name;
    // Called once per test, so every test opens a fresh dialog on a fresh Env.
    Make make;
    // The button Enter presses, by its text; empty where the dialog has no button
    // that goes on (a list to look at, a progress).
    const char* enterButton;
    // Enter closes the dialog with OK as it opens.
    bool enterAccepts;
    // A change made in the dialog before Escape, and the check that it went nowhere.
    Touch touch = {};
    // When empty, the Escape test only checks that the dialog closed as rejected.
    Unchanged unchanged = {};
    friend void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }
};

// The arguments are captured by value, so each call to the returned Make builds a new dialog from
// the same copies. The Env is ignored.
template <class T, class... Args>
Make Plain(Args... args)
{
    return [=](Env&) -> std::unique_ptr<QDialog> { return std::make_unique<T>(args...); };
}

// A button's text without its mnemonic: "确定(&O)", "&OK" and "确定" all read "确定".
QString Bare(QString text)
{
    // Strips a trailing "(&X)" first, then every remaining '&': "确定(&O)" loses "(&O)", and "&OK"
    // becomes "OK".
    static const QRegularExpression suffix(QStringLiteral("\\(&.\\)$"));
    return text.remove(suffix).remove(u'&');
}

// Returns the first visible push button whose bare text matches, or null. Hidden buttons, such as
// those on a wizard page not shown, are skipped.
QPushButton* ButtonByText(QDialog& dialog, const QString& text)
{
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->isVisible() && Bare(b->text()) == text)
            return b;
    return nullptr;
}

// The key goes where a person's would: to the focused control, which passes on what
// it does not use.
void Press(QDialog& dialog, Qt::Key key)
{
    // The focus may be null or still in another window; the key then goes to the dialog itself.
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != &dialog)
        target = &dialog;
    QTest::keyClick(target, key);
}

class DialogKeys : public ::testing::TestWithParam<DialogCase> {
protected:
    // Activating the window and processing events lets the focus settle before any key is sent.
    std::unique_ptr<QDialog> open()
    {
        std::unique_ptr<QDialog> dialog = GetParam().make(env);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        QApplication::processEvents();
        return dialog;
    }
    // Declared in the fixture while each dialog is a local of the test body, so the dialog, which
    // refers to env's members, is destroyed first.
    Env env;
};

using DialogEscape = DialogKeys;

TEST_P(DialogEscape, ClosesItAsCancelAndChangesNothing)
{
    std::unique_ptr<QDialog> dialog = open();
    // The change is made while the dialog is open, so the unchanged check proves Escape did not
    // carry it over.
    if (GetParam().touch)
        GetParam().touch(*dialog);
    Press(*dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    // Rejected is what cancel gives; a dialog hidden any other way would show a different result.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    if (GetParam().unchanged) {
        EXPECT_TRUE(GetParam().unchanged(env));
    }
}

using DialogEnter = DialogKeys;

TEST_P(DialogEnter, PressesTheButtonThatGoesOnFromEveryControl)
{
    const QString text = QString::fromUtf8(GetParam().enterButton);
    std::unique_ptr<QDialog> dialog = open();
    // The empty button text is what sends the Welcome case here, the only one in WithEnter without
    // a button.
    if (text.isEmpty()) {
        // A window without buttons takes Enter itself.
        Press(*dialog, Qt::Key_Return);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        return;
    }
    QPushButton* button = ButtonByText(*dialog, text);
    ASSERT_TRUE(button) << text.toStdString();
    // From each control that takes the focus and leaves Enter alone (a push button
    // presses itself).
    QList<QWidget*> stops;
    // A control with a focus proxy is left out because the proxy is the one that takes the focus.
    // Push buttons are left out because Enter on them presses themselves.
    for (QWidget* w : dialog->findChildren<QWidget*>())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
            !qobject_cast<QPushButton*>(w))
            stops.append(w);
    // Null stands for the dialog with nothing focused.
    stops.append(nullptr); // the dialog itself, nothing focused
    for (QWidget* stop : stops) {
        SCOPED_TRACE(
            stop ? (QString::fromLatin1(stop->metaObject()->className()) + u'#' + stop->objectName()).toStdString()
                 : std::string("no focus"));
        // A closed dialog, or a wizard gone on to its next page.
        if (!dialog->isVisible() || !button->isVisible())
            break;
        // TabFocusReason focuses each control as a Tab would.
        if (stop)
            stop->setFocus(Qt::TabFocusReason);
        else if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        // A new spy per stop, so each press must click the button exactly once, not once in total.
        QSignalSpy clicked(button, &QPushButton::clicked);
        Press(*dialog, Qt::Key_Return);
        EXPECT_EQ(clicked.count(), 1);
    }
    // The first press has already closed the dialog, and the loop stopped there; this checks that
    // the close was an accept.
    if (GetParam().enterAccepts) {
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
}

// The OK button's text under the Chinese texts Env loads.
const char* const kOK = "确定";

// An unchecked cast, valid only for the dialog built by the Trigger row.
TFrmTriggerEdit* Trigger(QDialog& d)
{
    return static_cast<TFrmTriggerEdit*>(&d);
}

const DialogCase kDialogs[] = {
    {"Trigger",
     [](Env& e) -> std::unique_ptr<QDialog> { return std::make_unique<TFrmTriggerEdit>(*e.filter, *e.sensors); }, kOK,
     true,
     [](QDialog& d) {
         // Turns on a sensor trigger with a channel and value. The unchanged check then expects
         // the filter's trigger still disabled and its output channel still 0.
         Trigger(d)->SensorTrigger()->click();
         Trigger(d)->ChannelBox()->setCurrentIndex(0);
         Trigger(d)->ValueEdit()->setText(QStringLiteral("12"));
     },
     [](Env& e) { return !e.filter->Trigger().Enabled && e.filter->OutputRule().Channel == 0; }},
    {"PhotogateWizard",
     [](Env& e) -> std::unique_ptr<QDialog> {
         // The photogate trigger flag is set to a known false first, so the check after Escape
         // means something.
         e.filter->SetGDMTrigger(false);
         return std::make_unique<TFrmGdmConfig>(e.gdm, *e.filter, *e.sensors);
     },
     "下一步",
     false,
     {},
     [](Env& e) { return !e.filter->GDMTrigger(); }},
    {"Rotation", [](Env& e) -> std::unique_ptr<QDialog> { return std::make_unique<TFrmZDConfig>(e.zd, *e.sensors); },
     kOK, false,
     [](QDialog& d) {
         // Ticks every wheel box. After Escape, channel 4 must still have no rotation calculators.
         for (QCheckBox* box : static_cast<TFrmZDConfig&>(d).WheelBoxes())
             box->setChecked(true);
     },
     [](Env& e) { return e.zd.Calculators(4).empty(); }},
    {"Gates",
     [](Env& e) -> std::unique_ptr<QDialog> { return std::make_unique<TFrmGdmAB>(*e.sensors); },
     kOK,
     false,
     [](QDialog& d) {
         auto& gates = static_cast<TFrmGdmAB&>(d);
         // Picks different photogates for A and B; the row has no unchanged check.
         gates.GateABox()->setCurrentIndex(1);
         gates.GateBBox()->setCurrentIndex(2);
     },
     {}},
    {"Formulas", [](Env& e) -> std::unique_ptr<QDialog> { return std::make_unique<TFrmEquation>(e.workbook); }, "增加",
     false},
    {"VariableEditor", Plain<TFrmGrid>(), "", false},
    {"Welcome",
     [](Env&) -> std::unique_ptr<QDialog> {
         auto welcome = std::make_unique<TfWelcome>();
         // The welcome window is made modal here for the test.
         welcome->setModal(true);
         return welcome;
     },
     "", true},
    {"Variable", Plain<TFrmVariable>(), kOK, false},
    {"TypedValue", Plain<TFrmTypedValue>(QStringLiteral("m"), QStringLiteral("kg"), 1), kOK, false},
    {"TypedSampling", Plain<TFrmTypedSampling>(QStringLiteral("m"), QStringLiteral("kg"), true), kOK, false},
    {"TextEncoding", Plain<TFrmTextEncoding>(QByteArray("a,b\n1,2\n"), QByteArray("UTF-8")), kOK, true},
    {"TableColumns", Plain<TFrmCustomGrid>(), kOK, true},
    {"ColumnFormat", [](Env& e) -> std::unique_ptr<QDialog> { return std::make_unique<TFrmGridCol>(e.workbook); }, kOK,
     false},
    {"Runs",
     [](Env& e) -> std::unique_ptr<QDialog> { return std::make_unique<TFrmRuns>(e.workbook, [] { return true; }); }, "",
     false},
    {"SavePackage", Plain<TFrmDoSave>(), kOK, false},
    // Its OK writes the settings file: Escape alone here.
    {"Settings", Plain<TFrmAppConfig>(static_cast<TSkinController*>(nullptr)), "", false},
    {"ClassView", Plain<TfClassViewCode>(), "", false},
    {"Find", [](Env& e) -> std::unique_ptr<QDialog> { return std::make_unique<TReportFindDialog>(e.report, false); },
     "查找下一个", false},
    {"Replace", [](Env& e) -> std::unique_ptr<QDialog> { return std::make_unique<TReportFindDialog>(e.report, true); },
     "查找下一个", false},
    {"Prompt",
     [](Env&) -> std::unique_ptr<QDialog> {
         auto prompt = std::make_unique<TFrmPrompt>();
         prompt->SetTextMode(QStringLiteral("a"));
         return prompt;
     },
     kOK, true},
    {"LineList", Plain<TFrmLineList>(), kOK, false},
    {"AxisRange", Plain<TFrmXYRange>(), kOK, false},
    {"Marker", Plain<TFrmMarkerEditor>(), kOK, true},
    {"ManualModel", Plain<TFrmManualModel>(std::vector<double>{0, 1, 2}, std::vector<double>{0, 1, 4}), kOK, false},
    {"ModelFit", Plain<TFrmModelFit>(std::vector<double>{0, 1, 2}, std::vector<double>{0, 1, 4}), "拟合", false},
    {"Straighten", Plain<TFrmStraighten>(TStraightenSource{}), kOK, false},
    {"NewLine", [](Env& e) -> std::unique_ptr<QDialog> { return std::make_unique<TFrm2DLineAdd>(&e.workbook); }, "增加",
     false},
    {"SaveColumn", [](Env& e) -> std::unique_ptr<QDialog> { return std::make_unique<TFrmSaveGridCol>(&e.workbook); },
     kOK, false},
};

// Drops the rows with neither a button nor an Enter that accepts: VariableEditor, Runs, Settings
// and ClassView get only the Escape test.
std::vector<DialogCase> WithEnter()
{
    std::vector<DialogCase> out;
    for (const DialogCase& c : kDialogs)
        if (*c.enterButton || c.enterAccepts)
            out.push_back(c);
    return out;
}

// One generic lambda names the cases of both suites.
const auto kCaseName = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(Every, DialogEscape, ::testing::ValuesIn(kDialogs), kCaseName);
INSTANTIATE_TEST_SUITE_P(Confirming, DialogEnter, ::testing::ValuesIn(WithEnter()), kCaseName);

// Escape in the progress window stops the work rather than hiding the window while
// the work goes on.
TEST(WorkProgressKeys, EscapeCancelsTheWork)
{
    TGlobalsScope scope;
    ResetLanguageTexts();
    TWorkProgress progress;
    TFrmWorkProgress window(QStringLiteral("x"), progress);
    window.show();
    QApplication::setActiveWindow(&window);
    // Escape goes straight to the window, with no control inside focused.
    QTest::keyClick(&window, Qt::Key_Escape);
    // The window's cancel must reach the shared TWorkProgress.
    EXPECT_TRUE(progress.Cancelled());
}

// The text panels of a free page take Tab to go on to the next panel; Enter and the
// other keys stay theirs, so a note still gets its new lines.
class FreePanelTab : public ::testing::TestWithParam<const QString*> { };

TEST_P(FreePanelTab, GoesOnFromTheTextOfAPanel)
{
    TGlobalsScope scope;
    ResetLanguageTexts();
    TLayout layout;
    layout.Index = 3;
    layout.Type = TLayout::kTypeNormal;
    TLayoutPanelInfo record;
    record.Name = QStringLiteral("pl_3_0");
    record.Style = *GetParam();
    record.Width = 300;
    record.Height = 200;
    QWidget page;
    page.resize(700, 500);
    // Buttons before and after the panel, so the walk can show that Tab enters the panel's text
    // and leaves it for the next control.
    auto* before = new QPushButton(QStringLiteral("before"), &page);
    before->setObjectName(QStringLiteral("before"));
    auto* panel = new TFreePanel(&page, layout, record);
    panel->move(20, 40);
    panel->show();
    auto* after = new QPushButton(QStringLiteral("after"), &page);
    after->setObjectName(QStringLiteral("after"));
    // The panel spans x 20 to 320, so "after" at x 400 lies past it.
    after->move(400, 0);
    page.show();
    QApplication::setActiveWindow(&page);
    before->setFocus();
    // Walks Tab from "before". An empty description is what a walk without problems gives.
    const qlxtest::KeyboardWalkResult walked = qlxtest::WalkWithTab(&page);
    EXPECT_TRUE(qlxtest::DescribeWalk(walked).isEmpty()) << qlxtest::DescribeWalk(walked).toStdString();

    // Checked only where the panel builds a plain text edit. Return must insert a line break,
    // giving "a\nb", and not move the focus.
    if (auto* note = panel->findChild<QPlainTextEdit*>()) {
        note->setFocus();
        QTest::keyClicks(note, QStringLiteral("a"));
        QTest::keyClick(note, Qt::Key_Return);
        QTest::keyClicks(note, QStringLiteral("b"));
        EXPECT_EQ(note->toPlainText(), QStringLiteral("a\nb"));
    }
}

// Cases are passed as pointers to the style strings and named by comparing the pointer, not the
// text.
INSTANTIATE_TEST_SUITE_P(Kinds, FreePanelTab,
                         ::testing::Values(&TLayoutPanelInfo::kStyleMemo, &TLayoutPanelInfo::kStyleEditor),
                         [](const auto& info) {
                             return info.param == &TLayoutPanelInfo::kStyleMemo ? std::string("Memo")
                                                                                : std::string("Editor");
                         });

} // namespace
