// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The axis range dialog: the four limits of the primary axes. It closes with OK
// only when each maximum lies above its minimum.

#include <QDialog>

#include <QLineEdit>

namespace qlx {

// A number shown with two decimals that keeps its exact value until the user
// types: limits narrower than 0.01 survive the dialog.
class TRangeEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TRangeEdit(QWidget* parent = nullptr);
    void setValue(double value);
    // The exact value when the text is as shown, else the typed number (NaN when
    // the text is no number).
    double value() const;

private:
    double m_exact = 0;
    QString m_shown;
};

class TFrmXYRange : public QDialog {
    Q_OBJECT
public:
    explicit TFrmXYRange(QWidget* parent = nullptr);
    TRangeEdit* xmin;
    TRangeEdit* xmax;
    TRangeEdit* ymin;
    TRangeEdit* ymax;
    void SetRanges(double yMin, double yMax, double xMin, double xMax);
    void OkClick();
    void CancelClick();

protected:
    void done(int result) override;

private:
    bool m_mayClose = false;
};

} // namespace qlx
