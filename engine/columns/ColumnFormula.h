// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace qlx {

class TFormula;

// The columns' face of the formula engine: QString texts in, UTF-8 out, and an
// evaluation that never throws (a failed evaluation gives the empty value and its
// message), so that the data-handling thread survives a bad formula.
class TColumnFormula {
public:
    TColumnFormula();
    ~TColumnFormula();
    TColumnFormula(const TColumnFormula&) = delete;
    TColumnFormula& operator=(const TColumnFormula&) = delete;

    // False with the compiler's message when the text does not compile.
    bool Compile(const QString& text, QString& message);
    // The formula's variables in formula order, as the formula engine spells them.
    QStringList VariableNames() const;
    // The variable reads *address from now on; before or after compiling.
    void BindVariable(const QString& name, double* address);
    // The value, or the empty value with `error` set when the evaluation fails.
    double Evaluate(QString& error);

private:
    std::unique_ptr<TFormula> m_formula;
};

} // namespace qlx
