// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CalcTestSupport.h"
#include "base/TIniFile.h"
#include "engine/calc/TZDManager.h"

#include <cmath>
#include <numbers>

using namespace qlx;
using calctest::CalcTest;

namespace {

// The sensor ID the fixture's manager is told to need; rotationOn puts it on channels so the
// manager counts them as rotation sensors.
constexpr int kRotation = 55;
constexpr double pi = std::numbers::pi;

// Builds a calculator of the named kind through the factory and sets its interval count and
// parameter before any reading, so the first reading fed already sees both.
std::unique_ptr<TZDCalculator> make(const char* kind, int intervalCount, double param = 0.0)
{
    auto c = CreateZDCalculator(QString::fromLatin1(kind));
    c->SetIntervalCount(intervalCount);
    c->SetParam(param);
    return c;
}

// The bool says whether this reading completed a result; only then do the tests read out as that
// result.
bool feed(TZDCalculator& c, double reading, double& out)
{
    return c.FeedReading(reading, out);
}

// Formats each derived variable as "slot:name", e.g. slot 31 with name ang1 gives "31:ang1", so a
// whole list compares in one assertion.
QStringList varNames(const TZDVarNameLists& list)
{
    QStringList names;
    for (const TZDVarNameEx& e : list)
        names << QStringLiteral("%1:%2").arg(e.Slot).arg(e.VarName);
    return names;
}

} // namespace

using ZdCalculators = CalcTest;

// With interval count 4 the first reading is the origin and yields 0; readings 11 to 13 only
// count, and the fourth after the origin, 14, yields 14 − 10 = 4. Previous and Current then hold
// the last two results.
TEST_F(ZdCalculators, OneResultEveryIntervalCountReadings)
{
    auto c = make("TZDCalc_Wheel_Angle", 4);
    double out = -1;
    EXPECT_TRUE(feed(*c, 10, out));
    EXPECT_EQ(out, 0.0);
    for (const double r : {11.0, 12.0, 13.0})
        EXPECT_FALSE(feed(*c, r, out)) << r;
    EXPECT_TRUE(feed(*c, 14, out));
    EXPECT_EQ(out, 4.0);
    EXPECT_EQ(c->Previous(), 0.0);
    EXPECT_EQ(c->Current(), 4.0);
}

// Reset clears Started but not ReadingCounter: after 100 (origin), 101 and 102 the counter is 2;
// 500 becomes the new origin with result 0 and leaves the counter at 2, 501 raises it to 3, and
// 502 reaches 4 and yields 502 − 500 = 2.
TEST_F(ZdCalculators, ResetTakesANewOriginButKeepsCounting)
{
    auto c = make("TZDCalc_Gear_Angle", 4);
    double out = 0;
    feed(*c, 100, out);
    feed(*c, 101, out);
    feed(*c, 102, out);
    EXPECT_EQ(c->ReadingCounter(), 2);
    c->Reset();
    EXPECT_FALSE(c->Started());
    EXPECT_TRUE(feed(*c, 500, out)); // the new origin
    EXPECT_EQ(out, 0.0);
    EXPECT_EQ(c->ReadingCounter(), 2);
    EXPECT_FALSE(feed(*c, 501, out));
    EXPECT_TRUE(feed(*c, 502, out));
    EXPECT_EQ(out, 2.0);
}

// Readings are 1.25 ms apart. Expected values: 36 degrees is 0.1 turn in 0.01 s, so 10 laps/s;
// pi/5 rad in 0.01 s is 20pi rad/s; Speed multiplies that by its param 2 for 40pi; Wheel
// displacement is pi/5 × 2 = 0.4pi; Gear displacement multiplies the 36 degrees by its param.
TEST_F(ZdCalculators, EveryKindFromAThirtySixDegreeTurn)
{
    // Interval count 8: results 10 ms apart; the axle turns 36 degrees between them.
    const struct {
        const char* kind;
        double param;
        double expected;
    } cases[] = {
        {"TZDCalc_Wheel_Angle", 0, 36.0},
        {"TZDCalc_Gear_Angle", 0, 36.0},
        {"TZDCalc_Wheel_AngleSpeedLaps", 0, 10.0},
        {"TZDCalc_Wheel_AngleSpeedRadian", 0, 20 * pi},
        {"TZDCalc_Wheel_Speed", 2.0, 40 * pi},
        {"TZDCalc_Wheel_Displacement", 2.0, 0.4 * pi},
        {"TZDCalc_Gear_Displacement", 0.2617, 0.2617 * 36},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.kind);
        auto c = make(k.kind, 8, k.param);
        double out = 0;
        // 90 is the origin; the loop feeds 94.5 up to 121.5, and 126 completes the eighth step of
        // 4.5 degrees.
        feed(*c, 90, out);
        for (int i = 1; i < 8; ++i)
            EXPECT_FALSE(feed(*c, 90 + i * 4.5, out));
        // ASSERT stops the case before a stale out is compared.
        ASSERT_TRUE(feed(*c, 126, out));
        EXPECT_NEAR(out, k.expected, 1e-12);
    }
}

