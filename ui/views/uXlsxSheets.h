// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

#include <cstddef>
#include <functional>

namespace qlx {

// Lays out rows [begin, end) end to end at `out`, `width` values each; called from
// several threads at once.
using TXlsxRowFill = std::function<void(std::size_t begin, std::size_t end, double* out)>;

// Puts the rows into the sheets of a workbook the spreadsheet module wrote with only
// their header rows: `rows` rows of `width` values that `fill` lays out, `sheetRows` on
// each sheet from the first on, a cell for each finite value, as libxlsxwriter writes
// them but with the shortest digits that read back as the same double. Each sheet's
// dimension grows to its cells; every other part is kept as it stands. The rows are
// formatted and deflated on every core: libxlsxwriter formats each number with printf
// and deflates on one thread, many seconds for an hour's run. False on any failure
// (the file is then left half done).
bool FillXlsxSheets(const QByteArray& path, const TXlsxRowFill& fill, std::size_t width, std::size_t rows,
                    std::size_t sheetRows, std::size_t headerColumns);

} // namespace qlx
