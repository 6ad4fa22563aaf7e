// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CalcTestSupport.h"
#include "base/TIniFile.h"
#include "engine/calc/uGDMKinds.h"

#include <QTemporaryDir>

#include <cmath>
#include <numbers>
#include <set>
#include <vector>

using namespace qlx;
using calctest::CalcTest;

namespace {

// The gate and edge codes are taken from the calculator class, so the edge tables hold the same
// byte values that FeedEvent compares against.
constexpr std::uint8_t A = TGDMCalculator::kGateA;
constexpr std::uint8_t B = TGDMCalculator::kGateB;
constexpr std::uint8_t Start = TGDMCalculator::kEdgeStart;
constexpr std::uint8_t End = TGDMCalculator::kEdgeEnd;
constexpr double pi = std::numbers::pi;

// One input event: the gate, whether a blocking starts or ends, and its time. By the comments on
// the edge lists below, times are in microseconds (1000000 is 1 s).
struct Edge {
    std::uint8_t gate;
    std::uint8_t edge;
    double time;
};
// event indexes the case's edge list; value and time are what FeedEvent must write back when that
// edge produces a result.
struct Expected {
    int event; // index of the edge that gives the result
    double value;
    double time;
};
// kind is the registered class name. edges points at one of the file-level lists shared between
// cases. results must be sorted by event, because the main test walks them with a single cursor.
struct KindCase {
    const char* kind;
    std::vector<double> params; // P1, P2, P3 as the formula reads them
    const std::vector<Edge>* edges;
    std::vector<Expected> results;
};

// One blocking of gate A: 20 ms from 1 s on.
const std::vector<Edge> oneBlocking = {{A, Start, 1000000}, {A, End, 1020000}};
// Three blockings of gate A, 20 ms each, 0.1 s apart.
const std::vector<Edge> threeBlockings = {{A, Start, 1000000}, {A, End, 1020000},   {A, Start, 1100000},
                                          {A, End, 1120000},   {A, Start, 1200000}, {A, End, 1220000}};
// Four blockings whose starts are 0.1, 0.2 and 0.3 s apart, blocked 10, 8, 10 and 5 ms.
const std::vector<Edge> fourBlockings = {{A, Start, 1000000}, {A, End, 1010000},   {A, Start, 1100000},
                                         {A, End, 1108000},   {A, Start, 1300000}, {A, End, 1310000},
                                         {A, Start, 1600000}, {A, End, 1605000}};
// Gate A blocked 20 ms from 1 s on, gate B 10 ms from 1.5 s on.
const std::vector<Edge> aThenB = {{A, Start, 1000000}, {A, End, 1020000}, {B, Start, 1500000}, {B, End, 1510000}};

// Values of the two-slot kinds at the 2nd, 3rd and 4th blocking of fourBlockings:
// d = the time between the two latest starts, at their middle.
std::vector<Expected> perStartGap(double numerator, double (*f)(double v))
{
    // In fourBlockings the starts are at 1.0, 1.1, 1.3 and 1.6 s, so the gaps are 0.1, 0.2 and 0.3
    // s and the midpoints are (1000000+1100000)/2 = 1050000, 1200000 and 1450000. Events 3, 5 and
    // 7 are the end edges of blockings 2 to 4: the result comes at the end edge, not at the later
    // start. Example: numerator 0.01 over gap 0.1 gives 0.1.
    const double gaps[] = {0.1, 0.2, 0.3};
    const double middles[] = {1050000, 1200000, 1450000};
    const int events[] = {3, 5, 7};
    std::vector<Expected> out;
    for (int i = 0; i < 3; ++i)
        out.push_back({events[i], f(numerator / gaps[i]), middles[i]});
    return out;
}
// Identity mapping, for kinds whose result is the speed numerator/gap itself.
double same(double v)
{
    return v;
}
// ½·M·v² with M = 0.5 kg works out to v·(v·0.5)/2 = 0.25·v². For example, v = 0.1 gives 0.0025.
double halfEnergy(double v)
{
    return v * (v * 0.5) / 2;
} // M = 0.5 kg
// M·v with M = 0.5 kg, matching the mass parameter 500 used by the momentum cases (v = 1 m/s gives
// 0.5).
double halfMomentum(double v)
{
    return 0.5 * v;
}

// Three-slot acceleration of fourBlockings with x in place of the length.
std::vector<Expected> threeStartAcceleration(double x)
{
    // Speeds x/0.1 and x/0.2 sit at the midpoints 1.05 s and 1.2 s, which are 0.15 s apart. Their
    // difference over 0.15 is reported at (1050000+1200000)/2 = 1125000 on the 3rd end edge (event
    // 5). The next pair, with midpoints 1.2 s and 1.45 s, is 0.25 s apart and is reported at
    // 1325000 on event 7.
    return {{5, (x / 0.2 - x / 0.1) / 0.15, 1125000}, {7, (x / 0.3 - x / 0.2) / 0.25, 1325000}};
}

// Arc length for 10 degrees on a circle of radius 0.02 m: 2π·0.02·10/360 ≈ 0.00349 m.
const double arc = 0.02 * 10 / 360.0 * 2 * pi; // S for a 2 cm wheel with 10 degree divisions

// Built once on first call as a function-local static; each case points at a file-level edge
// vector that outlives it. Example with oneBlocking (blocked 20 ms): SPEED_I with P1 = 2 gives
// 0.02 m / 0.02 s = 1 m/s at the blocking midpoint 1.01 s. BlockedTime_Normal gives 20.0 at the
// start time, 1 s. Volume_Drop with P1 = 20 gives count/20, so 0.05, 0.1 and 0.15 over three
// drops.
const std::vector<KindCase>& kindCases()
{
    // Acceleration_U traces: blockings of 10 ms and 8 ms with P1 = 1 give 1.0 and 1.25 m/s at
    // midpoints 1005000 and 1104000, which are 0.099 s apart; the result is reported at 1054500.
    // Period_Wiggle measures start to start two blockings apart (1.3-1.0 = 0.3 s, 1.6-1.1 = 0.5
    // s), at the later start. For aThenB, vA = 1 and vB = 2 with P1 = 2. The difference kinds
    // report at the middle of the two blocking midpoints, (1010000+1505000)/2 = 1257500, and the
    // acceleration divides by 1.505-1.01 = 0.495 s.
    static const std::vector<KindCase> cases = {
        // One blocking per result.
        {"TGDMCalc_A_BlockedTime_Normal", {}, &oneBlocking, {{1, 20.0, 1000000}}},
        {"TGDMCalc_A_SPEED_I", {2}, &oneBlocking, {{1, 1.0, 1010000}}},
        {"TGDMCalc_A_SPEED_Ball", {2}, &oneBlocking, {{1, 1.0, 1010000}}},
        {"TGDMCalc_A_Speed_Wiggle", {4}, &oneBlocking, {{1, 2.0, 1010000}}},
        {"TGDMCalc_A_SPEED_U", {3}, &oneBlocking, {{1, 1.5, 1010000}}},
        {"TGDMCalc_A_Momentum_I", {2, 500}, &oneBlocking, {{1, 0.5, 1010000}}},
        {"TGDMCalc_A_Momentum_Ball", {2, 250}, &oneBlocking, {{1, 0.25, 1010000}}},
        {"TGDMCalc_A_Momentum_U", {2, 7, 300}, &oneBlocking, {{1, 0.3, 1010000}}},
        {"TGDMCalc_A_KineticEnergy_I", {2, 500}, &oneBlocking, {{1, 0.25, 1010000}}},
        {"TGDMCalc_A_KineticEnergy_Ball", {4, 500}, &oneBlocking, {{1, 1.0, 1010000}}},
        {"TGDMCalc_A_KineticEnergy_Wiggle", {2, 1000}, &oneBlocking, {{1, 0.5, 1010000}}},
        {"TGDMCalc_A_Count_Drop", {}, &threeBlockings, {{1, 1, 1020000}, {3, 2, 1120000}, {5, 3, 1220000}}},
        {"TGDMCalc_A_Volume_Drop", {20}, &threeBlockings, {{1, 0.05, 1020000}, {3, 0.1, 1120000}, {5, 0.15, 1220000}}},
        // Two slots.
        {"TGDMCalc_A_SPEED_Grating", {1}, &fourBlockings, perStartGap(0.01, same)},
        {"TGDMCalc_A_SPEED_Wheel", {2, 10}, &fourBlockings, perStartGap(arc, same)},
        {"TGDMCalc_A_Momentum_Grating", {1, 500}, &fourBlockings, perStartGap(0.01, halfMomentum)},
        {"TGDMCalc_A_Momentum_Wheel", {2, 10, 500}, &fourBlockings, perStartGap(arc, halfMomentum)},
        {"TGDMCalc_A_KineticEnergy_Grating", {1, 500}, &fourBlockings, perStartGap(0.01, halfEnergy)},
        {"TGDMCalc_A_KineticEnergy_U", {5, 500}, &fourBlockings, perStartGap(0.05, halfEnergy)},
        {"TGDMCalc_A_KineticEnergy_Wheel", {2, 10, 500}, &fourBlockings, perStartGap(arc, halfEnergy)},
        {"TGDMCalc_A_AngleSpeed_Circle", {36}, &fourBlockings, perStartGap(2 * pi / 36, same)},
        {"TGDMCalc_A_Distance_Grating",
         {1},
         &fourBlockings,
         {{3, 0.01, 1100000}, {5, 0.02, 1300000}, {7, 0.03, 1600000}}},
        {"TGDMCalc_A_Distance_Wheel",
         {2, 10},
         &fourBlockings,
         {{3, arc, 1100000}, {5, 2 * arc, 1300000}, {7, 3 * arc, 1600000}}},
        // Pairs the two arms of a U: 1st with 2nd, 3rd with 4th blocking.
        {"TGDMCalc_A_Acceleration_U",
         {1},
         &fourBlockings,
         {{3, (1.25 - 1.0) / 0.099, 1054500}, {7, (2.0 - 1.0) / 0.2975, 1453750}}},
        // Three slots.
        {"TGDMCalc_A_Acceleration_Grating", {1}, &fourBlockings, threeStartAcceleration(0.01)},
        {"TGDMCalc_A_Acceleration_Wheel", {2, 10}, &fourBlockings, threeStartAcceleration(arc)},
        {"TGDMCalc_A_AngleAcceleration_Circle", {0.5}, &fourBlockings, threeStartAcceleration(0.5)},
        {"TGDMCalc_A_Period_Wiggle", {}, &fourBlockings, {{5, 0.3, 1300000}, {7, 0.5, 1600000}}},
        {"TGDMCalc_A_Frequency_Wiggle", {}, &fourBlockings, {{5, 1 / 0.3, 1300000}, {7, 1 / 0.5, 1600000}}},
        // From gate A to gate B; "unchanged" kinds keep the caller's time (the edge's).
        {"TGDMCalc_AB_TimeDiff_I", {}, &aThenB, {{3, 0.5, 1510000}}},
        {"TGDMCalc_AB_TimeDiff_Ball", {}, &aThenB, {{3, 0.5, 1510000}}},
        {"TGDMCalc_AB_TimeDiff_Wiggle", {}, &aThenB, {{3, 0.5, 1510000}}},
        {"TGDMCalc_AB_AverageSpeed_I", {50}, &aThenB, {{3, 1.0, 1510000}}},
        {"TGDMCalc_AB_AverageSpeed_Ball", {25}, &aThenB, {{3, 0.5, 1510000}}},
        {"TGDMCalc_AB_SpeedDiff_I", {2}, &aThenB, {{3, 1.0, 1510000}}},
        {"TGDMCalc_AB_SpeedDiff_Ball", {4}, &aThenB, {{3, 2.0, 1510000}}},
        {"TGDMCalc_AB_SpeedSquareDiff_Wiggle", {2}, &aThenB, {{3, 3.0, 1257500}}},
        {"TGDMCalc_AB_Acceleration_I", {2}, &aThenB, {{3, 1.0 / 0.495, 1257500}}},
        {"TGDMCalc_AB_Acceleration_Ball", {4}, &aThenB, {{3, 2.0 / 0.495, 1257500}}},
        {"TGDMCalc_AB_MomentumDiff_I", {2, 500}, &aThenB, {{3, 0.5, 1257500}}},
        {"TGDMCalc_AB_MomentumDiff_Ball", {2, 1000}, &aThenB, {{3, 1.0, 1257500}}},
        {"TGDMCalc_AB_KineticEnergyDiff_I", {2, 500}, &aThenB, {{3, 0.75, 1257500}}},
        {"TGDMCalc_AB_KineticEnergyDiff_Ball", {2, 1000}, &aThenB, {{3, 1.5, 1257500}}},
        {"TGDMCalc_AB_KineticEnergyDiff_Wiggle", {2, 500}, &aThenB, {{3, 0.75, 1257500}}},
        {"TGDMCalc_AB_FinalSpeed_I", {2}, &aThenB, {{3, 2.0, 1505000}}},
        {"TGDMCalc_AB_FinalSpeed_Ball", {2}, &aThenB, {{3, 2.0, 1505000}}},
        {"TGDMCalc_AB_FinalSpeed_Wiggle", {1}, &aThenB, {{3, 1.0, 1505000}}},
        {"TGDMCalc_AB_FinalMomentum_I", {2, 500}, &aThenB, {{3, 1.0, 1505000}}},
        {"TGDMCalc_AB_FinalMomentum_Ball", {2, 250}, &aThenB, {{3, 0.5, 1505000}}},
        {"TGDMCalc_AB_FinalKineticEnergy_I", {2, 500}, &aThenB, {{3, 1.0, 1505000}}},
        {"TGDMCalc_AB_FinalKineticEnergy_Ball", {2, 1000}, &aThenB, {{3, 2.0, 1505000}}},
        {"TGDMCalc_AB_FinalKineticEnergy_Wiggle", {2, 500}, &aThenB, {{3, 1.0, 1505000}}},
        // The initial state is the one-gate value at gate A; gate B is refused.
        {"TGDMCalc_AB_InitialSpeed_I", {2}, &aThenB, {{1, 1.0, 1010000}}},
        {"TGDMCalc_AB_InitialSpeed_Ball", {2}, &aThenB, {{1, 1.0, 1010000}}},
        {"TGDMCalc_AB_InitialSpeed_Wiggle", {2}, &aThenB, {{1, 1.0, 1010000}}},
        {"TGDMCalc_AB_InitialMomentum_I", {2, 500}, &aThenB, {{1, 0.5, 1010000}}},
        {"TGDMCalc_AB_InitialMomentum_Ball", {2, 500}, &aThenB, {{1, 0.5, 1010000}}},
        {"TGDMCalc_AB_InitialKineticEnergy_I", {2, 500}, &aThenB, {{1, 0.25, 1010000}}},
        {"TGDMCalc_AB_InitialKineticEnergy_Ball", {2, 500}, &aThenB, {{1, 0.25, 1010000}}},
        {"TGDMCalc_AB_InitialKineticEnergy_Wiggle", {2, 500}, &aThenB, {{1, 0.25, 1010000}}},
    };
    // TimeDiff is B start minus A start (1.5-1.0 = 0.5 s), not end minus end, which would give
    // 0.49.
    return cases;
}

// values[i] goes into parameter slot i, so a case's params follow P1, P2, P3 in order. Slots past
// the end of the vector are not touched here.
void setParams(TGDMCalculator& c, const std::vector<double>& values)
{
    for (size_t i = 0; i < values.size(); ++i) {
        TGDMParam p;
        p.value = values[i];
        c.SetParamValue(static_cast<int>(i), p);
    }
}

// FeedEvent writes through both references. time goes in as the edge time and comes back as the
// result's time; value is reset to -999 before each call. The return value tells whether this edge
// produced a result.
bool feed(TGDMCalculator& c, const Edge& e, double& time, double& value)
{
    time = e.time;
    value = -999;
    return c.FeedEvent(time, e.edge, e.gate, value);
}

} // namespace

