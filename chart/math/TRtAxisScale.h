// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TRtAxisKinds.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <vector>

namespace qlx {

// The date-time tick plan: MajorUnit is the unit the ticks step in, MinorStep
// that step, MajorStep the major-tick modulus (also the rounding step of the
// ends), MinorUnit the unit of the label rule and LabelStep its modulus.
struct TRtDatePlan {
    TRtDateUnit MinorUnit = DuYear;
    TRtDateUnit MajorUnit = DuYear;
    int MinorStep = 25;
    int MajorStep = 100;
    int LabelStep = 500;
    int TickCount = 2;
    // Days between planned ticks.
    double TickSpacing = 0;
};

// The scale of one axis without its widget: the range, the tick parts, the label
// exponent and decimals and the mapping between values and pixels. The widget
// publishes these values; everything here runs without a display.
class TRtAxisScale {
public:
    // Settings the widget copies in.
    TRtAxScaling Scaling = AxNormal;
    TRtAxEnd StartEnd = AxAutoRange;
    TRtAxEnd StopEnd = AxAutoRange;
    TRtAxEndRounding EndRounding = RndToMajorZoomToMinor;
    bool AutoTicks = true;
    int ExtraDigits = 0;
    int MaxExpForScaleExp = 3;
    int MinExpForScaleExp = -2;
    bool Vertical = true;
    bool Twisted = false;

    double Start = 0;
    double Stop = 100;
    // Relative tick steps: a linear step is part x 10^RangeExponent; on log axes
    // the parts count decades or decade fractions.
    double TickPart = 0.05;
    double MajorTickPart = 0.1;
    double LabelPart = 0.5;

    // Results of PrepareScale.
    int RangeExponent = 2;
    int LabelExponent = 0;
    int LabelDecimals = 0;
    bool UseExponentLabel = false;
    double LogStart = 0;
    double LogStop = 2;
    TRtDatePlan DatePlan;

    // Placement, set by the layout; ValuePerPixel by the tick builders.
    int OriginX = 30;
    int OriginY = 30;
    int PixelLength = 340;
    double ValuePerPixel = 1;

    // Tick-part tables at i = 1..10 (i is clamped into that range).
    static double MinorTablePart(int i);
    static double MajorTablePart(int i);
    static double LabelTablePart(int i);

    // Repairs a candidate range, rounds its ends by EndRounding (zoomed selects
    // the zoom variant) and derives the tick parts, exponents and decimals.
    void PrepareScale(double& start, double& stop, bool zoomed);

    // Pixel along the axis in the control's own coordinates; -1000 when the value
    // cannot be mapped. A non-positive value on a log axis lies one pixel beyond
    // the Start end.
    int ValueToPixel(double x) const;
    // Raises EConvertError "Axis scaling not supportet" for an unknown scaling.
    double PixelToValue(int pixel) const;

    // The text of a linear scale label at x.
    QString FormatScaleValue(double x) const;

    bool Reversed() const { return Vertical != Twisted; }
    int Origin() const { return Vertical ? OriginY : OriginX; }

private:
    // Which table (minor or major) rounds the ends now; false for no rounding.
    bool RoundingPart(bool zoomed, bool& major) const;
    void PrepareLinear(double& start, double& stop, bool zoomed);
    void PrepareLog(double& start, double& stop, bool zoomed);
    void PrepareRubrics(double& start, double& stop, bool zoomed);
};

struct TRtTick {
    double Value = 0;
    int Pixel = 0;
    bool Major = false;
};

struct TRtPlannedLabel {
    double Value = 0;
    // Where the label is anchored along the axis.
    int Pixel = 0;
    QString Text;
};

// What the tick builders hand to the widget: ticks, labels and the extras some
// scalings ask for.
struct TRtTickPlan {
    std::vector<TRtTick> Ticks;
    std::vector<TRtPlannedLabel> Labels;
    // The number of ticks the axis reports (the planned count on date axes).
    int TickCount = 0;
    // Linear axes with an exponent label: its text and the value handed to the
    // label event (the exponent).
    bool HasExponentLabel = false;
    QString ExponentText;
    // Rubric labels stand half a label step further along the axis.
    int LabelShift = 0;
    // Year and month labels stand centred in their interval: no label width is
    // reserved at the axis ends.
    bool LabelsCentred = false;
    // Rubric axes given Stop <= Start have Stop raised to Start + 1.
    bool StopRaised = false;
};

struct TRtTickOptions {
    bool ShowScaleLabels = true;
    // The crossing point of a graph with ZeroOrigin gets no label.
    bool SuppressZeroLabel = false;
    QStringList Rubrics;
    // Short date format, month names and decimal separator of date labels.
    QLocale Locale = QLocale::system();
};

// Each builder first repairs degenerate tick parts in the scale, sets
// ValuePerPixel and then lists ticks and labels.
TRtTickPlan BuildLinearTicks(TRtAxisScale& scale, const TRtTickOptions& options);
TRtTickPlan BuildLogTicks(TRtAxisScale& scale, const TRtTickOptions& options);
TRtTickPlan BuildDateTicks(TRtAxisScale& scale, const TRtTickOptions& options);
TRtTickPlan BuildRubricTicks(TRtAxisScale& scale, const TRtTickOptions& options);
TRtTickPlan BuildScaleTicks(TRtAxisScale& scale, const TRtTickOptions& options);

} // namespace qlx
