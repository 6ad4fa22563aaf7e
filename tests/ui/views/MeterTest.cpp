// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ViewTestSupport.h"

#include "engine/core/TGlobals.h"
#include "engine/workbook/T1DSerie.h"
#include "ui/views/TFrm1DView.h"
#include "ui/views/uMeterGauges.h"

#include <QAccessible>
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QtMath>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qlx;
using namespace viewtest;

namespace {

// A meter view over columns A (sensor, channel 2, -5..5) and F (formula).
class Meter : public ::testing::Test {
protected:
    // Column A gets one row (time 100000, value 1.5) and F doubles it. The view is typed BARCHART,
    // which the tests expect to open on the Bar page. The meter is given a fixed size so the
    // gauges have room to paint and to be grabbed.
    void SetUp() override
    {
        workbook = MakeWorkBook(windows);
        AddColumn(*workbook, QStringLiteral("A"), {{100000, 1.5}});
        AddColumn(*workbook, QStringLiteral("F"), {}, kColumnTypeCalculated, QStringLiteral("A*2"));
        view = AddView(*workbook, QStringLiteral("m"), QStringLiteral("BARCHART"));
        meter = MeterOf(view);
        meter->resize(400, 400);
    }
    // With no form there is no window, and null is passed as the meter window.
    void Bind(const QString& varName)
    {
        workbook->Bind1DView(view->Form() ? dynamic_cast<IMeterWindow*>(view->Form()->Window()) : nullptr, varName);
    }

    // Declared first, so it is built before, and destroyed after, the workbook and the windows it
    // affects.
    TGlobalsScope scope;
    // Declared before the workbook, so it is destroyed after it. The workbook keeps a pointer to
    // this factory.
    RealWindows windows;
    std::unique_ptr<TWorkBook> workbook;
    TView* view = nullptr;
    TFrm1DView* meter = nullptr;
};

} // namespace

// A sensor column keeps its configured -5..5 with step (5 - -5)/4 = 2.5, even for the out-of-range
// 100. With StoredDataOpen set, the same value widens the top to 200. The flag is reset at the
// end.
TEST_F(Meter, ASensorColumnKeepsItsRangeUnlessStoredDataIsOpen)
{
    Bind(QStringLiteral("A"));
    EXPECT_EQ(meter->Caption(), QStringLiteral("NameA(V)"));
    EXPECT_EQ(meter->PageWidget(TFrm1DView::Bar)->findChild<QLabel*>(QStringLiteral("BarHead"))->text(),
              QStringLiteral("NameA(V)"));
    EXPECT_TRUE(meter->FixedRange());
    EXPECT_EQ(meter->CurrentPage(), TFrm1DView::Bar);
    EXPECT_EQ(meter->DigitalView()->text(), QStringLiteral("0.00")) << "the format until the first tick";
    meter->ShowValue(100.0);
    EXPECT_EQ(meter->BarView()->Maximum(), 5.0);
    EXPECT_EQ(meter->BarView()->Minimum(), -5.0);
    EXPECT_EQ(meter->BarView()->Step(), 2.5);
    EXPECT_EQ(meter->DigitalView()->text(), QStringLiteral("100.00"));
    Globals().StoredDataOpen = true;
    meter->ShowValue(100.0);
    EXPECT_EQ(meter->AutoMax(), 200.0);
    EXPECT_EQ(meter->BarView()->Maximum(), 200.0);
    Globals().StoredDataOpen = false;
}

// Whichever picture the meter shows, a screen reader reaches it by Tab and reads the
// column, the number and its unit.
TEST_F(Meter, AScreenReaderReadsTheColumnTheValueAndItsUnit)
{
    // The test expects the description to read the formatted value and unit on each of pages 0 to
    // 2. Values 1.5, 2.5 and 3.5 give "1.50 V", "2.50 V" and "3.50 V".
    Bind(QStringLiteral("A"));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(meter);
    ASSERT_TRUE(face);
    EXPECT_TRUE(meter->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("NameA(V)"));
    for (int page : {0, 1, 2}) {
        meter->MenuDisplay(page);
        meter->ShowValue(1.5 + page);
        EXPECT_EQ(face->text(QAccessible::Description), QStringLiteral("%1.50 V").arg(1 + page)) << page;
    }
    // A value the meter does not show leaves the last one to read.
    meter->ShowValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(face->text(QAccessible::Description), QStringLiteral("3.50 V"));
}

