// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeCalibrationLink.h"
#include "GaugeTestLibrary.h"
#include "sensorlib/Calibration.h"
#include "sensorlib/TCalibrationDialog.h"
#include "sensorlib/TCalibrationTexts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace qlx;
using namespace qlx::gauge;
using gaugetest::FakeCalibrationLink;

namespace {

// Looks up a catalogue entry and throws when FindSensor returns null, so a missing ID fails the
// test instead of being dereferenced.
const TSensorEntry& sensor(int id)
{
    const TSensorEntry* e = FindSensor(id);
    if (!e)
        throw std::runtime_error("sensor missing from the catalogue");
    return *e;
}

// Maps one raw count through the catalogue curve and the given calibration, at 25 °C unless
// another solution temperature is passed, so each test can read back exactly what a calibration
// produces.
double mapped(int id, const TChannelCalibration& cal, std::int32_t raw, double temperature = 25.0)
{
    return MapReading(&sensor(id), cal, raw, 0, temperature);
}

} // namespace

// Force (ID 3) reads zero at mid-scale 2048. Zeroing at raw 2100 stores 2048 − 2100 = −52 counts,
// which shifts 2100 onto 2048 and so onto zero.
TEST(CalibrationMath, ZeroMakesThePresentReadingZero)
{
    // The second zeroing below takes the old calibration yet yields 2048 − 2000 = 48 rather than
    // −52 + 48.
    const TChannelCalibration cal = CalibrateZero(sensor(3), {}, 2100);
    EXPECT_EQ(cal.zeroCounts, 2048 - 2100);
    EXPECT_NEAR(mapped(3, cal, 2100), 0.0, 1e-9);
    // Zeroing again starts from the raw reading, not from the corrected one.
    EXPECT_EQ(CalibrateZero(sensor(3), cal, 2000).zeroCounts, 48);
}

// Temperature (ID 2) maps 2048 to 40.0 and 0 to −20.0 uncalibrated. Offsetting the 2048 reading to
// 41.5 adds 1.5 everywhere, so raw 0 becomes −18.5. The six curve points are kept, only moved.
TEST(CalibrationMath, OffsetShiftsTheWholeCurve)
{
    const auto cal = CalibrateOffset(sensor(2), {}, 2048, 41.5, 25.0);
    ASSERT_TRUE(cal);
    EXPECT_NEAR(mapped(2, *cal, 2048), 41.5, 1e-9);
    EXPECT_NEAR(mapped(2, *cal, 0), -18.5, 1e-9);
    EXPECT_EQ(cal->points.size(), 6u);
}

// Light-style scaling for ID 12: the curve is multiplied so that 2048 reads 8.0 while 0 still
// reads 0. A zero reading leaves no factor to compute, and a negative standard is refused as well.
TEST(CalibrationMath, GainScalesTheCurveAndRefusesAZeroReading)
{
    const auto cal = CalibrateGain(sensor(12), {}, 2048, 8.0, 25.0);
    ASSERT_TRUE(cal);
    EXPECT_NEAR(mapped(12, *cal, 2048), 8.0, 1e-9);
    EXPECT_NEAR(mapped(12, *cal, 0), 0.0, 1e-9);
    EXPECT_FALSE(CalibrateGain(sensor(12), {}, 0, 8.0, 25.0));
    EXPECT_FALSE(CalibrateGain(sensor(12), {}, 2048, -8.0, 25.0));
}

// Both orders of entry must give the same line: 1000→4.0 and 3000→10.0 is 6 units per 2000 counts,
// so 2000 reads 7.0. The stored points end up sorted by voltage either way.
TEST(CalibrationMath, TwoPointsReplaceTheCurve)
{
    for (const bool reversed : {false, true}) {
        const auto cal = reversed ? CalibrateTwoPoint(sensor(4), {}, 3000, 10.0, 1000, 4.0, 25.0)
                                  : CalibrateTwoPoint(sensor(4), {}, 1000, 4.0, 3000, 10.0, 25.0);
        ASSERT_TRUE(cal);
        EXPECT_NEAR(mapped(4, *cal, 1000), 4.0, 1e-9);
        EXPECT_NEAR(mapped(4, *cal, 3000), 10.0, 1e-9);
        EXPECT_NEAR(mapped(4, *cal, 2000), 7.0, 1e-9);
        EXPECT_LT(cal->points[0].volts, cal->points[1].volts);
    }
    // Readings only 5 counts apart, or two readings with one value, define no usable slope and
    // yield no calibration.
    EXPECT_FALSE(CalibrateTwoPoint(sensor(4), {}, 1000, 4.0, 1005, 10.0, 25.0)); // readings too close
    EXPECT_FALSE(CalibrateTwoPoint(sensor(4), {}, 1000, 7.0, 3000, 7.0, 25.0));  // one standard twice
}

