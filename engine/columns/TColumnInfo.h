// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstdint>

namespace qlx {

// Column types, upper case in memory and in the workbook file.
inline const QString kColumnTypeRaw = QStringLiteral("RAW");               // fed from a sensor slot
inline const QString kColumnTypeCalculated = QStringLiteral("CALCULATED"); // formula
inline const QString kColumnTypeTemp = QStringLiteral("TEMP");             // copy of a series' data

// The settings from which a column is created or updated.
struct TColumnInfo {
    QString Type;
    std::int32_t Sensorid = 0; // sensor ID of a RAW column, else 0
    std::int32_t Slot = -1;    // sensor slot 1..78, or -1 (0 for a column read from a file)
    QString Name;
    QString Description;
    QString UnitLocal;
    QString VarName;
    QString Formula;
    double Max = 0.0;
    double Min = 0.0;
    QString FormatStr;
    QString FormatStr2;            // copied from the slot record with FormatStr; not stored in the file
    std::int32_t CollectOrder = 0; // run number
    QString SyncVarName;           // non-empty for user-edited columns
};

} // namespace qlx
