#pragma once

#include <QString>

#include <optional>

namespace qlx {

// A number typed by the user: optional sign, digits with "." or "," as the decimal
// separator, optional exponent, blanks around. Refuses "nan", "inf", hex, trailing
// text and values beyond the double range.
std::optional<double> ParseStrictNumber(const QString& text);

// A variable name a formula can read: the tokenizer's name rule on the upper-cased
// name, and not one of the "COUNT@" / "TIMESTAMP@" key prefixes.
bool IsFormulaVarName(const QString& upperName);

} // namespace qlx