// pH (ID 4) is temperature-compensated, so standards measured at 35 °C must read back exactly at
// 35 °C, not at 25 °C.
TEST(CalibrationMath, StandardsAtAnotherTemperatureReadRightAtThatTemperature)
{
    const auto cal = CalibrateTwoPoint(sensor(4), {}, 1000, 4.0, 3000, 10.0, 35.0);
    ASSERT_TRUE(cal);
    EXPECT_NEAR(mapped(4, *cal, 1000, 35.0), 4.0, 1e-9);
    EXPECT_NEAR(mapped(4, *cal, 3000, 35.0), 10.0, 1e-9);
}

// Without a collector record the definition comes from the catalogue: for ID 2, multiplier 10000,
// range fields 1200 and −200, and the six catalogue points. With a record, its words, multiplier
// and name survive. The channel comes from the argument and the points from the calibration, and
// slots past the two used ones are zeroed rather than left at the reported 9.0.
TEST(CalibrationMath, PendingDefinitionKeepsTheCollectorsRecord)
{
    TChannelCalibration cal;
    cal.points = {{0.5, 4.0}, {2.5, 10.0}};
    const TCalibrationSensorInfo fresh = PendingDefinition(sensor(2), 3, {}, nullptr);
    EXPECT_EQ(fresh.Channel, 3);
    EXPECT_EQ(fresh.SensorID, 2);
    EXPECT_EQ(fresh.Multiplier, 10000);
    EXPECT_EQ(fresh.RangeMax, 1200);
    EXPECT_EQ(fresh.RangeMin, -200);
    EXPECT_EQ(fresh.Name, QByteArray("Temp"));
    EXPECT_EQ(fresh.TransPointCount, 6);
    EXPECT_EQ(fresh.TransPointValue[5], 120.0);

    TCalibrationSensorInfo reported;
    reported.SensorID = 4;
    reported.Word1 = 11;
    reported.Word7 = 0x64;
    reported.Multiplier = 100000;
    reported.NameHex = QStringLiteral("7048");
    reported.TransPointCount = 9;
    reported.TransPointAD.fill(9.0);
    const TCalibrationSensorInfo info = PendingDefinition(sensor(4), 1, cal, &reported);
    EXPECT_EQ(info.Word1, 11);
    EXPECT_EQ(info.Word7, 0x64);
    EXPECT_EQ(info.Multiplier, 100000);
    EXPECT_EQ(info.NameHex, QStringLiteral("7048"));
    EXPECT_EQ(info.Channel, 1);
    EXPECT_EQ(info.TransPointCount, 2);
    EXPECT_EQ(info.TransPointAD[1], 2.5);
    EXPECT_EQ(info.TransPointAD[2], 0.0);
}

// Each string the dialog shows must be present in all three languages; an empty entry would leave
// a blank label or button.
TEST(CalibrationTexts, EveryTextInEveryLanguage)
{
    for (TLanguage language : {TLanguage::Chinese, TLanguage::English, TLanguage::Russian}) {
        const TCalibrationTexts& t = CalibrationTexts(language);
        for (const QString* text :
             {&t.UCalibration_Exit, &t.UCalibration_Return, &t.UCalibration_Calibrate, &t.UCalibration_Zero,
              &t.UCalibration_Channel, &t.UCalibration_NoSensor, &t.UCalibration_NoCalibrate, &t.UCalibration_1Temp,
              &t.UCalibration_2Cali, &t.UCalibration_1Low, &t.UCalibration_2High, &t.UCalibration_COLOR_QS,
              &t.UCalibration_COLOR_LST, &t.UCalibration_Jz, &t.UCalibration_WDBC, &t.Value, &t.Failed, &t.NoLink})
            EXPECT_FALSE(text->isEmpty()) << static_cast<int>(language);
    }
}

