// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TColumnSlotSide.h"

#include "TColumnManager.h"

namespace qlx {

// Builds the settings of a RAW column from one slot record, so that a new column and an existing
// column that adopts a record get the same settings.
TColumnInfo TColumnSlotSide::SlotColumnInfo(int slot, const TSensorInfo& record)
{
    TColumnInfo info;
    info.Type = kColumnTypeRaw;
    info.Sensorid = record.SensorID;
    info.Slot = slot;
    info.Name = record.Name;
    info.Description = record.Description;
    info.UnitLocal = record.Unit;
    info.VarName = record.VarName;
    info.Max = record.RangeMax;
    info.Min = record.RangeMin;
    // Both format strings start from the record's one format text.
    info.FormatStr = record.FormatText;
    info.FormatStr2 = record.FormatText;
    // Collect order is always 0 here.
    info.CollectOrder = 0;
    return info;
}

// Answers an empty reference when the manager has no column by that variable name.
ISensorColumnSide::TColumnRef TColumnSlotSide::FindColumn(const QString& varName)
{
    const TColumnPtr column = m_manager.FindColumn(varName);
    if (!column)
        return {};
    // Slot, sensor id and name are copied from the column's info as it stands now, so later
    // changes to the column do not reach the reference.
    const TColumnInfo info = column->Info();
    return {column.get(), info.Slot, info.Sensorid, info.Name};
}

TColumnObject* TColumnSlotSide::CreateRawColumn(int slot, const TSensorInfo& record)
{
    // The manager's list keeps the column alive; the synchronisation only passes
    // the pointer back to MapSlot.
    return m_manager.CreateColumn(SlotColumnInfo(slot, record)).get();
}

void TColumnSlotSide::AdoptSlotRecord(TColumnObject* column, int slot, const TSensorInfo& record)
{
    // A null column is ignored.
    if (column)
        column->AdoptSlotInfo(SlotColumnInfo(slot, record));
}

void TColumnSlotSide::MapSlot(TColumnObject* column, int slot)
{
    m_manager.MapSlot(column, slot);
}

void TColumnSlotSide::DetachSlot(int slot)
{
    m_manager.DetachSlot(slot);
}

} // namespace qlx
