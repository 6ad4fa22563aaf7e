// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFormulaParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>

namespace qlx {

namespace {

// Shared by every parser in the process and guarded by DisplayLock.
std::mutex DisplayLock;
std::string DisplayBuffer;
TFormulaParser::TDisplayHook DisplayHook;

void Stop(TEvalRecord& r)
{
    r.Res = 999999;
}

void Goto(TEvalRecord& r)
{
    // Truncation goes toward zero: 2.9 gives 2 and -2.9 gives -2.
    r.Res = std::trunc(*r.Args[0]);
}

// The previous result stays when the test is positive.
void IfGoto(TEvalRecord& r)
{
    double test = *r.Args[0];
    // A test of -1 gives the second argument, 0 the third.
    if (test < 0)
        r.Res = *r.Args[1];
    else if (test == 0)
        r.Res = *r.Args[2];
}

void Display(TEvalRecord& r)
{
    r.Res = 0;
    std::string text;
    TFormulaParser::TDisplayHook hook;
    {
        std::lock_guard<std::mutex> lock(DisplayLock);
        // Each value is preceded by a blank line.
        DisplayBuffer += "\n\n" + FloatToStr(*r.Args[0]);
        if (DisplayBuffer.size() > TFormulaParser::MaxDisplayText) {
            std::size_t cut = DisplayBuffer.size() - TFormulaParser::MaxDisplayText;
            // The cut moves forward to the next separator so no entry is left half: with 4100
            // characters the cut is 4, and a separator at 10 erases 10 characters; with no
            // separator exactly the excess goes.
            std::size_t lineStart = DisplayBuffer.find("\n\n", cut);
            DisplayBuffer.erase(0, lineStart == std::string::npos ? cut : lineStart);
        }
        text = DisplayBuffer;
        hook = DisplayHook;
    }
    // The hook runs on a copy after the lock is released, so a hook that calls DisplayText or
    // SetDisplayHook does not lock the same mutex again.
    if (hook)
        hook(text);
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

bool IsBlank(const std::string& line)
{
    for (char c : line)
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}

} // namespace

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        // A CR LF pair ends one line: a CR LF b gives two lines, a LF LF b gives three with an
        // empty middle one; a terminator at the very end adds no empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

std::string FloatToStr(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    // to_chars, unlike printf, never takes the decimal point from the locale.
    char buffer[40];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    // "1e+20" -> "1E20", "1e-07" -> "1E-7"
    std::size_t e = text.find('e');
    if (e != std::string::npos) {
        std::string mantissa = text.substr(0, e);
        std::string exponent = text.substr(e + 1);
        bool negative = !exponent.empty() && exponent[0] == '-';
        if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-'))
            exponent.erase(0, 1);
        // At least one digit stays, so "00" becomes "0"; "1e-07" yields mantissa "1", a minus sign
        // and "7", hence "1E-7".
        exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
        text = mantissa + "E" + (negative ? "-" : "") + exponent;
    }
    return text;
}

void TFormulaParser::FillExpressList()
{
    // The base words go in first, so a word added here of the same name replaces one of them.
    TExpressionParser::FillExpressList();
    AddWord(std::make_unique<TFunction>("stop", "stop execution formula", 0, &Stop));
    AddWord(std::make_unique<TFunction>("goto", "goto line number", 1, &Goto));
    AddWord(std::make_unique<TFunction>("ifgoto", "conditional goto", 3, &IfGoto));
    AddWord(std::make_unique<TFunction>("display", "display result", 1, &Display));
    BindVariable("#", &FHash);
}

int TFormulaParser::CompileFormulaProgram(const std::string& name, const std::string& text)
{
    // FLines holds the new text even when compiling then raises.
    FLines = SplitLines(text);
    TProgram program{name, {}};
    const int previous = CurrentIndex();
    try {
        for (const std::string& line : FLines) {
            // A line of spaces alone is as empty as an empty one.
            if (IsBlank(line))
                continue;
            int index = AddExpression(line);
            if (index < 0)
                break;
            const std::string& cached = ExpressionText(index);
            bool control = StartsWith(cached, "goto(") || StartsWith(cached, "ifgoto(") ||
                           StartsWith(cached, "display(") || StartsWith(cached, "stop");
            // Storing index + 1 keeps cache index 0 signed: a control line there is -1, a plain
            // one 1.
            program.Entries.push_back(control ? -(index + 1) : index + 1);
        }
    } catch (...) {
        // Only the current expression is restored; lines compiled before the failing one stay
        // cached, and FPrograms is not yet touched.
        SetCurrentIndex(previous);
        throw;
    }
    // The earlier program of this name goes only after every line compiled, and also when the new
    // one is empty; later programs then move down one position.
    for (auto it = FPrograms.begin(); it != FPrograms.end(); ++it) {
        if (it->Name == name) {
            FPrograms.erase(it);
            break;
        }
    }
    if (program.Entries.empty())
        return -1;
    FPrograms.push_back(std::move(program));
    return static_cast<int>(FPrograms.size()) - 1;
}

void TFormulaParser::SetDisplayHook(TDisplayHook hook)
{
    std::lock_guard<std::mutex> lock(DisplayLock);
    DisplayHook = std::move(hook);
}

std::string TFormulaParser::DisplayText()
{
    std::lock_guard<std::mutex> lock(DisplayLock);
    return DisplayBuffer;
}

void TFormulaParser::ClearDisplayText()
{
    std::lock_guard<std::mutex> lock(DisplayLock);
    DisplayBuffer.clear();
}

} // namespace qlx