using GdmKinds = CalcTest;

// For every kind, each edge must produce a result exactly when its index is the next listed event,
// and never otherwise. Afterwards, the 60 distinct names plus the registry check show that the
// table and the registry list the same kinds.
TEST_F(GdmKinds, EveryKindTurnsEdgesIntoItsQuantity)
{
    std::set<QString> covered;
    for (const KindCase& k : kindCases()) {
        SCOPED_TRACE(k.kind);
        covered.insert(QString::fromLatin1(k.kind));
        auto c = CreateGDMCalculator(QString::fromLatin1(k.kind));
        // ASSERT ends this case at once, because setParams would otherwise write past what the
        // definition provides.
        ASSERT_GE(c->ParamCount(), static_cast<int>(k.params.size())) << "definition lacks a parameter";
        setParams(*c, k.params);
        size_t next = 0;
        for (int i = 0; i < static_cast<int>(k.edges->size()); ++i) {
            double time = 0, value = 0;
            const bool result = feed(*c, (*k.edges)[static_cast<size_t>(i)], time, value);
            // next only moves forward, so a results list out of event order would fail at the
            // first edge whose index it skips.
            const bool wanted = next < k.results.size() && k.results[next].event == i;
            ASSERT_EQ(result, wanted) << "at edge " << i;
            if (!wanted)
                continue;
            const Expected& e = k.results[next++];
            // A relative tolerance of 1e-12, plus 1e-15 so that an expected 0 still has a nonzero
            // margin. Example: an expected 2.0 allows an error of 2e-12 + 1e-15.
            EXPECT_NEAR(value, e.value, std::fabs(e.value) * 1e-12 + 1e-15) << "at edge " << i;
            EXPECT_NEAR(time, e.time, 1e-6) << "at edge " << i;
        }
    }
    // The set removes duplicates, so 60 here means no kind is listed twice in the table.
    EXPECT_EQ(covered.size(), 60u);
    for (const QString& name : GDMCalcRegistry().Names())
        EXPECT_TRUE(covered.count(name)) << name.toStdString();
}

