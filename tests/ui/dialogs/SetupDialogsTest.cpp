// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/engine/AcquisitionFakes.h"
#include "tests/support/Prerequisite.h"
#include "tests/support/TestSupport.h"

#include "base/TIniFile.h"
#include "engine/acquisition/TFilter.h"
#include "engine/calc/TGDMCalculator.h"
#include "engine/calc/TGDMManager.h"
#include "engine/calc/TZDCalculators.h"
#include "engine/calc/TZDManager.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/core/uStrictNumber.h"
#include "engine/sensors/uSensorIDs.h"
#include "ui/dialogs/TFrmGdmAB.h"
#include "ui/dialogs/TFrmGdmConfig.h"
#include "ui/dialogs/TFrmTriggerEdit.h"
#include "ui/dialogs/TFrmZDConfig.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace qlx;

namespace {

// Drives the setup dialogs (trigger editor, rotation configuration, two-gate picker and photogate
// wizard) through their widgets against a fake collector, then checks what each wrote into the
// filter or calculator manager and what the recording message sink received. Each fixture builds
// fresh scoped globals, registers the gate and rotation calculator kinds for the test's lifetime,
// and plugs sensor IDs into channels before a dialog is built, since a dialog lists the channels
// when constructed. Wizard tests walk pages in order (types, quantities, parameters), with Back
// returning to the quantities. A parameterized check reads each shipped wizard file and requires
// every offered quantity and shade to name a registered calculator kind.
constexpr std::int32_t kTemperature = 1;
constexpr std::int32_t kForce = 2;

// Builds the path of a language folder under the source tree's resources/Lang and ends it with a
// slash, so callers can append a file name such as GDM.ini directly.
QString LanguageFolder(const QString& folder)
{
    return qlxtest::sourceDir() + QStringLiteral("/resources/Lang/") + folder + u'/';
}

// Settings with the shipped Chinese definitions, default texts, the calculator kinds,
// recorded message boxes, a filter and a collector whose channels a test fills.
class SetupDialogs : public ::testing::Test {
protected:
    // InterfaceType 1 is the setting under which the trigger dialog lists four channels. The
    // filter's context points at the scoped globals and shares the fake sensors, so the filter and
    // every dialog look at the same collector that tests later plug into.
    SetupDialogs()
    {
        scope.globals().LanguageDir = LanguageFolder(QStringLiteral("CHS"));
        scope.globals().InterfaceType = 1;
        ResetLanguageTexts();
        RegisterGDMCalcClasses();
        RegisterZDCalcClasses();
        sensors = std::make_shared<qlxtest::FakeSensors>();
        // Only these three IDs have names; the rotation sensor has none, and units exist only for
        // temperature and force, which the trigger dialog's unit label reads.
        sensors->names = {{kTemperature, QStringLiteral("温度")},
                          {kForce, QStringLiteral("力")},
                          {ids().PhotogateSensorID, QStringLiteral("光电门")}};
        sensors->units = {{kTemperature, QStringLiteral("℃")}, {kForce, QStringLiteral("N")}};
        TFilterContext context;
        context.Settings = &scope.globals();
        context.Sensors = sensors;
        filter = std::make_unique<TFilter>(std::move(context));
    }
    // Unregistering both calculator registries here keeps the registered kinds tied to a single
    // test's lifetime.
    ~SetupDialogs() override
    {
        UnregisterGDMCalcClasses();
        UnregisterZDCalcClasses();
    }
    // Shortcut to the sensor ID constants for the photogate and rotation sensors.
    static const TSensorIDConstants& ids() { return SensorIDs(); }

