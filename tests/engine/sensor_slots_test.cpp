// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DataPoolTestSupport.h"
#include "engine/core/TGlobals.h"
#include "engine/sensors/SyncSensorColumns.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <new>

using namespace qlx;
using pooltest::Node;

namespace {
// Allocations made by this thread while a counter is alive.
thread_local int* g_allocations = nullptr;
} // namespace

// Replaces the global allocator for the whole test binary. Every allocation through new passes
// here, including the array forms, which call this by default. It is counted only while this
// thread has a live AllocationCounter. A zero size asks malloc for one byte so that a unique
// non-null pointer is still returned.
void* operator new(std::size_t size)
{
    if (g_allocations)
        ++*g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Both delete forms release with free to match the malloc above.
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// Points the thread's counter at its own member for its lifetime. The destructor resets the
// pointer to null rather than to any earlier counter, so counters are used one at a time per
// thread.
class AllocationCounter {
public:
    AllocationCounter() { g_allocations = &m_count; }
    ~AllocationCounter() { g_allocations = nullptr; }
    int Count() const { return m_count; }

private:
    int m_count = 0;
};

// ---------------------------------------------------------------- data pool

TEST(DataPool, TakeAllHandsOutEverythingInOrder)
{
    // Taking from an empty pool yields an empty batch.
    TDataPool pool;
    TDataObject batch;
    pool.TakeAll(batch);
    EXPECT_EQ(batch.Count, 0);
    EXPECT_TRUE(batch.Items.empty());

    // Node arguments are sensor ID, position, time and value, as the checks on Items[1] and
    // Items[2] show.
    pool.Add(Node(5, 1, 0, 1.5));
    pool.Add(Node(7, 2, 0, -2.0));
    pool.Add(Node(5, 1, 100, 3.0));
    EXPECT_EQ(pool.Count(), 3);
    pool.TakeAll(batch);
    ASSERT_EQ(batch.Count, 3);
    ASSERT_EQ(batch.Items.size(), 3u);
    EXPECT_EQ(batch.Items[1].SensorID, 7);
    EXPECT_EQ(batch.Items[1].Position, 2);
    EXPECT_DOUBLE_EQ(batch.Items[1].Value, -2.0);
    EXPECT_EQ(batch.Items[2].Time, 100u);
    EXPECT_EQ(pool.Count(), 0) << "the pool is left empty";

    // TakeAll replaces the batch's contents instead of appending, so the three items taken before
    // are gone.
    pool.TakeAll(batch);
    EXPECT_EQ(batch.Count, 0) << "a second take replaces the batch";

    pool.Add(Node(1, 1, 1, 1));
    pool.Clear();
    pool.TakeAll(batch);
    EXPECT_EQ(batch.Count, 0);
}

TEST(DataPool, AKeptBatchLendsItsStorageBackSoThatTicksStopAllocating)
{
    TDataPool pool;
    TDataObject batch;
    // Each tick adds 500 samples with times from to from + 499 and takes them all into the same
    // batch.
    const auto tick = [&](std::uint32_t from) {
        for (std::uint32_t t = from; t < from + 500; ++t)
            pool.Add(Node(5, 1, t, t * 0.5));
        pool.TakeAll(batch);
    };
    // Two warm-up ticks let both the pool and the batch grow storage for 500 items. After that,
    // the batch's storage is lent back to the pool on each take, so the two counted ticks need no
    // new memory.
    tick(0);
    tick(500);
    int allocations = -1;
    {
        AllocationCounter counter;
        tick(1000);
        tick(1500);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    ASSERT_EQ(batch.Count, 500);
    ASSERT_EQ(batch.Items.size(), 500u);
    // The batch holds the last tick only, times 1500 to 1999. Halving these integers is exact in
    // double, so plain equality is used.
    for (std::uint32_t i = 0; i < 500; ++i) {
        ASSERT_EQ(batch.Items[i].Time, 1500 + i);
        ASSERT_EQ(batch.Items[i].Value, (1500 + i) * 0.5);
    }
    EXPECT_EQ(pool.Count(), 0);
}

// ---------------------------------------------------------------- slot table

TEST(SensorSlotTable, LivesInTheGlobalsAndStartsEmpty)
{
    // While the scope lives, Globals() refers to the scope's own globals, so the table checked
    // here is a fresh one.
    TGlobalsScope scope;
    TSensorIndicator& table = Globals().SensorSlots;
    EXPECT_EQ(&table, &scope.globals().SensorSlots);
    EXPECT_FALSE(table.SlotsChanged);
    for (int i = 1; i <= kSlotCount; ++i)
        EXPECT_EQ(table.ReadSlot(i).SensorID, 0);
    EXPECT_EQ(Globals().DataPoolGlobal.Count(), 0);
}

TEST(SensorSlotTable, ReadSlotCopiesAndClearKeepsTheTexts)
{
    TSensorIndicator table;
    {
        // Slot() returns a reference into the table, so writes are made while SlotLock is held;
        // ReadSlot, used below, returns a copy.
        std::unique_lock lock(table.SlotLock);
        table.Slot(1).SensorID = 5;
        table.Slot(1).VarName = "Temp1";
        table.Slot(78).SensorID = 21;
    }
    EXPECT_EQ(table.ReadSlot(1).VarName, "Temp1");
    EXPECT_EQ(table.ReadSlot(78).SensorID, 21);
    // Numbers outside the table on either side read as an empty record rather than failing.
    EXPECT_EQ(table.ReadSlot(0).SensorID, 0) << "slot 0 does not exist";
    EXPECT_EQ(table.ReadSlot(79).SensorID, 0);
    // Clearing zeroes the sensor ID of every slot, from the first to the last.
    table.ClearSensorIDs();
    EXPECT_EQ(table.ReadSlot(1).SensorID, 0);
    EXPECT_EQ(table.ReadSlot(78).SensorID, 0);
}

// ---------------------------------------------------------------- column synchronisation

struct FakeColumn {
    std::int32_t slot = -1;
    std::int32_t sensorId = 0;
    QString name;
    QString varName;
    QString unit;
    bool created = false;
};

// The column side as a list of columns and a log of the calls made.
class FakeColumnSide : public ISensorColumnSide {
public:
    // Columns are held by unique_ptr so the handles given out stay valid when the vector grows.
    FakeColumn& add(FakeColumn c)
    {
        columns.push_back(std::make_unique<FakeColumn>(std::move(c)));
        return *columns.back();
    }
    // The opaque handle is the FakeColumn's own address, and column() reverses handle().
    static TColumnObject* handle(FakeColumn* c) { return reinterpret_cast<TColumnObject*>(c); }
    static FakeColumn* column(TColumnObject* c) { return reinterpret_cast<FakeColumn*>(c); }
    // The column's position in columns, used in log entries so that "map 0" means the first
    // column; -1 if the handle is not found.
    int indexOf(TColumnObject* c) const
    {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].get() == column(c))
                return static_cast<int>(i);
        return -1;
    }

    // Matches the variable name without regard to case and returns the column with its slot,
    // sensor ID and name, or an empty reference when none matches.
    TColumnRef FindColumn(const QString& varName) override
    {
        log.push_back("find " + varName);
        for (auto& c : columns)
            if (c->varName.compare(varName, Qt::CaseInsensitive) == 0)
                return {handle(c.get()), c->slot, c->sensorId, c->name};
        return {};
    }
    TColumnObject* CreateRawColumn(int slot, const TSensorInfo& r) override
    {
        FakeColumn& c = add({slot, r.SensorID, r.Name, r.VarName, r.Unit, true});
        log.push_back("create " + r.VarName + " slot " + QString::number(slot));
        return handle(&c);
    }
    // Overwrites sensor ID, name and unit from the slot record but leaves the variable name as it
    // was.
    void AdoptSlotRecord(TColumnObject* c, int slot, const TSensorInfo& r) override
    {
        FakeColumn* f = column(c);
        f->slot = slot;
        f->sensorId = r.SensorID;
        f->name = r.Name;
        f->unit = r.Unit;
        log.push_back("adopt " + QString::number(indexOf(c)) + " slot " + QString::number(slot));
    }
    void MapSlot(TColumnObject* c, int slot) override
    {
        column(c)->slot = slot;
        links[slot] = column(c);
        log.push_back("map " + QString::number(indexOf(c)) + " slot " + QString::number(slot));
    }
    // Unlinks the column mapped to slot and marks it with slot -1; the call is logged even when
    // nothing was linked.
    void DetachSlot(int slot) override
    {
        if (links.count(slot)) {
            links[slot]->slot = -1;
            links.erase(slot);
        }
        log.push_back("detach " + QString::number(slot));
    }

    std::vector<std::unique_ptr<FakeColumn>> columns;
    std::map<int, FakeColumn*> links;
    QStringList log;
};