TEST_F(ZdCalculators, SpeedKindsNeedTwoResultsAndAnIntervalCount)
{
    double out = 0;
    auto laps = make("TZDCalc_Wheel_AngleSpeedLaps", 1);
    // With interval 1 the origin alone gives no speed, since a speed needs a previous result.
    EXPECT_FALSE(feed(*laps, 0, out)); // no previous result yet
    // 0.45 degrees over one 1.25 ms reading: 0.45 × 1000 / 360 / 1.25 = 1.25 / 1.25 = 1 lap/s.
    EXPECT_TRUE(feed(*laps, 0.45, out));
    EXPECT_NEAR(out, 0.45 * 1000 / 360 / 1.25, 1e-12);

    // With interval count 0 every reading is a result, but a speed has no interval.
    for (const char* kind : {"TZDCalc_Wheel_AngleSpeedLaps", "TZDCalc_Wheel_AngleSpeedRadian", "TZDCalc_Wheel_Speed"}) {
        // Param 1.0 matters only for Speed; none of the three kinds may produce a result.
        auto c = make(kind, 0, 1.0);
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE(feed(*c, i * 10.0, out)) << kind;
        // out must still be finite, so no value from a zero-length interval is written into it.
        EXPECT_TRUE(std::isfinite(out));
    }
    // An angle needs no interval, so with count 0 every reading is a result, measured from the
    // first reading, 0.
    auto angle = make("TZDCalc_Wheel_Angle", 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(feed(*angle, i * 10.0, out));
        EXPECT_EQ(out, i * 10.0);
    }
}

TEST_F(ZdCalculators, ALoweredIntervalCountStillGivesResults)
{
    // Lowering the count below what is already counted: the counter is 5 ≥ 3, so the next reading,
    // 6, gives a result at once and restarts the count at 0; 7 and 8 count to 2 and 9 reaches 3
    // again.
    auto c = make("TZDCalc_Wheel_Angle", 8);
    double out = 0;
    feed(*c, 0, out);
    for (int i = 1; i <= 5; ++i)
        feed(*c, i, out);
    EXPECT_EQ(c->ReadingCounter(), 5);
    c->SetIntervalCount(3);
    EXPECT_TRUE(feed(*c, 6, out));
    EXPECT_EQ(c->ReadingCounter(), 0);
    EXPECT_FALSE(feed(*c, 7, out));
    EXPECT_FALSE(feed(*c, 8, out));
    EXPECT_TRUE(feed(*c, 9, out));
}

TEST_F(ZdCalculators, RegistryAndDefinitions)
{
    // The expected order is the registry's own, not alphabetical: AngleSpeedRadian comes before
    // AngleSpeedLaps.
    EXPECT_EQ(ZDCalcRegistry().Names(),
              (QStringList{QStringLiteral("TZDCalc_Gear_Angle"), QStringLiteral("TZDCalc_Gear_Displacement"),
                           QStringLiteral("TZDCalc_Wheel_Angle"), QStringLiteral("TZDCalc_Wheel_AngleSpeedRadian"),
                           QStringLiteral("TZDCalc_Wheel_AngleSpeedLaps"), QStringLiteral("TZDCalc_Wheel_Displacement"),
                           QStringLiteral("TZDCalc_Wheel_Speed")}));
    // The lookup ignores letter case; ClassName returns the registered spelling.
    auto c = CreateZDCalculator(QStringLiteral("tzdcalc_wheel_speed"));
    EXPECT_EQ(c->ClassName(), QStringLiteral("TZDCalc_Wheel_Speed"));
    EXPECT_EQ(c->Caption(), QStringLiteral("线速度"));
    EXPECT_EQ(c->UnitName(), QStringLiteral("cm/s"));
    EXPECT_EQ(c->VarName(), QStringLiteral("vr"));
    EXPECT_EQ(c->Socket(), 5);
    // An unregistered kind throws instead of returning an empty pointer.
    EXPECT_THROW(CreateZDCalculator(QStringLiteral("TZDCalc_Wheel_Warp")), EClassNotFound);

    // chs is the ZD.ini of the base language folder; each language folder's file is checked
    // against it.
    const TIniFile chs(calctest::languageDir() + QStringLiteral("ZD.ini"));
    for (const QString& folder : {QStringLiteral("CHS"), QStringLiteral("ENG"), QStringLiteral("RUS")}) {
        const TIniFile ini(calctest::languageDir(folder) + QStringLiteral("ZD.ini"));
        for (const QString& kind : ZDCalcRegistry().Names()) {
            SCOPED_TRACE((folder + u' ' + kind).toStdString());
            // Every kind needs a caption and a variable name in every language, and its socket
            // must lie in 1 to 6 and, like the variable name, equal the base file's, so neither
            // changes with the language.
            EXPECT_FALSE(ini.ReadString(kind, QStringLiteral("caption"), {}).isEmpty());
            EXPECT_FALSE(ini.ReadString(kind, QStringLiteral("Varname"), {}).isEmpty());
            const int socket = ini.ReadInteger(kind, QStringLiteral("Socket"), 0);
            EXPECT_GE(socket, 1);
            EXPECT_LE(socket, 6);
            EXPECT_EQ(socket, chs.ReadInteger(kind, QStringLiteral("Socket"), 0));
            EXPECT_EQ(ini.ReadString(kind, QStringLiteral("Varname"), {}),
                      chs.ReadString(kind, QStringLiteral("Varname"), {}));
        }
    }
}