TEST_F(Meter, AFormulaColumnGrowsItsRangeOutwardRoundingHalvesToEven)
{
    Bind(QStringLiteral("F"));
    EXPECT_FALSE(meter->FixedRange());
    meter->ShowValue(0.0);
    meter->ShowValue(3.2);
    EXPECT_EQ(meter->AutoMax(), 6.0);
    EXPECT_EQ(meter->BarView()->Maximum(), 6.0);
    EXPECT_EQ(meter->BarView()->Step(), (6.0 - meter->MeterMin()) / 4.0);
    meter->ShowValue(-1.25); // -2.5 rounds to even
    EXPECT_EQ(meter->AutoMin(), -2.0);
    meter->ShowValue(2.0); // inside: nothing changes
    EXPECT_EQ(meter->AutoMax(), 6.0);
    EXPECT_EQ(meter->AngleView()->Maximum(), 6.0);
    EXPECT_EQ(meter->AngleView()->Minimum(), -2.0);
}

// NaN and both infinities must leave the range, the text and the bar exactly as 3.2 left them.
// After that, 1e12 must still widen the top to 2e12 on both gauges, and painting at that range is
// exercised by grab.
TEST_F(Meter, ValuesThatAreNotFiniteKeepTheLastValueAndTheRange)
{
    Bind(QStringLiteral("F"));
    meter->ShowValue(3.2);
    const double max = meter->MeterMax();
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        meter->ShowValue(bad);
        EXPECT_EQ(meter->MeterMax(), max);
        EXPECT_EQ(meter->DigitalView()->text(), QStringLiteral("3.20"));
        EXPECT_EQ(meter->BarView()->Value(), 3.2);
    }
    // Far beyond the int range the range still holds.
    meter->ShowValue(1e12);
    EXPECT_EQ(meter->AutoMax(), 2e12);
    EXPECT_EQ(meter->BarView()->Maximum(), 2e12);
    EXPECT_EQ(meter->AngleView()->Maximum(), 2e12);
    meter->grab();
}

// Each change to the column's range takes effect through a new Bind. Ranges inside one, such as
// 0..0.4 and -0.6..0.6, reach the dial unchanged. With 2..4.6, the dial's top becomes 5.0 while
// the bar keeps 4.6.
TEST_F(Meter, ASensorRangeInsideOneIsNotRoundedAway)
{
    const TColumnPtr small = AddColumn(*workbook, QStringLiteral("S"));
    TColumnInfo info = small->Info();
    info.Max = 0.4;
    info.Min = 0.0;
    small->SetInfo(info);
    Bind(QStringLiteral("S"));
    EXPECT_EQ(meter->AngleView()->Maximum(), 0.4);
    EXPECT_EQ(meter->AngleView()->Minimum(), 0.0);
    info.Max = 0.6;
    info.Min = -0.6;
    small->SetInfo(info);
    Bind(QStringLiteral("S"));
    EXPECT_EQ(meter->AngleView()->Maximum(), 0.6);
    EXPECT_EQ(meter->AngleView()->Minimum(), -0.6);
    // Whole ends stay whole.
    info.Max = 4.6;
    info.Min = 2.0;
    small->SetInfo(info);
    Bind(QStringLiteral("S"));
    EXPECT_EQ(meter->AngleView()->Maximum(), 5.0);
    EXPECT_EQ(meter->BarView()->Maximum(), 4.6);
}

// F is removed before A because its formula reads A. After both are gone, the next tick shows zero
// in the column's last format.
TEST_F(Meter, TheTimerShowsTheLastValueAndZeroOnceTheColumnIsGone)
{
    Bind(QStringLiteral("A"));
    meter->OnTimer();
    EXPECT_EQ(meter->DigitalView()->text(), QStringLiteral("1.50"));
    EXPECT_TRUE(meter->Timer()->isActive());
    workbook->DeleteColumn(QStringLiteral("F"));
    workbook->DeleteColumn(QStringLiteral("A"));
    meter->OnTimer();
    EXPECT_EQ(meter->DigitalView()->text(), QStringLiteral("0.00"));
}

