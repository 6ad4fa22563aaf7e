// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TRtAxisScale.h"

#include <QDateTime>
#include <QLocale>

namespace qlx {

// Date-times are days since 1899-12-30 00:00 (UTC), as everywhere in the
// program; the axis works on them in whole milliseconds. Values before that day
// count on continuously, so rounding an end down always moves it earlier.
qint64 DaysToMsecs(double days);
double MsecsToDays(qint64 msecs);
QDateTime DateTimeFromDays(double days);
double DaysFromDateTime(const QDateTime& dateTime);

// The first row of the plan table that the rounded spans of a range of the
// given length in days match: units and steps go into plan. False, plan
// unchanged, for 10 000 years or more.
bool ChooseDatePlan(double days, TRtDatePlan& plan);

// Chooses the plan, trims both ends to whole units and aligns them to the steps
// (MajorStep, MinorStep while zoomed); sets the tick count and spacing.
void PlanDateTicks(double& start, double& stop, bool zoomed, TRtDatePlan& plan);

// The locale's short date format without the year: the label of a day tick.
QString DayLabelFormat(const QLocale& locale);

} // namespace qlx