namespace {

// SetUp gives four channels a sensor and leaves channels 4 and 6 empty, so one dialog covers
// offset, zero, two-point, no-calibration and no-sensor cases.
class CalibrationDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state.channels.SetSensorID(1, 2); // temperature: offset
        state.channels.SetSensorID(2, 3); // force: zero
        state.channels.SetSensorID(3, 4); // pH: two points
        state.channels.SetSensorID(5, 8); // light: nothing to calibrate
    }

    // Replaces any earlier dialog; the state and link it is given live in the fixture and outlive
    // it.
    TCalibrationDialog& open(ISensorCalibrationLink* withLink)
    {
        dialog = std::make_unique<TCalibrationDialog>(state, withLink);
        return *dialog;
    }
    template <typename T>
    T* child(const char* name)
    {
        // Widgets are found by object name; a renamed widget gives null here.
        return dialog->findChild<T*>(QString::fromLatin1(name));
    }
    QString hint() { return child<QLabel>("lblHint")->text(); }
    // The asserts guard against a silent pass: click() on a disabled button does nothing. In a
    // helper an ASSERT ends only the helper, and gtest still marks the test failed.
    void click(const char* name)
    {
        QPushButton* b = child<QPushButton>(name);
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
    }

    // Members are destroyed in reverse order, so the dialog goes before the link and state it
    // refers to.
    TGaugeState state;
    FakeCalibrationLink link;
    std::unique_ptr<TCalibrationDialog> dialog;
    // Hints are compared with the Chinese table, the language the dialog shows in these tests.
    const TCalibrationTexts& texts = CalibrationTexts(TLanguage::Chinese);
};

} // namespace

// Raw 2048 on the temperature channel reads 40.0 °C. Opening sends command 13 once and installs
// the value handler once.
TEST_F(CalibrationDialogTest, ListsTheChannelsAndShowsTheLiveValue)
{
    link.values = {{1, 2048}};
    open(&link).Poll();
    auto* channels = child<QComboBox>("cbChannel");
    ASSERT_EQ(channels->count(), 6);
    EXPECT_EQ(channels->itemText(0), QStringLiteral("通道1: 温度"));
    EXPECT_EQ(channels->itemText(3), QStringLiteral("通道4: 无传感器"));
    EXPECT_EQ(child<QLabel>("lblValue")->text(), QStringLiteral("当前值: 40.0 °C"));
    EXPECT_EQ(link.commands, std::vector<std::int32_t>({13}));
    EXPECT_EQ(link.handlerSets, 1);

    // A sensor plugged in while the dialog is open shows up at the next poll.
    state.channels.SetSensorID(4, 3);
    // The combo text is rebuilt from the state on each poll, so a sensor set after opening appears
    // without reopening.
    dialog->Poll();
    EXPECT_EQ(channels->itemText(3), QStringLiteral("通道4: 力"));
}

// Force at raw 2100 is zeroed with offset −52, sent as channel setting (2, −52) under action 17.
// Return sends offset 0 with 17 again; 2100 then reads the uncorrected 52 counts × 100 / 4096.
TEST_F(CalibrationDialogTest, ZeroSendsTheOffsetWithCommand17)
{
    link.values = {{2, 2100}};
    open(&link);
    dialog->SelectChannel(2);
    dialog->Poll();
    EXPECT_TRUE(child<QPushButton>("btnZero")->isVisibleTo(dialog.get()));
    EXPECT_FALSE(child<QPushButton>("btnCalibrate")->isVisibleTo(dialog.get()));
    click("btnZero");
    ASSERT_TRUE(link.channelSetting);
    EXPECT_EQ(*link.channelSetting, std::make_pair(2, -52));
    EXPECT_EQ(link.actions(), std::vector<std::int32_t>({17}));
    EXPECT_NEAR(state.channels.Map(2, 2100, 25.0), 0.0, 1e-9);

    click("btnReturn");
    EXPECT_EQ(*link.channelSetting, std::make_pair(2, 0));
    EXPECT_EQ(link.actions(), std::vector<std::int32_t>({17, 17}));
    EXPECT_NEAR(state.channels.Map(2, 2100, 25.0), 52 * 100.0 / 4096, 1e-9);
}

