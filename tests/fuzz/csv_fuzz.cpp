// Arbitrary bytes as a comma-separated table file. The text decoding is tried alone;
// a table that reads is written out as the program writes tables, in the separator
// and decimal mark it was read in, and what was written must read back into the same
// table: the same names, units and values, row for row.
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

bool sameTable(const TCsvTable& a, const TCsvTable& b)
{
    if (a.Columns.size() != b.Columns.size() || a.RowCount() != b.RowCount())
        return false;
    for (std::size_t c = 0; c < a.Columns.size(); ++c) {
        const TCsvColumn& x = a.Columns[c];
        const TCsvColumn& y = b.Columns[c];
        if (x.Name != y.Name || x.Unit != y.Unit || x.Values.size() != y.Values.size())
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
        header.append(column.Unit.isEmpty() ? column.Name : column.Name + u'(' + column.Unit + u')');
    std::vector<std::vector<double>> rows(static_cast<std::size_t>(table.RowCount()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (const TCsvColumn& column : table.Columns)
            rows[r].push_back(column.Values[r]);
    TCsvFormat format;
    format.Separator = first.Separator;
    format.DecimalComma = first.DecimalComma;

    const TCsvReadResult second = ReadCsvTable(WriteCsvTable(header, rows, format));
    if (second.Problem != TCsvReadResult::TProblem::None || !sameTable(table, second.Table))
        std::abort();
    return 0;
}
