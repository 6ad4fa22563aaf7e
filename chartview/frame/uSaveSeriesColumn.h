// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Keeps one coordinate of a chart series as a new workbook column sharing the time
// keys of another column: what the column dialog asks for, done at full precision.

#include <QString>

namespace qlx {

class TRtSeries;
class TWorkBook;

struct TSaveColumnRequest {
    int DataColumn = 2; // 1: X, 2: Y (the table's columns after the row number)
    QString Name;
    QString Unit;
    QString VarName;
    QString SyncVarName; // the column whose time keys the new one takes
};

// False (and nothing appended) when the variable name is taken, the synchronisation
// column is missing or the series has no such data. Only a column this call created
// is filled.
bool SaveSeriesColumn(TWorkBook& workbook, const TRtSeries& series, const TSaveColumnRequest& request);

} // namespace qlx
