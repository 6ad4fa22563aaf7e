// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "GraphFixture.h"
#include "chart/TRtApproxSplineLines.h"
#include "chart/TRtFittedLine.h"
#include "chart/TRtInterpolatedLines.h"
#include "chart/TRtRegressionLines.h"
#include "chart/TRtResultLabel.h"
#include "chart/math/RtMessages.h"

#include <cmath>
#include <functional>

using namespace qlx;

namespace {

// Builds the values from `from` to `to` inclusive in steps of `step`, which must be positive or
// the loop never ends. The 1e-12 slack keeps the last value when repeated additions land just
// above `to`: Range(0, 10) gives the 11 values 0 to 10, and Range(-2, 3, 0.5) gives 11 values.
std::vector<double> Range(double from, double to, double step = 1)
{
    std::vector<double> v;
    for (double x = from; x <= to + 1e-12; x += step)
        v.push_back(x);
    return v;
}

// Applies f to each x in order, so the result has the same length as xs and pairs with it index by
// index in AddSeries.
std::vector<double> Map(const std::vector<double>& xs, const std::function<double(double)>& f)
{
    std::vector<double> v;
    for (double x : xs)
        v.push_back(f(x));
    return v;
}

class CalculatedSeriesTest : public GraphFixture {
protected:
    // Creates a series of type T owned by the form. The name serves as both object name and
    // caption; Result and HasResult look up their section by the object name, so the two must
    // match. The parent is set last, after the name and caption.
    template <class T>
    T* Make(TRtDataSeries* parent, const QString& name)
    {
        auto* s = new T(form.get());
        s->setObjectName(name);
        s->SetCaption(name);
        s->SetParentSeries(parent);
        return s;
    }
    // The curve as drawn: the series' own X and Y vectors after a full redraw.
    static std::vector<QPointF> Curve(const TRtSeries* s)
    {
        // Pairs X and Y by index for as many points as the X vector holds, so the Y vector is
        // expected to be at least as long.
        std::vector<QPointF> points;
        for (int i = 0; i < s->XData()->Count(); ++i)
            points.emplace_back(s->XData()->GetValue(i), s->YData()->GetValue(i));
        return points;
    }
    // Reads a number from the series' results text, in the section named after the series' object
    // name. A missing key returns `missing`, NaN by default, so an EXPECT_NEAR on an absent key
    // fails instead of passing on a zero.
    double Result(TRtCalculatedSeries* s, const QString& key, double missing = NAN)
    {
        return IniReadFloat(s->Results().Lines(), s->objectName(), key, missing);
    }
    // A key counts as present when its string value is not empty.
    bool HasResult(TRtCalculatedSeries* s, const QString& key)
    {
        return !IniReadString(s->Results().Lines(), s->objectName(), key).isEmpty();
    }
};

// ---------------------------------------------------------------- derivative and integral

TEST_F(CalculatedSeriesTest, DerivativeAndIntegralOfAParabolaMatchTheirClosedForms)
{
    const auto xs = Range(0, 10);
    TRtDataSeries* parent = AddSeries(xs, Map(xs, [](double x) { return x * x; }), QStringLiteral("Data"));
    auto* derivative = Make<TRtDifferential>(parent, QStringLiteral("Slope"));
    auto* integral = Make<TRtIntegral>(parent, QStringLiteral("Area"));
    // The calculation runs inside the redraw, so the curves and results exist only after World.
    World();

    // The spline through equally spaced points of a parabola is the parabola.
    const auto slope = Curve(derivative);
    // The curve is sampled far finer than the 11 data points.
    ASSERT_GT(slope.size(), 100u);
    EXPECT_DOUBLE_EQ(slope.front().x(), 0);
    for (const QPointF& p : slope)
        EXPECT_NEAR(p.y(), 2 * p.x(), 1e-9) << p.x();
    const auto area = Curve(integral);
    ASSERT_EQ(area.size(), slope.size());
    // The integral starts at exactly 0 at the first X.
    EXPECT_EQ(area.front().y(), 0);
    for (const QPointF& p : area)
        EXPECT_NEAR(p.y(), p.x() * p.x() * p.x() / 3, 1e-9) << p.x();
    // The results hold a section headed by the series' name, and its Calculation key names the
    // kind.
    EXPECT_EQ(derivative->Results().Lines().indexOf(QStringLiteral("[Slope]")) >= 0, true);
    EXPECT_EQ(IniReadString(derivative->Results().Lines(), QStringLiteral("Slope"), QStringLiteral("Calculation")),
              QStringLiteral("Differentiation"));
}

TEST_F(CalculatedSeriesTest, IntegralOfTheLineYEqualsXIsHalfXSquaredAndFindsTheMinimumOfASignChange)
{
    const auto xs = Range(0, 10);
    TRtDataSeries* line = AddSeries(xs, xs, QStringLiteral("Line"));
    auto* integral = Make<TRtIntegral>(line, QStringLiteral("Area"));
    // The fixed Y axis must show every point, or the parent's X range loses some.
    y->SetStart(-10);
    // The shifted values run from -4 to 6, below the default Y start of 0, hence the axis change
    // above.
    const auto ys = Map(xs, [](double x) { return x - 4; });
    TRtDataSeries* shifted = AddSeries(xs, ys, QStringLiteral("Shifted"));
    auto* shiftedIntegral = Make<TRtIntegral>(shifted, QStringLiteral("ShiftedArea"));
    World();
    for (const QPointF& p : Curve(integral))
        EXPECT_NEAR(p.y(), p.x() * p.x() / 2, 1e-9);
    // The integral of x - 4 from 0 is lowest at x = 4, where it is -8.
    EXPECT_NEAR(Result(shiftedIntegral, QStringLiteral("X-Minima(1)")), 4, 1e-6);
    // The area under t - 4 from 0 to 4 is 8 - 16 = -8.
    EXPECT_NEAR(Result(shiftedIntegral, QStringLiteral("Y-Minima(1)")), -8, 1e-9);
    // The integral only falls and then rises, to 10 at x = 10, so no maximum key is written.
    EXPECT_FALSE(HasResult(shiftedIntegral, QStringLiteral("X-Maxima(1)")));
}

// Checks that a differential without an axis gets a new, non-slave, right-hand Y axis named
// SecondaryAxis1 and keeps the parent's X axis, while an axis set beforehand is used as given.
TEST_F(CalculatedSeriesTest, DerivativeTakesANewRightHandAxisOrKeepsTheOneGiven)
{
    const auto xs = Range(0, 10);
    TRtDataSeries* parent = AddSeries(xs, Map(xs, [](double x) { return std::sin(x); }), QStringLiteral("Data"));
    auto* own = Make<TRtDifferential>(parent, QStringLiteral("Slope"));
    ASSERT_NE(own->YAxis(), nullptr);
    EXPECT_NE(own->YAxis(), y);
    EXPECT_EQ(own->YAxis()->objectName(), QStringLiteral("SecondaryAxis1"));
    EXPECT_EQ(own->YAxis()->Position(), AxRightPos);
    EXPECT_FALSE(own->YAxis()->IsSlaveAxis());
    EXPECT_EQ(own->XAxis(), x);

    auto* given = new TRtAxis(graph);
    given->SetPosition(AxLeftPos);
    given->SetIsSlaveAxis(true);
    // Built directly rather than with Make so that SetYAxis can come before SetParentSeries.
    auto* kept = new TRtDifferential(form.get());
    kept->SetYAxis(given);
    kept->SetParentSeries(parent);
    EXPECT_EQ(kept->YAxis(), given);
    EXPECT_TRUE(given->IsSlaveAxis());
    delete kept;
    // Deleting the series leaves the given axis's slave flag as it was.
    EXPECT_TRUE(given->IsSlaveAxis());
}

TEST_F(CalculatedSeriesTest, ZoomResamplesADerivativeButNotAnIntegralAndRunsNoNewFit)
{
    const auto xs = Range(0, 10);
    TRtDataSeries* parent = AddSeries(xs, Map(xs, [](double x) { return x * x; }), QStringLiteral("Data"));
    auto* derivative = Make<TRtDifferential>(parent, QStringLiteral("Slope"));
    auto* integral = Make<TRtIntegral>(parent, QStringLiteral("Area"));
    int calculated = 0;
    // Counts the first-phase calculations of both series through their OnCalculated handlers.
    derivative->OnCalculated = [&](TRtSeries*) { ++calculated; };
    integral->OnCalculated = [&](TRtSeries*) { ++calculated; };
    World();
    // The first redraw calculates each series once.
    ASSERT_EQ(calculated, 2);
    const std::size_t slopeSamples = Curve(derivative).size();
    const std::size_t areaSamples = Curve(integral).size();

    // Narrows the X axis from 0..10 to 0..5.
    x->SetStop(5);
    Settle();
    World();
    // The zoom runs no new calculation: the count stays at 2.
    EXPECT_EQ(calculated, 2);
    // The derivative is resampled over the narrower range, giving more than one and a half times
    // its earlier sample count, while the integral keeps its samples.
    EXPECT_GT(Curve(derivative).size(), slopeSamples + slopeSamples / 2);
    EXPECT_EQ(Curve(integral).size(), areaSamples);

    // New parent data run both phases again.
    parent->XData()->SetValue(11, 11);
    // The index 11 equals the vector's count, so both writes append the point (11, 121).
    parent->YData()->SetValue(11, 121);
    // The parent's change marks the derivative stale at once, before any redraw.
    EXPECT_TRUE(derivative->ParametersStale());
    World();
    // Both series calculate again, for 2 more calls.
    EXPECT_EQ(calculated, 4);
}

// ---------------------------------------------------------------- base

// Counts the snapshots a series asks for.
class CountingRecorder : public IRtUndoRecorder {
public:
    bool Enabled() const override { return enabled; }
    void SetEnabled(bool on) override { enabled = on; }
    void RecordComponent(QObject*) override
    {
        if (enabled)
            ++snapshots;
    }
    void RecordValue(TRtLiveVector*, int) override { }
    void RecordInsert(TRtLiveVector*, int) override { }
    void RecordVector(TRtLiveVector*) override { }
    void BeginGroup() override { }
    void EndGroup() override { }
    bool enabled = true;
    int snapshots = 0;
};

// Checks that range setters take an undo snapshot only when they leave the automatic value, and
// that setting a display bound detaches the display range from the calculation range.
TEST_F(CalculatedSeriesTest, RangeSettersRecordOnlyRealChangesAndUncoupleTheDisplay)
{
    TRtDataSeries* parent = AddSeries({1, 2, 3, 4}, {1, 3, 2, 4}, QStringLiteral("Data"));
    auto* line = Make<TRtInterpolatedLine>(parent, QStringLiteral("Line"));
    CountingRecorder recorder;
    line->SetUndoStack(&recorder);
    line->SetCalculationStart(0);
    line->SetCalculationStart(NAN);
    // Neither 0 nor NaN leaves automatic start, and neither takes a snapshot.
    EXPECT_EQ(recorder.snapshots, 0);
    EXPECT_TRUE(line->AutoStart());
    // A start of 2 is a real change: one snapshot, and automatic start turns off.
    line->SetCalculationStart(2);
    EXPECT_EQ(recorder.snapshots, 1);
    EXPECT_FALSE(line->AutoStart());

    EXPECT_TRUE(line->CoupleCalculationAndDisplay());
    // Setting only the display start uncouples the ranges; the display stop stays automatic.
    line->SetDisplayStart(1.5);
    EXPECT_FALSE(line->CoupleCalculationAndDisplay());
    EXPECT_FALSE(line->DisplayAutoStart());
    EXPECT_TRUE(line->DisplayAutoStop());
    World();
    const auto curve = Curve(line);
    ASSERT_FALSE(curve.empty());
    // The curve begins at the display start of 1.5 even though the calculation starts at 2.
    EXPECT_EQ(curve.front().x(), 1.5);
    EXPECT_EQ(line->CalculationStart(), 2);
    // The calculation stop still follows the parent's last X, 4.
    EXPECT_EQ(line->CalculationStop(), 4);

    // A display range of no width gives one sample, and the walk ends.
    line->SetDisplayStop(1.5);
    World();
    EXPECT_EQ(Curve(line).size(), 1u);
    // Detaches the local recorder before it goes out of scope, since the series lives on with the
    // form.
    line->SetUndoStack(nullptr);
}

// Checks that an empty parent is no error: the first phase still runs, fires OnCalculated once,
// writes the Calculation key and leaves an empty curve.
TEST_F(CalculatedSeriesTest, AParentWithoutPointsStillRewritesTheResultsAndFiresOnCalculated)
{
    TRtDataSeries* parent = AddSeries({}, {}, QStringLiteral("Data"));
    auto* poly = Make<TRtPolynomLine>(parent, QStringLiteral("Poly"));
    QStringList errors;
    int calculated = 0;
    poly->OnError = [&](TRtCalculatedSeries*, const std::exception& e) { errors << QString::fromUtf8(e.what()); };
    poly->OnCalculated = [&](TRtSeries*) { ++calculated; };
    World();
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(calculated, 1);
    EXPECT_EQ(poly->XData()->Count(), 0);
    EXPECT_EQ(IniReadString(poly->Results().Lines(), QStringLiteral("Poly"), QStringLiteral("Calculation")),
              QStringLiteral("Polynomial Regression"));
}

TEST_F(CalculatedSeriesTest, FollowsTheParentsWeightUntilGivenItsOwnAndOutlivesItsParent)
{
    TRtDataSeries* parent = AddSeries({0, 1, 2, 3}, {0, 1, 2, 3}, QStringLiteral("Data"));
    auto* w = new TRtLiveVector(form.get());
    // Appends four weights of 1, one per data point.
    for (double v : {1.0, 1.0, 1.0, 1.0})
        w->SetValue(w->Count(), v);
    parent->SetWeight(w);
    // Created after the parent's weight is set, so it follows that vector.
    auto* line = Make<TRtLinearRegressionLine>(parent, QStringLiteral("Line"));
    EXPECT_EQ(line->GetWeight(), w);
    World();
    EXPECT_FALSE(line->ParametersStale());
    // Changing a parent weight marks the fit stale without a redraw.
    w->SetValue(0, 2);
    EXPECT_TRUE(line->ParametersStale());

    auto* own = new TRtLiveVector(form.get());
    // A one-element weight vector against four data points.
    own->SetValue(0, 1);
    line->SetWeight(own);
    // Setting its own weight stops the series following the parent's.
    EXPECT_FALSE(line->ParentWeight());
    EXPECT_EQ(line->GetWeight(), own);
    // The own weight is shorter than the data: the vector's index error, prefixed.
    QString error;
    line->OnError = [&](TRtCalculatedSeries*, const std::exception& e) { error = QString::fromUtf8(e.what()); };
    World();
    // The message starts with the caption and ": ", followed by the vector's report on index 1,
    // the first index past its single element.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Line: i=1"))) << error.toStdString();

    // Deleting the parent clears the child's link, and a later redraw of the orphan throws
    // nothing.
    delete parent;
    EXPECT_EQ(line->ParentSeries(), nullptr);
    EXPECT_NO_THROW(World());
}

// ---------------------------------------------------------------- regression lines

TEST_F(CalculatedSeriesTest, LinearRegressionStatisticsAndKeys)
{
    // Three points exactly on y = 2x.
    TRtDataSeries* parent = AddSeries({1, 2, 3}, {2, 4, 6}, QStringLiteral("Data"));
    auto* line = Make<TRtLinearRegressionLine>(parent, QStringLiteral("Line"));
    auto* label = new TRtResultLabel(form.get());
    // The label shows the Slope result of the line it is bound to.
    label->SetResultName(QStringLiteral("Slope"));
    label->SetResultSource(line);
    World();
    // The label caption shows 2.
    EXPECT_EQ(label->Caption(), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(Result(line, QStringLiteral("Slope")), 2);
    EXPECT_NEAR(Result(line, QStringLiteral("Offset")), 0, 1e-14);
    EXPECT_DOUBLE_EQ(Result(line, QStringLiteral("r2")), 1);
    EXPECT_DOUBLE_EQ(Result(line, QStringLiteral("R")), 1);
    EXPECT_NEAR(Result(line, QStringLiteral("ChiSquare")), 0, 1e-24);
    EXPECT_DOUBLE_EQ(Result(line, QStringLiteral("AverageX")), 2);
    EXPECT_DOUBLE_EQ(Result(line, QStringLiteral("VarianceY")), 4);
    // DeltaOffset% is written exactly when the offset is not zero.
    EXPECT_EQ(line->Regression().Offset == 0, !HasResult(line, QStringLiteral("DeltaOffset%")));
    EXPECT_TRUE(HasResult(line, QStringLiteral("DeltaSlope%")));
    EXPECT_EQ(line->FormulaText(), QStringLiteral("Y=a+b(X)"));
    // The line is two points, at the ends of the display range.
    const auto curve = Curve(line);
    // The display range follows the parent's X range 1..3, not the axis range 0..10.
    ASSERT_EQ(curve.size(), 2u);
    EXPECT_EQ(curve[0], QPointF(1, 2));
    EXPECT_EQ(curve[1], QPointF(3, 6));

    // Noisy data against the textbook sums: y = 1 + 0.5 x with residuals ±0.1.
    TRtDataSeries* noisy = AddSeries({0, 1, 2, 3}, {1.1, 1.4, 2.1, 2.4}, QStringLiteral("Noisy"));
    auto* fit = Make<TRtLinearRegressionLine>(noisy, QStringLiteral("Fit"));
    World();
    // Mean X is 1.5 and mean Y 1.75; Sxx = 2.25 + 0.25 + 0.25 + 2.25 = 5 and Sxy = 0.975 + 0.175 +
    // 0.175 + 0.975 = 2.3, so the offset is 1.75 - 0.46 × 1.5 = 1.06.
    const double slope = 0.46, offset = 1.06; // Sxy / Sxx = 2.3 / 5
    EXPECT_NEAR(Result(fit, QStringLiteral("Slope")), slope, 1e-12);
    EXPECT_NEAR(Result(fit, QStringLiteral("Offset")), offset, 1e-12);
    // chi sums the squared residuals of the fit, and syy sums the squared deviations from the mean
    // Y of 1.75.
    double chi = 0, syy = 0;
    const double xsN[] = {0, 1, 2, 3}, ysN[] = {1.1, 1.4, 2.1, 2.4};
    for (int i = 0; i < 4; ++i) {
        chi += std::pow(ysN[i] - offset - slope * xsN[i], 2);
        syy += std::pow(ysN[i] - 1.75, 2);
    }
    EXPECT_NEAR(Result(fit, QStringLiteral("ChiSquare")), chi, 1e-12);
    EXPECT_NEAR(Result(fit, QStringLiteral("r2")), 1 - chi / syy, 1e-12);
    // Standard error of the slope: sqrt(chi / (Sxx × (n - 2))), with Sxx = 5 and n - 2 = 2.
    EXPECT_NEAR(Result(fit, QStringLiteral("DeltaSlope")), std::sqrt(chi / (5 * 2)), 1e-12);
    // Standard error of the offset: sqrt(chi / (n - 2) × (mean X² / Sxx + 1 / n)), with mean X
    // 1.5, Sxx 5 and n 4.
    EXPECT_NEAR(Result(fit, QStringLiteral("DeltaOffset")), std::sqrt(chi * (1.5 * 1.5 / 5 + 0.25) / 2), 1e-12);

    // Deleting the source unbinds the label and resets its caption to "...".
    delete line;
    EXPECT_EQ(label->Source(), nullptr);
    EXPECT_EQ(label->Caption(), QStringLiteral("..."));
}

TEST_F(CalculatedSeriesTest, LinearRegressionOnALogarithmicYAxisAndWithoutAnXVector)
{
    // The value -5 cannot be placed on a logarithmic axis.
    TRtDataSeries* parent = AddSeries({1, 2, 3, 4}, {10, 100, -5, 1000}, QStringLiteral("Data"));
    y->SetStart(1);
    y->SetStop(1e4);
    y->SetScaling(AxLog);
    auto* line = Make<TRtLinearRegressionLine>(parent, QStringLiteral("Line"));
    World();
    // The point with Y <= 0 is left out; lg Y of the rest is 1, 2, 3 at X = 1, 2, 4.
    EXPECT_NEAR(Result(line, QStringLiteral("AverageY")), 100, 1e-9);
    // For (1, 1), (2, 2), (4, 3): Sxx = 42/9, Sxy = 3 and Syy = 2, so r² = 9 / (42/9 × 2) = 81/84.
    EXPECT_NEAR(Result(line, QStringLiteral("r2")), 0.9642857142857143, 1e-12);
    EXPECT_EQ(line->FormulaText(), QStringLiteral("lg(Y)=a+b(X)"));
    // Back to a linear Y axis up to 20, so that the next series' values 5 to 11 fit on it.
    y->SetScaling(AxNormal);
    y->SetStart(0);
    y->SetStop(20);

    // Without X the point numbers 0, 1, 2 ... stand in.
    auto* vy = new TRtLiveVector(form.get());
    for (double v : {5.0, 7.0, 9.0, 11.0})
        vy->SetValue(vy->Count(), v);
    // A data series given only Y data.
    auto* onlyY = new TRtDataSeries(form.get());
    onlyY->SetXAxis(x);
    onlyY->SetYAxis(y);
    onlyY->SetYData(vy);
    auto* indexed = Make<TRtLinearRegressionLine>(onlyY, QStringLiteral("Indexed"));
    World();
    // Against point numbers 0 to 3, the values 5, 7, 9, 11 give y = 5 + 2i.
    EXPECT_DOUBLE_EQ(Result(indexed, QStringLiteral("Slope")), 2);
    EXPECT_DOUBLE_EQ(Result(indexed, QStringLiteral("Offset")), 5);
}

TEST_F(CalculatedSeriesTest, PolynomialRegressionCoefficientsFormulaAndKeys)
{
    // Eleven points of an exact cubic from -2 to 3.
    const auto xs = Range(-2, 3, 0.5);
    TRtDataSeries* parent = AddSeries(xs, Map(xs, [](double x) { return 1 + 2 * x + 3 * x * x - 0.5 * x * x * x; }),
                                      QStringLiteral("Data"));
    auto* poly = Make<TRtPolynomLine>(parent, QStringLiteral("Poly"));
    poly->SetOrder(1);
    // An order below 2 is raised to 2.
    EXPECT_EQ(poly->Order(), 2);
    poly->SetOrder(3);
    // The formula text follows the order, with one term per coefficient up to the cubic term.
    EXPECT_EQ(poly->FormulaText(), QStringLiteral("Y=a+bX+cX\\+2\\++dX\\+3\\+ "));
    World();
    const double expected[] = {1, 2, 3, -0.5};
    // Each coefficient i from 1 to 4 has its name, the lower-case ColumnLetters(i), and a value
    // within 1e-10 of the cubic's.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(
            IniReadString(poly->Results().Lines(), QStringLiteral("Poly"), QStringLiteral("CoeffName(%1)").arg(i)),
            ColumnLetters(i).toLower());
        EXPECT_NEAR(Result(poly, QStringLiteral("Coeff(%1)").arg(i)), expected[i - 1], 1e-10);
    }
    // Order 3 writes exactly four coefficients.
    EXPECT_FALSE(HasResult(poly, QStringLiteral("Coeff(5)")));
    // The data are exactly a cubic, so the fit is perfect and the relative residual is 0.
    EXPECT_NEAR(Result(poly, QStringLiteral("r2")), 1, 1e-12);
    EXPECT_NEAR(Result(poly, QStringLiteral("QRel%")), 0, 1e-9);
    EXPECT_EQ(Result(poly, QStringLiteral("Order")), 3);
    for (const QPointF& p : Curve(poly))
        EXPECT_NEAR(p.y(), 1 + 2 * p.x() + 3 * p.x() * p.x() - 0.5 * std::pow(p.x(), 3), 1e-9);
}