class SyncSensorColumnsTest : public ::testing::Test {
protected:
    // Writes all fields under SlotLock, then sets SlotsChanged so the next sync looks at the
    // table.
    void plug(int slot, std::int32_t id, const QString& varName, const QString& name = "Sensor")
    {
        std::unique_lock lock(table.SlotLock);
        TSensorInfo& s = table.Slot(slot);
        s.SensorID = id;
        s.VarName = varName;
        s.Name = name;
        s.Unit = "u";
        table.SlotsChanged = true;
    }
    // An empty slot is ID 0 with empty texts.
    void unplug(int slot) { plug(slot, 0, QString(), QString()); }
    QStringList sync()
    {
        // The log is cleared first so the result lists only this call's column operations.
        side.log.clear();
        SyncSensorColumns(table, synced, side);
        return side.log;
    }

    TSensorIndicator table;
    // The records as of the last sync, value-initialised so each starts at sensor ID 0.
    TSlotRecords synced{};
    FakeColumnSide side;
};

TEST_F(SyncSensorColumnsTest, NothingHappensUnlessMarkedChanged)
{
    {
        std::unique_lock lock(table.SlotLock);
        table.Slot(1).SensorID = 5;
    }
    // Without SlotsChanged, the sync returns false and touches neither the column side nor the
    // synced copy.
    EXPECT_FALSE(SyncSensorColumns(table, synced, side));
    EXPECT_TRUE(side.log.isEmpty());
    EXPECT_EQ(synced[1].SensorID, 0);
}

