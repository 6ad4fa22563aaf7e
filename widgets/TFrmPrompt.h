// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qlx {

// The prompt behind the text, integer and number input boxes. It runs through the
// modal-dialog seam, so a test answers it by filling StrEdit or numedit and clicking
// btnok.
class TFrmPrompt : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPrompt(QWidget* parent = nullptr);

    // Text mode shows StrEdit; number mode shows numedit with the decimal places and,
    // when min < max, the bounds.
    void SetTextMode(const QString& initial);
    void SetNumberMode(double initial, int decimals, double min, double max, bool bounded);

    QString Text() const { return m_text; }
    double Number() const { return m_number; }

    QLabel* Label1 = nullptr;
    QLineEdit* StrEdit = nullptr;
    QLineEdit* numedit = nullptr;
    QPushButton* btnok = nullptr;

private:
    void okClicked();

    QString m_text;
    double m_number = 0.0;
    int m_decimals = 0;
    double m_min = 0.0;
    double m_max = 0.0;
    bool m_bounded = false;
};

// Each returns true on OK with the answer in `value`; any other close gives false
// and an empty text or 0.
bool InputText(const QString& caption, const QString& prompt, QString& value, QWidget* parent = nullptr);
bool InputInteger(const QString& caption, const QString& prompt, int initial, int min, int max, int& value,
                  QWidget* parent = nullptr);
bool InputFloat(const QString& caption, const QString& prompt, int decimals, double max, double min, double initial,
                double& value, QWidget* parent = nullptr);

} // namespace qlx
