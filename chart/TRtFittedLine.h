// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TRtCalculatedSeries.h"
#include "chart/math/TRtSimplexFit.h"

namespace qlx {

// A model supplied by the host, fitted to the parent's points by a downhill
// simplex. The host sets Order, writes its start values into Variables, sets
// Iterations, Expression and FittingFunction, then the parent and the range.
class TRtFittedLine : public TRtCalculatedSeries {
    Q_OBJECT
    Q_PROPERTY(bool DoCovariance READ DoCovariance WRITE SetDoCovariance)
    Q_PROPERTY(int Iterations READ Iterations WRITE SetIterations)
    Q_PROPERTY(int Order READ Order WRITE SetOrder)
    Q_PROPERTY(QString Expression READ Expression WRITE SetExpression)
public:
    explicit TRtFittedLine(QObject* owner = nullptr);
    ~TRtFittedLine() override;

    bool DoCovariance() const { return m_fit->DoCovariance; }
    void SetDoCovariance(bool on);
    int Iterations() const { return m_fit->Iterations; }
    void SetIterations(int iterations);
    int Order() const { return m_fit->Order(); }
    void SetOrder(int order);
    // The fitter's own array: start values written into it are used by the fit.
    TRtRealArray& Variables() { return m_fit->Variables(); }
    void SetVariables(const TRtRealArray& coefs) { m_fit->SetVariables(coefs); }
    QString Expression() const { return m_fit->Expression; }
    virtual void SetExpression(const QString& expression);
    TRtFittingFkt FittingFunction() const { return m_fit->FittingFunction; }
    void SetFittingFunction(TRtFittingFkt function) { m_fit->FittingFunction = std::move(function); }
    void SetOnIteration(TRtIterationEvent event) { m_fit->OnIteration = std::move(event); }
    void SetOnNewCorner(TRtNewCorner event) { m_fit->OnNewCorner = std::move(event); }
    TRtSimplexFit& Fitter() { return *m_fit; }

    QString CalculationID() const override { return QStringLiteral("Nonlinear Regression"); }
    QString FormulaText() const override { return m_fit->Expression; }
    // A model that fails at X gives 0 there.
    double FunctionValue(double x) override;
    void WriteResults(TRtIniList& list, const QString& section) override;
    void SaveToIni(TRtIniList& list, const QString& section) override;
    void LoadFromIni(const QStringList& strings, const QString& section) override;

protected:
    void ComputeParameters() override;

private:
    std::unique_ptr<TRtSimplexFit> m_fit;
};

} // namespace qlx
