// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtDatePlan.h"

#include "RtHelpers.h"

#include <array>
#include <cmath>
#include <limits>

namespace qlx {

namespace {

constexpr qint64 kSecond = 1000;
constexpr qint64 kMinute = 60 * kSecond;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;
constexpr double kInf = std::numeric_limits<double>::infinity();

const QDate& Epoch()
{
    static const QDate epoch(1899, 12, 30);
    return epoch;
}

// Rounds the quotient toward minus infinity, where C++ division truncates toward zero:
// FloorDiv(-1, 1000) first gives q = 0, but the remainder is -1 and the signs differ, so q becomes
// -1. Times before the epoch therefore fall on the earlier day and in the earlier unit.
qint64 FloorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// The result takes the sign of b: FloorMod(-1, kDay) = -1 - (-1) * kDay = 86399999, the last
// millisecond of the day before.
qint64 FloorMod(qint64 a, qint64 b)
{
    return a - FloorDiv(a, b) * b;
}

// Example: msecs = -1 gives FloorDiv = -1, so 1899-12-29, and TimeOf(-1) gives 86399999 on that
// day.
QDate DateOf(qint64 msecs)
{
    return Epoch().addDays(FloorDiv(msecs, kDay));
}

qint64 TimeOf(qint64 msecs)
{
    return FloorMod(msecs, kDay);
}

qint64 MsecsOf(const QDate& date, qint64 time = 0)
{
    return Epoch().daysTo(date) * kDay + time;
}

// One row of the plan table: the span of `unit` must lie in lo..hi, and every
// coarser span must lie in the small range that leads to this unit's rows.
struct TRtPlanRow {
    TRtDateUnit Unit;
    double Lo;
    double Hi;
    TRtDateUnit MinorUnit;
    TRtDateUnit MajorUnit;
    int MinorStep;
    int MajorStep;
    int LabelStep;
};

// clang-format off
constexpr std::array<TRtPlanRow, 44> kPlanRows{{
    {DuYear, 1000, 1999, DuYear, DuYear, 25, 100, 500},
    {DuYear, 2000, 4999, DuYear, DuYear, 100, 500, 1000},
    {DuYear, 5000, 9999, DuYear, DuYear, 100, 1000, 2000},
    {DuYear, 100, 199, DuYear, DuYear, 5, 25, 50},
    {DuYear, 200, 499, DuYear, DuYear, 10, 50, 100},
    {DuYear, 500, 999, DuYear, DuYear, 10, 100, 200},
    {DuYear, 10, 19, DuYear, DuYear, 1, 5, 5},
    {DuYear, 20, 49, DuYear, DuYear, 1, 10, 10},
    {DuYear, 50, 99, DuYear, DuYear, 1, 10, 20},
    {DuYear, 2, 4, DuYear, DuMonth, 1, 12, 1},
    {DuYear, 5, 9, DuYear, DuMonth, 3, 12, 2},
    {DuMonth, 2, 4, DuMonth, DuDay, 1, 1, 1},
    {DuMonth, 5, kInf, DuMonth, DuMonth, 1, 3, 3},
    {DuDay, 10, kInf, DuDay, DuDay, 7, 1, 1},
    {DuHour, 24, 47, DuHour, DuHour, 1, 6, 4},
    {DuHour, 48, 95, DuDay, DuHour, 1, 12, 1},
    {DuHour, 96, 143, DuDay, DuHour, 3, 24, 2},
    {DuHour, 144, kInf, DuDay, DuHour, 6, 24, 3},
    {DuHour, 4, 5, DuHour, DuMinute, 10, 60, 2},
    {DuHour, 6, 11, DuHour, DuMinute, 15, 60, 3},
    {DuHour, 12, 23, DuHour, DuHour, 1, 3, 2},
    {DuMinute, 15, 29, DuMinute, DuMinute, 1, 5, 10},
    {DuMinute, 30, 59, DuMinute, DuMinute, 1, 5, 15},
    {DuMinute, 60, 119, DuMinute, DuMinute, 1, 15, 30},
    {DuMinute, 120, kInf, DuMinute, DuMinute, 5, 15, 60},
    {DuMinute, 4, 9, DuMinute, DuSecond, 10, 60, 2},
    {DuMinute, 10, 14, DuMinute, DuSecond, 10, 60, 5},
    {DuSecond, 15, 29, DuSecond, DuSecond, 1, 5, 10},
    {DuSecond, 30, 59, DuSecond, DuSecond, 1, 10, 20},
    {DuSecond, 60, 89, DuSecond, DuSecond, 2, 30, 30},
    {DuSecond, 90, kInf, DuMinute, DuSecond, 5, 60, 1},
    {DuSecond, 2, 2, DuSecond, DuMillisecond, 100, 1000, 1},
    {DuSecond, 3, 6, DuSecond, DuMillisecond, 100, 1000, 2},
    {DuSecond, 7, 14, DuSecond, DuSecond, 1, 5, 5},
    {DuMillisecond, 0, 2, DuMillisecond, DuMillisecond, 1, 2, 2},
    {DuMillisecond, 3, 5, DuMillisecond, DuMillisecond, 1, 5, 5},
    {DuMillisecond, 6, 14, DuMillisecond, DuMillisecond, 1, 5, 10},
    {DuMillisecond, 15, 24, DuMillisecond, DuMillisecond, 1, 10, 20},
    {DuMillisecond, 25, 49, DuMillisecond, DuMillisecond, 1, 25, 25},
    {DuMillisecond, 50, 99, DuMillisecond, DuMillisecond, 2, 50, 50},
    {DuMillisecond, 100, 199, DuMillisecond, DuMillisecond, 5, 100, 100},
    {DuMillisecond, 200, 499, DuMillisecond, DuMillisecond, 10, 250, 250},
    {DuMillisecond, 500, 899, DuMillisecond, DuMillisecond, 25, 250, 500},
    {DuMillisecond, 900, kInf, DuMillisecond, DuMillisecond, 50, 500, 1000},
}};
// clang-format on

// The span that leads from a coarser unit to the rows of the next finer one.
constexpr std::array<double, 7> kLeadSpan{1, 1, 9, 3, 3, 1, kInf};

// Year, month and day all fall to the default and give kDay; callers step years and months through
// calendar dates, not through this length.
qint64 UnitMsecs(TRtDateUnit unit)
{
    switch (unit) {
    case DuHour:
        return kHour;
    case DuMinute:
        return kMinute;
    case DuSecond:
        return kSecond;
    case DuMillisecond:
        return 1;
    default:
        return kDay;
    }
}

// The value of a time of day in a unit: hour, minute, second or millisecond.
int TimeComponent(qint64 time, TRtDateUnit unit)
{
    // The hour is counted from midnight (0..23); minute, second and millisecond are their place
    // within the next larger unit. Units coarser than an hour give 0.
    switch (unit) {
    case DuHour:
        return static_cast<int>(time / kHour);
    case DuMinute:
        return static_cast<int>(time / kMinute % 60);
    case DuSecond:
        return static_cast<int>(time / kSecond % 60);
    case DuMillisecond:
        return static_cast<int>(time % 1000);
    default:
        return 0;
    }
}

qint64 FloorTo(qint64 x, qint64 unit)
{
    return FloorDiv(x, unit) * unit;
}

// Rounds up through negation: CeilTo(1500, 1000) = -FloorDiv(-1500, 1000) * 1000 = -(-2) * 1000 =
// 2000, and a value already on a multiple stays where it is.
qint64 CeilTo(qint64 x, qint64 unit)
{
    return -FloorDiv(-x, unit) * unit;
}

qint64 FirstOfMonth(qint64 msecs)
{
    const QDate d = DateOf(msecs);
    return MsecsOf(QDate(d.year(), d.month(), 1));
}

// The end in whole units: start down, stop up.
void TrimEnds(qint64& a, qint64& b, bool zoomed, const TRtDatePlan& plan)
{
    // The checks run from fine to coarse, and each one that holds overwrites the last, so the
    // coarsest wins: DuHour ends on whole hours, DuDay and coarser on whole days, DuMillisecond
    // gets none. This relies on the units being ordered from year down to millisecond.
    const TRtDateUnit unit = plan.MajorUnit;
    qint64 whole = 0;
    if (unit < DuMillisecond)
        whole = kSecond;
    if (unit < DuSecond)
        whole = kMinute;
    if (unit < DuMinute)
        whole = kHour;
    if (unit < DuHour)
        whole = kDay;
    if (whole > 0) {
        a = FloorTo(a, whole);
        b = CeilTo(b, whole);
    }
    // Month trimming also covers a day plan whose minor unit is the month, unless zoomed.
    const bool months = unit == DuMonth || unit == DuYear || (unit == DuDay && plan.MinorUnit == DuMonth && !zoomed);
    if (months) {
        a = FirstOfMonth(a);
        // b moves to the first of the next month unless it already lies at midnight on a first, so
        // a stop already on a boundary is not pushed one month further.
        if (DateOf(b).day() != 1 || TimeOf(b) != 0)
            b = MsecsOf(DateOf(FirstOfMonth(b)).addMonths(1));
    }
    // Year plans widen once more, from month starts to 1 January of each end's year.
    if (unit == DuYear) {
        const QDate da = DateOf(a);
        a = MsecsOf(QDate(da.year(), 1, 1));
        const QDate db = DateOf(b);
        if (db.month() != 1 || db.day() != 1 || TimeOf(b) != 0)
            b = MsecsOf(QDate(db.year(), 1, 1).addYears(1));
    }
}

int FloorToStep(int v, int step)
{
    return static_cast<int>(FloorDiv(v, step) * step);
}

int CeilToStep(int v, int step)
{
    return static_cast<int>(-FloorDiv(-v, step) * step);
}

// The value of each end in MajorUnit moved to a multiple of step.
void AlignEnds(qint64& a, qint64& b, int step, const TRtDatePlan& plan)
{
    // A step of zero or less leaves both ends where TrimEnds put them.
    if (step <= 0)
        return;
    switch (plan.MajorUnit) {
    case DuYear: {
        const QDate da = DateOf(a);
        // A date that does not exist, such as 29 February in a year that is not a leap year, fails
        // isValid and leaves that end as it was.
        const QDate newA(FloorToStep(da.year(), step), da.month(), da.day());
        if (newA.isValid())
            a = MsecsOf(newA, TimeOf(a));
        const QDate db = DateOf(b);
        const QDate newB(CeilToStep(db.year(), step), db.month(), db.day());
        if (newB.isValid())
            b = MsecsOf(newB, TimeOf(b));
        break;
    }
    case DuMonth: {
        const QDate da = DateOf(a);
        a = MsecsOf(QDate(da.year(), FloorToStep(da.month() - 1, step) + 1, 1), TimeOf(a));
        const QDate db = DateOf(b);
        // b is built as 1 January plus the rounded-up months, so it can roll into the next year:
        // November (10 counted from 0) with step 3 rounds up to 12, which gives 1 January of the
        // following year.
        b = MsecsOf(QDate(db.year(), 1, 1).addMonths(CeilToStep(db.month() - 1, step)), TimeOf(b));
        break;
    }
    // Day ends are not aligned here; BuildDateTicks picks major day ticks by counting whole days
    // from the start.
    case DuDay:
        break;
    // Example: a at minute 47 with step 15 gives FloorToStep(47, 15) = 45, so a moves back 2
    // minutes; b at minute 47 moves forward 13 minutes to 60, which is the next whole hour.
    default: {
        const qint64 unit = UnitMsecs(plan.MajorUnit);
        const int va = TimeComponent(TimeOf(a), plan.MajorUnit);
        a -= static_cast<qint64>(va - FloorToStep(va, step)) * unit;
        const int vb = TimeComponent(TimeOf(b), plan.MajorUnit);
        b += static_cast<qint64>(CeilToStep(vb, step) - vb) * unit;
        break;
    }
    }
}

// The span from a to b in the plan's MajorUnit.
double SpanInMajorUnit(qint64 a, qint64 b, TRtDateUnit unit)
{
    const QDate da = DateOf(a);
    const QDate db = DateOf(b);
    switch (unit) {
    case DuYear:
        // The day of the month is ignored; TrimEnds has already moved both ends of a month or year
        // plan to the first of a month.
        return (db.year() - da.year()) + (db.month() - da.month()) / 12.0;
    case DuMonth:
        return (db.year() - da.year()) * 12.0 + (db.month() - da.month());
    default:
        return static_cast<double>(b - a) / static_cast<double>(UnitMsecs(unit));
    }
}

} // namespace

qint64 DaysToMsecs(double days)
{
    // NaN fails both comparisons and ends at the lower clamp; values beyond ±9.0e15 ms are held at
    // that bound.
    const double ms = RoundHalfEven(days * static_cast<double>(kDay));
    constexpr double kLimit = 9.0e15;
    if (!(ms > -kLimit))
        return static_cast<qint64>(-kLimit);
    if (!(ms < kLimit))
        return static_cast<qint64>(kLimit);
    return static_cast<qint64>(ms);
}

double MsecsToDays(qint64 msecs)
{
    return static_cast<double>(msecs) / static_cast<double>(kDay);
}

QDateTime DateTimeFromDays(double days)
{
    const qint64 ms = DaysToMsecs(days);
    // TimeOf lies in 0..kDay-1, so the cast to int cannot overflow.
    return QDateTime(DateOf(ms), QTime::fromMSecsSinceStartOfDay(static_cast<int>(TimeOf(ms))), Qt::UTC);
}

double DaysFromDateTime(const QDateTime& dateTime)
{
    // Converting to UTC first makes the same instant give the same number of days whatever the
    // time zone of the input.
    const QDateTime utc = dateTime.toUTC();
    return MsecsToDays(MsecsOf(utc.date(), utc.time().msecsSinceStartOfDay()));
}

bool ChooseDatePlan(double days, TRtDatePlan& plan)
{
    // The spans are the range in years, months (365.25 / 12 = 30.4375 days), days, hours, minutes,
    // seconds and milliseconds, each rounded half to even. Their order must match the numeric
    // values of TRtDateUnit, because row.Unit indexes this array.
    const std::array<double, 7> spans{
        RoundHalfEven(days / 365.25),   RoundHalfEven(days / 30.4375), RoundHalfEven(days),
        RoundHalfEven(days * 24),       RoundHalfEven(days * 1440),    RoundHalfEven(days * 86400),
        RoundHalfEven(days * 86400000),
    };
    // Rows are tried in order, and the first one that matches wins. Example: 0.5 days gives the
    // spans 0, 0, 0 (0.5 rounds to the even 0), 12, ...; no year, month or day row takes a span of
    // 0, and the leads hold, so the hour row 12..23 is chosen: MinorStep 1, MajorStep 3, LabelStep
    // 2.
    for (const TRtPlanRow& row : kPlanRows) {
        bool leads = true;
        // Every coarser unit's span must be no more than its lead span; otherwise a finer row
        // could match a range that is much too long.
        for (int u = 0; u < static_cast<int>(row.Unit) && leads; ++u)
            leads = spans[static_cast<size_t>(u)] <= kLeadSpan[static_cast<size_t>(u)];
        const double span = spans[static_cast<size_t>(row.Unit)];
        if (leads && span >= row.Lo && span <= row.Hi) {
            plan.MinorUnit = row.MinorUnit;
            plan.MajorUnit = row.MajorUnit;
            plan.MinorStep = row.MinorStep;
            plan.MajorStep = row.MajorStep;
            plan.LabelStep = row.LabelStep;
            return true;
        }
    }
    return false;
}

void PlanDateTicks(double& start, double& stop, bool zoomed, TRtDatePlan& plan)
{
    // An empty range is widened by one second (1/86400 of a day).
    if (start == stop)
        stop = start + 1.0 / 86400;
    // The result is ignored: for 10 000 years or more the plan keeps the units and steps it held
    // before.
    ChooseDatePlan(stop - start, plan);
    qint64 a = DaysToMsecs(start);
    qint64 b = DaysToMsecs(stop);
    TrimEnds(a, b, zoomed, plan);
    AlignEnds(a, b, zoomed ? plan.MinorStep : plan.MajorStep, plan);

    // Example: 01:20..13:10 picks the hour row 12..23; trimming gives 01:00..14:00, and aligning
    // to MajorStep 3 gives 00:00..15:00; 15 / MinorStep 1 + 1 = 16 ticks, spaced one hour apart.
    double count = 0;
    if (plan.MajorUnit == DuDay)
        count = RoundHalfEven(static_cast<double>(b - a) / kDay) + 1;
    else
        count = RoundHalfEven(SpanInMajorUnit(a, b, plan.MajorUnit) / plan.MinorStep) + 1;
    // The clamp keeps at least two ticks, so the division below never uses zero.
    plan.TickCount = static_cast<int>(std::clamp(count, 2.0, 1e6));
    start = MsecsToDays(a);
    stop = MsecsToDays(b);
    plan.TickSpacing = (stop - start) / (plan.TickCount - 1);
}

QString DayLabelFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    format.remove(QLatin1Char('y'));
    format = format.trimmed();
    auto isSeparator = [](QChar c) { return !c.isLetter() && c != QLatin1Char('\''); };
    if (!format.isEmpty() && isSeparator(format.front()))
        format.remove(0, 1);
    if (!format.isEmpty() && isSeparator(format.back()))
        format.chop(1);
    return format.trimmed();
}

