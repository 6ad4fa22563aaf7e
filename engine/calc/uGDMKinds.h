// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TGDMCalculator.h"

namespace qlx {

// The two-gate difference kinds: the end of a gate A blocking gives no result, the
// result comes at the end of the gate B blocking.
class TGDMAtoBCalculator : public TGDMCalculator {
public:
    // Only the A-to-B kinds override Reset. The one-gate kinds and the final-state kinds derive
    // from TGDMCalculator directly and keep its Reset. Every A-to-B kind declared below adds only
    // FeedEvent, so this one Reset serves all of them.
    void Reset() override;
};

// Kind classes, named "TGDMCalc_" + measuring mode + "_" + quantity + "_" + shade.
// NOLINTBEGIN(bugprone-macro-parentheses): a class name and a base cannot stand in parentheses
#define QLX_GDM_KIND(Name, Base)                                                                                       \
    class Name : public Base {                                                                                         \
    public:                                                                                                            \
        bool FeedEvent(double& time, std::uint8_t edge, std::uint8_t gate, double& value) override;                    \
    };
// NOLINTEND(bugprone-macro-parentheses)

// From gate A to gate B.
QLX_GDM_KIND(TGDMCalc_AB_Acceleration_Ball, TGDMAtoBCalculator)
QLX_GDM_KIND(TGDMCalc_AB_Acceleration_I, TGDMAtoBCalculator)
QLX_GDM_KIND(TGDMCalc_AB_AverageSpeed_Ball, TGDMAtoBCalculator)
QLX_GDM_KIND(TGDMCalc_AB_AverageSpeed_I, TGDMAtoBCalculator)
QLX_GDM_KIND(TGDMCalc_AB_KineticEnergyDiff_Ball, TGDMAtoBCalculator)
QLX_GDM_KIND(TGDMCalc_AB_KineticEnergyDiff_I, TGDMAtoBCalculator)
QLX_GDM_KIND(TGDMCalc_AB_KineticEnergyDiff_Wiggle, TGDMAtoBCalculator)
QLX_GDM_KIND(TGDMCalc_AB_MomentumDiff_Ball, TGDMAtoBCalculator)
QLX_GDM_KIND(TGDMCalc_AB_MomentumDiff_I, TGDMAtoBCalculator)
QLX_GDM_KIND(TGDMCalc_AB_SpeedDiff_Ball, TGDMAtoBCalculator)
QLX_GDM_KIND(TGDMCalc_AB_SpeedDiff_I, TGDMAtoBCalculator)
QLX_GDM_KIND(TGDMCalc_AB_SpeedSquareDiff_Wiggle, TGDMAtoBCalculator)
QLX_GDM_KIND(TGDMCalc_AB_TimeDiff_Ball, TGDMAtoBCalculator)
QLX_GDM_KIND(TGDMCalc_AB_TimeDiff_I, TGDMAtoBCalculator)
QLX_GDM_KIND(TGDMCalc_AB_TimeDiff_Wiggle, TGDMAtoBCalculator)

// One gate.
QLX_GDM_KIND(TGDMCalc_A_Acceleration_Grating, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_Acceleration_U, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_Acceleration_Wheel, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_AngleAcceleration_Circle, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_AngleSpeed_Circle, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_BlockedTime_Normal, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_Count_Drop, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_Distance_Grating, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_Distance_Wheel, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_Frequency_Wiggle, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_KineticEnergy_Wiggle, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_KineticEnergy_Ball, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_KineticEnergy_Grating, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_KineticEnergy_I, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_KineticEnergy_U, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_KineticEnergy_Wheel, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_Momentum_Ball, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_Momentum_Grating, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_Momentum_I, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_Momentum_U, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_Momentum_Wheel, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_Period_Wiggle, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_SPEED_Ball, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_SPEED_Grating, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_SPEED_I, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_SPEED_U, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_SPEED_Wheel, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_Speed_Wiggle, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_A_Volume_Drop, TGDMCalculator)

// The final state at gate B.
QLX_GDM_KIND(TGDMCalc_AB_FinalSpeed_I, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_AB_FinalSpeed_Ball, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_AB_FinalMomentum_I, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_AB_FinalMomentum_Ball, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_AB_FinalKineticEnergy_I, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_AB_FinalKineticEnergy_Ball, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_AB_FinalSpeed_Wiggle, TGDMCalculator)
QLX_GDM_KIND(TGDMCalc_AB_FinalKineticEnergy_Wiggle, TGDMCalculator)

#undef QLX_GDM_KIND

// The initial state is the one-gate value at gate A.
class TGDMCalc_AB_InitialSpeed_I : public TGDMCalc_A_SPEED_I { };
// Adds no members. It has its base's FeedEvent and Reset unchanged, so it calculates exactly as
// the one-gate ball speed kind does. The AB in its name changes nothing about how events are
// handled.
class TGDMCalc_AB_InitialSpeed_Ball : public TGDMCalc_A_SPEED_Ball { };
class TGDMCalc_AB_InitialSpeed_Wiggle : public TGDMCalc_A_Speed_Wiggle { };
class TGDMCalc_AB_InitialMomentum_I : public TGDMCalc_A_Momentum_I { };
// Behaves exactly as the one-gate ball momentum kind, with nothing overridden.
class TGDMCalc_AB_InitialMomentum_Ball : public TGDMCalc_A_Momentum_Ball { };
class TGDMCalc_AB_InitialKineticEnergy_I : public TGDMCalc_A_KineticEnergy_I { };
// Behaves exactly as the one-gate ball kinetic energy kind, with nothing overridden.
class TGDMCalc_AB_InitialKineticEnergy_Ball : public TGDMCalc_A_KineticEnergy_Ball { };
// Behaves exactly as the one-gate wiggle kinetic energy kind, with nothing overridden. There are
// no initial momentum wiggle or final momentum wiggle kinds.
class TGDMCalc_AB_InitialKineticEnergy_Wiggle : public TGDMCalc_A_KineticEnergy_Wiggle { };

} // namespace qlx
