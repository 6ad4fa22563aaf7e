// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The formula object of a calculated column: binds column variables by
// pointer, compiles the user's formula once and gives its value per row.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TFormulaParser.h"

namespace qlx {

// One object is compiled and evaluated by one thread at a time; only
// LastError may be read from another thread.
class TFormula {
public:
    TFormula();
    ~TFormula();
    TFormula(const TFormula&) = delete;
    TFormula& operator=(const TFormula&) = delete;

    // The name (any letter case) reads the host double from now on, also in
    // formulas compiled before.
    void BindVariable(const std::string& name, double* value);

    // Compiles the text (one expression per line). False when no line holds
    // anything. Compile errors raise (EParserException, EConvertError, a
    // constant part that fails such as "1 div 0"); the previous formula stays.
    bool Compile(const std::string& text);
    // The same without raising: false with the error text in message (empty
    // message for a text with nothing to compile).
    bool Compile(const std::string& text, std::string& message);

    // The value of the last line; NaN when nothing was compiled. Raises the
    // errors of evaluation ("div" or "mod" by 0).
    double Value() { return FParser->EvaluateCurrent(); }
    // The value, or a quiet NaN when evaluation raises; the error text is kept
    // for LastError. For the thread that appends rows.
    // Inline: it is the per-row call of a calculated column.
    double TryValue() noexcept
    {
        try {
            return FParser->EvaluateCurrent();
        } catch (...) {
            return KeepCurrentError();
        }
    }
    std::string LastError() const;
    // Inline: a calculated column clears it before every row, and only the
    // evaluating thread sets the flag, so it is current here.
    void ClearLastError()
    {
        if (FHasError.load(std::memory_order_relaxed))
            ClearKeptError();
    }

    // The names of the unbound (generated) variables after the last successful
    // compile, in the order the formula first names them; lower case.
    void GetVariableNames(std::vector<std::string>& list) const { list = FVariableNames; }
    const std::vector<std::string>& VariableNames() const { return FVariableNames; }
    // The last text compiled successfully.
    const std::string& Text() const { return FText; }

    TFormulaParser& Parser() { return *FParser; }

private:
    void KeepError(const char* text) noexcept;
    // Keeps the text of the exception being handled; NaN.
    double KeepCurrentError() noexcept;
    void ClearKeptError();

    std::unique_ptr<TFormulaParser> FParser;
    std::string FText;
    std::vector<std::string> FVariableNames;
    mutable std::mutex FErrorLock;
    std::string FLastError;
    // Set with FLastError by the evaluating thread, so that clearing before every
    // row takes the lock only after a failure.
    std::atomic<bool> FHasError{false};
};

} // namespace qlx