// ---------------------------------------------------------------- errors

struct ErrorCase {
    const char* name;
    std::function<TRtCalculatedSeries*(QObject*)> make;
    std::vector<double> xs, ys;
    const char* message;
};

class CalculatedSeriesErrorTest : public CalculatedSeriesTest, public ::testing::WithParamInterface<ErrorCase> { };

// Checks that a failing calculation reports caption ": " message through OnError, and that without
// a handler the error escapes Recalculate but not a redraw.
TEST_P(CalculatedSeriesErrorTest, ReachesOnErrorWithTheCaptionInFrontOrLeavesTheRecalculation)
{
    const ErrorCase& c = GetParam();
    TRtDataSeries* parent = AddSeries(c.xs, c.ys, QStringLiteral("Data"));
    TRtCalculatedSeries* s = c.make(form.get());
    s->setObjectName(QStringLiteral("Calc"));
    s->SetCaption(QStringLiteral("Fit 1"));
    QStringList errors;
    int calculated = 0;
    s->OnError = [&](TRtCalculatedSeries*, const std::exception& e) { errors << QString::fromUtf8(e.what()); };
    s->OnCalculated = [&](TRtSeries*) { ++calculated; };
    s->SetParentSeries(parent);
    World();
    // The caption, not the object name, goes in front of the message.
    const QString expected = QStringLiteral("Fit 1: ") + QString::fromUtf8(c.message);
    ASSERT_EQ(errors, QStringList{expected});
    // A failed first phase writes no results and computes no curve.
    EXPECT_EQ(calculated, 0);
    // The results hold no section for the series.
    EXPECT_TRUE(s->Results().Lines().indexOf(QStringLiteral("[Calc]")) < 0);
    EXPECT_EQ(s->XData()->Count(), 0);

    // Without a handler the error leaves Recalculate, but never a paint.
    s->OnError = nullptr;
    s->BindParentData();
    EXPECT_NO_THROW(World());
    s->BindParentData();
    // A direct Recalculate must throw the same prefixed message; returning normally fails the
    // test.
    try {
        s->Recalculate();
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), expected);
    }
}

