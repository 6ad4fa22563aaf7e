// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uGDMKinds.h"

#include <cmath>
#include <numbers>

namespace qlx {

namespace {

// A quantity that may be unknown: an empty edge slot, a parameter the definition
// lacks, or a division by zero. A kind whose inputs are unknown gives no result.
struct Num {
    // A default Num is unknown, and every operator fed an unknown Num returns unknown.
    bool ok = false;
    double v = 0.0;
    Num() = default;
    // The constructor is implicit so that literals such as 100.0 or 1e6 mix with Num in
    // expressions as known values.
    Num(double x)
        : ok(true)
        , v(x)
    { } // NOLINT: constants read as known numbers
};

Num operator+(Num a, Num b)
{
    return a.ok && b.ok ? Num(a.v + b.v) : Num();
}
Num operator-(Num a, Num b)
{
    return a.ok && b.ok ? Num(a.v - b.v) : Num();
}
Num operator*(Num a, Num b)
{
    return a.ok && b.ok ? Num(a.v * b.v) : Num();
}
// A divisor of exactly zero gives unknown, so a zero time gap or a zero parameter yields no result
// rather than an infinity.
Num operator/(Num a, Num b)
{
    return a.ok && b.ok && b.v != 0.0 ? Num(a.v / b.v) : Num();
}
Num abs(Num a)
{
    return a.ok ? Num(std::fabs(a.v)) : Num();
}

constexpr double kPi = std::numbers::pi;

// Negative times read as an empty edge slot; times of zero and above are known.
Num edge(double t)
{
    return t >= 0.0 ? Num(t) : Num();
}
// A time difference in microseconds, in seconds.
Num seconds(Num later, Num earlier)
{
    return (later - earlier) / 1e6;
}

// a1 and a0 are the start and end of gate A's blocking in slot k; b1 and b0 are the same for gate
// B.
Num a1(const TGDMCalculator& c, int k)
{
    return edge(c.GateAStartTime(k));
}
Num a0(const TGDMCalculator& c, int k)
{
    return edge(c.GateAEndTime(k));
}
Num b1(const TGDMCalculator& c, int k)
{
    return edge(c.GateBStartTime(k));
}
Num b0(const TGDMCalculator& c, int k)
{
    return edge(c.GateBEndTime(k));
}

// A false return from ParamValue makes the parameter unknown rather than 0.
Num param(const TGDMCalculator& c, int n)
{
    double v = 0.0;
    return c.ParamValue(n, &v) ? Num(v) : Num();
}
// L: P1 in centimetres, in metres.
Num lengthL(const TGDMCalculator& c)
{
    return param(c, 1) / 100.0;
}
// M: Pn in grams, in kilograms.
Num mass(const TGDMCalculator& c, int n)
{
    return param(c, n) / 1000.0;
}
// S: the arc per division of a wheel of radius L and division angle P2 (degrees).
Num arcS(const TGDMCalculator& c)
{
    return lengthL(c) * param(c, 2) / 360.0 * 2.0 * kPi;
}

// This is length over slot 0's blocked time: 0.01 m blocked for 20 000 µs gives 0.5 m/s.
Num speedA(const TGDMCalculator& c, Num length)
{
    return length / seconds(a0(c, 0), a1(c, 0));
}
Num speedB(const TGDMCalculator& c, Num length)
{
    return length / seconds(b0(c, 0), b1(c, 0));
}
// The middle stays in edge-time units (µs), as do all result times, while values use seconds.
Num middleA(const TGDMCalculator& c)
{
    return (a1(c, 0) + a0(c, 0)) / 2.0;
}
Num middleB(const TGDMCalculator& c)
{
    return (b1(c, 0) + b0(c, 0)) / 2.0;
}
// This is ½ m v²: 0.5 m/s and 0.2 kg give 0.025.
Num energy(Num v, Num m)
{
    return v * (v * m) / 2.0;
}

// Two-slot kinds: the time between the starts of the two latest blockings, and its middle.
Num startGap(const TGDMCalculator& c)
{
    return abs(seconds(a1(c, 1), a1(c, 0)));
}
Num startMiddle(const TGDMCalculator& c)
{
    return (a1(c, 0) + a1(c, 1)) / 2.0;
}
// Completed gate A blockings.
Num completedA(const TGDMCalculator& c)
{
    return c.GateAEnds() > 0 ? Num(static_cast<double>(c.GateAEnds())) : Num();
}

// Three-slot kinds: the starts of the three latest blockings, oldest first.
struct ThreeStarts {
    Num t1, t2, t3;
};
// Blocking n is read from slot (n - 1) mod 3. With n = 5, k = 1, so the oldest start is in slot 2,
// then slot 0, and the newest in slot 1. n = 0 leaves all three unknown.
ThreeStarts threeStarts(const TGDMCalculator& c)
{
    const std::uint32_t n = c.GateAEnds();
    if (n == 0)
        return {};
    const int k = static_cast<int>((n - 1) % 3);
    return {a1(c, (k + 1) % 3), a1(c, (k + 2) % 3), a1(c, k)};
}
struct Result {
    Num value;
    Num time;
};
// (x / (t3 - t2) - x / (t2 - t1)) / (f - e) at (e + f) / 2, e and f the middles.
Result acceleration3(const TGDMCalculator& c, Num x)
{
    const ThreeStarts s = threeStarts(c);
    const Num e = (s.t1 + s.t2) / 2.0;
    const Num f = (s.t2 + s.t3) / 2.0;
    return {(x / seconds(s.t3, s.t2) - x / seconds(s.t2, s.t1)) / seconds(f, e), (e + f) / 2.0};
}
// PeriodFromStarts returns a difference in µs, turned into seconds here, and sets newest, which
// becomes the result time.
Result period3(const TGDMCalculator& c)
{
    if (c.GateAEnds() == 0)
        return {};
    double newest = 0.0;
    const double difference = c.PeriodFromStarts(c.GateAEnds(), newest);
    const ThreeStarts s = threeStarts(c);
    // Only the oldest and newest of the three starts are checked, so a result waits until both are
    // filled.
    if (!s.t1.ok || !s.t3.ok)
        return {};
    return {Num(difference) / 1e6, Num(newest)};
}

// An unknown or non-finite value or time returns false and leaves time and value as they were; the
// two are only ever written together.
bool deliver(Num v, Num t, double& time, double& value)
{
    if (!v.ok || !t.ok || !std::isfinite(v.v) || !std::isfinite(t.v))
        return false;
    value = v.v;
    time = t.v;
    return true;
}
bool deliver(const Result& r, double& time, double& value)
{
    return deliver(r.value, r.time, time, value);
}
// Kinds that leave the caller's time as it is.
bool deliverValue(Num v, double& value)
{
    if (!v.ok || !std::isfinite(v.v))
        return false;
    value = v.v;
    return true;
}

} // namespace

// m_atoB is set after the base Reset, so it ends true whatever the base does.
void TGDMAtoBCalculator::Reset()
{
    TGDMCalculator::Reset();
    m_atoB = true;
}

// Each kind: its block type (set on every call), the gates it refuses, the base rule,
// and on a result its value and time.
#define QLX_FEED(Kind) bool Kind::FeedEvent(double& time, std::uint8_t edge, std::uint8_t gate, double& value)
// m_blockType is set before the base call, so the base sees this kind's block type on every event;
// the sections below group kinds by types 0, 1 and 2. A false result from the base ends the call
// with false.
#define QLX_BASE(blockType)                                                                                            \
    m_blockType = (blockType);                                                                                         \
    if (!TGDMCalculator::FeedEvent(time, edge, gate, value))                                                           \
    return false
// This check comes before QLX_BASE, so a refused event never reaches TGDMCalculator::FeedEvent.
#define QLX_GATE_A_ONLY                                                                                                \
    if (gate != kGateA)                                                                                                \
    return false
// Only gate A is refused; any other gate passes.
#define QLX_GATE_B_ONLY                                                                                                \
    if (gate == kGateA)                                                                                                \
    return false

// --- one blocking per result -------------------------------------------------------

QLX_FEED(TGDMCalc_A_BlockedTime_Normal)
{
    // Converts µs to ms: a 20 000 µs blocking gives 20, timed at the blocking's start. There is no
    // gate filter, so events of every gate reach the base.
    QLX_BASE(0);
    return deliver((a0(*this, 0) - a1(*this, 0)) / 1000.0, a1(*this, 0), time, value);
}

QLX_FEED(TGDMCalc_A_SPEED_I)
{
    QLX_GATE_A_ONLY;
    QLX_BASE(0);
    return deliver(speedA(*this, lengthL(*this)), middleA(*this), time, value);
}
QLX_FEED(TGDMCalc_A_SPEED_Ball)
{
    QLX_GATE_A_ONLY;
    QLX_BASE(0);
    return deliver(speedA(*this, lengthL(*this)), middleA(*this), time, value);
}
QLX_FEED(TGDMCalc_A_Speed_Wiggle)
{
    QLX_GATE_A_ONLY;
    QLX_BASE(0);
    return deliver(speedA(*this, lengthL(*this)), middleA(*this), time, value);
}
// Uses the same formula as SPEED_I, but without the gate A filter.
QLX_FEED(TGDMCalc_A_SPEED_U)
{
    QLX_BASE(0);
    return deliver(speedA(*this, lengthL(*this)), middleA(*this), time, value);
}

QLX_FEED(TGDMCalc_A_Momentum_I)
{
    QLX_GATE_A_ONLY;
    QLX_BASE(0);
    // P2 mass times the gate A speed: 0.2 kg at 0.5 m/s gives 0.1.
    return deliver(mass(*this, 2) * speedA(*this, lengthL(*this)), middleA(*this), time, value);
}
QLX_FEED(TGDMCalc_A_Momentum_Ball)
{
    QLX_GATE_A_ONLY;
    QLX_BASE(0);
    return deliver(mass(*this, 2) * speedA(*this, lengthL(*this)), middleA(*this), time, value);
}
QLX_FEED(TGDMCalc_A_Momentum_U)
{
    QLX_BASE(0);
    return deliver(mass(*this, 3) * speedA(*this, lengthL(*this)), middleA(*this), time, value);
}

QLX_FEED(TGDMCalc_A_KineticEnergy_I)
{
    QLX_GATE_A_ONLY;
    QLX_BASE(0);
    // Feeds the same speed as SPEED_I into energy, with the mass from P2.
    return deliver(energy(speedA(*this, lengthL(*this)), mass(*this, 2)), middleA(*this), time, value);
}
QLX_FEED(TGDMCalc_A_KineticEnergy_Ball)
{
    QLX_GATE_A_ONLY;
    QLX_BASE(0);
    return deliver(energy(speedA(*this, lengthL(*this)), mass(*this, 2)), middleA(*this), time, value);
}
QLX_FEED(TGDMCalc_A_KineticEnergy_Wiggle)
{
    QLX_GATE_A_ONLY;
    QLX_BASE(0);
    return deliver(energy(speedA(*this, lengthL(*this)), mass(*this, 2)), middleA(*this), time, value);
}

QLX_FEED(TGDMCalc_A_Count_Drop)
{
    QLX_BASE(0);
    // Timed at the end of the blocking in slot 0.
    return deliver(completedA(*this), a0(*this, 0), time, value);
}
QLX_FEED(TGDMCalc_A_Volume_Drop)
{
    QLX_BASE(0);
    // Completed drops over P1; a missing P1 or a P1 of 0 gives no result.
    return deliver(completedA(*this) / param(*this, 1), a0(*this, 0), time, value);
}

// --- two slots used alternately ----------------------------------------------------

QLX_FEED(TGDMCalc_A_SPEED_Grating)
{
    QLX_BASE(1);
    // L of 0.01 m and starts 40 000 µs apart give 0.25 m/s, timed midway between the two starts.
    return deliver(lengthL(*this) / startGap(*this), startMiddle(*this), time, value);
}
QLX_FEED(TGDMCalc_A_SPEED_Wheel)
{
    QLX_BASE(1);
    // One arc per gap: 0.0087 m over 0.05 s gives about 0.17 m/s.
    return deliver(arcS(*this) / startGap(*this), startMiddle(*this), time, value);
}
QLX_FEED(TGDMCalc_A_Momentum_Grating)
{
    QLX_BASE(1);
    return deliver(mass(*this, 2) * lengthL(*this) / startGap(*this), startMiddle(*this), time, value);
}
QLX_FEED(TGDMCalc_A_Momentum_Wheel)
{
    QLX_BASE(1);
    // arcS already uses P1 and P2, so the mass here is P3. The grating kinds take their mass from
    // P2, since only P1 is a length.
    return deliver(mass(*this, 3) * arcS(*this) / startGap(*this), startMiddle(*this), time, value);
}
QLX_FEED(TGDMCalc_A_KineticEnergy_Grating)
{
    QLX_BASE(1);
    return deliver(energy(lengthL(*this) / startGap(*this), mass(*this, 2)), startMiddle(*this), time, value);
}
QLX_FEED(TGDMCalc_A_KineticEnergy_U)
{
    // Unlike SPEED_U and Momentum_U, this U kind uses block type 1 and the start gap.
    QLX_BASE(1);
    return deliver(energy(lengthL(*this) / startGap(*this), mass(*this, 2)), startMiddle(*this), time, value);
}
QLX_FEED(TGDMCalc_A_KineticEnergy_Wheel)
{
    QLX_BASE(1);
    return deliver(energy(arcS(*this) / startGap(*this), mass(*this, 3)), startMiddle(*this), time, value);
}
QLX_FEED(TGDMCalc_A_AngleSpeed_Circle)
{
    QLX_BASE(1);
    // One division of 2π / P1 radians per gap: P1 of 20 and a 0.05 s gap give about 6.28.
    return deliver(Num(2.0 * kPi) / param(*this, 1) / startGap(*this), startMiddle(*this), time, value);
}

// The start time of the latest blocking: slot (n - 1) mod 2.
static Num latestStart2(const TGDMCalculator& c)
{
    // n = 3 reads slot 0 and n = 4 reads slot 1. With no completed blocking, the result is
    // unknown.
    return c.GateAEnds() > 0 ? a1(c, static_cast<int>((c.GateAEnds() - 1) % 2)) : Num();
}
QLX_FEED(TGDMCalc_A_Distance_Grating)
{
    QLX_BASE(1);
    // The first blocking counts as distance 0: n = 5 with L of 0.01 m gives 0.04 m.
    return deliver((completedA(*this) - 1.0) * lengthL(*this), latestStart2(*this), time, value);
}
QLX_FEED(TGDMCalc_A_Distance_Wheel)
{
    QLX_BASE(1);
    // Gives n - 1 arcs of P2 degrees at radius L, the same arc as arcS.
    return deliver(lengthL(*this) * param(*this, 2) * 2.0 * kPi * (completedA(*this) - 1.0) / 360.0,
                   latestStart2(*this), time, value);
}

QLX_FEED(TGDMCalc_A_Acceleration_U)
{
    // The two arms of one U are always paired: results only at even blockings.
    m_evenOnly = true;
    // m_evenOnly is set before QLX_BASE, so the base already applies it to this event.
    QLX_BASE(1);
    const Num length = lengthL(*this);
    const Num vFirst = length / seconds(a0(*this, 0), a1(*this, 0));
    const Num vSecond = length / seconds(a0(*this, 1), a1(*this, 1));
    const Num c1 = (a1(*this, 0) + a0(*this, 0)) / 2.0;
    const Num c2 = (a1(*this, 1) + a0(*this, 1)) / 2.0;
    // Slot 1's speed minus slot 0's, over the gap between their middles. Blockings of 20 000 µs
    // (0.5 m/s) and 10 000 µs (1 m/s) over 0.01 m, with middles 0.2 s apart, give 2.5.
    return deliver((vSecond - vFirst) / abs(seconds(c2, c1)), (c1 + c2) / 2.0, time, value);
}

// --- three slots in rotation -------------------------------------------------------

QLX_FEED(TGDMCalc_A_Acceleration_Grating)
{
    QLX_BASE(2);
    // The three starts give two speeds over the same length L.
    return deliver(acceleration3(*this, lengthL(*this)), time, value);
}
QLX_FEED(TGDMCalc_A_Acceleration_Wheel)
{
    QLX_BASE(2);
    // The same as the grating kind, with x as the wheel arc arcS.
    return deliver(acceleration3(*this, arcS(*this)), time, value);
}
QLX_FEED(TGDMCalc_A_AngleAcceleration_Circle)
{
    QLX_BASE(2);
    // P1 is used as the travel per division as it stands, with no unit change.
    return deliver(acceleration3(*this, param(*this, 1)), time, value);
}
QLX_FEED(TGDMCalc_A_Period_Wiggle)
{
    QLX_BASE(2);
    // The value is in seconds, timed at the newest time from PeriodFromStarts.
    return deliver(period3(*this), time, value);
}
QLX_FEED(TGDMCalc_A_Frequency_Wiggle)
{
    QLX_BASE(2);
    const Result period = period3(*this);
    // 1 over the period in seconds; a period that is zero or unknown gives no result. The time is
    // the period's time.
    return deliver(Num(1.0) / period.value, period.time, time, value);
}

// --- from gate A to gate B ---------------------------------------------------------

QLX_FEED(TGDMCalc_AB_TimeDiff_I)
{
    QLX_BASE(0);
    // B start minus A start, not an absolute value, so a B start before A gives a negative result.
    // An A start of 1 000 000 µs and a B start of 1 250 000 µs give 0.25 s, and the time is left
    // as passed in.
    return deliverValue(seconds(b1(*this, 0), a1(*this, 0)), value);
}
QLX_FEED(TGDMCalc_AB_TimeDiff_Ball)
{
    QLX_BASE(0);
    return deliverValue(seconds(b1(*this, 0), a1(*this, 0)), value);
}
QLX_FEED(TGDMCalc_AB_TimeDiff_Wiggle)
{
    QLX_BASE(0);
    return deliverValue(seconds(b1(*this, 0), a1(*this, 0)), value);
}

QLX_FEED(TGDMCalc_AB_AverageSpeed_I)
{
    QLX_BASE(0);
    // P1 in metres over the A-to-B start gap: 0.5 m over 0.25 s gives 2 m/s.
    return deliverValue(lengthL(*this) / seconds(b1(*this, 0), a1(*this, 0)), value);
}
QLX_FEED(TGDMCalc_AB_AverageSpeed_Ball)
{
    QLX_BASE(0);
    return deliverValue(lengthL(*this) / seconds(b1(*this, 0), a1(*this, 0)), value);
}

QLX_FEED(TGDMCalc_AB_SpeedDiff_I)
{
    QLX_BASE(0);
    // Each gate's speed comes from its own blocking in slot 0, both with length L.
    return deliverValue(speedB(*this, lengthL(*this)) - speedA(*this, lengthL(*this)), value);
}
QLX_FEED(TGDMCalc_AB_SpeedDiff_Ball)
{
    QLX_BASE(0);
    return deliverValue(speedB(*this, lengthL(*this)) - speedA(*this, lengthL(*this)), value);
}

static Num middleAB(const TGDMCalculator& c)
{
    // The mean of the two blocking middles, in µs.
    return (middleA(c) + middleB(c)) / 2.0;
}

QLX_FEED(TGDMCalc_AB_SpeedSquareDiff_Wiggle)
{
    QLX_BASE(0);
    const Num vA = speedA(*this, lengthL(*this));
    const Num vB = speedB(*this, lengthL(*this));
    // Gives vB² - vA²: speeds of 1 and 0.5 m/s give 0.75.
    return deliver(vB * vB - vA * vA, middleAB(*this), time, value);
}

static Num accelerationAB(const TGDMCalculator& c)
{
    // For example, 0.5 m/s at A and 1 m/s at B, with middles 0.5 s apart, give 1 m/s².
    return (speedB(c, lengthL(c)) - speedA(c, lengthL(c))) / seconds(middleB(c), middleA(c));
}
QLX_FEED(TGDMCalc_AB_Acceleration_I)
{
    QLX_BASE(0);
    return deliver(accelerationAB(*this), middleAB(*this), time, value);
}
QLX_FEED(TGDMCalc_AB_Acceleration_Ball)
{
    QLX_BASE(0);
    return deliver(accelerationAB(*this), middleAB(*this), time, value);
}

static Num momentumDiff(const TGDMCalculator& c)
{
    // One mass, P2, applies to both gates.
    const Num m = mass(c, 2);
    return m * speedB(c, lengthL(c)) - m * speedA(c, lengthL(c));
}
QLX_FEED(TGDMCalc_AB_MomentumDiff_I)
{
    QLX_BASE(0);
    return deliver(momentumDiff(*this), middleAB(*this), time, value);
}
QLX_FEED(TGDMCalc_AB_MomentumDiff_Ball)
{
    QLX_BASE(0);
    return deliver(momentumDiff(*this), middleAB(*this), time, value);
}

static Num energyDiff(const TGDMCalculator& c)
{
    // Gives ½ m (vB² - vA²), with the mass from P2.
    const Num m = mass(c, 2);
    return energy(speedB(c, lengthL(c)), m) - energy(speedA(c, lengthL(c)), m);
}
QLX_FEED(TGDMCalc_AB_KineticEnergyDiff_I)
{
    QLX_BASE(0);
    return deliver(energyDiff(*this), middleAB(*this), time, value);
}
QLX_FEED(TGDMCalc_AB_KineticEnergyDiff_Ball)
{
    QLX_BASE(0);
    return deliver(energyDiff(*this), middleAB(*this), time, value);
}
QLX_FEED(TGDMCalc_AB_KineticEnergyDiff_Wiggle)
{
    QLX_BASE(0);
    return deliver(energyDiff(*this), middleAB(*this), time, value);
}

// --- the final state at gate B -----------------------------------------------------

QLX_FEED(TGDMCalc_AB_FinalSpeed_I)
{
    // Gate A events are refused before the base sees them.
    QLX_GATE_B_ONLY;
    QLX_BASE(0);
    return deliver(speedB(*this, lengthL(*this)), middleB(*this), time, value);
}
QLX_FEED(TGDMCalc_AB_FinalSpeed_Ball)
{
    QLX_GATE_B_ONLY;
    QLX_BASE(0);
    return deliver(speedB(*this, lengthL(*this)), middleB(*this), time, value);
}
QLX_FEED(TGDMCalc_AB_FinalSpeed_Wiggle)
{
    QLX_GATE_B_ONLY;
    QLX_BASE(0);
    return deliver(speedB(*this, lengthL(*this)), middleB(*this), time, value);
}
QLX_FEED(TGDMCalc_AB_FinalMomentum_I)
{
    QLX_GATE_B_ONLY;
    QLX_BASE(0);
    return deliver(mass(*this, 2) * speedB(*this, lengthL(*this)), middleB(*this), time, value);
}
QLX_FEED(TGDMCalc_AB_FinalMomentum_Ball)
{
    QLX_GATE_B_ONLY;
    QLX_BASE(0);
    return deliver(mass(*this, 2) * speedB(*this, lengthL(*this)), middleB(*this), time, value);
}
QLX_FEED(TGDMCalc_AB_FinalKineticEnergy_I)
{
    QLX_GATE_B_ONLY;
    QLX_BASE(0);
    return deliver(energy(speedB(*this, lengthL(*this)), mass(*this, 2)), middleB(*this), time, value);
}
QLX_FEED(TGDMCalc_AB_FinalKineticEnergy_Ball)
{
    QLX_GATE_B_ONLY;
    QLX_BASE(0);
    return deliver(energy(speedB(*this, lengthL(*this)), mass(*this, 2)), middleB(*this), time, value);
}
QLX_FEED(TGDMCalc_AB_FinalKineticEnergy_Wiggle)
{
    QLX_GATE_B_ONLY;
    QLX_BASE(0);
    return deliver(energy(speedB(*this, lengthL(*this)), mass(*this, 2)), middleB(*this), time, value);
}

#undef QLX_FEED
#undef QLX_BASE
#undef QLX_GATE_A_ONLY
#undef QLX_GATE_B_ONLY

// --- registration ------------------------------------------------------------------

namespace {

template <typename Kind>
void registerKind(const char* name)
{
    // The registered name is the class-name text from the list below, and the factory
    // default-constructs that kind.
    GDMCalcRegistry().Register(QString::fromLatin1(name), [] { return std::unique_ptr<TGDMCalculator>(new Kind); });
}

// One list drives both RegisterGDMCalcClasses and UnregisterGDMCalcClasses, so each name is added
// and removed alike.
#define QLX_KIND_LIST(X)                                                                                               \
    X(TGDMCalc_AB_Acceleration_Ball)                                                                                   \
    X(TGDMCalc_AB_Acceleration_I)                                                                                      \
    X(TGDMCalc_AB_AverageSpeed_Ball)                                                                                   \
    X(TGDMCalc_AB_AverageSpeed_I)                                                                                      \
    X(TGDMCalc_AB_KineticEnergyDiff_Ball)                                                                              \
    X(TGDMCalc_AB_KineticEnergyDiff_I)                                                                                 \
    X(TGDMCalc_AB_KineticEnergyDiff_Wiggle)                                                                            \
    X(TGDMCalc_AB_MomentumDiff_Ball)                                                                                   \
    X(TGDMCalc_AB_MomentumDiff_I)                                                                                      \
    X(TGDMCalc_AB_SpeedDiff_Ball)                                                                                      \
    X(TGDMCalc_AB_SpeedDiff_I)                                                                                         \
    X(TGDMCalc_AB_SpeedSquareDiff_Wiggle)                                                                              \
    X(TGDMCalc_AB_TimeDiff_Ball)                                                                                       \
    X(TGDMCalc_AB_TimeDiff_I)                                                                                          \
    X(TGDMCalc_AB_TimeDiff_Wiggle)                                                                                     \
    X(TGDMCalc_A_Acceleration_Grating)                                                                                 \
    X(TGDMCalc_A_Acceleration_U)                                                                                       \
    X(TGDMCalc_A_Acceleration_Wheel)                                                                                   \
    X(TGDMCalc_A_AngleAcceleration_Circle)                                                                             \
    X(TGDMCalc_A_AngleSpeed_Circle)                                                                                    \
    X(TGDMCalc_A_BlockedTime_Normal)                                                                                   \
    X(TGDMCalc_A_Count_Drop)                                                                                           \
    X(TGDMCalc_A_Distance_Grating)                                                                                     \
    X(TGDMCalc_A_Distance_Wheel)                                                                                       \
    X(TGDMCalc_A_Frequency_Wiggle)                                                                                     \
    X(TGDMCalc_A_KineticEnergy_Wiggle)                                                                                 \
    X(TGDMCalc_A_KineticEnergy_Ball)                                                                                   \
    X(TGDMCalc_A_KineticEnergy_Grating)                                                                                \
    X(TGDMCalc_A_KineticEnergy_I)                                                                                      \
    X(TGDMCalc_A_KineticEnergy_U)                                                                                      \
    X(TGDMCalc_A_KineticEnergy_Wheel)                                                                                  \
    X(TGDMCalc_A_Momentum_Ball)                                                                                        \
    X(TGDMCalc_A_Momentum_Grating)                                                                                     \
    X(TGDMCalc_A_Momentum_I)                                                                                           \
    X(TGDMCalc_A_Momentum_U)                                                                                           \
    X(TGDMCalc_A_Momentum_Wheel)                                                                                       \
    X(TGDMCalc_A_Period_Wiggle)                                                                                        \
    X(TGDMCalc_A_SPEED_Ball)                                                                                           \
    X(TGDMCalc_A_SPEED_Grating)                                                                                        \
    X(TGDMCalc_A_SPEED_I)                                                                                              \
    X(TGDMCalc_A_SPEED_U)                                                                                              \
    X(TGDMCalc_A_SPEED_Wheel)                                                                                          \
    X(TGDMCalc_A_Speed_Wiggle)                                                                                         \
    X(TGDMCalc_A_Volume_Drop)                                                                                          \
    X(TGDMCalc_AB_InitialSpeed_I)                                                                                      \
    X(TGDMCalc_AB_InitialSpeed_Ball)                                                                                   \
    X(TGDMCalc_AB_InitialMomentum_I)                                                                                   \
    X(TGDMCalc_AB_InitialMomentum_Ball)                                                                                \
    X(TGDMCalc_AB_InitialKineticEnergy_I)                                                                              \
    X(TGDMCalc_AB_InitialKineticEnergy_Ball)                                                                           \
    X(TGDMCalc_AB_InitialSpeed_Wiggle)                                                                                 \
    X(TGDMCalc_AB_InitialKineticEnergy_Wiggle)                                                                         \
    X(TGDMCalc_AB_FinalSpeed_I)                                                                                        \
    X(TGDMCalc_AB_FinalSpeed_Ball)                                                                                     \
    X(TGDMCalc_AB_FinalMomentum_I)                                                                                     \
    X(TGDMCalc_AB_FinalMomentum_Ball)                                                                                  \
    X(TGDMCalc_AB_FinalKineticEnergy_I)                                                                                \
    X(TGDMCalc_AB_FinalKineticEnergy_Ball)                                                                             \
    X(TGDMCalc_AB_FinalSpeed_Wiggle)                                                                                   \
    X(TGDMCalc_AB_FinalKineticEnergy_Wiggle)

} // namespace

void RegisterGDMCalcClasses()
{
#define QLX_REGISTER(Kind) registerKind<Kind>(#Kind);
    QLX_KIND_LIST(QLX_REGISTER)
#undef QLX_REGISTER
}

void UnregisterGDMCalcClasses()
{
#define QLX_UNREGISTER(Kind) GDMCalcRegistry().Unregister(QStringLiteral(#Kind));
    QLX_KIND_LIST(QLX_UNREGISTER)
#undef QLX_UNREGISTER
}

} // namespace qlx
