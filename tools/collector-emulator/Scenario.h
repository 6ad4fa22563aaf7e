// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "StoredRun.h"
#include "Waveform.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace qlx::emu {

// One sensor on one channel for a stretch of time (seconds since the emulator
// announced its terminal).
struct TSensorPlug {
    int channel = 1; // 1..4
    int id = 1;      // sensor ID 1..255
    double plugAt = 0;
    std::optional<double> unplugAt;
    // The seven 16-bit words of the sensor-information record, as sent (word 1 first).
    std::array<std::uint16_t, 7> words{};
    TWaveform wave;
};

struct TFaults {
    // Each counts the data reports sent in a session (1-based): every n-th one is
    // dropped / has a byte flipped / loses a byte / is preceded by junk. 0 = never.
    int dropReportEvery = 0;
    int garbleReportEvery = 0;
    int dropByteEvery = 0;
    int junkEvery = 0;
    // Seconds after start when the emulator closes its terminal and ends (0 = never).
    double disconnectAt = 0;
};

struct TScenario {
    QString firmware = QStringLiteral("3.50 emulator");
    // Four samples per data packet (the packet's three extra sample sets).
    bool packSamples = false;
    // Plug times and the disconnect count from the first stream's start instead of
    // the emulator's own start, so that a test on a slow machine still sees the swap
    // in the middle of its run. Until that start the scenario's clock stands at 0.
    bool clockFromStream = false;
    // Sample counts at which each stream halts, in rising order, until the emulator is
    // told to go on (Release): whoever drives the program knows exactly which samples
    // it has been sent when it acts. Empty: the stream never halts.
    std::vector<std::uint64_t> holdAt;
    // Values asked for outside a stream are those of the last sample streamed (of
    // sample 0 before any stream) instead of following the clock, so that what the
    // program shows between runs does not depend on when it asks.
    bool valuesFromStream = false;
    std::vector<TSensorPlug> sensors;
    std::vector<TStoredRun> storedRuns;
    TFaults faults;
};

// Record words of a sensor whose range is rangeMin..rangeMax: word 1, 4 and 6 at
// their zero point (32768), word 5 without calibration points, word 7 with the
// multiplier 1.
std::array<std::uint16_t, 7> DefaultRecordWords(int rangeMin, int rangeMax);

// Reads a JSON scenario; false with a message naming the file and the problem.
bool LoadScenario(const QString& path, TScenario* scenario, QString* error);

// "CH:ID[:SHAPE]" from the command line: a sensor present from the start.
bool ParseSensorOption(const QString& text, TSensorPlug* plug, QString* error);

// Overlapping plugs on one channel, channels or IDs out of range.
bool ValidateScenario(const TScenario& scenario, QString* error);

} // namespace qlx::emu