// Six setups that each fail in the first phase, one for every message checked.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CalculatedSeriesErrorTest,
    ::testing::Values(ErrorCase{"Base",
                                [](QObject* o) -> TRtCalculatedSeries* { return new TRtCalculatedSeries(o); },
                                {1, 2},
                                {1, 2},
                                RtMsg::CalculateFunctionAbstract},
                      ErrorCase{"PolynomialOverTwoPoints",
                                [](QObject* o) -> TRtCalculatedSeries* { return new TRtPolynomLine(o); },
                                {1, 2},
                                {1, 4},
                                RtMsg::NotEnoughData},
                      ErrorCase{"FittedLineWithoutModel",
                                [](QObject* o) -> TRtCalculatedSeries* {
                                    // An order is given but no fitting function.
                                    auto* f = new TRtFittedLine(o);
                                    f->SetOrder(2);
                                    return f;
                                },
                                {1, 2, 3},
                                {1, 2, 3},
                                RtMsg::FittedLineNoFunction},
                      ErrorCase{"FittedLineWithoutOrder",
                                [](QObject* o) -> TRtCalculatedSeries* {
                                    // A fitting function is given but no order.
                                    auto* f = new TRtFittedLine(o);
                                    f->SetFittingFunction([](double x, const TRtRealArray&) { return x; });
                                    return f;
                                },
                                {1, 2, 3},
                                {1, 2, 3},
                                RtMsg::FittedLineOrder},
                      ErrorCase{"InterpolationOfTwoDistinctX",
                                [](QObject* o) -> TRtCalculatedSeries* { return new TRtInterpolatedLine(o); },
                                {1, 1, 2, 2, 2},
                                {1, 2, 3, 4, 5},
                                RtMsg::NotEnoughData},
                      ErrorCase{"ApproximatingSplineOfFivePoints",
                                [](QObject* o) -> TRtCalculatedSeries* { return new TRtApproxSplineLine(o); },
                                {1, 2, 3, 4, 5},
                                {1, 3, 2, 5, 4},
                                RtMsg::NotEnoughData}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// Checks that a fit that succeeds but whose curve cannot be drawn still writes its results and
// fires OnCalculated, with the single curve error prefixed by the caption.
TEST_F(CalculatedSeriesTest, ACurveErrorStillWritesResultsAndFiresOnCalculated)
{
    TRtDataSeries* parent = AddSeries({1, 2, 3}, {1, 2, 3}, QStringLiteral("Data"));
    x->SetStart(0.5);
    // A logarithmic X axis from 0.5.
    x->SetScaling(AxLog);
    auto* poly = new TRtPolynomLine(form.get());
    poly->setObjectName(QStringLiteral("Poly"));
    poly->SetCaption(QStringLiteral("P"));
    QStringList errors;
    int calculated = 0;
    poly->OnError = [&](TRtCalculatedSeries*, const std::exception& e) { errors << QString::fromUtf8(e.what()); };
    poly->OnCalculated = [&](TRtSeries*) { ++calculated; };
    poly->SetParentSeries(parent);
    // A display start of -1 cannot be placed on the logarithmic X axis, so only the curve phase
    // fails.
    poly->SetDisplayStart(-1);
    World();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("P: ")));
    // The first phase finished, so OnCalculated fired once and the coefficients are written.
    EXPECT_EQ(calculated, 1);
    EXPECT_TRUE(HasResult(poly, QStringLiteral("Coeff(1)")));
}