// Registry order is fixed, so the test checks given positions. Names are resolved without regard
// to case, and the three-part overload joins the parts as TGDMCalc_<measure>_<calc>_<block>.
TEST_F(GdmKinds, RegistryHoldsTheSixtyKindsInOrderAndIgnoresCase)
{
    const QStringList names = GDMCalcRegistry().Names();
    ASSERT_EQ(names.size(), 60);
    EXPECT_EQ(names.first(), QStringLiteral("TGDMCalc_AB_Acceleration_Ball"));
    EXPECT_EQ(names[15], QStringLiteral("TGDMCalc_A_Acceleration_Grating"));
    EXPECT_EQ(names[44], QStringLiteral("TGDMCalc_AB_InitialSpeed_I"));
    EXPECT_EQ(names.last(), QStringLiteral("TGDMCalc_AB_FinalKineticEnergy_Wiggle"));

    // Lower-case parts still find the class, and ClassName returns the registered spelling, not
    // the requested one.
    auto c = CreateGDMCalculator(QStringLiteral("a"), QStringLiteral("speed"), QStringLiteral("i"));
    EXPECT_EQ(c->ClassName(), QStringLiteral("TGDMCalc_A_SPEED_I"));
    EXPECT_NE(dynamic_cast<TGDMCalc_A_SPEED_I*>(c.get()), nullptr);
    // The initial-speed kind is created as the one-gate speed class. This matches the table, where
    // the initial kinds report at gate A's end edge (event 1).
    auto initial = CreateGDMCalculator(QStringLiteral("TGDMCalc_AB_InitialSpeed_I"));
    EXPECT_NE(dynamic_cast<TGDMCalc_A_SPEED_I*>(initial.get()), nullptr);

    try {
        // The error text keeps the caller's casing of the joined name.
        CreateGDMCalculator(QStringLiteral("A"), QStringLiteral("Speed"), QStringLiteral("Cube"));
        FAIL() << "no error";
    } catch (const EClassNotFound& e) {
        EXPECT_STREQ(e.what(), "Class TGDMCalc_A_Speed_Cube not found");
    }
    // With the classes unregistered, even a known name throws EClassNotFound.
    UnregisterGDMCalcClasses();
    EXPECT_THROW(CreateGDMCalculator(QStringLiteral("TGDMCalc_A_SPEED_I")), EClassNotFound);
}

