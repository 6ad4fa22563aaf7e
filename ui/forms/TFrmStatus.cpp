// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrmStatus.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QProgressBar>
#include <QVBoxLayout>

namespace qlx {

// Only the title bar is asked for, so the window has no close button, and it stays above the other
// windows while a step runs.
TFrmStatus::TFrmStatus(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmStatus"));
    setWindowTitle(tr("进度提示栏"));
    setWindowModality(Qt::ApplicationModal);
    PB = new QProgressBar(this);
    PB->setObjectName(QStringLiteral("PB"));
    // The bar starts at 0 of 100 until Start sets the real range.
    PB->setRange(0, 100);
    PB->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PB);
    resize(360, 60);
}

void TFrmStatus::Start(int position, int maximum, const QString& title)
{
    // The maximum goes first because QProgressBar ignores a value outside its range: Start(150,
    // 200) on a bar still at 100 would otherwise keep the old value.
    PB->setMaximum(maximum);
    PB->setValue(position);
    setWindowTitle(title);
    if (QWidget* owner = parentWidget())
        move(owner->window()->geometry().center() - rect().center());
    show();
}

void TFrmStatus::Step()
{
    // At the maximum, a further Step leaves the bar where it is.
    if (PB->value() < PB->maximum())
        PB->setValue(PB->value() + 1);
    // Paints the bar without letting clicks or keys reach the windows underneath.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int TFrmStatus::Max() const
{
    return PB->maximum();
}
void TFrmStatus::SetMax(int value)
{
    PB->setMaximum(value);
}
int TFrmStatus::Position() const
{
    return PB->value();
}
void TFrmStatus::SetPosition(int value)
{
    PB->setValue(value);
}

void TFrmStatus::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

} // namespace qlx
