// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "GaugeTestLibrary.h"

#include "base/TIniFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLibrary>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <vector>

using gaugetest::GaugeLibrary;

namespace {

// Every sensor ID that the program names or compares with.
const std::vector<int> kNamedIds = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 17, 18, 20, 21, 22,
                                    23, 34, 35, 36, 37, 38, 39, 55, 61, 62, 65, 66, 67, 69, 70, 71, 97, 99, 100};
// The program's constants handed to the library at start.
const std::vector<int> kHandedNumbers = {1,  62, 2,  3,  4,  20, 5,  6,  7,  8,  9,  10, 11, 12, 61, 13, 38,
                                         14, 15, 17, 18, 22, 23, 67, 34, 65, 66, 35, 69, 39, 36, 97, 99, 98};

// The library is loaded once per process and its channels are shared, so each test starts and ends
// from Init_Var's cleared state.
class Gauge : public ::testing::Test {
protected:
    void SetUp() override { lib.reset(); }
    void TearDown() override { lib.reset(); }

    // The output starts as "stale" so an entry point that leaves its string untouched is caught:
    // unknown IDs must clear it.
    QString text(const char* entry, int id)
    {
        QString out = QStringLiteral("stale");
        lib.get<GaugeSensorName>(entry)(id, out);
        return out;
    }
    // Init_Var also clears the channels, so switching language mid-test drops any sensor set
    // before it.
    void setLanguage(int index) { lib.get<GaugeInit_Var>("Init_Var")(QStringLiteral("/Lang/"), index); }

    GaugeLibrary& lib = GaugeLibrary::Instance(GAUGE_LIBRARY);
};

} // namespace

// Both library files must resolve every name in the entry list. A C++ internal symbol must not
// resolve, and each file reports six channels.
TEST(GaugeEntryPoints, BothLibraryFilesExportAllTwentyEight)
{
    for (const char* path : {GAUGE_LIBRARY, GAUGE30_LIBRARY}) {
        QLibrary file(QString::fromUtf8(path));
        ASSERT_TRUE(file.load()) << qPrintable(file.errorString());
        for (const char* name : qlx::kGaugeEntryNames)
            EXPECT_NE(file.resolve(name), nullptr) << path << ": " << name;
        // The library's own classes stay inside it.
        EXPECT_EQ(file.resolve("_ZN3qlx5gauge10FindSensorEi"), nullptr);
        EXPECT_EQ(reinterpret_cast<GaugeMaxChannel>(file.resolve("MaxChannel"))(), 6);
    }
}

// Every ID the program uses must exist and give all four texts in languages 0 to 2.
TEST_F(Gauge, EveryNamedSensorHasItsTextsInEveryLanguage)
{
    for (int language = 0; language <= 2; ++language) {
        setLanguage(language);
        for (int id : kNamedIds) {
            SCOPED_TRACE(testing::Message() << "language " << language << ", ID " << id);
            EXPECT_TRUE(lib.get<GaugeSensorIDExist>("SensorIDExist")(id));
            EXPECT_FALSE(text("SensorName", id).isEmpty());
            EXPECT_FALSE(text("SensorVarName", id).isEmpty());
            EXPECT_FALSE(text("SensorUnitName", id).isEmpty());
            EXPECT_FALSE(text("FormatString", id).isEmpty());
        }
    }
}

// IDs 16 and 98 sit among known ones yet are absent. GetMaxMin must return false and leave its
// outputs at the 7 they held, and the multiplier is 0.
TEST_F(Gauge, UnknownIdsGiveEmptyTexts)
{
    for (int id : {-1, 0, 16, 98, 128, 129, 200, 255, 256}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(lib.get<GaugeSensorIDExist>("SensorIDExist")(id));
        for (const char* entry : {"SensorName", "SensorVarName", "SensorUnitName", "FormatString"})
            EXPECT_TRUE(text(entry, id).isEmpty()) << entry;
        double maxValue = 7, minValue = 7;
        EXPECT_FALSE(lib.get<GaugeGetMaxMin>("GetMaxMin")(id, maxValue, minValue));
        EXPECT_EQ(maxValue, 7);
        EXPECT_EQ(lib.get<GaugeGetSensorMultiple>("GetSensorMultiple")(id), 0);
    }
}