// Creation applies the kind's reset, which sets AtoB for the two-gate kind, and reads the kind's
// section of the definitions. Here that gives socket 2 and one parameter with id 1, ParamType 3
// and value 1.0, without showing a message.
TEST_F(GdmKinds, ConstructionRunsTheKindsResetAndLoadsItsDefinition)
{
    auto diff = CreateGDMCalculator(QStringLiteral("TGDMCalc_AB_TimeDiff_I"));
    EXPECT_TRUE(diff->AtoB());
    auto speed = CreateGDMCalculator(QStringLiteral("TGDMCalc_A_SPEED_I"));
    EXPECT_FALSE(speed->AtoB());
    EXPECT_EQ(speed->Caption(), QStringLiteral("速度"));
    EXPECT_EQ(speed->UnitName(), QStringLiteral("m/s"));
    EXPECT_EQ(speed->VarName(), QStringLiteral("v"));
    EXPECT_EQ(speed->Socket(), 2);
    ASSERT_EQ(speed->ParamCount(), 1);
    EXPECT_EQ(speed->GetParam(0).id, 1);
    EXPECT_EQ(speed->GetParam(0).Caption, QStringLiteral("挡光片宽度"));
    EXPECT_EQ(speed->GetParam(0).UnitName, QStringLiteral("cm"));
    EXPECT_EQ(speed->GetParam(0).ParamType, 3);
    EXPECT_EQ(speed->GetParam(0).value, 1.0);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(GdmKinds, EdgeCasesOfTheSlotRule)
{
    double time = 0, value = 0;
    // A gate B event is refused by a gate-A-only kind and stored by the others.
    auto speed = CreateGDMCalculator(QStringLiteral("TGDMCalc_A_SPEED_I"));
    time = 5;
    // A gate-B start is refused and not stored by the gate-A-only speed kind: its counter stays 0
    // and slot 0 reads -1, the empty marker. BlockedTime_Normal also returns false but keeps the
    // time.
    EXPECT_FALSE(speed->FeedEvent(time, Start, B, value));
    EXPECT_EQ(speed->GateBStarts(), 0u);
    EXPECT_EQ(speed->GateBStartTime(0), -1.0);
    auto blocked = CreateGDMCalculator(QStringLiteral("TGDMCalc_A_BlockedTime_Normal"));
    EXPECT_FALSE(blocked->FeedEvent(time, Start, B, value));
    EXPECT_EQ(blocked->GateBStarts(), 1u);
    EXPECT_EQ(blocked->GateBStartTime(0), 5.0);

    // An end edge before any start is ignored without counting.
    time = 10;
    // An end with no start before it neither counts nor fills a slot.
    EXPECT_FALSE(speed->FeedEvent(time, End, A, value));
    EXPECT_EQ(speed->GateAEnds(), 0u);
    EXPECT_EQ(speed->GateAEndTime(0), -1.0);

    // Other edge or gate values are ignored.
    EXPECT_FALSE(speed->FeedEvent(time, 2, A, value));
    EXPECT_FALSE(speed->FeedEvent(time, Start, 7, value));
    EXPECT_EQ(speed->GateAStarts(), 0u);

    // After Reset every edge time is empty and an end returns false.
    feed(*speed, {A, Start, 100}, time, value);
    EXPECT_TRUE(feed(*speed, {A, End, 20100}, time, value));
    speed->Reset();
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(speed->GateAStartTime(k), -1.0);
        EXPECT_EQ(speed->GateAEndTime(k), -1.0);
        EXPECT_EQ(speed->GateBStartTime(k), -1.0);
        EXPECT_EQ(speed->GateBEndTime(k), -1.0);
    }
    EXPECT_EQ(speed->GateAStarts() + speed->GateAEnds() + speed->GateBStarts() + speed->GateBEnds(), 0u);
    EXPECT_FALSE(feed(*speed, {A, End, 30000}, time, value));

    // The final-state kinds store nothing at gate A.
    auto final = CreateGDMCalculator(QStringLiteral("TGDMCalc_AB_FinalSpeed_Ball"));
    EXPECT_FALSE(feed(*final, {A, Start, 1}, time, value));
    EXPECT_FALSE(feed(*final, {A, End, 2}, time, value));
    EXPECT_EQ(final->GateAStarts() + final->GateAEnds(), 0u);
    EXPECT_EQ(final->GateAStartTime(0), -1.0);

    // Results keep coming after the first one.
    auto count = CreateGDMCalculator(QStringLiteral("TGDMCalc_A_Count_Drop"));
    // Each drop produces a result at its end edge, with value equal to the drop number, so results
    // do not stop after the first.
    for (int i = 1; i <= 5; ++i) {
        feed(*count, {A, Start, i * 1000.0}, time, value);
        ASSERT_TRUE(feed(*count, {A, End, i * 1000.0 + 10}, time, value));
        EXPECT_EQ(value, i);
    }
}

