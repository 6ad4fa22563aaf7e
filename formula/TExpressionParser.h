// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Expression parsers: compile a text once into a flat chain of evaluation
// records, evaluate the chain many times against host variables.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ParseClass.h"
#include "TEvalChain.h"

namespace qlx {

class TExprCompiler;

class TCustomExpressionParser {
protected:
    // Parsers are made only through Create, which runs the most derived
    // FillExpressList once the object is whole.
    struct TKey {
        explicit TKey() = default;
    };

public:
    template <class P>
    static std::unique_ptr<P> Create()
    {
        auto parser = std::make_unique<P>(TKey{});
        static_cast<TCustomExpressionParser*>(parser.get())->FillExpressList();
        return parser;
    }

    explicit TCustomExpressionParser(TKey);
    virtual ~TCustomExpressionParser();
    TCustomExpressionParser(const TCustomExpressionParser&) = delete;
    TCustomExpressionParser& operator=(const TCustomExpressionParser&) = delete;

    // Fixed, whatever the process locale.
    static constexpr char HexChar = '$';
    static constexpr char DecimalSeparator = '.';
    static constexpr char ListSeparator = ',';
    // Fold the parts of an expression that cannot change into constants.
    bool Optimize = true;

    // Compiles the text into the current chain; raises on any error and then
    // leaves the current chain as it was.
    bool CompileExpression(const std::string& text);
    double EvaluateCurrent() { return FCurrent ? FCurrent->Evaluate() : NaN; }
    TEvalChain* CurrentChain() const { return FCurrent; }

    virtual std::string GetExpression() const;
    virtual int AddExpression(const std::string& text);
    virtual void ClearExpressions();
    // Raises when the argument counts differ.
    virtual void ReplaceExprWord(TExprWord* oldWord, TExprWord* newWord);

    // Adds a word, or replaces the word of that name (every compiled
    // expression then uses the new one).
    void AddWord(std::unique_ptr<TExprWord> word);
    void BindVariable(std::string_view name, double* value);
    void AddStringFunction(std::string_view name, std::string help, TStringFunc routine);
    // Takes a word out of the table; expressions compiled with it keep working.
    bool RemoveWord(std::string_view name);
    // The table's generated variables, in table order.
    void ListGeneratedVariables(std::vector<TExprWord*>& list) const;
    const TExpressList& Words() const { return FWords; }

    // Splits a text into words of the table, new literals and new generated
    // variables (which join the table).
    TExprCollection Tokenize(const std::string& text);

protected:
    virtual void FillExpressList();
    // Compiles without touching the current chain.
    std::unique_ptr<TEvalChain> CompileChain(const std::string& text);
    void SetCurrentChain(TEvalChain* chain) { FCurrent = chain; }
    TExprWord* OwnConstant(std::unique_ptr<TExprWord> word) { return FConstants.Add(std::move(word)); }

private:
    friend class TExprCompiler;

    TExpressList FWords;
    // Literals, folded constants and compiled string calls.
    TOCollection<TExprWord> FConstants{10};
    // Words replaced or removed from the table, kept until the parser goes
    // because compiled chains and callers may still point at them.
    std::vector<std::unique_ptr<TExprWord>> FRetired;
    std::unique_ptr<TEvalChain> FOwnChain;
    std::string FOwnText;
    TEvalChain* FCurrent = nullptr;
    std::uint64_t FNextSerial = 0;
};

// Keeps every compiled text with its chain, so that a known text costs a
// lookup and a new binding reaches every compiled expression.
class TExpressionParser : public TCustomExpressionParser {
public:
    explicit TExpressionParser(TKey key)
        : TCustomExpressionParser(key)
    { }

    std::string GetExpression() const override;
    // -1 for an empty text; otherwise the cache index of the text, which
    // becomes the current expression.
    int AddExpression(const std::string& text) override;
    void ClearExpressions() override;
    void ReplaceExprWord(TExprWord* oldWord, TExprWord* newWord) override;

    // -1 when no cached expression is current (also after CompileExpression).
    int CurrentIndex() const
    {
        return FCurrentIndex >= 0 && CurrentChain() == ExpressionChain(FCurrentIndex) ? FCurrentIndex : -1;
    }
    // Makes a cached expression current again (-1: none).
    void SetCurrentIndex(int index);
    int ExpressionCount() const { return static_cast<int>(FCache.size()); }
    const std::string& ExpressionText(int index) const { return FCache[static_cast<std::size_t>(index)].Text; }
    TEvalChain* ExpressionChain(int index) const { return FCache[static_cast<std::size_t>(index)].Chain.get(); }

private:
    struct TCached {
        std::string Text;
        std::unique_ptr<TEvalChain> Chain;
    };
    std::vector<TCached> FCache;
    int FCurrentIndex = -1;
};

} // namespace qlx