// ---------------------------------------------------------------- factory and ini text

struct KindCase {
    const char* id;
    std::function<void(TRtCalculatedSeries*)> tweak;
};

class CalculatedSeriesKindTest : public CalculatedSeriesTest, public ::testing::WithParamInterface<KindCase> { };

// Drops "Name=" lines, so two sections can be compared even when the series names differ.
QStringList WithoutNames(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines)
        if (!line.startsWith(QStringLiteral("Name=")))
            out << line;
    return out;
}

// Checks that each Calculation id creates the matching class and that saving, loading and saving
// again give the same text apart from names.
TEST_P(CalculatedSeriesKindTest, CreatedByItsCalculationIdSavedAndLoadedBackEqual)
{
    const KindCase& c = GetParam();
    const auto xs = Range(0, 9);
    TRtDataSeries* parent = AddSeries(xs, Map(xs, [](double x) { return std::sin(x) + x; }), QStringLiteral("Data"));
    // A section holding only the Calculation key is enough for the factory.
    TRtSeries* made = CreateSeriesFromIni(
        form.get(), {QStringLiteral("[New]"), QStringLiteral("Calculation=%1").arg(c.id)}, QStringLiteral("New"), 1);
    auto* s = qobject_cast<TRtCalculatedSeries*>(made);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->CalculationID(), QString::fromLatin1(c.id));
    s->setObjectName(QStringLiteral("Original"));
    s->SetParentSeries(parent);
    // Values away from the defaults, so the saved text has to carry them.
    s->SetCalculationStart(1);
    s->SetDisplayStop(8.5);
    s->SetParentWeight(false);
    c.tweak(s);

    TRtIniList saved;
    s->SaveToIni(saved, QStringLiteral("S"));
    QStringList strings = saved.Lines();
    // The copy is loaded without the saved name.
    strings.removeIf([](const QString& l) { return l.startsWith(QStringLiteral("Name=")); });
    auto* copy = qobject_cast<TRtCalculatedSeries*>(CreateSeriesFromIni(form.get(), strings, QStringLiteral("S"), 2));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, s);
    EXPECT_STREQ(copy->metaObject()->className(), s->metaObject()->className());
    // The saved parent reference resolves to the same parent.
    EXPECT_EQ(copy->ParentSeries(), parent);
    TRtIniList again;
    copy->SaveToIni(again, QStringLiteral("S"));
    // The copy's saved text matches the original's apart from Name lines.
    EXPECT_EQ(WithoutNames(again.Lines()), WithoutNames(saved.Lines()));
    EXPECT_FALSE(copy->AutoStart());
    EXPECT_FALSE(copy->CoupleCalculationAndDisplay());
    EXPECT_EQ(copy->DisplayStop(), 8.5);
    // The loaded copy is registered among the parent's children.
    EXPECT_TRUE(parent->Children().contains(copy));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CalculatedSeriesKindTest,
    ::testing::Values(
        KindCase{"Linear Regression",
                 [](TRtCalculatedSeries* s) { static_cast<TRtLinearRegressionLine*>(s)->SetOffset(0.25); }},
        KindCase{"Polynomial Regression", [](TRtCalculatedSeries* s) { static_cast<TRtPolynomLine*>(s)->SetOrder(4); }},
        KindCase{"Nonlinear Regression",
                 [](TRtCalculatedSeries* s) {
                     auto* f = static_cast<TRtFittedLine*>(s);
                     f->SetOrder(2);
                     // Two start values, one for each coefficient of the order.
                     f->Variables() = {1.5, 0.5};
                     f->SetIterations(50);
                     f->SetExpression(QStringLiteral("Y=a+bX"));
                     f->SetFittingFunction([](double x, const TRtRealArray& c) { return c[0] + c[1] * x; });
                 }},
        KindCase{"Integration", [](TRtCalculatedSeries* s) { static_cast<TRtIntegral*>(s)->SetSmoothRange(1.5); }},
        KindCase{"Differentiation",
                 [](TRtCalculatedSeries* s) { static_cast<TRtDifferential*>(s)->SetSmoothRange(2); }},
        KindCase{"Interpolation",
                 [](TRtCalculatedSeries* s) { static_cast<TRtInterpolatedLine*>(s)->SetSmoothRange(0.5); }},
        KindCase{"Approximative Spline Integral",
                 [](TRtCalculatedSeries* s) { static_cast<TRtASplineIntegral*>(s)->SetWeightFactor(3); }},
        KindCase{"Approximative Spline Differentiation",
                 [](TRtCalculatedSeries* s) { static_cast<TRtASplineDifferential*>(s)->SetWeightFactor(0); }},
        KindCase{"Approximative Spline",
                 [](TRtCalculatedSeries* s) { static_cast<TRtApproxSplineLine*>(s)->SetWeightFactor(1e6); }}),
    [](const ::testing::TestParamInfo<KindCase>& info) {
        // Derives the test name from the id by removing every character that is not a letter or
        // digit, so "Linear Regression" becomes "LinearRegression".
        std::string name = info.param.id;
        std::erase_if(name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
        return name;
    });