    // Declared first, so it is built before and destroyed after the filter that holds a pointer to
    // its globals.
    TGlobalsScope scope;
    // Tests read shown for each recorded message's text and kind, and clear it between steps so a
    // count of one belongs to the step just taken.
    TRecordingMessageSink messages;
    std::shared_ptr<qlxtest::FakeSensors> sensors;
    std::unique_ptr<TFilter> filter;
};

// ---------------------------------------------------------------- trigger dialog

using TriggerDialog = SetupDialogs;

TEST_F(TriggerDialog, OffersTheCollectorsChannelsAndHidesEventSensors)
{
    // Channels 2 and 3 hold the photogate and rotation sensors; the list shows them like the empty
    // channel 4, under the no-sensor text.
    sensors->Plug(1, kTemperature);
    sensors->Plug(2, ids().PhotogateSensorID);
    sensors->Plug(3, ids().RotationSensorID);
    sensors->Plug(5, kForce);
    const QString none = LangTexts().UTrigger_NoSensor;
    {
        // The inner scope destroys this dialog before InterfaceType changes, since a new dialog
        // reads the channel count when it is built.
        TFrmTriggerEdit dialog(*filter, *sensors);
        ASSERT_EQ(dialog.ChannelBox()->count(), 4);
        EXPECT_EQ(dialog.ChannelBox()->itemText(0), QStringLiteral("温度"));
        EXPECT_EQ(dialog.ChannelBox()->itemText(1), none);
        EXPECT_EQ(dialog.ChannelBox()->itemText(2), none);
        EXPECT_EQ(dialog.ChannelBox()->itemText(3), none);
        // With no trigger set on the filter, the dialog opens on the no-trigger choice with the
        // channel box disabled.
        EXPECT_TRUE(dialog.NoTrigger()->isChecked());
        EXPECT_FALSE(dialog.ChannelBox()->isEnabled());
    }
    // InterfaceType 8 gives a six-entry list, so channel 5 becomes visible at index 4 with the
    // force name.
    scope.globals().InterfaceType = 8;
    TFrmTriggerEdit six(*filter, *sensors);
    ASSERT_EQ(six.ChannelBox()->count(), 6);
    EXPECT_EQ(six.ChannelBox()->itemText(4), QStringLiteral("力"));
}

TEST_F(TriggerDialog, AChannelWithoutUsableSensorIsRefusedSilently)
{
    sensors->Plug(2, ids().PhotogateSensorID);
    TFrmTriggerEdit dialog(*filter, *sensors);
    dialog.show();
    dialog.SensorTrigger()->setChecked(true);
    EXPECT_FALSE(dialog.Apply()); // nothing chosen
    // Index 1 is channel 2, the photogate, listed as no sensor: the rule box stays disabled and
    // Apply refuses without any message box, leaving the trigger disabled and the output rule's
    // channel at 0.
    dialog.ChannelBox()->setCurrentIndex(1);
    EXPECT_FALSE(dialog.RuleBox()->isEnabled());
    EXPECT_FALSE(dialog.Apply());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(filter->Trigger().Enabled);
    EXPECT_EQ(filter->OutputRule().Channel, 0);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(TriggerDialog, ASensorTriggerIsWrittenToTriggerAndOutputRuleAndShownAgain)
{
    sensors->Plug(2, kForce);
    {
        TFrmTriggerEdit dialog(*filter, *sensors);
        dialog.SensorTrigger()->setChecked(true);
        // Index 1 is channel 2 with the force sensor, so the rule box enables and the unit label
        // shows the force unit N.
        dialog.ChannelBox()->setCurrentIndex(1);
        EXPECT_TRUE(dialog.RuleBox()->isEnabled());
        EXPECT_EQ(dialog.UnitLabel()->text(), QStringLiteral("N"));
        dialog.RuleBox()->setCurrentIndex(1);
        // The padded text is accepted and stored as 0.5, so Apply trims before parsing.
        dialog.ValueEdit()->setText(QStringLiteral(" 0.5 "));
        ASSERT_TRUE(dialog.Apply());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // Apply writes the same channel, sensor, rule and threshold into both the trigger and the
    // output rule, and the filter is not yet triggered.
    const TTriggerSettings t = filter->Trigger();
    EXPECT_TRUE(t.Enabled);
    EXPECT_EQ(t.Channel, 2);
    EXPECT_EQ(t.SensorID, kForce);
    EXPECT_EQ(t.Rule, 1);
    EXPECT_DOUBLE_EQ(t.Threshold, 0.5);
    EXPECT_FALSE(filter->Triggered());
    const TOutputRule o = filter->OutputRule();
    EXPECT_EQ(o.Channel, 2);
    EXPECT_EQ(o.SensorID, kForce);
    EXPECT_EQ(o.Rule, 1);
    EXPECT_DOUBLE_EQ(o.Threshold, 0.5);

    // A new dialog reads the stored settings back; the threshold is shown with two decimals, 0.5
    // as 0.50.
    TFrmTriggerEdit again(*filter, *sensors);
    EXPECT_TRUE(again.SensorTrigger()->isChecked());
    EXPECT_EQ(again.ChannelBox()->currentIndex(), 1);
    EXPECT_EQ(again.RuleBox()->currentIndex(), 1);
    EXPECT_EQ(again.ValueEdit()->text(), QStringLiteral("0.50"));
    EXPECT_TRUE(again.ValueEdit()->isEnabled());
}

TEST_F(TriggerDialog, PointsBeforeTheTriggerAreSetWithTheChannelAndShownAgain)
{
    sensors->Plug(1, kTemperature);
    {
        TFrmTriggerEdit dialog(*filter, *sensors);
        QSpinBox* before = dialog.BeforeBox();
        ASSERT_TRUE(before);
        EXPECT_EQ(before->value(), 0) << "recording starts at the trigger unless asked";
        // The points-before box is enabled only while a sensor trigger with a chosen channel is
        // selected, and its ceiling is TFilter::kMaxPointsBefore.
        EXPECT_FALSE(before->isEnabled());
        dialog.SensorTrigger()->setChecked(true);
        EXPECT_FALSE(before->isEnabled()) << "no channel chosen yet";
        dialog.ChannelBox()->setCurrentIndex(0);
        EXPECT_TRUE(before->isEnabled());
        EXPECT_EQ(before->maximum(), TFilter::kMaxPointsBefore);
        before->setValue(1000);
        ASSERT_TRUE(dialog.Apply());
    }
    EXPECT_EQ(filter->Trigger().PointsBefore, 1000);

    {
        TFrmTriggerEdit again(*filter, *sensors);
        EXPECT_EQ(again.BeforeBox()->value(), 1000);
        EXPECT_TRUE(again.BeforeBox()->isEnabled());
        // Choosing no trigger disables the box again, and Apply then stores zero points before
        // together with the disabled trigger.
        again.NoTrigger()->setChecked(true);
        EXPECT_FALSE(again.BeforeBox()->isEnabled());
        ASSERT_TRUE(again.Apply());
    }
    EXPECT_FALSE(filter->Trigger().Enabled);
    EXPECT_EQ(filter->Trigger().PointsBefore, 0) << "no trigger keeps nothing from before one";
}

TEST_F(TriggerDialog, NoTriggerSwitchesTheOutputRuleOffWhateverChannelWasPicked)
{
    sensors->Plug(3, kTemperature);
    // Trigger and output rule both start on channel 3 with threshold 20, so the box opens at index
    // 2.
    filter->SetTrigger({true, 3, kTemperature, 20.0, 0});
    filter->SetOutputRule({3, kTemperature, 20.0, 0});
    TFrmTriggerEdit dialog(*filter, *sensors);
    EXPECT_EQ(dialog.ChannelBox()->currentIndex(), 2);
    // No trigger disables the value edit, and Apply clears the output rule's channel to 0 although
    // channel 3 stays selected in the box.
    dialog.NoTrigger()->setChecked(true);
    EXPECT_FALSE(dialog.ValueEdit()->isEnabled());
    ASSERT_TRUE(dialog.Apply());
    EXPECT_FALSE(filter->Trigger().Enabled);
    EXPECT_EQ(filter->OutputRule().Channel, 0);
}

TEST_F(TriggerDialog, AThresholdThatIsNoFiniteNumberRevertsAndKeepsTheDialog)
{
    sensors->Plug(1, kTemperature);
    filter->SetTrigger({true, 1, kTemperature, 25.0, 0});
    // Each text is refused by Apply, the edit reverts to the stored 25 shown as 25.00, and the
    // filter keeps 25.0; the empty text is refused like the non-numbers.
    for (const char* typed : {"nan", "inf", "1.5x", ""}) {
        TFrmTriggerEdit dialog(*filter, *sensors);
        dialog.ValueEdit()->setText(QString::fromLatin1(typed));
        EXPECT_FALSE(dialog.Apply()) << typed;
        EXPECT_EQ(dialog.ValueEdit()->text(), QStringLiteral("25.00")) << typed;
        EXPECT_DOUBLE_EQ(filter->Trigger().Threshold, 25.0);
    }
}

TEST_F(TriggerDialog, TheCloseRequestDoesNotCloseItAndEscapeCancels)
{
    // close() leaves the dialog visible, while an Escape key press hides it with the Rejected
    // result.
    TFrmTriggerEdit dialog(*filter, *sensors);
    dialog.show();
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// ---------------------------------------------------------------- rotation dialog

class RotationDialog : public SetupDialogs {
protected:
    RotationDialog()
        : manager(&source)
    {
        // Every rotation test starts with the rotation sensor on channel 2; RotationRefusals
        // replaces it with ID 0 for the no-sensor case.
        sensors->Plug(2, ids().RotationSensorID);
    }
    // The manager looks at the same collector as the dialog.
    struct Source : ICalcSensorSource {
        // Stays null until SetUp, which gtest runs after the fixture constructor, so the manager
        // may query channels only from then on.
        qlxtest::FakeSensors* s = nullptr;
        int GetChannelSensorID(int channel) const override { return s->GetChannelSensorID(channel); }
    } source;
    void SetUp() override { source.s = sensors.get(); }
    // Declared after source, so source is constructed before the manager receives its address.
    TZDManager manager;
};

TEST_F(RotationDialog, TickedPulleyQuantitiesBecomeRecordsInGroupOrder)
{
    TFrmZDConfig dialog(manager, *sensors);
    // Five wheel quantities are offered; ticking index 4 before index 3 still yields records in
    // box order, displacement then speed.
    ASSERT_EQ(dialog.WheelBoxes().size(), 5);
    dialog.WheelBoxes()[4]->setChecked(true); // speed
    dialog.WheelBoxes()[3]->setChecked(true); // displacement
    // Parameter index 1 reads back as 1.55 from Param(); the wheel device is type 0, and both
    // calculators appear under Calculators(1) with no intervals counted.
    dialog.ParamBox()->setCurrentIndex(1);
    ASSERT_TRUE(dialog.Apply());
    ASSERT_EQ(manager.CalcRecords().size(), 2);
    EXPECT_EQ(manager.CalcRecords()[0].CalcType, QStringLiteral("Displacement"));
    EXPECT_EQ(manager.CalcRecords()[0].DeviceType, QStringLiteral("Wheel"));
    EXPECT_EQ(manager.CalcRecords()[1].CalcType, QStringLiteral("Speed"));
    EXPECT_DOUBLE_EQ(manager.Param(), 1.55);
    EXPECT_EQ(manager.DeviceType(), 0);
    EXPECT_TRUE(manager.ChannelHasSensor(2));
    EXPECT_EQ(manager.Calculators(1).size(), 2u);
    EXPECT_EQ(manager.IntervalCount(), 0);
}

TEST_F(RotationDialog, TheGearHasItsOwnQuantitiesAndParameter)
{
    TFrmZDConfig dialog(manager, *sensors);
    // The gear button hides the wheel group, shows the gear group and swaps label, unit and
    // default parameter, so the box shows 0.2617.
    dialog.GearButton()->click();
    EXPECT_FALSE(dialog.WheelGroup()->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.GearGroup()->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.ParamLabel()->text(), LangTexts().UZD_Param1);
    EXPECT_EQ(dialog.ParamUnit()->text(), QStringLiteral("mm"));
    EXPECT_EQ(dialog.ParamBox()->currentText(), QStringLiteral("0.2617"));
    // The first gear box is the Angle quantity; Apply records it with the Gear device, device type
    // 1 and parameter 0.2617.
    dialog.GearBoxes()[0]->setChecked(true);
    ASSERT_TRUE(dialog.Apply());
    ASSERT_EQ(manager.CalcRecords().size(), 1);
    EXPECT_EQ(manager.CalcRecords()[0].CalcType, QStringLiteral("Angle"));
    EXPECT_EQ(manager.CalcRecords()[0].DeviceType, QStringLiteral("Gear"));
    EXPECT_EQ(manager.DeviceType(), 1);
    EXPECT_DOUBLE_EQ(manager.Param(), 0.2617);
}

// One refusal case: whether a wheel box is ticked, the parameter text typed, whether channel 2
// keeps its rotation sensor, the expected message as a pointer to a TLanguageTexts member, and the
// parameter text expected after Apply.
struct RotationRefusal {
    const char* name;
    bool tick;
    const char* param;
    bool sensor;
    QString TLanguageTexts::*message; // null: no message
    const char* paramAfter;
};

// Combines the rotation fixture, whose channel 2 holds a rotation sensor, with the refusal cases
// listed below.
class RotationRefusals : public RotationDialog, public ::testing::WithParamInterface<RotationRefusal> { };

TEST_P(RotationRefusals, KeepTheDialogOpenAndTheManagerEmpty)
{
    const RotationRefusal& c = GetParam();
    // Plugging ID 0 into channel 2 takes away the rotation sensor the fixture put there.
    if (!c.sensor)
        sensors->Plug(2, 0);
    TFrmZDConfig dialog(manager, *sensors);
    dialog.show();
    if (c.tick)
        dialog.WheelBoxes()[0]->setChecked(true);
    // setEditText types into the editable parameter box as a user would, rather than choosing one
    // of its entries.
    dialog.ParamBox()->setEditText(QString::fromUtf8(c.param));
    EXPECT_FALSE(dialog.Apply());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(manager.CalcRecords().isEmpty());
    // The member pointer is applied to the current texts, so the expected message follows
    // whichever language is loaded.
    if (c.message) {
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].text, LangTexts().*(c.message));
    } else {
        EXPECT_TRUE(messages.shown.isEmpty());
    }
    EXPECT_EQ(dialog.ParamBox()->currentText(), QString::fromUtf8(c.paramAfter));
}

// Letters and inf revert to 0.55 without any message, zero and negative values stay in the box and
// raise UZD_Param, and a valid parameter without the sensor raises UZD_SensorNeed; each case's
// name becomes the test's name suffix.
INSTANTIATE_TEST_SUITE_P(
    Checks, RotationRefusals,
    ::testing::Values(RotationRefusal{"NothingTicked", false, "1", true, &TLanguageTexts::UGDMWizard_Select, "1"},
                      RotationRefusal{"Letters", true, "abc", true, nullptr, "0.55"},
                      RotationRefusal{"Infinite", true, "inf", true, nullptr, "0.55"},
                      RotationRefusal{"Zero", true, "0", true, &TLanguageTexts::UZD_Param, "0"},
                      RotationRefusal{"Negative", true, "-2", true, &TLanguageTexts::UZD_Param, "-2"},
                      RotationRefusal{"NoRotationSensor", true, "0.55", false, &TLanguageTexts::UZD_SensorNeed,
                                      "0.55"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RotationDialog, CancelClearsTheManagersCalculators)
{
    // The manager first gets the rotation-sensor requirement and one Angle record so that
    // Calculators(1) holds one calculator; Cancel must empty it and reject the dialog.
    manager.SetNeedSensorID(ids().RotationSensorID);
    manager.RefreshSensors();
    manager.SetCalcRecords({{QStringLiteral("Angle"), QStringLiteral("Wheel")}});
    ASSERT_EQ(manager.Calculators(1).size(), 1u);
    TFrmZDConfig dialog(manager, *sensors);
    dialog.Cancel();
    EXPECT_TRUE(manager.Calculators(1).empty());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// ---------------------------------------------------------------- gate dialog

using GateDialog = SetupDialogs;

TEST_F(GateDialog, RefusesTheSameChannelAndChannelsWithoutPhotogate)
{
    // Channels 1 and 3 hold photogates, 4 holds force and 2 is empty; each gate box entry is the
    // channel text, number and sensor name or the no-sensor text.
    sensors->Plug(1, ids().PhotogateSensorID);
    sensors->Plug(3, ids().PhotogateSensorID);
    sensors->Plug(4, kForce);
    TFrmGdmAB dialog(*sensors);
    dialog.show();
    ASSERT_EQ(dialog.GateABox()->count(), 4);
    EXPECT_EQ(dialog.GateABox()->itemText(0), LangTexts().UGDMWizard_Channel + QStringLiteral("1: 光电门"));
    EXPECT_EQ(dialog.GateABox()->itemText(1),
              LangTexts().UGDMWizard_Channel + QStringLiteral("2: ") + LangTexts().UGDMWizard_NoSensor);
    // Each row picks box indices (channel minus one) and the expected message: the same channel
    // for both gates, A on the force channel 4, B on the empty channel 2.
    const struct {
        int a, b;
        QString TLanguageTexts::*message;
    } refusals[] = {{0, 0, &TLanguageTexts::UGDMWizard_ABDiff},
                    {3, 0, &TLanguageTexts::UGDMWizard_APhotoGate},
                    {0, 1, &TLanguageTexts::UGDMWizard_BPhotoGate}};
    for (const auto& r : refusals) {
        // Cleared for each row, so exactly one message belongs to each refusal.
        messages.shown.clear();
        dialog.GateABox()->setCurrentIndex(r.a);
        dialog.GateBBox()->setCurrentIndex(r.b);
        EXPECT_FALSE(dialog.Apply());
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].text, LangTexts().*(r.message));
        EXPECT_TRUE(dialog.isVisible());
    }
    // Indices 2 and 0 are channels 3 and 1, different and both photogates, so Apply succeeds and
    // reports those channel numbers.
    dialog.GateABox()->setCurrentIndex(2);
    dialog.GateBBox()->setCurrentIndex(0);
    ASSERT_TRUE(dialog.Apply());
    EXPECT_EQ(dialog.GateAChannel(), 3);
    EXPECT_EQ(dialog.GateBChannel(), 1);
}

// ---------------------------------------------------------------- photogate wizard

class PhotogateWizard : public SetupDialogs {
protected:
    PhotogateWizard()
        : manager(&source)
    {
        // Unlike RotationDialog, the source is wired in the constructor, so the manager can query
        // channels as soon as the fixture exists.
        sensors->Plug(1, ids().PhotogateSensorID);
        source.s = sensors.get();
    }
    struct Source : ICalcSensorSource {
        qlxtest::FakeSensors* s = nullptr;
        int GetChannelSensorID(int channel) const override { return s->GetChannelSensorID(channel); }
    } source;

    // Each call builds a fresh wizard and replaces its gate chooser with a stub that counts calls,
    // proposes channels 1 and 2 as gates A and B and returns gateAnswer, so tests decide the
    // answer.
    std::unique_ptr<TFrmGdmConfig> Open()
    {
        auto wizard = std::make_unique<TFrmGdmConfig>(manager, *filter, *sensors);
        wizard->SetGateChooser([this](int& a, int& b) {
            ++gateQuestions;
            a = 1;
            b = 2;
            return gateAnswer;
        });
        return wizard;
    }
    // Uses click() rather than setChecked so the group's click handling runs as it would for a
    // user.
    static void Choose(QButtonGroup* group, int id) { group->button(id)->click(); }
    // Ticks every quantity box with this caption; a caption absent from the page ticks nothing.
    static void Tick(TFrmGdmConfig& w, const QString& caption)
    {
        for (QCheckBox* box : w.QuantityBoxes())
            if (box->text() == caption)
                box->setChecked(true);
    }
    // Captions of the shade radio buttons in page order, as the wizard currently offers them.
    static QStringList Shades(const TFrmGdmConfig& w)
    {
        QStringList list;
        for (QRadioButton* r : w.ShadeButtons())
            list.append(r->text());
        return list;
    }

    TGDMManager manager;
    // Number of times the stub chooser was asked; one-gate paths must leave it at 0.
    int gateQuestions = 0;
    bool gateAnswer = true;
};

TEST_F(PhotogateWizard, CircularMotionAndDropsMeasureWithOneGate)
{
    // Expression types 3 and 4 use one gate: the test type choice 2 reports as 1, its box is
    // disabled, no gate question is asked and the wizard moves to page 2.
    for (const int type : {3, 4}) {
        auto w = Open();
        Choose(w->TestTypeGroup(), 2);
        Choose(w->ExprTypeGroup(), type);
        EXPECT_FALSE(w->TestTypeBox()->isEnabled());
        ASSERT_TRUE(w->NextFromTypes());
        EXPECT_EQ(w->TestType(), 1);
        EXPECT_EQ(gateQuestions, 0);
        EXPECT_EQ(manager.ExprType(), type);
        EXPECT_EQ(w->Page(), 2);
        // Back on a linear motion, the shown choice counts again.
        w->Back();
        // With expression type 1 chosen again, TestType reports the group's choice 2 once more.
        Choose(w->ExprTypeGroup(), 1);
        EXPECT_EQ(w->TestType(), 2);
    }
}

TEST_F(PhotogateWizard, FromAToBAsksForTheGatesAndLaysTwelveQuantitiesInTwoColumns)
{
    auto w = Open();
    Choose(w->TestTypeGroup(), 2);
    // A refusing chooser keeps the wizard on page 1; an accepting one stores channels 1 and 2 as
    // gates A and B.
    gateAnswer = false;
    EXPECT_FALSE(w->NextFromTypes());
    EXPECT_EQ(w->Page(), 1);
    gateAnswer = true;
    ASSERT_TRUE(w->NextFromTypes());
    EXPECT_EQ(manager.GateAChannel(), 1);
    EXPECT_EQ(manager.GateBChannel(), 2);
    // Two-gate mode offers twelve quantity boxes in two columns, and no shades until a box is
    // ticked.
    ASSERT_EQ(w->QuantityBoxes().size(), 12);
    EXPECT_EQ(w->QuantityLayout()->columnCount(), 2);
    EXPECT_TRUE(Shades(*w).isEmpty());

    // Plugged before NextFromQuantities, which refuses the page when a gate channel lacks a
    // photogate, as PageTwoRefusals shows.
    sensors->Plug(2, ids().PhotogateSensorID);
    Tick(*w, QStringLiteral("平均速度"));
    Tick(*w, QStringLiteral("末动能"));
    EXPECT_EQ(Shades(*w), (QStringList{QStringLiteral("挡光片"), QStringLiteral("小球")}));
    ASSERT_TRUE(w->NextFromQuantities());
    // Two ticked quantities give two A-to-B calculators, and the sync box stays disabled in this
    // mode.
    EXPECT_TRUE(manager.AtoB());
    EXPECT_EQ(manager.AtoBCalculators().size(), 2u);
    EXPECT_FALSE(w->SyncBox()->isEnabled());
}

TEST_F(PhotogateWizard, ShadesAreThoseCommonToTheTickedQuantitiesInFirstOccurrenceOrder)
{
    auto w = Open();
    // The default choices lead to one-gate mode with six quantities in a single column.
    ASSERT_TRUE(w->NextFromTypes());
    ASSERT_EQ(w->QuantityBoxes().size(), 6);
    EXPECT_EQ(w->QuantityLayout()->columnCount(), 1);
    // One quantity offers five shades; a second narrows the list to the two both share, in
    // first-occurrence order, with the first checked.
    Tick(*w, QStringLiteral("速度"));
    EXPECT_EQ(Shades(*w).size(), 5);
    Tick(*w, QStringLiteral("距离"));
    EXPECT_EQ(Shades(*w), (QStringList{QStringLiteral("光栅"), QStringLiteral("转轮")}));
    EXPECT_TRUE(w->ShadeButtons().first()->isChecked());
}

TEST_F(PhotogateWizard, BlockedTimeAloneBuildsTheNormalKind)
{
    auto w = Open();
    ASSERT_TRUE(w->NextFromTypes());
    // Blocked time alone records the Normal block kind whatever shade is picked, while the picked
    // caption is still stored as the manager's BlockType; page 3 then hides its parameter panel.
    Tick(*w, LangTexts().UGDMWizard_BrockTime);
    w->ShadeButtons()[2]->setChecked(true); // the ball
    ASSERT_TRUE(w->NextFromQuantities());
    ASSERT_EQ(manager.CalcRecords().size(), 1);
    EXPECT_EQ(manager.CalcRecords()[0].MeasureType, QStringLiteral("A"));
    EXPECT_EQ(manager.CalcRecords()[0].CalcType, QStringLiteral("BlockedTime"));
    EXPECT_EQ(manager.CalcRecords()[0].BlockType, QStringLiteral("Normal"));
    EXPECT_EQ(manager.BlockType(), QStringLiteral("小球"));
    EXPECT_FALSE(w->ParamPanel()->isVisibleTo(w.get()));
    EXPECT_EQ(w->Page(), 3);
}

TEST_F(PhotogateWizard, PageTwoRefusals)
{
    auto w = Open();
    ASSERT_TRUE(w->NextFromTypes());
    // Leaving page 2 with nothing ticked raises the select message.
    EXPECT_FALSE(w->NextFromQuantities());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, LangTexts().UGDMWizard_Select);

    // Replacing channel 1's photogate with force makes the page raise a warning and stay on page
    // 2.
    sensors->Plug(1, kForce);
    Tick(*w, QStringLiteral("速度"));
    messages.shown.clear();
    EXPECT_FALSE(w->NextFromQuantities());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, TMsgKind::Warning);
    EXPECT_EQ(messages.shown[0].text, LangTexts().UGDMWizard_LinkPhotoGate);
    EXPECT_EQ(w->Page(), 2);

    w->Back();
    // Expression type 4 offers drops, whose refusal has its own link message.
    Choose(w->ExprTypeGroup(), 4);
    ASSERT_TRUE(w->NextFromTypes());
    Tick(*w, QStringLiteral("滴数"));
    messages.shown.clear();
    EXPECT_FALSE(w->NextFromQuantities());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, LangTexts().UGDMWizard_LinkDrop);
}

