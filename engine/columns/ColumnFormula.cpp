// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ColumnFormula.h"

#include "TDataTable.h"
#include "formula/TFormula.h"

#include <cmath>
#include <string>
#include <vector>

namespace qlx {

TColumnFormula::TColumnFormula()
    : m_formula(std::make_unique<TFormula>())
{ }

// Defined here rather than in the header because destroying the unique_ptr needs TFormula to be a
// complete type.
TColumnFormula::~TColumnFormula() = default;

bool TColumnFormula::Compile(const QString& text, QString& message)
{
    std::string error;
    // The text goes to the engine as UTF-8.
    const bool ok = m_formula->Compile(text.toStdString(), error);
    // On success the message is emptied, so a caller's old message never survives a good compile.
    message = ok ? QString() : QString::fromStdString(error);
    return ok;
}

QStringList TColumnFormula::VariableNames() const
{
    std::vector<std::string> names;
    m_formula->GetVariableNames(names);
    QStringList result;
    result.reserve(static_cast<qsizetype>(names.size()));
    for (const std::string& name : names)
        result.append(QString::fromStdString(name));
    return result;
}

void TColumnFormula::BindVariable(const QString& name, double* address)
{
    m_formula->BindVariable(name.toStdString(), address);
}

double TColumnFormula::Evaluate(QString& error)
{
    error.clear();
    // Both the output and the engine's last error are cleared first, so an error from an earlier
    // evaluation is not reported again.
    m_formula->ClearLastError();
    const double value = m_formula->TryValue();
    // A NaN alone is not a failure. A NaN with no recorded error is returned as it is; only a NaN
    // that comes with a message becomes kEmptyValue.
    if (std::isnan(value)) {
        const std::string last = m_formula->LastError();
        if (!last.empty()) {
            error = QString::fromStdString(last);
            return kEmptyValue;
        }
    }
    return value;
}

} // namespace qlx
