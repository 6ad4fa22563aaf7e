// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Number texts in the forms the program's stored format strings use. Column
// formats, sensor formats and chart read-outs are written in the notation of
// the format strings older versions stored ("0.00", "#,##0.0#", "0.000E+00",
// "0.0 'm/s'", three sections "pos;neg;zero"), so one formatter serves every
// window and the chart engine. The decimal separator is always "." and no
// locale is consulted: callers that show a comma (the Russian table) swap it.
//
// Format texts come from workbook files, so any text is accepted: what is not a
// placeholder or a recognised marker is copied as it stands.

#include <QString>

namespace qlx {

enum class TFloatFormat {
    ffGeneral,  // shortest of fixed and scientific, `precision` significant digits
    ffExponent, // d.dddE+xx, `precision` significant digits, `digits` exponent digits at least
    ffFixed,    // `digits` decimals; scientific when the value has more than `precision` integer digits
    ffNumber,   // as ffFixed, with thousands separators
    ffCurrency  // as ffNumber (the program shows no currency symbol)
};

// NaN gives "NAN", infinities "INF" / "-INF". An empty format gives the general
// form with 15 significant digits. Halves round away from zero, on the shortest
// decimal text that reads back as the value (so 1.005 with "0.00" gives "1.01").
QString FormatFloat(const QString& format, double value);

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);

} // namespace qlx
