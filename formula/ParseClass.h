// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The words of the formula language: constants, variables, string literals,
// brackets, the list separator, functions and operators, and the sorted word
// table a parser looks them up in.

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "OObjects.h"

#include "base/EConvertError.h"

namespace qlx {

// A formula that does not compile. Texts are those shown to the user.
class EParserException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "div" or "mod" by a divisor that rounds to 0.
class EDivByZero : public std::runtime_error {
public:
    EDivByZero()
        : std::runtime_error("Division by zero")
    { }
};

inline constexpr int MaxArg = 6;
inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

class TExprWord;
struct TEvalRecord;
using TExprFunc = void (*)(TEvalRecord&);

// One operator or function node of a compiled expression. The arguments point
// straight at host variables, constants or the results of earlier records.
struct TEvalRecord {
    TExprFunc Oper = nullptr;
    double Res = 0.0;
    double* Args[MaxArg] = {};
    TExprWord* Word = nullptr;
};

enum TExprKind : std::uint8_t {
    ekNumber = 0,
    ekBoolean = 1,
    ekString = 2,
    ekLeftBracket = 3,
    ekRightBracket = 4,
    ekComma = 5,
};

// The one routine shared by constants, variables and string literals.
void CopyValue(TEvalRecord& rec);

// ASCII lower case; bytes above 127 (UTF-8) are left alone.
std::string LowerCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);
// A number text read with "." as decimal separator whatever the locale
// ("1.5", ".5", "2e-3"); anything else raises EConvertError.
double StrToFloat(std::string_view text);

class TExprWord {
public:
    TExprWord(std::string_view name, TExprFunc evaluate);
    virtual ~TExprWord() = default;
    TExprWord(const TExprWord&) = delete;
    TExprWord& operator=(const TExprWord&) = delete;

    const std::string& Name() const { return FName; }
    TExprFunc Evaluate() const { return FEvaluate; }
    // A constant or variable: its value is copied, it is never a node of its own.
    bool IsConstOrVar() const { return FEvaluate == &CopyValue; }

    virtual bool IsOperator() const { return false; }
    virtual std::string AsString() const { return {}; }
    virtual bool CanVary() const { return false; }
    virtual std::uint8_t Kind() const { return ekNumber; }
    virtual int NArgs() const { return 0; }
    virtual std::string Description() const { return {}; }
    virtual double* ValuePointer() { return nullptr; }

private:
    std::string FName;
    TExprFunc FEvaluate;
};

class TDoubleConstant : public TExprWord {
public:
    // The text is read with "." as decimal separator; an empty text gives NaN.
    TDoubleConstant(std::string_view name, std::string_view numberText);
    TDoubleConstant(std::string_view name, double value);

    double Value() const { return FValue; }
    void SetValue(double value) { FValue = value; }
    double* ValuePointer() override { return &FValue; }

private:
    double FValue;
};

class TBooleanConstant : public TDoubleConstant {
public:
    using TDoubleConstant::TDoubleConstant;
    std::uint8_t Kind() const override { return ekBoolean; }
};

class TConstant : public TDoubleConstant {
public:
    TConstant(std::string_view name, double value, std::string description);
    std::string Description() const override { return FDescription; }

private:
    std::string FDescription;
};

// A name that no word of the table carries: NaN until a host binds it.
class TGeneratedVariable final : public TDoubleConstant {
public:
    TGeneratedVariable(std::string_view name, std::uint64_t serial);
    bool CanVary() const override { return true; }
    std::string AsString() const override { return {}; }
    std::uint8_t Kind() const override { return ekNumber; }
    // Order in which the parser met the name.
    std::uint64_t Serial() const { return FSerial; }

private:
    std::uint64_t FSerial;
};

class TDoubleVariable : public TExprWord {
public:
    TDoubleVariable(std::string_view name, double* value);
    bool CanVary() const override { return true; }
    double* ValuePointer() override { return FValue; }
    void SetValuePointer(double* value) { FValue = value ? value : &FOwn; }

private:
    // Without a host value the variable reads NaN from its own storage.
    double FOwn = NaN;
    double* FValue;
};