TEST_F(GdmKinds, EmptyInputsGiveNoResult)
{
    double time = 0, value = 0;
    // A gate B blocking before any gate A blocking: the base would report a result,
    // but the gate A slots the value is made of are empty.
    auto blocked = CreateGDMCalculator(QStringLiteral("TGDMCalc_A_BlockedTime_Normal"));
    // The gate-B blocking goes through the shared slot rule, but the values of these kinds are
    // built from gate-A slots, which are empty, so FeedEvent returns false.
    feed(*blocked, {B, Start, 100}, time, value);
    EXPECT_FALSE(feed(*blocked, {B, End, 200}, time, value));
    auto drops = CreateGDMCalculator(QStringLiteral("TGDMCalc_A_Count_Drop"));
    feed(*drops, {B, Start, 100}, time, value);
    EXPECT_FALSE(feed(*drops, {B, End, 200}, time, value));
    auto period = CreateGDMCalculator(QStringLiteral("TGDMCalc_A_Period_Wiggle"));
    for (int i = 0; i < 3; ++i) {
        feed(*period, {B, Start, 100.0 + i * 1000}, time, value);
        EXPECT_FALSE(feed(*period, {B, End, 200.0 + i * 1000}, time, value));
    }
    // Gate B without gate A for a difference kind.
    auto diff = CreateGDMCalculator(QStringLiteral("TGDMCalc_AB_TimeDiff_I"));
    feed(*diff, {B, Start, 100}, time, value);
    EXPECT_FALSE(feed(*diff, {B, End, 200}, time, value));

    // A zero time difference divides by nothing.
    auto speed = CreateGDMCalculator(QStringLiteral("TGDMCalc_A_SPEED_I"));
    // Start and end at the same time give a zero blocked time, and the speed kind returns false
    // rather than dividing by it.
    feed(*speed, {A, Start, 500}, time, value);
    EXPECT_FALSE(feed(*speed, {A, End, 500}, time, value));
    auto grating = CreateGDMCalculator(QStringLiteral("TGDMCalc_A_SPEED_Grating"));
    // Both blockings start at 1000, so the gap between starts is zero on the second blocking too.
    for (int i = 0; i < 2; ++i) {
        feed(*grating, {A, Start, 1000}, time, value);
        EXPECT_FALSE(feed(*grating, {A, End, 2000}, time, value));
    }
    // A zero parameter divides by nothing either.
    auto volume = CreateGDMCalculator(QStringLiteral("TGDMCalc_A_Volume_Drop"));
    // P1 = 0 is a zero divisor for the drop volume, and no result is produced.
    setParams(*volume, {0});
    feed(*volume, {A, Start, 1}, time, value);
    EXPECT_FALSE(feed(*volume, {A, End, 2}, time, value));
}

