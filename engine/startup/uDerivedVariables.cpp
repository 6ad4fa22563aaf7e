// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uDerivedVariables.h"

#include "TAppObjects.h"
#include "engine/calc/TGDMManager.h"
#include "engine/calc/TJSDManager.h"
#include "engine/calc/TZDManager.h"
#include "engine/core/TGlobals.h"
#include "engine/sensors/SensorSlots.h"
#include "engine/sensors/uSensorIDs.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <mutex>
#include <vector>

namespace qlx {

namespace {

// One derived variable in a shape common to all three managers' lists; Slot is the index into the
// sensor-slot table.
struct TDerivedEntry {
    int Slot;
    QString VarName;
    QString Caption;
    QString UnitName;
};

// Inclusive bounds of the slot indexes one kind may write.
struct TSlotRange {
    int First;
    int Last;
};

constexpr TSlotRange kPhotogateRange{kFirstPhotogateSlot, kLastPhotogateSlot};
constexpr TSlotRange kRotationRange{kFirstRotationSlot, kLastRotationSlot};
constexpr TSlotRange kAccelerationRange{kFirstAccelerationSlot, kLastAccelerationSlot};

// Lets the work queued for the main thread run before the slots change under it.
// User input waits: a click here could free the experiment that asked for this.
void settle(int ms)
{
    // With no application object, or off its thread, this is a plain sleep. On the main thread it
    // runs queued non-input events in batches of up to 20 ms until the deadline has passed.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        QThread::msleep(static_cast<unsigned long>(ms));
        return;
    }
    const QDeadlineTimer deadline(ms);
    do {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    } while (!deadline.hasExpired());
}

void registerEntries(const std::vector<TDerivedEntry>& entries, std::int32_t sensorId, TSlotRange range)
{
    if (entries.empty())
        return;
    // The wait comes before the lock is taken, so the queued work runs while the table is still
    // unlocked.
    settle(300);
    TSensorIndicator& table = Globals().SensorSlots;
    std::unique_lock lock(table.SlotLock);
    // The flag is raised even when every entry is then skipped for its range.
    table.SlotsChanged = true;
    for (const TDerivedEntry& entry : entries) {
        // With a range of 7..30, an entry with Slot 6 or 31 is skipped; Slots 7 and 30 are
        // written.
        if (entry.Slot < range.First || entry.Slot > range.Last)
            continue;
        // Only these seven fields are set; any other field of the slot keeps its value.
        TSensorInfo& slot = table.Slot(entry.Slot);
        slot.SensorID = sensorId;
        slot.Name = entry.Caption;
        slot.VarName = entry.VarName;
        slot.Unit = entry.UnitName;
        slot.NameHex.clear();
        slot.Description.clear();
        slot.FormatText.clear();
    }
}

// The requires check is made per list type: an element with a Slot member gives that, otherwise
// its Number is used as the slot index.
template <typename List>
std::vector<TDerivedEntry> entriesOf(const List& list)
{
    std::vector<TDerivedEntry> entries;
    entries.reserve(static_cast<std::size_t>(list.size()));
    for (const auto& e : list) {
        if constexpr (requires { e.Slot; })
            entries.push_back({e.Slot, e.VarName, e.Caption, e.UnitName});
        else
            entries.push_back({e.Number, e.VarName, e.Caption, e.UnitName});
    }
    return entries;
}

} // namespace

void RegisterPhotogateVariables()
{
    // Without a manager there is no wait, no lock and no flag.
    if (const TGDMManager* manager = App().GdmManager.get())
        registerEntries(entriesOf(manager->GetVarNames()), SensorIDs().PhotogateSensorID, kPhotogateRange);
}

void RegisterRotationVariables()
{
    if (const TZDManager* manager = App().ZdManager.get())
        registerEntries(entriesOf(manager->GetVarNames()), SensorIDs().RotationSensorID, kRotationRange);
}

void RegisterAccelerationVariables()
{
    if (const TJSDManager* manager = App().JsdManager.get())
        registerEntries(entriesOf(manager->GetVarNames()), SensorIDs().AccelerationSensorID, kAccelerationRange);
}

void ClearDerivedVariables(int kind)
{
    // The default case returns before range is read, so it is never used unset.
    TSlotRange range;
    switch (kind) {
    case kDerivedPhotogate:
        range = kPhotogateRange;
        break;
    case kDerivedRotation:
        range = kRotationRange;
        break;
    case kDerivedAcceleration:
        range = kAccelerationRange;
        break;
    case kDerivedAll:
        // The span runs from the first photogate slot to the last acceleration slot, so any slots
        // lying between the three ranges are cleared too.
        range = {kFirstPhotogateSlot, kLastAccelerationSlot};
        break;
    default:
        return;
    }
    TSensorIndicator& table = Globals().SensorSlots;
    std::unique_lock lock(table.SlotLock);
    table.SlotsChanged = true;
    // Each slot becomes a default TSensorInfo, so every field is emptied, not only the ones the
    // Register functions set.
    for (int i = range.First; i <= range.Last; ++i)
        table.Slot(i) = TSensorInfo{};
}

} // namespace qlx
