#pragma once

#include "engine/core/uStrictNumber.h"

#include <QString>

namespace qlx {

// A variable name a formula can read: the tokenizer's name rule on the upper-cased
// name, and not one of the "COUNT@" / "TIMESTAMP@" key prefixes.
bool IsFormulaVarName(const QString& upperName);

} // namespace qlx
