// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uExpHelpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "engine/core/TGlobals.h"
#include "engine/startup/TAppObjects.h"
#include "engine/workbook/TWorkBook.h"

namespace qlx {

void MarkExperimentChanged()
{
    // Without the application objects there is no workbook to mark, so CurrentWorkBook is not
    // asked.
    if (!Globals().Objects)
        return;
    if (TWorkBook* wb = CurrentWorkBook())
        wb->MarkModified();
}

int& BusyDepth()
{
    // A function-local static: it exists before first use and is shared by every guard.
    static int depth = 0;
    return depth;
}

void MarkUnavailable(QWidget* control)
{
    if (!control)
        return;
    // SetEnabledIfAvailable reads this flag, so enabling the control through it leaves the control
    // disabled.
    control->setProperty("qlxUnavailable", true);
    control->setEnabled(false);
}

bool IsAvailable(const QWidget* control)
{
    return control && !control->property("qlxUnavailable").toBool();
}

void SetEnabledIfAvailable(QWidget* control, bool enabled)
{
    if (control)
        control->setEnabled(enabled && IsAvailable(control));
}

void PumpWithoutInput(int ms)
{
    QElapsedTimer clock;
    clock.start();
    do {
        // Each pass handles at most 10 ms of events and then sleeps 5 ms if time is left. The
        // do-loop runs at least once, so an ms of 0 still processes pending events one time.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        if (clock.elapsed() < ms)
            QThread::msleep(5);
    } while (clock.elapsed() < ms);
}

TBusyGuard::TBusyGuard()
{
    // Guards nest: two live guards give a depth of 2, and the depth is back to 0 only when both
    // are gone.
    ++BusyDepth();
}
TBusyGuard::~TBusyGuard()
{
    --BusyDepth();
}

} // namespace qlx
