// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CalcTestSupport.h"
#include "engine/calc/TGDMManager.h"

using namespace qlx;
using calctest::CalcTest;

namespace {

// Sensor ids: kPhotogate is what the fixture makes the manager require, and kDrop is used only to
// change that requirement.
constexpr int kPhotogate = 65;
constexpr int kDrop = 69;

// The arguments follow TGDMCalcRecord's field order: measure, calc, block.
TGDMCalcRecord record(const char* measure, const char* calc, const char* block)
{
    return {QString::fromLatin1(measure), QString::fromLatin1(calc), QString::fromLatin1(block)};
}

// Each entry becomes "slot:name", so a test can compare slot assignment and variable naming in one
// list.
QStringList varNames(const TLightVarNameLists& list)
{
    QStringList names;
    for (const TLightVarNameEx& e : list)
        names << QStringLiteral("%1:%2").arg(e.Slot).arg(e.VarName);
    return names;
}

// Saves the manager as the workbook does and reads the file back into another.
void storeAndLoad(TGDMManager& from, TGDMManager& to)
{
    // The section is written under a "WorkBook" root, saved to bytes and parsed into a fresh TXML.
    // The section is then looked up as "gdmmanage"; LoadingUsesTheFileDefaults finds the same
    // element as "GDMMANAGE", so the lookup ignores case.
    TXML out(QStringLiteral("WorkBook"));
    from.SaveToXml(out, out.AddSection(TGDMManager::ElementName()), true);
    TXML in(QStringLiteral("WorkBook"));
    in.LoadFromData(out.SaveToData());
    to.LoadFromXml(in, in.FindSection(QStringLiteral("gdmmanage")), false);
}

} // namespace

class GdmManager : public CalcTest {
protected:
    // The manager reads channels from the fixture's fake sensors and requires the photogate sensor
    // id.
    GdmManager()
        : manager(&sensors)
    {
        manager.SetNeedSensorID(kPhotogate);
    }

    // Photogates on the given channels, flags refreshed.
    void photogatesOn(std::initializer_list<int> channels)
    {
        // The sensors are put on the channels first; RefreshSensors then makes the manager re-read
        // which channels hold the needed sensor.
        for (const int c : channels)
            sensors.Put(c, kPhotogate);
        manager.RefreshSensors();
    }

    TGDMManager manager;
};

TEST_F(GdmManager, TwoPhotogatesGetOrdinalsAndSlots)
{
    // Channel 1 holds sensor 12, not the needed one, so only channels 2 and 5 count. They get
    // ordinals 1 and 2, and Calculators is indexed by ordinal, so Calculators(5) is empty. Slots
    // are 6·ordinal + position: speed, at position 2, lands on 8 and 14.
    sensors.Put(1, 12); // another sensor on channel 1
    photogatesOn({2, 5});
    manager.SetCalcRecords({record("A", "SPEED", "I"), record("A", "BlockedTime", "Normal")});
    EXPECT_FALSE(manager.ChannelHasSensor(1));
    EXPECT_TRUE(manager.ChannelHasSensor(2));
    EXPECT_EQ(manager.SensorOrdinal(5), 2);
    ASSERT_EQ(manager.Calculators(1).size(), 2u);
    ASSERT_EQ(manager.Calculators(2).size(), 2u);
    EXPECT_TRUE(manager.Calculators(5).empty());
    // Position 2 for speed, 1 for blocked time: slots 6 + s and 12 + s.
    EXPECT_EQ(varNames(manager.GetVarNames()), (QStringList{QStringLiteral("8:v1"), QStringLiteral("7:tb1"),
                                                            QStringLiteral("14:v2"), QStringLiteral("13:tb2")}));
    const QList<TGDMCalcListEntry> list = manager.GetCalculatorList();
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].Text, QStringLiteral("速度(v1)"));
    EXPECT_EQ(list[0].Calculator, manager.Calculators(1)[0].get());
    // One sync entry per distinct position, though two photogates carry both.
    ASSERT_EQ(manager.SyncList().size(), 2);
    EXPECT_EQ(manager.SyncList()[0].Slot, 2);
    EXPECT_EQ(manager.SyncList()[0].Caption, QStringLiteral("速度"));
    EXPECT_EQ(manager.SyncList()[1].Slot, 1);
}

