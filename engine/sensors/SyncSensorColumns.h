// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Turns slot changes into RAW columns, on the data-handling thread at every tick
// outside replay. A sensor pulled out of a channel only unlinks its column (its
// rows stay); a sensor whose variable name already has a column (the same kind of
// sensor again) reuses that column.

#include "SensorSlots.h"

#include <QString>

#include <cstdint>

namespace qlx {

class TColumnObject; // the column manager's column; never dereferenced here

// The column operations the synchronisation needs, implemented over the column
// manager. Every call is made with SlotLock held exclusively; an implementation
// takes the manager's lock inside (slot lock first, then the manager's lock).
class ISensorColumnSide {
public:
    struct TColumnRef {
        TColumnObject* Column = nullptr; // null: no such column
        std::int32_t Slot = -1;          // -1: linked to no slot
        std::int32_t SensorID = 0;
        QString Name;
    };

    virtual ~ISensorColumnSide() = default;
    // The first column whose VarName equals the text without regard to case.
    virtual TColumnRef FindColumn(const QString& varName) = 0;
    // Creates and registers a column from a TColumnInfo made of the slot record:
    // Type "RAW", Sensorid = SensorID, slot, Name, Description, Unit-Local = Unit,
    // VarName, Formula empty, max and min = RangeMax and RangeMin as doubles,
    // FormatStr and the second format text = FormatText, CollectOrder 0.
    virtual TColumnObject* CreateRawColumn(int slot, const TSensorInfo& record) = 0;
    // The column takes Sensorid, slot, Name, Description, Unit-Local, VarName, max,
    // min, FormatStr and the second format text from the record as above, and its
    // Formula is cleared; its Type does not change.
    virtual void AdoptSlotRecord(TColumnObject* column, int slot, const TSensorInfo& record) = 0;
    virtual void MapSlot(TColumnObject* column, int slot) = 0;
    virtual void DetachSlot(int slot) = 0;
};

// Synchronises when the slot table is marked changed: every slot whose sensor ID
// differs from the thread's copy (`synced`, all empty at the thread's creation) is
// unlinked from its old column and linked to the column of its new variable, and
// the copy is refreshed. Returns false when nothing was marked changed. Takes
// SlotLock exclusively for the whole pass.
bool SyncSensorColumns(TSensorIndicator& table, TSlotRecords& synced, ISensorColumnSide& columns);

} // namespace qlx
