// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TExprCompiler.h"

#include <cmath>
#include <typeinfo>
#include <utility>

namespace qlx {

namespace {

const std::string Prefix = "Error in math expression: ";

// Words that are not TFunction get priority 0, which BuildTree treats as binding tighter than any
// positive priority.
int PriorityOf(const TExprWord* word)
{
    auto fn = dynamic_cast<const TFunction*>(word);
    return fn ? fn->Priority() : 0;
}

// Constants and variables never match, even when their kind does. A null word gives false, so
// callers can pass a missing neighbour at either end of the tokens.
bool IsKind(const TExprWord* word, std::uint8_t kind)
{
    return word && word->Kind() == kind && !word->IsConstOrVar();
}

// Expects a non-null word. The unary words "-@" and "+@" have other names, so they never count as
// signs here.
bool IsSign(const TExprWord* word)
{
    return word->IsOperator() && (word->Name() == "+" || word->Name() == "-");
}

bool IsNot(const TExprWord* word)
{
    return word->IsOperator() && word->Name() == "not";
}

bool IsStringLiteral(const TExprWord* word)
{
    return dynamic_cast<const TStringConstant*>(word) != nullptr;
}

// A number written in the text: an integer power may be used for it, unless
// it has a decimal part or is not whole ("1e-3").
bool IsWholeNumberLiteral(const TExprWord* word)
{
    // Only the exact type TDoubleConstant qualifies, not derived constant types. Null gives false,
    // so a "^" at the very end is left as it is.
    if (!word || typeid(*word) != typeid(TDoubleConstant))
        return false;
    double value = static_cast<const TDoubleConstant*>(word)->Value();
    // For example "3" passes, a literal containing the decimal separator fails, and "1e-3" has no
    // separator but fails because 0.001 is not whole.
    return word->Name().find(TCustomExpressionParser::DecimalSeparator) == std::string::npos && std::isfinite(value) &&
           std::trunc(value) == value;
}

} // namespace

TExprCompiler::TExprCompiler(TCustomExpressionParser& parser, const std::string& text)
    : FParser(parser)
    , FText(text)
{ }

// Always throws. Callers such as BuildTree rely on it never returning and go on to use indices as
// if the check had passed.
void TExprCompiler::SyntaxError() const
{
    throw EParserException(Prefix + "Syntax error in expression " + FText);
}

// Returns an index rather than a reference because a later emplace_back may reallocate FNodes and
// leave references dangling.
int TExprCompiler::NewNode()
{
    FNodes.emplace_back();
    return static_cast<int>(FNodes.size()) - 1;
}

std::unique_ptr<TEvalChain> TExprCompiler::Run()
{
    // Every later step works on FTokens, a flat copy of the token pointers that can be edited in
    // place.
    TExprCollection tokens = FParser.Tokenize(FText);
    FTokens.reserve(static_cast<std::size_t>(tokens.Count()));
    for (int i = 0; i < tokens.Count(); ++i)
        FTokens.push_back(tokens.Items(i));

    CheckTokens();
    // Must come after CheckTokens, since collapsing and string combining erase tokens and would
    // shift the matched indices.
    MatchBrackets();
    // Checked only after collapsing, because "not not" on its own collapses to nothing.
    if (FTokens.empty())
        SyntaxError();
    int root = BuildTree(0, static_cast<int>(FTokens.size()), 0);
    CheckArity();
    // Folding needs CheckArity first, so every node it links has all its arguments.
    if (FParser.Optimize)
        FoldConstantSubtrees(root);
    return Link(root);
}

void TExprCompiler::CheckTokens()
{
    // This only counts brackets. An order like ") + (" balances here and is caught later by
    // MatchBrackets.
    int depth = 0;
    for (TExprWord* word : FTokens) {
        if (IsKind(word, ekLeftBracket))
            ++depth;
        else if (IsKind(word, ekRightBracket))
            --depth;
    }
    if (depth != 0)
        throw EParserException("Unequal brackets");
    CollapseAndCheck();
    CombineStrings();
}

void TExprCompiler::CollapseAndCheck()
{
    TExprWord* unaryMinus = FParser.FWords.Find("-@");
    TExprWord* unaryPlus = FParser.FWords.Find("+@");
    TExprWord* intPower = FParser.FWords.Find("^@");
    std::size_t p = 0;
    while (p < FTokens.size()) {
        TExprWord* prev = p > 0 ? FTokens[p - 1] : nullptr;
        TExprWord* word = FTokens[p];

        // A sign is unary at the start, after a comma or "(", or after a binary operator. The
        // whole run of signs becomes one word chosen by parity: "2*--3" gets "+@" and "- - -x"
        // gets "-@". This only happens when both unary words exist.
        if (IsSign(word) && unaryMinus && unaryPlus &&
            (!prev || IsKind(prev, ekComma) || IsKind(prev, ekLeftBracket) ||
             (prev->IsOperator() && prev->NArgs() == 2))) {
            std::size_t q = p;
            int minus = 0;
            while (q < FTokens.size() && IsSign(FTokens[q]))
                minus += FTokens[q++]->Name() == "-" ? 1 : 0;
            FTokens[p] = (minus % 2) ? unaryMinus : unaryPlus;
            FTokens.erase(FTokens.begin() + static_cast<std::ptrdiff_t>(p + 1),
                          FTokens.begin() + static_cast<std::ptrdiff_t>(q));
            word = FTokens[p];
        }

        // An odd run of "not" keeps its first word. An even run is erased entirely and the loop
        // rechecks position p without advancing, because another word now stands there.
        if (IsNot(word) && (!prev || IsKind(prev, ekLeftBracket) || prev->IsOperator())) {
            std::size_t q = p;
            while (q < FTokens.size() && IsNot(FTokens[q]))
                ++q;
            bool odd = (q - p) % 2 == 1;
            FTokens.erase(FTokens.begin() + static_cast<std::ptrdiff_t>(p + (odd ? 1 : 0)),
                          FTokens.begin() + static_cast<std::ptrdiff_t>(q));
            if (!odd)
                continue; // a new word stands at p: check it from the start
        }

        TExprWord* next = p + 1 < FTokens.size() ? FTokens[p + 1] : nullptr;
        // These checks look only at direct neighbours after collapsing, so every rejected pair is
        // adjacent in the final token order.
        if (next && word->IsConstOrVar() && next->IsConstOrVar())
            throw EParserException(Prefix + word->Name() + " two space limited variables/constants");
        if (next && dynamic_cast<TGeneratedVariable*>(word) && IsKind(next, ekLeftBracket))
            throw EParserException(Prefix + word->Name() + " is an unknown function");
        if (IsKind(word, ekLeftBracket) && IsKind(next, ekRightBracket))
            throw EParserException(Prefix + "Empty brackets ()");
        if (IsKind(word, ekRightBracket) && IsKind(next, ekLeftBracket))
            throw EParserException(Prefix + "Missing operand between )(");
        if (IsKind(word, ekRightBracket) && next && next->IsConstOrVar())
            throw EParserException(Prefix + "Missing operand between ) and constant/variable");
        if (IsKind(word, ekLeftBracket) && prev && prev->IsConstOrVar())
            throw EParserException(Prefix + "Missing operand between constant/variable and (");
        // A "^" followed by a whole-number literal becomes the integer-power word, so "x^2" takes
        // it but "x^0.5" does not.
        if (intPower && word->IsOperator() && word->Name() == "^" && IsWholeNumberLiteral(next))
            FTokens[p] = intPower;
        ++p;
    }
}

void TExprCompiler::CombineStrings()
{
    // Puts the new owned word at from and erases the count - 1 tokens that it replaces.
    auto replace = [this](int from, int count, std::unique_ptr<TExprWord> node) {
        FTokens[static_cast<std::size_t>(from)] = FParser.OwnConstant(std::move(node));
        FTokens.erase(FTokens.begin() + from + 1, FTokens.begin() + from + count);
    };
    // Index arithmetic stays in int (i - 2 may be checked below zero); the vector is
    // indexed after it.
    auto token = [this](int k) { return FTokens[static_cast<std::size_t>(k)]; };
    // Walks backwards from the second-to-last token, so each replacement only shortens the part
    // already visited. n is re-read on every pass because replace shrinks the vector.
    for (int i = static_cast<int>(FTokens.size()) - 2; i >= 0; --i) {
        const int n = static_cast<int>(FTokens.size());
        TExprWord* s = FTokens[static_cast<std::size_t>(i)];
        if (!IsStringLiteral(s))
            continue;
        auto fn = i >= 2 ? dynamic_cast<TSimpleStringFunction*>(token(i - 2)) : nullptr;
        // A string function with arguments, written as fn(s) or fn(s, s2) on literals, becomes a
        // single word holding both strings. Any other layout after "fn(" is left untouched.
        if (fn && fn->NArgs() > 0 && IsKind(token(i - 1), ekLeftBracket)) {
            const TSimpleStringFunction& f = *fn;
            auto make = [&f, s](TExprWord* t) -> std::unique_ptr<TExprWord> {
                if (dynamic_cast<const TVaryingStringFunction*>(&f))
                    return std::make_unique<TVaryingStringFunction>(f.Name(), f.Routine(), s, t);
                return std::make_unique<TSimpleStringFunction>(f.Name(), f.Routine(), s, t);
            };
            if (i + 3 < n && IsKind(token(i + 1), ekComma) && IsStringLiteral(token(i + 2)) &&
                IsKind(token(i + 3), ekRightBracket)) {
                replace(i - 2, 6, make(token(i + 2)));
                // The new word now stands at i - 2, and the loop's decrement moves past it.
                i -= 2;
            } else if (i + 1 < n && IsKind(token(i + 1), ekRightBracket)) {
                replace(i - 2, 4, make(nullptr));
                i -= 2;
            }
            continue;
        }
        // Two literals with one token between them become a comparison word. The middle token's
        // name must have a string routine, otherwise an error is raised.
        if (i + 2 < n && IsStringLiteral(token(i + 2))) {
            TExprWord* op = token(i + 1);
            TStringFunc routine = StringOperRoutine(op->Name());
            if (!routine)
                throw EParserException(op->Name() + " is not a valid string operand");
            replace(i, 3, std::make_unique<TLogicalStringOper>(op->Name(), routine, s, token(i + 2)));
        }
    }
}

void TExprCompiler::MatchBrackets()
{
    // FMatch maps each bracket to its partner's index and every other token to -1.
    FMatch.assign(FTokens.size(), -1);
    std::vector<int> open;
    for (std::size_t i = 0; i < FTokens.size(); ++i) {
        if (IsKind(FTokens[i], ekLeftBracket)) {
            open.push_back(static_cast<int>(i));
        } else if (IsKind(FTokens[i], ekRightBracket)) {
            // Balanced in number but closed before opened: ") + ("
            if (open.empty())
                throw EParserException("Unequal brackets");
            FMatch[static_cast<std::size_t>(open.back())] = static_cast<int>(i);
            FMatch[i] = open.back();
            open.pop_back();
        }
    }
}

// One loop over the token range [begin, end): each pass takes the first
// top-level word with arguments; an operator takes what stands before it (or
// the previous pass's node) and, as its right operand, everything up to the
// next operator that binds no tighter. Equal priorities thus associate to the
// left and a lower priority number binds tighter.
int TExprCompiler::BuildTree(int begin, int end, int depth)
{
    // Limits recursion on deeply nested input before the stack can overflow.
    if (depth > MaxDepth)
        throw EParserException(Prefix + "Expression nested too deeply");
    // Strips brackets that enclose the whole range, turning "((x))" into "x". It leaves "(a)+(b)"
    // alone, because the first bracket's match is not the last token.
    while (end - begin >= 2 && IsKind(FTokens[static_cast<std::size_t>(begin)], ekLeftBracket) &&
           FMatch[static_cast<std::size_t>(begin)] == end - 1) {
        ++begin;
        --end;
    }
    if (begin >= end)
        SyntaxError();

    int prev = -1;
    int pos = begin;
    while (true) {
        int node = NewNode();
        if (prev >= 0)
            FNodes[static_cast<std::size_t>(node)].Args.push_back(prev);

        if (prev < 0 && end - pos == 1) {
            TExprWord* word = FTokens[static_cast<std::size_t>(pos)];
            // Brackets and commas have no routine, so they can never stand as a leaf.
            if (!word->Evaluate())
                SyntaxError(); // a lone bracket or list separator
            FNodes[static_cast<std::size_t>(node)].Word = word;
            return node;
        }

        int found = -1;
        // Bracketed groups are skipped whole, so only top-level words are considered.
        for (int k = pos; k < end; ++k) {
            if (IsKind(FTokens[static_cast<std::size_t>(k)], ekLeftBracket)) {
                k = FMatch[static_cast<std::size_t>(k)];
                continue;
            }
            if (FTokens[static_cast<std::size_t>(k)]->NArgs() > 0) {
                found = k;
                break;
            }
        }
        // Several tokens with no operator or function among them at top level.
        if (found < 0)
            SyntaxError();

        TExprWord* word = FTokens[static_cast<std::size_t>(found)];
        FNodes[static_cast<std::size_t>(node)].Word = word;
        int next = end;
        if (!word->IsOperator()) {
            // A function stands at the start of its operand: "2 sin(x)" or
            // "sin(x) cos(y)" would otherwise lose a part silently.
            if (prev >= 0 || found > pos)
                SyntaxError();
            int open = found + 1;
            if (open >= end || !IsKind(FTokens[static_cast<std::size_t>(open)], ekLeftBracket))
                SyntaxError();
            BuildFunctionArgs(node, open, depth);
            next = FMatch[static_cast<std::size_t>(open)] + 1;
        } else {
            // A left operand is built only from tokens before the operator. On later passes prev
            // is already the left operand, so extra tokens there push the count over NArgs and
            // fail below.
            if (found > pos) {
                int left = BuildTree(pos, found, depth + 1);
                FNodes[static_cast<std::size_t>(node)].Args.push_back(left);
            }
            const int priority = PriorityOf(word);
            int k = found + 1;
            // Example "a-b*c+d", if "*" has a lower number than "-" and "+" has the same: "-"
            // takes a as its left and b*c as its right, stopping at "+". The next pass then gives
            // "+" the "-" node and d.
            for (; k < end; ++k) {
                TExprWord* t = FTokens[static_cast<std::size_t>(k)];
                if (IsKind(t, ekLeftBracket)) {
                    k = FMatch[static_cast<std::size_t>(k)];
                    continue;
                }
                if (t->NArgs() > 0 && PriorityOf(t) >= priority)
                    break;
            }
            // A prefix operator such as "-@" gets only a right operand, and a postfix one only a
            // left.
            if (k > found + 1) {
                int right = BuildTree(found + 1, k, depth + 1);
                FNodes[static_cast<std::size_t>(node)].Args.push_back(right);
            }
            // An operator with more operands than it takes ("x ! 3", "1--2")
            // is a typing error, not something to drop silently.
            if (static_cast<int>(FNodes[static_cast<std::size_t>(node)].Args.size()) > word->NArgs())
                SyntaxError();
            next = k;
        }
        prev = node;
        if (next >= end)
            return node;
        pos = next;
    }
}

void TExprCompiler::BuildFunctionArgs(int node, int open, int depth)
{
    // The loop runs up to and including close, so the last argument ends there just as the others
    // end at a top-level comma.
    const int close = FMatch[static_cast<std::size_t>(open)];
    int partStart = open + 1;
    std::vector<int> args;
    for (int k = open + 1; k <= close; ++k) {
        TExprWord* t = FTokens[static_cast<std::size_t>(k)];
        if (k < close && IsKind(t, ekLeftBracket)) {
            k = FMatch[static_cast<std::size_t>(k)];
            continue;
        }
        if (k == close || IsKind(t, ekComma)) {
            if (k == partStart)
                SyntaxError(); // an empty argument: "max(,1)"
            args.push_back(BuildTree(partStart, k, depth + 1));
            partStart = k + 1;
        }
    }
    // Surplus arguments of a call are dropped: sin(1, 2) is sin(1).
    TNode& target = FNodes[static_cast<std::size_t>(node)];
    const int keep = target.Word->NArgs();
    for (int i = 0; i < static_cast<int>(args.size()) && i < keep; ++i)
        target.Args.push_back(args[static_cast<std::size_t>(i)]);
}

void TExprCompiler::CheckArity()
{
    // Every node in FNodes is checked, including nodes built for surplus call arguments that were
    // dropped and belong to no tree.
    for (const TNode& node : FNodes)
        if (static_cast<int>(node.Args.size()) < node.Word->NArgs())
            throw EParserException(Prefix + "Syntax error: function or operand has too few arguments");
}

// Iterative, so deep trees do not use the call stack. Children come before their parent, from left
// to right.
std::vector<int> TExprCompiler::PostOrder(int root) const
{
    std::vector<int> order;
    std::vector<std::pair<int, std::size_t>> stack;
    stack.emplace_back(root, 0);
    while (!stack.empty()) {
        auto& [node, child] = stack.back();
        const TNode& n = FNodes[static_cast<std::size_t>(node)];
        if (child < n.Args.size()) {
            // child is advanced before the push, because emplace_back may reallocate the stack,
            // and the bound reference is not used again after that.
            int next = n.Args[child++];
            stack.emplace_back(next, 0);
        } else {
            order.push_back(node);
            stack.pop_back();
        }
    }
    return order;
}

void TExprCompiler::FoldConstantSubtrees(int root)
{
    // Bottom-up pass: a node varies if its own word can vary or any of its arguments varies.
    std::vector<char> varies(FNodes.size(), 0);
    for (int node : PostOrder(root)) {
        const TNode& n = FNodes[static_cast<std::size_t>(node)];
        bool v = n.Word->CanVary();
        for (int arg : n.Args)
            v = v || varies[static_cast<std::size_t>(arg)];
        varies[static_cast<std::size_t>(node)] = v;
    }
    // Top-down pass: only the largest non-varying subtrees are folded. In "2*3+x" the "+" varies,
    // so "2*3" is folded into one constant, and leaves are never replaced.
    std::vector<int> stack{root};
    while (!stack.empty()) {
        int node = stack.back();
        stack.pop_back();
        if (IsLeaf(node))
            continue;
        if (varies[static_cast<std::size_t>(node)]) {
            for (int arg : FNodes[static_cast<std::size_t>(node)].Args)
                stack.push_back(arg);
            continue;
        }
        // The subtree is linked and evaluated once, at compile time. A boolean result becomes a
        // boolean constant, so ResultKind stays the same after folding.
        std::unique_ptr<TEvalChain> chain = Link(node);
        double value = chain->Evaluate();
        std::unique_ptr<TExprWord> constant;
        if (chain->ResultKind() == ekBoolean)
            constant = std::make_unique<TBooleanConstant>("", value);
        else
            constant = std::make_unique<TDoubleConstant>("", value);
        TNode& n = FNodes[static_cast<std::size_t>(node)];
        n.Word = FParser.OwnConstant(std::move(constant));
        // With its arguments cleared the node becomes a leaf. Link and later folding then treat it
        // as a single value.
        n.Args.clear();
    }
}

std::unique_ptr<TEvalChain> TExprCompiler::Link(int root)
{
    std::vector<TEvalChain::TLeaf> leaves;
    // A lone leaf still needs a record whose routine yields the word's value, read through its
    // value pointer.
    if (IsLeaf(root)) {
        TExprWord* word = FNodes[static_cast<std::size_t>(root)].Word;
        auto records = std::make_unique<TEvalRecord[]>(1);
        records[0].Oper = word->Evaluate();
        records[0].Args[0] = word->ValuePointer();
        records[0].Word = word;
        leaves.push_back({0, 0, word});
        return std::make_unique<TEvalChain>(std::move(records), 1, std::move(leaves));
    }

    // Records follow post-order without the leaves, so each argument's record comes before the
    // record that reads it.
    std::vector<int> order;
    for (int node : PostOrder(root))
        if (!IsLeaf(node))
            order.push_back(node);
    std::vector<int> recordOf(FNodes.size(), -1);
    for (std::size_t i = 0; i < order.size(); ++i)
        recordOf[static_cast<std::size_t>(order[i])] = static_cast<int>(i);

    // All records are allocated before linking, so the pointers to earlier results stored in Args
    // stay valid.
    auto records = std::make_unique<TEvalRecord[]>(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const TNode& n = FNodes[static_cast<std::size_t>(order[i])];
        TEvalRecord& rec = records[i];
        rec.Word = n.Word;
        rec.Oper = n.Word->Evaluate();
        if (!rec.Oper)
            SyntaxError();
        // Arguments beyond MaxArg are not linked.
        for (std::size_t a = 0; a < n.Args.size() && a < static_cast<std::size_t>(MaxArg); ++a) {
            int arg = n.Args[a];
            if (IsLeaf(arg)) {
                TExprWord* word = FNodes[static_cast<std::size_t>(arg)].Word;
                rec.Args[a] = word->ValuePointer();
                // Each leaf is recorded with its record and argument slot, so Rebind can later
                // repoint exactly this argument.
                leaves.push_back({static_cast<int>(i), static_cast<int>(a), word});
            } else {
                rec.Args[a] = &records[static_cast<std::size_t>(recordOf[static_cast<std::size_t>(arg)])].Res;
            }
        }
    }
    return std::make_unique<TEvalChain>(std::move(records), static_cast<int>(order.size()), std::move(leaves));
}

} // namespace qlx
