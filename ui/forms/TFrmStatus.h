// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

class QProgressBar;

namespace qlx {

// The progress form of long steps such as the package save. It refuses to be closed
// by the person; its owner frees it. While it shows, the rest of the program takes
// no input, so nothing can change the experiment under the running step.
class TFrmStatus : public QDialog {
    Q_OBJECT
public:
    explicit TFrmStatus(QWidget* parent = nullptr);

    void Start(int position, int maximum, const QString& title);
    // One step further (never past the maximum), then the window is repainted.
    void Step();

    int Max() const;
    void SetMax(int value);
    int Position() const;
    void SetPosition(int value);
    QString Title() const { return windowTitle(); }
    void SetTitle(const QString& title) { setWindowTitle(title); }

    QProgressBar* PB = nullptr;

    void reject() override { }

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace qlx
