// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The formula parser of calculated columns: texts of several lines compiled
// as named programs, the program words and the variable "#".

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TExpressionParser.h"

namespace qlx {

class TFormulaParser : public TExpressionParser {
public:
    // Receives the whole display text after each "display"; set by the host,
    // which decides how (and how often) to show it. Called on the thread that
    // evaluates the formula.
    using TDisplayHook = std::function<void(const std::string& text)>;
    // The display text keeps only its newest part.
    static constexpr std::size_t MaxDisplayText = 4096;

    struct TProgram {
        std::string Name;
        // Cache index + 1 of each line's expression; negative for a control
        // line ("goto(", "ifgoto(", "display(", "stop").
        std::vector<int> Entries;
    };

    explicit TFormulaParser(TKey key)
        : TExpressionParser(key)
    { }
    static std::unique_ptr<TFormulaParser> Create() { return TCustomExpressionParser::Create<TFormulaParser>(); }

    // Compiles every non-blank line; returns the program's position, or -1
    // when no line was compiled. A compile error raises, and the current
    // expression and the earlier program of that name stay as they were.
    int CompileFormulaProgram(const std::string& name, const std::string& text);

    const std::vector<TProgram>& Programs() const { return FPrograms; }
    const std::vector<std::string>& CurrentLines() const { return FLines; }

    static void SetDisplayHook(TDisplayHook hook);
    static std::string DisplayText();
    static void ClearDisplayText();

protected:
    void FillExpressList() override;

private:
    // Bound as "#"; nothing writes it.
    double FHash = 0.0;
    std::vector<TProgram> FPrograms;
    std::vector<std::string> FLines;
};

// Splits a text into lines at CR, LF or CR LF.
std::vector<std::string> SplitLines(const std::string& text);
// A number as text: up to 15 significant digits, "1E20" for large and small.
std::string FloatToStr(double value);

} // namespace qlx
