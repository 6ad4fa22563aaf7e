// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A chart line as sound, for a pupil who cannot see it: time runs along the X axis
// over a few seconds, the pitch follows the value (higher value, higher note, on a
// musical scale so equal steps sound equal), a short tick marks each X axis label,
// and a pause in the run (points without a value) is heard as silence. Only
// synthesis lives here, into a plain buffer of samples, so it is tested without a
// sound card; playing the buffer is the audio output's business.
//
// Threads: an object is used by one thread at a time.

#include <vector>

namespace qlx {

struct TSonifyOptions {
    int SampleRate = 22050;
    // The time the whole X range takes to play.
    double Seconds = 4.0;
    // The notes of the lowest and the highest value.
    double LowHz = 220.0;
    double HighHz = 1760.0;
    double Volume = 0.5;
    double TickSeconds = 0.012;
    double TickHz = 3000.0;
};

class TLineSonifier {
public:
    explicit TLineSonifier(TSonifyOptions options = {});

    // The line's points in the order of the run; a non-finite X or Y is a gap.
    void SetLine(std::vector<double> x, std::vector<double> y);
    // The part of the X axis to play; by default the line's own first to last X.
    void SetRange(double fromX, double toX);
    // The values given the lowest and the highest note; by default the line's own
    // smallest and largest value in the range played.
    void SetValueRange(double low, double high);
    // The X values of the axis labels, each heard as a tick.
    void SetTicks(std::vector<double> ticks);

    const TSonifyOptions& Options() const { return m_options; }
    const std::vector<double>& Ticks() const { return m_ticks; }
    int SampleCount() const;
    double FromX() const;
    double ToX() const;

    // The line's value at `x`, straight between points; NaN in a gap or off the line.
    double ValueAt(double x) const;
    // The note heard at `seconds` from the start; 0 in silence.
    double PitchAt(double seconds) const;
    // The note of `value`.
    double PitchOf(double value) const;
    // The samples, in [-1, 1], mono.
    std::vector<float> Render() const;
    // A short note for one point, heard when stepping through the line.
    std::vector<float> RenderNote(double value, double seconds) const;

private:
    void ValueLimits(double& low, double& high) const;

    TSonifyOptions m_options;
    std::vector<double> m_x;
    std::vector<double> m_y;
    std::vector<double> m_ticks;
    double m_from = 0;
    double m_to = 0;
    bool m_ownRange = false;
    double m_low = 0;
    double m_high = 0;
    bool m_ownValues = false;
};

} // namespace qlx
