// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chart/IRtAxisSeries.h"
#include "chart/TRtAxis.h"
#include "chart/math/RtHelpers.h"
#include "chart/math/TRtRealVector.h"

#include <gtest/gtest.h>

#include <QMetaProperty>

#include <cmath>

using namespace qlx;

namespace {

// Undo recorder that counts component snapshots and control records and logs each visibility value
// it receives. The other records are ignored.
class LoggingRecorder : public IRtUndoRecorder {
public:
    bool Enabled() const override { return true; }
    void SetEnabled(bool) override { }
    void RecordComponent(QObject*) override { ++components; }
    void RecordValue(TRtLiveVector*, int) override { }
    void RecordInsert(TRtLiveVector*, int) override { }
    void RecordVector(TRtLiveVector*) override { }
    void BeginGroup() override { }
    void EndGroup() override { }
    void RecordVisibility(QObject*, bool visible) override { visibilities.push_back(visible); }
    void RecordControl(QObject*, QObject*) override { ++controls; }
    int components = 0;
    int controls = 0;
    std::vector<bool> visibilities;
};

// Series stub with fixed ranges and a drawable flag. It counts how often the axis asks it to
// refresh stale ranges.
class FakeSeries : public IRtAxisSeries {
public:
    bool IsDrawable() const override { return drawable; }
    void UpdateStaleRanges() override { ++updates; }
    const TRange& XRange() const override { return x; }
    const TRange& YRange() const override { return y; }
    bool drawable = true;
    int updates = 0;
    TRange x;
    TRange y;
};

TEST(AxisProperties, PublishedInOrderWithTheirCreationValues)
{
    TRtAxis axis;
    const QMetaObject* mo = axis.metaObject();
    QStringList names;
    // Starting at propertyOffset lists only the properties TRtAxis declares, not those inherited
    // from QWidget, in declaration order.
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i)
        names << QString::fromLatin1(mo->property(i).name());
    const QStringList expected{"ExtraDigits",
                               "Rubrics",
                               "VerticalRubrics",
                               "HorizontalCaptionOnVerticalAxis",
                               "CaptionAlignment",
                               "RangeExponent",
                               "Font",
                               "UndoStack",
                               "SlaveOffset",
                               "SlaveSlope",
                               "EndRounding",
                               "ShowCaption",
                               "ShowScaleLabels",
                               "AutoSize",
                               "AutoTicks",
                               "Position",
                               "Scaling",
                               "Twisted",
                               "BorderCaptionGap",
                               "CaptionScalingsGap",
                               "ScalingsTicksGap",
                               "ExponentScalingsGap",
                               "ValuesTicksGap",
                               "MajorTickLength",
                               "TickLength",
                               "Transparent",
                               "CaptionFont",
                               "AxisColor",
                               "TickColor",
                               "MajorTickColor",
                               "AxisThicknes",
                               "TickThicknes",
                               "MajorTickThicknes",
                               "StartEnd",
                               "StopEnd",
                               "LabelPart",
                               "TickPart",
                               "MajorTickPart",
                               "MaxExpForScaleExp",
                               "MinExpForScaleExp",
                               "Start",
                               "Stop",
                               "IsSlaveAxis",
                               "MasterAxis",
                               "MovingSlitWidth",
                               "MovingSlitIncrement",
                               "Caption",
                               "Color"};
    EXPECT_EQ(names, expected);

    EXPECT_EQ(axis.size(), QSize(400, 50));
    EXPECT_EQ(axis.RangeExponent(), 2);
    EXPECT_EQ(axis.Position(), AxLeftPos);
    EXPECT_TRUE(axis.Vertical());
    EXPECT_EQ(axis.EndRounding(), RndToMajorZoomToMinor);
    EXPECT_DOUBLE_EQ(axis.LabelPart(), 0.5);
    EXPECT_DOUBLE_EQ(axis.TickPart(), 0.05);
    EXPECT_DOUBLE_EQ(axis.MajorTickPart(), 0.1);
    EXPECT_EQ(axis.OriginX(), 30);
    EXPECT_EQ(axis.OriginY(), 30);
    EXPECT_EQ(axis.PixelLength(), 340);
    EXPECT_EQ(axis.ScalingsTicksGap(), 1);
    EXPECT_EQ(axis.ExponentScalingsGap(), 10);
    EXPECT_EQ(axis.MajorTickLength(), 10);
    EXPECT_EQ(axis.TickLength(), 6);
    EXPECT_EQ(axis.CaptionFont(), axis.Font());
    EXPECT_TRUE(axis.RangeStale());
    EXPECT_TRUE(axis.TicksStale());
    EXPECT_FALSE(axis.ScaleStale());
    // Scaling is a registered enumeration, so the meta system can map AxDateTime back to its key
    // name.
    EXPECT_EQ(mo->property(mo->indexOfProperty("Scaling")).enumerator().key(AxDateTime), QByteArray("AxDateTime"));
}