// Checks that a parent's saved text recreates its children, and that children without a parent
// reference attach to the loading series with their captions and axes.
TEST_F(CalculatedSeriesTest, AParentLoadsItsChildrenBackWithTheirCaptionsAndAxes)
{
    const auto xs = Range(0, 9);
    TRtDataSeries* parent = AddSeries(xs, Map(xs, [](double x) { return x * x; }), QStringLiteral("Data"));
    // The tag reappears in the children's auto captions as "Series(3)".
    parent->SetTag(3);
    auto* poly = Make<TRtPolynomLine>(parent, QStringLiteral("Poly"));
    auto* slope = Make<TRtDifferential>(parent, QStringLiteral("Slope"));
    // Keeps the secondary axis the differential created, to see whether loading reuses it.
    TRtAxis* secondary = slope->YAxis();
    TRtIniList saved;
    parent->SaveToIni(saved, QStringLiteral("S"));
    delete poly;
    delete slope;
    // Marks the axis as slave so the test can see loading clear the flag.
    secondary->SetIsSlaveAxis(true);
    ASSERT_TRUE(parent->Children().isEmpty());

    // Children whose keys name no parent take the series that loads them.
    QStringList strings = saved.Lines();
    strings.removeIf([](const QString& l) { return l.startsWith(QStringLiteral("ParentSeries=")); });
    parent->LoadFromIni(strings, QStringLiteral("S"));
    // Both children are recreated, in their saved order.
    ASSERT_EQ(parent->Children().size(), 2);
    auto* newPoly = qobject_cast<TRtPolynomLine*>(parent->Children()[0]);
    auto* newSlope = qobject_cast<TRtDifferential*>(parent->Children()[1]);
    ASSERT_TRUE(newPoly && newSlope);
    EXPECT_EQ(newPoly->ParentSeries(), parent);
    EXPECT_EQ(newSlope->ParentSeries(), parent);
    // The auto caption is the formula text followed by " from Series(3)".
    EXPECT_EQ(newPoly->AutoCaption(), QStringLiteral("Y=a+bX+cX\\+2\\+  from Series(3)"));
    EXPECT_EQ(newSlope->AutoCaption(), QStringLiteral("Differentiation from Series(3)"));
    // The differential gets back the same axis object, no longer a slave.
    EXPECT_EQ(newSlope->YAxis(), secondary);
    EXPECT_FALSE(secondary->IsSlaveAxis());
}

