// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFormula.h"

#include <algorithm>
#include <exception>

namespace qlx {

TFormula::TFormula()
    : FParser(TFormulaParser::Create())
{ }

TFormula::~TFormula() = default;

void TFormula::BindVariable(const std::string& name, double* value)
{
    FParser->BindVariable(name, value);
}

bool TFormula::Compile(const std::string& text)
{
    // Every compile goes to the program named by the empty string, replacing the earlier one; a
    // raised error leaves before the names are cleared, so they stay.
    int program = FParser->CompileFormulaProgram(std::string(), text);
    FVariableNames.clear();
    // -1 means every line was blank; the names are then empty while the text of the last success
    // stays.
    if (program < 0)
        return false;
    std::vector<TExprWord*> generated;
    FParser->ListGeneratedVariables(generated);
    // Serial order puts the variables in the order they were generated, not table order.
    std::sort(generated.begin(), generated.end(), [](TExprWord* a, TExprWord* b) {
        return static_cast<TGeneratedVariable*>(a)->Serial() < static_cast<TGeneratedVariable*>(b)->Serial();
    });
    for (TExprWord* word : generated)
        FVariableNames.push_back(word->Name());
    FText = text;
    return true;
}

bool TFormula::Compile(const std::string& text, std::string& message)
{
    message.clear();
    try {
        return Compile(text);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Error in math expression: unknown error";
    }
    return false;
}

double TFormula::KeepCurrentError() noexcept
{
    try {
        // Rethrows the exception being handled, so this may be called only from inside a catch
        // block, as TryValue does.
        throw;
    } catch (const std::exception& e) {
        KeepError(e.what());
    } catch (...) {
        KeepError("Error in math expression: unknown error");
    }
    return NaN;
}

void TFormula::KeepError(const char* text) noexcept
{
    try {
        // The flag is set only after the text, so ClearLastError sees it whenever a text was kept.
        std::lock_guard<std::mutex> lock(FErrorLock);
        FLastError.assign(text);
        FHasError.store(true, std::memory_order_relaxed);
    } catch (...) {
        // Out of memory for the text: the row still gets its empty value.
    }
}

std::string TFormula::LastError() const
{
    std::lock_guard<std::mutex> lock(FErrorLock);
    return FLastError;
}

void TFormula::ClearKeptError()
{
    std::lock_guard<std::mutex> lock(FErrorLock);
    FLastError.clear();
    FHasError.store(false, std::memory_order_relaxed);
}

} // namespace qlx