TEST(AxisProperties, SettersSnapshotOnlyRealChanges)
{
    TRtAxis axis;
    LoggingRecorder recorder;
    axis.SetUndoStack(&recorder);
    // 100 is already the Stop value, and -3 leaves ExtraDigits at 0, as the check further down
    // shows. Neither call changes anything, so neither records a snapshot.
    axis.SetStop(100);
    axis.SetExtraDigits(-3);
    EXPECT_EQ(recorder.components, 0);
    // A real change records one snapshot before it is applied. It also marks the scale stale and
    // asks for a relayout.
    axis.SetStop(50);
    EXPECT_EQ(recorder.components, 1);
    EXPECT_DOUBLE_EQ(axis.StopAsSet(), 50);
    EXPECT_TRUE(axis.ScaleStale());
    EXPECT_TRUE(axis.RelayoutPending());
    axis.SetAutoSize(false);
    EXPECT_EQ(recorder.components, 1);
    // Setting the same font still counts as a change and records a snapshot.
    axis.SetFont(axis.Font());
    EXPECT_EQ(recorder.components, 2);
    axis.SetExtraDigits(-3);
    EXPECT_EQ(axis.ExtraDigits(), 0);
    // A slope of zero is replaced by 1, and that replacement records no snapshot.
    axis.SetSlaveSlope(0);
    EXPECT_DOUBLE_EQ(axis.SlaveSlope(), 1);
    EXPECT_EQ(recorder.components, 2);
}

TEST(AxisProperties, VisibilityAndDestructionAreRecorded)
{
    LoggingRecorder recorder;
    {
        QWidget graph;
        auto* axis = new TRtAxis(&graph);
        axis->SetUndoStack(&recorder);
        axis->hide();
        axis->hide();
        axis->show();
        // The second hide changes nothing and is not recorded. Each recorded value is the
        // visibility before the change: true before the hide, false before the show.
        EXPECT_EQ(recorder.visibilities, (std::vector<bool>{true, false}));
    }
    // Destroying the parent graph deletes the axis, which records one control.
    EXPECT_EQ(recorder.controls, 1);
}

TEST(AxisProperties, TickPartsOnlyWithoutAutomaticTicks)
{
    TRtAxis axis;
    // While automatic ticks are on, manual tick parts are ignored.
    axis.SetTickPart(0.3);
    EXPECT_DOUBLE_EQ(axis.TickPart(), 0.05);
    axis.SetAutoTicks(false);
    // With automatic ticks off, a zero TickPart is replaced by 0.02 rather than kept.
    axis.SetTickPart(0);
    EXPECT_DOUBLE_EQ(axis.TickPart(), 0.02);
    axis.SetMajorTickPart(0.4);
    EXPECT_DOUBLE_EQ(axis.MajorTickPart(), 0.4);
}

TEST(AxisProperties, ScalingAndPositionRules)
{
    TRtAxis axis;
    axis.SetTwisted(true);
    EXPECT_TRUE(axis.Twisted());
    // Date-time scaling clears Twisted and refuses to set it again.
    axis.SetScaling(AxDateTime);
    EXPECT_FALSE(axis.Twisted());
    axis.SetTwisted(true);
    EXPECT_FALSE(axis.Twisted());
    axis.SetPosition(AxBottomPos);
    EXPECT_FALSE(axis.Vertical());
    axis.SetPosition(AxFreeFloating);
    EXPECT_TRUE(axis.Vertical());
}

