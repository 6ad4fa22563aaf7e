// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Small helpers of the experiment window: controls whose window or dialog is not part
// of the program yet stay disabled whatever the run state says; pumping that keeps
// the user's input out; the busy guard the start window checks.

#include <QWidget>

namespace qlx {

// Marks a control as waiting for a window the program lacks: it stays disabled.
void MarkUnavailable(QWidget* control);
bool IsAvailable(const QWidget* control);
void SetEnabledIfAvailable(QWidget* control, bool enabled);

// A change the person made that the workbook keeps but does not see made (a panel
// moved, a text typed, a setting chosen): the experiment now holds unsaved work.
void MarkExperimentChanged();

// Processes events for `ms` milliseconds, user input excluded.
void PumpWithoutInput(int ms);

// While one lives, TfMainExp::Busy() is true.
class TBusyGuard {
public:
    TBusyGuard();
    ~TBusyGuard();
    TBusyGuard(const TBusyGuard&) = delete;
    TBusyGuard& operator=(const TBusyGuard&) = delete;
};

} // namespace qlx
