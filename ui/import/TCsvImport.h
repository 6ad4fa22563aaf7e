// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Brings a CSV table into a new experiment: one user column per table column (named,
// with its unit, editable in the variable editor like a typed-in variable), a page
// with the table on the left and a chart of the columns on the right. The file is
// read and checked whole before the open experiment is asked about or closed: a line
// that cannot be read is reported by its number and nothing is imported.
//
// Main thread only.

#include <QString>

#include <cstdint>
#include <vector>

namespace qlx {

class TfMain;
class TfMainExp;
struct TCsvTable;

// How the rows of a table become time-keyed columns.
struct TCsvImportPlan {
    // The column whose seconds key the rows (it becomes the experiment's time, not a
    // column of its own), or -1.
    int TimeColumn = -1;
    // One time key per row, in microseconds.
    std::vector<std::uint32_t> Keys;
};

// The first column keys the rows when its unit is seconds and its values rise from
// zero or more within the longest run; otherwise each row is a millisecond after the
// one before. False when the rows do not fit in a run at all.
bool PlanCsvImport(const TCsvTable& table, TCsvImportPlan& plan);

// The start window's CSV import (menu, recent list, command line). True when imported.
bool ImportCsvFile(TfMain& main, const QString& path);

// Fills the fresh experiment window from the table; `title` names the experiment.
void FillCsvExperiment(TfMainExp& window, const TCsvTable& table, const TCsvImportPlan& plan, const QString& title);

} // namespace qlx
