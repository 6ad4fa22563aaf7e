// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Compiles one expression text for a parser: checks the words, builds the
// operator tree by priority, folds what cannot change and links the rest into
// a flat evaluation chain.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TExpressionParser.h"

namespace qlx {

// The comparison of two texts for a string operator ("=", "<>", "in" ...),
// or nullptr when the operator has none.
TStringFunc StringOperRoutine(std::string_view op);

class TExprCompiler {
public:
    // Deeper nesting of brackets and operands than this is refused, so that
    // a hostile text cannot exhaust the stack.
    static constexpr int MaxDepth = 256;

    TExprCompiler(TCustomExpressionParser& parser, const std::string& text);
    std::unique_ptr<TEvalChain> Run();

private:
    struct TNode {
        TExprWord* Word = nullptr;
        std::vector<int> Args;
    };

    void CheckTokens();
    void CollapseAndCheck();
    void CombineStrings();
    void MatchBrackets();
    int BuildTree(int begin, int end, int depth);
    void BuildFunctionArgs(int node, int open, int depth);
    void CheckArity();
    void FoldConstantSubtrees(int root);
    std::unique_ptr<TEvalChain> Link(int root);
    std::vector<int> PostOrder(int root) const;
    bool IsLeaf(int node) const { return FNodes[static_cast<std::size_t>(node)].Word->IsConstOrVar(); }
    int NewNode();
    [[noreturn]] void SyntaxError() const;

    TCustomExpressionParser& FParser;
    const std::string& FText;
    std::vector<TExprWord*> FTokens;
    std::vector<int> FMatch;
    std::vector<TNode> FNodes;
};

} // namespace qlx
