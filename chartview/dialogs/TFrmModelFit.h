// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The fit of a model the user writes: the model text, each coefficient's start
// value (guessed from the data, editable), the fitted values with their standard
// uncertainties, RMSE, N and R², copyable as text. OK is offered only after a fit
// that converged, so a failed fit draws nothing. Main thread only.

#include "chartview/math/TUserModel.h"

#include <QDialog>

#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace qlx {

class TFrmModelFit : public QDialog {
    Q_OBJECT
public:
    // The points to fit (the selected range of the line, or all of it).
    TFrmModelFit(std::vector<double> x, std::vector<double> y, QWidget* parent = nullptr);

    QLineEdit* edModel;
    QTableWidget* tblParams;
    QPushButton* btnGuess;
    QPushButton* btnFit;
    QPushButton* btnCopy;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPlainTextEdit* memResult;
    QLabel* lblStatus;

    // Compiles the model text; on success the table lists its coefficients with
    // start values guessed from the data.
    bool CompileModel();
    void GuessStarts();
    // Fits from the start values in the table; false with the reason shown.
    bool Fit();
    void CopyResults();

    bool HasResult() const { return m_hasResult; }
    const TFitResult& Result() const { return m_result; }
    QString ModelText() const;
    QString ResultText() const;

private:
    void ShowStatus(const QString& text);
    void ClearResult();

    std::vector<double> m_x, m_y;
    TUserModel m_model;
    bool m_compiled = false;
    bool m_hasResult = false;
    TFitResult m_result;
};

} // namespace qlx
