// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CalcTestSupport.h"
#include "engine/calc/TGDMManager.h"
#include "engine/calc/TJSDManager.h"
#include "engine/calc/TZDManager.h"
#include "engine/sensors/SensorSlots.h"
#include "engine/sensors/uSensorIDs.h"
#include "engine/startup/TAppObjects.h"
#include "engine/startup/uDerivedVariables.h"

#include <memory>
#include <mutex>
#include <utility>

using namespace qlx;
using calctest::CalcTest;

namespace {

// The managers of the current program state over the fake collector: photogates on
// channels 2 and 5 with two calculations, a rotation sensor on channel 3 with two,
// an acceleration sensor on channel 4.
class DerivedVariables : public CalcTest {
protected:
    // Before each test, resets the sensor IDs, places four channels, builds three managers against
    // them and fills every slot with a stale record.
    DerivedVariables()
    {
        ResetSensorIDConstants();
        for (const auto& [channel, id] : {std::pair{2, 65}, {5, 65}, {3, 55}, {4, 21}})
            sensors.Put(channel, id);
        auto gdm = std::make_unique<TGDMManager>(&sensors);
        // The needed sensor ID is set before RefreshSensors, so the refresh runs with it against
        // the channels placed above.
        gdm->SetNeedSensorID(65);
        gdm->RefreshSensors();
        gdm->SetCalcRecords({{QStringLiteral("A"), QStringLiteral("SPEED"), QStringLiteral("I")}});
        auto zd = std::make_unique<TZDManager>(&sensors);
        zd->SetNeedSensorID(55);
        zd->RefreshSensors();
        zd->SetCalcRecords(
            {{QStringLiteral("Angle"), QStringLiteral("Wheel")}, {QStringLiteral("Speed"), QStringLiteral("Wheel")}});
        auto jsd = std::make_unique<TJSDManager>(&sensors);
        jsd->RefreshSensors();
        // Ownership moves into App(), and tests reach the managers only through it afterwards.
        App().GdmManager = std::move(gdm);
        App().ZdManager = std::move(zd);
        App().JsdManager = std::move(jsd);
        // Something in every slot, as a previous registration or a stale file leaves it.
        std::unique_lock lock(Slots().SlotLock);
        for (int i = 1; i <= kSlotCount; ++i) {
            TSensorInfo& s = Slots().Slot(i);
            // SensorID 99 marks a slot as stale, and StaleIn counts exactly these.
            s.SensorID = 99;
            s.VarName = QStringLiteral("old%1").arg(i);
            s.Description = QStringLiteral("stale");
            s.FormatText = QStringLiteral("0.0");
        }
        // Cleared so that the first Changed() in a test reports only what the test itself did.
        Slots().SlotsChanged = false;
    }