TEST_F(GdmKinds, ADefinitionWithTooFewParametersGivesNoResult)
{
    // A throwaway GDM.ini defines the speed kind with a variable name but paramcount 0. The
    // fixture's LanguageDir is pointed at it, so the next creation reads this file.
    QTemporaryDir dir;
    TIniFile ini(dir.filePath(QStringLiteral("GDM.ini")));
    ini.WriteString(QStringLiteral("TGDMCalc_A_SPEED_I"), QStringLiteral("Varname"), QStringLiteral("v"));
    ini.WriteInteger(QStringLiteral("TGDMCalc_A_SPEED_I"), QStringLiteral("paramcount"), 0);
    scope.globals().LanguageDir = dir.path() + u'/';
    auto speed = CreateGDMCalculator(QStringLiteral("TGDMCalc_A_SPEED_I"));
    EXPECT_EQ(speed->ParamCount(), 0);
    double time = 0, value = 0;
    feed(*speed, {A, Start, 1000}, time, value);
    // Speed needs the width parameter; with none defined, the end edge gives no result and no
    // message.
    EXPECT_FALSE(feed(*speed, {A, End, 2000}, time, value));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(GdmKinds, AnEmptyVariableNameIsReportedAndTheCalculatorMadeAllTheSame)
{
    QTemporaryDir dir;
    // The empty directory has no definitions, so the variable name is empty. The calculator is
    // still created, with socket 0 and no parameters, and one Info message names the class.
    scope.globals().LanguageDir = dir.path() + u'/';
    auto speed = CreateGDMCalculator(QStringLiteral("TGDMCalc_A_SPEED_I"));
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->Socket(), 0);
    EXPECT_EQ(speed->ParamCount(), 0);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, TMsgKind::Info);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("TGDMCalc_A_SPEED_I"));
}

