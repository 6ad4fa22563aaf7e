#pragma once

#include <QDialog>

namespace qlx {

// The small chart dialogs' look: background 0x00F4E0BD, font "宋体" 12 px.
void ApplyChartDialogLook(QDialog& dialog);

} // namespace qlx
