// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ControllerFixture.h"

#include "chart/TRtAxis.h"
#include "chart/TRtInterpolatedLines.h"
#include "chartview/controller/uControllerFits.h"
#include "chartview/controller/uDerivedLines.h"
#include "chartview/frame/TFrame2DChart.h"
#include "chartview/math/TCurveFit.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "widgets/TFrmPrompt.h"
#include "widgets/TScriptedSeams.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

#include <cmath>
#include <functional>

using namespace qlx;

namespace {

// One model case: name labels the test, kind and order pick the model (order is -1 except for the
// polynomial), k lists the expected parameters and f makes the exact Y.
struct ExactCase {
    const char* name;
    int kind;
    int order;
    std::vector<double> k;
    std::function<double(double)> f;
};

// Exact model data: every model gives back its parameters.
class ExactFit : public ::testing::TestWithParam<ExactCase> { };

TEST_P(ExactFit, GivesBackTheParameters)
{
    const ExactCase& c = GetParam();
    TCurveFit fit;
    for (int i = 1; i <= 25; ++i) {
        const double x = 0.2 * i;
        const double y = c.f(x);
        // 25 points at X = 0.2..5; for the exponential kind the points are given as ln Y, and the
        // expected k are those of ln Y = 0.5 + 0.3X.
        fit.AddPoint(x, c.kind == fkExponential ? std::log(y) : y);
    }
    TFitParams k{};
    ASSERT_TRUE(LeastSquaresFit(c.kind, c.order, fit, k));
    for (size_t i = 0; i < c.k.size(); ++i)
        EXPECT_NEAR(k[i], c.k[i], 1e-9) << c.name << " k" << i;
    // k[8] holds the residual mean square, as NoisyFit checks below, so exact data leaves it at
    // zero.
    EXPECT_NEAR(k[8], 0.0, 1e-18);
    // FitParamCount must agree with the number of parameters the model gives back.
    ASSERT_EQ(FitParamCount(c.kind, c.order), static_cast<int>(c.k.size()));
}

// X starts at 0.2, so the hyperbolic and logarithmic models never meet X = 0; the Gaussian's k are
// its height 2, centre 1 and divisor 3.
INSTANTIATE_TEST_SUITE_P(
    Models, ExactFit,
    ::testing::Values(
        ExactCase{"line", fkLine, -1, {1, 2}, [](double x) { return 1 + 2 * x; }},
        ExactCase{"parabola", fkParabolic, -1, {1, -2, 0.5}, [](double x) { return 1 - 2 * x + 0.5 * x * x; }},
        ExactCase{"cubic",
                  fkPolynomial,
                  3,
                  {1, -1, 0.5, 0.25},
                  [](double x) { return 1 - x + 0.5 * x * x + 0.25 * x * x * x; }},
        ExactCase{"exp", fkExponential, -1, {0.5, 0.3}, [](double x) { return std::exp(0.5 + 0.3 * x); }},
        ExactCase{"reciprocal", fkReciprocal, -1, {2, 0.5}, [](double x) { return 1 / (2 + 0.5 * x); }},
        ExactCase{"hyperbolic", fkHyperbolic, -1, {3, 2}, [](double x) { return 3 + 2 / x; }},
        ExactCase{"log", fkLogarithmic, -1, {1, 2}, [](double x) { return 1 + 2 * std::log(x); }},
        ExactCase{"gauss", fkGaussian, -1, {2, 1, 3}, [](double x) { return 2 * std::exp(-(x - 1) * (x - 1) / 3); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// The sine fit meets the data whatever period count the user names.
TEST(SineFit, ConvergesFromSeveralStarts)
{
    // 2 sin(1.5X + 0.3) + 0.5, sampled at 201 points over X = 0..10.
    auto f = [](double x) { return 2 * std::sin(1.5 * x + 0.3) + 0.5; };
    TCurveFit fit;
    for (int i = 0; i <= 200; ++i)
        fit.AddPoint(0.05 * i, f(0.05 * i));
    for (double periods : {1.0, 2.0, 3.0, 7.0, 20.0}) {
        for (bool cosine : {false, true}) {
            TFitParams k{};
            // The third argument is formed from the data's 10-unit span and the period count; each
            // start must still reach the same curve.
            SimplexSineFit(cosine, fit, -10.0 / periods, k);
            double worst = 0;
            for (int i = 0; i <= 200; ++i) {
                double y = 0;
                FitModelValue(cosine ? fkCosine : fkSine, k, 0, 0.05 * i, y);
                worst = std::max(worst, std::fabs(y - f(0.05 * i)));
            }
            EXPECT_LT(worst, 1e-6) << "periods " << periods << " cosine " << cosine;
            // Only |k0| and |k1| are compared, since changing the sign of both can be absorbed
            // into the phase; for the cosine model only the phase differs, so amplitude, frequency
            // and offset stay the same.
            EXPECT_NEAR(std::fabs(k[0]), 2, 1e-6);
            EXPECT_NEAR(std::fabs(k[1]), 1.5, 1e-6);
            EXPECT_NEAR(k[3], 0.5, 1e-6);
        }
    }
}

TEST_F(ControllerFixture, FitsThroughTheMenuAddSampledCurvesAndParameters)
{
    TScriptedSeams seams;
    const int a = Line(QStringLiteral("A"));
    std::vector<double> xs, ys;
    for (int i = 0; i <= 100; ++i) {
        xs.push_back(0.1 * i);
        // Every seventh point (X = 0, 0.7, 1.4 and so on) has Y = -1, which the exponential fit
        // must leave out.
        ys.push_back(i % 7 == 0 ? -1.0 : std::exp(0.5 + 0.3 * xs.back()));
    }
    Fill(a, xs, ys);
    SetRanges(0, 10, -5, 60);
    ctrl->BuildTree();
    ctrl->SelectSlot(a);
    // Exponential: points with y <= 0 are left out; k0 is shown as e^k0.
    ctrl->FitByKind(fkExponential, -1);
    const int e = ctrl->SelectedSlot();
    ASSERT_NE(e, a);
    EXPECT_NEAR(M().Setting(e).Params[0], 0.5, 1e-9);
    // k0 is stored as 0.5 but shown as e^0.5 with four decimals, "1.6487".
    EXPECT_EQ(ctrl->ValueLabel(0)->text(), QString::number(std::exp(0.5), 'f', 4));
    EXPECT_EQ(ctrl->FormulaLabel()->text(), QStringLiteral("y=k0*Exp(k1*x)"));
    // One point per pixel column of the visible range, following the view.
    const int columns = X()->ValueToPixel(10) - X()->ValueToPixel(0) + 1;
    EXPECT_EQ(M().SeriesOf(e)->XData()->Count(), columns);
    frame->SetXMax(5);
    // After the X axis shrinks to 0..5, refitting samples the curve over the new range, so its
    // last point is at 5.
    qlx::RefitAll(M());
    EXPECT_NEAR(Xs(e).back(), 5, 1e-9);

    // Polynomial: the order comes from the input box; out of range is refused.
    ctrl->SelectSlot(a);
    seams.onModal = [](QDialog& d) {
        auto& p = static_cast<TFrmPrompt&>(d);
        p.numedit->setText(QStringLiteral("3"));
        p.btnok->click();
        return p.result();
    };
    ctrl->FitAction(fkPolynomial);
    // The name ends with the order, 3, and the formula has four terms, k0 to k3.
    EXPECT_EQ(M().Setting(ctrl->SelectedSlot()).Name, QStringLiteral("多项式拟合线3"));
    EXPECT_EQ(ctrl->FormulaLabel()->text(), QStringLiteral("y = k0*x^0 + k1*x^1 + k2*x^2 + k3*x^3"));

    // Sine without a selection: a warning and nothing else.
    TRecordingMessageSink sink;
    ctrl->SelectSlot(a);
    // The count covers the top-level nodes and the first one's children; it must be the same after
    // the refused fit.
    const int before = ctrl->Tree()->topLevelItemCount() + ctrl->Tree()->topLevelItem(0)->childCount();
    ctrl->FitAction(fkSine);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("请选择一个选区。"));
    EXPECT_EQ(ctrl->Tree()->topLevelItemCount() + ctrl->Tree()->topLevelItem(0)->childCount(), before);
}

TEST_F(ControllerFixture, SineFitOverASelectionIsClippedToIt)
{
    TScriptedSeams seams;
    seams.onModal = [](QDialog& d) {
        auto& p = static_cast<TFrmPrompt&>(d);
        p.numedit->setText(QStringLiteral("2"));
        p.btnok->click();
        return p.result();
    };
    const int a = Line(QStringLiteral("A"));
    std::vector<double> xs, ys;
    for (int i = 0; i <= 400; ++i) {
        xs.push_back(0.05 * i);
        ys.push_back(3 * std::sin(0.9 * xs.back() - 0.4) + 1);
    }
    Fill(a, xs, ys);
    SetRanges(0, 20, -5, 5);
    ctrl->BuildTree();
    ctrl->SelectSlot(a);
    Select(2, 12);
    // FitAction asks through the prompt, answered 2 above, and fits only the selection from 2 to
    // 12.
    ctrl->FitAction(fkSine);
    const int s = ctrl->SelectedSlot();
    ASSERT_NE(s, a);
    const TSerieSetting r = M().Setting(s);
    EXPECT_TRUE(r.RangeLimited);
    // Y = 3 sin(0.9X - 0.4) + 1, so |k1| must be 0.9; the curve's X stays within the selection,
    // give or take 0.1.
    EXPECT_NEAR(std::fabs(r.Params[1]), 0.9, 1e-6);
    EXPECT_GE(Xs(s).front(), 2 - 0.1);
    EXPECT_LE(Xs(s).back(), 12 + 0.1);
    // Quality labels stay hidden for the simplex models.
    EXPECT_FALSE(ctrl->QualityValue(0)->isVisibleTo(ctrl.get()));
}

TEST_F(ControllerFixture, DerivativeDifferenceAndCopies)
{
    const int a = Line(QStringLiteral("A"));
    Fill(a, {0, 1, 2, 3}, {0, 1, 4, 9});
    const int d = DerivativeSeries(M(), a);
    // Y = X² at X = 0..3: the forward differences are 1, 3, 5, each placed at the left X of its
    // pair.
    EXPECT_EQ(Xs(d), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(Ys(d), (std::vector<double>{1, 3, 5}));
    EXPECT_EQ(M().Setting(d).Name, QStringLiteral("A[导数]"));
    const int f = DifferenceSeries(M(), a);
    // With steps of 1 the difference gives the same values as the derivative here: 1, 3, 5.
    EXPECT_EQ(Ys(f), (std::vector<double>{1, 3, 5}));
    EXPECT_EQ(M().Setting(f).Name, QStringLiteral("A[差分]"));
    // A copy gets a name other than its source's.
    EXPECT_NE(M().Setting(CopySeries(M(), a)).Name, QStringLiteral("A"));

    const int b = Line(QStringLiteral("B"));
    Fill(b, {1, 2, 2, 3}, {1, 2, 3, 4});
    const int db = DerivativeSeries(M(), b);
    // X repeats at 2, so the second slope has a zero step and is expected to be NaN.
    EXPECT_TRUE(std::isnan(Ys(db)[1]));

    const int r = CopySeriesRange(M(), a, 1, 2);
    // Here indexes and X coincide, so the range 1..2 gives the points at X = 1 and 2.
    EXPECT_EQ(Xs(r), (std::vector<double>{1, 2}));

    // The forward difference of sin against its closed form.
    const int s = Line(QStringLiteral("S"));
    std::vector<double> xs, ys;
    const double h = 0.01;
    for (int i = 0; i <= 300; ++i) {
        xs.push_back(i * h);
        ys.push_back(std::sin(i * h));
    }
    Fill(s, xs, ys);
    const int ds = DerivativeSeries(M(), s);
    const std::vector<double> dy = Ys(ds);
    ASSERT_EQ(dy.size(), 300u);
    for (int i = 0; i < 300; ++i)
        ASSERT_NEAR(dy[i], std::cos(xs[i] + h / 2) * std::sin(h / 2) / (h / 2), 1e-9);
}

TEST_F(ControllerFixture, DifferentialLineFollowsTheSlope)
{
    const int a = Line(QStringLiteral("A"));
    std::vector<double> xs, ys;
    for (int i = 0; i <= 200; ++i) {
        xs.push_back(0.05 * i);
        ys.push_back(std::sin(xs.back()));
    }
    Fill(a, xs, ys);
    SetRanges(0, 10, -2, 2);
    int slot = -1;
    // The calculated line is made as a child of A, and its FunctionValue follows the slope of sin,
    // which is cos, within 2e-3.
    ASSERT_TRUE(AddCalculatedLine(M(), a, 2, slot, true));
    EXPECT_EQ(M().Setting(slot).Parent, a);
    EXPECT_EQ(M().Setting(slot).Name, QStringLiteral("微分曲线"));
    auto* line = qobject_cast<TRtDifferential*>(M().SeriesOf(slot));
    ASSERT_TRUE(line);
    for (double x : {1.0, 2.5, 4.0, 7.3})
        EXPECT_NEAR(line->FunctionValue(x), std::cos(x), 2e-3) << x;
    // Removing the source takes its differential line with it.
    M().RemoveSeriesTree(a);
    EXPECT_FALSE(M().IsUsed(slot));
}

TEST_F(ControllerFixture, FftCopiesAndSpectrum)
{
    const int a = Line(QStringLiteral("A"));
    std::vector<double> xs, ys;
    for (int i = 0; i < 100; ++i) {
        xs.push_back(i);
        ys.push_back(i + 1);
    }
    Fill(a, xs, ys);
    // The 100 points are copied into 1024 values with the rest zero; the range starts at -5, below
    // the data, and the copy still starts with the point at X = 0.
    const int c = CopyForFFT(M(), a, -5, 100);
    const std::vector<double> y = Ys(c);
    ASSERT_EQ(y.size(), 1024u);
    EXPECT_EQ(y[99], 100); // the last point is kept
    EXPECT_EQ(y[100], 0);
    EXPECT_EQ(M().Setting(c).Name, QStringLiteral("A0"));

    const int k = Line(QStringLiteral("K"));
    std::vector<double> kx, ky;
    for (int i = 0; i < 1024; ++i) {
        kx.push_back(i);
        ky.push_back(2.5);
    }
    Fill(k, kx, ky);
    // The spectrum of a constant 2.5 over 1024 points: bin 0 holds the mean, 2.5, and every other
    // bin 0.
    const int s = FFTSeries(M(), k, 0, 1024);
    EXPECT_EQ(M().Setting(s).Name, QStringLiteral("K1[FFT]"));
    const std::vector<double> sy = Ys(s);
    EXPECT_NEAR(sy[0], 2.5, 1e-5);
    for (int i = 1; i < 1024; ++i)
        ASSERT_NEAR(sy[i], 0, 1e-5);
    // An unfilled line yields -1.
    EXPECT_EQ(CopyForFFT(M(), Line(QStringLiteral("one")), 0, 1), -1);
}

// Noisy points against least squares written out here from the sums.
TEST(NoisyFit, LineAndLogarithmMatchTheClosedForm)
{
    TCurveFit line, logFit;
    double sx = 0, sy = 0, sxx = 0, sxy = 0, lx = 0, lxx = 0, lxy = 0;
    const int n = 40;
    for (int i = 1; i <= n; ++i) {
        const double x = 0.25 * i;
        // The noise is a fixed function of i, so the data and the sums are the same on every run.
        const double noise = 0.3 * std::sin(12.9898 * i) * std::cos(78.233 * i);
        const double y = 1.5 - 0.7 * x + noise;
        const double z = 2 + 3 * std::log(x) + noise;
        line.AddPoint(x, y);
        logFit.AddPoint(x, z);
        sx += x, sy += y, sxx += x * x, sxy += x * y;
        lx += std::log(x), lxx += std::log(x) * std::log(x), lxy += std::log(x) * z;
    }
    double sz = 0;
    // sz is summed from the fit's own stored Y, read back with 1-based indexes.
    for (int i = 1; i <= n; ++i)
        sz += logFit.PointY(i);
    // Closed-form least squares for Y on X and for Z on ln X.
    const double k1 = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double k0 = (sy - k1 * sx) / n;
    const double m1 = (n * lxy - lx * sz) / (n * lxx - lx * lx);
    const double m0 = (sz - m1 * lx) / n;
    TFitParams k{}, m{};
    ASSERT_TRUE(LeastSquaresFit(fkLine, -1, line, k));
    ASSERT_TRUE(LeastSquaresFit(fkLogarithmic, -1, logFit, m));
    EXPECT_NEAR(k[0], k0, 1e-10);
    EXPECT_NEAR(k[1], k1, 1e-10);
    EXPECT_NEAR(m[0], m0, 1e-10);
    EXPECT_NEAR(m[1], m1, 1e-10);
    double ms = 0;
    for (int i = 1; i <= n; ++i) {
        const double r = line.PointY(i) - (k0 + k1 * line.PointX(i));
        ms += r * r;
    }
    // k[8] is the mean square residual over n and k[9] is its root.
    EXPECT_NEAR(k[8], ms / n, 1e-12);
    EXPECT_NEAR(k[9], std::sqrt(ms / n), 1e-12);
}

// Lines derived from a force over time read at a glance: each in a colour no
// other line has, the slopes in N/s (the differential line on an axis of its own
// at the right, named with that unit), a fitted curve two pixels wide, and an
// integral that asks for its range and gives its value in N·s.
TEST_F(ControllerFixture, DerivedLinesHaveTheirOwnColoursAndUnits)
{
    const int a = Line(QStringLiteral("F"), QStringLiteral("Time"), QStringLiteral("s"), QStringLiteral("F"),
                       QStringLiteral("N"), QStringLiteral("F1"));
    std::vector<double> xs, ys;
    for (int i = 0; i <= 100; ++i) {
        xs.push_back(0.1 * i);
        ys.push_back(3 * xs.back());
    }
    Fill(a, xs, ys);
    SetRanges(0, 10, 0, 40);
    ctrl->BuildTree();
    // The set starts with the source line's colour, masked to its RGB bits; each derived line must
    // add a colour not yet in it.
    QSet<int> colours{static_cast<int>(M().SeriesOf(a)->LineStyle()->Color()) & 0xFFFFFF};
    auto colourOf = [&](int slot) { return static_cast<int>(M().SeriesOf(slot)->LineStyle()->Color()) & 0xFFFFFF; };

    int diff = -1;
    // The differential line gets a Y axis of its own on the right, captioned with its name and
    // N/s, the source's unit N over the X unit s.
    ASSERT_TRUE(AddCalculatedLine(M(), a, 2, diff, false));
    TRtAxis* own = M().SeriesOf(diff)->YAxis();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, Y());
    EXPECT_EQ(own->Position(), AxRightPos);
    EXPECT_EQ(own->Caption(), QStringLiteral("微分曲线(N/s)"));
    EXPECT_FALSE(colours.contains(colourOf(diff)));
    colours << colourOf(diff);

    // The derivative's slopes share the axis of their unit.
    const int d = DerivativeSeries(M(), a);
    // The derivative's unit is also N/s, so it joins that axis, whose caption adds its name;
    // updating the captions leaves both axes' captions as they are.
    EXPECT_EQ(M().Setting(d).YUnit, QStringLiteral("N/s"));
    EXPECT_EQ(M().SeriesOf(d)->YAxis(), own);
    EXPECT_FALSE(colours.contains(colourOf(d)));
    colours << colourOf(d);
    EXPECT_EQ(own->Caption(), QStringLiteral("微分曲线(N/s) F[导数](N/s)"));
    frame->UpdateAxisCaptions();
    EXPECT_EQ(Y()->Caption(), QStringLiteral("F(N)"));
    EXPECT_EQ(own->Caption(), QStringLiteral("微分曲线(N/s) F[导数](N/s)"));
    EXPECT_TRUE(own->isVisibleTo(frame->Graph()));

    ctrl->SelectSlot(a);
    ctrl->FitByKind(fkLine, -1);
    const int fit = ctrl->SelectedSlot();
    ASSERT_NE(fit, a);
    EXPECT_EQ(M().SeriesOf(fit)->LineStyle()->Width(), 2);
    EXPECT_FALSE(colours.contains(colourOf(fit)));

    // The integral without a selection says what it needs.
    TRecordingMessageSink sink;
    ctrl->SelectSlot(a);
    // Without a selection the integral only shows the message asking for one.
    ctrl->AddIntegral();
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, LangTexts().UFrameGraph2D_IntegralNeedsSelection);
    EXPECT_FALSE(ctrl->IntegralShown());
    Select(0, 10);
    ctrl->AddIntegral();
    ASSERT_TRUE(ctrl->IntegralShown());
    // ∫0..10 3t dt = 150 N·s.
    EXPECT_TRUE(M().SeriesOf(a)->IntegralArea().Caption.endsWith(QStringLiteral("150.000 N·s")))
        << M().SeriesOf(a)->IntegralArea().Caption.toStdString();

    // With the lines on it gone, the axis goes out of sight.
    frame->RemoveSeriesAndRefresh(diff);
    // With the differential line gone the axis stays for the derivative, its caption cut down to
    // that line; with both gone it is hidden.
    EXPECT_TRUE(own->isVisibleTo(frame->Graph()));
    EXPECT_EQ(own->Caption(), QStringLiteral("F[导数](N/s)"));
    frame->RemoveSeriesAndRefresh(d);
    EXPECT_FALSE(own->isVisibleTo(frame->Graph()));

    // A derivative with no line of its unit yet gets a new axis.
    const int again = DerivativeSeries(M(), a);
    EXPECT_NE(M().SeriesOf(again)->YAxis(), Y());
    EXPECT_NE(M().SeriesOf(again)->YAxis(), own);
}

// A line derived next to lines in the lines' own greens (lime, green, light green, the
// colours new lines take) is told apart at a glance: its colour is far from each.
TEST_F(ControllerFixture, ADerivedLineIsNeverNearTheColourOfALineOnTheChart)
{
    for (const int green : {0x00FF00, 0x008000, 0x80FF80}) {
        SCOPED_TRACE(green);
        const int a = Line(QStringLiteral("F%1").arg(green), QStringLiteral("Time"), QStringLiteral("s"),
                           QStringLiteral("F"), QStringLiteral("N"), QStringLiteral("F1"));
        // Each source line is given one of the greens before its differential line is made.
        M().SeriesOf(a)->LineStyle()->SetColor(green);
        std::vector<double> xs, ys;
        for (int i = 0; i <= 100; ++i) {
            xs.push_back(0.1 * i);
            ys.push_back(xs.back() * xs.back());
        }
        Fill(a, xs, ys);
        SetRanges(0, 10, 0, 100);
        ctrl->BuildTree();
        int diff = -1;
        ASSERT_TRUE(AddCalculatedLine(M(), a, 2, diff, false));
        const int colour = static_cast<int>(M().SeriesOf(diff)->LineStyle()->Color()) & 0xFFFFFF;
        // The differential line's colour must be at least 300 from the source's green by
        // LineColorDistance.
        EXPECT_GE(LineColorDistance(colour, green), 300) << std::hex << colour;
    }
}