// The collector's record for channel 3 (Word1 = 5) is merged into the definition. Points travel in
// volts, counts × 3 / 4096, after actions 18 then 19. Return sends the default curve back as two
// points whose top value is 14.0, so mid-scale 2048 reads 7.0 again.
TEST_F(CalibrationDialogTest, TwoPointCalibrationSendsDefinitionAndPoints)
{
    TCalibrationSensorInfo reported;
    reported.Channel = 3;
    reported.SensorID = 4;
    reported.Word1 = 5;
    reported.Multiplier = 100000;
    link.reported[3] = reported;
    open(&link);
    dialog->SelectChannel(3);
    link.values = {{3, 1000}};
    dialog->Poll();
    child<QDoubleSpinBox>("edtLow")->setValue(4.0);
    click("btnLow");
    link.values = {{3, 3000}};
    dialog->Poll();
    child<QDoubleSpinBox>("edtHigh")->setValue(10.0);
    click("btnHigh");
    click("btnCalibrate");

    EXPECT_EQ(link.actions(), std::vector<std::int32_t>({18, 19}));
    ASSERT_TRUE(link.pending);
    EXPECT_EQ(link.pending->Channel, 3);
    EXPECT_EQ(link.pending->SensorID, 4);
    EXPECT_EQ(link.pending->Word1, 5);
    EXPECT_EQ(link.pending->TransPointCount, 2);
    EXPECT_DOUBLE_EQ(link.pending->TransPointAD[0], 1000 * 3.0 / 4096);
    EXPECT_DOUBLE_EQ(link.pending->TransPointValue[0], 4.0);
    EXPECT_DOUBLE_EQ(link.pending->TransPointValue[1], 10.0);
    EXPECT_NEAR(state.channels.Map(3, 1000, 25.0), 4.0, 1e-9);

    click("btnReturn");
    EXPECT_EQ(link.actions(), std::vector<std::int32_t>({18, 19, 18, 19}));
    EXPECT_EQ(link.pending->TransPointCount, 2);
    EXPECT_DOUBLE_EQ(link.pending->TransPointValue[1], 14.0);
    EXPECT_NEAR(state.channels.Map(3, 2048, 25.0), 7.0, 1e-9);
}

// Channel 1 takes one standard, 41.5, as an offset and keeps its six points. The colorimeter (ID
// 36) needs no value: calibrating makes the present reading 2000 read 100.0.
TEST_F(CalibrationDialogTest, OneStandardAndTheColorimeterBlank)
{
    state.channels.SetSensorID(6, 36);
    link.values = {{1, 2048}, {6, 2000}};
    open(&link).Poll();
    EXPECT_EQ(hint(), texts.UCalibration_1Temp + u'\n' + texts.UCalibration_2Cali);
    child<QDoubleSpinBox>("edtStandard")->setValue(41.5);
    click("btnCalibrate");
    EXPECT_NEAR(state.channels.Map(1, 2048, 25.0), 41.5, 1e-9);
    EXPECT_EQ(link.pending->TransPointCount, 6);

    dialog->SelectChannel(6);
    EXPECT_EQ(hint(), texts.UCalibration_COLOR_QS + u'\n' + texts.UCalibration_COLOR_LST);
    click("btnCalibrate");
    EXPECT_NEAR(state.channels.Map(6, 2000, 25.0), 100.0, 1e-9);
    EXPECT_EQ(link.pending->Channel, 6);
}

// A failed calibration must leave everything as it was: hint shows Failed, no action reaches the
// link, and the channel keeps no points. Zeroing with no reading at all fails the same way and
// sends no channel setting.
TEST_F(CalibrationDialogTest, ReadingsThatDefineNothingAreRefused)
{
    open(&link);
    dialog->SelectChannel(3);
    link.values = {{3, 1000}};
    dialog->Poll();
    click("btnLow");
    click("btnHigh"); // the same reading twice
    click("btnCalibrate");
    EXPECT_EQ(hint(), texts.Failed);
    EXPECT_TRUE(link.actions().empty());
    EXPECT_TRUE(state.channels.Calibration(3).points.empty());

    // No reading at all.
    link.values.clear();
    dialog->SelectChannel(2);
    click("btnZero");
    EXPECT_EQ(hint(), texts.Failed);
    EXPECT_FALSE(link.channelSetting);
}

