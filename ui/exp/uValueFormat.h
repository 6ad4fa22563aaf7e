// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Sensor values in a sensor's format text ("0.00", "0.0##" ...); a value that is not
// a number shows nothing.

#include <QString>

namespace qlx {

QString FormatSensorValue(const QString& format, double value);
// Shortest decimal form ("0.5", "12").
QString ShortestDecimal(double value);

} // namespace qlx
