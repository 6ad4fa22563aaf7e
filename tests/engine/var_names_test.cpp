// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/sensors/TVarNamesManager.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qlx;

namespace {

// One step of a scenario: assign (returns a name) or release a channel.
struct Step {
    // Assign checks the returned name against expected, Release frees everything on a channel, and
    // ReleaseName frees only the given base on that channel.
    enum Op { Assign, Release, ReleaseName } op;
    const char* base;
    int channel;
    const char* expected; // Assign only
};

// what is the label gtest prints for the scenario, and steps run in order against a single
// manager.
struct Scenario {
    const char* what;
    std::vector<Step> steps;
};

// gtest calls this overload to print a parameter, so a failure message shows the scenario's text
// instead of its raw bytes.
void PrintTo(const Scenario& scenario, std::ostream* os)
{
    *os << scenario.what;
}

class VarNames : public ::testing::TestWithParam<Scenario> { };

} // namespace

// Each scenario starts from a new manager, so no name held in one scenario carries over to the
// next.
TEST_P(VarNames, Scenario)
{
    TVarNamesManager names;
    // Only these four bases get numbered names; any other base, including "temp" in a different
    // case, falls back to Sensor plus the channel.
    for (const char* base : {"Temp", "F", "Temperature", "VeryLongSensorName"})
        names.AddBaseName(QString::fromUtf8(base));
    // The step index goes into the failure message, so a wrong name can be traced to its row in
    // the table.
    int i = 0;
    for (const Step& step : GetParam().steps) {
        const QString base = QString::fromUtf8(step.base);
        switch (step.op) {
        case Step::Assign:
            EXPECT_EQ(names.AssignChannelName(base, step.channel), QString::fromUtf8(step.expected)) << "step " << i;
            break;
        case Step::Release:
            names.ReleaseChannel(step.channel);
            break;
        case Step::ReleaseName:
            names.ReleaseName(base, step.channel);
            break;
        }
        ++i;
    }
}

// Worked cases: freed numbers are reused lowest first, so after Temperature1 is released and
// Temperature2 is still held, the next two assignments give Temperature1 and then Temperature3. A
// seventh F assignment without a release repeats F6. Channels 0 and 7 get Sensor0 and Sensor7 but
// hold nothing, so a later Temp on channel 1 is still Temp1.
INSTANTIATE_TEST_SUITE_P(
    Table, VarNames,
    ::testing::Values(
        Scenario{"unknown base", {{Step::Assign, "Gas", 4, "Sensor4"}}},
        Scenario{"two of a kind, then a third after a release",
                 {{Step::Assign, "Temp", 1, "Temp1"},
                  {Step::Assign, "Temp", 3, "Temp2"},
                  {Step::Release, "", 1, ""},
                  {Step::Assign, "Temp", 5, "Temp1"}}},
        Scenario{"six channels, then a seventh without release",
                 {{Step::Assign, "F", 1, "F1"},
                  {Step::Assign, "F", 2, "F2"},
                  {Step::Assign, "F", 3, "F3"},
                  {Step::Assign, "F", 4, "F4"},
                  {Step::Assign, "F", 5, "F5"},
                  {Step::Assign, "F", 6, "F6"},
                  {Step::Assign, "F", 1, "F6"},
                  {Step::Release, "", 6, ""},
                  {Step::Assign, "F", 6, "F6"}}},
        Scenario{
            "bases are separate",
            {{Step::Assign, "Temp", 1, "Temp1"}, {Step::Assign, "F", 2, "F1"}, {Step::Assign, "Temp", 3, "Temp2"}}},
        Scenario{"names longer than ten characters still number their channels",
                 {{Step::Assign, "Temperature", 1, "Temperature1"},
                  {Step::Assign, "Temperature", 2, "Temperature2"},
                  {Step::Assign, "VeryLongSensorName", 3, "VeryLongSensorName1"},
                  {Step::Release, "", 1, ""},
                  {Step::Assign, "Temperature", 4, "Temperature1"},
                  {Step::Assign, "Temperature", 5, "Temperature3"}}},
        Scenario{"a sensor swapped for another kind frees its name",
                 {{Step::Assign, "Temp", 1, "Temp1"},
                  {Step::Release, "", 1, ""},
                  {Step::Assign, "F", 1, "F1"},
                  {Step::Assign, "Temp", 2, "Temp1"}}},
        Scenario{"release by name",
                 {{Step::Assign, "Temp", 1, "Temp1"},
                  {Step::ReleaseName, "Temp", 1, ""},
                  {Step::Assign, "Temp", 2, "Temp1"}}},
        Scenario{"releasing what was never assigned changes nothing",
                 {{Step::Release, "", 3, ""}, {Step::ReleaseName, "Gas", 2, ""}, {Step::Assign, "Temp", 3, "Temp1"}}},
        Scenario{"base names compare exactly",
                 {{Step::Assign, "temp", 1, "Sensor1"}, {Step::Assign, "Temp", 2, "Temp1"}}},
        Scenario{"channels outside 1..6 get a name but hold none",
                 {{Step::Assign, "Temp", 0, "Sensor0"},
                  {Step::Assign, "Temp", 7, "Sensor7"},
                  {Step::Release, "", 7, ""},
                  {Step::Assign, "Temp", 1, "Temp1"}}}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return "scenario" + std::to_string(info.index); });

