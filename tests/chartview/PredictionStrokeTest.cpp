// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A freehand stroke turned into the line of a prediction.

#include "chartview/math/TPredictionStroke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qlx;

TEST(PredictionStrokeTest, AJitteryStrokeBecomesASmoothLineInOrderOfX)
{
    TPredictionStroke stroke;
    // y = x drawn by a shaky hand: +-0.5 on every other point.
    for (int i = 0; i <= 200; ++i)
        stroke.Add(i * 0.05, i * 0.05 + (i % 2 ? 0.5 : -0.5));
    const std::vector<TStrokePoint> line = stroke.Smoothed();
    // These 201 points come back as exactly kMaxPoints, still spanning x = 0 to 10 and strictly
    // increasing in x.
    ASSERT_EQ(line.size(), static_cast<std::size_t>(TPredictionStroke::kMaxPoints));
    EXPECT_DOUBLE_EQ(line.front().X, 0.0);
    EXPECT_DOUBLE_EQ(line.back().X, 10.0);
    for (std::size_t i = 1; i < line.size(); ++i)
        ASSERT_GT(line[i].X, line[i - 1].X);
    // The jitter is gone in the middle: every point close to y = x.
    for (std::size_t i = 10; i + 10 < line.size(); ++i)
        EXPECT_NEAR(line[i].Y, line[i].X, 0.15) << i;
}

TEST(PredictionStrokeTest, BackStepsOfTheHandAreTakenInOrder)
{
    TPredictionStroke stroke;
    // The hand steps back from 2.0 to 1.8; the result is still strictly increasing in x, from 0 to
    // 4.
    for (const double x : {0.0, 1.0, 2.0, 1.8, 3.0, 4.0})
        stroke.Add(x, 2.0 * x);
    const std::vector<TStrokePoint> line = stroke.Smoothed();
    ASSERT_GE(line.size(), 2u);
    for (std::size_t i = 1; i < line.size(); ++i)
        EXPECT_GT(line[i].X, line[i - 1].X);
    EXPECT_DOUBLE_EQ(line.front().X, 0.0);
    EXPECT_DOUBLE_EQ(line.back().X, 4.0);
}

// `what` names the case and becomes the test name.
struct TNoLineCase {
    const char* what;
    std::vector<TStrokePoint> points;
};

class PredictionNoLineTest : public ::testing::TestWithParam<TNoLineCase> { };

TEST_P(PredictionNoLineTest, GivesNothing)
{
    TPredictionStroke stroke;
    for (const TStrokePoint& p : GetParam().points)
        stroke.Add(p.X, p.Y);
    EXPECT_TRUE(stroke.Smoothed().empty());
}

// "held still" leaves one point after duplicates are dropped, "straight up" has a single x for all
// points, and "not a number" has only one finite point; each yields an empty line.
INSTANTIATE_TEST_SUITE_P(Strokes, PredictionNoLineTest,
                         ::testing::Values(TNoLineCase{"nothing", {}}, TNoLineCase{"a click", {{1.0, 1.0}}},
                                           TNoLineCase{"held still", {{1.0, 1.0}, {1.0, 1.0}, {1.0, 1.0}}},
                                           TNoLineCase{"straight up", {{2.0, 0.0}, {2.0, 1.0}, {2.0, 2.0}}},
                                           TNoLineCase{"not a number",
                                                       {{std::numeric_limits<double>::quiet_NaN(), 1.0},
                                                        {std::numeric_limits<double>::infinity(), 2.0},
                                                        {3.0, 3.0}}}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so spaces
                             // turn into underscores.
                             std::string name = info.param.what;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

TEST(PredictionStrokeTest, AMouseHeldStillAddsOnePoint)
{
    TPredictionStroke stroke;
    // Repeats of the same point add nothing: three calls leave one point.
    stroke.Add(1.0, 2.0);
    stroke.Add(1.0, 2.0);
    stroke.Add(1.0, 2.0);
    EXPECT_EQ(stroke.Points().size(), 1u);
}

TEST(PredictionStrokeTest, AShortStrokeKeepsItsEndsAndShape)
{
    TPredictionStroke stroke;
    // A falling curve drawn with few points.
    for (const double x : {0.0, 1.0, 2.0, 3.0})
        stroke.Add(x, 9.0 - x * x);
    // Four points come back as four, with end values 9 and 0 kept exactly and each y below the one
    // before.
    const std::vector<TStrokePoint> line = stroke.Smoothed();
    ASSERT_EQ(line.size(), 4u);
    EXPECT_DOUBLE_EQ(line.front().Y, 9.0) << "the ends stay where they were drawn";
    EXPECT_DOUBLE_EQ(line.back().Y, 0.0);
    for (std::size_t i = 1; i < line.size(); ++i)
        EXPECT_LT(line[i].Y, line[i - 1].Y) << "still falling";
}