TEST_F(PhotogateWizard, ACaptionWithoutTranslationOrAMissingShadeKeepsPageTwo)
{
    // Builds a language folder from a copied GDM.ini and a handwritten wizard file: one section
    // with three captions, a shade list per caption, and a Trans table that maps the shades and
    // only the first two captions.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::copy(LanguageFolder(QStringLiteral("CHS")) + QStringLiteral("GDM.ini"),
                            dir.filePath(QStringLiteral("GDM.ini"))));
    {
        // Found without regard to case.
        TIniFile ini(dir.filePath(QStringLiteral("gdmwizard.ini")));
        ini.WriteInteger(QStringLiteral("1.1"), QStringLiteral("Count"), 3);
        ini.WriteString(QStringLiteral("1.1"), QStringLiteral("v1"), QStringLiteral("速度"));
        ini.WriteString(QStringLiteral("1.1"), QStringLiteral("v2"), QStringLiteral("动量"));
        ini.WriteString(QStringLiteral("1.1"), QStringLiteral("v3"), QStringLiteral("无名"));
        // Shade lists for captions 1 to 3: the first two share U and Ball, and the third shares
        // nothing with either.
        const QStringList lists[] = {{QStringLiteral("I"), QStringLiteral("U"), QStringLiteral("Ball")},
                                     {QStringLiteral("U"), QStringLiteral("Ball"), QStringLiteral("Wheel")},
                                     {QStringLiteral("Grating")}};
        for (int k = 0; k < 3; ++k) {
            const QString section = QStringLiteral("1.1.%1").arg(k + 1);
            ini.WriteInteger(section, QStringLiteral("Count"), static_cast<int>(lists[k].size()));
            for (int j = 0; j < lists[k].size(); ++j)
                ini.WriteString(section, QStringLiteral("P%1").arg(j + 1), lists[k][j]);
        }
        ini.WriteString(QStringLiteral("Trans"), QStringLiteral("速度"), QStringLiteral("Speed"));
        ini.WriteString(QStringLiteral("Trans"), QStringLiteral("动量"), QStringLiteral("Momentum"));
        for (const char* shade : {"I", "U", "Ball", "Wheel", "Grating"})
            ini.WriteString(QStringLiteral("Trans"), QString::fromLatin1(shade), QString::fromLatin1(shade));
    }
    // LanguageDir is pointed at the temporary folder before Open, so the wizard reads these files.
    scope.globals().LanguageDir = dir.path() + u'/';
    auto w = Open();
    ASSERT_TRUE(w->NextFromTypes());
    Tick(*w, QStringLiteral("速度"));
    Tick(*w, QStringLiteral("动量"));
    EXPECT_EQ(Shades(*w), (QStringList{QStringLiteral("U"), QStringLiteral("Ball")}));
    ASSERT_TRUE(w->NextFromQuantities());

    // No shade common to the ticked quantities.
    w->Back();
    // The first two boxes stay ticked, so the three lists have no shade in common and the page
    // refuses with an error.
    Tick(*w, QStringLiteral("无名"));
    EXPECT_TRUE(Shades(*w).isEmpty());
    messages.shown.clear();
    EXPECT_FALSE(w->NextFromQuantities());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, TMsgKind::Error);
    EXPECT_EQ(w->Page(), 2);

    // A quantity the Trans section lacks names no kind.
    w->QuantityBoxes()[0]->setChecked(false);
    w->QuantityBoxes()[1]->setChecked(false);
    // With only the third caption ticked, its shade is offered and checked, so this error comes
    // from the caption Trans does not map.
    w->ShadeButtons().first()->setChecked(true);
    messages.shown.clear();
    EXPECT_FALSE(w->NextFromQuantities());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, TMsgKind::Error);
}

