// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "DataPoolTestSupport.h"
#include "engine/columns/TColumnManager.h"
#include "engine/sensors/TDataPool.h"

#include <QString>

#include <cstdint>
#include <ostream>
#include <vector>

namespace columnstest {

// One pooled value: slot, time key in microseconds, value.
struct Pooled {
    int slot;
    std::uint32_t time;
    double value;
};

// Wraps every item as a pooltest::Node with 1 as its first argument and sets Count to the item
// total, so two items give Count 2 and an empty list gives Count 0.
inline qlx::TDataObject Batch(const std::vector<Pooled>& items)
{
    qlx::TDataObject batch;
    for (const Pooled& p : items)
        batch.Items.push_back(pooltest::Node(1, p.slot, p.time, p.value));
    batch.Count = static_cast<std::int32_t>(batch.Items.size());
    return batch;
}

// Sensorid is 10 plus the slot only for a positive slot: slot 3 gives 13, while the default -1 or
// 0 gives 0. Min and Max are fixed at -5 and 5.
inline qlx::TColumnInfo RawInfo(const QString& varName, int slot = -1)
{
    qlx::TColumnInfo info;
    info.Type = QStringLiteral("RAW");
    info.Sensorid = slot > 0 ? 10 + slot : 0;
    info.Slot = slot;
    info.Name = QStringLiteral("Name ") + varName;
    info.UnitLocal = QStringLiteral("V");
    info.VarName = varName;
    info.Max = 5.0;
    info.Min = -5.0;
    return info;
}

// Sets only type, names and formula text, so the formula is stored unparsed.
inline qlx::TColumnInfo FormulaInfo(const QString& varName, const QString& formula)
{
    qlx::TColumnInfo info;
    info.Type = QStringLiteral("CALCULATED");
    info.Name = QStringLiteral("Name ") + varName;
    info.VarName = varName;
    info.Formula = formula;
    return info;
}

// A RAW column fed by `slot`.
inline qlx::TColumnPtr AddSensorColumn(qlx::TColumnManager& manager, const QString& varName, int slot)
{
    // RawInfo gets no slot here, so Slot stays -1 and Sensorid 0. The column receives samples only
    // through the MapSlot call that follows.
    qlx::TColumnPtr column = manager.CreateColumn(RawInfo(varName));
    manager.MapSlot(column, slot);
    return column;
}

// (time, value) of every row.
struct Row {
    std::uint32_t time;
    double value;
    // A value differs from itself only when it is NaN.
    bool operator==(const Row& other) const
    {
        // NaN rows compare equal to NaN rows.
        return time == other.time && (value == other.value || (value != value && other.value != other.value));
    }
};

inline std::vector<Row> RowsOf(const qlx::TColumnObject& column)
{
    std::vector<Row> rows;
    // Keeps TimeKey and Value of each item in the order ReadRows(0, true) returns them.
    for (const qlx::TDataItem& item : column.ReadRows(0, true))
        rows.push_back({item.TimeKey, item.Value});
    return rows;
}

// Lets gtest print a Row when an EXPECT_EQ on rows fails.
inline std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << "(" << row.time << ", " << row.value << ")";
}

} // namespace columnstest