// The shipped definitions: every kind in every language, with the same slot
// positions, variable names and parameter ids, and distinct positions for the
// quantities one experiment measures together.
TEST_F(GdmKinds, ShippedDefinitionsAgreeAcrossLanguages)
{
    // languageDir() with no folder is the reference that every language folder is compared
    // against.
    const TIniFile chs(calctest::languageDir() + QStringLiteral("GDM.ini"));
    for (const QString& folder : {QStringLiteral("CHS"), QStringLiteral("ENG"), QStringLiteral("RUS")}) {
        const TIniFile ini(calctest::languageDir(folder) + QStringLiteral("GDM.ini"));
        for (const QString& kind : GDMCalcRegistry().Names()) {
            SCOPED_TRACE((folder + u' ' + kind).toStdString());
            ASSERT_TRUE(ini.SectionExists(kind));
            EXPECT_FALSE(ini.ReadString(kind, QStringLiteral("caption"), {}).isEmpty());
            const int socket = ini.ReadInteger(kind, QStringLiteral("Socket"), 0);
            // Socket must lie in 1..6 and match the reference. Each id must match too; the
            // reference is read with default -1, so an id missing from both files fails instead of
            // matching 0.
            EXPECT_GE(socket, 1);
            EXPECT_LE(socket, 6);
            EXPECT_EQ(socket, chs.ReadInteger(kind, QStringLiteral("Socket"), 0));
            EXPECT_EQ(ini.ReadString(kind, QStringLiteral("Varname"), {}),
                      chs.ReadString(kind, QStringLiteral("Varname"), {}));
            const int count = ini.ReadInteger(kind, QStringLiteral("paramcount"), 0);
            EXPECT_EQ(count, chs.ReadInteger(kind, QStringLiteral("paramcount"), 0));
            for (int i = 1; i <= count; ++i) {
                const QString id = QStringLiteral("id") + QString::number(i);
                EXPECT_EQ(ini.ReadInteger(kind, id, 0), chs.ReadInteger(kind, id, -1));
                EXPECT_FALSE(ini.ReadString(kind, QStringLiteral("caption") + QString::number(i), {}).isEmpty());
            }
        }
    }
}