class TStringConstant : public TExprWord {
public:
    explicit TStringConstant(std::string_view token);
    std::string AsString() const override { return FValue; }
    std::uint8_t Kind() const override { return ekString; }
    // A text has no number: a literal used as a number reads NaN from storage
    // of its own, so nothing written through it reaches another word.
    double* ValuePointer() override { return &FNumber; }

private:
    std::string FValue;
    double FNumber = NaN;
};

class TLeftBracket : public TExprWord {
public:
    TLeftBracket()
        : TExprWord("(", nullptr)
    { }
    std::uint8_t Kind() const override { return ekLeftBracket; }
};

class TRightBracket : public TExprWord {
public:
    TRightBracket()
        : TExprWord(")", nullptr)
    { }
    std::uint8_t Kind() const override { return ekRightBracket; }
};

class TComma : public TExprWord {
public:
    explicit TComma(std::string_view separator)
        : TExprWord(separator, nullptr)
    { }
    std::uint8_t Kind() const override { return ekComma; }
};

// A function, or an operator when it has a priority (lower binds tighter).
class TFunction : public TExprWord {
public:
    // nargs above MaxArg raises "Too many arguments".
    TFunction(std::string_view name, std::string description, int nargs, TExprFunc evaluate);
    TFunction(std::string_view name, std::string description, int nargs, TExprFunc evaluate, int priority);

    bool IsOperator() const override { return FIsOperator; }
    int NArgs() const override { return FNArgs; }
    std::string Description() const override { return FDescription; }
    int Priority() const { return FPriority; }

private:
    std::string FDescription;
    int FNArgs;
    int FPriority;
    bool FIsOperator;
};

class TVaryingFunction : public TFunction {
public:
    using TFunction::TFunction;
    bool CanVary() const override { return true; }
};

class TBooleanFunction : public TFunction {
public:
    using TFunction::TFunction;
    std::uint8_t Kind() const override { return ekBoolean; }
};

using TStringFunc = double (*)(const std::string&, const std::string&);

// A routine over two texts giving a number. In the table it has two arguments;
// compiled, each call becomes a word of its own that holds its two operands.
class TSimpleStringFunction : public TFunction {
public:
    TSimpleStringFunction(std::string_view name, std::string description, TStringFunc routine);
    // A compiled call over its operands (op2 may be missing).
    TSimpleStringFunction(std::string_view name, TStringFunc routine, TExprWord* op1, TExprWord* op2);

    bool CanVary() const override;
    int NArgs() const override { return FOp1 ? 0 : TFunction::NArgs(); }
    TStringFunc Routine() const { return FRoutine; }
    TExprWord* Op1() const { return FOp1; }
    TExprWord* Op2() const { return FOp2; }
    double Compute() const;

private:
    TStringFunc FRoutine;
    TExprWord* FOp1 = nullptr;
    TExprWord* FOp2 = nullptr;
};

class TVaryingStringFunction : public TSimpleStringFunction {
public:
    using TSimpleStringFunction::TSimpleStringFunction;
    bool CanVary() const override { return true; }
};

// A comparison of two string literals, 1 or 0.
class TLogicalStringOper : public TSimpleStringFunction {
public:
    using TSimpleStringFunction::TSimpleStringFunction;
    std::uint8_t Kind() const override { return ekBoolean; }
};

struct TExprWordName {
    const std::string& operator()(const TExprWord& w) const { return w.Name(); }
};
struct TTextLess {
    bool operator()(std::string_view a, std::string_view b) const;
};

// The token list of one expression; it does not own the words.
using TExprCollection = TNoOwnerCollection<TExprWord>;

// The word table: sorted by name without regard to case, no duplicates.
class TExpressList : public TSortedCollection<TExprWord, std::string_view, TExprWordName, TTextLess> {
public:
    TExpressList()
        : TSortedCollection(30)
    { }
    TExprWord* Find(std::string_view name) const;
};

} // namespace qlx
