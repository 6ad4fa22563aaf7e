// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ColumnsTestSupport.h"

#include "engine/columns/TColumnManager.h"
#include "engine/columns/TColumnSlotSide.h"
#include "engine/sensors/SyncSensorColumns.h"

#include <gtest/gtest.h>

using namespace qlx;
using namespace columnstest;

namespace {

// The sensor-column synchronisation over the real column manager.
class ColumnSlotSide : public ::testing::Test {
protected:
    // Fills the slot's record with a sensor's details, marks the slots changed and runs the sync;
    // synced is handed to every sync and so carries what one sync leaves to the next.
    void Plug(int slot, int sensorId, const QString& varName)
    {
        TSensorInfo& record = table.Slot(slot);
        record.SensorID = sensorId;
        record.Name = QStringLiteral("Sensor ") + varName;
        record.Unit = QStringLiteral("N");
        record.VarName = varName;
        record.FormatText = QStringLiteral("0.00");
        record.RangeMax = 50;
        record.RangeMin = -50;
        table.SlotsChanged = true;
        SyncSensorColumns(table, synced, side);
    }
    // Resetting the record to its default unplugs the sensor.
    void Unplug(int slot)
    {
        table.Slot(slot) = TSensorInfo{};
        table.SlotsChanged = true;
        SyncSensorColumns(table, synced, side);
    }

    // Declared before side, which is built with a reference to it; members start in declaration
    // order.
    TColumnManager manager;
    TColumnSlotSide side{manager};
    TSensorIndicator table;
    TSlotRecords synced{};
};

TEST_F(ColumnSlotSide, APluggedSensorGetsARawColumnFedByItsSlot)
{
    Plug(1, 7, QStringLiteral("F1"));
    // F1 is found by the lower-case f1, so the lookup ignores case.
    const TColumnPtr f1 = manager.FindColumn(QStringLiteral("f1"));
    ASSERT_TRUE(f1);
    const TColumnInfo info = f1->Info();
    EXPECT_EQ(info.Type, QStringLiteral("RAW"));
    EXPECT_EQ(info.Sensorid, 7);
    EXPECT_EQ(info.Slot, 1);
    EXPECT_EQ(info.UnitLocal, QStringLiteral("N"));
    EXPECT_EQ(info.Max, 50.0);
    EXPECT_EQ(info.FormatStr2, QStringLiteral("0.00"));
    // Batch entries are slot, time key and value: slot 1 feeds F1 one row at time 0.
    manager.AppendPooled(Batch({{1, 0, 3.5}}));
    EXPECT_EQ(RowsOf(*f1), (std::vector<Row>{{0, 3.5}}));
}

TEST_F(ColumnSlotSide, ReplacingAndReinsertingSensorsKeepsRows)
{
    Plug(1, 7, QStringLiteral("F1"));
    const TColumnPtr f1 = manager.FindColumn(QStringLiteral("F1"));
    manager.AppendPooled(Batch({{1, 0, 1.0}}));

    // A new sensor in the same slot unlinks F1 (slot −1) without dropping its row, and gets a
    // column of its own.
    Plug(1, 9, QStringLiteral("T1"));
    EXPECT_EQ(f1->Slot(), -1);
    EXPECT_EQ(f1->ItemCount(), 1);
    const TColumnPtr t1 = manager.FindColumn(QStringLiteral("T1"));
    ASSERT_TRUE(t1);
    EXPECT_EQ(manager.SlotColumn(1), t1);

    Unplug(1);
    // Plugging the first sensor back relinks the existing F1 instead of making a third column, so
    // the new row follows the old one and the count stays at 2.
    Plug(1, 7, QStringLiteral("F1"));
    EXPECT_EQ(manager.SlotColumn(1), f1);
    manager.AppendPooled(Batch({{1, 100, 2.0}}));
    EXPECT_EQ(RowsOf(*f1), (std::vector<Row>{{0, 1.0}, {100, 2.0}}));
    EXPECT_EQ(manager.ColumnCount(), 2);
}

} // namespace
