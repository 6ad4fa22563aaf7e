#include "uChartDialogLook.h"

#include "RtColors.h"

#include <QPalette>

namespace qlx {

void ApplyChartDialogLook(QDialog& dialog)
{
    QPalette palette = dialog.palette();
    palette.setColor(QPalette::Window, ToQColor(0xF4E0BD));
    dialog.setPalette(palette);
    dialog.setAutoFillBackground(true);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    dialog.setFont(font);
}

} // namespace qlx
