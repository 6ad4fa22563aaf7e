#pragma once

// Comma-separated tables, as spreadsheets and other logging programs exchange them:
// UTF-8 (UTF-16 and the Chinese, Cyrillic and Western 8-bit code pages are read too),
// "," between fields, "." as the decimal point, a field in double quotes when it
// holds a comma, a quote or a line break (a quote inside doubled). The first line
// names the columns, each name with its unit in brackets when it has one: "温度(°C)",
// "s [m]". Spreadsheets in decimal-comma languages write ";" (or TAB) between the
// fields and "," in the numbers: both are read, and written on request.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace qlx {

// A column of a table read from a file: one value per data line, NaN where the
// line leaves its field empty.
struct TCsvColumn {
    QString Name;
    QString Unit;
    std::vector<double> Values;
    // The most digits written after the decimal point in the column.
    int Decimals = 0;
};

struct TCsvTable {
    std::vector<TCsvColumn> Columns;
    // The file line (from 1) each data row began on.
    std::vector<int> Lines;
    int RowCount() const { return static_cast<int>(Lines.size()); }
};

struct TCsvReadResult {
    enum class TProblem {
        None,
        NoHeader, // no line names the columns, or a name is empty
        NoRows,   // the names, and not one line of values
        BadRows,  // BadLines lists the lines that cannot be read
    };
    TProblem Problem = TProblem::None;
    // The first line held numbers alone: it is data, and the columns are named "C1",
    // "C2" ... for the caller to rename.
    bool HeaderMade = false;
    // What parted the fields, and whether the numbers were written with a comma.
    QChar Separator = u',';
    bool DecimalComma = false;
    // Lines (from 1) with a field that is not a number, more fields than names, or a
    // quote left open; the table is empty then, so nothing is taken half.
    std::vector<int> BadLines;
    TCsvTable Table;
};

// Reads a whole file's bytes, in the encoding they most likely are in. Lines
// without any value are skipped.
TCsvReadResult ReadCsvTable(const QByteArray& bytes);
// The same over text already decoded.
TCsvReadResult ReadCsvText(const QString& text);

// Splits a header field into its name and unit: "温度(°C)" gives "温度" and "°C";
// round, square and full-width brackets are understood; no brackets, no unit.
void SplitCsvHeader(const QString& field, QString& name, QString& unit);

// How numbers and fields are written: "." and "," by default; a decimal comma is
// always written with ";" between the fields.
struct TCsvFormat {
    QChar Separator = u',';
    bool DecimalComma = false;
};

// A header cell as a spreadsheet takes it for text: one that begins with "=", "+",
// "-", "@", a TAB or a CR (after any apostrophes) would run there as a formula, so
// it gets a leading apostrophe, as spreadsheets write such text themselves. A
// header field read from a file loses that apostrophe again.
QString SpreadsheetText(const QString& cell);

// One line of fields, quoted where needed, without the line end.
QString CsvLine(const QStringList& fields, QChar separator = u',');
// The shortest text that reads back as the same number, "." (or ",") as the decimal
// point; empty for NaN (no value).
QString CsvNumber(double value, bool decimalComma = false);

// A table written as CSV bytes: the header line and then one line per row, each
// ending in CR LF, in UTF-8 behind a byte-order mark (spreadsheets then read the
// Chinese names right). Every row has one cell per header field.
QByteArray WriteCsvTable(const QStringList& header, const std::vector<std::vector<double>>& rows,
                         TCsvFormat format = {});

} // namespace qlx
