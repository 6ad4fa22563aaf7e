// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The unit of a straightened column: worked out by the formula from its
// variables' units, whatever words it uses, and refused where it has none.

#include "chartview/math/uFormulaUnit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace qlx;

namespace {

struct UnitCase {
    const char* name;
    const char* formula;
    bool known;
    const char* unit;
    friend void PrintTo(const UnitCase& c, std::ostream* os) { *os << c.name; }
};

// A pendulum: its period T in seconds, its length L in metres, an acceleration A
// in m/s^2, and a count N with no unit.
const std::vector<TUnitVariable> kVariables = {{"T", "s", 2.01}, {"L", "m", 0.98}, {"A", "m/s^2", 9.8}, {"N", "", 12}};

class FormulaUnits : public ::testing::TestWithParam<UnitCase> { };

TEST_P(FormulaUnits, AreWorkedOutFromTheVariables)
{
    std::string unit = "stale";
    EXPECT_EQ(FormulaUnit(GetParam().formula, kVariables, unit), GetParam().known);
    EXPECT_EQ(unit, GetParam().unit);
}

INSTANTIATE_TEST_SUITE_P(
    Transforms, FormulaUnits,
    ::testing::Values(
        UnitCase{"Square", "T^2", true, "s\xC2\xB2"}, UnitCase{"SquareBySqr", "sqr(t)", true, "s\xC2\xB2"},
        UnitCase{"Inverse", "1/L", true, "1/m"}, UnitCase{"InverseSquare", "1/L^2", true, "1/m\xC2\xB2"},
        UnitCase{"Root", "sqrt(L)", true, "m^0.5"}, UnitCase{"Ln", "ln(T)", false, ""},
        UnitCase{"Log10", "log10(L)", false, ""}, UnitCase{"Ratio", "4*3.14159^2*L/T^2", true, "m/s\xC2\xB2"},
        UnitCase{"SquareOverLength", "T^2/L", true, "s\xC2\xB2/m"}, UnitCase{"Cancels", "A*T^2/L", true, ""},
        UnitCase{"CompoundUnit", "A*T", true, "m/s"}, UnitCase{"Unitless", "N^2", true, ""},
        UnitCase{"MixedPowers", "T + T^2", false, ""}, UnitCase{"UnknownName", "Q*2", false, ""},
        UnitCase{"NoFormula", "2*(", false, ""}, UnitCase{"Number", "3", true, ""}),
    [](const ::testing::TestParamInfo<UnitCase>& info) { return std::string(info.param.name); });

TEST(UnitPower, WritesPowersAsTheProgramWritesUnits)
{
    EXPECT_EQ(UnitPower("s", 2), "s\xC2\xB2");
    EXPECT_EQ(UnitPower("m", -1), "1/m");
    EXPECT_EQ(UnitPower("m/s^2", 1), "m/s\xC2\xB2");
    EXPECT_EQ(UnitPower("m/s^2", -1), "s\xC2\xB2/m");
    EXPECT_EQ(UnitPower("N*m", -2), "1/(N\xC2\xB2\xC2\xB7m\xC2\xB2)");
    EXPECT_EQ(UnitPower("m/s^2", -2), "s\u2074/m\u00B2");
    EXPECT_EQ(UnitPower("", 3), "");
}

} // namespace
