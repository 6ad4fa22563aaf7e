// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uChartDialogLook.h"

#include "chart/RtColors.h"
#include "engine/core/TGlobals.h"

#include <QPalette>

namespace qlx {

// Only the palette's window colour is replaced, and auto-fill is needed for the dialog to paint
// it; the font size is set in pixels.
void ApplyChartDialogLook(QDialog& dialog)
{
    QPalette palette = dialog.palette();
    palette.setColor(QPalette::Window, ToQColor(0xF4E0BD));
    dialog.setPalette(palette);
    dialog.setAutoFillBackground(true);
    QFont font(ChartDialogFontFamily());
    font.setPixelSize(12);
    dialog.setFont(font);
}

QString ChartDialogFontFamily()
{
    // Language index 0 gets 宋体; every other index gets Tahoma.
    return Globals().LanguageIndex != 0 ? QStringLiteral("Tahoma") : QStringLiteral("宋体");
}

} // namespace qlx