// ---------------------------------------------------------------- fitted line and spline

TEST_F(CalculatedSeriesTest, FittedLineFindsTheModelAndWritesItsCoefficients)
{
    const auto xs = Range(0, 5, 0.5);
    // Samples of 2·e^(0.3x) from 0 to 5 in steps of 0.5.
    TRtDataSeries* parent =
        AddSeries(xs, Map(xs, [](double x) { return 2 * std::exp(0.3 * x); }), QStringLiteral("Data"));
    auto* fit = new TRtFittedLine(form.get());
    fit->setObjectName(QStringLiteral("Fit"));
    fit->SetOrder(2);
    // Start values for the two coefficients, away from the true 2 and 0.3.
    fit->Variables() = {1, 0.1};
    fit->SetIterations(2000);
    fit->SetExpression(QStringLiteral("Y=a*exp(bX)"));
    fit->SetFittingFunction([](double x, const TRtRealArray& c) { return c[0] * std::exp(c[1] * x); });
    fit->SetParentSeries(parent);
    World();
    // The fit recovers both coefficients to within 1e-4.
    EXPECT_NEAR(fit->Variables()[0], 2, 1e-4);
    EXPECT_NEAR(fit->Variables()[1], 0.3, 1e-4);
    // Coeff(1) holds exactly the fitted first variable.
    EXPECT_EQ(Result(fit, QStringLiteral("Coeff(1)")), fit->Variables()[0]);
    EXPECT_EQ(IniReadString(fit->Results().Lines(), QStringLiteral("Fit"), QStringLiteral("CoeffName(2)")),
              QStringLiteral("b"));
    EXPECT_EQ(IniReadString(fit->Results().Lines(), QStringLiteral("Fit"), QStringLiteral("VarianceCoVariance")),
              QStringLiteral("Variance"));
    // The Iterations result is the value that was set, 2000.
    EXPECT_EQ(Result(fit, QStringLiteral("Iterations")), 2000);
    EXPECT_EQ(fit->FormulaText(), QStringLiteral("Y=a*exp(bX)"));

    // A section without "Iterations" sets 300 whatever the line had.
    fit->LoadFromIni({QStringLiteral("[F]"), QStringLiteral("Order=2")}, QStringLiteral("F"));
    // The default of 300 replaces the earlier 2000.
    EXPECT_EQ(fit->Iterations(), 300);
}

