// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uSaveSeriesColumn.h"

#include "chart/TRtSeries.h"
#include "chart/math/TRtCustomRealVector.h"
#include "engine/columns/TColumnInfo.h"
#include "engine/columns/TColumnObject.h"
#include "engine/workbook/TWorkBook.h"

namespace qlx {

bool SaveSeriesColumn(TWorkBook& workbook, const TRtSeries& series, const TSaveColumnRequest& request)
{
    // Trimmed and upper-cased before the existence check, so the column is tested and stored under
    // the same name.
    const QString varName = request.VarName.trimmed().toUpper();
    // DataColumn 1 picks X; every other value picks Y.
    const TRtCustomRealVector* data = request.DataColumn == 1 ? series.XData() : series.YData();
    if (varName.isEmpty() || !data || workbook.ColumnExists(varName))
        return false;
    // Looked up before the column is added, so a missing synchronisation column leaves the
    // workbook unchanged.
    const TColumnPtr sync = workbook.FindColumn(request.SyncVarName);
    if (!sync)
        return false;
    TColumnInfo info;
    info.Type = kColumnTypeTemp;
    info.Sensorid = 0;
    info.Name = request.Name.trimmed();
    info.UnitLocal = request.Unit.trimmed();
    info.VarName = varName;
    const TColumnPtr created = workbook.AddColumn(info, false);
    if (!created)
        return false;
    // Copies only the rows both sides have: with 100 sync rows and 80 values, items 0..79 are
    // copied from the sync column with Value replaced.
    const int rows = std::min(sync->RowCount(), data->Count());
    for (int r = 0; r < rows; ++r) {
        TDataItem item = sync->GetItem(r);
        item.Value = data->GetValue(r);
        created->AddItem(item);
    }
    return true;
}

} // namespace qlx
