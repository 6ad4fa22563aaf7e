// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The experiment a run journal holds, after the program that wrote it ended without
// a save: its last picture with every row the journal kept after it.

#include "TJournalFile.h"

#include <QString>

namespace qlx {

class TWorkBook;

// The journal's last picture: the workbook XML, or empty when it holds none.
QByteArray LastExperimentOf(const TJournalRead& read);

// Loads the journal into `workbook` (a new one, its data thread suspended): its last
// picture, rows included, then each slot map and row kept after it, appended as the
// data-handling thread appended them. `scratchXml` is a file for the picture while it
// is read. Answers the rows appended after the picture, or -1 when the journal holds
// no picture. Throws EXmlError when the picture cannot be read.
long long RecoverJournal(const TJournalRead& read, TWorkBook& workbook, const QString& scratchXml);

// The journal's experiment as a workbook file at `xmlPath`, rows included, for the
// program to open as it opens a package's workbook. False when there is nothing to
// recover (or it cannot be read or written).
bool WriteRecoveredExperiment(const QString& journalPath, const QString& xmlPath);

} // namespace qlx