class PhotogateWizardPage3 : public PhotogateWizard {
protected:
    void SetUp() override
    {
        // A second photogate on channel 3; the wizard is then walked in one-gate mode with speed,
        // momentum and the shade plate to page 3, and a failed ASSERT here ends the test before
        // its body.
        sensors->Plug(3, ids().PhotogateSensorID);
        wizard = Open();
        ASSERT_TRUE(wizard->NextFromTypes());
        Tick(*wizard, QStringLiteral("速度"));
        Tick(*wizard, QStringLiteral("动量"));
        wizard->ShadeButtons()[0]->setChecked(true); // the shade plate
        ASSERT_TRUE(wizard->NextFromQuantities());
    }
    // Owned by the fixture so a test can destroy the wizard at a chosen moment.
    std::unique_ptr<TFrmGdmConfig> wizard;
};

TEST_F(PhotogateWizardPage3, ListsParametersCalculatorsAndSyncEntries)
{
    QTableWidget* grid = wizard->ParamGrid();
    // One row per manager parameter: here the shade width and the mass, each captioned with its
    // unit.
    ASSERT_EQ(grid->rowCount(), manager.ParamCount());
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("挡光片宽度[cm]"));
    EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("质量[g]"));
    EXPECT_TRUE(wizard->ParamPanel()->isVisibleTo(wizard.get()));
    EXPECT_EQ(wizard->TriggerList()->count(), 4); // two photogates, two quantities
    // The trigger and sync lists stay disabled until their boxes are ticked, while the sync box
    // itself is enabled in one-gate mode.
    EXPECT_FALSE(wizard->TriggerList()->isEnabled());
    EXPECT_TRUE(wizard->SyncBox()->isEnabled());
    EXPECT_EQ(wizard->SyncList()->count(), 2);
    EXPECT_FALSE(wizard->SyncList()->isEnabled());
}

