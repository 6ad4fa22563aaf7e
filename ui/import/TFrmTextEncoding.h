// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QDialog>

class QComboBox;
class QPlainTextEdit;

namespace qlx {

// "文本编码": asked when the encoding of an imported text file cannot be told for
// sure. The person picks an encoding and sees the first lines read in it.
class TFrmTextEncoding : public QDialog {
    Q_OBJECT
public:
    TFrmTextEncoding(const QByteArray& bytes, const QByteArray& guess, QWidget* parent = nullptr);

    QByteArray Encoding() const;
    QComboBox* Choice() const { return m_choice; }
    QPlainTextEdit* Preview() const { return m_preview; }

    // The name shown for an encoding, in the window's language.
    static QString DisplayName(const QByteArray& encoding);

private:
    void ShowPreview();

    QByteArray m_sample;
    QComboBox* m_choice;
    QPlainTextEdit* m_preview;
};

} // namespace qlx
