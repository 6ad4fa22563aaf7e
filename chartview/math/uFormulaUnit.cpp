// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uFormulaUnit.h"

#include "formula/TFormula.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>

namespace qlx {

namespace {

// A unit as its factors and their powers ("m/s^2": m¹ s⁻²).
using TFactors = std::map<std::string, double>;

// Each superscript is two UTF-8 bytes, so the suffix checks below compare two bytes.
const std::string kSquare = "\xC2\xB2"; // ²
const std::string kCube = "\xC2\xB3";   // ³

std::string Trim(const std::string& s)
{
    std::size_t a = 0, b = s.size();
    // The cast to unsigned char keeps the bytes of UTF-8 characters from reaching isspace as
    // negative values.
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return s.substr(a, b - a);
}

// One factor "s", "s^2", "s²", "s³"; its power multiplied by `sign`.
void AddFactor(TFactors& factors, std::string text, double sign)
{
    text = Trim(text);
    // Empty text and "1" add nothing, so "1/s" yields only s⁻¹.
    if (text.empty() || text == "1")
        return;
    double power = 1;
    if (const std::size_t caret = text.find('^'); caret != std::string::npos) {
        try {
            // A power that does not parse counts as 1.
            power = std::stod(text.substr(caret + 1));
        } catch (...) {
            power = 1;
        }
        text = Trim(text.substr(0, caret));
    } else if (text.size() > kSquare.size() &&
               text.compare(text.size() - kSquare.size(), kSquare.size(), kSquare) == 0) {
        power = 2;
        text.resize(text.size() - kSquare.size());
    } else if (text.size() > kCube.size() && text.compare(text.size() - kCube.size(), kCube.size(), kCube) == 0) {
        power = 3;
        text.resize(text.size() - kCube.size());
    }
    // Powers add up per name, so "m*m/m" leaves m at 1 + 1 − 1 = 1.
    factors[text] += sign * power;
}

// The factors of a unit written as products over at most one "/"; a unit written
// otherwise (brackets) is one factor of its own.
TFactors Factors(const std::string& unit)
{
    TFactors factors;
    const std::string u = Trim(unit);
    if (u.empty())
        return factors;
    // "kg/(m*s)" or "m/s/s" becomes one factor named by the whole trimmed text, with power 1.
    if (u.find('(') != std::string::npos || std::count(u.begin(), u.end(), '/') > 1) {
        factors[u] = 1;
        return factors;
    }
    const std::size_t slash = u.find('/');
    auto split = [&](const std::string& part, double sign) {
        std::string factor;
        for (std::size_t i = 0; i <= part.size(); ++i) {
            // The middle dot is two bytes, so after it i skips its second byte. Reaching i ==
            // part.size() flushes the last factor. Empty pieces from repeated separators are
            // dropped by AddFactor.
            const bool dot = i + 1 < part.size() && part.compare(i, 2, "\xC2\xB7") == 0; // ·
            if (i == part.size() || part[i] == '*' || part[i] == ' ' || dot) {
                AddFactor(factors, factor, sign);
                factor.clear();
                if (dot)
                    ++i;
                continue;
            }
            factor += part[i];
        }
    };
    // With no slash, substr(0, npos) is the whole unit.
    split(u.substr(0, slash), 1);
    if (slash != std::string::npos)
        split(u.substr(slash + 1), -1);
    return factors;
}

std::string PowerText(double power)
{
    if (power == 1)
        return {};
    if (power == 2)
        return kSquare;
    if (power == 3)
        return kCube;
    // Whole powers in superscript digits, as ² and ³; others after "^".
    if (power == std::floor(power) && power < 100) {
        static const char* const digits[] = {"\u2070", "\u00B9", "\u00B2", "\u00B3", "\u2074",
                                             "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
        const int whole = int(power);
        return (whole >= 10 ? std::string(digits[whole / 10]) : std::string()) + digits[whole % 10];
    }
    std::ostringstream out;
    // Any other power uses the stream's default six significant digits: 0.5 gives "^0.5".
    out << '^' << power;
    return out.str();
}

std::string FactorsText(const TFactors& factors)
{
    // The map keeps names in byte order, so factors come out sorted. Positive powers go above and
    // negative ones below, by their magnitude. For {m:1, s:−2} the result is "m/s²"; for {m:−1} it
    // is "1/m"; for {kg:1, m:−1, s:−2} it is "kg/(m·s²)".
    std::string top, bottom;
    int below = 0;
    for (const auto& [name, power] : factors) {
        // A power within 1e-9 of zero has cancelled out and is left out.
        if (std::fabs(power) < 1e-9)
            continue;
        std::string& part = power > 0 ? top : bottom;
        if (!part.empty())
            part += "\xC2\xB7";
        part += name + PowerText(std::fabs(power));
        below += power < 0;
    }
    if (bottom.empty())
        return top;
    if (below > 1)
        bottom = "(" + bottom + ")";
    return (top.empty() ? std::string("1") : top) + "/" + bottom;
}

// The power p of f(λ·v) = λ^p·f(v), found at two λ and rounded to a half; false
// when the two disagree (no power law) or the formula has no value there.
bool PowerIn(TFormula& formula, double& slot, double value, double& power)
{
    // slot is the variable's bound value, so each TryValue sees the scaled value. For T² at T =
    // 1.5 the base is 2.25. At 3 the value is 9, a ratio of 4, so log 4 / log 2 = 2. At 4.5 the
    // value is 20.25, a ratio of 9, so log 9 / log 3 = 2.
    slot = value;
    const double base = formula.TryValue();
    // A zero or non-finite value leaves no ratio whose logarithm can be taken.
    if (!std::isfinite(base) || base == 0)
        return false;
    double found[2] = {0, 0};
    const double scales[2] = {2.0, 3.0};
    for (int i = 0; i < 2; ++i) {
        slot = value * scales[i];
        const double scaled = formula.TryValue();
        if (!std::isfinite(scaled) || scaled == 0)
            return false;
        found[i] = std::log(std::fabs(scaled / base)) / std::log(scales[i]);
    }
    slot = value;
    // The two estimates must agree to a relative 1e-6; for ln(T) they differ, since it is no power
    // law.
    if (std::fabs(found[0] - found[1]) > 1e-6 * (1 + std::fabs(found[0])))
        return false;
    // The power is rounded to a half, so a square root passes as 0.5, while a cube root fails the
    // check below.
    const double half = std::round(found[0] * 2) / 2;
    if (std::fabs(found[0] - half) > 1e-6)
        return false;
    power = half;
    return true;
}

} // namespace

std::string UnitPower(const std::string& unit, double power)
{
    // Every power is multiplied: "m/s^2" raised to 0.5 gives "m^0.5/s". An empty unit has no
    // factors and stays empty.
    TFactors factors = Factors(unit);
    for (auto& [name, p] : factors)
        p *= power;
    return FactorsText(factors);
}

bool FormulaUnit(const std::string& formula, const std::vector<TUnitVariable>& variables, std::string& unit)
{
    unit.clear();
    TFormula f;
    // values is sized once and never resized, so the pointers given to BindVariable stay valid
    // while f is used.
    std::vector<double> values(variables.size());
    for (std::size_t i = 0; i < variables.size(); ++i) {
        values[i] = variables[i].value;
        f.BindVariable(variables[i].name, &values[i]);
    }
    std::string message;
    if (!f.Compile(formula, message))
        return false;
    // A name the formula uses but no variable gives has no value to try.
    for (const std::string& name : f.VariableNames()) {
        // Names are compared without regard to letter case.
        const bool known = std::any_of(variables.begin(), variables.end(), [&](const TUnitVariable& v) {
            std::string a = v.name, b = name;
            std::transform(a.begin(), a.end(), a.begin(), [](unsigned char c) { return std::tolower(c); });
            std::transform(b.begin(), b.end(), b.begin(), [](unsigned char c) { return std::tolower(c); });
            return a == b;
        });
        if (!known)
            return false;
    }
    TFactors total;
    for (std::size_t i = 0; i < variables.size(); ++i) {
        const TFactors own = Factors(variables[i].unit);
        // A variable without a unit need not be a power law, so it is not tried.
        if (own.empty())
            continue;
        double power = 0;
        // Only this variable is scaled; the others keep their own values during the test.
        if (!PowerIn(f, values[i], variables[i].value, power))
            return false;
        for (const auto& [name, p] : own)
            total[name] += p * power;
    }
    // If every factor cancels, the unit is empty, meaning a pure number.
    unit = FactorsText(total);
    return true;
}

} // namespace qlx
