// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A read that may take long (a package unpacked and parsed, a CSV table) runs on a
// worker thread while this window shows how far it is and offers Cancel. While it
// shows, the rest of the program takes no input, so nothing changes under the read;
// the read itself touches nothing of the open experiment.

#include <QDialog>

#include <functional>

#include "engine/core/TWorkProgress.h"

class QProgressBar;
class QPushButton;

namespace qlx {

class TFrmWorkProgress : public QDialog {
    Q_OBJECT
public:
    TFrmWorkProgress(const QString& title, TWorkProgress& progress, QWidget* parent = nullptr);

    QProgressBar* PB = nullptr;
    QPushButton* btnCancel = nullptr;

    // Runs `work` on a worker thread, the work of that thread being a fresh progress
    // (engine/core/TWorkProgress.h), and returns when it has ended. False when the
    // person cancelled: whatever the work made must then be given up by the caller.
    // An exception of the work is thrown again here.
    static bool Run(QWidget* parent, const QString& title, const std::function<void()>& work);

    // Tests: called on the main thread once the window shows.
    static void SetShownHook(std::function<void(TFrmWorkProgress&)> hook);

    void Cancel();
    bool Cancelled() const { return m_progress.Cancelled(); }

    void reject() override { Cancel(); }

private:
    TWorkProgress& m_progress;
};

} // namespace qlx
