// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the user does on the chart: zoom, pan, show all, selection figures, hand
// lines and undo, caption markers, the picture and the snapshot.

#include "FrameFixture.h"

#include "base/TIniFile.h"
#include "chart/TRtMovable.h"
#include "chart/math/TRtCustomRealVector.h"
#include "chartview/dialogs/TFrmMarkerEditor.h"
#include "chartview/frame/uChartSnapshot.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/workbook/TWorkBook.h"
#include "widgets/TScriptedSeams.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTest>
#include <QToolButton>

#include <cmath>

using namespace qlx;

namespace {

// Clicking the zoom-drag button enters tmDragZoom and records the pointer as the mode to go back
// to. A left-button drag of (50, 20) pixels then moves each x end inward by b and each y end
// outward by c, both in axis units over the graph's size. With a graph 500 wide, b = 50 × 10 / 500
// = 1, and X goes from 0 .. 10 to 1 .. 9.
TEST_F(FrameFixture, DragZoomWithTheMouseFollowsTheAxesMapping)
{
    // Spans of 10 on both axes make b and c plain fractions of the graph's width and height.
    SetRanges(0, 10, 0, 10);
    frame->Button(QStringLiteral("sbZoomDrag"))->click();
    EXPECT_EQ(frame->Mode(), TFrame2DChart::tmDragZoom);
    EXPECT_EQ(frame->PreviousMode(), TFrame2DChart::tmPointer);
    QWidget* world = frame->Graph()->DrawingWorld();
    const QPoint press(200, 150);
    QTest::mousePress(world, Qt::LeftButton, {}, press);
    // The move is built by hand so that it carries the left button as held while the changing
    // button is none, as a real move during a press does.
    QMouseEvent move(QEvent::MouseMove, QPointF(press + QPoint(50, 20)),
                     world->mapToGlobal(QPointF(press + QPoint(50, 20))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(world, &move);
    const double b = 50 * 10.0 / frame->Graph()->width();
    const double c = 20 * 10.0 / frame->Graph()->height();
    EXPECT_NEAR(X()->Start(), b, 1e-9);
    EXPECT_NEAR(X()->Stop(), 10 - b, 1e-9);
    // The 20 pixels downward widen Y by c at both ends, while the 50 pixels to the right narrow X.
    EXPECT_NEAR(Y()->Start(), -c, 1e-9);
    EXPECT_NEAR(Y()->Stop(), 10 + c, 1e-9);
    // Points arriving mid-drag do not re-base it.
    const int slot = Line(QStringLiteral("A"));
    frame->AppendPoint(slot, 1, 1);
    // The same move sent again must give the same start. If the drag were measured from the range
    // as it now stands, X would narrow by b a second time.
    QApplication::sendEvent(world, &move);
    EXPECT_NEAR(X()->Start(), b, 1e-9);
    QTest::mouseRelease(world, Qt::LeftButton, {}, press + QPoint(50, 20));
    // Release ends the press, which Pressed() reports.
    EXPECT_FALSE(frame->Pressed());
}

// A press on the x axis widget itself enters tmXAxisDrag. The move of (30, 10) changes only X, by
// 30 × 10 / graph width, and the 10 vertical pixels leave Y at 0.
TEST_F(FrameFixture, DraggingTheXAxisZoomsOnlyX)
{
    SetRanges(0, 10, 0, 10);
    TRtAxis* axis = X();
    const QPoint local(axis->width() / 2, axis->height() / 2);
    QTest::mousePress(axis, Qt::LeftButton, {}, local);
    EXPECT_EQ(frame->Mode(), TFrame2DChart::tmXAxisDrag);
    QMouseEvent move(QEvent::MouseMove, QPointF(local + QPoint(30, 10)),
                     axis->mapToGlobal(QPointF(local + QPoint(30, 10))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(axis, &move);
    const double b = 30 * 10.0 / frame->Graph()->width();
    EXPECT_NEAR(X()->Start(), b, 1e-9);
    EXPECT_DOUBLE_EQ(Y()->Start(), 0);
    QTest::mouseRelease(axis, Qt::LeftButton, {}, local + QPoint(30, 10));
    // The axis drag lasts only while the button is down, so release returns to the pointer.
    EXPECT_EQ(frame->Mode(), TFrame2DChart::tmPointer);
}

// Moving a whole graph width would make b = width × 10 / width = 10, turning X into 10 .. 0. The
// step is refused and X keeps 0 .. 10.
TEST_F(FrameFixture, DragThatWouldEmptyARangeIsRefused)
{
    SetRanges(0, 10, 0, 10);
    frame->SetMode(TFrame2DChart::tmDragZoom);
    frame->GraphMouseDown({10, 100}, Qt::LeftButton);
    frame->GraphMouseMove({10 + frame->Graph()->width(), 100}, true);
    EXPECT_DOUBLE_EQ(X()->Start(), 0);
    EXPECT_DOUBLE_EQ(X()->Stop(), 10);
    // The release closes the press begun above.
    frame->GraphMouseUp({10, 100});
}

// tmMoveH shifts X by the value difference between the press and the cursor, so the point under
// the cursor follows it. The width stays 10, and the 30 vertical pixels leave Y alone.
TEST_F(FrameFixture, PanKeepsTheWidth)
{
    SetRanges(0, 10, 0, 10);
    frame->SetMode(TFrame2DChart::tmMoveH);
    // This is read from the starting ranges before the press. It is negative, since a drag to the
    // right moves the view toward lower x.
    const double under = X()->PixelToValue(100) - X()->PixelToValue(160);
    frame->GraphMouseDown({100, 100}, Qt::LeftButton);
    frame->GraphMouseMove({160, 130}, true);
    EXPECT_NEAR(X()->Start(), under, 1e-9);
    EXPECT_NEAR(X()->Stop() - X()->Start(), 10, 1e-9);
    EXPECT_DOUBLE_EQ(Y()->Start(), 0);
}

TEST_F(FrameFixture, RefusedZoomStepKeepsItsFactor)
{
    SetRanges(0, 10, 0, 10);
    // Each step takes 1 off each end: 0 .. 10, 1 .. 9, 2 .. 8, 3 .. 7, 4 .. 6. Steps five to eight
    // would give 5 .. 5 and are refused.
    for (int i = 0; i < 8; ++i)
        frame->ZoomStep(true);
    // 10 % off each side per step: the fifth step would empty the range.
    EXPECT_NEAR(X()->Start(), 4, 1e-9);
    EXPECT_NEAR(X()->Stop(), 6, 1e-9);
    // Zooming out then moves each end by the same 1, to 3 .. 7, so the refused steps left the step
    // size as it was.
    frame->ZoomStep(false);
    EXPECT_NEAR(X()->Start(), 3, 1e-9);
}

TEST_F(FrameFixture, ShowAllFitsTheDataWithAMarginAtEachEndAndSkipsEmptyValues)
{
    const int slot = Line(QStringLiteral("A"));
    // The NaN pair comes first, so the fit has to skip it instead of starting its minimum and
    // maximum from it. Trace: x runs 2 .. 5, a span of 3, so 5 % is 0.15; y runs 1 .. 3, a span of
    // 2, so 5 % is 0.1.
    Fill(slot, {{NAN, NAN}, {2, 1}, {5, 3}});
    frame->ShowAll();
    // 5 % of the data's span free at both ends; the origin is not pulled in.
    EXPECT_DOUBLE_EQ(X()->Start(), 2 - 0.15);
    EXPECT_DOUBLE_EQ(X()->Stop(), 5 + 0.15);
    EXPECT_DOUBLE_EQ(Y()->Start(), 1 - 0.1);
    EXPECT_DOUBLE_EQ(Y()->Stop(), 3 + 0.1);
}

// The lines' points, and what changes in line 0 after a first fit, before fitting again.
enum class FitChange { None, LowerTheHighest, RaiseTheLowest, Append };
struct FitCase {
    const char* name;
    std::vector<std::vector<std::pair<double, double>>> lines;
    FitChange change = FitChange::None;
};

// Builds n points at x = i × xStep, with y = amplitude × sin(0.37 i) plus a drift of 0.001 per
// point. With nanEvery > 0, the y of every nanEvery-th point is NaN: nanEvery 7 empties i = 6, 13,
// 20 and so on, while x always stays finite. A negative xStep makes x run below zero.
std::vector<std::pair<double, double>> Wave(int n, double xStep, double amplitude, int nanEvery = 0)
{
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < n; ++i) {
        // With nanEvery 0 the first test is false, so the modulo by zero is never reached.
        const bool empty = nanEvery > 0 && i % nanEvery == nanEvery - 1;
        points.emplace_back(i * xStep, empty ? NAN : amplitude * std::sin(i * 0.37) + 0.001 * i);
    }
    return points;
}

// Every finite value of every line, read one by one.
void ScanRange(const std::vector<std::vector<std::pair<double, double>>>& lines, double& x0, double& x1, double& y0,
               double& y1)
{
    // Minimums start at +inf and maximums at -inf, so the first finite value replaces both.
    // isfinite drops NaN and both infinities. x and y are judged apart, so a point with an empty y
    // still counts its x.
    x0 = y0 = INFINITY;
    x1 = y1 = -INFINITY;
    for (const auto& line : lines) {
        for (auto [x, y] : line) {
            if (std::isfinite(x)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
            }
            if (std::isfinite(y)) {
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
}

// Each case is checked against ScanRange over the test's own copy of the points, with 5 % of each
// span added at both ends. For "infinities left out", the finite values give x -2 .. 3 and y -4 ..
// 9, so X is expected at -2.25 .. 3.25 and Y at -4.65 .. 9.65.
TEST_F(FrameFixture, ShowAllFitsTheRangesAScanOfEveryPointGives)
{
    const std::vector<FitCase> cases = {
        {"a few points", {{{1, 4}, {2, -3}, {3, 8}}}},
        {"a long line with empty values", {Wave(5000, 0.00125, 3, 7)}},
        {"extremes in different lines", {Wave(700, 0.01, 1), Wave(300, -0.02, 5), {{-40, 0.5}, {2, 0.25}}}},
        {"infinities left out", {{{0, 1}, {INFINITY, 2}, {3, -INFINITY}, {1, 9}, {2, INFINITY}, {-2, -4}}}},
        {"only empty values beside a line", {{{NAN, NAN}, {NAN, NAN}}, {{1, 2}, {3, 5}}}},
        {"the highest point lowered after a first fit", {Wave(4099, 0.5, 10)}, FitChange::LowerTheHighest},
        {"the lowest point raised after a first fit",
         {Wave(300, 0.5, 10), {{0, 0}, {1, 1}}},
         FitChange::RaiseTheLowest},
        {"a point appended after a first fit", {Wave(4096, 0.5, 10)}, FitChange::Append},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new frame per case keeps the slots and ranges of the case before from carrying over.
        // Assigning the unique_ptr destroys the old frame.
        frame = std::make_unique<TFrame2DChart>();
        frame->Setup();
        frame->resize(700, 500);
        frame->show();
        std::vector<TRtDataSeries*> series;
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            series.push_back(Fill(Line(QStringLiteral("L%1").arg(i)), c.lines[i]));
        auto lines = c.lines;
        if (c.change != FitChange::None) {
            // The first fit comes before the change, so the checked fit has to follow data altered
            // since then, not extremes the first fit found.
            frame->ShowAll();
            auto& points = lines[0];
            TRtCustomRealVector& x = *series[0]->XData();
            TRtCustomRealVector& y = *series[0]->YData();
            if (c.change == FitChange::Append) {
                // (-7, 77) lies outside both fitted ranges, giving a new x minimum and a new y
                // maximum.
                points.emplace_back(-7, 77);
                x.Add(-7);
                y.Add(77);
            } else {
                const bool lower = c.change == FitChange::LowerTheHighest;
                // With lower, the comparison finds the highest y; otherwise the flipped comparison
                // makes max_element return the lowest. Setting that y to 0, inside the range,
                // removes the extreme. The iterator's distance is also the series index, since
                // both were filled in the same order.
                const auto at = std::max_element(points.begin(), points.end(), [lower](const auto& a, const auto& b) {
                    return lower ? a.second < b.second : a.second > b.second;
                });
                at->second = 0;
                y.SetValue(static_cast<int>(at - points.begin()), 0);
            }
        }
        frame->ShowAll();
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        ScanRange(lines, x0, x1, y0, y1);
        EXPECT_DOUBLE_EQ(X()->Start(), x0 - 0.05 * (x1 - x0));
        EXPECT_DOUBLE_EQ(X()->Stop(), x1 + 0.05 * (x1 - x0));
        EXPECT_DOUBLE_EQ(Y()->Start(), y0 - 0.05 * (y1 - y0));
        EXPECT_DOUBLE_EQ(Y()->Stop(), y1 + 0.05 * (y1 - y0));
    }
}

TEST_F(FrameFixture, SelectionFiguresOneLinePerSeriesAndClickCycles)
{
    TWorkBook workbook(nullptr);
    TColumnInfo info;
    info.Type = kColumnTypeTemp;
    info.Name = QStringLiteral("T");
    info.VarName = QStringLiteral("T");
    info.FormatStr = QStringLiteral("0.00");
    workbook.AddColumn(info, false);
    frame->SetViewAndWorkbook(nullptr, &workbook);
    const int t = frame->AddDataLine(QStringLiteral("T"), {}, {}, {}, QStringLiteral("T"), QStringLiteral("s"),
                                     QStringLiteral("T"), InitLineInfo());
    Fill(t, {{0.1, 1.5}, {0.2, 0.2}, {0.3, NAN}, {0.9, 7}});
    const int u = Line(QStringLiteral("U"));
    Fill(u, {{0.15, 2}});
    frame->UpdateSelectionStats(true, 0.05, 0.5);
    ASSERT_EQ(frame->StatLines().size(), 2);
    EXPECT_EQ(frame->StatLines()[0], QStringLiteral(" T (最大值：1.50s 最小值：0.20s 差值1.30s 平均值：0.85s)"));
    EXPECT_EQ(frame->StatPanel()->text(), frame->StatLines()[0]);
    // Each click shows the next statistics line, wrapping from the last back to the first.
    frame->StatClick();
    EXPECT_EQ(frame->StatPanel()->text(), frame->StatLines()[1]);
    frame->StatClick();
    EXPECT_EQ(frame->StatPanel()->text(), frame->StatLines()[0]);
}

// A statistics line wider than a narrow chart ends in an ellipsis after whole
// characters, and the chart does not grow to hold it.
TEST_F(FrameFixture, StatisticsLineWiderThanTheBarEndsInAnEllipsis)
{
    const int slot = Line(QStringLiteral("A long line name"));
    Fill(slot, {{0.1, 1.5}, {0.2, 0.2}});
    frame->UpdateSelectionStats(true, 0, 1);
    ASSERT_EQ(frame->StatLines().size(), 1);
    TStatPanel* panel = frame->StatPanel();
    EXPECT_EQ(panel->text(), frame->StatLines()[0]);
    EXPECT_LT(panel->minimumSizeHint().width(), panel->fontMetrics().horizontalAdvance(panel->text()));

    // A third of the text's width forces a cut.
    panel->resize(panel->fontMetrics().horizontalAdvance(panel->text()) / 3, panel->height());
    const QString shown = panel->ShownText();
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // chopped(1) drops the ellipsis. What is left has to be the start of the full text, and the
    // shown text has to fit the contents rect.
    EXPECT_TRUE(panel->text().startsWith(shown.chopped(1)));
    EXPECT_LE(panel->fontMetrics().horizontalAdvance(shown), panel->contentsRect().width());

    // The extra 20 pixels leave room for whatever the contents rect takes off the panel's width.
    // With that room the full text is shown uncut.
    panel->resize(panel->fontMetrics().horizontalAdvance(panel->text()) + 20, panel->height());
    EXPECT_EQ(panel->ShownText(), panel->text());
}

// The select drag covers x 3 .. 6 and y 1 .. 9, which holds (4, 2) and (5, 3). Deleting them
// leaves (1, 1) and (9, 4), so the second x is 9.
TEST_F(FrameFixture, SelectionDragThenDeletePointsOfTheOnlyLine)
{
    SetRanges(0, 10, 0, 10);
    const int slot = Line(QStringLiteral("A"));
    TRtDataSeries* series = Fill(slot, {{1, 1}, {4, 2}, {5, 3}, {9, 4}});
    frame->Button(QStringLiteral("sbSelect"))->click();
    EXPECT_EQ(frame->Mode(), TFrame2DChart::tmSelect);
    // Corners are given in data units and turned into pixels, so the rectangle does not depend on
    // the frame's size.
    const QPoint a(X()->ValueToPixel(3), Y()->ValueToPixel(9));
    const QPoint b(X()->ValueToPixel(6), Y()->ValueToPixel(1));
    frame->GraphMouseDown(a, Qt::LeftButton);
    frame->GraphMouseMove(b, true);
    frame->GraphMouseUp(b);
    EXPECT_TRUE(frame->Graph()->SelectVisible);
    EXPECT_FALSE(frame->StatLines().isEmpty());
    frame->DeletePoints();
    ASSERT_EQ(series->XData()->Count(), 2);
    EXPECT_DOUBLE_EQ(series->XData()->GetValue(1), 9);
}

TEST_F(FrameFixture, DeletingWithoutSelectionWarns)
{
    // The sink is made before the call so that it records what DeletePoints shows. One message is
    // expected when nothing is selected.
    TRecordingMessageSink sink;
    frame->DeletePoints();
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("请先选择所要删除数据点的范围。"));
}

struct DistanceCase {
    QPointF p, a, b;
    double expected;
};

class SegmentDistance : public ::testing::TestWithParam<DistanceCase> { };

TEST_P(SegmentDistance, Table)
{
    EXPECT_NEAR(TFrame2DChart::PointSegmentDistance(GetParam().p, GetParam().a, GetParam().b), GetParam().expected,
                1e-9);
}

// These are distances from p to the segment a–b. Over the segment it is the perpendicular height
// (0, then 4.9). Past either end it is the distance to that end: (-3, 4) to (0, 0) and (13, 4) to
// (10, 0) are both 5. With a equal to b it is the distance to that point, again 5.
INSTANTIATE_TEST_SUITE_P(Cases, SegmentDistance,
                         ::testing::Values(DistanceCase{{5, 0}, {0, 0}, {10, 0}, 0},
                                           DistanceCase{{5, 4.9}, {0, 0}, {10, 0}, 4.9},
                                           DistanceCase{{-3, 4}, {0, 0}, {10, 0}, 5},
                                           DistanceCase{{13, 4}, {0, 0}, {10, 0}, 5},
                                           DistanceCase{{3, 4}, {0, 0}, {0, 0}, 5}));

// Switching on and off with nothing drawn leaves no hand line. The next line is captioned with
// number 1 and the one after with 2. A press held still through three timer ticks adds one point,
// and each move followed by a tick adds one more, 3 in all.
TEST_F(FrameFixture, HandLinesAreNamedInTurnAndStillMouseAddsOnePoint)
{
    SetRanges(0, 10, 0, 10);
    QToolButton* draw = frame->Button(QStringLiteral("btnDrawByHand"));
    draw->click();
    draw->click();
    EXPECT_EQ(frame->Manager()->CurrentHandLine(), nullptr); // switched on and off: no line
    draw->click();
    TRtSeries* first = frame->Manager()->CurrentHandLine();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Caption(), QStringLiteral("手动绘线 1"));
    frame->GraphMouseDown({100, 100}, Qt::LeftButton);
    for (int i = 0; i < 3; ++i)
        frame->HandTimerTick();
    EXPECT_EQ(first->XData()->Count(), 1);
    frame->GraphMouseMove({140, 120}, true);
    frame->HandTimerTick();
    frame->GraphMouseMove({180, 90}, true);
    frame->HandTimerTick();
    frame->GraphMouseUp({180, 90});
    EXPECT_EQ(first->XData()->Count(), 3);
    draw->click();
    draw->click();
    ASSERT_NE(frame->Manager()->CurrentHandLine(), nullptr);
    EXPECT_EQ(frame->Manager()->CurrentHandLine()->Caption(), QStringLiteral("手动绘线 2"));
    draw->click();

    // Undo: three points leave two; the last one empties the line and goes back to
    // the pointer.
    frame->Button(QStringLiteral("btnDrawByHand"))->click();
    // QPointer turns null when the line is destroyed, so the check below reads no freed object.
    QPointer<TRtSeries> line = frame->Manager()->CurrentHandLine();
    for (double v : {1.0, 2.0, 3.0}) {
        line->XData()->Add(v);
        line->YData()->Add(v);
    }
    // Each undo takes the last point off: 3 leave 2, then 1, then none.
    frame->Undo();
    EXPECT_EQ(line->XData()->Count(), 2);
    frame->Undo();
    frame->Undo();
    // Back at the pointer, the drawing ends and the empty line goes.
    EXPECT_TRUE(line.isNull());
    EXPECT_EQ(frame->Mode(), TFrame2DChart::tmPointer);
    EXPECT_EQ(frame->UndoTarget(), nullptr);
}

// Removing the hand line clears the undo target, so Undo then has nothing to act on. The second
// click turns drawing off again.
TEST_F(FrameFixture, UndoAfterTheLineWasRemovedDoesNothing)
{
    frame->Button(QStringLiteral("btnDrawByHand"))->click();
    TRtSeries* line = frame->Manager()->CurrentHandLine();
    line->XData()->Add(1);
    line->YData()->Add(1);
    frame->RemoveSeriesAndRefresh(line->Tag());
    EXPECT_EQ(frame->UndoTarget(), nullptr);
    frame->Undo();
    frame->Button(QStringLiteral("btnDrawByHand"))->click();
}

TEST_F(FrameFixture, EditingAHandLineDeletesAPointOrInsertsOnASegment)
{
    SetRanges(0, 10, 0, 10);
    frame->Button(QStringLiteral("btnDrawByHand"))->click();
    TRtSeries* line = frame->Manager()->CurrentHandLine();
    for (auto [x, y] : {std::pair{1.0, 1.0}, {5.0, 1.0}, {9.0, 1.0}}) {
        line->XData()->Add(x);
        line->YData()->Add(y);
    }
    frame->Button(QStringLiteral("SpLineEditer"))->click();
    ASSERT_EQ(frame->Mode(), TFrame2DChart::tmEditHand);
    const int y = Y()->ValueToPixel(1);
    // The line runs along y = 1 through x 1, 5 and 9. A right click at x 3, 3 pixels below the
    // line, is near the segment from 1 to 5 but on no point, so it inserts one and makes 4 points.
    frame->GraphMouseDown({X()->ValueToPixel(3), y + 3}, Qt::RightButton);
    frame->GraphMouseUp({X()->ValueToPixel(3), y + 3});
    EXPECT_EQ(line->XData()->Count(), 4);
    // A right click on the point at x 5 removes it, bringing the count back to 3 and leaving no
    // point marker.
    frame->GraphMouseDown({X()->ValueToPixel(5), y}, Qt::RightButton);
    frame->GraphMouseUp({X()->ValueToPixel(5), y});
    EXPECT_EQ(line->XData()->Count(), 3);
    EXPECT_EQ(frame->Manager()->PointMarker, nullptr);
}

// The scripted modal answers the marker editor by setting the caption, moving the cursor to (0, 0)
// and accepting. With the cursor moved off, the marker's place can come only from the click.
TEST_F(FrameFixture, CaptionMarkerLandsWhereTheUserClicked)
{
    SetRanges(0, 10, 0, 10);
    TScriptedSeams seams;
    seams.onModal = [](QDialog& dialog) {
        // A dynamic_cast to a reference throws if some other dialog is shown, which fails the
        // test.
        auto& editor = dynamic_cast<TFrmMarkerEditor&>(dialog);
        editor.edtCaption->setText(QStringLiteral("峰值"));
        QCursor::setPos(0, 0);
        return int(QDialog::Accepted);
    };
    frame->Button(QStringLiteral("spMarker"))->click();
    ASSERT_EQ(frame->Mode(), TFrame2DChart::tmPlaceMarker);
    const QPoint at(X()->ValueToPixel(4), Y()->ValueToPixel(6));
    QWidget* world = frame->Graph()->DrawingWorld();
    QTest::mouseClick(world, Qt::LeftButton, {}, at);
    auto markers = frame->findChildren<TCaptionMarker*>();
    ASSERT_EQ(markers.size(), 1);
    EXPECT_NEAR(markers[0]->X(), X()->PixelToValue(at.x()), 1e-9);
    EXPECT_NEAR(markers[0]->Y(), Y()->PixelToValue(at.y()), 1e-9);
    EXPECT_EQ(markers[0]->Caption(), QStringLiteral("峰值"));
    EXPECT_EQ(frame->Mode(), TFrame2DChart::tmPointer);
    // Selecting a marker draws it with a line width of 2, and the delete button then removes the
    // selected one.
    frame->SelectCaptionMarker(markers[0]);
    EXPECT_EQ(markers[0]->LineStyle()->Width(), 2);
    frame->Button(QStringLiteral("spDelMarker"))->click();
    EXPECT_TRUE(frame->findChildren<TCaptionMarker*>().isEmpty());
}

TEST_F(FrameFixture, JpegRoundTripAndABadPath)
{
    const QString path = data.path() + QStringLiteral("/chart.jpg");
    // The picture is read back and must have the chart panel's size.
    ASSERT_TRUE(frame->SaveJpeg(path));
    QImage back(path);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), frame->ChartPanel()->size());
    TRecordingMessageSink sink;
    // The "missing" directory is never made, so the write fails. One error is shown: the language
    // table's save-picture text followed by the path.
    const QString bad = data.path() + QStringLiteral("/missing/chart.jpg");
    EXPECT_FALSE(frame->SaveJpeg(bad));
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].kind, TMsgKind::Error);
    EXPECT_EQ(sink.shown[0].text, LangTexts().UFrameGraph2D_SavePicError + bad);
}

TEST(ChartSnapshot, BlockHoldsTheTextThenZeros)
{
    // The block is 512 bytes: "102," and the path (4 + 16 = 20 bytes), then 492 zero bytes. A
    // QByteArray built from constData stops at the first zero.
    const QByteArray block = SnapshotBlock(QStringLiteral("/home/u/Snap.bmp"));
    ASSERT_EQ(block.size(), 512);
    EXPECT_EQ(QByteArray(block.constData()), QByteArrayLiteral("102,/home/u/Snap.bmp"));
    EXPECT_EQ(block.count('\0'), 512 - 20);
    // 507 characters make 511 text bytes, leaving one zero in the 512. 508 characters make 512 and
    // leave none, so no block is made.
    EXPECT_TRUE(SnapshotBlock(QString(508, QLatin1Char('a'))).isEmpty());
    EXPECT_EQ(SnapshotBlock(QString(507, QLatin1Char('a'))).size(), 512);
}

TEST_F(FrameFixture, SnapshotReachesAServerAndFailsQuietlyWithoutOne)
{
    // The pid in the name keeps separate runs from meeting on one server name.
    const QString name = QStringLiteral("qlx-snap-test-%1").arg(QCoreApplication::applicationPid());
    TIniFile(Globals().SetupIniPath()).WriteString(QStringLiteral("Config"), QStringLiteral("SnapServer"), name);
    EXPECT_EQ(SnapshotServerName(), name);
    // Snapshot returns false without a server, though Snap.bmp is still written under DataDir.
    EXPECT_FALSE(frame->Snapshot()); // no server: the picture is written all the same
    EXPECT_FALSE(QImage(Globals().DataDir + QStringLiteral("Snap.bmp")).isNull());

    QLocalServer server;
    // removeServer clears a leftover socket of the same name, so listen can take it.
    QLocalServer::removeServer(name);
    ASSERT_TRUE(server.listen(name));
    QByteArray received;
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        QLocalSocket* peer = server.nextPendingConnection();
        QObject::connect(peer, &QLocalSocket::readyRead, [&, peer] { received += peer->readAll(); });
    });
    EXPECT_TRUE(frame->Snapshot());
    // Waits up to 50 × 10 ms for the whole block to arrive.
    for (int i = 0; i < 50 && received.size() < 512; ++i)
        QTest::qWait(10);
    ASSERT_EQ(received.size(), 512);
    // The path is sent after "102," in QFile's encoding for file names.
    EXPECT_EQ(QByteArray(received.constData()),
              QByteArrayLiteral("102,") + QFile::encodeName(Globals().DataDir + QStringLiteral("Snap.bmp")));
}

