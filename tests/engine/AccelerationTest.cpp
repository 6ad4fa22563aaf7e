// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CalcTestSupport.h"
#include "engine/calc/TJSDManager.h"

using namespace qlx;
using calctest::CalcTest;

using Acceleration = CalcTest;

TEST_F(Acceleration, FourVariablesPerSensor)
{
    // The manager asks for sensor ID 21 and lists nothing until a sensor is found.
    TJSDManager jsd(&sensors);
    EXPECT_EQ(jsd.NeedSensorID(), 21);
    EXPECT_TRUE(jsd.GetVarNames().isEmpty());

    sensors.Put(4, 21);
    jsd.RefreshSensors();
    TJSDVarNameLists list = jsd.GetVarNames();
    ASSERT_EQ(list.size(), 4);
    // Each sensor found takes four slots in the order mix, X, Y, Z, numbered by how many sensors
    // came before it rather than by channel. The k-th starts at 55 + 4(k − 1), so channel 6 as the
    // second sensor gets 59 to 62, and a sixth sensor ends at 55 + 23 = 78.
    const struct {
        int slot;
        const char* name;
        const char* caption;
    } first[] = {{55, "aMix1", "加速度"}, {56, "aX1", "加速度 X"}, {57, "aY1", "加速度 Y"}, {58, "aZ1", "加速度 Z"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].Number, first[i].slot);
        EXPECT_EQ(list[i].VarName, QString::fromLatin1(first[i].name));
        EXPECT_EQ(list[i].Caption, QString::fromUtf8(first[i].caption));
        EXPECT_EQ(list[i].UnitName, QStringLiteral("g"));
    }

    sensors.Put(6, 21);
    jsd.RefreshSensors();
    list = jsd.GetVarNames();
    ASSERT_EQ(list.size(), 8);
    EXPECT_EQ(list[4].Number, 59);
    EXPECT_EQ(list[4].VarName, QStringLiteral("aMix2"));
    EXPECT_EQ(list[7].Number, 62);
    EXPECT_EQ(list[7].VarName, QStringLiteral("aZ2"));

    // Six sensors fill the range exactly up to slot 78.
    for (int c = 1; c <= 6; ++c)
        sensors.Put(c, 21);
    jsd.RefreshSensors();
    EXPECT_EQ(jsd.GetVarNames().last().Number, 78);
}

TEST_F(Acceleration, CaptionsFollowTheLanguageAtConstruction)
{
    // The caption is read from the language texts when the manager is built, so the later change
    // to "later" is not seen.
    LangTexts().UAccelerate = QStringLiteral("Acceleration");
    TJSDManager jsd(&sensors);
    LangTexts().UAccelerate = QStringLiteral("later");
    // Marks channel 1 directly, without a refresh; entry 1 of the list is its X axis.
    jsd.SetChannelHasSensor(1, true);
    EXPECT_EQ(jsd.GetVarNames()[1].Caption, QStringLiteral("Acceleration X"));
}

TEST_F(Acceleration, TheSensorIdComesFromTheLibrary)
{
    sensors.constants.Acceleration = 0;
    TJSDManager jsd(&sensors);
    jsd.SetChannelHasSensor(2, true);
    sensors.Put(2, 5);
    jsd.RefreshSensors(); // an ID of 0 leaves the flags alone
    EXPECT_TRUE(jsd.ChannelHasSensor(2));
}