TEST_F(SyncSensorColumnsTest, NewSensorGetsANewRawColumn)
{
    plug(1, 5, "Temp1", "Temperature");
    EXPECT_EQ(sync(), (QStringList{"find Temp1", "create Temp1 slot 1", "map 0 slot 1"}));
    EXPECT_FALSE(table.SlotsChanged);
    EXPECT_EQ(synced[1].SensorID, 5);
    EXPECT_EQ(synced[1].VarName, "Temp1");
    EXPECT_EQ(side.columns[0]->name, "Temperature");
}

TEST_F(SyncSensorColumnsTest, ReplacedSensorKeepsTheOldColumnAndGetsANewOne)
{
    plug(1, 5, "Temp1");
    sync();
    plug(1, 7, "Voltage1");
    // The old link is detached before the new sensor is looked up; no column named Voltage1
    // exists, so a second one is created.
    EXPECT_EQ(sync(), (QStringList{"detach 1", "find Voltage1", "create Voltage1 slot 1", "map 1 slot 1"}));
    ASSERT_EQ(side.columns.size(), 2u);
    EXPECT_EQ(side.columns[0]->slot, -1) << "the old column loses its slot";
    EXPECT_EQ(side.columns[1]->slot, 1);
}

TEST_F(SyncSensorColumnsTest, ReinsertedSensorReusesItsColumn)
{
    plug(1, 5, "Temp1");
    sync();
    unplug(1);
    EXPECT_EQ(sync(), QStringList{"detach 1"});
    plug(1, 5, "Temp1");
    // The old column is found by name with slot -1 and the same sensor, so it is mapped again
    // without adopt or create.
    EXPECT_EQ(sync(), (QStringList{"find Temp1", "map 0 slot 1"}));
    EXPECT_EQ(side.columns.size(), 1u);
}

TEST_F(SyncSensorColumnsTest, UnlinkedColumnOfAnotherSensorIsTakenOver)
{
    // A column with no slot, another sensor and a name differing only in case.
    side.add({-1, 9, "Old", "temp1", "x"});
    plug(2, 5, "Temp1", "Temperature");
    EXPECT_EQ(sync(), (QStringList{"find Temp1", "adopt 0 slot 2", "map 0 slot 2"}));
    EXPECT_EQ(side.columns[0]->sensorId, 5);
    EXPECT_EQ(side.columns[0]->name, "Temperature");
    EXPECT_EQ(side.columns[0]->unit, "u");
}

TEST_F(SyncSensorColumnsTest, FileColumnIsLinkedUnchanged)
{
    // A column whose slot is 0 is mapped but keeps its own sensor ID, name and unit.
    side.add({0, 9, "Old", "Temp1", "x"}); // read from a file: slot 0
    plug(1, 5, "Temp1", "Temperature");
    EXPECT_EQ(sync(), (QStringList{"find Temp1", "map 0 slot 1"}));
    EXPECT_EQ(side.columns[0]->sensorId, 9);
    EXPECT_EQ(side.columns[0]->name, "Old");
}

TEST_F(SyncSensorColumnsTest, TwoChangesBetweenTicksSyncOnceWithTheLatest)
{
    plug(3, 5, "Temp1");
    plug(3, 7, "Voltage1");
    // Only the latest contents of slot 3 are seen, and since nothing was synced there before,
    // nothing is detached.
    EXPECT_EQ(sync(), (QStringList{"find Voltage1", "create Voltage1 slot 3", "map 0 slot 3"}));
    EXPECT_EQ(synced[3].VarName, "Voltage1");
}

TEST_F(SyncSensorColumnsTest, SameIdLeavesTheSlotAndItsCopyAlone)
{
    plug(1, 5, "Temp1", "Temperature");
    sync();
    plug(1, 5, "Temp1", "Renamed");
    // An unchanged ID leads to no column call and no refresh of synced, though the flag is still
    // cleared.
    EXPECT_TRUE(sync().isEmpty());
    EXPECT_EQ(synced[1].Name, "Temperature") << "the copy is not refreshed";
    EXPECT_FALSE(table.SlotsChanged);
}

TEST_F(SyncSensorColumnsTest, DerivedSlotsAreSynchronisedToo)
{
    plug(7, 65, "GateA1");
    plug(78, 21, "aZ1");
    // Slots are handled in ascending order, and each finishes find, create and map before the next
    // starts.
    EXPECT_EQ(sync(), (QStringList{"find GateA1", "create GateA1 slot 7", "map 0 slot 7", "find aZ1",
                                   "create aZ1 slot 78", "map 1 slot 78"}));
}

} // namespace
