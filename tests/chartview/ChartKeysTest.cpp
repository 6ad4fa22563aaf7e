// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The chart by keyboard alone: the read-out cursor steps from point to point, a
// selection grows from it with Shift (so that a fit over a range needs no mouse),
// + and - zoom around it, and Esc leaves the selection.

#include "FrameFixture.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "chart/TRtMovable.h"

using namespace qlx;

namespace {

struct Press {
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// One parameterised case: its keys are pressed in order on a fresh chart, and index is the point
// the cursor must end on, which equals that point's x because point i lies at x = i.
struct CursorCase {
    const char* name;
    std::vector<Press> keys;
    int index; // the point the cursor ends on
    friend void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.name; }
};

// A line of 30 points, y = x * x, whose point 5 is a gap (a pause).
class ChartKeys : public FrameFixture {
public:
    void SetUp() override
    {
        FrameFixture::SetUp();
        slot = Line(QStringLiteral("A"));
        std::vector<std::pair<double, double>> points;
        // Point i lies at (i, i * i), except point 5, which holds a quiet NaN, so cursor steps
        // have to jump from 4 to 6.
        for (int i = 0; i < 30; ++i)
            points.emplace_back(i, i == 5 ? std::numeric_limits<double>::quiet_NaN() : double(i * i));
        Fill(slot, points);
        // The ranges hold every point: x runs from 0 to 29 and the largest y is 29 * 29 = 841.
        SetRanges(0, 30, 0, 900);
        frame->Graph()->setFocus();
    }
    // The click is sent to the graph widget itself, whatever holds focus.
    void press(const Press& p) { QTest::keyClick(frame->Graph(), Qt::Key(p.key), p.modifiers); }
    int slot = -1;
};

class ChartCursorKeys : public ChartKeys, public ::testing::WithParamInterface<CursorCase> { };

TEST_P(ChartCursorKeys, StepFromPointToPoint)
{
    for (const Press& p : GetParam().keys)
        press(p);
    ASSERT_EQ(frame->CursorSlot(), slot);
    EXPECT_EQ(frame->CursorIndex(), GetParam().index);
    // The cross-hair stands on the point and the status bar reads it.
    EXPECT_TRUE(frame->CrossHair()->isVisible());
    EXPECT_EQ(frame->CrossHair()->X(), GetParam().index);
    // Since y = x * x, an index of 10 must put the cross-hair at y = 100.
    EXPECT_EQ(frame->CrossHair()->Y(), GetParam().index * GetParam().index);
    EXPECT_FALSE(frame->CursorText().isEmpty());
}

// Ctrl+Right and PageDown each move ten points. From Home, Ctrl+Right ends on 10, and five Lefts
// then give 9, 8, 7, 6 and 4, skipping the gap at 5. Ctrl+Right from End stays on 29 and PageUp
// from Home stays on 0. The last argument names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Keys, ChartCursorKeys,
    ::testing::Values(CursorCase{"RightStartsAtTheFirstPoint", {{Qt::Key_Right}}, 0},
                      CursorCase{"RightRightRight", {{Qt::Key_Right}, {Qt::Key_Right}, {Qt::Key_Right}}, 2},
                      CursorCase{"LeftStartsAtTheLastPoint", {{Qt::Key_Left}}, 29},
                      CursorCase{"EndThenLeft", {{Qt::Key_End}, {Qt::Key_Left}}, 28},
                      CursorCase{
                          "HomeThenControlRightStepsTen", {{Qt::Key_Home}, {Qt::Key_Right, Qt::ControlModifier}}, 10},
                      CursorCase{"PageDownStepsTen", {{Qt::Key_Home}, {Qt::Key_PageDown}, {Qt::Key_PageDown}}, 20},
                      CursorCase{"TheGapIsSteppedOver",
                                 {{Qt::Key_Home},
                                  {Qt::Key_Right, Qt::ControlModifier},
                                  {Qt::Key_Left},
                                  {Qt::Key_Left},
                                  {Qt::Key_Left},
                                  {Qt::Key_Left},
                                  {Qt::Key_Left}},
                                 4},
                      CursorCase{"NoStepBeyondTheEnd", {{Qt::Key_End}, {Qt::Key_Right, Qt::ControlModifier}}, 29},
                      CursorCase{"NoStepBeforeTheStart", {{Qt::Key_Home}, {Qt::Key_PageUp}}, 0}),
    [](const ::testing::TestParamInfo<CursorCase>& info) { return std::string(info.param.name); });

