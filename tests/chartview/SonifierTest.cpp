// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A line heard as sound, rendered into a buffer: the note measured from the samples
// rises and falls with the data, a pause is silent, each axis label is a tick.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "chartview/math/TLineSonifier.h"

namespace {

using qlx::TLineSonifier;
using qlx::TSonifyOptions;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The note of the samples around `seconds`, from their zero crossings.
double measuredHz(const std::vector<float>& samples, int rate, double seconds, double window = 0.05)
{
    const int from = static_cast<int>((seconds - window / 2) * rate);
    const int to = static_cast<int>((seconds + window / 2) * rate);
    int crossings = 0;
    for (int i = std::max(from, 1); i < std::min<int>(to, static_cast<int>(samples.size())); ++i)
        if ((samples[i - 1] < 0) != (samples[i] < 0))
            ++crossings;
    return crossings / (2.0 * window);
}

float loudest(const std::vector<float>& samples, int rate, double fromSeconds, double toSeconds)
{
    float peak = 0;
    for (int i = static_cast<int>(fromSeconds * rate); i < static_cast<int>(toSeconds * rate); ++i)
        if (i >= 0 && i < static_cast<int>(samples.size()))
            peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

struct Shape {
    const char* name;
    std::function<double(double)> y; // over x in [0, 10]
};

class SonifiedShape : public ::testing::TestWithParam<Shape> { };

TEST_P(SonifiedShape, TheNoteRisesAndFallsWithTheValue)
{
    std::vector<double> x, y;
    for (int i = 0; i <= 100; ++i) {
        x.push_back(i * 0.1);
        y.push_back(GetParam().y(i * 0.1));
    }
    TLineSonifier sound;
    sound.SetLine(x, y);
    const std::vector<float> samples = sound.Render();
    const int rate = sound.Options().SampleRate;
    ASSERT_EQ(static_cast<int>(samples.size()), sound.SampleCount());

    // Eight moments along the line: between each pair the note moves as the value does.
    std::vector<double> notes, values;
    for (int k = 1; k <= 8; ++k) {
        const double seconds = sound.Options().Seconds * k / 9.0;
        notes.push_back(measuredHz(samples, rate, seconds));
        values.push_back(GetParam().y(10.0 * k / 9.0));
        EXPECT_NEAR(notes.back(), sound.PitchAt(seconds), 0.08 * sound.PitchAt(seconds)) << "at " << seconds << " s";
    }
    const double spread = *std::max_element(y.begin(), y.end()) - *std::min_element(y.begin(), y.end());
    for (size_t k = 1; k < notes.size(); ++k) {
        if (std::fabs(values[k] - values[k - 1]) < 0.03 * spread)
            continue;
        EXPECT_EQ(values[k] > values[k - 1], notes[k] > notes[k - 1])
            << "from moment " << k - 1 << " to " << k << ": values " << values[k - 1] << " -> " << values[k]
            << ", notes " << notes[k - 1] << " -> " << notes[k];
    }
    // The smallest and the largest value take the ends of the scale.
    EXPECT_NEAR(sound.PitchOf(*std::min_element(y.begin(), y.end())), sound.Options().LowHz, 1e-6);
    EXPECT_NEAR(sound.PitchOf(*std::max_element(y.begin(), y.end())), sound.Options().HighHz, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SonifiedShape,
                         ::testing::Values(Shape{"Rising", [](double x) { return 2 * x - 3; }},
                                           Shape{"Falling", [](double x) { return 100 - x * x; }},
                                           Shape{"Peak", [](double x) { return -std::fabs(x - 5); }},
                                           Shape{"Valley", [](double x) { return std::fabs(x - 5) * 0.01; }},
                                           Shape{"Wave", [](double x) { return std::sin(x * 1.2); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Sonifier, APauseIsSilentAndTheLineSoundsEitherSide)
{
    // A run paused from x = 4 to x = 6: the recorder leaves points without a value.
    std::vector<double> x, y;
    for (int i = 0; i <= 10; ++i) {
        x.push_back(i);
        y.push_back(i == 5 ? kNaN : i);
    }
    TLineSonifier sound;
    sound.SetLine(x, y);
    const std::vector<float> samples = sound.Render();
    const int rate = sound.Options().SampleRate;
    const double perX = sound.Options().Seconds / 10.0;
    EXPECT_EQ(loudest(samples, rate, 4.05 * perX, 5.95 * perX), 0.0f);
    EXPECT_EQ(sound.PitchAt(5 * perX), 0.0);
    EXPECT_GT(loudest(samples, rate, 3 * perX, 3.9 * perX), 0.3f);
    EXPECT_GT(loudest(samples, rate, 6.1 * perX, 7 * perX), 0.3f);
    // The note comes back where the line does: the values after the pause are higher.
    EXPECT_GT(measuredHz(samples, rate, 7 * perX), measuredHz(samples, rate, 3 * perX));
}

TEST(Sonifier, EachAxisLabelIsATickHeardEvenInSilence)
{
    // A line with no value anywhere is silent but for its labels.
    TLineSonifier sound;
    sound.SetLine({0, 1, 2, 10}, {kNaN, kNaN, kNaN, kNaN});
    sound.SetRange(0, 10);
    sound.SetTicks({2, 4, 6, 8, 12});
    const std::vector<float> samples = sound.Render();
    const int rate = sound.Options().SampleRate;
    const double perX = sound.Options().Seconds / 10.0;
    const double tick = sound.Options().TickSeconds;
    for (const double at : {2.0, 4.0, 6.0, 8.0}) {
        EXPECT_GT(loudest(samples, rate, at * perX, at * perX + tick), 0.1f) << "tick at " << at;
        EXPECT_EQ(loudest(samples, rate, at * perX + 2 * tick, (at + 1) * perX), 0.0f) << "after the tick at " << at;
    }
    EXPECT_EQ(loudest(samples, rate, 0, 2 * perX - 0.001), 0.0f);
}

TEST(Sonifier, TheSelectionPlaysOverTheWholeTimeWithItsOwnScale)
{
    std::vector<double> x, y;
    for (int i = 0; i <= 100; ++i) {
        x.push_back(i);
        y.push_back(i);
    }
    TLineSonifier sound;
    sound.SetLine(x, y);
    sound.SetRange(20, 40);
    const std::vector<float> samples = sound.Render();
    const int rate = sound.Options().SampleRate;
    // The selection's smallest value starts low and its largest ends high.
    EXPECT_NEAR(measuredHz(samples, rate, 0.1, 0.1), sound.PitchOf(20 + 20 * 0.1 / sound.Options().Seconds),
                0.1 * sound.Options().LowHz);
    EXPECT_NEAR(sound.PitchAt(sound.Options().Seconds), sound.Options().HighHz, 1e-6);
    EXPECT_NEAR(sound.PitchAt(0), sound.Options().LowHz, 1e-6);
}

TEST(Sonifier, AStepIsAShortNoteOfThePoint)
{
    TLineSonifier sound;
    sound.SetLine({0, 1, 2}, {1, 2, 3});
    const std::vector<float> low = sound.RenderNote(1, 0.2);
    const std::vector<float> high = sound.RenderNote(3, 0.2);
    const int rate = sound.Options().SampleRate;
    ASSERT_EQ(static_cast<int>(low.size()), rate / 5);
    EXPECT_NEAR(measuredHz(low, rate, 0.1, 0.15), sound.Options().LowHz, 0.08 * sound.Options().LowHz);
    EXPECT_NEAR(measuredHz(high, rate, 0.1, 0.15), sound.Options().HighHz, 0.08 * sound.Options().HighHz);
    // It starts and ends without a click.
    EXPECT_LT(std::fabs(low.front()), 0.01f);
    EXPECT_LT(std::fabs(low.back()), 0.05f);
    EXPECT_TRUE(sound.RenderNote(kNaN, 0.2) == std::vector<float>(low.size(), 0.0f));
}

} // namespace
