// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtRegressionLines.h"

#include "chart/math/IRtUndoRecorder.h"
#include "chart/math/RtMessages.h"

#include <cmath>

namespace qlx {

// ---------------------------------------------------------------- straight line

void TRtLinearRegressionLine::SetDoFixedOffset(bool on)
{
    // When SetWithUndo reports no change, the method stops there. Otherwise BindParentData runs,
    // as after every setting in this file that changes what the fit depends on.
    if (!SetWithUndo(m_doFixedOffset, on, [this] { SaveUndo(); }))
        return;
    BindParentData();
}

// Giving an offset also switches the line to a fixed offset. Both fields are set after a single
// SaveUndo, so one undo step restores both. An equal value returns before any undo step is
// recorded.
void TRtLinearRegressionLine::SetOffset(double value)
{
    if (value == m_rec.Offset)
        return;
    SaveUndo();
    m_doFixedOffset = true;
    m_rec.Offset = value;
    BindParentData();
}

// The formula names the fitted coordinates, e.g. "Y=a+b(X)" on two linear axes and
// "lg(Y)=a+b(lg(X))" on two logarithmic ones.
QString TRtLinearRegressionLine::FormulaText() const
{
    QString text = YAxisLog() ? QStringLiteral("lg(Y)=a+b(") : QStringLiteral("Y=a+b(");
    text += XAxisLog() ? QStringLiteral("lg(X))") : QStringLiteral("X)");
    return text;
}

// The fit is slope·x+offset in the fitted Y units, e.g. slope 2, offset 1, x 3 gives 7. On a
// logarithmic Y axis the fit is in lg(Y), so the result goes back through PowerOfTen.
double TRtLinearRegressionLine::FunctionValue(double x)
{
    const double y = m_rec.Slope * x + m_rec.Offset;
    return YAxisLog() ? PowerOfTen(y) : y;
}

// Without both sources the previous record is kept unchanged. Otherwise the weight and calculation
// range go in, and LinearRegression fills m_rec, taking the log flags and the fixed-offset switch
// into account.
void TRtLinearRegressionLine::ComputeParameters()
{
    if (!XSource() || !YSource())
        return;
    const TRtRegressionInput in{XSource(), YSource(), GetWeight(), CalculationStart(), CalculationStop()};
    LinearRegression(in, XAxisLog(), YAxisLog(), m_doFixedOffset, m_rec);
}

// A straight line needs only its two display ends. X stays in data units for drawing, while the
// formula takes lg(X) on a logarithmic axis. Example: display 1..100 on a log X axis with slope 1
// and offset 0 gives a = 0 and 2, so y = 0 and 2. If an end is dropped, SetCurve gets a single
// point.
void TRtLinearRegressionLine::ComputeCurve()
{
    TRtRealArray xs, ys;
    for (double end : {DisplayStart(), DisplayStop()}) {
        double a = end;
        if (XAxisLog()) {
            // An end at or below zero has no place on a logarithmic axis.
            if (!(end > 0))
                continue;
            a = std::log10(end);
        }
        const double y = m_rec.Slope * a + m_rec.Offset;
        xs.push_back(end);
        ys.push_back(YAxisLog() ? PowerOfTen(y) : y);
    }
    SetCurve(xs, ys);
}

// Averages and variances fitted in lg units are turned back into data units on logarithmic axes.
// R, r2, ChiSquare, Offset and Slope are written as fitted.
void TRtLinearRegressionLine::WriteResults(TRtIniList& list, const QString& section)
{
    TRtCalculatedSeries::WriteResults(list, section);
    const bool logX = XAxisLog(), logY = YAxisLog();
    list.WriteBool(section, QStringLiteral("DoFixedOffset"), m_doFixedOffset);
    list.WriteFloat(section, QStringLiteral("AverageX"), logX ? PowerOfTen(m_rec.AverageX) : m_rec.AverageX);
    list.WriteFloat(section, QStringLiteral("VarianceX"), logX ? PowerOfTen(m_rec.VarianceX) : m_rec.VarianceX);
    list.WriteFloat(section, QStringLiteral("AverageY"), logY ? PowerOfTen(m_rec.AverageY) : m_rec.AverageY);
    list.WriteFloat(section, QStringLiteral("VarianceY"), logY ? PowerOfTen(m_rec.VarianceY) : m_rec.VarianceY);
    list.WriteFloat(section, QStringLiteral("R"), m_rec.R);
    list.WriteFloat(section, QStringLiteral("r2"), m_rec.r2);
    list.WriteFloat(section, QStringLiteral("ChiSquare"), m_rec.ChiSquare);
    list.WriteFloat(section, QStringLiteral("Offset"), m_rec.Offset);
    // Too few points leave the errors undefined: their keys stay out.
    if (m_rec.HasDeltas) {
        list.WriteFloat(section, QStringLiteral("DeltaOffset"), m_rec.DeltaOffset);
        // The percentage is skipped for a zero offset to avoid dividing by zero; e.g. Offset 4
        // with DeltaOffset 0.2 gives 5.
        if (m_rec.Offset != 0)
            list.WriteFloat(section, QStringLiteral("DeltaOffset%"), std::fabs(m_rec.DeltaOffset / m_rec.Offset * 100));
    }
    list.WriteFloat(section, QStringLiteral("Slope"), m_rec.Slope);
    if (m_rec.HasDeltas) {
        list.WriteFloat(section, QStringLiteral("DeltaSlope"), m_rec.DeltaSlope);
        if (m_rec.Slope != 0)
            list.WriteFloat(section, QStringLiteral("DeltaSlope%"), std::fabs(m_rec.DeltaSlope / m_rec.Slope * 100));
    }
}

// Only the settings are stored, after the base keys; the results are recomputed, not saved.
void TRtLinearRegressionLine::SaveToIni(TRtIniList& list, const QString& section)
{
    TRtCalculatedSeries::SaveToIni(list, section);
    list.WriteBool(section, QStringLiteral("DoFixedOffset"), m_doFixedOffset);
    list.WriteFloat(section, QStringLiteral("Offset"), m_rec.Offset);
}

// The base load and both settings form one undo group. Offset is assigned directly rather than
// through SetOffset, which would force DoFixedOffset on and record another undo step.
void TRtLinearRegressionLine::LoadFromIni(const QStringList& strings, const QString& section)
{
    IRtUndoRecorder* recorder = UndoStack();
    if (recorder)
        recorder->BeginGroup();
    TRtCalculatedSeries::LoadFromIni(strings, section);
    SetDoFixedOffset(IniReadBool(strings, section, QStringLiteral("DoFixedOffset"), m_doFixedOffset));
    m_rec.Offset = IniReadFloat(strings, section, QStringLiteral("Offset"), m_rec.Offset);
    if (recorder)
        recorder->EndGroup();
}

// ---------------------------------------------------------------- polynomial

TRtPolynomLine::TRtPolynomLine(QObject* owner)
    : TRtCalculatedSeries(owner)
{
    // Order 2 starts with three zero coefficients, so FunctionValue's size check passes before the
    // first fit.
    m_rec.Order = 2;
    m_rec.Coefficients.assign(3, 0.0);
}

// Orders below 2 become 2 (e.g. 1 gives 2). Resizing to order+1 keeps existing coefficients and
// fills new ones with zero, so indexing up to Order stays within the vector.
void TRtPolynomLine::SetOrder(int order)
{
    order = std::max(order, 2);
    if (!SetWithUndo(m_rec.Order, order, [this] { SaveUndo(); }))
        return;
    m_rec.Coefficients.resize(std::size_t(order) + 1, 0.0);
    BindParentData();
}

// Terms from the square upward use ColumnLetters(k+1) in lower case, and the exponent is wrapped
// in "\+" markers; a trailing space is appended.
QString TRtPolynomLine::FormulaText() const
{
    QString text = QStringLiteral("Y=a+bX");
    for (int k = 2; k <= m_rec.Order; ++k)
        text += QStringLiteral("+") + ColumnLetters(k + 1).toLower() + QStringLiteral("X\\+%1\\+").arg(k);
    return text + QLatin1Char(' ');
}

// Too few coefficients for the order yields 0 instead of reading past the vector.
double TRtPolynomLine::FunctionValue(double x)
{
    if (int(m_rec.Coefficients.size()) < m_rec.Order + 1)
        return 0;
    return EvalPolynomial(m_rec.Coefficients, m_rec.Order, x);
}

// Unlike the straight line, no logarithmic flags reach the fit: it is always in data units.
void TRtPolynomLine::ComputeParameters()
{
    if (!XSource() || !YSource())
        return;
    const TRtRegressionInput in{XSource(), YSource(), GetWeight(), CalculationStart(), CalculationStop()};
    PolynomialRegression(in, m_rec);
}

// QRel% is RelativeResidual in percent. Coefficients are numbered from 1, so Coeff(1) is element
// 0, each with its lower-case letter name. An element the vector lacks is written as 0.
void TRtPolynomLine::WriteResults(TRtIniList& list, const QString& section)
{
    TRtCalculatedSeries::WriteResults(list, section);
    list.WriteInteger(section, QStringLiteral("Order"), m_rec.Order);
    list.WriteFloat(section, QStringLiteral("AverageX"), m_rec.AverageX);
    list.WriteFloat(section, QStringLiteral("VarianceX"), m_rec.VarianceX);
    list.WriteFloat(section, QStringLiteral("AverageY"), m_rec.AverageY);
    list.WriteFloat(section, QStringLiteral("VarianceY"), m_rec.VarianceY);
    list.WriteFloat(section, QStringLiteral("r2"), m_rec.r2);
    list.WriteFloat(section, QStringLiteral("ChiSquare"), m_rec.ChiSquare);
    list.WriteFloat(section, QStringLiteral("QRel%"), 100 * m_rec.RelativeResidual);
    for (int i = 1; i <= m_rec.Order + 1; ++i) {
        list.WriteString(section, QStringLiteral("CoeffName(%1)").arg(i), ColumnLetters(i).toLower());
        const std::size_t k = std::size_t(i - 1);
        list.WriteFloat(section, QStringLiteral("Coeff(%1)").arg(i),
                        k < m_rec.Coefficients.size() ? m_rec.Coefficients[k] : 0.0);
    }
}

void TRtPolynomLine::SaveToIni(TRtIniList& list, const QString& section)
{
    TRtCalculatedSeries::SaveToIni(list, section);
    list.WriteInteger(section, QStringLiteral("Order"), m_rec.Order);
}

// A missing Order key gives 2, not the current order, and SetOrder applies its minimum.
void TRtPolynomLine::LoadFromIni(const QStringList& strings, const QString& section)
{
    IRtUndoRecorder* recorder = UndoStack();
    if (recorder)
        recorder->BeginGroup();
    TRtCalculatedSeries::LoadFromIni(strings, section);
    SetOrder(IniReadInteger(strings, section, QStringLiteral("Order"), 2));
    if (recorder)
        recorder->EndGroup();
}

} // namespace qlx