struct TextRow {
    int language;
    int id;
    const char* name;
    const char* varName;
    const char* unit;
    const char* format;
};

// Each row pins the four texts of one sensor in one language; index 7 shows an index out of range
// falling back to Chinese.
TEST_F(Gauge, CatalogueTexts)
{
    const TextRow rows[] = {
        {0, 2, "温度", "Temp", "°C", "0.0"},        {0, 65, "光电门", "Gate", "s", "0"},
        {0, 69, "滴数", "Drop", "滴", "0"},         {0, 55, "转动", "Angle", "°", "0.0"},
        {0, 21, "加速度", "Acc", "g", "0.00"},      {0, 62, "声波", "Wave", "mV", "0.0"},
        {0, 1, "声强", "Sound", "dB", "0.0"},       {0, 67, "核辐射", "Rad", "次", "0"},
        {1, 2, "Temperature", "Temp", "°C", "0.0"}, {1, 69, "Drop counter", "Drop", "drops", "0"},
        {2, 2, "Температура", "Temp", "°C", "0.0"}, {2, 3, "Сила", "F", "Н", "0.00"},
        {7, 2, "温度", "Temp", "°C", "0.0"}, // an unknown language index reads Chinese
    };
    for (const TextRow& r : rows) {
        SCOPED_TRACE(testing::Message() << r.language << "/" << r.id);
        setLanguage(r.language);
        EXPECT_EQ(text("SensorName", r.id), QString::fromUtf8(r.name));
        EXPECT_EQ(text("SensorVarName", r.id), QString::fromUtf8(r.varName));
        EXPECT_EQ(text("SensorUnitName", r.id), QString::fromUtf8(r.unit));
        EXPECT_EQ(text("FormatString", r.id), QString::fromUtf8(r.format));
    }
}

// Variable names must be identifiers of at most nine characters, unique ignoring case and equal in
// every language. Language 0 is restored after each ID so the next name is read in Chinese.
TEST_F(Gauge, VariableNamesAreFormulaNamesUniqueAndShortEnoughToNumber)
{
    QList<std::int32_t> ids;
    lib.get<GaugeGetSensorList>("GetSensorList")(ids);
    ASSERT_GE(ids.size(), static_cast<qsizetype>(kNamedIds.size()));
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,8}$"));
    QSet<QString> seen;
    for (int id : ids) {
        const QString name = text("SensorVarName", id);
        EXPECT_TRUE(identifier.match(name).hasMatch()) << qPrintable(name);
        EXPECT_FALSE(seen.contains(name.toLower())) << qPrintable(name);
        seen.insert(name.toLower());
        for (int language = 1; language <= 2; ++language) {
            setLanguage(language);
            EXPECT_EQ(text("SensorVarName", id), name);
        }
        setLanguage(0);
    }
}

struct MapRow {
    int id;
    std::int32_t raw;
    double expected;
};