TEST_F(PhotogateWizardPage3, FinishStoresTriggerSyncAndFiniteParameters)
{
    wizard->SyncBox()->setChecked(true);
    // Finish is refused while sync is on with no entry chosen, and next while the trigger is on
    // with no calculator chosen.
    EXPECT_FALSE(wizard->Finish());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, LangTexts().UGDMSYNC);
    wizard->SyncList()->setCurrentIndex(1);

    wizard->TriggerBox()->setChecked(true);
    EXPECT_TRUE(filter->GDMTrigger()); // at once
    messages.shown.clear();
    EXPECT_FALSE(wizard->Finish());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, LangTexts().UGDMWizard_Trigger);
    wizard->TriggerList()->setCurrentIndex(3);

    // The mass cell gets nan, which Finish skips so the stored mass stays, while 2.5 replaces the
    // width in the manager and in the first calculator.
    const double storedMass = manager.GetParam(1).value;
    wizard->ParamGrid()->item(0, 1)->setText(QStringLiteral("2.5"));
    wizard->ParamGrid()->item(1, 1)->setText(QStringLiteral("nan"));
    ASSERT_TRUE(wizard->Finish());
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    // Sync stores the chosen entry's slot, and the trigger stores the socket of the calculator
    // picked at index 3.
    EXPECT_TRUE(manager.SyncAllTime());
    EXPECT_EQ(manager.SyncAllTimeIndex(), manager.SyncList()[1].Slot);
    EXPECT_EQ(manager.TriggerSocket(), manager.GetCalculatorList()[3].Calculator->Socket());
    EXPECT_TRUE(filter->GDMTrigger());
    EXPECT_DOUBLE_EQ(manager.GetParam(0).value, 2.5);
    EXPECT_DOUBLE_EQ(manager.GetParam(1).value, storedMass);
    EXPECT_DOUBLE_EQ(manager.Calculators(1)[0]->GetParam(0).value, 2.5);
}

