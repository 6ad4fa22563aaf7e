// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "engine/core/uStrictNumber.h"

#include <QString>

namespace qlx {

// A variable name a formula can read: the tokenizer's name rule on the upper-cased
// name, and not one of the "COUNT@" / "TIMESTAMP@" key prefixes.
bool IsFormulaVarName(const QString& upperName);

} // namespace qlx
