// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace qlx {

// View kinds (upper case in memory and in the workbook file).
inline const QString kViewType2D = QStringLiteral("2D");
inline const QString kViewType3D = QStringLiteral("3D");
inline const QString kViewTypeGrid = QStringLiteral("GRID");
inline const QString kViewTypeDll = QStringLiteral("DLL");

// The meter kinds: "DIGITAL", "ANGLE", "BARCHART", "FORCE", "PH", "TEMP", "RULER", "EC".
bool IsMeterViewType(const QString& type);

// Kinds whose window takes the series added to the view.
bool ViewWindowTakesSeries(const QString& type);

} // namespace qlx
