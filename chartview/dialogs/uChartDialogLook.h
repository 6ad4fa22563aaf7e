// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

namespace qlx {

#include <QString>

// The small chart dialogs' look: background 0x00F4E0BD, the dialog font 12 px.
void ApplyChartDialogLook(QDialog& dialog);

// "宋体" for Chinese, "Tahoma" for the other languages, whose letters it carries.
QString ChartDialogFontFamily();

} // namespace qlx