class ZdManager : public CalcTest {
protected:
    // The manager reads channels from the fixture's sensors; the needed sensor ID is set before
    // any channel is marked.
    ZdManager()
        : manager(&sensors)
    {
        manager.SetNeedSensorID(kRotation);
    }

    // Marks each channel with the rotation sensor ID, then RefreshSensors makes the manager pick
    // up the changed channels before records are set.
    void rotationOn(std::initializer_list<int> channels)
    {
        for (const int c : channels)
            sensors.Put(c, kRotation);
        manager.RefreshSensors();
    }

    // Angle and speed of a wheel, so each counted sensor gets two calculators once these records
    // are applied.
    const TZDCalcRecordList pulley = {{QStringLiteral("Angle"), QStringLiteral("Wheel")},
                                      {QStringLiteral("Speed"), QStringLiteral("Wheel")}};
    TZDManager manager;
};

TEST_F(ZdManager, ASensorOnChannelThreeIsTheFirst)
{
    // Channel 3 is the only rotation channel, so it is sensor 1 and its variables are ang1 in slot
    // 31 and vr1 in slot 35.
    rotationOn({3});
    manager.SetParam(1.55);
    manager.SetIntervalCount(8);
    manager.SetCalcRecords(pulley);
    EXPECT_EQ(manager.SensorOrdinal(3), 1);
    EXPECT_EQ(varNames(manager.GetVarNames()), (QStringList{QStringLiteral("31:ang1"), QStringLiteral("35:vr1")}));
    ASSERT_EQ(manager.Calculators(1).size(), 2u);
    EXPECT_EQ(manager.Calculators(1)[1]->Param(), 1.55);
    EXPECT_EQ(manager.Calculators(1)[1]->IntervalCount(), 8);

    // The parameter reaches calculators created afterwards only.
    manager.SetParam(2.45);
    EXPECT_EQ(manager.Calculators(1)[1]->Param(), 1.55);
    // Unlike the parameter, the interval count reaches calculators that already exist.
    manager.SetIntervalCount(4);
    EXPECT_EQ(manager.Calculators(1)[0]->IntervalCount(), 4);

    double reading = 5, out = 0;
    manager.Calculators(1)[0]->FeedReading(reading, out);
    EXPECT_TRUE(manager.Calculators(1)[0]->Started());
    // ResetCalculators resets each calculator, so Started goes back to false.
    manager.ResetCalculators();
    EXPECT_FALSE(manager.Calculators(1)[0]->Started());
}

TEST_F(ZdManager, AtMostFourRotationSensorsGetDerivedSlots)
{
    // Six channels carry the sensor but only four get slots; the slots step by 6 per sensor, e.g.
    // ang2 = 31 + 6 = 37 and vr4 = 35 + 18 = 53, and channel 5 gets no calculators.
    rotationOn({1, 2, 3, 4, 5, 6});
    manager.SetCalcRecords(pulley);
    EXPECT_EQ(varNames(manager.GetVarNames()),
              (QStringList{QStringLiteral("31:ang1"), QStringLiteral("35:vr1"), QStringLiteral("37:ang2"),
                           QStringLiteral("41:vr2"), QStringLiteral("43:ang3"), QStringLiteral("47:vr3"),
                           QStringLiteral("49:ang4"), QStringLiteral("53:vr4")}));
    EXPECT_TRUE(manager.Calculators(5).empty());
    // A calculator added with first argument 0 leaves the variable list at 8 entries.
    manager.AddCalculator(0, QStringLiteral("Angle"), QStringLiteral("Gear"));
    EXPECT_EQ(manager.GetVarNames().size(), 8);
    // Clearing channel 1 drops its two entries, ang1 and vr1.
    manager.ClearChannelCalculators(1);
    EXPECT_EQ(manager.GetVarNames().size(), 6);
    manager.ClearCalculators();
    EXPECT_TRUE(manager.GetVarNames().isEmpty());
}