    static TSensorIndicator& Slots() { return Globals().SensorSlots; }
    static bool Changed()
    {
        std::unique_lock lock(Slots().SlotLock);
        // Reads and clears the flag in one step under the lock, so each call reports only changes
        // since the previous call.
        return std::exchange(Slots().SlotsChanged, false);
    }
    // Slots of [first, last] that still hold the stale record.
    static int StaleIn(int first, int last)
    {
        int n = 0;
        for (int i = first; i <= last; ++i)
            n += Slots().ReadSlot(i).SensorID == 99;
        return n;
    }
};

TEST_F(DerivedVariables, EachManagerFillsItsSlotsWithItsSensorAndTexts)
{
    // Each kind has a registration function, the sensor ID it writes and a slot range of 24 slots:
    // 7..30, 31..54 and 55..78.
    const struct {
        void (*Register)();
        int SensorID;
        int First, Last;
    } kinds[] = {
        {RegisterPhotogateVariables, 65, 7, 30},
        {RegisterRotationVariables, 55, 31, 54},
        {RegisterAccelerationVariables, 21, 55, 78},
    };
    // Slots are not reset between kinds, so the stale count over the whole table falls
    // cumulatively, by each kind's names in turn.
    int expectedStale = kSlotCount;
    for (const auto& kind : kinds) {
        std::vector<std::pair<int, QString>> wanted; // slot, variable name
        // The expected slots and names come from each manager's own list. The acceleration manager
        // numbers its entries by Number rather than Slot.
        if (kind.SensorID == 65)
            for (const auto& e : App().GdmManager->GetVarNames())
                wanted.emplace_back(e.Slot, e.VarName);
        else if (kind.SensorID == 55)
            for (const auto& e : App().ZdManager->GetVarNames())
                wanted.emplace_back(e.Slot, e.VarName);
        else
            for (const auto& e : App().JsdManager->GetVarNames())
                wanted.emplace_back(e.Number, e.VarName);
        // Keeps a kind with no names from passing every check below without testing anything.
        ASSERT_FALSE(wanted.empty());
        kind.Register();
        EXPECT_TRUE(Changed());
        for (const auto& [slot, varName] : wanted) {
            SCOPED_TRACE(slot);
            const TSensorInfo s = Slots().ReadSlot(slot);
            EXPECT_EQ(s.SensorID, kind.SensorID);
            EXPECT_EQ(s.VarName, varName);
            EXPECT_FALSE(s.Name.isEmpty());
            // The stale Description and FormatText must be gone, because registration replaces the
            // whole record, not only ID and name.
            EXPECT_TRUE(s.Description.isEmpty());
            EXPECT_TRUE(s.FormatText.isEmpty());
        }
        expectedStale -= static_cast<int>(wanted.size());
        EXPECT_EQ(StaleIn(1, kSlotCount), expectedStale) << "no slot but the manager's changes";
        // With n names, the photogate range 7..30 keeps 24 − n stale slots. This only holds if
        // every wanted slot lies inside its kind's range.
        EXPECT_EQ(StaleIn(kind.First, kind.Last), kind.Last - kind.First + 1 - static_cast<int>(wanted.size()));
    }
    const TSensorInfo accel = Slots().ReadSlot(56);
    EXPECT_EQ(accel.VarName, QStringLiteral("aX1"));
    EXPECT_EQ(accel.Unit, QStringLiteral("g"));
}

TEST_F(DerivedVariables, NothingToRegisterLeavesTheTableAlone)
{
    // A photogate manager without calculations and a missing rotation manager must leave every
    // slot stale and the change flag clear.
    App().GdmManager = std::make_unique<TGDMManager>(&sensors); // no calculations
    App().ZdManager.reset();
    RegisterPhotogateVariables();
    RegisterRotationVariables();
    EXPECT_FALSE(Changed());
    EXPECT_EQ(StaleIn(1, kSlotCount), kSlotCount);
}

struct ClearCase {
    int Kind;
    int First, Last; // the emptied slots, none when First > Last
};

class ClearDerived : public DerivedVariables, public ::testing::WithParamInterface<ClearCase> { };

TEST_P(ClearDerived, EmptiesExactlyTheKindsSlots)
{
    const ClearCase c = GetParam();
    ClearDerivedVariables(c.Kind);
    // Kinds 4 and -1 use First 1 > Last 0, so they expect nothing emptied and no change reported.
    const bool clears = c.First <= c.Last;
    EXPECT_EQ(Changed(), clears);
    for (int i = 1; i <= kSlotCount; ++i) {
        SCOPED_TRACE(i);
        const TSensorInfo s = Slots().ReadSlot(i);
        const bool emptied = i >= c.First && i <= c.Last;
        // Emptied slots read SensorID 0 with an empty name, and every other slot keeps its stale
        // record.
        EXPECT_EQ(s.SensorID, emptied ? 0 : 99);
        EXPECT_EQ(s.VarName.isEmpty(), emptied);
    }
}

// kDerivedAll empties 7..78, the union of the three kinds' ranges.
INSTANTIATE_TEST_SUITE_P(Kinds, ClearDerived,
                         ::testing::Values(ClearCase{kDerivedPhotogate, 7, 30}, ClearCase{kDerivedRotation, 31, 54},
                                           ClearCase{kDerivedAcceleration, 55, 78}, ClearCase{kDerivedAll, 7, 78},
                                           ClearCase{4, 1, 0}, ClearCase{-1, 1, 0}));

} // namespace
