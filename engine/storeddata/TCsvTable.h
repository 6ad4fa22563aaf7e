// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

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

#include "uTextGuess.h"

#include <functional>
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
        // Beyond what any school table comes near (the limits below): refused as soon
        // as it shows, nothing read.
        TooLarge,
        TooManyColumns,
        TooManyRows,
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

// What a CSV file may hold: a day of six channels at ten samples a second is 864,000
// rows of a few dozen bytes. A file, text or record beyond these is refused.
constexpr qint64 kCsvMaxBytes = qint64(128) << 20;
constexpr int kCsvMaxColumns = 1000;
constexpr int kCsvMaxRows = 2'000'000;
// No name or number is longer; a longer field makes its line unreadable.
constexpr int kCsvMaxFieldChars = 4096;

// Reads a whole file's bytes, in the encoding they most likely are in. Lines
// without any value are skipped. Invisible format characters (a byte-order mark
// inside the file, zero-width spaces) count as blanks. The text is read in pieces
// and reports its progress to the calling thread's work, whose Cancel throws
// ECancelled out of these readers (engine/core/TWorkProgress.h).
TCsvReadResult ReadCsvTable(const QByteArray& bytes);
// The same in a known encoding.
TCsvReadResult ReadCsvBytes(const QByteArray& bytes, const QByteArray& encoding);
// The same over text already decoded.
TCsvReadResult ReadCsvText(const QString& text);
// The same from a file, never held whole in memory; `opened` tells whether the file
// could be opened.
TCsvReadResult ReadCsvFile(const QString& path, const QByteArray& encoding, bool* opened = nullptr);
// The encoding guess from the start of a file (`more`: the file goes on).
TTextGuess GuessCsvEncoding(const QByteArray& start, bool more);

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

// One line of fields, quoted where needed, without the line end; a line of names
// (a header) quotes a name holding any separator the reader weighs.
QString CsvLine(const QStringList& fields, QChar separator = u',', bool names = false);
// The shortest text that reads back as the same number, "." (or ",") as the decimal
// point; empty for NaN (no value).
QString CsvNumber(double value, bool decimalComma = false);

// A table written as CSV bytes: the header line and then one line per row, each
// ending in CR LF, in UTF-8 behind a byte-order mark (spreadsheets then read the
// Chinese names right). Every row has one cell per header field.
QByteArray WriteCsvTable(const QStringList& header, const std::vector<std::vector<double>>& rows,
                         TCsvFormat format = {});
// The same bytes for rows laid end to end, `width` values each, handed to `write` a
// megabyte or so at a time (false from `write` stops the writing and answers false).
bool WriteCsvRows(const QStringList& header, const std::vector<double>& values, std::size_t width, TCsvFormat format,
                  const std::function<bool(const QByteArray&)>& write);

// Lays out rows [begin, end) end to end at `out`, a row's width values each; called
// from several threads at once.
using TRowFill = std::function<void(std::size_t begin, std::size_t end, double* out)>;
// The same bytes for `rows` rows that `fill` lays out a few at a time, as they are
// written: the table is never laid out whole.
bool WriteCsvRows(const QStringList& header, std::size_t rows, std::size_t width, const TRowFill& fill,
                  TCsvFormat format, const std::function<bool(const QByteArray&)>& write);

} // namespace qlx