TEST_F(PhotogateWizardPage3, ExitEmptiesTheManagerAndRestoresTheFilterFlag)
{
    wizard->TriggerBox()->setChecked(true);
    ASSERT_TRUE(filter->GDMTrigger());
    // Exit clears the filter flag the trigger box set, empties calculators and parameters, and
    // rejects the dialog.
    wizard->Exit();
    EXPECT_FALSE(filter->GDMTrigger());
    EXPECT_TRUE(manager.GetCalculatorList().isEmpty());
    EXPECT_EQ(manager.ParamCount(), 0);
    EXPECT_EQ(wizard->result(), QDialog::Rejected);
}

TEST_F(PhotogateWizardPage3, LettersInACellComeBackAsTheStoredValueWhenTheGridLosesFocus)
{
    wizard->show();
    // The revert happens on focus loss, which needs an active window; platforms that give no
    // keyboard focus mark the prerequisite missing.
    QApplication::setActiveWindow(wizard.get());
    QTableWidget* grid = wizard->ParamGrid();
    grid->setFocus();
    grid->item(0, 1)->setText(QStringLiteral("abc"));
    wizard->TriggerBox()->setFocus();
    QApplication::processEvents();
    if (QApplication::focusWidget() != wizard->TriggerBox())
        QLX_PREREQUISITE_MISSING() << "no keyboard focus on this platform";
    // The letters are replaced by the stored width, shown as 1.
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("1"));
    // Freed while the grid has the focus.
    grid->setFocus();
    QApplication::processEvents();
    // Checks that destroying the wizard while its grid holds the focus completes.
    wizard.reset();
}