TEST_F(GdmManager, AtMostFourPhotogatesGetDerivedSlots)
{
    // Six photogates, but only ordinals 1 to 4 get calculators. Distance is at position 6, giving
    // slots 6·n+6 = 12, 18, 24 and 30.
    photogatesOn({1, 2, 3, 4, 5, 6});
    manager.SetCalcRecords({record("A", "Distance", "Grating")});
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(manager.Calculators(n).size(), 1u) << n;
    EXPECT_TRUE(manager.Calculators(5).empty());
    EXPECT_TRUE(manager.Calculators(6).empty());
    EXPECT_EQ(varNames(manager.GetVarNames()), (QStringList{QStringLiteral("12:s1"), QStringLiteral("18:s2"),
                                                            QStringLiteral("24:s3"), QStringLiteral("30:s4")}));
    // AddCalculator takes measure, block, calc, an order unlike record(). Ordinals 0 and 5 are
    // outside 1..4, so neither call adds a variable.
    manager.AddCalculator(0, QStringLiteral("A"), QStringLiteral("I"), QStringLiteral("SPEED"));
    manager.AddCalculator(5, QStringLiteral("A"), QStringLiteral("I"), QStringLiteral("SPEED"));
    EXPECT_EQ(manager.GetVarNames().size(), 4);
}

TEST_F(GdmManager, SharedParametersAreOneEntryAndSurviveARebuild)
{
    photogatesOn({3});
    const TGDMCalcRecordList records = {record("A", "SPEED", "I"), record("A", "Momentum", "I"),
                                        record("A", "KineticEnergy", "I")};
    manager.SetCalcRecords(records);
    ASSERT_EQ(manager.ParamCount(), 2); // width (1) and mass (5)
    EXPECT_EQ(manager.GetParam(0).id, 1);
    EXPECT_EQ(manager.GetParam(1).id, 5);

    TGDMParam width = manager.GetParam(0);
    width.value = 2.5;
    manager.SetParam(0, width);
    for (const auto& c : manager.Calculators(1))
        EXPECT_EQ(c->GetParam(0).value, 2.5) << c->ClassName().toStdString();

    // Rebuilding from the same records keeps width at 2.5; mass, never changed, reads 100.0.
    // ClearCalculators then drops the shared parameters too.
    manager.SetCalcRecords(records);
    EXPECT_EQ(manager.GetParam(0).value, 2.5);
    EXPECT_EQ(manager.Calculators(1)[1]->GetParam(0).value, 2.5);
    EXPECT_EQ(manager.GetParam(1).value, 100.0);

    manager.ClearCalculators();
    EXPECT_EQ(manager.ParamCount(), 0);
    EXPECT_TRUE(manager.Calculators(1).empty());
}

TEST_F(GdmManager, AtoBModeUsesSlotsSevenToTwelve)
{
    // In A-to-B mode the slots come without any photogate: 6 + position gives 7 and 10. SyncList
    // stays empty in this mode.
    manager.SetAtoB(true);
    manager.SetCalcRecords({record("AB", "TimeDiff", "I"), record("AB", "SpeedDiff", "I")});
    EXPECT_EQ(varNames(manager.GetVarNames()), (QStringList{QStringLiteral("7:tAB1"), QStringLiteral("10:dv1")}));
    EXPECT_EQ(manager.AtoBCalculators().size(), 2u);
    EXPECT_TRUE(manager.SyncList().isEmpty());

    manager.ResetCalculators();
    manager.ClearCalculators();
    EXPECT_TRUE(manager.AtoBCalculators().empty());
}

