// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The experiment window's report button: one picture of each layout sheet, then the
// report outline on the report sheet.

#include <QImage>

class QTabWidget;
class QWidget;

namespace qlx {

class TfReportEditor;

// A picture of a sheet as it looks, laid out first if it was never shown, with its
// charts drawn to the data they hold.
QImage SnapshotControl(QTabWidget& pages, QWidget& sheet);

// Asks before a second generation (Cancel keeps the report as it is); `generated`
// becomes true once a report is built. The help and report sheets are not pictured.
bool GenerateReport(QTabWidget& pages, QWidget* helpSheet, QWidget* reportSheet, TfReportEditor& editor,
                    bool& generated);

} // namespace qlx
