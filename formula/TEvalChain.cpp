// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TEvalChain.h"

#include <cmath>
#include <typeinfo>

namespace qlx {

namespace {

using TStep = TEvalChain::TStep;
using TStepFunc = TEvalChain::TStepFunc;

// The four operators that get steps of their own; "/" keeps its rule for
// divisors near zero.
struct AddOp {
    static double Do(double a, double b) { return a + b; }
};
struct SubOp {
    static double Do(double a, double b) { return a - b; }
};
struct MulOp {
    static double Do(double a, double b) { return a * b; }
};
struct DivOp {
    static double Do(double a, double d) { return std::fabs(d) < TEvalChain::DivideEpsilon ? 0.0 : a / d; }
};
// "/" by a literal no smaller than DivideEpsilon: the rule cannot apply, the
// quotient is the same.
struct DivLiteralOp {
    static double Do(double a, double d) { return a / d; }
};
enum TArith { aAdd, aSub, aMul, aDiv, aDivLiteral, aCount };

// Every step but the last of a run ends by jumping into the next with the
// running value, so the value stays in a register and each kind of step
// predicts its own jump; the last one returns it.
template <bool Last>
inline double Next(const TStep* s, double t)
{
    if constexpr (Last)
        return t;
    else
        return s[1].Fn(s + 1, t);
}

// Steps, each as a class template with Run<Last>.
struct Load {
    template <bool Last>
    static double Run(const TStep* s, double)
    {
        return Next<Last>(s, *s->P);
    }
};
struct Store {
    template <bool Last>
    static double Run(const TStep* s, double t)
    {
        *s->P = t;
        return Next<Last>(s, t);
    }
};
struct Negate {
    template <bool Last>
    static double Run(const TStep* s, double t)
    {
        return Next<Last>(s, -t);
    }
};
struct Square {
    template <bool Last>
    static double Run(const TStep* s, double t)
    {
        return Next<Last>(s, t * t);
    }
};
struct SquareM {
    template <bool Last>
    static double Run(const TStep* s, double)
    {
        return Next<Last>(s, *s->P * *s->P);
    }
};
struct Cube {
    template <bool Last>
    static double Run(const TStep* s, double t)
    {
        return Next<Last>(s, t * (t * t));
    }
};
struct CubeM {
    template <bool Last>
    static double Run(const TStep* s, double)
    {
        const double x = *s->P;
        return Next<Last>(s, x * (x * x));
    }
};
struct Unary {
    template <bool Last>
    static double Run(const TStep* s, double t)
    {
        return Next<Last>(s, s->Unary(t));
    }
};
struct UnaryM {
    template <bool Last>
    static double Run(const TStep* s, double)
    {
        return Next<Last>(s, s->Unary(*s->P));
    }
};
struct Binary {
    template <bool Last>
    static double Run(const TStep* s, double t)
    {
        return Next<Last>(s, s->Binary(t, *s->P));
    }
};
struct BinaryInto {
    template <bool Last>
    static double Run(const TStep* s, double t)
    {
        return Next<Last>(s, s->Binary(*s->P, t));
    }
};
struct BinaryMM {
    template <bool Last>
    static double Run(const TStep* s, double)
    {
        return Next<Last>(s, s->Binary(*s->P, *s->Q));
    }
};
struct NegateM {
    template <bool Last>
    static double Run(const TStep* s, double)
    {
        return Next<Last>(s, -*s->P);
    }
};
struct Call { // the record's routine; its result becomes the running value
    template <bool Last>
    static double Run(const TStep* s, double)
    {
        s->Rec->Oper(*s->Rec);
        return Next<Last>(s, s->Rec->Res);
    }
};
template <class Op>
struct A { // t op p
    template <bool Last>
    static double Run(const TStep* s, double t)
    {
        return Next<Last>(s, Op::Do(t, *s->P));
    }
};
template <class Op>
struct Into { // p op t
    template <bool Last>
    static double Run(const TStep* s, double t)
    {
        return Next<Last>(s, Op::Do(*s->P, t));
    }
};
template <class Op>
struct MM { // p op q
    template <bool Last>
    static double Run(const TStep* s, double)
    {
        return Next<Last>(s, Op::Do(*s->P, *s->Q));
    }
};
template <class Op1, class Op2>
struct AccMM { // t op1 (p op2 q)
    template <bool Last>
    static double Run(const TStep* s, double t)
    {
        const double m = Op2::Do(*s->P, *s->Q);
        return Next<Last>(s, Op1::Do(t, m));
    }
};
template <class Op1, class Op2>
struct MMA { // (p op1 q) op2 r
    template <bool Last>
    static double Run(const TStep* s, double)
    {
        const double m = Op1::Do(*s->P, *s->Q);
        return Next<Last>(s, Op2::Do(m, *s->R));
    }
};
template <class Op1, class Op2, class Op3>
struct MMAA { // ((p op1 q) op2 r) op3 s
    template <bool Last>
    static double Run(const TStep* s, double)
    {
        const double m = Op1::Do(*s->P, *s->Q);
        const double n = Op2::Do(m, *s->R);
        return Next<Last>(s, Op3::Do(n, *s->S));
    }
};
template <class Op1, class Op2>
struct AA { // (t op1 p) op2 q
    template <bool Last>
    static double Run(const TStep* s, double t)
    {
        const double m = Op1::Do(t, *s->P);
        return Next<Last>(s, Op2::Do(m, *s->Q));
    }
};

template <class S, bool Last>
constexpr TStepFunc Fn = &S::template Run<Last>;

template <template <class> class S, bool Last>
constexpr TStepFunc Table1[aCount] = {Fn<S<AddOp>, Last>, Fn<S<SubOp>, Last>, Fn<S<MulOp>, Last>, Fn<S<DivOp>, Last>,
                                      Fn<S<DivLiteralOp>, Last>};
template <template <class, class> class S, class Op1, bool Last>
constexpr TStepFunc Row[aCount] = {Fn<S<Op1, AddOp>, Last>, Fn<S<Op1, SubOp>, Last>, Fn<S<Op1, MulOp>, Last>,
                                   Fn<S<Op1, DivOp>, Last>, Fn<S<Op1, DivLiteralOp>, Last>};
template <template <class, class> class S, bool Last>
constexpr const TStepFunc* Table2[aCount] = {Row<S, AddOp, Last>, Row<S, SubOp, Last>, Row<S, MulOp, Last>,
                                             Row<S, DivOp, Last>, Row<S, DivLiteralOp, Last>};

template <class Op1, class Op2, bool Last>
constexpr TStepFunc Row3[aCount] = {Fn<MMAA<Op1, Op2, AddOp>, Last>, Fn<MMAA<Op1, Op2, SubOp>, Last>,
                                    Fn<MMAA<Op1, Op2, MulOp>, Last>, Fn<MMAA<Op1, Op2, DivOp>, Last>,
                                    Fn<MMAA<Op1, Op2, DivLiteralOp>, Last>};
template <class Op1, bool Last>
constexpr const TStepFunc* Plane3[aCount] = {Row3<Op1, AddOp, Last>, Row3<Op1, SubOp, Last>, Row3<Op1, MulOp, Last>,
                                             Row3<Op1, DivOp, Last>, Row3<Op1, DivLiteralOp, Last>};
template <bool Last>
constexpr const TStepFunc* const* Table3[aCount] = {Plane3<AddOp, Last>, Plane3<SubOp, Last>, Plane3<MulOp, Last>,
                                                    Plane3<DivOp, Last>, Plane3<DivLiteralOp, Last>};

// The program before it becomes steps: what to do, on which values.
enum class K {
    Load,
    Store,
    A,
    Into,
    MM,
    AccMM,
    MMA,
    MMAA,
    AA,
    Negate,
    NegateM,
    Square,
    SquareM,
    Cube,
    CubeM,
    Unary,
    UnaryM,
    Binary,
    BinaryInto,
    BinaryMM,
    Call,
};
struct TOp {
    K Kind;
    int Op1 = 0;
    int Op2 = 0;
    double* P = nullptr;
    double* Q = nullptr;
    double* R = nullptr;
    double* S = nullptr;
    int Op3 = 0;
    TEvalRecord* Rec = nullptr;
    double (*Unary)(double) = nullptr;
    double (*Binary)(double, double) = nullptr;
};

int ArithOf(TMathKind kind)
{
    switch (kind) {
    case TMathKind::Add:
        return aAdd;
    case TMathKind::Sub:
        return aSub;
    case TMathKind::Mul:
        return aMul;
    case TMathKind::Div:
        return aDiv;
    default:
        return -1;
    }
}

// A literal (or folded) number is read by its one record only, so its value
// never changes; named constants such as pi could be assigned to.
double LiteralArg(const std::vector<TEvalChain::TLeaf>& leaves, int record, int arg)
{
    for (const TEvalChain::TLeaf& leaf : leaves)
        if (leaf.Record == record && leaf.Arg == arg && typeid(*leaf.Word) == typeid(TDoubleConstant))
            return static_cast<const TDoubleConstant*>(leaf.Word)->Value();
    return NaN;
}

// Walks the records in order, keeping track of which record's result the
// running value holds. A pure record that takes that result as an argument
// continues from it; otherwise the running value is stored into its record
// first (a later record reads it from there) and the new record starts from
// a load. Records with effects are called with everything stored, and their
// result becomes the running value. The last record's result is the running
// value at the end.
std::vector<TOp> Translate(TEvalRecord* records, int count, const std::vector<TEvalChain::TLeaf>& leaves)
{
    std::vector<TOp> ops;
    int held = -1;       // record whose result the running value holds
    bool stored = false; // and whether it is in that record as well
    auto store = [&] {
        if (held >= 0 && !stored)
            ops.push_back({K::Store, 0, 0, &records[held].Res});
        held = -1;
    };
    for (int i = 0; i < count; ++i) {
        TEvalRecord& rec = records[i];
        const TPureMath math = PureMathOf(rec.Oper);
        if (math.Kind == TMathKind::None) {
            store();
            TOp call{K::Call};
            call.Rec = &rec;
            ops.push_back(call);
            held = i; // also stored: the routine wrote it
            stored = true;
            continue;
        }
        const int arith = ArithOf(math.Kind);
        const bool binary = arith >= 0 || math.Kind == TMathKind::Binary;
        int from = -1; // the argument that is the running value
        if (held >= 0) {
            double* heldValue = &records[held].Res;
            if (rec.Args[0] == heldValue)
                from = 0;
            else if (binary && rec.Args[1] == heldValue)
                from = 1;
        }
        const double exponent = math.IntegerPower ? LiteralArg(leaves, i, 1) : NaN;
        const bool power = (exponent == 2.0 || exponent == 3.0) && from != 1;
        if (from < 0) {
            store();
            ops.push_back({K::Load, 0, 0, rec.Args[0]});
            from = 0;
        }
        const bool into = from == 1; // the running value is the right operand
        double* other = binary ? rec.Args[1 - from] : nullptr;
        TOp op{K::A, arith, 0, other};
        switch (math.Kind) {
        case TMathKind::Copy:
            break;
        case TMathKind::Add:
        case TMathKind::Mul:
            ops.push_back(op);
            break; // either order gives the same
        case TMathKind::Sub:
            op.Kind = into ? K::Into : K::A;
            ops.push_back(op);
            break;
        case TMathKind::Div:
            op.Kind = into ? K::Into : K::A;
            if (!into && std::fabs(LiteralArg(leaves, i, 1)) >= TEvalChain::DivideEpsilon)
                op.Op1 = aDivLiteral;
            ops.push_back(op);
            break;
        case TMathKind::Negate:
            ops.push_back({K::Negate});
            break;
        case TMathKind::Unary:
            op.Kind = K::Unary;
            op.Unary = math.Unary;
            ops.push_back(op);
            break;
        case TMathKind::Binary:
            if (power) {
                ops.push_back({exponent == 2.0 ? K::Square : K::Cube});
                break;
            }
            op.Kind = into ? K::BinaryInto : K::Binary;
            op.Binary = math.Binary;
            ops.push_back(op);
            break;
        case TMathKind::None:
            break;
        }
        held = i;
        stored = false;
    }
    return ops;
}

// Two records in one step where the shapes allow it. A result dropped from
// memory here is read by no one else: each record's result has exactly one
// reader, its parent.
std::vector<TOp> Fuse(const std::vector<TOp>& in)
{
    std::vector<TOp> out;
    const std::size_t n = in.size();
    std::size_t k = 0;
    auto is = [&](std::size_t at, K kind) { return at < n && in[at].Kind == kind; };
    while (k < n) {
        // store s; load p; op2 q; s op1 t  ->  t op1 (p op2 q), s kept in the register.
        // For + and * the last is written t op1 s; both orders give the same.
        const bool parentReadsStored =
            is(k + 3, K::Into) || (is(k + 3, K::A) && (in[k + 3].Op1 == aAdd || in[k + 3].Op1 == aMul));
        if (is(k, K::Store) && is(k + 1, K::Load) && is(k + 2, K::A) && parentReadsStored && in[k + 3].P == in[k].P) {
            out.push_back({K::AccMM, in[k + 3].Op1, in[k + 2].Op1, in[k + 1].P, in[k + 2].P});
            k += 4;
            continue;
        }
        if (is(k, K::Load) && is(k + 1, K::A) && is(k + 2, K::A) && is(k + 3, K::A)) {
            TOp op{K::MMAA, in[k + 1].Op1, in[k + 2].Op1, in[k].P, in[k + 1].P, in[k + 2].P, in[k + 3].P};
            op.Op3 = in[k + 3].Op1;
            out.push_back(op);
            k += 4;
            continue;
        }
        if (is(k, K::Load) && is(k + 1, K::A) && is(k + 2, K::A)) {
            out.push_back({K::MMA, in[k + 1].Op1, in[k + 2].Op1, in[k].P, in[k + 1].P, in[k + 2].P});
            k += 3;
            continue;
        }
        if (is(k, K::Load) && is(k + 1, K::A)) {
            out.push_back({K::MM, in[k + 1].Op1, 0, in[k].P, in[k + 1].P});
            k += 2;
            continue;
        }
        if (is(k, K::Load) && (is(k + 1, K::Square) || is(k + 1, K::Cube))) {
            out.push_back({is(k + 1, K::Square) ? K::SquareM : K::CubeM, 0, 0, in[k].P});
            k += 2;
            continue;
        }
        if (is(k, K::Load) && is(k + 1, K::Negate)) {
            out.push_back({K::NegateM, 0, 0, in[k].P});
            k += 2;
            continue;
        }
        if (is(k, K::Load) && is(k + 1, K::Unary)) {
            TOp op{K::UnaryM, 0, 0, in[k].P};
            op.Unary = in[k + 1].Unary;
            out.push_back(op);
            k += 2;
            continue;
        }
        if (is(k, K::Load) && is(k + 1, K::Binary)) {
            TOp op{K::BinaryMM, 0, 0, in[k].P, in[k + 1].P};
            op.Binary = in[k + 1].Binary;
            out.push_back(op);
            k += 2;
            continue;
        }
        if (is(k, K::A) && is(k + 1, K::A)) {
            out.push_back({K::AA, in[k].Op1, in[k + 1].Op1, in[k].P, in[k + 1].P});
            k += 2;
            continue;
        }
        out.push_back(in[k]);
        ++k;
    }
    return out;
}

template <bool Last>
TStep Lower(const TOp& op)
{
    TStep step{};
    step.P = op.P;
    step.Q = op.Q;
    switch (op.Kind) {
    case K::Load:
        step.Fn = Fn<Load, Last>;
        break;
    case K::Store:
        step.Fn = Fn<Store, Last>;
        break;
    case K::A:
        step.Fn = Table1<A, Last>[op.Op1];
        break;
    case K::Into:
        step.Fn = Table1<Into, Last>[op.Op1];
        break;
    case K::MM:
        step.Fn = Table1<MM, Last>[op.Op1];
        break;
    case K::AccMM:
        step.Fn = Table2<AccMM, Last>[op.Op1][op.Op2];
        break;
    case K::MMA:
        step.Fn = Table2<MMA, Last>[op.Op1][op.Op2];
        step.R = op.R;
        break;
    case K::MMAA:
        step.Fn = Table3<Last>[op.Op1][op.Op2][op.Op3];
        step.R = op.R;
        step.S = op.S;
        break;
    case K::AA:
        step.Fn = Table2<AA, Last>[op.Op1][op.Op2];
        break;
    case K::Negate:
        step.Fn = Fn<Negate, Last>;
        break;
    case K::NegateM:
        step.Fn = Fn<NegateM, Last>;
        break;
    case K::Square:
        step.Fn = Fn<Square, Last>;
        break;
    case K::SquareM:
        step.Fn = Fn<SquareM, Last>;
        break;
    case K::Cube:
        step.Fn = Fn<Cube, Last>;
        break;
    case K::CubeM:
        step.Fn = Fn<CubeM, Last>;
        break;
    case K::Unary:
        step.Fn = Fn<Unary, Last>;
        step.Unary = op.Unary;
        break;
    case K::UnaryM:
        step.Fn = Fn<UnaryM, Last>;
        step.Unary = op.Unary;
        break;
    case K::Binary:
        step.Fn = Fn<Binary, Last>;
        step.Binary = op.Binary;
        break;
    case K::BinaryInto:
        step.Fn = Fn<BinaryInto, Last>;
        step.Binary = op.Binary;
        break;
    case K::BinaryMM:
        step.Fn = Fn<BinaryMM, Last>;
        step.Binary = op.Binary;
        break;
    case K::Call:
        step.Fn = Fn<Call, Last>;
        step.Rec = op.Rec;
        break;
    }
    return step;
}

} // namespace

TEvalChain::TEvalChain(std::unique_ptr<TEvalRecord[]> records, int count, std::vector<TLeaf> leaves)
    : FRecords(std::move(records))
    , FCount(count)
    , FLeaves(std::move(leaves))
{
    Prepare();
}

double TEvalChain::EvaluateRecords()
{
    for (int i = 0; i < FCount; ++i)
        FRecords[static_cast<std::size_t>(i)].Oper(FRecords[static_cast<std::size_t>(i)]);
    return FRecords[static_cast<std::size_t>(FCount - 1)].Res;
}

std::uint8_t TEvalChain::ResultKind() const
{
    const TExprWord* word = FRecords[static_cast<std::size_t>(FCount - 1)].Word;
    return word ? word->Kind() : static_cast<std::uint8_t>(ekNumber);
}

void TEvalChain::Rebind(TExprWord* oldWord, TExprWord* newWord)
{
    for (int i = 0; i < FCount; ++i) {
        TEvalRecord& rec = FRecords[static_cast<std::size_t>(i)];
        if (rec.Word == oldWord) {
            rec.Word = newWord;
            rec.Oper = newWord->Evaluate();
        }
    }
    double* value = newWord->ValuePointer();
    for (TLeaf& leaf : FLeaves) {
        if (leaf.Word != oldWord)
            continue;
        leaf.Word = newWord;
        if (value)
            FRecords[static_cast<std::size_t>(leaf.Record)].Args[leaf.Arg] = value;
    }
    Prepare();
}

void TEvalChain::Prepare()
{
    const std::vector<TOp> ops = Fuse(Translate(FRecords.get(), FCount, FLeaves));
    FProgram.clear();
    FProgram.reserve(ops.size());
    for (std::size_t k = 0; k < ops.size(); ++k) {
        const bool last = k + 1 == ops.size() || (k + 1) % MaxRun == 0;
        FProgram.push_back(last ? Lower<true>(ops[k]) : Lower<false>(ops[k]));
    }
    FRunCount = static_cast<int>((FProgram.size() + MaxRun - 1) / MaxRun);
}

} // namespace qlx
