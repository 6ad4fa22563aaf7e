// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtAxisScale.h"

#include "RtHelpers.h"
#include "RtMessages.h"
#include "TRtDatePlan.h"
#include "base/ShownNumber.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace qlx {

namespace {

// The three tables are read at i = round(span / 10^e), i from 1 to 10, so a part is a fraction of
// 10^e. For a span of 47 at e = 1, i = 5 picks minor 0.1, major 0.5 and label 1, which are steps
// of 1, 5 and 10.
constexpr std::array<double, 10> kMinorParts{0.02, 0.05, 0.1, 0.1, 0.1, 0.1, 0.2, 0.2, 0.2, 0.2};
constexpr std::array<double, 10> kMajorParts{0.1, 0.25, 0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1};
constexpr std::array<double, 10> kLabelParts{0.2, 0.5, 1, 1, 1, 1, 2, 2, 2, 2};

size_t TableIndex(int i)
{
    // Indexes outside 1..10 read the nearest end of the table: 0 reads entry 1 and 12 reads entry
    // 10.
    return static_cast<size_t>(std::clamp(i, 1, 10) - 1);
}

// i = round(span / 10^e), the table index of a span at exponent e.
int SpanIndex(double span, int e)
{
    // For example, a span of 3.4 at e = 0 gives 3. Anything that rounds below 1 or above 10 is
    // held at the ends.
    return std::clamp(RoundToInt(span / IntPowerOfTen(e)), 1, 10);
}

// Fixed notation; a value that rounds to zero never reads "-0".
QString FixedText(double x, int decimals)
{
    decimals = std::clamp(decimals, 0, 18);
    // Magnitudes of 1e16 or more switch to 16 significant digits instead of fixed notation. The
    // decimals were clamped to 0..18 first.
    QString text = std::fabs(x) >= 1e16 ? FloatToTextGeneralDigits(x, 16) : QString::number(x, 'f', decimals);
    // For example, -0.004 with 2 decimals prints "-0.00". Every character after the sign is '0' or
    // '.', so the sign is dropped and the text reads "0.00".
    if (text.startsWith(QLatin1Char('-'))) {
        bool allZero = true;
        for (int i = 1; i < text.size() && allZero; ++i)
            allZero = text[i] == QLatin1Char('0') || text[i] == QLatin1Char('.');
        if (allZero)
            text.remove(0, 1);
    }
    return text;
}

} // namespace

double TRtAxisScale::MinorTablePart(int i)
{
    return kMinorParts[TableIndex(i)];
}

double TRtAxisScale::MajorTablePart(int i)
{
    return kMajorParts[TableIndex(i)];
}

double TRtAxisScale::LabelTablePart(int i)
{
    return kLabelParts[TableIndex(i)];
}

// Unzoomed, the first variant rounds to major steps and the zoomed one to minor steps. The
// ZoomToNothing variants report no rounding while zoomed.
bool TRtAxisScale::RoundingPart(bool zoomed, bool& major) const
{
    switch (EndRounding) {
    case RndToMajorZoomToMinor:
        major = !zoomed;
        return true;
    case RndToMajorZoomToNothing:
        major = true;
        return !zoomed;
    case RndToMajor:
        major = true;
        return true;
    case RndToMinorZoomToNothing:
        major = false;
        return !zoomed;
    case RndToMinor:
        major = false;
        return true;
    case RndNothing:
        // RndNothing leaves the switch. So does an ordinal outside the enumeration, and both
        // report no rounding.
        break;
    }
    return false;
}

void TRtAxisScale::PrepareScale(double& start, double& stop, bool zoomed)
{
    // A reversed or non-finite range is replaced by 0..100 on linear axes and by 1..10 for every
    // other scaling.
    if (start > stop || !std::isfinite(start) || !std::isfinite(stop)) {
        if (Scaling == AxNormal) {
            start = 0;
            stop = 100;
        } else {
            start = 1;
            stop = 10;
        }
    }
    // An ordinal that names no scaling matches no case, so the range and the parts stay as they
    // are.
    switch (Scaling) {
    case AxNormal:
        PrepareLinear(start, stop, zoomed);
        break;
    case AxLog:
    case AxLogEE:
        PrepareLog(start, stop, zoomed);
        break;
    case AxDateTime:
        PlanDateTicks(start, stop, zoomed, DatePlan);
        break;
    case AxRubrics:
        PrepareRubrics(start, stop, zoomed);
        break;
    }
}

