// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The unit of a formula's value, worked out from its variables' units by the
// formula itself: a value that is a power law in a variable, f(λ·v) = λ^p·f(v),
// carries that variable's unit to the power p. So "T^2" of seconds is s², "1/l"
// of metres 1/m and "T^2/l" s²/m, whatever the formula's words. Plain C++.

#include <string>
#include <vector>

namespace qlx {

// One variable of the formula: its name (any letter case), its unit ("m/s^2",
// "s", empty for none) and a value it takes (from its data), at which the
// formula is tried.
struct TUnitVariable {
    std::string name;
    std::string unit;
    double value = 1.0;
};

// True with the unit in `unit` (empty: a pure number); false when the formula
// does not compile or is no power law in a variable that has a unit (ln, sin, a
// sum of different powers): the unit is then the user's to give.
bool FormulaUnit(const std::string& formula, const std::vector<TUnitVariable>& variables, std::string& unit);

// A unit raised to a power as the program writes units: "s²", "1/m", "m^0.5",
// "m/s²" for "m/s^2"; empty stays empty.
std::string UnitPower(const std::string& unit, double power);

} // namespace qlx