TEST_F(PhotogateWizardPage3, TheCurrentRowShowsItsPictureWhenTheFileExists)
{
    QTemporaryDir app;
    ASSERT_TRUE(QDir(app.path()).mkpath(QStringLiteral("ParamImage")));
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(app.filePath(QStringLiteral("ParamImage/5.bmp")), "BMP"));
    // The picture is looked up as ParamImage/<id>.bmp under AppDir when the current row changes,
    // so setting AppDir after opening still applies; only the mass has a file.
    scope.globals().AppDir = app.path();
    wizard->ParamGrid()->setCurrentCell(1, 1); // the mass, id 5
    EXPECT_FALSE(wizard->Picture()->pixmap().isNull());
    wizard->ParamGrid()->setCurrentCell(0, 1); // the shade width, no file
    EXPECT_TRUE(wizard->Picture()->pixmap().isNull());
}

// Every quantity and shade a shipped wizard file offers names a calculator kind.
class ShippedWizardFiles : public SetupDialogs, public ::testing::WithParamInterface<const char*> { };

TEST_P(ShippedWizardFiles, OfferOnlyKindsThatExist)
{
    const QString folder = LanguageFolder(QString::fromLatin1(GetParam()));
    // GdmWizardIniPath finds the wizard file within the language folder.
    TIniFile ini(GdmWizardIniPath(folder));
    TIniFile lag(qlxtest::sourceDir() + QStringLiteral("/resources/Lang/Variables.lag"));
    int offered = 0;
    for (int type = 1; type <= 4; ++type) {
        // Types 1 and 2 have sections for modes 1 and 2, types 3 and 4 only mode 1; mode 2 maps to
        // the AB measure and mode 1 to A.
        for (int mode = 1; mode <= (type <= 2 ? 2 : 1); ++mode) {
            const QString section = QStringLiteral("%1.%2").arg(type).arg(mode);
            const int count = ini.ReadInteger(section, QStringLiteral("Count"), 0);
            EXPECT_GT(count, 0) << section.toStdString();
            for (int k = 1; k <= count; ++k) {
                const QString caption = ini.ReadString(section, QStringLiteral("v%1").arg(k), QString());
                const QString quantity = ini.ReadString(QStringLiteral("Trans"), caption, QString());
                const QString shades = section + QStringLiteral(".%1").arg(k);
                const int shadeCount = ini.ReadInteger(shades, QStringLiteral("Count"), 0);
                EXPECT_GT(shadeCount, 0) << shades.toStdString();
                for (int j = 1; j <= shadeCount; ++j) {
                    const QString shade =
                        ini.ReadString(QStringLiteral("Trans"),
                                       ini.ReadString(shades, QStringLiteral("P%1").arg(j), QString()), QString());
                    // BlockedTime always names the Normal kind whatever shade is listed, as the
                    // wizard records it.
                    const QString kind =
                        GDMCalcClassName(mode == 2 ? QStringLiteral("AB") : QStringLiteral("A"), quantity,
                                         quantity == QStringLiteral("BlockedTime") ? QStringLiteral("Normal") : shade);
                    EXPECT_TRUE(GDMCalcRegistry().Contains(kind)) << kind.toStdString();
                    ++offered;
                }
            }
        }
    }
    // The total floor keeps a file that reads as empty from passing the per-kind checks trivially.
    EXPECT_GT(offered, 50);
}