void TRtAxisScale::PrepareLinear(double& start, double& stop, bool zoomed)
{
    // An empty range is widened by d, which is 10 to the exponent of the value, or 1 at zero.
    // Auto-ranged ends move outward. When neither end is auto, stop still moves, so the range is
    // never left empty.
    if (start == stop) {
        const double d = start == 0 ? 1 : IntPowerOfTen(DecimalExponent(start));
        const bool autoStart = StartEnd == AxAutoRange;
        const bool autoStop = StopEnd == AxAutoRange;
        if (autoStart)
            start -= d;
        if (autoStop || !autoStart)
            stop += d;
    }
    if (AutoTicks)
        TickPart = 0.02;

    const int e = DecimalExponent(stop - start);
    RangeExponent = e;
    bool major = false;
    // Rounding uses the exponent of the unrounded span. For 3..97 the span is 94 at e = 1, so i =
    // 9 and the major part 1 rounds the ends to 0..100. That span has exponent 2, which is why
    // RangeExponent is derived again afterwards.
    if (RoundingPart(zoomed, major)) {
        const int i = SpanIndex(stop - start, e);
        const double part = major ? MajorTablePart(i) : MinorTablePart(i);
        start = RoundDownToStep(e, part, start);
        stop = RoundUpToStep(e, part, stop);
    }

    RangeExponent = DecimalExponent(stop - start);
    if (AutoTicks) {
        const int i = SpanIndex(stop - start, RangeExponent);
        TickPart = MinorTablePart(i);
        MajorTickPart = MajorTablePart(i);
        LabelPart = LabelTablePart(i);
    }

    // The exponent of the larger end; an end at exactly 0 says nothing.
    if (start == 0 && stop == 0)
        LabelExponent = 0;
    else if (start == 0)
        LabelExponent = DecimalExponent(stop);
    else if (stop == 0)
        LabelExponent = DecimalExponent(start);
    else
        LabelExponent = std::max(DecimalExponent(start), DecimalExponent(stop));

    // The decimals are counted relative to LabelExponent. FormatScaleValue subtracts LabelExponent
    // for plain labels and applies the count directly to the scaled mantissa for exponent labels.
    LabelDecimals = LabelExponent + SignificantDigits(LabelPart) - RangeExponent - DecimalExponent(LabelPart) - 1;
    // An exponent label is used when the larger end's exponent exceeds MaxExpForScaleExp and is at
    // least the decimal count, or when it falls below MinExpForScaleExp.
    UseExponentLabel =
        (LabelExponent > MaxExpForScaleExp && LabelExponent >= LabelDecimals) || LabelExponent < MinExpForScaleExp;
    LabelDecimals += ExtraDigits;
    if (ExtraDigits >= 1 && !UseExponentLabel && LabelExponent + ExtraDigits >= LabelDecimals)
        LabelDecimals = LabelExponent + ExtraDigits;
}

void TRtAxisScale::PrepareLog(double& start, double& stop, bool zoomed)
{
    // A log axis cannot reach zero, so a non-positive start becomes 1e-10 and a non-positive stop
    // becomes 1.
    if (start <= 0)
        start = 1e-10;
    if (stop <= 0)
        stop = 1;
    if (AutoTicks) {
        // c is the range in decades. For c = 22, third = 7 rounds up to a major step of 9 decades.
        // Minor ticks then fall every decade, because 22 is at most 63, and labels fall every 9
        // decades.
        const int c = RoundToInt(std::log10(stop) - std::log10(start));
        RangeExponent = c;
        if (c <= 6) {
            TickPart = 0.1;
            MajorTickPart = 1;
            LabelPart = 1;
        } else if (c <= 12) {
            TickPart = 0.1;
            MajorTickPart = 1;
            LabelPart = 3;
        } else {
            const int third = c / 3;
            MajorTickPart = RoundUpToStep(0, 3, third);
            TickPart = c <= 63 ? 1 : MajorTickPart / 3;
            LabelPart = MajorTickPart;
        }
    }
    bool major = false;
    if (RoundingPart(zoomed, major)) {
        const double part = major ? MajorTickPart : TickPart;
        start = LogRoundDown(part, MajorTickPart, start);
        stop = LogRoundUp(part, MajorTickPart, stop);
    }
    // ValueToPixel and PixelToValue work from these logarithms of the rounded ends.
    LogStart = std::log10(start);
    LogStop = std::log10(stop);
    RangeExponent = RoundToInt(LogStop - LogStart);
    if (LabelPart < TickPart)
        LabelPart = TickPart;
}

