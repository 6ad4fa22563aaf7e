// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TLineSonifier.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace qlx {

namespace {

// NaN marks no value: a minimum or maximum not yet set, or an x where the line has a gap.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// A note starts and ends on a short ramp: a sudden edge is heard as a click, and a
// click is what marks a label.
constexpr double kRampSeconds = 0.005;

bool finitePoint(const std::vector<double>& x, const std::vector<double>& y, size_t i)
{
    return std::isfinite(x[i]) && std::isfinite(y[i]);
}

} // namespace

TLineSonifier::TLineSonifier(TSonifyOptions options)
    : m_options(options)
{
    // At least 1000 samples a second, and 0.1 to 600 seconds.
    m_options.SampleRate = std::max(m_options.SampleRate, 1000);
    m_options.Seconds = std::clamp(m_options.Seconds, 0.1, 600.0);
}

void TLineSonifier::SetLine(std::vector<double> x, std::vector<double> y)
{
    // Points past the shorter array are dropped, so every index has both an x and a y.
    const size_t n = std::min(x.size(), y.size());
    x.resize(n);
    y.resize(n);
    m_x = std::move(x);
    m_y = std::move(y);
}

void TLineSonifier::SetRange(double fromX, double toX)
{
    // A non-finite or zero-width range turns the own range off, so FromX and ToX go back to the
    // extent of the points.
    if (!std::isfinite(fromX) || !std::isfinite(toX) || fromX == toX) {
        m_ownRange = false;
        return;
    }
    m_from = std::min(fromX, toX);
    m_to = std::max(fromX, toX);
    m_ownRange = true;
}

void TLineSonifier::SetValueRange(double low, double high)
{
    if (!std::isfinite(low) || !std::isfinite(high)) {
        m_ownValues = false;
        return;
    }
    // Either order is taken; low == high is kept, and the pitch then stays in the middle of the
    // band.
    m_low = std::min(low, high);
    m_high = std::max(low, high);
    m_ownValues = true;
}

void TLineSonifier::SetTicks(std::vector<double> ticks)
{
    m_ticks = std::move(ticks);
}

double TLineSonifier::FromX() const
{
    if (m_ownRange)
        return m_from;
    double from = kNaN;
    // Only points with finite x and y count; with none the range is 0 to 0, which Render plays as
    // silence.
    for (size_t i = 0; i < m_x.size(); ++i)
        if (finitePoint(m_x, m_y, i))
            from = std::isfinite(from) ? std::min(from, m_x[i]) : m_x[i];
    return std::isfinite(from) ? from : 0.0;
}

double TLineSonifier::ToX() const
{
    if (m_ownRange)
        return m_to;
    double to = kNaN;
    for (size_t i = 0; i < m_x.size(); ++i)
        if (finitePoint(m_x, m_y, i))
            to = std::isfinite(to) ? std::max(to, m_x[i]) : m_x[i];
    return std::isfinite(to) ? to : 0.0;
}

int TLineSonifier::SampleCount() const
{
    // Example: 2 s at 44100 Hz gives 88200 samples.
    return static_cast<int>(std::lround(m_options.Seconds * m_options.SampleRate));
}

double TLineSonifier::ValueAt(double x) const
{
    if (!std::isfinite(x))
        return kNaN;
    // Segments are searched in array order and may run backwards in x; the first one that spans x
    // decides, so a gap there silences x even if a later segment spans it too. Example: x from 0
    // to 2 with y from 10 to 20 gives 12.5 at x = 0.5.
    for (size_t i = 0; i + 1 < m_x.size(); ++i) {
        const double a = m_x[i];
        const double b = m_x[i + 1];
        // Both ends must have a value: a segment that touches a gap is silent.
        if (!(std::min(a, b) <= x && x <= std::max(a, b)))
            continue;
        if (!finitePoint(m_x, m_y, i) || !finitePoint(m_x, m_y, i + 1))
            return kNaN;
        if (a == b)
            return m_y[i];
        return m_y[i] + (m_y[i + 1] - m_y[i]) * (x - a) / (b - a);
    }
    // A single point sounds only at its own x.
    if (m_x.size() == 1 && finitePoint(m_x, m_y, 0) && x == m_x[0])
        return m_y[0];
    return kNaN;
}

void TLineSonifier::ValueLimits(double& low, double& high) const
{
    if (m_ownValues) {
        low = m_low;
        high = m_high;
        return;
    }
    const double from = FromX();
    const double to = ToX();
    low = kNaN;
    high = kNaN;
    // Only points inside from..to set the limits; with none, both stay NaN.
    for (size_t i = 0; i < m_x.size(); ++i) {
        if (!finitePoint(m_x, m_y, i) || m_x[i] < from || m_x[i] > to)
            continue;
        low = std::isfinite(low) ? std::min(low, m_y[i]) : m_y[i];
        high = std::isfinite(high) ? std::max(high, m_y[i]) : m_y[i];
    }
}

double TLineSonifier::PitchOf(double value) const
{
    // 0 Hz stands for silence, as RenderNote reads it.
    if (!std::isfinite(value))
        return 0.0;
    double low = 0;
    double high = 0;
    ValueLimits(low, high);
    double share = 0.5;
    if (std::isfinite(low) && std::isfinite(high) && high > low)
        share = std::clamp((value - low) / (high - low), 0.0, 1.0);
    // The pitch is exponential in the share, so equal steps in value give equal musical intervals:
    // 200 to 800 Hz at share 0.5 gives 400 Hz.
    return m_options.LowHz * std::pow(m_options.HighHz / m_options.LowHz, share);
}