TEST_F(ZdManager, StartCheck)
{
    QString message;
    // With no records there is no sensor to require, so the check passes.
    EXPECT_TRUE(manager.CheckSensor(message));
    rotationOn({2});
    manager.SetCalcRecords(pulley);
    EXPECT_TRUE(manager.CheckSensor(message));
    // Removing the sensor from channel 2 while records need it makes the check fail with the
    // message below.
    sensors.Put(2, 0);
    EXPECT_FALSE(manager.CheckSensor(message));
    EXPECT_EQ(message, QStringLiteral("请接转动传感器。"));
}

TEST_F(ZdManager, StoreAndLoadRoundTrip)
{
    rotationOn({2});
    manager.SetParam(0.55);
    manager.SetDeviceType(1);
    manager.SetIntervalCount(8);
    // A gear displacement takes slot 34, x1, after ang1 in 31.
    manager.SetCalcRecords(
        {{QStringLiteral("Angle"), QStringLiteral("Gear")}, {QStringLiteral("Displacement"), QStringLiteral("Gear")}});

    TXML out(QStringLiteral("WorkBook"));
    manager.SaveToXml(out, out.AddSection(TZDManager::ElementName()), true);
    const QByteArray data = out.SaveToData();
    // Saved tags are lower case, indented by four spaces with CRLF line ends, and param comes
    // first, written as 0.55.
    EXPECT_TRUE(data.contains("<zdmanager>\r\n    <param>0.55</param>\r\n")) << data.constData();

    TXML in(QStringLiteral("WorkBook"));
    in.LoadFromData(data);
    TZDManager loaded(&sensors);
    // Found under "ZDManager" though saved as "<zdmanager>": the section name matches regardless
    // of case.
    loaded.LoadFromXml(in, in.FindSection(QStringLiteral("ZDManager")), false);
    EXPECT_EQ(loaded.Param(), 0.55);
    EXPECT_EQ(loaded.DeviceType(), 1);
    EXPECT_EQ(loaded.NeedSensorID(), kRotation);
    EXPECT_EQ(loaded.IntervalCount(), 8);
    ASSERT_EQ(loaded.CalcRecords().size(), 2);
    EXPECT_EQ(loaded.CalcRecords()[1].CalcType, QStringLiteral("Displacement"));
    EXPECT_EQ(loaded.CalcRecords()[1].DeviceType, QStringLiteral("Gear"));
    // The reload rebuilds the same calculators and variables from the stored records.
    EXPECT_EQ(varNames(loaded.GetVarNames()), varNames(manager.GetVarNames()));
    EXPECT_EQ(varNames(loaded.GetVarNames()), (QStringList{QStringLiteral("31:ang1"), QStringLiteral("34:x1")}));
    EXPECT_EQ(loaded.Calculators(1)[1]->Param(), 0.55);
    EXPECT_EQ(loaded.Calculators(1)[1]->IntervalCount(), 8);
    // A load without problems shows no message.
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(ZdManager, LoadingDefaultsAndUnknownKinds)
{
    // With no sensor ID in the XML, the needed ID falls back to constants.Rotation, here 56.
    sensors.constants.Rotation = 56;
    sensors.Put(1, 56);
    TXML xml(QStringLiteral("WorkBook"));
    xml.LoadFromData("<workbook><zdmanager><zdcalcrecords>"
                     "<zdcalcrecord><calctype>Torque</calctype><devicetype>Wheel</devicetype></zdcalcrecord>"
                     "<zdcalcrecord><calctype>Angle</calctype><devicetype>Wheel</devicetype></zdcalcrecord>"
                     "</zdcalcrecords></zdmanager></workbook>");
    TZDManager loaded(&sensors);
    loaded.LoadFromXml(xml, xml.FindSection(QStringLiteral("zdmanager")), false);
    EXPECT_EQ(loaded.NeedSensorID(), 56);
    EXPECT_EQ(loaded.Param(), 0.0);
    // The kind name is TZDCalc_ + DeviceType + _ + CalcType; Torque of a Wheel is not registered,
    // so it is skipped and reported once by name while the Angle record still loads.
    EXPECT_EQ(loaded.SkippedKinds(), QStringList{QStringLiteral("TZDCalc_Wheel_Torque")});
    EXPECT_EQ(varNames(loaded.GetVarNames()), QStringList{QStringLiteral("31:ang1")});
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("TZDCalc_Wheel_Torque")));

    loaded.SetParam(9);
    // A null section leaves the parameter as it was set.
    loaded.LoadFromXml(xml, nullptr, false);
    EXPECT_EQ(loaded.Param(), 9.0);
}
