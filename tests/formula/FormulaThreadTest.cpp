// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "formula/TFormula.h"

using namespace qlx;

namespace {

// The thread that appends rows evaluates while the user's side reads the
// error kept from a failing row.
TEST(FormulaThreadTest, LastErrorCanBeReadWhileAnotherThreadEvaluates)
{
    double x = 1, y = 0;
    TFormula formula;
    formula.BindVariable("x", &x);
    formula.BindVariable("y", &y);
    ASSERT_TRUE(formula.Compile("x mod y"));
    std::thread worker([&] {
        for (int i = 0; i < 2000; ++i)
            EXPECT_TRUE(std::isnan(formula.TryValue()));
    });
    for (int i = 0; i < 2000; ++i) {
        std::string error = formula.LastError();
        EXPECT_TRUE(error.empty() || error == "Division by zero");
    }
    worker.join();
    EXPECT_EQ(formula.LastError(), "Division by zero");
}

// Each column has its own formula; the data-handling thread and the main
// thread may evaluate different ones at once, display text included.
TEST(FormulaThreadTest, SeparateFormulasOnSeparateThreads)
{
    std::atomic<int> shown{0};
    TFormulaParser::SetDisplayHook([&](const std::string&) { ++shown; });
    auto work = [](int rows) {
        double x = 0;
        TFormula formula;
        formula.BindVariable("x", &x);
        EXPECT_TRUE(formula.Compile("y := random * x\ndisplay(x) + randg(x, 1) * 0 + sin(x)"));
        for (int i = 0; i < rows; ++i) {
            x = i;
            EXPECT_EQ(formula.Value(), std::sin(x));
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(work, 500);
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(shown.load(), 2000);
    EXPECT_LE(TFormulaParser::DisplayText().size(), TFormulaParser::MaxDisplayText);
    TFormulaParser::SetDisplayHook(nullptr);
    TFormulaParser::ClearDisplayText();
}

} // namespace
