// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/Prerequisite.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Sets or clears an environment variable for the scope of a test, and restores it.
class ScopedEnv {
public:
    // Notes beforehand whether the variable was set at all and what it held, then applies the
    // case. An empty optional unsets the variable; an empty QByteArray sets it to the empty text,
    // which the "RequiredEmptyIsUnset" case expects to count as unset.
    ScopedEnv(const char* name, const std::optional<QByteArray>& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    // m_had tells a variable set to empty apart from an unset one, since qgetenv gives empty for
    // both. A variable the test created is unset again, not left empty.
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    // Copies are refused so that each change is undone exactly once.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// Set only if control gets past the macro, so it proves the macro returned from the function. Each
// test clears it first.
bool g_ranOn = false;

void NeedsAMissingTool()
{
    QLX_PREREQUISITE_MISSING() << "the frobnicator is not installed";
    g_ranOn = true;
}

// A std::nullopt value means the variable is unset for the case; fails says whether the macro must
// fail fatally rather than skip.
struct EnvCase {
    const char* name;
    std::optional<QByteArray> require;
    std::optional<QByteArray> ci;
    bool fails;
};

class PrerequisiteMissing : public ::testing::TestWithParam<EnvCase> { };

TEST_P(PrerequisiteMissing, SkipsOrFailsAsTheMachineAsks)
{
    const EnvCase& c = GetParam();
    // Both variables are restored when the test ends, in reverse order of setting, even when an
    // assertion leaves early.
    const ScopedEnv require("QLX_REQUIRE_PREREQUISITES", c.require);
    const ScopedEnv ci("CI", c.ci);
    g_ranOn = false;

    ::testing::TestPartResultArray results;
    {
        // The fake reporter captures the failure or skip from NeedsAMissingTool so it doesn't
        // count against this test. Its scope ends before the checks below, so they report
        // normally.
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        NeedsAMissingTool();
    }

    EXPECT_FALSE(g_ranOn) << "the test went on past its missing prerequisite";
    // Exactly one result: the macro reports once and nothing after it runs.
    ASSERT_EQ(results.size(), 1);
    const ::testing::TestPartResult& result = results.GetTestPartResult(0);
    if (c.fails) {
        EXPECT_TRUE(result.fatally_failed());
        EXPECT_FALSE(result.skipped());
    } else {
        EXPECT_TRUE(result.skipped());
        EXPECT_FALSE(result.failed());
    }
    EXPECT_NE(std::string(result.message()).find("the frobnicator is not installed"), std::string::npos)
        << result.message();
}

// The table shows that an explicit QLX_REQUIRE_PREREQUISITES of "0" overrides CI, that "yes"
// counts like "1", and that CI is matched without case. Each case's name becomes the test name.
INSTANTIATE_TEST_SUITE_P(Environments, PrerequisiteMissing,
                         ::testing::Values(EnvCase{"NothingSet", std::nullopt, std::nullopt, false},
                                           EnvCase{"Required", QByteArray("1"), std::nullopt, true},
                                           EnvCase{"RequiredYes", QByteArray("yes"), std::nullopt, true},
                                           EnvCase{"RequiredEmptyIsUnset", QByteArray(""), std::nullopt, false},
                                           EnvCase{"NotRequired", QByteArray("0"), std::nullopt, false},
                                           EnvCase{"OnCi", std::nullopt, QByteArray("true"), true},
                                           EnvCase{"OnCiUpperCase", std::nullopt, QByteArray("TRUE"), true},
                                           EnvCase{"NotOnCi", std::nullopt, QByteArray("false"), false},
                                           EnvCase{"OnCiButAllowedByHand", QByteArray("0"), QByteArray("true"), false},
                                           EnvCase{"RequiredOffCi", QByteArray("1"), QByteArray("false"), true}),
                         [](const ::testing::TestParamInfo<EnvCase>& info) { return std::string(info.param.name); });

} // namespace
