// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Waveform.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace qlx::emu {

namespace {

struct TShapeName {
    TWaveform::Shape shape;
    const char* name;
};

// ParseShape and ShapeName both scan this table, so each shape needs its entry here.
constexpr TShapeName kShapes[] = {
    {TWaveform::Shape::Constant, "constant"}, {TWaveform::Shape::Sine, "sine"},
    {TWaveform::Shape::Ramp, "ramp"},         {TWaveform::Shape::Noise, "noise"},
    {TWaveform::Shape::Step, "step"},         {TWaveform::Shape::Photogate, "photogate"},
    {TWaveform::Shape::Rotation, "rotation"},
};

// Stateless 64-bit mixer: equal inputs give equal outputs, which keeps Noise repeatable for a seed
// and counter.
std::uint64_t SplitMix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// Uniform in [-1, 1).
double Noise(std::uint64_t seed, std::uint32_t counter)
{
    // The top 53 bits fill a double's mantissa exactly; dividing by 2^53 gives [0, 1), then * 2 -
    // 1 gives [-1, 1).
    const std::uint64_t bits = SplitMix(seed * 0x100000001B3ULL ^ counter) >> 11;
    return static_cast<double>(bits) / static_cast<double>(1ULL << 53) * 2.0 - 1.0;
}

// Non-finite values give 0; others round to the nearest integer (halves to even in the default
// mode, so 2047.5 becomes 2048) and saturate at the int32 limits.
std::int32_t Clamp(double v)
{
    if (!std::isfinite(v))
        return 0;
    v = std::nearbyint(v);
    if (v > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

std::int32_t PhotogateWord(const TWaveform& w, double t)
{
    if (w.period <= 0 || t < w.delay)
        return 0;
    const double since = t - w.delay;
    const double cycles = std::floor(since / w.period);
    const double start = w.delay + cycles * w.period; // beam blocked from here
    // Blocked time is kept within 0..period. With delay 0, period 5 and blocked 0.1, t = 5.05 is
    // blocked since the edge at 5 s, and t = 7.05 is clear since 5.1 s.
    const double blockedFor = std::min(std::max(w.blocked, 0.0), w.period);
    const bool blocked = t < start + blockedFor;
    const double edge = blocked ? start : start + blockedFor;
    // Only 31 bits hold the edge time, so it wraps after 2^31 microseconds, about 35.8 minutes.
    const auto micros = static_cast<std::uint32_t>(std::llround(edge * 1e6)) & 0x7FFFFFFFu;
    return static_cast<std::int32_t>(micros | (blocked ? 0x80000000u : 0u));
}

} // namespace

bool ParseShape(const std::string& name, TWaveform::Shape* shape)
{
    for (const TShapeName& s : kShapes) {
        if (name == s.name) {
            *shape = s.shape;
            return true;
        }
    }
    return false;
}

const char* ShapeName(TWaveform::Shape shape)
{
    for (const TShapeName& s : kShapes) {
        if (s.shape == shape)
            return s.name;
    }
    return "?";
}

std::int32_t SampleValue(const TWaveform& w, double t, std::uint32_t counter, std::uint64_t seed)
{
    double v = 0;
    switch (w.shape) {
    case TWaveform::Shape::Constant:
        v = w.value;
        break;
    case TWaveform::Shape::Sine:
        // A period of 0 or less gives the offset alone; with the defaults, t = 1.25 is a quarter
        // period, so 2048 + 1000 = 3048.
        v = w.period > 0 ? w.offset + w.amplitude * std::sin(2 * std::numbers::pi * t / w.period +
                                                             w.phase * std::numbers::pi / 180)
                         : w.offset;
        break;
    case TWaveform::Shape::Ramp: {
        // With the defaults, t = 7.5 gives frac 0.5 and so 2047.5, which Clamp rounds to 2048.
        const double frac = w.period > 0 ? t / w.period - std::floor(t / w.period) : 0;
        v = w.from + (w.to - w.from) * frac;
        break;
    }
    case TWaveform::Shape::Noise:
        v = w.offset + w.amplitude * Noise(seed, counter);
        break;
    case TWaveform::Shape::Step:
        v = t < w.at ? w.low : w.high;
        break;
    // Event words return directly, so the extra noise never touches photogate or rotation.
    case TWaveform::Shape::Photogate:
        return PhotogateWord(w, t);
    case TWaveform::Shape::Rotation:
        // The 1e-9 keeps a product such as 0.29 * 100, which comes out as 28.999999999999996, at
        // 29 pulses.
        return Clamp(std::floor(t * w.rate + 1e-9));
    }
    if (w.noise > 0)
        v += w.noise * Noise(seed ^ 0x5EEDULL, counter);
    return Clamp(v);
}

} // namespace qlx::emu
