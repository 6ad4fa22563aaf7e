// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "engine/columns/TColumnObject.h"

#include <QString>

#include <functional>
#include <vector>

namespace qlx {

// A merged row: element 0 the time, then one value per bound key (NaN: no row).
using TMDReal = std::vector<double>;
using TMDRealArray = std::vector<TMDReal>;

// An (x, y) pair of a 2-D series.
struct TXYReal {
    double X = 0.0;
    double Y = 0.0;
    // The run was paused between the previous pair and this one: the line is
    // broken before it.
    bool Break = false;
};
using TXYRealArray = std::vector<TXYReal>;

// A variable key split into its column's variable name and what is read from it:
// "timestamp@" + name reads row times in seconds, "count@" + name row numbers.
struct TViewKey {
    QString VarName;
    bool Time = false;
    bool RowNumber = false;
};

// Recognises the two prefixes in exactly this lower case; at most 99 characters of
// the rest are used.
TViewKey ParseViewKey(const QString& key);

// Finds a column by variable name (the column manager's FindColumn, or a locked
// variant of it inside the manager).
using TColumnFinder = std::function<TColumnPtr(const QString& varName)>;

// One column as a reader sees it: how far it has read and what it reads.
struct TViewColumnReader {
    TColumnPtr Column;
    int Position = 0;
    bool Time = false;
    bool RowNumber = false;

    void Bind(const TViewKey& key, const TColumnFinder& find);
    // What the reader delivers for a row: the time in seconds, the row number or
    // the value.
    double Cell(const TDataItem& row, std::int32_t rowNumber) const;
};

} // namespace qlx
