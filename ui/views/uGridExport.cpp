#include "uGridExport.h"

#include "TGridModel.h"
#include "TViewData.h"
#include "TWorkBook.h"
#include "uCsvTable.h"

#include <QSaveFile>

namespace qlx {

int SaveGridAsText(const QString& fileName, const TGridModel& grid)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    const int columns = grid.columnCount();
    // The row-number column is the table's fixed column once there are two columns.
    const int first = columns >= 2 ? 1 : 0;
    QByteArray bytes("\xEF\xBB\xBF");
    const int rows = grid.rowCount();
    for (int row = -1; row < rows; ++row) {
        QString line;
        for (int column = first; column < columns; ++column) {
            line += grid.CellText(row, column);
            line += u'\t';
        }
        line += QStringLiteral("\r\n");
        bytes += line.toUtf8();
        if (bytes.size() > (1 << 20)) {
            if (file.write(bytes) != bytes.size())
                return -1;
            bytes.clear();
        }
    }
    if (file.write(bytes) != bytes.size() || !file.commit())
        return -1;
    return grid.DataRowCount();
}

int SaveTableAsCsv(const QString& fileName, TWorkBook& workbook, const QStringList& keys, const QString& timeHeader,
                   const QStringList& headers)
{
    TMDRealArray rows;
    if (!keys.isEmpty()) {
        TViewData data(workbook.Columns());
        data.Bind(keys);
        data.GetRows(rows);
    }
    // The merger gives time keys in microseconds.
    for (TMDReal& row : rows)
        row[0] /= 1e6;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    const QByteArray bytes = WriteCsvTable(QStringList{timeHeader} + headers, rows);
    if (file.write(bytes) != bytes.size() || !file.commit())
        return -1;
    return static_cast<int>(rows.size());
}

} // namespace qlx
