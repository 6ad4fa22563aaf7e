// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The class view's code window: the address the pupils open, as a QR code and as
// text large enough to read and scan from the back of a room off a projected screen,
// with the number of devices that follow. Main thread only.

#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;

namespace qlx {

// The QR code of the text (error correction M), one pixel per module, black on
// white with the four-module quiet zone; a null image when the text is too long or
// the class view module cannot be loaded.
QImage QrCodeImage(const QByteArray& text);

class TfClassViewCode : public QDialog {
    Q_OBJECT
public:
    explicit TfClassViewCode(QWidget* parent = nullptr);

    void SetAddress(const QString& address);
    void SetViewers(int count);
    QString Address() const { return m_address; }
    const QImage& Code() const { return m_code; }

Q_SIGNALS:
    void StopRequested();

private:
    QString m_address;
    QImage m_code;
    QLabel* m_picture = nullptr;
    QLabel* m_addressLabel = nullptr;
    QLabel* m_viewers = nullptr;
    QPushButton* m_stop = nullptr;
};

} // namespace qlx
