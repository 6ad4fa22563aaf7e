/*
 * Turns a formula text into a tree of Nodes by recursive descent, then evaluates that tree against
 * doubles bound by pointer. Compile parses a lowercase copy of the text. Expr handles + and -,
 * Term handles *, / and div, and Factor handles numbers, names, brackets and unary minus, so
 * operator precedence comes from how these calls nest. Variable names are collected while parsing.
 * BindVariable stores a pointer that Eval reads on every evaluation, so each Value call sees the
 * current contents. Value throws on an integer division by zero, and TryValue turns that into NaN
 * and keeps the message.
 */
#include "coreFormula.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace qlx {

// 'n' uses number, 'v' uses name, 'u' uses only left, and the binary operators use both children;
// the children are owned, so replacing m_root frees the whole old tree.
struct TFormula::Node {
    char op = 0; // 'n' number, 'v' variable, '+', '-', '*', '/', 'd' div, 'u' unary minus
    double number = 0.0;
    std::string name;
    std::unique_ptr<Node> left;
    std::unique_ptr<Node> right;
};

namespace {

// s is the lowercased text and p the cursor; names points at Compile's vector, which gets each
// variable once, in order of first appearance.
struct Parser {
    std::string s;
    std::size_t p = 0;
    std::vector<std::string>* names;

    void Skip()
    {
        while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p])))
            ++p;
    }
    static bool IdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '#'; }
    static bool IdentChar(char c) { return IdentStart(c) || std::isdigit(static_cast<unsigned char>(c)); }

    std::unique_ptr<TFormula::Node> Binary(char op, std::unique_ptr<TFormula::Node> l, std::unique_ptr<TFormula::Node> r)
    {
        auto n = std::make_unique<TFormula::Node>();
        n->op = op;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    // The loop folds to the left, so "8-3-2" builds (8-3)-2 = 3, and each operand comes from Term,
    // so * and / bind tighter.
    std::unique_ptr<TFormula::Node> Expr()
    {
        auto l = Term();
        for (;;) {
            Skip();
            if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
                const char op = s[p++];
                l = Binary(op, std::move(l), Term());
            } else {
                return l;
            }
        }
    }

    std::unique_ptr<TFormula::Node> Term()
    {
        auto l = Factor();
        for (;;) {
            Skip();
            if (p < s.size() && (s[p] == '*' || s[p] == '/')) {
                const char op = s[p++];
                l = Binary(op, std::move(l), Factor());
            } else if (s.compare(p, 3, "div") == 0 && p + 3 < s.size() && !IdentChar(s[p + 3])) {
                p += 3;
                l = Binary('d', std::move(l), Factor());
            } else {
                return l;
            }
        }
    }

    // Unary minus takes only the next Factor, so "-2*3" parses as (-2)*3, while a bracket starts
    // again at Expr.
    std::unique_ptr<TFormula::Node> Factor()
    {
        Skip();
        if (p >= s.size())
            throw std::runtime_error("Error in math expression: Syntax error");
        auto n = std::make_unique<TFormula::Node>();
        const char c = s[p];
        if (c == '-') {
            ++p;
            n->op = 'u';
            n->left = Factor();
        } else if (c == '(') {
            ++p;
            n = Expr();
            Skip();
            if (p >= s.size() || s[p] != ')')
                throw std::runtime_error("Error in math expression: Syntax error");
            ++p;
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            std::size_t used = 0;
            n->op = 'n';
            // stod reads the longest number starting at p and reports its length, e.g. "2.5e1+x"
            // yields 25 and moves p on by 5.
            n->number = std::stod(s.substr(p), &used);
            p += used;
        } else if (IdentStart(c)) {
            const std::size_t start = p;
            while (p < s.size() && IdentChar(s[p]))
                ++p;
            n->op = 'v';
            n->name = s.substr(start, p - start);
            // The linear search keeps each name only once in the list GetVariableNames returns.
            if (std::find(names->begin(), names->end(), n->name) == names->end())
                names->push_back(n->name);
        } else {
            throw std::runtime_error("Error in math expression: Syntax error");
        }
        return n;
    }
};

// Applied to both the formula and the bound names, so "Temp" bound here matches "temp" or "TEMP"
// in the text.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

TFormula::TFormula() = default;
TFormula::~TFormula() = default;

bool TFormula::Compile(const std::string& text, std::string& message)
{
    const std::string lower = Lower(text);
    // Only the counts are compared, so ")(" passes this check and then fails in the parser.
    if (std::count(lower.begin(), lower.end(), '(') != std::count(lower.begin(), lower.end(), ')')) {
        message = "Unequal brackets";
        return false;
    }
    std::vector<std::string> names;
    Parser parser{lower, 0, &names};
    try {
        parser.Skip();
        // Empty or blank text is rejected before Expr would throw.
        if (parser.p >= lower.size()) {
            message = "Error in math expression: Syntax error";
            return false;
        }
        auto root = parser.Expr();
        parser.Skip();
        // Text left over after a complete expression, such as "1 2", is a syntax error.
        if (parser.p != lower.size())
            throw std::runtime_error("Error in math expression: Syntax error");
        // The tree and names are replaced only on success, so a failed Compile keeps the
        // previously compiled formula.
        m_root = std::move(root);
        m_names = names;
        message.clear();
        return true;
    } catch (const std::exception& e) {
        message = e.what();
        return false;
    }
}

void TFormula::GetVariableNames(std::vector<std::string>& names) const
{
    names = m_names;
}

void TFormula::BindVariable(const std::string& name, double* value)
{
    m_bound[Lower(name)] = value;
}

double TFormula::Eval(const Node& node) const
{
    switch (node.op) {
    case 'n':
        return node.number;
    case 'v': {
        // An unbound name yields NaN, which then carries through every operator above it.
        const auto it = m_bound.find(node.name);
        return it == m_bound.end() ? std::numeric_limits<double>::quiet_NaN() : *it->second;
    }
    case 'u':
        return -Eval(*node.left);
    case '+':
        return Eval(*node.left) + Eval(*node.right);
    case '-':
        return Eval(*node.left) - Eval(*node.right);
    case '*':
        return Eval(*node.left) * Eval(*node.right);
    case '/': {
        const double d = Eval(*node.right);
        // A divisor smaller than 1e-30 in magnitude gives 0.0 rather than infinity, e.g. "x/0"
        // evaluates to 0.
        return std::fabs(d) < 1e-30 ? 0.0 : Eval(*node.left) / d;
    }
    case 'd': {
        // Both sides are rounded to whole numbers and the quotient is truncated: 7.6 div 2 gives
        // 8/2 = 4, 7 div 2 gives 3, and -7 div 2 gives -3.
        const double d = std::nearbyint(Eval(*node.right));
        if (d == 0.0)
            throw std::runtime_error("Integer divide by zero");
        return std::trunc(std::nearbyint(Eval(*node.left)) / d);
    }
    }
    return std::numeric_limits<double>::quiet_NaN();
}

double TFormula::Value()
{
    // Before any successful Compile there is no tree, so the result is NaN.
    if (!m_root)
        return std::numeric_limits<double>::quiet_NaN();
    return Eval(*m_root);
}

double TFormula::TryValue() noexcept
{
    try {
        return Value();
    } catch (const std::exception& e) {
        // The message stays until ClearLastError; a later successful call does not reset it.
        m_lastError = e.what();
        return std::numeric_limits<double>::quiet_NaN();
    }
}

} // namespace qlx
