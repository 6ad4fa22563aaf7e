// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace qlx::emu {

// One stored run as the collector keeps it: its frames (header, second header of a
// six-channel run, data frames, end frame), each one packet from byte 0 to byte L.
struct TStoredRun {
    QString source; // file it came from
    QString name;   // the header's name, reading order
    std::vector<std::vector<std::uint8_t>> frames;
};

// Reads a stored-data file (upper-case or lower-case hexadecimal text of the run's
// frames; trailing white space is tolerated). False with a message when the text
// is not hexadecimal, a frame is cut short, the first frame is not a header or the
// run has no end frame.
bool LoadStoredRun(const QString& path, TStoredRun* run, QString* error);

} // namespace qlx::emu
