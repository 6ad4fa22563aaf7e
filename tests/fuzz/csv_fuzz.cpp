// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Arbitrary bytes as a comma-separated table file. The text decoding is tried alone;
// a table that reads is written out as the program writes tables, in the separator
// and decimal mark it was read in, each name with its unit in brackets, and what was
// written must read back into the same table: the values row for row, and each name
// and unit as its header field reads (a name may end in brackets of its own, which
// then read as its unit).
#include "base/TextCodec.h"
#include "engine/storeddata/TCsvTable.h"

#include <QStringList>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace qlx;

namespace {

bool sameValue(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// The header field of a column: the unit in brackets it cannot hold itself.
QString headerField(const TCsvColumn& column)
{
    const QString& unit = column.Unit;
    if (unit.isEmpty())
        return column.Name;
    if (!unit.contains(u'(') && !unit.contains(u')'))
        return column.Name + u'(' + unit + u')';
    if (!unit.contains(u'[') && !unit.contains(u']'))
        return column.Name + u'[' + unit + u']';
    return column.Name + u'（' + unit + u'）';
}

bool sameTable(const TCsvTable& a, const QStringList& header, const TCsvTable& b)
{
    if (a.Columns.size() != b.Columns.size() || a.RowCount() != b.RowCount())
        return false;
    for (std::size_t c = 0; c < a.Columns.size(); ++c) {
        const TCsvColumn& x = a.Columns[c];
        const TCsvColumn& y = b.Columns[c];
        QString name;
        QString unit;
        // As the field stands in the file: a name a spreadsheet would run has its
        // apostrophe there.
        SplitCsvHeader(SpreadsheetText(header[static_cast<qsizetype>(c)]), name, unit);
        if (y.Name != name || y.Unit != unit || x.Values.size() != y.Values.size())
            return false;
        for (std::size_t r = 0; r < x.Values.size(); ++r)
            if (!sameValue(x.Values[r], y.Values[r]))
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)DecodeText(bytes);

    const TCsvReadResult first = ReadCsvTable(bytes);
    if (first.Problem != TCsvReadResult::TProblem::None)
        return 0;
    const TCsvTable& table = first.Table;
    QStringList header;
    for (const TCsvColumn& column : table.Columns)
        header.append(headerField(column));
    std::vector<std::vector<double>> rows(static_cast<std::size_t>(table.RowCount()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (const TCsvColumn& column : table.Columns)
            rows[r].push_back(column.Values[r]);
    TCsvFormat format;
    format.Separator = first.Separator;
    format.DecimalComma = first.DecimalComma;

    const TCsvReadResult second = ReadCsvTable(WriteCsvTable(header, rows, format));
    if (second.Problem != TCsvReadResult::TProblem::None || !sameTable(table, header, second.Table))
        std::abort();
    return 0;
}