TEST_F(GdmManager, StartCheckInAtoBMode)
{
    // The chooser is asked only when calculators exist and a gate channel is unset: not before any
    // records, once to set gates 2 and 4, and not again after both are set. Once gate A is
    // cleared, a declining chooser makes the check fail with an empty message.
    int asked = 0;
    manager.SetGateChooser([&asked](int& a, int& b) {
        ++asked;
        a = 2;
        b = 4;
        return true;
    });
    manager.SetAtoB(true);
    QString message;
    EXPECT_TRUE(manager.CheckSensor(message)); // no calculators yet
    manager.SetCalcRecords({record("AB", "TimeDiff", "I")});
    EXPECT_TRUE(manager.CheckSensor(message));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(manager.GateAChannel(), 2);
    EXPECT_EQ(manager.GateBChannel(), 4);
    EXPECT_TRUE(manager.CheckSensor(message));
    EXPECT_EQ(asked, 1); // both gates chosen: no dialog

    manager.SetGateAChannel(0);
    manager.SetGateChooser([](int&, int&) { return false; });
    EXPECT_FALSE(manager.CheckSensor(message));
    EXPECT_TRUE(message.isEmpty());
}

TEST_F(GdmManager, StartCheckPerSensorAsksForTheNeededSensor)
{
    // With no calculators the check passes and clears the stale message. When the photogate is
    // removed, the message text depends on the needed sensor id, so it changes after
    // SetNeedSensorID(kDrop).
    QString message = QStringLiteral("stale");
    EXPECT_TRUE(manager.CheckSensor(message));
    EXPECT_TRUE(message.isEmpty());
    photogatesOn({1});
    manager.SetCalcRecords({record("A", "SPEED", "I")});
    EXPECT_TRUE(manager.CheckSensor(message));
    sensors.Put(1, 0);
    EXPECT_FALSE(manager.CheckSensor(message));
    EXPECT_EQ(message, QStringLiteral("请接光电门传感器。"));
    manager.SetNeedSensorID(kDrop);
    EXPECT_FALSE(manager.CheckSensor(message));
    EXPECT_EQ(message, QStringLiteral("请接滴定传感器。"));
}

TEST_F(GdmManager, UnknownKindFromTheWizardRaisesAndKeepsWhatWasBuilt)
{
    photogatesOn({1});
    // The unknown second record throws EClassNotFound, but the SPEED calculator built before it is
    // kept.
    EXPECT_THROW(manager.SetCalcRecords({record("A", "SPEED", "I"), record("A", "Speed", "Cube")}), EClassNotFound);
    EXPECT_EQ(manager.Calculators(1).size(), 1u);
}

