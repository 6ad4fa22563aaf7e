// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TExpressionParser.h"

#include <algorithm>

#include "TExprCompiler.h"

namespace qlx {

TCustomExpressionParser::TCustomExpressionParser(TKey) { }

TCustomExpressionParser::~TCustomExpressionParser() = default;

std::unique_ptr<TEvalChain> TCustomExpressionParser::CompileChain(const std::string& text)
{
    // The compiler holds text by reference, so it must live only inside this call.
    TExprCompiler compiler(*this, text);
    return compiler.Run();
}

bool TCustomExpressionParser::CompileExpression(const std::string& text)
{
    // Compiling into a local first means a raised error leaves the owned chain, its text and the
    // current chain as they were, so success is the only way out that returns true.
    std::unique_ptr<TEvalChain> chain = CompileChain(text);
    FOwnChain = std::move(chain);
    FOwnText = text;
    FCurrent = FOwnChain.get();
    return true;
}

std::string TCustomExpressionParser::GetExpression() const
{
    return FCurrent ? FOwnText : std::string();
}

int TCustomExpressionParser::AddExpression(const std::string& text)
{
    if (text.empty())
        return -1;
    CompileExpression(text);
    return 0;
}

void TCustomExpressionParser::ClearExpressions()
{
    // The current pointer is dropped before the chain it may point to is destroyed.
    FCurrent = nullptr;
    FOwnChain.reset();
    FOwnText.clear();
}

void TCustomExpressionParser::ReplaceExprWord(TExprWord* oldWord, TExprWord* newWord)
{
    // The argument counts are checked before any chain is touched, so a refused replacement
    // changes nothing.
    if (oldWord->NArgs() != newWord->NArgs())
        throw std::runtime_error(
            "Error in math expression: Cannot replace variable/function NFuntionArg doesn't match");
    if (FOwnChain)
        FOwnChain->Rebind(oldWord, newWord);
}

void TCustomExpressionParser::AddWord(std::unique_ptr<TExprWord> word)
{
    int index = 0;
    // When the name is absent, index comes back as the place where InsertAt puts the new word.
    if (!FWords.Search(word->Name(), index)) {
        FWords.InsertAt(index, std::move(word));
        return;
    }
    TExprWord* oldWord = FWords.Items(index);
    // The virtual ReplaceExprWord runs first, so a count mismatch raises while the old word is
    // still in the table; the old word then moves to FRetired instead of being destroyed, and the
    // new one takes its position.
    ReplaceExprWord(oldWord, word.get());
    FRetired.push_back(FWords.Extract(index));
    FWords.InsertAt(index, std::move(word));
}

void TCustomExpressionParser::BindVariable(std::string_view name, double* value)
{
    // A variable bound before is repointed in place, so that binding again
    // and again (a row at a time) piles up no replaced words.
    if (auto bound = dynamic_cast<TDoubleVariable*>(FWords.Find(name))) {
        bound->SetValuePointer(value);
        // Passing the same word as old and new passes the count check and hands the repointed word
        // to every chain's Rebind.
        ReplaceExprWord(bound, bound);
        return;
    }
    // Reached when the name is absent or belongs to another kind of word, which AddWord then
    // replaces.
    AddWord(std::make_unique<TDoubleVariable>(name, value));
}

void TCustomExpressionParser::AddStringFunction(std::string_view name, std::string help, TStringFunc routine)
{
    AddWord(std::make_unique<TSimpleStringFunction>(name, std::move(help), routine));
}

bool TCustomExpressionParser::RemoveWord(std::string_view name)
{
    int index = 0;
    if (!FWords.Search(name, index))
        return false;
    FRetired.push_back(FWords.Extract(index));
    return true;
}

void TCustomExpressionParser::ListGeneratedVariables(std::vector<TExprWord*>& list) const
{
    // Appends to list without clearing it first.
    for (int i = 0; i < FWords.Count(); ++i)
        if (dynamic_cast<TGeneratedVariable*>(FWords.Items(i)))
            list.push_back(FWords.Items(i));
}

std::string TExpressionParser::GetExpression() const
{
    // After CompileExpression the current chain is no cached one, so CurrentIndex is -1 and the
    // owned text is returned.
    if (CurrentIndex() >= 0)
        return FCache[static_cast<std::size_t>(FCurrentIndex)].Text;
    return TCustomExpressionParser::GetExpression();
}

int TExpressionParser::AddExpression(const std::string& text)
{
    if (text.empty())
        return -1;
    // An exact text match reuses the compiled chain without compiling again.
    auto found = std::find_if(FCache.begin(), FCache.end(), [&](const TCached& c) { return c.Text == text; });
    if (found != FCache.end()) {
        SetCurrentIndex(static_cast<int>(found - FCache.begin()));
        return FCurrentIndex;
    }
    // Compiling before the push means a raised error adds no entry and keeps the current
    // expression.
    std::unique_ptr<TEvalChain> chain = CompileChain(text);
    FCache.push_back(TCached{text, std::move(chain)});
    SetCurrentIndex(static_cast<int>(FCache.size()) - 1);
    return FCurrentIndex;
}

void TExpressionParser::SetCurrentIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(FCache.size())) {
        FCurrentIndex = -1;
        SetCurrentChain(nullptr);
        return;
    }
    FCurrentIndex = index;
    SetCurrentChain(FCache[static_cast<std::size_t>(index)].Chain.get());
}

void TExpressionParser::ClearExpressions()
{
    // The base call clears the current pointer before the cached chains it may point to are freed.
    TCustomExpressionParser::ClearExpressions();
    FCache.clear();
    FCurrentIndex = -1;
}

void TExpressionParser::ReplaceExprWord(TExprWord* oldWord, TExprWord* newWord)
{
    TCustomExpressionParser::ReplaceExprWord(oldWord, newWord);
    for (TCached& cached : FCache)
        cached.Chain->Rebind(oldWord, newWord);
}

} // namespace qlx
