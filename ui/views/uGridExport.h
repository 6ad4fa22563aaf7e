#pragma once

#include <QString>

namespace qlx {

class TGridModel;

// Writes the table as TAB-separated text: the header line, then one line per row;
// every cell but the row number is followed by a TAB, lines end in CR LF. UTF-8 with
// a byte-order mark, so that a spreadsheet opening the ".xls" name reads the Chinese
// headers. Written through a temporary file: a failed save leaves no half file.
// Answers the number of data lines written, or -1 on failure.
int SaveGridAsText(const QString& fileName, const TGridModel& grid);

} // namespace qlx