TRtTickPlan BuildDateTicks(TRtAxisScale& s, const TRtTickOptions& options)
{
    TRtTickPlan plan;
    const TRtDatePlan& p = s.DatePlan;
    s.ValuePerPixel = (s.Stop - s.Start) / s.PixelLength;
    const QLocale& locale = options.Locale;
    const QString dayFormat = DayLabelFormat(locale);
    // Month names are shortened once the range covers more than about three months.
    const bool shortMonths = RoundHalfEven((s.Stop - s.Start) / 30.4375) > 3;
    const qint64 t0 = DaysToMsecs(s.Start);
    qint64 t = t0;
    plan.TickCount = p.TickCount;

    for (int k = 0; k < p.TickCount; ++k) {
        const double value = MsecsToDays(t);
        const QDate date = DateOf(t);
        const qint64 timeOfDay = TimeOf(t);
        const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(timeOfDay));
        // t never falls below t0, so the truncating division counts whole days from the first
        // tick.
        const qint64 wholeDays = (t - t0) / kDay;
        TRtTick tick{value, s.ValueToPixel(value), false};

        switch (p.MajorUnit) {
        case DuYear:
            tick.Major = date.year() % p.MajorStep == 0;
            break;
        case DuMonth:
            tick.Major = (date.month() - 1) % p.MajorStep == 0;
            break;
        case DuDay:
            // A monthly day plan makes the first of each month major, and a weekly one makes each
            // Monday major; otherwise every MajorStep-th day from the start is major.
            if (p.MinorUnit == DuMonth)
                tick.Major = date.day() == 1;
            else if (p.MinorStep == 7)
                tick.Major = date.dayOfWeek() == Qt::Monday;
            else
                tick.Major = wholeDays % p.MajorStep == 0;
            break;
        default:
            tick.Major = TimeComponent(timeOfDay, p.MajorUnit) % p.MajorStep == 0;
            break;
        }

        if (tick.Major && options.ShowScaleLabels) {
            QString text;
            bool labelled = false;
            switch (p.MinorUnit) {
            case DuYear:
                labelled = date.year() % p.LabelStep == 0;
                text = QString::number(date.year());
                break;
            case DuMonth:
                labelled = (date.month() - 1) % p.LabelStep == 0;
                text = locale.monthName(date.month(), shortMonths ? QLocale::ShortFormat : QLocale::LongFormat);
                break;
            case DuDay:
                // A day is labelled only on a tick at midnight.
                labelled = time.hour() == 0 && (p.LabelStep == 1 || wholeDays % p.LabelStep == 0);
                text = locale.toString(date, dayFormat);
                break;
            case DuHour:
                labelled = time.hour() % p.LabelStep == 0;
                text = time.toString(QStringLiteral("hh:mm"));
                break;
            case DuMinute:
                labelled = time.minute() % p.LabelStep == 0;
                text = time.toString(QStringLiteral("hh:mm"));
                break;
            case DuSecond:
                labelled = true;
                text = time.toString(QStringLiteral("hh:mm:ss"));
                break;
            case DuMillisecond:
                labelled = time.msec() % p.LabelStep == 0;
                // Example: "12:00:00.500" loses two zeros and becomes "12:00:00.5"; "12:00:00.000"
                // keeps one zero, "12:00:00.0".
                text = time.toString(QStringLiteral("hh:mm:ss")) + locale.decimalPoint() +
                       time.toString(QStringLiteral("zzz"));
                // Up to two trailing zeros of the milliseconds go.
                for (int i = 0; i < 2 && text.endsWith(QLatin1Char('0')); ++i)
                    text.chop(1);
                break;
            }
            if (labelled)
                plan.Labels.push_back({value, tick.Pixel, text});
        }
        plan.Ticks.push_back(tick);

        switch (p.MajorUnit) {
        case DuYear:
            t = MsecsOf(date.addYears(p.MinorStep), timeOfDay);
            break;
        case DuMonth:
            t = MsecsOf(date.addMonths(p.MinorStep), timeOfDay);
            break;
        case DuDay:
            // A weekly plan still steps one day at a time, so every day gets a tick and Mondays
            // stand out as major.
            t += (p.MinorStep == 7 ? 1 : p.MinorStep) * kDay;
            break;
        default:
            t += p.MinorStep * UnitMsecs(p.MajorUnit);
            break;
        }
    }

    // Year and month names stand centred in the interval they name.
    if (!s.Vertical && (p.MinorUnit == DuYear || p.MinorUnit == DuMonth) && p.LabelStep == 1 && !plan.Labels.empty()) {
        for (size_t i = 0; i + 1 < plan.Labels.size(); ++i)
            plan.Labels[i].Pixel = (plan.Labels[i].Pixel + plan.Labels[i + 1].Pixel) / 2;
        plan.Labels.pop_back();
        plan.LabelsCentred = true;
    }
    return plan;
}

} // namespace qlx