TEST(AxisEnds, MovingSlitFixesTheStartEnd)
{
    TRtAxis axis;
    // A moving-slit stop forces the start end to AxFixed. The start itself can never be a moving
    // slit.
    axis.SetStopEnd(AxMovingSlit);
    EXPECT_EQ(axis.StartEnd(), AxFixed);
    EXPECT_EQ(axis.StopEnd(), AxMovingSlit);
    axis.SetStartEnd(AxMovingSlit);
    EXPECT_EQ(axis.StartEnd(), AxFixed);
    // Changing the start away from fixed turns the moving-slit stop back into AxAutoRange.
    axis.SetStartEnd(AxFirstSet);
    EXPECT_EQ(axis.StopEnd(), AxAutoRange);
}

TEST(AxisMaster, RefusesItselfOtherOrientationsAndSlaves)
{
    QWidget graph;
    auto* y1 = new TRtAxis(&graph);
    auto* y2 = new TRtAxis(&graph);
    auto* y3 = new TRtAxis(&graph);
    auto* x = new TRtAxis(&graph);
    x->SetPosition(AxBottomPos);
    LoggingRecorder recorder;
    y1->SetUndoStack(&recorder);
    // The axis refuses itself and the horizontal x as masters, yet each attempt still records a
    // snapshot, which makes two.
    y1->SetMasterAxis(y1);
    y1->SetMasterAxis(x);
    EXPECT_EQ(y1->MasterAxis(), nullptr);
    EXPECT_EQ(recorder.components, 2);
    y2->SetMasterAxis(y3);
    // y2 is itself a slave of y3, so it cannot serve as a master.
    y1->SetMasterAxis(y2);
    EXPECT_EQ(y1->MasterAxis(), nullptr);
    y1->SetMasterAxis(y3);
    EXPECT_EQ(y1->MasterAxis(), y3);
    EXPECT_TRUE(y1->IsSlaveAxis());
    y1->SetMasterAxis(nullptr);
    EXPECT_FALSE(y1->IsSlaveAxis());
}

TEST(AxisMaster, SlaveShowsTheMastersRangeConverted)
{
    QWidget graph;
    auto* master = new TRtAxis(&graph);
    auto* slave = new TRtAxis(&graph);
    master->SetDataRange(0, 40);
    master->SetStart(0);
    master->SetStop(37);
    slave->SetMasterAxis(master);
    slave->SetSlaveSlope(1.8);
    slave->SetSlaveOffset(32);
    // The slave shows the master's values times the slope plus the offset: 0 × 1.8 + 32 = 32 and
    // 40 × 1.8 + 32 = 104. The range of about 100 gives the slave a RangeExponent of 1.
    slave->CoupleToMaster();
    // The master's own scale was stale: 0..37 rounds to 0..40 first.
    EXPECT_DOUBLE_EQ(master->Stop(), 40);
    EXPECT_DOUBLE_EQ(slave->Start(), 32);
    EXPECT_DOUBLE_EQ(slave->Stop(), 104);
    EXPECT_DOUBLE_EQ(slave->DataMax(), 104);
    EXPECT_EQ(slave->RangeExponent(), 1);
}

TEST(AxisZoom, HistoryKeepsThePreZoomRangeFirst)
{
    TRtAxis axis;
    axis.SetStartEnd(AxFixed);
    axis.SetStopEnd(AxFixed);
    // The first zoom stores the pre-zoom range of 0..100 as history entry 0. The two zooms follow
    // it, making three entries, while the set Start stays at 0.
    axis.SetZoomRange(10, 20);
    axis.SetZoomRange(12, 14);
    ASSERT_EQ(axis.ZoomStarts().Count(), 3);
    EXPECT_DOUBLE_EQ(axis.ZoomStarts().GetValue(0), 0);
    EXPECT_DOUBLE_EQ(axis.ZoomStops().GetValue(0), 100);
    EXPECT_DOUBLE_EQ(axis.ZoomStops().GetValue(2), 14);
    EXPECT_DOUBLE_EQ(axis.StartAsSet(), 0);
    EXPECT_TRUE(axis.IsZoomed());
    // Without series the range returns, the history stays.
    axis.RestoreZoom();
    EXPECT_DOUBLE_EQ(axis.Start(), 0);
    EXPECT_DOUBLE_EQ(axis.Stop(), 100);
    EXPECT_TRUE(axis.IsZoomed());
}

