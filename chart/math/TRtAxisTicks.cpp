// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RtHelpers.h"
#include "TRtAxisScale.h"

#include <algorithm>
#include <cmath>

namespace qlx {

namespace {

// Ticks on the steps of TickPart x 10^e between Start and Stop: first, spacing
// and count, falling back to the tables when the parts give fewer than two.
struct TRtStepGrid {
    double First = 0;
    double Spacing = 0;
    int Count = 2;
};

TRtStepGrid StepGrid(TRtAxisScale& s, int e)
{
    const double p = IntPowerOfTen(e);
    auto count = [&](double first, double last) { return RoundToInt((last - first) / p / s.TickPart + 1); };
    double first = RoundUpToStep(e, s.TickPart, s.Start);
    double last = RoundDownToStep(e, s.TickPart, s.Stop);
    int n = count(first, last);
    if (n < 2) {
        const int i = std::clamp(RoundToInt((s.Stop - s.Start) / p), 1, 10);
        s.TickPart = TRtAxisScale::MinorTablePart(i);
        s.MajorTickPart = TRtAxisScale::MajorTablePart(i);
        s.LabelPart = TRtAxisScale::LabelTablePart(i);
        if (s.TickPart < 1e-5)
            s.TickPart = 0.1;
        first = RoundUpToStep(e, s.TickPart, s.Start);
        last = RoundDownToStep(e, s.TickPart, s.Stop);
        n = std::max(count(first, last), 2);
    }
    return {first, (last - first) / (n - 1), n};
}

} // namespace

TRtTickPlan BuildLinearTicks(TRtAxisScale& s, const TRtTickOptions& options)
{
    TRtTickPlan plan;
    if (s.TickPart < 1e-5)
        s.TickPart = 0.1;
    s.MajorTickPart = std::max(s.MajorTickPart, s.TickPart);
    s.LabelPart = std::max(s.LabelPart, s.TickPart);
    s.ValuePerPixel = (s.Stop - s.Start) / s.PixelLength;

    const int e = s.RangeExponent;
    const TRtStepGrid grid = StepGrid(s, e);
    plan.TickCount = grid.Count;
    const double tolerance = 0.4 * grid.Spacing;
    double nextMajor = RoundUpToStep(e, s.MajorTickPart, s.Start);
    double nextLabel = RoundUpToStep(e, s.LabelPart, s.Start);
    const bool zeroCrossing = options.SuppressZeroLabel && s.Start <= 0 && 0 < s.Stop;

    for (int k = 0; k < grid.Count; ++k) {
        double x = grid.First + k * grid.Spacing;
        // first + k x spacing misses 0 by a rounding error; the tick at 0 is 0.
        if (std::fabs(x) < kRtStepTolerance * grid.Spacing)
            x = 0;
        TRtTick tick{x, s.ValueToPixel(x), false};
        if (options.ShowScaleLabels && std::fabs(x - nextLabel) < tolerance) {
            if (!(zeroCrossing && x == 0))
                plan.Labels.push_back({x, tick.Pixel, s.FormatScaleValue(x)});
            nextLabel = RoundUpToStep(e, s.LabelPart, x + tolerance);
        }
        if (std::fabs(x - nextMajor) < tolerance) {
            tick.Major = true;
            nextMajor = RoundUpToStep(e, s.MajorTickPart, x + grid.Spacing);
        }
        plan.Ticks.push_back(tick);
    }
    if (options.ShowScaleLabels && s.UseExponentLabel) {
        plan.HasExponentLabel = true;
        plan.ExponentText = QStringLiteral("\u00B710\\+") + QString::number(s.LabelExponent);
    }
    return plan;
}

namespace {
// Whether a tick of the decade mode gets a label; `place` is its position inside its
// decade in decades (0 at the power of ten). Parts below 1 label the same places of
// every decade, so each decade reads alike; whole parts label every power of ten
// (part 1) or every part-th one.
bool logTickLabelled(int decade, double place, double labelPart)
{
    if (labelPart < 1)
        return RoundToInt(place * 10 / labelPart) % 10 == 0;
    const double decades = (decade + place) / labelPart;
    return std::fabs(decades - std::round(decades)) < 1e-6;
}
} // namespace

TRtTickPlan BuildLogTicks(TRtAxisScale& s, const TRtTickOptions& options)
{
    TRtTickPlan plan;
    if (s.TickPart < 0.1)
        s.TickPart = 0.1;
    if (s.MajorTickPart < 1)
        s.MajorTickPart = 1;
    if (s.LabelPart < s.TickPart)
        s.LabelPart = s.TickPart;
    s.ValuePerPixel = (std::log10(s.Stop) - std::log10(s.Start)) / s.PixelLength;

    const double t0 = LogRoundUp(s.TickPart, s.MajorTickPart, s.Start);
    if (!(t0 > 0) || !std::isfinite(t0) || !(s.Stop > 0))
        return plan;
    // The decade of t0; an exact power of ten is its own decade.
    const double l0 = std::log10(t0);
    int decade = static_cast<int>(std::floor(l0));
    if (std::fabs(l0 - std::round(l0)) < 1e-9)
        decade = static_cast<int>(std::round(l0));
    // Ticks computed from mantissas and powers may miss the rounded Stop by a
    // rounding error.
    const double stopLimit = s.Stop * (1 + 1e-12);
    const bool ee = s.Scaling == AxLogEE;
    auto labelText = [&](double value, int exponent) {
        if (ee)
            return QStringLiteral("10\\+ ") + QString::number(exponent);
        // Fourteen decimals would print the smallest decades as "0.".
        return value < 1e-14 ? FloatToTextGeneral(value) : FloatToTextTrimmed(value);
    };
    // A guard against absurd parts: an axis never needs more ticks than this.
    constexpr int kMaxTicks = 100000;

    if (s.MajorTickPart == 1) {
        // Decade mode: mantissas 1, 2 .. 9, or 1 then multiples of 10 x TickPart.
        const bool everyDigit = s.TickPart <= 0.1;
        auto mantissa = [&](int idx) { return idx == 0 ? 1.0 : everyDigit ? idx + 1.0 : idx * 10 * s.TickPart; };
        const double m0 = t0 / IntPowerOfTen(decade);
        int idx = 0;
        if (m0 > 1 + 1e-9)
            idx = everyDigit ? RoundToInt(m0) - 1 : RoundToInt(m0 / (10 * s.TickPart));
        while (static_cast<int>(plan.Ticks.size()) < kMaxTicks) {
            if (mantissa(idx) > 9.9 - 1e-9) {
                ++decade;
                idx = 0;
            }
            const double value = mantissa(idx) * IntPowerOfTen(decade);
            if (value > stopLimit)
                break;
            TRtTick tick{value, s.ValueToPixel(value), idx == 0};
            if (options.ShowScaleLabels && logTickLabelled(decade, idx * s.TickPart, s.LabelPart))
                plan.Labels.push_back({value, tick.Pixel, labelText(value, decade)});
            plan.Ticks.push_back(tick);
            ++idx;
        }
    } else {
        // Multi-decade mode. The groups of MajorTickPart decades start at a
        // multiple of MajorTickPart, so the labelled decades (multiples of
        // LabelPart) fall on major ticks wherever the axis starts.
        const int step = std::max(1, RoundToInt(s.TickPart));
        const int group = std::max(1, RoundToInt(s.MajorTickPart));
        const int labelEvery = RoundToInt(s.LabelPart);
        int base = static_cast<int>(std::floor(static_cast<double>(decade) / group)) * group;
        bool done = false;
        while (!done && static_cast<int>(plan.Ticks.size()) < kMaxTicks) {
            for (int d = base; d < base + group; d += step) {
                if (d < decade)
                    continue;
                const double value = IntPowerOfTen(d);
                if (value > stopLimit) {
                    done = true;
                    break;
                }
                TRtTick tick{value, s.ValueToPixel(value), d == base};
                if (tick.Major && options.ShowScaleLabels && labelEvery > 0 && d % labelEvery == 0)
                    plan.Labels.push_back({value, tick.Pixel, labelText(value, d)});
                plan.Ticks.push_back(tick);
            }
            base += group;
        }
    }
    plan.TickCount = static_cast<int>(plan.Ticks.size());
    return plan;
}

TRtTickPlan BuildRubricTicks(TRtAxisScale& s, const TRtTickOptions& options)
{
    TRtTickPlan plan;
    s.RangeExponent = 0;
    if (s.TickPart < 1e-5)
        s.TickPart = 1;
    s.MajorTickPart = std::max(s.MajorTickPart, s.TickPart);
    s.LabelPart = std::max(s.LabelPart, s.MajorTickPart);
    if (s.Stop <= s.Start) {
        s.Stop = s.Start + 1;
        plan.StopRaised = true;
    }
    s.ValuePerPixel = (s.Stop - s.Start) / s.PixelLength;

    const TRtStepGrid grid = StepGrid(s, 0);
    plan.TickCount = grid.Count;
    plan.LabelShift = RoundToInt(s.LabelPart / s.ValuePerPixel * 0.5);
    const double tolerance = 0.4 * grid.Spacing;
    double nextMajor = RoundUpToStep(0, s.MajorTickPart, s.Start);
    double nextLabel = RoundUpToStep(0, s.LabelPart, s.Start);
    int index = 0;
    for (int k = 0; k < grid.Count; ++k) {
        double x = grid.First + k * grid.Spacing;
        if (std::fabs(x) < kRtStepTolerance * grid.Spacing)
            x = 0;
        TRtTick tick{x, s.ValueToPixel(x), false};
        if (std::fabs(x - nextMajor) < tolerance) {
            tick.Major = true;
            nextMajor = RoundUpToStep(0, s.MajorTickPart, x + grid.Spacing);
            if (options.ShowScaleLabels && std::fabs(x - nextLabel) < tolerance) {
                // The label names the interval after its tick: nothing after Stop.
                const bool named = x < s.Stop - kRtStepTolerance * grid.Spacing && index < options.Rubrics.size();
                plan.Labels.push_back({x, tick.Pixel, named ? options.Rubrics[index] : QString()});
                ++index;
                nextLabel = RoundUpToStep(0, s.LabelPart, x + tolerance);
            }
        }
        plan.Ticks.push_back(tick);
    }
    return plan;
}

} // namespace qlx
