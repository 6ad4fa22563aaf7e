// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TViewColumnReader.h"

namespace qlx {

namespace {
const QString kTimePrefix = QStringLiteral("timestamp@");
const QString kCountPrefix = QStringLiteral("count@");
constexpr int kMaxKeyName = 99;
} // namespace

TViewKey ParseViewKey(const QString& key)
{
    TViewKey result;
    QString rest = key;
    // Prefixes are matched case-sensitively and only one is taken: "count@temp" gives RowNumber
    // with VarName "temp".
    if (key.startsWith(kTimePrefix)) {
        result.Time = true;
        rest = key.mid(kTimePrefix.size());
    } else if (key.startsWith(kCountPrefix)) {
        result.RowNumber = true;
        rest = key.mid(kCountPrefix.size());
    }
    // Longer names are cut to 99 characters, so two keys that share those characters find the same
    // column.
    result.VarName = rest.left(kMaxKeyName);
    return result;
}

void TViewColumnReader::Bind(const TViewKey& key, const TColumnFinder& find)
{
    Time = key.Time;
    RowNumber = key.RowNumber;
    Column = find(key.VarName);
    // Binding again restarts reading at row 0.
    Position = 0;
}

double TViewColumnReader::Cell(const TDataItem& row, std::int32_t rowNumber) const
{
    if (Time)
        return static_cast<double>(Column ? Column->SignedTime(row.TimeKey) : row.TimeKey) / 1000000.0;
    if (RowNumber)
        return rowNumber;
    return row.Value;
}

} // namespace qlx
