// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Any text compiled and evaluated as a calculated column's formula. Besides
// crashes and undefined behaviour it checks that a formula without effects
// gives the same value through the evaluation program, through its records
// one by one, and compiled without folding.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "formula/TFormula.h"

namespace {

bool SameValue(double x, double y)
{
    return (std::isnan(x) && std::isnan(y)) || std::memcmp(&x, &y, sizeof x) == 0;
}

bool HasEffects(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    for (const char* word : {":=", "++", "--", "random", "randg", "ifgoto"})
        if (text.find(word) != std::string::npos)
            return true;
    return false;
}

struct Column {
    double values[4] = {1.5, -2.0, 0.0, 1e300};
    qlx::TFormula formula;
    explicit Column(bool optimize)
    {
        formula.Parser().Optimize = optimize;
        const char* names[] = {"a", "b", "c", "count@a"};
        for (int i = 0; i < 4; ++i)
            formula.BindVariable(names[i], &values[i]);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);

    Column folded(true);
    std::string message;
    if (!folded.formula.Compile(text, message))
        return 0;
    for (int i = 0; i < 3; ++i)
        folded.formula.TryValue();
    const std::vector<std::string> names = folded.formula.VariableNames();

    if (HasEffects(text))
        return 0;
    Column unfolded(false);
    if (!unfolded.formula.Compile(text, message))
        return 0; // a constant part that raised while folding ("1 div 0")
    if (unfolded.formula.VariableNames() != names)
        __builtin_trap();

    qlx::TEvalChain* chain = folded.formula.Parser().CurrentChain();
    qlx::TEvalChain* plain = unfolded.formula.Parser().CurrentChain();
    double byProgram = 0, byRecords = 0, byPlain = 0;
    bool raised[3] = {false, false, false};
    try {
        byProgram = chain->Evaluate();
    } catch (const std::exception&) {
        raised[0] = true;
    }
    try {
        byRecords = chain->EvaluateRecords();
    } catch (const std::exception&) {
        raised[1] = true;
    }
    try {
        byPlain = plain->Evaluate();
    } catch (const std::exception&) {
        raised[2] = true;
    }
    if (raised[0] != raised[1])
        __builtin_trap();
    if (!raised[0] && !SameValue(byProgram, byRecords))
        __builtin_trap();
    if (!raised[0] && !raised[2] && !SameValue(byProgram, byPlain))
        __builtin_trap();
    return 0;
}
