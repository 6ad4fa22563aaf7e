// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtFittedLine.h"

#include "chart/math/IRtUndoRecorder.h"
#include "chart/math/RtMessages.h"

namespace qlx {

TRtFittedLine::TRtFittedLine(QObject* owner)
    : TRtCalculatedSeries(owner)
    , m_fit(std::make_unique<TRtSimplexFit>())
{ }

TRtFittedLine::~TRtFittedLine() = default;

// At run time the host's next change of parent or range starts the fit; these
// settings alone do not.
void TRtFittedLine::SetOrder(int order)
{
    // Negative orders are taken as 0, so for example SetOrder(-3) behaves like SetOrder(0).
    order = std::max(order, 0);
    // An unchanged order returns early, so it records no undo step.
    if (order == m_fit->Order())
        return;
    // The undo state is saved before the fitter changes, so undo restores the previous order.
    SaveUndo();
    m_fit->SetOrder(order);
}

void TRtFittedLine::SetDoCovariance(bool on)
{
    // SaveUndo is handed to SetWithUndo as the undo step, just as SetOrder saves undo before it
    // changes anything.
    SetWithUndo(m_fit->DoCovariance, on, [this] { SaveUndo(); });
}

void TRtFittedLine::SetIterations(int iterations)
{
    SetWithUndo(m_fit->Iterations, iterations, [this] { SaveUndo(); });
}

void TRtFittedLine::SetExpression(const QString& expression)
{
    // Unlike the other setters, this records no undo step and makes no equality check.
    m_fit->Expression = expression;
}

double TRtFittedLine::FunctionValue(double x)
{
    if (!m_fit->FittingFunction)
        return 0;
    try {
        // The model is evaluated with the fitter's current Variables, which after a fit are the
        // fitted coefficients.
        return m_fit->FittingFunction(x, m_fit->Variables());
    } catch (...) {
        return 0;
    }
}

void TRtFittedLine::ComputeParameters()
{
    TRtCustomRealVector* xs = XSource();
    TRtCustomRealVector* ys = YSource();
    // Data needs both sources present and both holding at least one point.
    const bool hasData = xs && ys && xs->Count() > 0 && ys->Count() > 0;
    if (m_fit->FittingFunction && hasData && m_fit->Order() > 0) {
        // With Iterations of 0 or less the fit is skipped silently, and Variables keep their start
        // values.
        if (m_fit->Iterations <= 0)
            return;
        m_fit->SimplexFit(*xs, *ys, CalculationStart(), CalculationStop(), GetWeight());
        return;
    }
    // While the component is loading, an incomplete setup is expected, so neither error below is
    // raised.
    if (IsComponentLoading(this))
        return;
    // The missing function is reported before a bad order. A model with order 2 but no data passes
    // both checks and returns without fitting.
    if (!m_fit->FittingFunction)
        throw EMathError(RtMsg::FittedLineNoFunction);
    if (m_fit->Order() < 1)
        throw EMathError(RtMsg::FittedLineOrder);
}

void TRtFittedLine::WriteResults(TRtIniList& list, const QString& section)
{
    TRtCalculatedSeries::WriteResults(list, section);
    list.WriteString(section, QStringLiteral("VarianceCoVariance"),
                     QString::fromLatin1(m_fit->DoCovariance ? RtMsg::Covariance : RtMsg::Variance));
    list.WriteFloat(section, QStringLiteral("AverageX"), m_fit->AverageX());
    list.WriteFloat(section, QStringLiteral("VarianceX"), m_fit->VarianceX());
    list.WriteFloat(section, QStringLiteral("AverageY"), m_fit->AverageY());
    list.WriteFloat(section, QStringLiteral("VarianceY"), m_fit->VarianceY());
    list.WriteFloat(section, QStringLiteral("ChiSquare"), m_fit->ChiSquare());
    list.WriteFloat(section, QStringLiteral("r2"), m_fit->r2());
    list.WriteInteger(section, QStringLiteral("Order"), m_fit->Order());
    list.WriteInteger(section, QStringLiteral("Iterations"), m_fit->Iterations);
    const TRtRealArray& coefs = m_fit->Variables();
    // Each coefficient is written in order 1..Order with a lower-case column-letter name. Order 3
    // writes Coeff(1) to Coeff(3) from Variables[0] to Variables[2], so Variables must hold at
    // least Order entries.
    for (int i = 1; i <= m_fit->Order(); ++i) {
        list.WriteString(section, QStringLiteral("CoeffName(%1)").arg(i), ColumnLetters(i).toLower());
        list.WriteFloat(section, QStringLiteral("Coeff(%1)").arg(i), coefs[std::size_t(i - 1)]);
    }
}

void TRtFittedLine::SaveToIni(TRtIniList& list, const QString& section)
{
    TRtCalculatedSeries::SaveToIni(list, section);
    list.WriteInteger(section, QStringLiteral("Order"), m_fit->Order());
    list.WriteInteger(section, QStringLiteral("Iterations"), m_fit->Iterations);
    list.WriteFloat(section, QStringLiteral("ChiSquare"), m_fit->ChiSquare());
    // Order - 1 is the same value LoadFromIni passes to IniReadFloats for "Coefs", so saving and
    // loading stay matched.
    list.WriteFloats(section, QStringLiteral("Coefs"), m_fit->Order() - 1, m_fit->Variables());
}

void TRtFittedLine::LoadFromIni(const QStringList& strings, const QString& section)
{
    // The setters called below each save undo, and the group makes the whole load undo as one
    // step.
    IRtUndoRecorder* recorder = UndoStack();
    if (recorder)
        recorder->BeginGroup();
    TRtCalculatedSeries::LoadFromIni(strings, section);
    // The order is read first because it fixes how many coefficients are read. A missing key keeps
    // the current order.
    SetOrder(IniReadInteger(strings, section, QStringLiteral("Order"), m_fit->Order()));
    // coefs starts as the current Variables, cut or padded with zeros to exactly Order entries,
    // and is then filled from the "Coefs" key.
    TRtRealArray coefs(std::size_t(std::max(m_fit->Order(), 0)), 0.0);
    CopyDoubles(m_fit->Variables(), coefs);
    coefs.resize(std::size_t(std::max(m_fit->Order(), 0)), 0.0);
    IniReadFloats(strings, section, QStringLiteral("Coefs"), m_fit->Order() - 1, coefs);
    SetVariables(coefs);
    // A missing key gives 300 iterations, not the current value.
    SetIterations(IniReadInteger(strings, section, QStringLiteral("Iterations"), 300));
    // A missing "Formula" key leaves an empty expression.
    SetExpression(IniReadString(strings, section, QStringLiteral("Formula"), QString()));
    if (recorder)
        recorder->EndGroup();
}

} // namespace qlx