// pictureKind is written into PicShowTable for sensor id 9. barHeadLeadsTo is the page a click on
// the Bar header must open.
struct CycleCase {
    int pictureKind;
    int barHeadLeadsTo;
};

class HeaderCycle : public ::testing::TestWithParam<CycleCase> { };

// Header clicks go Digital to Angle to Bar, then to the case's picture page, or to Digital for
// kind 0, or back to Bar for kind 7. The picture menu item shows only for a kind above zero.
TEST_P(HeaderCycle, TheBarHeaderLeadsToThePictureMeter)
{
    TGlobalsScope scope;
    RealWindows windows;
    auto workbook = MakeWorkBook(windows);
    Globals().PicShowTable[9] = GetParam().pictureKind;
    AddColumn(*workbook, QStringLiteral("P"), {}, kColumnTypeRaw, {}, {}, 9);
    TView* view = AddView(*workbook, QStringLiteral("m"), QStringLiteral("DIGITAL"));
    TFrm1DView* meter = MeterOf(view);
    workbook->Bind1DView(dynamic_cast<IMeterWindow*>(view->Form()->Window()), QStringLiteral("P"));
    EXPECT_EQ(meter->PictureKind(), GetParam().pictureKind);
    meter->HeaderClicked(TFrm1DView::Digital);
    EXPECT_EQ(meter->CurrentPage(), TFrm1DView::Angle);
    meter->HeaderClicked(TFrm1DView::Angle);
    EXPECT_EQ(meter->CurrentPage(), TFrm1DView::Bar);
    meter->HeaderClicked(TFrm1DView::Bar);
    EXPECT_EQ(meter->CurrentPage(), GetParam().barHeadLeadsTo);
    EXPECT_EQ(view->Type, meter->ViewKind()) << "every change of page is saved with the view";
    meter->RebuildMenu();
    EXPECT_EQ(meter->PictureItem()->isVisible(), GetParam().pictureKind > 0);
    // Clicking a picture page's own header returns to Digital and saves "DIGITAL" as the view's
    // type.
    if (meter->CurrentPage() > TFrm1DView::Bar) {
        meter->HeaderClicked(meter->CurrentPage());
        EXPECT_EQ(meter->CurrentPage(), TFrm1DView::Digital);
        EXPECT_EQ(view->Type, QStringLiteral("DIGITAL"));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, HeaderCycle,
                         ::testing::Values(CycleCase{0, TFrm1DView::Digital}, CycleCase{1, TFrm1DView::Force},
                                           CycleCase{2, TFrm1DView::PH}, CycleCase{3, TFrm1DView::Temp},
                                           CycleCase{4, TFrm1DView::Ruler}, CycleCase{5, TFrm1DView::EC},
                                           CycleCase{7, TFrm1DView::Bar}));

// Id 255 is the last index that selects a picture. Ids 256 and -7 are expected to fall back to 0,
// and so is id 0.
TEST(MeterPictures, SensorIdsOutsideTheTableSelectNoPicture)
{
    TGlobalsScope scope;
    Globals().PicShowTable[255] = 3;
    EXPECT_EQ(PictureKindOfSensor(255), 3);
    EXPECT_EQ(PictureKindOfSensor(256), 0);
    EXPECT_EQ(PictureKindOfSensor(-7), 0);
    EXPECT_EQ(PictureKindOfSensor(0), 0);
}

// "GRID" is not a meter page, so the EC page stays. RebuildMenu runs twice to check that the items
// are not doubled. Actions with negative data are left out of the count. Choosing item 1 rebinds
// the meter and its serie to F.
TEST_F(Meter, SetViewKindShowsOnlyMeterPagesAndTheMenuRebindsTheMeter)
{
    meter->SetViewKind(QStringLiteral("EC"));
    EXPECT_EQ(meter->CurrentPage(), TFrm1DView::EC);
    meter->SetViewKind(QStringLiteral("GRID"));
    EXPECT_EQ(meter->CurrentPage(), TFrm1DView::EC);

    Bind(QStringLiteral("A"));
    meter->RebuildMenu();
    meter->RebuildMenu();
    QStringList items;
    for (QAction* action : meter->PopupMenu()->actions()) {
        if (action->data().toInt() >= 0 && !action->isSeparator())
            items << action->text();
    }
    EXPECT_EQ(items, (QStringList{"NameA(A)", "NameF(F)"}));
    meter->SelectColumn(1);
    EXPECT_EQ(meter->CurrentPage(), TFrm1DView::Digital) << "a picture page gives way to the number";
    EXPECT_FALSE(meter->FixedRange());
    auto* serie = dynamic_cast<T1DSerie*>(view->Series().At(0));
    ASSERT_TRUE(serie);
    EXPECT_EQ(serie->DataColumn, QStringLiteral("F"));
    EXPECT_EQ(meter->Caption(), QStringLiteral("NameF(V)"));
}

// The needle's tip, looked for in a picture of the dial.
class DialNeedle : public ::testing::TestWithParam<double> { };

// The needle angle is 225 - 270*v/8 degrees, so 0 gives 225, 4 gives 90 (straight up) and 8 gives
// -45. Pixels are sampled 90 pixels from the centre, with y negated because image rows grow
// downward. The needle must be red at its angle and not 60 degrees to either side.
TEST_P(DialNeedle, PointsAtTheValueInAGrabbedImage)
{
    TDialGauge dial;
    dial.resize(300, 300);
    dial.SetRange(0.0, 8.0);
    dial.SetValue(GetParam());
    const QImage image = dial.grab().toImage();
    const double angle = 225.0 - 270.0 * GetParam() / 8.0;
    EXPECT_DOUBLE_EQ(dial.NeedleAngle(), angle);
    auto red = [&](double degrees) {
        const double r = qDegreesToRadians(degrees);
        const QColor c = image.pixelColor(int(150 + 90 * std::cos(r)), int(150 - 90 * std::sin(r)));
        return c.red() > 150 && c.green() < 90 && c.blue() < 90;
    };
    EXPECT_TRUE(red(angle)) << "value " << GetParam();
    EXPECT_FALSE(red(angle + 60.0));
    EXPECT_FALSE(red(angle - 60.0));
}

INSTANTIATE_TEST_SUITE_P(MinMidMax, DialNeedle, ::testing::Values(0.0, 4.0, 8.0, 2.0));

// The fill is expected to be the value's share of -1..1 times 300 pixels, clamped. So 0.25 gives
// 0.625*300 = 187.5, and 3.0 gives the full 300.
TEST(BarGauge, FillsInProportionToTheValue)
{
    TBarGauge bar(TBarGauge::Style::Vertical);
    bar.resize(120, 320);
    bar.SetRange(-1.0, 1.0);
    for (double value : {-1.0, -0.5, 0.0, 0.25, 1.0, 3.0}) {
        bar.SetValue(value);
        const double expected = std::clamp((value + 1.0) / 2.0, 0.0, 1.0) * 300.0;
        EXPECT_NEAR(bar.FillRect().height(), expected, 1.0) << value;
    }
}

// A meter's scale is read as the language writes numbers, like the value beside it.
TEST(MeterScale, LabelsFollowTheLanguagesDecimalSeparator)
{
    // The cases show language 2 using a comma. The step sets the decimals: step 0.25 gives two,
    // step 0.5 one, and step 1 none ("3").
    TGlobalsScope scope;
    struct Case {
        int language;
        double value, step;
        const char* label;
    };
    for (const Case& c : {Case{0, -0.25, 0.25, "-0.25"}, Case{2, -0.25, 0.25, "-0,25"}, Case{2, 1.5, 0.5, "1,5"},
                          Case{2, 3.0, 1.0, "3"}, Case{1, 0.75, 0.25, "0.75"}}) {
        Globals().LanguageIndex = c.language;
        EXPECT_EQ(ScaleLabel(c.value, c.step), QString::fromUtf8(c.label)) << "language " << c.language;
    }
}
