// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "GaugeApi.h"
#include "SensorCatalogue.h"
#include "TChannelTable.h"

#include <optional>

namespace qlx::gauge {

// Each step takes the channel's present corrections and raw readings (uncorrected,
// as the collector sends them) and gives the new corrections, or nothing when the
// readings cannot define one. Standards are physical values at the present
// temperature; the curve is kept at the 25 deg C reference.

// The present reading becomes zero.
TChannelCalibration CalibrateZero(const TSensorEntry& entry, TChannelCalibration cal, std::int32_t raw);
// The curve is shifted so that the reading gives the standard.
std::optional<TChannelCalibration> CalibrateOffset(const TSensorEntry& entry, TChannelCalibration cal, std::int32_t raw,
                                                   double standard, double temperature);
// The curve is scaled so that the reading gives the standard.
std::optional<TChannelCalibration> CalibrateGain(const TSensorEntry& entry, TChannelCalibration cal, std::int32_t raw,
                                                 double standard, double temperature);
// Two readings of two standards replace the curve.
std::optional<TChannelCalibration> CalibrateTwoPoint(const TSensorEntry& entry, TChannelCalibration cal,
                                                     std::int32_t rawLow, double low, std::int32_t rawHigh, double high,
                                                     double temperature);

// The sensor definition the collector gets with commands 18 and 19: the record the
// collector reported (or, without one, one built from the catalogue) with the
// channel's curve as calibration points.
TCalibrationSensorInfo PendingDefinition(const TSensorEntry& entry, std::int32_t channel,
                                         const TChannelCalibration& cal, const TCalibrationSensorInfo* reported);

} // namespace qlx::gauge