// Each row clears channel 3 first, so a repeated ID still starts without counting state. The
// channel mapping, MapRealValueEx by ID, and the stored last value must agree. The photogate (65)
// reads 1 only when the raw value has its top bit set; with ID 0 the raw value passes through.
TEST_F(Gauge, MapRealValueGivesPhysicalValues)
{
    const MapRow rows[] = {
        {2, 2048, 40.0}, // temperature: 1.5 V on the bent curve, between 28 and 52
        {2, 0, -20.0},      {2, 4096, 120.0},
        {3, 2048, 0.0}, // force is zero at mid-scale
        {4, 2048, 7.0},     {5, 4096, 10.0},
        {5, 0, -10.0},      {7, 2048, 200.0}, // pressure curve starts at 0.3 V
        {7, 0, -50.0},                        // and continues below it
        {8, 1024, 2500.0},  {11, 2048, 10000.0},
        {62, 1024, -750.0}, {65, static_cast<std::int32_t>(0x80000000u | 123u), 1.0},
        {65, 123, 0.0},     {69, 7, 7.0},
        {67, 42, 42.0},     {71, 1500000, 1.5},
        {55, 400, 100.0},   {55, -360, -90.0},
        {97, 250, 2.5},     {0, 1234, 1234.0}, // no sensor: the raw value as it came
    };
    // Takes a sensor ID rather than a channel, so it uses no channel state.
    auto mapEx = lib.get<GaugeMapRealValueEx>("MapRealValueEx");
    for (const MapRow& r : rows) {
        SCOPED_TRACE(testing::Message() << "ID " << r.id << " raw " << r.raw);
        lib.setSensor(3, 0);
        lib.setSensor(3, r.id);
        EXPECT_NEAR(lib.map(3, r.raw), r.expected, 1e-9);
        EXPECT_NEAR(mapEx(r.id, r.raw), r.expected, 1e-9);
        EXPECT_NEAR(lib.get<GaugeGetChannelLastValue>("GetChannelLastValue")(3), r.expected, 1e-9);
    }
}

TEST_F(Gauge, RealValueToADInvertsTheMapping)
{
    // Mapping then inverting must land within one count of the raw value for every listed sensor.
    auto toRaw = lib.get<GaugeRealValueToAD>("RealValueToAD");
    QList<std::int32_t> ids;
    lib.get<GaugeGetSensorList>("GetSensorList")(ids);
    for (int id : ids) {
        lib.setSensor(1, id);
        for (std::int32_t raw : {10, 700, 2048, 4000}) {
            // The photogate's 0/1 level cannot be turned back into a count.
            if (id == 65)
                continue; // the photogate's level has no inverse
            const double value = lib.map(1, raw);
            EXPECT_NEAR(toRaw(1, value), raw, 1) << "ID " << id << " raw " << raw;
        }
    }
}

// The flag is raised by mapping or by SetChannelLastValue and cleared by reading it or by ReSet.
// ID 62 reads −750 at 1024 and 0 at 2048, so SetChannelLastAD(2048) stores 0.0.
TEST_F(Gauge, NewDataIsReportedOncePerValue)
{
    auto haveNew = lib.get<GaugeHaveNewData>("HaveNewData");
    lib.setSensor(2, 62);
    EXPECT_FALSE(haveNew(2));
    lib.map(2, 100);
    EXPECT_TRUE(haveNew(2));
    EXPECT_FALSE(haveNew(2));
    lib.get<GaugeSetChannelLastValue>("SetChannelLastValue")(2, 5.5);
    EXPECT_TRUE(haveNew(2));
    EXPECT_EQ(lib.get<GaugeGetChannelLastValue>("GetChannelLastValue")(2), 5.5);
    lib.get<GaugeSetChannelLastAD>("SetChannelLastAD")(2, 2048);
    EXPECT_EQ(lib.get<GaugeGetChannelLastValue>("GetChannelLastValue")(2), 0.0);
    lib.get<GaugeReSet>("ReSet")(2);
    EXPECT_FALSE(haveNew(2));
}

// Counting sensors report counts since the last ReSet: after ReSet at 1000, raw 1012 reads 12.
// SetK 2 doubles it, 30 to 60. Setting the same ID keeps the baseline and factor; another ID
// clears them, so 1030 reads 1030.
TEST_F(Gauge, CountingRestartsAtReSetAndASensorChangeForgetsTheChannel)
{
    auto reSet = lib.get<GaugeReSet>("ReSet");
    auto lastValue = lib.get<GaugeGetChannelLastValue>("GetChannelLastValue");
    lib.setSensor(4, 67); // radiation: restarted every minute by the program
    EXPECT_EQ(lib.map(4, 1000), 1000.0);
    reSet(4);
    EXPECT_EQ(lastValue(4), 0.0);
    EXPECT_EQ(lib.map(4, 1012), 12.0);
    EXPECT_EQ(lib.map(4, 1030), 30.0);

    lib.get<GaugeSetK>("SetK")(4, 2.0);
    EXPECT_EQ(lib.map(4, 1030), 60.0);
    lib.setSensor(4, 67); // the same sensor again keeps everything
    EXPECT_EQ(lib.map(4, 1030), 60.0);
    lib.setSensor(4, 69); // another sensor starts afresh
    EXPECT_EQ(lastValue(4), 0.0);
    EXPECT_EQ(lib.map(4, 1030), 1030.0);
    EXPECT_EQ(lib.get<GaugeGetChannelSensorID>("GetChannelSensorID")(4), 69);
}

