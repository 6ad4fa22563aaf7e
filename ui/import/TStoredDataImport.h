// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Brings a stored-data file (".zqv", written by the read-out tool) into a new
// experiment: the file's sensors on channels 1..4, a full-page chart with one line per
// sensor column, and every row fed through the acquisition's own handlers as live data
// would be. An imported experiment cannot be run.
//
// Main thread only. The acquisition thread is parked throughout; its handlers take the
// sensor-slot lock themselves.

#include <QString>

#include <cstdint>

namespace qlx {

class TExplain;
class TfMain;
class TfMainExp;
struct TSensorInfo;
struct TZqvChannelRecord;

// The start window's import: decodes the file first (a file that fails leaves the open
// experiment as it was), then replaces the experiment. True when imported.
bool ImportDataFile(TfMain& main, const QString& path);

// Fills the fresh experiment window from the decoded file. Rows whose time would lie
// past the longest run are left out and counted; the count comes back.
int ImportStoredData(TfMainExp& window, TExplain& decoder);

// A channel's sensor description from its record in the file's header; maxVal and
// minVal come from the sensor's section of "Sensors.ini".
TSensorInfo SensorInfoFromRecord(int channel, const TZqvChannelRecord& record, int maxVal, int minVal);

// The row's sample counter, or nothing when the row lies outside the run's time range
// at that sampling index.
bool ImportCounter(double rowX, int samplingIndex, std::uint32_t& counter);

// The start window's caption of an imported experiment.
QString ImportTitle(TExplain& decoder, const QString& intervalText);

} // namespace qlx