double TLineSonifier::PitchAt(double seconds) const
{
    if (seconds < 0 || seconds > m_options.Seconds)
        return 0.0;
    const double from = FromX();
    const double to = ToX();
    // Seconds map linearly onto from..to: halfway through plays the value at the middle of the x
    // range.
    return PitchOf(ValueAt(from + (to - from) * seconds / m_options.Seconds));
}

std::vector<float> TLineSonifier::Render() const
{
    const int count = SampleCount();
    const double rate = m_options.SampleRate;
    std::vector<float> out(static_cast<size_t>(count), 0.0f);
    const double from = FromX();
    const double to = ToX();
    // An empty or inverted range gives silence of the full length.
    if (to <= from)
        return out;

    double low = 0;
    double high = 0;
    ValueLimits(low, high);
    // The gain step per sample: at 44100 Hz, full gain is reached after about 220 samples.
    const double ramp = 1.0 / (kRampSeconds * rate);
    // The phase accumulates only while sounding, so a change of pitch keeps the wave continuous.
    double phase = 0;
    double gain = 0;
    // The segment the previous sample lay in: the X of a run ascends, so the search
    // mostly stays where it was.
    size_t hint = 0;
    for (int s = 0; s < count; ++s) {
        // Sample s plays the x at s/count of the range, so the last sample falls just short of to.
        const double x = from + (to - from) * s / count;
        double value = kNaN;
        for (size_t tries = 0; tries + 1 < m_x.size(); ++tries) {
            // The search starts at the previous segment and wraps round, so each segment is
            // visited at most once; a spanning segment with a gap still moves the hint and leaves
            // the value NaN.
            const size_t i = (hint + tries) % (m_x.size() - 1);
            const double a = m_x[i];
            const double b = m_x[i + 1];
            if (!(std::min(a, b) <= x && x <= std::max(a, b)))
                continue;
            hint = i;
            if (finitePoint(m_x, m_y, i) && finitePoint(m_x, m_y, i + 1))
                value = a == b ? m_y[i] : m_y[i] + (m_y[i + 1] - m_y[i]) * (x - a) / (b - a);
            break;
        }
        const bool sounding = std::isfinite(value);
        gain = sounding ? std::min(1.0, gain + ramp) : std::max(0.0, gain - ramp);
        if (sounding) {
            double share = 0.5;
            if (std::isfinite(low) && std::isfinite(high) && high > low)
                share = std::clamp((value - low) / (high - low), 0.0, 1.0);
            const double hz = m_options.LowHz * std::pow(m_options.HighHz / m_options.LowHz, share);
            phase += 2 * std::numbers::pi * hz / rate;
            // Wrapping keeps the phase small, so sin stays accurate over long renders.
            if (phase > 2 * std::numbers::pi)
                phase -= 2 * std::numbers::pi;
        }
        out[static_cast<size_t>(s)] = static_cast<float>(m_options.Volume * gain * std::sin(phase));
    }

    // A tick at each label, heard in silence too: it tells where along the axis the
    // sound is.
    const int tickLength = std::max(1, static_cast<int>(m_options.TickSeconds * rate));
    for (const double tick : m_ticks) {
        if (!std::isfinite(tick) || tick < from || tick > to)
            continue;
        // A tick at to starts at count and writes nothing.
        const int start = static_cast<int>(std::lround((tick - from) / (to - from) * count));
        for (int k = 0; k < tickLength && start + k < count; ++k) {
            const double t = k / rate;
            const double fade = 1.0 - static_cast<double>(k) / tickLength;
            // A square wave of TickHz fading linearly to 0 over the tick, added at 0.6 of the
            // volume and clamped to −1..1.
            const double square = std::sin(2 * std::numbers::pi * m_options.TickHz * t) >= 0 ? 1.0 : -1.0;
            float& sample = out[static_cast<size_t>(start) + static_cast<size_t>(k)];
            sample = static_cast<float>(std::clamp(sample + 0.6 * m_options.Volume * fade * square, -1.0, 1.0));
        }
    }
    return out;
}

std::vector<float> TLineSonifier::RenderNote(double value, double seconds) const
{
    const double rate = m_options.SampleRate;
    const int count = std::max(0, static_cast<int>(std::lround(seconds * rate)));
    std::vector<float> out(static_cast<size_t>(count), 0.0f);
    const double hz = PitchOf(value);
    if (hz <= 0)
        return out;
    const int ramp = std::max(1, static_cast<int>(kRampSeconds * rate));
    for (int s = 0; s < count; ++s) {
        // edge rises over the first ramp samples and falls over the last ones, and is 1 in
        // between; a note shorter than two ramps never reaches full volume.
        const double edge = std::min({1.0, static_cast<double>(s) / ramp, static_cast<double>(count - 1 - s) / ramp});
        out[static_cast<size_t>(s)] =
            static_cast<float>(m_options.Volume * std::max(0.0, edge) * std::sin(2 * std::numbers::pi * hz * s / rate));
    }
    return out;
}

} // namespace qlx
