// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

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
    // An int underneath: an ordinal from a file that names no scaling is a value the
    // scale can hold (and refuse) rather than one the language leaves undefined.
    enum TRtAxScaling : int { AxNormal, AxLog, AxLogEE, AxDateTime, AxRubrics };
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
// The enumerators by their bare names, as the code reads them. (Spelled out:
// "using enum" crashes the clang that builds the fuzz targets.)
inline constexpr TRtAxisPos AxBottomPos = TRtAxisKinds::AxBottomPos;
inline constexpr TRtAxisPos AxLeftPos = TRtAxisKinds::AxLeftPos;
inline constexpr TRtAxisPos AxTopPos = TRtAxisKinds::AxTopPos;
inline constexpr TRtAxisPos AxRightPos = TRtAxisKinds::AxRightPos;
inline constexpr TRtAxisPos AxFreeFloating = TRtAxisKinds::AxFreeFloating;
inline constexpr TRtAxScaling AxNormal = TRtAxisKinds::AxNormal;
inline constexpr TRtAxScaling AxLog = TRtAxisKinds::AxLog;
inline constexpr TRtAxScaling AxLogEE = TRtAxisKinds::AxLogEE;
inline constexpr TRtAxScaling AxDateTime = TRtAxisKinds::AxDateTime;
inline constexpr TRtAxScaling AxRubrics = TRtAxisKinds::AxRubrics;
inline constexpr TRtAxEnd AxAutoRange = TRtAxisKinds::AxAutoRange;
inline constexpr TRtAxEnd AxFirstSet = TRtAxisKinds::AxFirstSet;
inline constexpr TRtAxEnd AxFixed = TRtAxisKinds::AxFixed;
inline constexpr TRtAxEnd AxMovingSlit = TRtAxisKinds::AxMovingSlit;
inline constexpr TRtAxEndRounding RndToMajorZoomToMinor = TRtAxisKinds::RndToMajorZoomToMinor;
inline constexpr TRtAxEndRounding RndToMajorZoomToNothing = TRtAxisKinds::RndToMajorZoomToNothing;
inline constexpr TRtAxEndRounding RndToMajor = TRtAxisKinds::RndToMajor;
inline constexpr TRtAxEndRounding RndToMinorZoomToNothing = TRtAxisKinds::RndToMinorZoomToNothing;
inline constexpr TRtAxEndRounding RndToMinor = TRtAxisKinds::RndToMinor;
inline constexpr TRtAxEndRounding RndNothing = TRtAxisKinds::RndNothing;
inline constexpr TRtDateUnit DuYear = TRtAxisKinds::DuYear;
inline constexpr TRtDateUnit DuMonth = TRtAxisKinds::DuMonth;
inline constexpr TRtDateUnit DuDay = TRtAxisKinds::DuDay;
inline constexpr TRtDateUnit DuHour = TRtAxisKinds::DuHour;
inline constexpr TRtDateUnit DuMinute = TRtAxisKinds::DuMinute;
inline constexpr TRtDateUnit DuSecond = TRtAxisKinds::DuSecond;
inline constexpr TRtDateUnit DuMillisecond = TRtAxisKinds::DuMillisecond;

} // namespace qlx