void TRtAxisScale::PrepareRubrics(double& start, double& stop, bool zoomed)
{
    // Without AutoTicks the rubric ends stay unrounded, whatever EndRounding says.
    if (!AutoTicks)
        return;
    TickPart = 1;
    MajorTickPart = 1;
    LabelPart = 1;
    RangeExponent = 0;
    bool major = false;
    if (RoundingPart(zoomed, major)) {
        // Both parts are 1 here, so either choice rounds the ends to whole rubric positions.
        const double part = major ? MajorTickPart : TickPart;
        start = RoundDownToStep(0, part, start);
        stop = RoundUpToStep(0, part, stop);
    }
}

int TRtAxisScale::ValueToPixel(double x) const
{
    constexpr int kFailed = -1000;
    const int origin = Origin();
    const bool reversed = Reversed();
    double n = 0;
    switch (Scaling) {
    case AxNormal:
    case AxDateTime:
    case AxRubrics:
        n = (x - Start) / ValuePerPixel;
        break;
    case AxLog:
    case AxLogEE:
        // Nothing of a log axis lies at or below 0: such values sit just
        // outside the Start end, whichever way the axis runs.
        if (x <= 0)
            return reversed ? origin + PixelLength + 1 : origin - 1;
        n = (std::log10(x) - LogStart) / ValuePerPixel;
        break;
    default:
        return kFailed;
    }
    int k = 0;
    // An n that cannot be rounded into an int fails here instead of overflowing.
    if (!TryRoundToInt(n, k))
        return kFailed;
    // A reversed axis counts back from origin + PixelLength. For example, origin 30, length 340
    // and k = 40 give pixel 330. The sum is formed in long long so the int range can be checked.
    const long long pixel = static_cast<long long>(origin) + (reversed ? static_cast<long long>(PixelLength) - k : k);
    if (pixel < std::numeric_limits<int>::min() || pixel > std::numeric_limits<int>::max())
        return kFailed;
    return static_cast<int>(pixel);
}

double TRtAxisScale::PixelToValue(int pixel) const
{
    // This inverts ValueToPixel without rounding. d is the distance from the Start end in pixels.
    const double a = static_cast<double>(pixel) - Origin();
    const double d = Reversed() ? PixelLength - a : a;
    switch (Scaling) {
    case AxLog:
    case AxLogEE:
        return PowerOfTen(LogStart + d * ValuePerPixel);
    case AxNormal:
    case AxDateTime:
    case AxRubrics:
        return Start + d * ValuePerPixel;
    }
    // This is reached only by an ordinal outside the enumeration.
    throw EConvertError(RtMsg::AxisScalingNotSupported);
}

QString TRtAxisScale::FormatScaleValue(double x) const
{
    // For example, 25000 with LabelExponent 4 and 1 decimal prints "2.5", and the exponent is
    // shown in a separate label.
    if (UseExponentLabel)
        return ShownNumber(FixedText(x / IntPowerOfTen(LabelExponent), LabelDecimals));
    // The count is taken relative to LabelExponent. A negative result means whole numbers.
    const int decimals = LabelDecimals - LabelExponent;
    return ShownNumber(FixedText(x, decimals > 0 ? decimals : 0));
}

TRtTickPlan BuildScaleTicks(TRtAxisScale& scale, const TRtTickOptions& options)
{
    switch (scale.Scaling) {
    case AxNormal:
        return BuildLinearTicks(scale, options);
    case AxLog:
    case AxLogEE:
        return BuildLogTicks(scale, options);
    case AxDateTime:
        return BuildDateTicks(scale, options);
    case AxRubrics:
        return BuildRubricTicks(scale, options);
    }
    // A scaling ordinal outside the enumeration gets an empty plan with no ticks and no labels.
    return {};
}

} // namespace qlx
