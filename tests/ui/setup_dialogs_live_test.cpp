// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The experiment window's set-up buttons against the collector emulator: each opens
// its dialog, and OK puts a fresh calculator manager in place with its variables.

#include "ExpWindowFixture.h"

#include "engine/calc/TGDMManager.h"
#include "engine/calc/TZDManager.h"
#include "engine/sensors/uSensorIDs.h"
#include "ui/dialogs/TFrmGdmAB.h"
#include "ui/dialogs/TFrmGdmConfig.h"
#include "ui/dialogs/TFrmTriggerEdit.h"
#include "ui/dialogs/TFrmZDConfig.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

using namespace qlxtest;

namespace {

// Runs `answer` on the modal dialog of type D that a click opens.
template <typename D>
bool AnswerModal(QPushButton* button, const std::function<void(D&)>& answer)
{
    // The zero-delay timer is queued before the click. Because the click runs the dialog's modal
    // loop, the timer fires inside that loop, answers the dialog if it is a D, and rejects it if
    // it is still open so that the click returns. `seen` is true only when the open dialog was a
    // D.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            if (auto* wanted = dynamic_cast<D*>(dialog)) {
                seen = true;
                answer(*wanted);
            }
            if (dialog->isVisible())
                dialog->done(QDialog::Rejected);
        }
    });
    button->click();
    return seen;
}

TEST_F(ExpWindowTest, SetUpButtonsOpenTheirDialogsAndOkReplacesTheManagers)
{
    const int rotation = SensorIDs().RotationSensorID;
    // The second sensor, in slot 2, is the rotation sensor that the rotation set-up needs.
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2", "--sensor", QStringLiteral("2:%1").arg(rotation)}));
    ASSERT_TRUE(pumpUntil([&] { return p().btnZD->isEnabled(); }, 3000));
    EXPECT_TRUE(p().btnTrigger->isEnabled());
    EXPECT_TRUE(p().btnGDM->isEnabled());

    // Cancel keeps the global rotation manager.
    const TZDManager* before = App().ZdManager.get();
    EXPECT_TRUE(AnswerModal<TFrmZDConfig>(p().btnZD, [](TFrmZDConfig& d) { d.Cancel(); }));
    EXPECT_EQ(App().ZdManager.get(), before);

    // Ticking the fifth wheel box and applying must create a new manager with exactly one
    // variable. That variable reads the rotation sensor's slot under the same variable name.
    EXPECT_TRUE(AnswerModal<TFrmZDConfig>(p().btnZD, [](TFrmZDConfig& d) {
        d.WheelBoxes()[4]->setChecked(true);
        EXPECT_TRUE(d.Apply());
    }));
    ASSERT_TRUE(App().ZdManager);
    EXPECT_NE(App().ZdManager.get(), before);
    const TZDVarNameLists vars = App().ZdManager->GetVarNames();
    ASSERT_EQ(vars.size(), 1);
    const TSensorInfo slot = Globals().SensorSlots.ReadSlot(vars[0].Slot);
    EXPECT_EQ(slot.SensorID, rotation);
    EXPECT_EQ(slot.VarName, vars[0].VarName);

    // Without a photogate the wizard stays on its second page; leaving keeps the old manager.
    const TGDMManager* gdm = App().GdmManager.get();
    EXPECT_TRUE(AnswerModal<TFrmGdmConfig>(p().btnGDM, [](TFrmGdmConfig& w) {
        ASSERT_TRUE(w.NextFromTypes());
        w.QuantityBoxes()[1]->setChecked(true);
        EXPECT_FALSE(w.NextFromQuantities());
        w.Exit();
    }));
    EXPECT_EQ(App().GdmManager.get(), gdm);

    // A sensor trigger set on the first channel entry, with value 1.25 and 1000 points before,
    // ends up on channel 1 in both the trigger and the output rule.
    EXPECT_TRUE(AnswerModal<TFrmTriggerEdit>(p().btnTrigger, [](TFrmTriggerEdit& d) {
        d.SensorTrigger()->setChecked(true);
        d.ChannelBox()->setCurrentIndex(0);
        d.ValueEdit()->setText(QStringLiteral("1.25"));
        d.BeforeBox()->setValue(1000);
        EXPECT_TRUE(d.Apply());
    }));
    EXPECT_TRUE(App().GlobalFilter->Trigger().Enabled);
    EXPECT_EQ(App().GlobalFilter->Trigger().PointsBefore, 1000);
    EXPECT_EQ(App().GlobalFilter->Trigger().Channel, 1);
    EXPECT_EQ(App().GlobalFilter->OutputRule().Channel, 1);
}

TEST_F(ExpWindowTest, AStartFromATwoGateSetUpWithoutGatesAsksForThem)
{
    // An A-to-B set-up with a time-difference record but no gate channels makes Start open the
    // gate dialog first. Cancelling it leaves the window not running and gate A still on channel
    // 0.
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}));
    ASSERT_TRUE(pumpUntil([&] { return p().btnStart->isEnabled(); }, 3000));
    TGDMManager& gdm = *App().GdmManager;
    gdm.SetAtoB(true);
    gdm.SetCalcRecords({{QStringLiteral("AB"), QStringLiteral("TimeDiff"), QStringLiteral("I")}});
    ASSERT_FALSE(gdm.AtoBCalculators().empty());
    EXPECT_TRUE(AnswerModal<TFrmGdmAB>(p().btnStart, [](TFrmGdmAB& d) { d.Cancel(); }));
    EXPECT_FALSE(window->Running());
    EXPECT_EQ(gdm.GateAChannel(), 0);
}

} // namespace