TEST(AxisZoom, AutomaticEndsWithoutSeriesStayZoomed)
{
    TRtAxis axis;
    // With automatic ends and no series to collect from, restoring the zoom leaves the zoomed
    // 10..20 in place.
    axis.SetZoomRange(10, 20);
    axis.RestoreZoom();
    EXPECT_DOUBLE_EQ(axis.Start(), 10);
    EXPECT_DOUBLE_EQ(axis.Stop(), 20);
}

TEST(AxisZoom, WithSeriesRestoreClearsTheHistoryAndRecollects)
{
    TRtAxis axis;
    FakeSeries series;
    series.y.SetRange(0.3, 9.7);
    axis.AddSeries(&series);
    axis.SetZoomRange(2, 3);
    // With a series attached, restoring clears the history and marks the range stale. Start and
    // Stop read 0..100 until UpdateAutoRange collects 0.3..9.7 and rounds it to 0..10.
    axis.RestoreZoom();
    EXPECT_FALSE(axis.IsZoomed());
    EXPECT_TRUE(axis.RangeStale());
    EXPECT_DOUBLE_EQ(axis.Start(), 0);
    EXPECT_DOUBLE_EQ(axis.Stop(), 100);
    axis.UpdateAutoRange();
    EXPECT_DOUBLE_EQ(axis.Start(), 0);
    EXPECT_DOUBLE_EQ(axis.Stop(), 10);
}

// One auto-range case: the end modes, the range set beforehand, the data range of the series and
// the range expected afterwards.
struct AutoCase {
    const char* name;
    TRtAxEnd startEnd, stopEnd;
    double start, stop;
    double dataMin, dataMax;
    double wantStart, wantStop;
};

class AxisAutoRange : public testing::TestWithParam<AutoCase> { };

TEST_P(AxisAutoRange, TakesTheDataByItsEnds)
{
    const AutoCase& c = GetParam();
    TRtAxis axis;
    axis.SetStart(c.start);
    axis.SetStop(c.stop);
    axis.SetStartEnd(c.startEnd);
    axis.SetStopEnd(c.stopEnd);
    FakeSeries series;
    series.y.SetRange(c.dataMin, c.dataMax);
    FakeSeries hidden;
    hidden.drawable = false;
    // The hidden series spans -1000..1000. It must neither be refreshed nor widen the range.
    hidden.y.SetRange(-1000, 1000);
    axis.AddSeries(&series);
    axis.AddSeries(&hidden);
    axis.UpdateAutoRange();
    EXPECT_FALSE(axis.RangeStale());
    EXPECT_EQ(series.updates, 1);
    EXPECT_EQ(hidden.updates, 0);
    EXPECT_NEAR(axis.Start(), c.wantStart, 1e-9);
    EXPECT_NEAR(axis.Stop(), c.wantStop, 1e-9);
    // Collecting data never changes the Start as the user set it.
    EXPECT_DOUBLE_EQ(axis.StartAsSet(), c.start);
}

// For first_set_only_widens, the data 0.3..6 rounds down to a start of 0, but the set stop of 8
// already covers 6 and stays. fixed_start_automatic_stop keeps 0 and rounds 9.7 up to 10.
INSTANTIATE_TEST_SUITE_P(
    Modes, AxisAutoRange,
    testing::Values(AutoCase{"automatic_rounds_to_major", AxAutoRange, AxAutoRange, 0, 100, 0.3, 9.7, 0, 10},
                    AutoCase{"first_set_only_widens", AxFirstSet, AxFirstSet, 2, 8, 0.3, 6, 0, 8},
                    AutoCase{"first_set_keeps_a_wider_range", AxFirstSet, AxFirstSet, -50, 50, 0.3, 6, -50, 50},
                    AutoCase{"fixed_ignores_the_data", AxFixed, AxFixed, 2, 8, 0.3, 9.7, 2, 8},
                    AutoCase{"fixed_start_automatic_stop", AxFixed, AxAutoRange, 0, 8, 0.3, 9.7, 0, 10}),
    [](const testing::TestParamInfo<AutoCase>& info) { return std::string(info.param.name); });

