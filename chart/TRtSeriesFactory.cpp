// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RtComponentLookup.h"
#include "TRtApproxSplineLines.h"
#include "TRtFittedLine.h"
#include "TRtInterpolatedLines.h"
#include "TRtRegressionLines.h"
#include "TRtSeries.h"
#include "TRtShapeSeries.h"

#include <functional>

namespace qlx {

namespace {
// Pairs a calculation identifier, as stored in the "Calculation" key, with a creator that builds
// the series under the given owner.
struct TRtSeriesKind {
    const char* Id;
    std::function<TRtSeries*(QObject*)> Create;
};

// The calculation identifiers in the order they are compared. Kinds whose
// classes are not part of the engine yet are listed when they land.
const std::vector<TRtSeriesKind>& Kinds()
{
    // Function-local static, built once on the first call. The loop in CreateSeriesFromIni stops
    // at the first identifier that matches, so a duplicate Id further down could never be reached.
    static const std::vector<TRtSeriesKind> kinds = {
        {"Line-Series", [](QObject* o) -> TRtSeries* { return new TRtLineSeries(o); }},
        {"Series with Point Symbols", [](QObject* o) -> TRtSeries* { return new TRtDataSeries(o); }},
        {"Series with Error Bars", [](QObject* o) -> TRtSeries* { return new TRtDataWithErrorSeries(o); }},
        {"Arrow-Series", [](QObject* o) -> TRtSeries* { return new TRtArrowSeries(o); }},
        {"Bar-Series", [](QObject* o) -> TRtSeries* { return new TRtBarSeries(o); }},
        {"Bubble-Series", [](QObject* o) -> TRtSeries* { return new TRtBubbleSeries(o); }},
        {"Candlestick-Series", [](QObject* o) -> TRtSeries* { return new TRtCandleStickSeries(o); }},
        {"OHLC-Series", [](QObject* o) -> TRtSeries* { return new TRtOHLCSeries(o); }},
        {"Linear Regression", [](QObject* o) -> TRtSeries* { return new TRtLinearRegressionLine(o); }},
        {"Polynomial Regression", [](QObject* o) -> TRtSeries* { return new TRtPolynomLine(o); }},
        {"Nonlinear Regression", [](QObject* o) -> TRtSeries* { return new TRtFittedLine(o); }},
        {"Integration", [](QObject* o) -> TRtSeries* { return new TRtIntegral(o); }},
        {"Differentiation", [](QObject* o) -> TRtSeries* { return new TRtDifferential(o); }},
        {"Interpolation", [](QObject* o) -> TRtSeries* { return new TRtInterpolatedLine(o); }},
        {"Approximative Spline Integral", [](QObject* o) -> TRtSeries* { return new TRtASplineIntegral(o); }},
        {"Approximative Spline Differentiation",
         [](QObject* o) -> TRtSeries* { return new TRtASplineDifferential(o); }},
        {"Approximative Spline", [](QObject* o) -> TRtSeries* { return new TRtApproxSplineLine(o); }},
    };
    return kinds;
}
} // namespace

// Looks for an existing series by name before it creates one. Only when none is found does the
// "Calculation" key pick a kind to construct. It returns nullptr when nothing is found and the
// identifier matches no entry in Kinds().
TRtSeries* CreateSeriesFromIni(QObject* owner, const QStringList& strings, const QString& section, int number)
{
    QString name = IniReadString(strings, section, QStringLiteral("Name"));
    // An empty "Name" gets a generated name that is unique under the owner, so the lookups below
    // still have something to search for.
    if (name.isEmpty())
        name = UniqueComponentName(owner, QStringLiteral("Series"));
    TRtSeries* series = nullptr;
    // Prefix of the owner's component path plus a dot, e.g. owner path "Graph1" with name "S1"
    // searches "Graph1.S1". It is empty when there is no owner or the owner's path is empty.
    const QString path = owner && !ComponentPath(owner).isEmpty() ? ComponentPath(owner) + QLatin1Char('.') : QString();
    // A name that already contains a dot is used as a full path. Otherwise the owner's path is
    // prepended. The fallback searches only the owner's own components, by the last dot-separated
    // part, e.g. "A.B.S1" becomes "S1".
    if (auto* found =
            qobject_cast<TRtSeries*>(FindComponentByPath(name.contains(QLatin1Char('.')) ? name : path + name)))
        series = found;
    else if (auto* owned = qobject_cast<TRtSeries*>(FindOwnedComponent(owner, name.section(QLatin1Char('.'), -1))))
        series = owned;
    if (!series) {
        // The calculation identifier is only read when no existing series was found. An unknown
        // identifier leaves series null.
        const QString id = IniReadString(strings, section, QStringLiteral("Calculation"));
        for (const TRtSeriesKind& kind : Kinds())
            if (id == QLatin1String(kind.Id)) {
                series = kind.Create(owner);
                break;
            }
    }
    if (!series)
        return nullptr;
    series->SetTag(number);
    series->LoadFromIni(strings, section);
    // Runs after LoadFromIni, so a caption read from the section is kept. Only non-calculated
    // series without one get e.g. "Series(3)" for number 3.
    if (!series->IsCalculated() && series->AutoCaption().isEmpty())
        series->SetAutoCaption(QStringLiteral("Series(%1)").arg(number));
    return series;
}

} // namespace qlx
