// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

namespace qlx {

// A number typed by the user: optional sign, digits with "." or "," as the decimal
// separator, optional exponent, blanks around. Refuses "nan", "inf", hex, trailing
// text and values beyond the double range, so what it returns is always finite.
std::optional<double> ParseStrictNumber(const QString& text);

} // namespace qlx