// AddBaseName skips both the duplicate and the empty name, which leaves a count of 1.
TEST(VarNamesManager, KeepsTheChannelBaseAndFlags)
{
    TVarNamesManager names;
    names.AddBaseName(QStringLiteral("Temperature"));
    names.AddBaseName(QStringLiteral("Temperature"));
    names.AddBaseName(QString());
    EXPECT_EQ(names.BaseCount(), 1);

    names.AssignChannelName(QStringLiteral("Temperature"), 2);
    EXPECT_EQ(names.ChannelBaseName(2), QStringLiteral("Temperature"));
    const TVarNameInfo* info = names.Find(QStringLiteral("Temperature"));
    ASSERT_NE(info, nullptr);
    // The arrays are indexed by channel minus one, so channel 2 is entry 1 and holds the first
    // free number, Temperature1.
    EXPECT_EQ(info->Used[1], 1);
    EXPECT_EQ(info->ChannelNames[1], QStringLiteral("Temperature1"));

    // An unknown base is still remembered for the channel, so its release works.
    names.AssignChannelName(QStringLiteral("Gas"), 3);
    EXPECT_EQ(names.ChannelBaseName(3), QStringLiteral("Gas"));

    // Releasing channel 2 clears its flag, its name and its remembered base, and info still points
    // at the same entry afterwards.
    names.ReleaseChannel(2);
    EXPECT_EQ(info->Used[1], 0);
    EXPECT_TRUE(info->ChannelNames[1].isEmpty());
    EXPECT_TRUE(names.ChannelBaseName(2).isEmpty());
}

TEST(VarNamesManager, SeventhAssignmentRecordsNothing)
{
    TVarNamesManager names;
    names.AddBaseName(QStringLiteral("F"));
    for (int ch = 1; ch <= 6; ++ch)
        names.AssignChannelName(QStringLiteral("F"), ch);
    // This is a copy, because after refers into the manager and would otherwise compare the entry
    // with itself.
    const TVarNameInfo before = *names.Find(QStringLiteral("F"));
    // With all six numbers taken, the call returns F6 for channel 3 but changes neither array.
    EXPECT_EQ(names.AssignChannelName(QStringLiteral("F"), 3), QStringLiteral("F6"));
    const TVarNameInfo& after = *names.Find(QStringLiteral("F"));
    EXPECT_EQ(after.ChannelNames, before.ChannelNames);
    EXPECT_EQ(after.Used, before.Used);
}
