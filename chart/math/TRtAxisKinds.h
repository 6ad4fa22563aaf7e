#pragma once

#include <QObject>

namespace qlx {

// The axis enumerations, in their published order (the ordinals are what forms
// and property links store). A gadget so that the widget can publish them with
// their names while the scale maths stays free of widgets.
class TRtAxisKinds {
    Q_GADGET
public:
    enum TRtAxisPos { AxBottomPos, AxLeftPos, AxTopPos, AxRightPos, AxFreeFloating };
    Q_ENUM(TRtAxisPos)

    // AxNormal is linear; AxLog labels plain numbers, AxLogEE powers of ten;
    // AxDateTime values are days since 1899-12-30; AxRubrics are named categories.
    enum TRtAxScaling { AxNormal, AxLog, AxLogEE, AxDateTime, AxRubrics };
    Q_ENUM(TRtAxScaling)

    enum TRtAxEnd { AxAutoRange, AxFirstSet, AxFixed, AxMovingSlit };
    Q_ENUM(TRtAxEnd)

    enum TRtAxEndRounding {
        RndToMajorZoomToMinor,
        RndToMajorZoomToNothing,
        RndToMajor,
        RndToMinorZoomToNothing,
        RndToMinor,
        RndNothing
    };
    Q_ENUM(TRtAxEndRounding)

    // Units of the date-time plan, coarsest first.
    enum TRtDateUnit { DuYear, DuMonth, DuDay, DuHour, DuMinute, DuSecond, DuMillisecond };
    Q_ENUM(TRtDateUnit)
};

using TRtAxisPos = TRtAxisKinds::TRtAxisPos;
using TRtAxScaling = TRtAxisKinds::TRtAxScaling;
using TRtAxEnd = TRtAxisKinds::TRtAxEnd;
using TRtAxEndRounding = TRtAxisKinds::TRtAxEndRounding;
using TRtDateUnit = TRtAxisKinds::TRtDateUnit;
using enum TRtAxisKinds::TRtAxisPos;
using enum TRtAxisKinds::TRtAxScaling;
using enum TRtAxisKinds::TRtAxEnd;
using enum TRtAxisKinds::TRtAxEndRounding;
using enum TRtAxisKinds::TRtDateUnit;

} // namespace qlx
