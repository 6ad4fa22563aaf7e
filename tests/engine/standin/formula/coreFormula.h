#pragma once

// Test stand-in for the formula engine's TFormula, with the interface the columns
// use: only + - * / div, brackets, numbers and variables. Replaced by formula/ once
// that is on main (this folder is then dropped from the build).

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

class TFormula {
public:
    TFormula();
    ~TFormula();

    bool Compile(const std::string& text, std::string& message);
    void GetVariableNames(std::vector<std::string>& names) const;
    void BindVariable(const std::string& name, double* value);
    // Throws std::runtime_error for an integer division by zero.
    double Value();
    // Never throws: NaN, with the message kept in LastError().
    double TryValue() noexcept;
    std::string LastError() const { return m_lastError; }
    void ClearLastError() { m_lastError.clear(); }

    struct Node;

private:
    double Eval(const Node& node) const;

    std::unique_ptr<Node> m_root;
    std::vector<std::string> m_names;
    std::map<std::string, double*> m_bound;
    std::map<std::string, double> m_generated;
    std::string m_lastError;
};

} // namespace qlx