TEST_F(GdmManager, StoreAndLoadRoundTrip)
{
    // Every setting, the records, the edited mass and the mass definition's caption and type come
    // back. Calculators are rebuilt from the same fake sensors, so slots and names match the
    // original.
    photogatesOn({2, 4});
    manager.SetExprType(1);
    manager.SetBlockType(QStringLiteral("I型挡光片"));
    manager.SetCalcRecords({record("A", "SPEED", "I"), record("A", "Momentum", "I")});
    TGDMParam mass = manager.GetParam(1);
    mass.value = 250.5;
    manager.SetParam(1, mass);
    manager.SetTriggerSocket(8);
    manager.SetSyncAllTime(true);
    manager.SetSyncAllTimeIndex(2);

    TGDMManager loaded(&sensors);
    storeAndLoad(manager, loaded);
    EXPECT_EQ(loaded.ExprType(), 1);
    EXPECT_EQ(loaded.BlockType(), QStringLiteral("I型挡光片"));
    EXPECT_FALSE(loaded.AtoB());
    EXPECT_EQ(loaded.NeedSensorID(), kPhotogate);
    EXPECT_EQ(loaded.TriggerSocket(), 8);
    EXPECT_TRUE(loaded.SyncAllTime());
    EXPECT_EQ(loaded.SyncAllTimeIndex(), 2);
    ASSERT_EQ(loaded.CalcRecords().size(), 2);
    EXPECT_EQ(loaded.CalcRecords()[1].CalcType, QStringLiteral("Momentum"));
    ASSERT_EQ(loaded.ParamCount(), 2);
    EXPECT_EQ(loaded.GetParam(1).value, 250.5);
    EXPECT_EQ(loaded.GetParam(1).Caption, QStringLiteral("质量"));
    EXPECT_EQ(loaded.GetParam(1).ParamType, 3);
    // Rebuilt from the collector's channels, with the stored values.
    EXPECT_EQ(varNames(loaded.GetVarNames()), varNames(manager.GetVarNames()));
    EXPECT_EQ(loaded.Calculators(2)[1]->GetParam(1).value, 250.5);
    EXPECT_TRUE(loaded.SkippedKinds().isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(GdmManager, LoadingUsesTheFileDefaults)
{
    // Fields missing from the file take defaults on load: SyncAllTimeIndex goes from 0 to -1, the
    // needed sensor comes from sensors.constants.Photogate, and there are no records.
    sensors.constants.Photogate = 66; // as the sensor library may set it
    TXML xml(QStringLiteral("WorkBook"));
    xml.LoadFromData("<workbook><gdmmanage><ExprType>4</ExprType></gdmmanage></workbook>");
    TGDMManager loaded(&sensors);
    EXPECT_EQ(loaded.SyncAllTimeIndex(), 0);
    loaded.LoadFromXml(xml, xml.FindSection(QStringLiteral("GDMMANAGE")), false);
    EXPECT_EQ(loaded.ExprType(), 4);
    EXPECT_EQ(loaded.SyncAllTimeIndex(), -1);
    EXPECT_EQ(loaded.NeedSensorID(), 66);
    EXPECT_EQ(loaded.TriggerSocket(), 0);
    EXPECT_TRUE(loaded.CalcRecords().isEmpty());

    // A missing section changes nothing.
    loaded.SetExprType(3);
    loaded.LoadFromXml(xml, nullptr, false);
    EXPECT_EQ(loaded.ExprType(), 3);
}

TEST_F(GdmManager, UnknownKindInAFileIsSkippedAndReported)
{
    // The unknown kind is skipped and listed by its full class name, with one Warning; the valid
    // SPEED record is still built, at slot 8.
    photogatesOn({1});
    TXML xml(QStringLiteral("WorkBook"));
    xml.LoadFromData(
        "<workbook><gdmmanage><gdmcalcrecords>"
        "<gdmcalcrecord><measuretype>A</measuretype><calctype>Warp</calctype><blocktype>I</blocktype></gdmcalcrecord>"
        "<gdmcalcrecord><measuretype>A</measuretype><calctype>SPEED</calctype><blocktype>I</blocktype></gdmcalcrecord>"
        "</gdmcalcrecords></gdmmanage></workbook>");
    TGDMManager loaded(&sensors);
    loaded.LoadFromXml(xml, xml.FindSection(QStringLiteral("gdmmanage")), false);
    EXPECT_EQ(loaded.SkippedKinds(), QStringList{QStringLiteral("TGDMCalc_A_Warp_I")});
    ASSERT_EQ(loaded.CalcRecords().size(), 1);
    EXPECT_EQ(varNames(loaded.GetVarNames()), QStringList{QStringLiteral("8:v1")});
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, TMsgKind::Warning);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("TGDMCalc_A_Warp_I")));
}

TEST_F(GdmManager, ParametersSurviveALoadWithoutPhotogates)
{
    // Parameters are saved and loaded even with no photogate and no calculators, so the width
    // survives two round trips.
    photogatesOn({1});
    manager.SetCalcRecords({record("A", "SPEED", "I")});
    TGDMParam width = manager.GetParam(0);
    width.value = 3.25;
    manager.SetParam(0, width);

    calctest::FakeSensors none;
    TGDMManager loaded(&none);
    storeAndLoad(manager, loaded);
    EXPECT_TRUE(loaded.GetVarNames().isEmpty());
    ASSERT_EQ(loaded.ParamCount(), 1);
    EXPECT_EQ(loaded.GetParam(0).value, 3.25);

    TGDMManager again(&none);
    storeAndLoad(loaded, again);
    EXPECT_EQ(again.GetParam(0).value, 3.25);
}