// At 35 °C ID 11 reads its 25 °C value divided by 1.2. pH is pulled toward 7 by 298.15/308.15: raw
// 3000 is 2.197 V, 10.254 pH at 25 °C, and about 10.148 at 35 °C.
TEST_F(Gauge, TemperatureCompensation)
{
    auto setTemp = lib.get<GaugeSetTemp>("SetTemp");
    lib.setSensor(1, 11);
    lib.setSensor(2, 4);
    lib.setSensor(3, 2);
    setTemp(35.0);
    EXPECT_NEAR(lib.map(1, 2048), 10000.0 / 1.2, 1e-6);
    const double ph25 = 3000 * 3.0 / 4096 * 14 / 3;
    EXPECT_NEAR(lib.map(2, 3000), 7 + (ph25 - 7) * 298.15 / 308.15, 1e-9);
    EXPECT_NEAR(lib.map(3, 2048), 40.0, 1e-9); // temperature itself is not compensated
    setTemp(25.0);
    EXPECT_NEAR(lib.map(1, 2048), 10000.0, 1e-9);
}

// Catalogue ranges and multipliers for a spread of sensors, including negative minimums and the
// 1000000 multiplier of ID 6.
TEST_F(Gauge, RangesAndMultipliers)
{
    struct Row {
        int id;
        double max, min;
        int multiplier;
    };
    const Row rows[] = {{2, 120, -20, 10000},     {8, 10000, 0, 1000}, {71, 100, 0, 100000},
                        {62, 1500, -1500, 10000}, {6, 1, -1, 1000000}, {65, 1, 0, 1000}};
    for (const Row& r : rows) {
        double maxValue = 0, minValue = 0;
        EXPECT_TRUE(lib.get<GaugeGetMaxMin>("GetMaxMin")(r.id, maxValue, minValue));
        EXPECT_EQ(maxValue, r.max) << r.id;
        EXPECT_EQ(minValue, r.min) << r.id;
        EXPECT_EQ(lib.get<GaugeGetSensorMultiple>("GetSensorMultiple")(r.id), r.multiplier) << r.id;
    }
}

// Each handed number comes back unchanged except 98, which becomes 62. A number the library does
// not know, such as 200, leaves the variable as it was.
TEST_F(Gauge, HandedConstantsKeepTheirRoles)
{
    auto hack = lib.get<GaugeHackSensorIDConst>("HackSensorIDConst");
    for (int number : kHandedNumbers) {
        std::int32_t variable = -7;
        hack(number, variable);
        EXPECT_EQ(variable, number == 98 ? 62 : number) << number;
    }
    std::int32_t untouched = -7;
    hack(200, untouched);
    EXPECT_EQ(untouched, -7);
}

// Channels outside 1 to 6 are ignored: no sensor is stored, reads give zero, and setters do
// nothing.
TEST_F(Gauge, ChannelsOutsideOneToSixAreHarmless)
{
    for (int ch : {-1, 0, 7, 100}) {
        lib.setSensor(ch, 2);
        EXPECT_EQ(lib.get<GaugeGetChannelSensorID>("GetChannelSensorID")(ch), 0);
        EXPECT_EQ(lib.map(ch, 2048), 0.0);
        EXPECT_FALSE(lib.get<GaugeHaveNewData>("HaveNewData")(ch));
        lib.get<GaugeReSet>("ReSet")(ch);
        lib.get<GaugeSetK>("SetK")(ch, 3.0);
        EXPECT_EQ(lib.get<GaugeRealValueToAD>("RealValueToAD")(ch, 1.0), 0);
    }
}

