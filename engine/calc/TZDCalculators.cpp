// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TZDCalculators.h"

#include "base/TIniFile.h"
#include "engine/core/TGlobals.h"

#include <numbers>

namespace qlx {

namespace {

constexpr double kPi = std::numbers::pi;
// The sensor is read every 1.25 ms: 1000 / 1.25 / IntervalCount results per second.
constexpr double kReadingMs = 1.25;

} // namespace

// The name is stored before LoadDefinition because LoadDefinition reads the ini section named by
// m_className. Reset leaves m_readingCounter as it is.
void TZDCalculator::Initialize(const QString& className)
{
    m_className = className;
    Reset();
    LoadDefinition();
}

void TZDCalculator::Reset()
{
    m_started = false;
    m_hasPrevious = false;
    m_origin = 0.0;
}

// Take a fresh calculator with IntervalCount 3. The first reading sets the origin and returns true
// with out 0. The next two readings return false, and the third returns true with the angle since
// the origin, and so on for every third reading. With IntervalCount 0 or less, every reading gives
// a result.
bool TZDCalculator::FeedReading(double& reading, double& out)
{
    out = reading;
    bool result = true;
    // The counter advances only once the calculator has started, so the reading that sets the
    // origin never counts toward the interval.
    if (m_intervalCount > 0 && m_started) {
        ++m_readingCounter;
        // ">=": a count lowered between runs must not leave the counter past it forever.
        if (m_readingCounter >= m_intervalCount)
            m_readingCounter = 0;
        else
            result = false;
    }
    if (!m_started) {
        m_origin = reading;
        out = reading - m_origin;
        m_current = m_previous = out;
        m_started = true;
        return true;
    }
    // On a false return, out still holds the raw reading copied on the first line. Previous and
    // current move only on a result, so the speed kinds always compare two delivered angles.
    if (result) {
        out = reading - m_origin;
        m_hasPrevious = true;
        m_previous = m_current;
        m_current = out;
    }
    return result;
}

void TZDCalculator::LoadDefinition()
{
    // Missing keys leave the caption, unit and variable name empty and Socket at 0.
    const TIniFile ini(Globals().LanguageDir + QStringLiteral("ZD.ini"));
    m_caption = ini.ReadString(m_className, QStringLiteral("caption"), QString());
    m_unitName = ini.ReadString(m_className, QStringLiteral("unitname"), QString());
    m_socket = ini.ReadInteger(m_className, QStringLiteral("Socket"), 0);
    m_varName = ini.ReadString(m_className, QStringLiteral("Varname"), QString());
}

bool TZDCalc_Wheel_Angle::FeedReading(double& reading, double& out)
{
    const bool result = TZDCalculator::FeedReading(reading, out);
    // m_current replaces the base's out, so a false return leaves the last delivered angle in out
    // rather than the raw reading.
    out = m_current;
    return result;
}

bool TZDCalc_Gear_Angle::FeedReading(double& reading, double& out)
{
    const bool result = TZDCalculator::FeedReading(reading, out);
    out = m_current;
    return result;
}

bool TZDCalc_Wheel_Displacement::FeedReading(double& reading, double& out)
{
    const bool result = TZDCalculator::FeedReading(reading, out);
    // This is Param times the angle in radians: a radius of 2 at 90 degrees gives 2 × π / 2 ≈
    // 3.14.
    out = m_param * kPi * m_current / 180.0;
    return result;
}

bool TZDCalc_Gear_Displacement::FeedReading(double& reading, double& out)
{
    const bool result = TZDCalculator::FeedReading(reading, out);
    // This scales out as the base left it, not m_current.
    out = m_param * out;
    return result;
}

bool TZDCalc_Wheel_AngleSpeedRadian::FeedReading(double& reading, double& out)
{
    // The first reading returns true from the base but sets no previous value, so it never yields
    // a speed.
    if (!TZDCalculator::FeedReading(reading, out) || !m_hasPrevious || m_intervalCount <= 0)
        return false;
    // Readings are kReadingMs apart, so results are 1.25 × IntervalCount ms apart. With
    // IntervalCount 8 (10 ms) and a change of 1.8 degrees, 0.0314 rad / 0.01 s ≈ 3.14 rad/s.
    out = (m_current - m_previous) * kPi * 1000.0 / 180.0 / kReadingMs / m_intervalCount;
    return true;
}

bool TZDCalc_Wheel_AngleSpeedLaps::FeedReading(double& reading, double& out)
{
    if (!TZDCalculator::FeedReading(reading, out) || !m_hasPrevious || m_intervalCount <= 0)
        return false;
    // Degrees per result divided by 360 gives turns. A change of 36 degrees every 10 ms
    // (IntervalCount 8) gives 10 turns per second.
    out = (m_current - m_previous) * 1000.0 / 360.0 / kReadingMs / m_intervalCount;
    return true;
}

bool TZDCalc_Wheel_Speed::FeedReading(double& reading, double& out)
{
    if (!TZDCalculator::FeedReading(reading, out) || !m_hasPrevious || m_intervalCount <= 0)
        return false;
    // This is the radian speed times the radius Param: Param 0.02 at 3.14 rad/s gives about 0.063
    // per second.
    out = (m_current - m_previous) * (m_param * kPi * 1000.0) / 180.0 / kReadingMs / m_intervalCount;
    return true;
}

// ---------------------------------------------------------------------------------

TZDCalcRegistry& ZDCalcRegistry()
{
    // The function-local static is built on first use, so Register and Create reach the same
    // registry whichever caller comes first.
    static TZDCalcRegistry registry;
    return registry;
}

namespace {

template <typename Kind>
void registerKind(const char* name)
{
    // The lambda only default-constructs Kind. Reset and LoadDefinition run later, in Initialize,
    // through CreateZDCalculator.
    ZDCalcRegistry().Register(QString::fromLatin1(name), [] { return std::unique_ptr<TZDCalculator>(new Kind); });
}

// One list drives both RegisterZDCalcClasses and UnregisterZDCalcClasses, so both touch the same
// names. A name must have the form TZDCalc_<device>_<calc> for ZDCalcClassName to reach it.
#define QLX_ZD_KIND_LIST(X)                                                                                            \
    X(TZDCalc_Gear_Angle)                                                                                              \
    X(TZDCalc_Gear_Displacement)                                                                                       \
    X(TZDCalc_Wheel_Angle)                                                                                             \
    X(TZDCalc_Wheel_AngleSpeedRadian)                                                                                  \
    X(TZDCalc_Wheel_AngleSpeedLaps)                                                                                    \
    X(TZDCalc_Wheel_Displacement)                                                                                      \
    X(TZDCalc_Wheel_Speed)

} // namespace

void RegisterZDCalcClasses()
{
#define QLX_REGISTER(Kind) registerKind<Kind>(#Kind);
    QLX_ZD_KIND_LIST(QLX_REGISTER)
#undef QLX_REGISTER
}

void UnregisterZDCalcClasses()
{
#define QLX_UNREGISTER(Kind) ZDCalcRegistry().Unregister(QStringLiteral(#Kind));
    QLX_ZD_KIND_LIST(QLX_UNREGISTER)
#undef QLX_UNREGISTER
}

QString ZDCalcClassName(const QString& deviceType, const QString& calcType)
{
    // The words "Wheel" and "Speed" give "TZDCalc_Wheel_Speed".
    return QStringLiteral("TZDCalc_") + deviceType + u'_' + calcType;
}

std::unique_ptr<TZDCalculator> CreateZDCalculator(const QString& className)
{
    QString canonical;
    std::unique_ptr<TZDCalculator> calculator = ZDCalcRegistry().Create(className, &canonical);
    // Initialize gets the name the registry reports in canonical, not the caller's spelling, so
    // LoadDefinition looks up its section under that name.
    calculator->Initialize(canonical);
    return calculator;
}

} // namespace qlx