// ID 8 has nothing to calibrate, so Return is hidden too. An empty channel disables even Zero.
TEST_F(CalibrationDialogTest, SensorsWithoutCalibrationAndEmptyChannels)
{
    open(&link);
    dialog->SelectChannel(5);
    EXPECT_EQ(hint(), texts.UCalibration_NoCalibrate);
    EXPECT_FALSE(child<QPushButton>("btnReturn")->isVisibleTo(dialog.get()));
    dialog->SelectChannel(4);
    EXPECT_EQ(hint(), texts.UCalibration_NoSensor);
    EXPECT_FALSE(child<QPushButton>("btnZero")->isEnabled());
}

// With a null link or a disconnected one, nothing is sent and Calibrate stays disabled. Connection
// is checked again at each poll, so a collector that returns re-enables the dialog.
TEST_F(CalibrationDialogTest, WithoutACollectorNothingIsSent)
{
    open(nullptr).Poll();
    EXPECT_EQ(hint(), texts.NoLink);
    EXPECT_FALSE(child<QPushButton>("btnCalibrate")->isEnabled());
    dialog.reset();

    link.connected = false;
    open(&link).Poll();
    EXPECT_EQ(hint(), texts.NoLink);
    EXPECT_TRUE(link.commands.empty());
    // The collector comes back while the dialog is open.
    link.connected = true;
    dialog->Poll();
    EXPECT_EQ(hint(), texts.UCalibration_1Temp + u'\n' + texts.UCalibration_2Cali);
    EXPECT_TRUE(child<QPushButton>("btnCalibrate")->isEnabled());
}

// The value handler the dialog installs on open must be removed on exit, or the parser would keep
// calling into a closed dialog.
TEST_F(CalibrationDialogTest, ClosingGivesTheParserItsValueEventBack)
{
    open(&link);
    EXPECT_TRUE(link.handler);
    click("btnExit");
    EXPECT_FALSE(link.handler);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// The solution-temperature box appears only for compensated sensors and writes straight into the
// shared state's temperature.
TEST_F(CalibrationDialogTest, CompensatedSensorsOfferTheSolutionTemperature)
{
    open(&link);
    dialog->SelectChannel(3);
    auto* temperature = child<QDoubleSpinBox>("edtTemp");
    EXPECT_TRUE(temperature->isVisibleTo(dialog.get()));
    temperature->setValue(35.0);
    EXPECT_EQ(state.temperature.load(), 35.0);
    dialog->SelectChannel(1);
    EXPECT_FALSE(temperature->isVisibleTo(dialog.get()));
}

// The dialog as the program opens it: through the library's SensorSet.
TEST(SensorSetEntryPoint, RunsTheModalDialogThroughTheLink)
{
    // The same shared library instance as the other tests, so its channel state is reset before
    // and after.
    auto& lib = gaugetest::GaugeLibrary::Instance(GAUGE_LIBRARY);
    lib.reset();
    lib.setSensor(2, 3);
    FakeCalibrationLink link;
    link.values = {{2, 2100}};
    // The library talks to the fake link from here on until it is handed null at the end.
    lib.get<GaugeSetQlxcomm>("SetQlxcomm")(&link);

    // Drive the dialog from inside its own event loop: wait for its first poll, zero
    // channel 2, leave.
    int tries = 0;
    // SensorSet blocks in a modal loop, so a timer firing inside that loop drives the dialog. It
    // waits for the first poll (a command sent), or gives up waiting after 500 ticks of 20 ms, so
    // the test cannot hang; the check below then reports the missing poll.
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (link.commands.empty() && ++tries < 500)
            return;
        // Combo index 1 is channel 2, the force channel set above.
        modal->findChild<QComboBox*>(QStringLiteral("cbChannel"))->setCurrentIndex(1);
        modal->findChild<QPushButton*>(QStringLiteral("btnZero"))->click();
        modal->findChild<QPushButton*>(QStringLiteral("btnExit"))->click();
        driver.stop();
    });
    driver.start();
    // Returns only once the dialog has been closed by the timer.
    lib.get<GaugeSensorSet>("SensorSet")();
    driver.stop();

    EXPECT_FALSE(link.commands.empty()) << "the dialog never polled";
    EXPECT_EQ(link.actions(), std::vector<std::int32_t>({17}));
    EXPECT_FALSE(link.handler);
    EXPECT_NEAR(lib.map(2, 2100), 0.0, 1e-9);
    // The link is a local, so the library must drop it before it goes out of scope.
    lib.get<GaugeSetQlxcomm>("SetQlxcomm")(nullptr);
    lib.reset();
}