TEST_F(ChartKeys, ShiftGrowsASelectionFromTheCursorThatEscDrops)
{
    press({Qt::Key_Home});
    press({Qt::Key_Right});
    // Home puts the cursor on 0 and Right moves it to 1, which becomes the anchor; three
    // Shift+Right then take the cursor to 4, so the selection spans x = 1 to 4.
    for (int i = 0; i < 3; ++i)
        press({Qt::Key_Right, Qt::ShiftModifier});
    ASSERT_TRUE(frame->Graph()->SelectVisible);
    const QRect r = frame->Graph()->SelectionRect;
    EXPECT_EQ(r.left(), X()->ValueToPixel(1));
    EXPECT_EQ(r.right(), X()->ValueToPixel(4));
    // Turning the left edge back from pixels has to land within 0.2 of x = 1, which leaves room
    // for rounding to a whole pixel.
    EXPECT_NEAR(X()->PixelToValue(r.left()), 1, 0.2);
    // The statistics of the selected range show, as after a drag with the mouse.
    EXPECT_FALSE(frame->StatLines().isEmpty());

    // Back over the anchor: the selection turns round it.
    for (int i = 0; i < 5; ++i)
        press({Qt::Key_Left, Qt::ShiftModifier});
    // Five Shift+Left from 4 reach 3, 2, 1 and 0, and the fifth stays on 0, so the selection now
    // runs from the cursor at 0 to the anchor at 1.
    EXPECT_EQ(frame->CursorIndex(), 0);
    EXPECT_EQ(frame->Graph()->SelectionRect.left(), X()->ValueToPixel(0));
    EXPECT_EQ(frame->Graph()->SelectionRect.right(), X()->ValueToPixel(1));

    // GraphKey returns true when the graph used the key: the first Esc drops the selection, and
    // the second, with nothing left to drop, returns false.
    EXPECT_TRUE(frame->GraphKey(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(frame->Graph()->SelectVisible);
    EXPECT_FALSE(frame->GraphKey(Qt::Key_Escape, Qt::NoModifier)) << "a second Esc is the window's";
}

TEST_F(ChartKeys, PlusAndMinusZoomAroundTheCursor)
{
    press({Qt::Key_Home});
    for (int i = 0; i < 20; ++i)
        press({Qt::Key_Right});
    // Twenty Rights from 0 pass 1 to 4, jump over 5 and go on to 21; since x equals the index, the
    // cursor stands at x = 21.
    ASSERT_EQ(frame->CursorIndex(), 21) << "the gap is stepped over";
    const double width = X()->Stop() - X()->Start();
    press({Qt::Key_Plus});
    const double zoomed = X()->Stop() - X()->Start();
    EXPECT_LT(zoomed, width);
    // The zoom keeps the cursor's x, 21, at the middle of the X range.
    EXPECT_NEAR((X()->Start() + X()->Stop()) / 2, 21, 1e-9);
    press({Qt::Key_Minus});
    EXPECT_GT(X()->Stop() - X()->Start(), zoomed);
    EXPECT_NEAR((X()->Start() + X()->Stop()) / 2, 21, 1e-9);
}

TEST_F(ChartKeys, TheLineIsHeardOverTheShownRangeWithATickAtEachLabel)
{
    const TLineSonifier sound = frame->LineSound();
    EXPECT_DOUBLE_EQ(sound.FromX(), 0);
    EXPECT_DOUBLE_EQ(sound.ToX(), 30);
    // This is the number of seconds of sound per unit of x, since the shown range is 30 wide; x =
    // n is heard at time n * perX.
    const double perX = sound.Options().Seconds / 30;
    // y = x * x: the note rises along the line, and the pause at point 5 is silent.
    EXPECT_LT(sound.PitchAt(2 * perX), sound.PitchAt(10 * perX));
    EXPECT_LT(sound.PitchAt(10 * perX), sound.PitchAt(25 * perX));
    EXPECT_EQ(sound.PitchAt(5 * perX), 0.0);
    // The ticks are the X axis's labels.
    frame->Graph()->grab();
    // The graph is grabbed first, so the labels read from the X axis are those of a drawn chart.
    std::vector<double> labels;
    for (const auto& label : X()->ScaleLabels())
        labels.push_back(label.Text.toDouble());
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(sound.Ticks(), labels);
}

TEST_F(ChartKeys, TheSelectionIsHeardAlone)
{
    press({Qt::Key_Home});
    for (int i = 0; i < 9; ++i)
        press({Qt::Key_Right});
    // Nine Rights from 0 step through 1 to 4 and then 6 to 10, skipping the gap.
    ASSERT_EQ(frame->CursorIndex(), 10) << "the gap is stepped over";
    // Ten Shift+Right from 10 grow the selection to x = 20, so the sound spans 10 to 20, give or
    // take pixel rounding.
    for (int i = 0; i < 10; ++i)
        press({Qt::Key_Right, Qt::ShiftModifier});
    ASSERT_TRUE(frame->Graph()->SelectVisible);
    const TLineSonifier sound = frame->LineSound();
    EXPECT_NEAR(sound.FromX(), 10, 0.2);
    EXPECT_NEAR(sound.ToX(), 20, 0.2);
    // The selection's own lowest and highest values take the whole scale.
    EXPECT_NEAR(sound.PitchAt(0), sound.Options().LowHz, 0.05 * sound.Options().LowHz);
    // The selection's lowest y, 100 at its start, must sound at LowHz, and its highest, 400 at its
    // end, at HighHz, each within 5%.
    EXPECT_NEAR(sound.PitchAt(sound.Options().Seconds), sound.Options().HighHz, 0.05 * sound.Options().HighHz);
}

TEST_F(ChartKeys, SpacePlaysAltArrowsStepAndTheLineMenuOffersIt)
{
    EXPECT_TRUE(frame->GraphKey(Qt::Key_Space, Qt::NoModifier));
    frame->StopLine();
    EXPECT_FALSE(frame->LinePlaying());
    press({Qt::Key_Home});
    press({Qt::Key_Right, Qt::AltModifier});
    press({Qt::Key_Right, Qt::AltModifier});
    // Alt+Right moves one point: two presses from 0 reach 2, and Alt+Left comes back to 1 without
    // making a selection.
    EXPECT_EQ(frame->CursorIndex(), 2);
    press({Qt::Key_Left, Qt::AltModifier});
    EXPECT_EQ(frame->CursorIndex(), 1);
    EXPECT_FALSE(frame->Graph()->SelectVisible);

    QAction* speak = frame->SpeakAction();
    ASSERT_TRUE(speak);
    EXPECT_TRUE(frame->PopupMenu()->actions().contains(speak));
    EXPECT_EQ(speak->shortcut(), QKeySequence(Qt::Key_Space)) << "the menu shows the key";
}

TEST_F(ChartKeys, KeysTheGraphDoesNotUseGoOn)
{
    // Keys the graph does not use return false, so they are left to the window.
    EXPECT_FALSE(frame->GraphKey(Qt::Key_A, Qt::NoModifier));
    EXPECT_FALSE(frame->GraphKey(Qt::Key_Tab, Qt::NoModifier));
}

} // namespace