TEST_F(CalculatedSeriesTest, ApproximatingSplineInterpolatesWithALargeWeightFactorAndFlattensWithATinyOne)
{
    const std::vector<double> xs{0, 1, 2, 3, 4, 5, 6, 7};
    const std::vector<double> ys{0, 2, 1, 3, 2, 4, 3, 5};
    TRtDataSeries* parent = AddSeries(xs, ys, QStringLiteral("Data"));
    auto* tight = Make<TRtApproxSplineLine>(parent, QStringLiteral("Tight"));
    // A very large weight factor pulls the spline through every point.
    tight->SetWeightFactor(1e12);
    auto* loose = Make<TRtApproxSplineLine>(parent, QStringLiteral("Loose"));
    loose->SetWeightFactor(-1);
    // A negative factor is clamped to 1e-300.
    EXPECT_EQ(loose->WeightFactor(), 1e-300);
    World();
    // The tight spline passes each data point within 1e-6.
    for (std::size_t i = 0; i < xs.size(); ++i)
        EXPECT_NEAR(tight->Interpolator().Value(xs[i]), ys[i], 1e-6);
    // A vanishing factor leaves the least-squares line: slope 24 / 42 through (3.5, 2.5).
    EXPECT_NEAR(loose->Interpolator().SecondDerivative(3.5), 0, 1e-9);
    EXPECT_NEAR(loose->Interpolator().Derivative(1.5), 4.0 / 7.0, 1e-9);
    EXPECT_NEAR(loose->Interpolator().Value(3.5), 2.5, 1e-9);
    // The zigzag data give the tight spline at least one maximum.
    EXPECT_TRUE(HasResult(tight, QStringLiteral("X-Maxima(1)")));
}

} // namespace