// Runs the check for each of the three shipped language folders.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedWizardFiles, ::testing::Values("CHS", "ENG", "RUS"));

// ---------------------------------------------------------------- number parse

TEST(StrictNumber, AcceptsPlainNumbersOnly)
{
    // A comma counts as the decimal point and surrounding spaces are trimmed, so " -1,5e2 " parses
    // to -150.
    EXPECT_EQ(ParseStrictNumber(QStringLiteral(" -1,5e2 ")), -150.0);
    EXPECT_EQ(ParseStrictNumber(QStringLiteral(".5")), 0.5);
    // Refused: non-finite words, hex, trailing units, empty text, a value overflowing to infinity
    // and a doubled sign.
    for (const char* bad : {"nan", "inf", "-inf", "0x10", "1.5 m", "", "1e400", "--1"})
        EXPECT_FALSE(ParseStrictNumber(QString::fromLatin1(bad))) << bad;
}

} // namespace

TEST_F(PhotogateWizard, AHugeCountInTheDefinitionsFileOffersABoundedPage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::copy(LanguageFolder(QStringLiteral("CHS")) + QStringLiteral("GDM.ini"),
                            dir.filePath(QStringLiteral("GDM.ini"))));
    {
        TIniFile ini(dir.filePath(QStringLiteral("GDMWizard.INI")));
        // Both counts are written as the largest 32-bit int, yet the page builds only
        // kMaxWizardQuantities boxes.
        ini.WriteString(QStringLiteral("1.1"), QStringLiteral("Count"), QStringLiteral("2147483647"));
        ini.WriteString(QStringLiteral("1.1"), QStringLiteral("v1"), QStringLiteral("速度"));
        ini.WriteString(QStringLiteral("1.1.1"), QStringLiteral("Count"), QStringLiteral("2147483647"));
        ini.WriteString(QStringLiteral("1.1.1"), QStringLiteral("P1"), QStringLiteral("U"));
    }
    scope.globals().LanguageDir = dir.path() + u'/';
    auto w = Open();
    ASSERT_TRUE(w->NextFromTypes());
    ASSERT_EQ(w->QuantityBoxes().size(), kMaxWizardQuantities);
    EXPECT_EQ(w->QuantityBoxes()[0]->text(), QStringLiteral("速度"));
    w->QuantityBoxes()[0]->setChecked(true);
    // Only two shade buttons appear, the listed U and one with an empty caption, rather than one
    // per counted entry.
    EXPECT_EQ(Shades(*w), (QStringList{QStringLiteral("U"), QString()}));
}
