/*
 * Builds the start window: the program caption from the language texts titles it and fills it as a
 * centred label.
 */
#include "uMain.h"

#include <QLabel>

#include "uLanguageConst.h"

namespace qlx {

TfMain::TfMain(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(LangTexts().QLX_Caption);
    auto* label = new QLabel(LangTexts().QLX_Caption, this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(800, 600);
}

} // namespace qlx
