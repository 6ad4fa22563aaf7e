// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A compiled expression and its evaluation.

#include <cstdint>
#include <memory>
#include <vector>

#include "ParseClass.h"

namespace qlx {

// Records in evaluation order, one per operator or function node, each
// argument a direct pointer to a host variable, a constant or an earlier
// record's result.
//
// The records run through a program derived from them: a list of small
// steps that pass the running value from one to the next in a register, each
// step ending by jumping straight into the next one. Arithmetic and pure
// functions become steps of their own, often two records in one step, so a
// result consumed by the next record never goes through memory and no
// dispatch loop runs between steps. Any other record (":=", "++", random
// numbers, the programs' words, functions added by the host) is called
// through its routine with everything stored. The steps do the same
// operations in the same order as the records, so results are identical to
// the bit. Evaluation allocates nothing and looks nothing up.
class TEvalChain {
public:
    // Where a constant or variable was linked in, so that a later binding can
    // repoint exactly the arguments that came from that word.
    struct TLeaf {
        int Record;
        int Arg;
        TExprWord* Word;
    };

    struct TStep;
    using TStepFunc = double (*)(const TStep* step, double value);
    struct TStep {
        TStepFunc Fn;
        double* P;
        double* Q;
        double* R;
        union {
            double* S;
            TEvalRecord* Rec;
            double (*Unary)(double);
            double (*Binary)(double, double);
        };
    };
    // Steps jump into each other within a run of at most this many (the last
    // one returns), so that builds without tail calls stay shallow on the
    // stack.
    static constexpr int MaxRun = 32;

    TEvalChain(std::unique_ptr<TEvalRecord[]> records, int count, std::vector<TLeaf> leaves);

    double Evaluate()
    {
        const TStep* run = FProgram.data();
        double t = run->Fn(run, 0.0);
        for (int r = 1; r < FRunCount; ++r) {
            run += MaxRun;
            t = run->Fn(run, t);
        }
        return t;
    }

    // The records one by one, each routine in chain order, the value being
    // the last record's result: what the program stands for, kept as the
    // reference it is checked against.
    double EvaluateRecords();

    int Count() const { return FCount; }
    const TEvalRecord& Record(int index) const { return FRecords[static_cast<std::size_t>(index)]; }
    const std::vector<TLeaf>& Leaves() const { return FLeaves; }
    // Kind of the value: Boolean when the last record is a comparison or logic.
    std::uint8_t ResultKind() const;
    // Records of oldWord take newWord and its routine; arguments read from
    // oldWord read newWord's value.
    void Rebind(TExprWord* oldWord, TExprWord* newWord);
    // Number of steps of the program (for tests of what it saves).
    int ProgramSize() const { return static_cast<int>(FProgram.size()); }

    // Below this absolute divisor "/" gives 0.
    static constexpr double DivideEpsilon = 1e-30;

private:
    // Derives the program from the records; again after every rebinding.
    void Prepare();

    std::unique_ptr<TEvalRecord[]> FRecords;
    int FCount;
    std::vector<TLeaf> FLeaves;
    std::vector<TStep> FProgram;
    int FRunCount = 0;
};

// What the program may do for a record routine instead of calling it.
enum class TMathKind { None, Copy, Add, Sub, Mul, Div, Negate, Unary, Binary };
struct TPureMath {
    TMathKind Kind = TMathKind::None;
    double (*Unary)(double) = nullptr;
    double (*Binary)(double, double) = nullptr;
    // x to the power of y rounded, by repeated squaring: x * x for 2 and
    // x * (x * x) for 3 exactly.
    bool IntegerPower = false;
};
// The pure computation behind a standard routine; Kind None for routines
// with effects (or unknown ones), which are called.
TPureMath PureMathOf(TExprFunc routine);

} // namespace qlx