// Both Final_Var and Init_Var forget sensors and last values.
TEST_F(Gauge, InitAndFinalClearTheChannels)
{
    lib.setSensor(5, 3);
    lib.map(5, 100);
    lib.get<GaugeFinal_Var>("Final_Var")();
    EXPECT_EQ(lib.get<GaugeGetChannelSensorID>("GetChannelSensorID")(5), 0);
    lib.setSensor(5, 3);
    lib.reset();
    EXPECT_EQ(lib.get<GaugeGetChannelSensorID>("GetChannelSensorID")(5), 0);
    EXPECT_EQ(lib.get<GaugeGetChannelLastValue>("GetChannelLastValue")(5), 0.0);
}

// Only checks that SensorSet returns at once without a widget application; any crash or hang would
// fail the run.
TEST_F(Gauge, CalibrationDialogNeedsAWidgetApplication)
{
    // Headless callers (this test has only a core application) get no dialog.
    lib.get<GaugeSensorSet>("SensorSet")();
    SUCCEED();
}

// The shipped definition files say what the library says.
TEST_F(Gauge, SensorsIniOfEveryLanguageAgreesWithTheCatalogue)
{
    // Each language's Sensors.ini must have exactly one section per catalogue ID and the same
    // texts and range. Its curve points must lie within 0 to 3 V and on the library's curve.
    // ReadInteger makes the range comparison exact only for whole-number limits.
    QList<std::int32_t> ids;
    lib.get<GaugeGetSensorList>("GetSensorList")(ids);
    auto mapEx = lib.get<GaugeMapRealValueEx>("MapRealValueEx");
    const char* folders[] = {"CHS", "ENG", "RUS"};
    for (int language = 0; language <= 2; ++language) {
        setLanguage(language);
        const QString path = qlxtest::sourceDir() + QStringLiteral("/resources/Lang/") +
                             QString::fromLatin1(folders[language]) + QStringLiteral("/Sensors.ini");
        const qlx::TIniFile ini(path);
        ASSERT_EQ(ini.ReadSections().size(), ids.size()) << qPrintable(path);
        for (int id : ids) {
            SCOPED_TRACE(testing::Message() << folders[language] << " Sensor" << id);
            const QString section = QStringLiteral("Sensor") + QString::number(id);
            EXPECT_EQ(ini.ReadString(section, QStringLiteral("SensorName"), QString()), text("SensorName", id));
            EXPECT_EQ(ini.ReadString(section, QStringLiteral("SensorUnitName"), QString()), text("SensorUnitName", id));
            EXPECT_EQ(ini.ReadString(section, QStringLiteral("SensorVarName"), QString()), text("SensorVarName", id));
            EXPECT_EQ(ini.ReadString(section, QStringLiteral("FormatString"), QString()), text("FormatString", id));
            double maxValue = 0, minValue = 0;
            lib.get<GaugeGetMaxMin>("GetMaxMin")(id, maxValue, minValue);
            EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("MaxVal"), 3), maxValue);
            EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("MinVal"), 0), minValue);
            const int points = ini.ReadInteger(section, QStringLiteral("transPointNumber"), -1);
            EXPECT_GE(points, 0);
            EXPECT_LE(points, 12);
            for (int i = 1; i <= points; ++i) {
                const double volts = ini.ReadFloat(section, QStringLiteral("transPointAD%1").arg(i), -1);
                const double value = ini.ReadFloat(section, QStringLiteral("transPointValue%1").arg(i), 0);
                EXPECT_GE(volts, 0.0);
                EXPECT_LE(volts, 3.0);
                // The library's curve passes through the point: at the nearest whole
                // count it is off by less than one count's step.
                const auto counts = static_cast<std::int32_t>(std::lround(volts * 4096 / 3));
                const double step = std::fabs(mapEx(id, counts + 1) - mapEx(id, counts));
                EXPECT_LE(std::fabs(mapEx(id, counts) - value), step + 1e-9) << "point " << i;
            }
        }
    }
}
