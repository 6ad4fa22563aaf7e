// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>

namespace qlx::emu {

// What a sensor reads over time, as the raw AD values (or event words) the
// collector puts into its data packets.
struct TWaveform {
    enum class Shape { Constant, Sine, Ramp, Noise, Step, Photogate, Rotation };
    Shape shape = Shape::Sine;
    double value = 2048;     // constant
    double offset = 2048;    // sine, noise
    double amplitude = 1000; // sine, noise
    double period = 5;       // sine, ramp, photogate (seconds)
    double phase = 0;        // sine (degrees)
    double from = 0;         // ramp
    double to = 4095;        // ramp
    double low = 0;          // step
    double high = 4095;      // step
    double at = 1;           // step: seconds into the run
    double blocked = 0.1;    // photogate: seconds the beam is blocked in each period
    double delay = 0;        // photogate: seconds before the first blocking
    double rate = 100;       // rotation: pulses per second
    double noise = 0;        // extra uniform noise (+/-) on the analog shapes
};

bool ParseShape(const std::string& name, TWaveform::Shape* shape);
const char* ShapeName(TWaveform::Shape shape);

// The reading of sample `counter` taken `seconds` into the run. Noise is a pure
// function of (seed, counter), so a run repeats exactly.
//  - photogate: bit 31 the beam level after the latest edge (1 = blocked), bits
//    0..30 that edge's time in microseconds since the run start (0 before any edge);
//  - rotation: the pulses counted since the run start.
std::int32_t SampleValue(const TWaveform& wave, double seconds, std::uint32_t counter, std::uint64_t seed);

} // namespace qlx::emu
