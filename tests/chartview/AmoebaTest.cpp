// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "chartview/math/SineFitStart.h"
#include "chartview/math/uAmoeba.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace qlx;

namespace {

// simplex is updated in place by the search, and values ends up holding one result per vertex.
// best is the vertex index that AmoebaMinimize returns.
struct Search {
    matrx2 simplex;
    DoubleArr values;
    int iterations = -1;
    int best = -1;
    std::vector<DoubleArr> trace; // every point handed to the function
};

// n is the dimension, one less than the number of vertices. The lambda captures run by reference,
// so every call to f is appended to trace in call order before f is evaluated.
Search minimize(const std::function<long double(const DoubleArr&)>& f, matrx2 start, long double tolerance)
{
    Search run;
    run.simplex = std::move(start);
    const int n = int(run.simplex.size()) - 1;
    auto recording = [&](const DoubleArr& p) {
        run.trace.push_back(p);
        return f(p);
    };
    run.best = AmoebaMinimize(recording, run.simplex, run.values, n + 1, n, n, tolerance, run.iterations);
    return run;
}

// The bowl's minimum is at (1, -2). The search must reach it within 1e-3, taking between 10 and
// 100 iterations.
TEST(AmoebaMinimizeTest, FindsTheMinimumOfTheQuadraticBowl)
{
    auto f = [](const DoubleArr& p) { return (p[0] - 1) * (p[0] - 1) + (p[1] + 2) * (p[1] + 2); };
    const Search run = minimize(f, {{0, 0}, {1, 0}, {0, 1}}, 1e-8L);
    EXPECT_NEAR(double(run.simplex[run.best][0]), 1.0, 1e-3);
    EXPECT_NEAR(double(run.simplex[run.best][1]), -2.0, 1e-3);
    EXPECT_GT(run.iterations, 10);
    EXPECT_LT(run.iterations, 100);
}

TEST(AmoebaMinimizeTest, SolvesRosenbrockAndAFourDimensionalSphere)
{
    auto rosen = [](const DoubleArr& p) {
        return 100 * (p[1] - p[0] * p[0]) * (p[1] - p[0] * p[0]) + (1 - p[0]) * (1 - p[0]);
    };
    // The search starts near (-1.2, 1) on the curved valley, and the minimum is at (1, 1).
    const Search r = minimize(rosen, {{-1.2L, 1}, {-1.0L, 1}, {-1.2L, 1.2L}}, 1e-14L);
    EXPECT_NEAR(double(r.simplex[r.best][0]), 1.0, 1e-3);
    EXPECT_NEAR(double(r.simplex[r.best][1]), 1.0, 2e-3);

    // Coordinate i is pulled toward i, so the minimum is at (0, 1, 2, 3). The start is the origin
    // plus the four unit vectors.
    auto sphere = [](const DoubleArr& p) {
        long double s = 0;
        for (std::size_t i = 0; i < p.size(); ++i)
            s += (p[i] - i) * (p[i] - i);
        return s;
    };
    matrx2 start(5, DoubleArr(4, 0.0L));
    for (int i = 0; i < 4; ++i)
        start[i + 1][i] = 1;
    const Search s = minimize(sphere, start, 1e-12L);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(double(s.simplex[s.best][i]), i, 1e-3);
}

TEST(AmoebaMinimizeTest, TracesExpansionAndContractionAsWorked)
{
    // f(x) = x from {0}, {1}: centroid 0, reflection -1 beats the second best, so
    // the expansion -2 is tried and kept.
    const Search up = minimize([](const DoubleArr& p) { return p[0]; }, {{0}, {1}}, 0);
    // trace[0] and trace[1] are the two start vertices. Trial points follow them.
    ASSERT_GE(up.trace.size(), 4u);
    EXPECT_EQ(up.trace[2][0], -1);
    EXPECT_EQ(up.trace[3][0], -2);

    // f(x) = x² from {1}, {3}: the reflection -1 only ties the best, replaces the
    // worst, then both contractions (towards -1 and towards the reflection) give 0.
    const Search bowl = minimize([](const DoubleArr& p) { return p[0] * p[0]; }, {{1}, {3}}, 1.0L);
    ASSERT_GE(bowl.trace.size(), 5u);
    EXPECT_EQ(bowl.trace[2][0], -1);
    EXPECT_EQ(bowl.trace[3][0], 0);
    EXPECT_EQ(bowl.trace[4][0], 0);
    // The tolerance of 1.0 stops the search here. Vertex 1 now holds 0 and is reported as best.
    EXPECT_EQ(bowl.simplex[1][0], 0);
    EXPECT_EQ(bowl.best, 1);
}

TEST(AmoebaMinimizeTest, StopsAtOnceWithinToleranceAndAfter500StepsWithout)
{
    // All vertices have equal values, so the search stops before its first iteration, and the tie
    // gives best index 0.
    const Search flat = minimize([](const DoubleArr&) { return 2.0L; }, {{0, 0}, {1, 0}, {0, 1}}, 1e-4L);
    EXPECT_EQ(flat.iterations, 0);
    EXPECT_EQ(flat.best, 0);

    // The function falls without bound, so the tolerance is never met and the search stops at its
    // cap of 500 iterations.
    const Search falling = minimize([](const DoubleArr& p) { return -(p[0] + p[1]); }, {{0, 0}, {1, 0}, {0, 1}}, 1e-4L);
    EXPECT_EQ(falling.iterations, 500);
}

TEST(AmoebaMinimizeTest, RanksTiesByFirstIndex)
{
    EXPECT_EQ(IndexOfMin({3, 1, 1, 2}), 1);
    EXPECT_EQ(IndexOfMax({3, 1, 3, 2}), 0);
    DoubleArr out(2);
    // out = 2·a + (-1)·b, worked as 2·1 − 3 = -1 and 2·2 − 4 = 0.
    Combine(out, {1, 2}, {3, 4}, 2, -1);
    EXPECT_EQ(out, (DoubleArr{-1, 0}));
}

// Sine and cosine fits as the chart controller runs them: five data-derived
// vertices, tolerance 1e-4 on the residual sum.
struct SineCase {
    // The wave is amplitude · sin(2π/period · x + phase) + offset, or cos when cosine is set.
    // Sampling starts at x0.
    double amplitude, period, phase, offset, x0;
    bool cosine;
};

class SineFitTest : public ::testing::TestWithParam<SineCase> { };

// 200 samples cover four periods, spaced period/50 apart.
TEST_P(SineFitTest, CleanWaveIsFittedFromDataDerivedStart)
{
    const SineCase c = GetParam();
    std::vector<double> x, y;
    const double w = 2 * M_PI / c.period;
    for (int i = 0; i < 200; ++i) {
        const double xi = c.x0 + i * 4 * c.period / 200;
        x.push_back(xi);
        const double arg = w * xi + c.phase;
        y.push_back(c.amplitude * (c.cosine ? std::cos(arg) : std::sin(arg)) + c.offset);
    }
    // p holds amplitude, angular frequency, phase and offset, in the order the wave formula uses
    // them.
    auto residuals = [&](const DoubleArr& p) {
        long double s = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const long double arg = p[1] * x[i] + p[2];
            const long double f = p[0] * (c.cosine ? std::cos(arg) : std::sin(arg)) + p[3];
            s += (y[i] - f) * (y[i] - f);
        }
        return s;
    };
    // The period count the user typed is deliberately wrong: the data decide.
    const matrx2 start = SineFitStartSimplex(x, y, (x.front() - x.back()) / 3, c.cosine);
    ASSERT_EQ(start.size(), 5u);
    // Equal inputs must give an equal start, so the start is deterministic.
    EXPECT_EQ(start, SineFitStartSimplex(x, y, (x.front() - x.back()) / 3, c.cosine));
    const Search run = minimize(residuals, start, 1e-4L);
    const DoubleArr& p = run.simplex[run.best];
    // Same curve: compare the fitted values, not the parameters (sign and phase
    // may differ by a half turn).
    double worst = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double arg = double(p[1]) * x[i] + double(p[2]);
        const double f = double(p[0]) * (c.cosine ? std::cos(arg) : std::sin(arg)) + double(p[3]);
        worst = std::max(worst, std::fabs(f - y[i]));
    }
    // The worst pointwise error must stay under 1% of the amplitude, and the frequency must match
    // within 0.1% in magnitude.
    EXPECT_LT(worst, 0.01 * c.amplitude);
    EXPECT_NEAR(std::fabs(double(p[1])), w, 1e-3 * w);
}

// The cases cover a very short period (0.02), a large offset and start (500 and 1000), a small
// amplitude, and cosine fits.
INSTANTIATE_TEST_SUITE_P(Waves, SineFitTest,
                         ::testing::Values(SineCase{1, 1, 0, 0, 0, false}, SineCase{5, 0.02, 1.0, 3, 0, false},
                                           SineCase{0.2, 10, -2.0, -1, 5, false},
                                           SineCase{100, 3, 2.5, 500, 1000, false}, SineCase{2, 0.5, 0.3, 1, 0, true},
                                           SineCase{0.05, 7, 4.0, 0.1, 0, true}));

} // namespace