TEST(AxisAutoRange, MovingSlitJumpsAThirdOfItsWidth)
{
    TRtAxis axis;
    axis.SetStart(0);
    axis.SetStop(10);
    axis.SetStopEnd(AxMovingSlit);
    axis.SetEndRounding(RndNothing);
    FakeSeries series;
    axis.AddSeries(&series);
    series.y.SetRange(0, 9);
    axis.UpdateAutoRange();
    // The first update takes the slit width from the set range of 10 and makes the increment a
    // third of it.
    EXPECT_DOUBLE_EQ(axis.SlitStop(), 10);
    EXPECT_DOUBLE_EQ(axis.MovingSlitWidth(), 10);
    EXPECT_NEAR(axis.MovingSlitIncrement(), 10.0 / 3, 1e-12);
    series.y.SetRange(0, 25);
    axis.UpdateAutoRange();
    // Data reaching 25 moves the slit stop in steps of 10/3: four steps reach only 23.33, so five
    // give 26.67. The start trails it by the width of 10, at 16.67.
    EXPECT_NEAR(axis.SlitStop(), 26.6666666667, 1e-9);
    EXPECT_NEAR(axis.Start(), 16.6666666667, 1e-9);
    EXPECT_NEAR(axis.Stop(), 26.6666666667, 1e-9);
}

TEST(AxisAutoRange, AnUnchangedRangeAsksForNoLayout)
{
    TRtAxis axis;
    FakeSeries series;
    series.y.SetRange(0.3, 9.7);
    axis.AddSeries(&series);
    axis.UpdateAutoRange();
    EXPECT_TRUE(axis.RelayoutPending());
    axis.SetRelayoutPending(false);
    series.y.SetRange(0.2, 9.8);
    // 0.2..9.8 still rounds to 0..10, so the unchanged range requests no relayout.
    axis.UpdateAutoRange();
    EXPECT_FALSE(axis.RelayoutPending());
    EXPECT_TRUE(axis.HasHiddenData() == false);
}

TEST(AxisAutoRange, HiddenDataBeyondAFixedRange)
{
    TRtAxis axis;
    axis.SetStartEnd(AxFixed);
    axis.SetStopEnd(AxFixed);
    axis.SetStop(5);
    FakeSeries series;
    series.y.SetRange(0, 9.7);
    axis.AddSeries(&series);
    axis.UpdateAutoRange();
    // The range is fixed at 0..5 while the data reaches 9.7, so part of it is reported as hidden.
    EXPECT_TRUE(axis.HasHiddenData());
}

TEST(AxisTicks, EventsSeeTheTicksAndEveryLabel)
{
    QWidget graph;
    auto* axis = new TRtAxis(&graph);
    axis->SetPosition(AxBottomPos);
    axis->SetStart(0);
    axis->SetStop(200000);
    axis->PrepareOwnScale();
    int ticksAsked = 0;
    std::vector<double> values;
    axis->OnGetTicks = [&](TRtAxis*) { ++ticksAsked; };
    axis->OnGetScaleLabel = [&](TRtAxis*, double value, QString& text) {
        values.push_back(value);
        text = QStringLiteral("<") + text + QStringLiteral(">");
    };
    // OnGetTicks fires once per build and OnGetScaleLabel fires for each label. The labels pass
    // the real values, not the divided texts, and then the exponent 5 is passed last. Texts
    // changed by the handler are kept.
    axis->BuildTicks();
    EXPECT_EQ(ticksAsked, 1);
    EXPECT_EQ(values, (std::vector<double>{0, 50000, 100000, 150000, 200000, 5}));
    EXPECT_EQ(axis->ScaleLabels().front().Text, "<0.0>");
    EXPECT_EQ(axis->TickCount(), 41);
    EXPECT_FALSE(axis->TicksStale());
}

TEST(AxisTicks, HiddenAxisBuildsNothing)
{
    QWidget graph;
    auto* axis = new TRtAxis(&graph);
    axis->hide();
    int ticksAsked = 0;
    axis->OnGetTicks = [&](TRtAxis*) { ++ticksAsked; };
    // A hidden axis builds no ticks and fires no events, yet its ticks stop counting as stale.
    axis->BuildTicks();
    EXPECT_EQ(ticksAsked, 0);
    EXPECT_FALSE(axis->TicksStale());
}

} // namespace
