// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QTimer;

namespace qlx {

// The welcome window: the splash screen while the program starts, and the about box.
// It shows the product name, the program version and, once the collector has
// answered the connect command, the firmware version.
class TfWelcome : public QDialog {
    Q_OBJECT
public:
    explicit TfWelcome(QWidget* parent = nullptr);

    // Where the firmware text comes from; by default the link parser's, when there is
    // a link. Tests hand their own.
    using TFirmwareSource = std::function<QString()>;
    void SetFirmwareSource(TFirmwareSource source) { m_firmware = std::move(source); }

    void ShowVersions();

    QLabel* imgCorvel = nullptr;
    QLabel* labProdutName = nullptr;
    QLabel* labSoftVersion = nullptr;
    QLabel* labFirewareVersion = nullptr;
    QLabel* labBottom = nullptr;
    QTimer* Timer = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Dismiss();
    TFirmwareSource m_firmware;
};

// The maker's logo, drawn (the program ships no pictures of its own).
QPixmap MakerLogo(const QSize& size);
// The product name and version of this build.
QString ProductName();
QString ProductVersion();

} // namespace qlx
