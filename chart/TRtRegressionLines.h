// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TRtCalculatedSeries.h"
#include "chart/math/TRtRegression.h"

namespace qlx {

// Weighted least-squares straight line through the parent's points, free or
// through a fixed offset; on a logarithmic axis it fits lg of that coordinate.
class TRtLinearRegressionLine : public TRtCalculatedSeries {
    Q_OBJECT
    Q_PROPERTY(bool DoFixedOffset READ DoFixedOffset WRITE SetDoFixedOffset)
    Q_PROPERTY(double Offset READ Offset WRITE SetOffset)
public:
    using TRtCalculatedSeries::TRtCalculatedSeries;

    bool DoFixedOffset() const { return m_doFixedOffset; }
    void SetDoFixedOffset(bool on);
    double Offset() const { return m_rec.Offset; }
    void SetOffset(double value);
    const TRtLinearRegressionRecord& Regression() const { return m_rec; }

    QString CalculationID() const override { return QStringLiteral("Linear Regression"); }
    QString FormulaText() const override;
    double FunctionValue(double x) override;
    void WriteResults(TRtIniList& list, const QString& section) override;
    void SaveToIni(TRtIniList& list, const QString& section) override;
    void LoadFromIni(const QStringList& strings, const QString& section) override;

protected:
    void ComputeParameters() override;
    void ComputeCurve() override;
    // A straight line does not depend on the pixel grid.
    void RecomputeCurve() override { }

private:
    bool m_doFixedOffset = false;
    TRtLinearRegressionRecord m_rec;
};

// Weighted least-squares polynomial of Order (at least 2) through the parent's points.
class TRtPolynomLine : public TRtCalculatedSeries {
    Q_OBJECT
    Q_PROPERTY(int Order READ Order WRITE SetOrder)
public:
    explicit TRtPolynomLine(QObject* owner = nullptr);

    int Order() const { return m_rec.Order; }
    void SetOrder(int order);
    const TRtPolynomialRegressionRecord& Regression() const { return m_rec; }

    QString CalculationID() const override { return QStringLiteral("Polynomial Regression"); }
    QString FormulaText() const override;
    double FunctionValue(double x) override;
    void WriteResults(TRtIniList& list, const QString& section) override;
    void SaveToIni(TRtIniList& list, const QString& section) override;
    void LoadFromIni(const QStringList& strings, const QString& section) override;

protected:
    void ComputeParameters() override;

private:
    TRtPolynomialRegressionRecord m_rec;
};

} // namespace qlx