TEST_F(FrameFixture, SnapshotPathTooLongSendsNothing)
{
    // Two directory levels of 240 characters each add 491 characters to the data directory's path.
    // This is meant to make Snap.bmp's path too long for a block, which has room for 507 bytes of
    // it.
    const QString deep = data.path() + QLatin1Char('/') + QString(240, QLatin1Char('d')) + QLatin1Char('/') +
                         QString(240, QLatin1Char('e'));
    ASSERT_TRUE(QDir().mkpath(deep));
    Globals().DataDir = deep + QLatin1Char('/');
    const QString name = QStringLiteral("qlx-snap-long-%1").arg(QCoreApplication::applicationPid());
    QLocalServer server;
    QLocalServer::removeServer(name);
    ASSERT_TRUE(server.listen(name));
    TIniFile(Globals().SetupIniPath()).WriteString(QStringLiteral("Config"), QStringLiteral("SnapServer"), name);
    // The picture is written but nothing is sent. processEvents lets a connection, had one been
    // made, show as pending before the check.
    EXPECT_FALSE(frame->Snapshot());
    EXPECT_TRUE(QFile::exists(Globals().DataDir + QStringLiteral("Snap.bmp")));
    QCoreApplication::processEvents();
    EXPECT_FALSE(server.hasPendingConnections());
}

} // namespace
