// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrmGrid.h"

#include <QVBoxLayout>

namespace qlx {

TFrmGrid::TFrmGrid(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmGrid"));
    setWindowTitle(tr("变量编辑"));
    auto* layout = new QVBoxLayout(this);
    // With zero margins, the widget placed in the host fills the dialog to its edges.
    layout->setContentsMargins(0, 0, 0, 0);
    m_host = new QWidget(this);
    m_host->setObjectName(QStringLiteral("plGrid"));
    layout->addWidget(m_host);
    resize(800, 560);
}

} // namespace qlx
