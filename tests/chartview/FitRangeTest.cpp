// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The range of a fit on the chart: its bounds dragged with the mouse or moved with
// the keyboard's selection fit it again over the new range; a fit over part of a
// line drawn on, dashed, beyond it; all of it kept with the package.

#include "ControllerFixture.h"

#include "chart/RtColors.h"
#include "chart/TRtAxis.h"
#include "chart/TRtSeries.h"
#include "chart/TRtStyles.h"
#include "chartview/controller/uControllerFits.h"
#include "chartview/dialogs/TFrmManualModel.h"
#include "chartview/frame/TFrame2DChart.h"
#include "chartview/frame/TResidualChart.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/views/TChartAnalysis.h"
#include "widgets/TScriptedSeams.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

using namespace qlx;

namespace {

struct KindCase {
    const char* name;
    int kind;
    int order;
    friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
};

// A curved run, y = x² + 1 over 0..10 s, so that every range gives another fit.
class FitRange : public ControllerFixture {
public:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        a = Line(QStringLiteral("A"));
        std::vector<double> xs, ys;
        for (int i = 0; i <= 100; ++i) {
            xs.push_back(0.1 * i);
            ys.push_back(xs.back() * xs.back() + 1);
        }
        Fill(a, xs, ys);
        SetRanges(0, 10, -5, 110);
        ctrl->BuildTree();
        ctrl->SelectSlot(a);
    }
    int FitOn(double from, double to, int kind, int order)
    {
        ctrl->SelectSlot(a);
        Select(from, to);
        ctrl->FitByKind(kind, order);
        return ctrl->SelectedSlot();
    }
    int MidY() const { return frame->Graph()->DataRect.center().y(); }
    int a = -1;
};

class FitRangeKinds : public FitRange, public ::testing::WithParamInterface<KindCase> { };

// Dragging the end of a fit's range with the mouse fits it again there: the same
// coefficients as a new fit made on a selection of that range.
TEST_P(FitRangeKinds, DraggingABoundFitsAgainOverTheNewRange)
{
    const int kind = GetParam().kind, order = GetParam().order;
    const int s = FitOn(2, 4, kind, order);
    ASSERT_NE(s, a);
    EXPECT_EQ(frame->ActiveFit(), s);
    frame->GraphKey(Qt::Key_Escape, Qt::NoModifier);
    ASSERT_FALSE(frame->Graph()->SelectVisible);
    const TSerieSetting before = M().Setting(s);

    const int end = X()->ValueToPixel(before.FitTo);
    EXPECT_EQ(frame->FitBoundAt(QPoint(end + 2, MidY())), 1);
    EXPECT_EQ(frame->FitBoundAt(QPoint(X()->ValueToPixel(before.FitFrom) - 1, MidY())), 0);
    EXPECT_EQ(frame->FitBoundAt(QPoint(end + 30, MidY())), -1);

    frame->GraphMouseDown(QPoint(end + 1, MidY()), Qt::LeftButton);
    frame->GraphMouseMove(QPoint(X()->ValueToPixel(5), MidY()), true);
    frame->GraphMouseMove(QPoint(X()->ValueToPixel(7), MidY()), true);
    frame->GraphMouseUp(QPoint(X()->ValueToPixel(7), MidY()));
    EXPECT_FALSE(frame->Graph()->SelectVisible) << "a bound is dragged, not a selection made";
    const TSerieSetting after = M().Setting(s);
    EXPECT_EQ(after.FitFrom, before.FitFrom);
    EXPECT_NEAR(after.FitTo, 7, 0.05);
    EXPECT_TRUE(after.RangeLimited);
    EXPECT_NE(after.Params[1], before.Params[1]);
    // Drawn over the new range.
    EXPECT_NEAR(Xs(s).back(), after.FitTo, 0.05);
    // The line list shows the new coefficients.
    EXPECT_EQ(ctrl->ValueLabel(1)->text().section(QStringLiteral(" ± "), 0, 0), FitValueText(after.Params[1]));

    const int fresh = FitOn(after.FitFrom, after.FitTo, kind, order);
    ASSERT_NE(fresh, s);
    const TSerieSetting made = M().Setting(fresh);
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(after.Params[std::size_t(i)], made.Params[std::size_t(i)],
                    1e-9 * (1 + std::fabs(made.Params[std::size_t(i)])))
            << "k" << i;
    ASSERT_EQ(after.FitUncertainties.size(), made.FitUncertainties.size());
    for (std::size_t i = 0; i < made.FitUncertainties.size(); ++i)
        EXPECT_NEAR(after.FitUncertainties[i], made.FitUncertainties[i], 1e-9 * made.FitUncertainties[i]);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FitRangeKinds,
                         ::testing::Values(KindCase{"Line", fkLine, -1}, KindCase{"Cubic", fkPolynomial, 3},
                                           KindCase{"Exponential", fkExponential, -1},
                                           KindCase{"Logarithmic", fkLogarithmic, -1}),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// Without a mouse: a fit made on a selection grown with Shift follows it while it
// grows, and lets go of it when the selection is dropped.
TEST_F(FitRange, AFitOnTheKeyboardsSelectionFollowsIt)
{
    frame->GraphKey(Qt::Key_Home, Qt::NoModifier);
    for (int i = 0; i < 10; ++i)
        frame->GraphKey(Qt::Key_Right, Qt::NoModifier);
    for (int i = 0; i < 20; ++i)
        frame->GraphKey(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(frame->Graph()->SelectVisible);
    ctrl->SelectSlot(a);
    ctrl->FitByKind(fkLine, -1);
    const int s = ctrl->SelectedSlot();
    ASSERT_NE(s, a);
    EXPECT_TRUE(frame->FitFollowsSelection());
    const TSerieSetting before = M().Setting(s);
    EXPECT_NEAR(before.FitTo, 3, 0.05);

    for (int i = 0; i < 20; ++i)
        frame->GraphKey(Qt::Key_Right, Qt::ShiftModifier);
    const TSerieSetting after = M().Setting(s);
    EXPECT_EQ(after.FitFrom, before.FitFrom);
    EXPECT_NEAR(after.FitTo, 5, 0.05);
    // The least-squares line of the points strictly inside the new range.
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = 0; i <= 100; ++i) {
        const double x = 0.1 * i, y = x * x + 1;
        if (!(after.FitFrom < x && x < after.FitTo))
            continue;
        n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    const double k1 = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    EXPECT_NEAR(after.Params[1], k1, 1e-9 * k1);
    EXPECT_NEAR(after.Params[0], (sy - k1 * sx) / n, 1e-9 * (1 + std::fabs(k1)));

    // Dropped with Esc: a new selection leaves the fit where it is.
    frame->GraphKey(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(frame->FitFollowsSelection());
    for (int i = 0; i < 5; ++i)
        frame->GraphKey(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(M().Setting(s).FitTo, after.FitTo);
    EXPECT_EQ(M().Setting(s).Params, after.Params);
}

// Whether the picture holds the fit's colour near the model's line somewhere in
// the twenty pixel columns from `x` on.
bool ModelLineShownFrom(const QImage& picture, TRtAxis* xa, TRtAxis* ya, const TSerieSetting& fit, double x,
                        QColor color)
{
    const int c0 = xa->ValueToPixel(x);
    for (int c = c0; c < c0 + 20; ++c) {
        const double v = xa->PixelToValue(c);
        const int row = ya->ValueToPixel(fit.Params[0] + fit.Params[1] * v);
        for (int r = row - 2; r <= row + 2; ++r) {
            if (!picture.valid(c, r))
                continue;
            const QColor p = picture.pixelColor(c, r);
            if (std::abs(p.red() - color.red()) + std::abs(p.green() - color.green()) +
                    std::abs(p.blue() - color.blue()) <
                40)
                return true;
        }
    }
    return false;
}

TEST_F(FitRange, AnExtendedFitIsDrawnOnBeyondItsRangeAndKeptSo)
{
    const int s = FitOn(2, 4, fkLine, -1);
    ASSERT_NE(s, a);
    frame->GraphKey(Qt::Key_Escape, Qt::NoModifier);
    const TSerieSetting fit = M().Setting(s);
    const QColor color = ToQColor(M().SeriesOf(s)->LineStyle()->Color());
    // Inside its range the fit is drawn; beyond it, not yet.
    EXPECT_TRUE(ModelLineShownFrom(frame->Graph()->grab().toImage(), X(), Y(), fit, 3, color));
    EXPECT_FALSE(ModelLineShownFrom(frame->Graph()->grab().toImage(), X(), Y(), fit, 7, color));

    ctrl->MenuPopup();
    QAction* extend = ctrl->Action(QStringLiteral("actExtendFit"));
    ASSERT_TRUE(extend->isVisible());
    EXPECT_FALSE(extend->isChecked());
    extend->trigger();
    EXPECT_TRUE(M().Setting(s).FitExtended);
    EXPECT_TRUE(ModelLineShownFrom(frame->Graph()->grab().toImage(), X(), Y(), fit, 7, color));
    EXPECT_TRUE(ModelLineShownFrom(frame->Graph()->grab().toImage(), X(), Y(), fit, 0.5, color));
    // The picture of the chart that goes into reports holds it too.
    EXPECT_FALSE(frame->GetPicture().isNull());

    // Kept: the range, the extension and the line it was fitted on.
    TChartAnalysis stored;
    frame->StoreAnalysis(stored);
    const auto line = std::find_if(stored.Lines.begin(), stored.Lines.end(),
                                   [](const TAnalysisLine& l) { return l.Kind == QLatin1String("fit"); });
    ASSERT_NE(line, stored.Lines.end());
    EXPECT_TRUE(line->Extended);
    EXPECT_EQ(line->SourceName, QStringLiteral("A"));
    ASSERT_TRUE(M().RemoveSeries(s));
    frame->RestoreAnalysis(stored);
    int back = -1;
    for (int slot = 0; slot < TSerieManager::kSlots; ++slot)
        if (slot != a && M().IsUsed(slot) && M().Setting(slot).FitKind == fkLine)
            back = slot;
    ASSERT_GE(back, 0);
    EXPECT_TRUE(M().Setting(back).FitExtended);
    EXPECT_EQ(M().Setting(back).FitFrom, fit.FitFrom);
    EXPECT_EQ(M().Setting(back).FitTo, fit.FitTo);
    // Fitted on the line of that name (here a copy of it, as the fixture's line
    // belongs to no view).
    ASSERT_TRUE(M().IsUsed(M().Setting(back).Parent));
    EXPECT_EQ(M().Setting(M().Setting(back).Parent).Name, QStringLiteral("A"));
    // Reopened, its range can move again.
    frame->SetActiveFit(back);
    EXPECT_TRUE(ModelLineShownFrom(frame->Graph()->grab().toImage(), X(), Y(), fit, 7, color));
    ASSERT_TRUE(RefitOnRange(M(), back, fit.FitFrom, 6));
    EXPECT_NEAR(M().Setting(back).FitTo, 6, 1e-12);

    // Not extended: no dashes beyond the range, and nothing new written.
    ctrl->BuildTree();
    ctrl->SelectSlot(back);
    ASSERT_EQ(ctrl->SelectedSlot(), back);
    ctrl->ExtendFit(false);
    EXPECT_FALSE(ModelLineShownFrom(frame->Graph()->grab().toImage(), X(), Y(), M().Setting(back), 8, color));
    frame->StoreAnalysis(stored);
    for (const TAnalysisLine& l : stored.Lines)
        EXPECT_FALSE(l.Extended);
}

// The residuals under the chart: each point the fit was made on less the model,
// at the chart's own pixel columns, following the fit when its range moves.
TEST_F(FitRange, TheResidualsShowUnderTheChartAndFollowTheFit)
{
    const int s = FitOn(2, 4, fkLine, -1);
    ASSERT_NE(s, a);
    frame->GraphKey(Qt::Key_Escape, Qt::NoModifier);
    TResidualChart* residuals = frame->Residuals();
    ASSERT_NE(residuals, nullptr);
    EXPECT_FALSE(residuals->isVisible());
    ctrl->MenuPopup();
    QAction* shown = ctrl->Action(QStringLiteral("actResiduals"));
    ASSERT_TRUE(shown->isVisible());
    shown->trigger();
    Settle();
    ASSERT_TRUE(residuals->isVisible());
    // Under the chart, as wide as it.
    EXPECT_GE(residuals->mapTo(frame.get(), QPoint(0, 0)).y(),
              frame->Graph()->mapTo(frame.get(), QPoint(0, frame->Graph()->height() - 1)).y());

    auto check = [&](const TSerieSetting& fit) {
        std::vector<double> want;
        for (int i = 0; i <= 100; ++i) {
            const double x = 0.1 * i;
            if (fit.FitFrom < x && x < fit.FitTo)
                want.push_back(x * x + 1 - (fit.Params[0] + fit.Params[1] * x));
        }
        ASSERT_EQ(residuals->Residuals().size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR(residuals->Residuals()[i], want[i], 1e-9);
    };
    check(M().Setting(s));
    // The same X axis: a point's column is the chart's column for its x.
    const double x = residuals->Xs().front();
    EXPECT_EQ(residuals->mapTo(frame.get(), residuals->PixelOf(x, 0)).x(),
              frame->Graph()->mapTo(frame.get(), QPoint(X()->ValueToPixel(x), 0)).x());
    // Drawn: the fit's colour at the largest residual.
    const auto& r = residuals->Residuals();
    const std::size_t top = std::size_t(std::max_element(r.begin(), r.end()) - r.begin());
    const QImage picture = residuals->grab().toImage();
    const QColor color = ToQColor(M().SeriesOf(s)->LineStyle()->Color());
    const QColor at = picture.pixelColor(residuals->PixelOf(residuals->Xs()[top], r[top]));
    EXPECT_LT(std::abs(at.red() - color.red()) + std::abs(at.green() - color.green()) +
                  std::abs(at.blue() - color.blue()),
              60);

    // The fit's range dragged on: the residuals are the new fit's.
    const int end = X()->ValueToPixel(M().Setting(s).FitTo);
    frame->GraphMouseDown(QPoint(end, MidY()), Qt::LeftButton);
    frame->GraphMouseUp(QPoint(X()->ValueToPixel(8), MidY()));
    EXPECT_NEAR(M().Setting(s).FitTo, 8, 0.05);
    check(M().Setting(s));

    // Off again from the menu; gone with its fit.
    ctrl->MenuPopup();
    EXPECT_TRUE(shown->isChecked());
    shown->trigger();
    EXPECT_FALSE(residuals->isVisible());
    ctrl->ShowResiduals(true);
    ASSERT_TRUE(residuals->isVisible());
    frame->RemoveSeriesAndRefresh(s);
    frame->UpdateFitMarks();
    EXPECT_FALSE(residuals->isVisible());
}

// A model moved by hand: it starts on the least-squares line, follows its sliders
// and boxes on the chart at once with its error, and is kept on OK only.
TEST_F(FitRange, AManualModelFollowsItsSlidersOnTheChartWithItsError)
{
    auto rmseOf = [](double k, double c) {
        double sum = 0;
        for (int i = 0; i <= 100; ++i) {
            const double x = 0.1 * i, r = x * x + 1 - (k * x + c);
            sum += r * r;
        }
        return std::sqrt(sum / 101);
    };
    auto modelSlot = [&] {
        for (int slot = 0; slot < TSerieManager::kSlots; ++slot)
            if (M().IsUsed(slot) && M().Setting(slot).Name == LangTexts().cManualModel)
                return slot;
        return -1;
    };
    double slope = 0, intercept = 0, leastError = 0;
    TScriptedSeams seams;
    seams.onModal = [&](QDialog& d) {
        auto& dialog = static_cast<TFrmManualModel&>(d);
        EXPECT_EQ(dialog.Count(), 2);
        // The least-squares line of y = x² + 1 over 0..10: slope 10, intercept −15.5 + 1.
        EXPECT_NEAR(dialog.Values()[0], 10, 1e-6);
        leastError = dialog.Rmse();
        EXPECT_NEAR(leastError, rmseOf(dialog.Values()[0], dialog.Values()[1]), 1e-9);
        const int s = modelSlot();
        EXPECT_GE(s, 0) << "drawn while the dialog is open";
        if (s < 0)
            return int(QDialog::Rejected);
        // A quarter of the slider's reach up: the slope goes half its size up.
        dialog.Slider(0)->setValue(TFrmManualModel::kSteps * 3 / 4);
        EXPECT_NEAR(dialog.Values()[0], 15, 1e-6);
        EXPECT_NEAR(dialog.Box(0)->value(), 15, 1e-6);
        dialog.Box(1)->setValue(-20);
        slope = dialog.Values()[0];
        intercept = dialog.Values()[1];
        EXPECT_EQ(intercept, -20);
        EXPECT_NEAR(dialog.Rmse(), rmseOf(slope, intercept), 1e-9);
        EXPECT_GT(dialog.Rmse(), leastError);
        EXPECT_TRUE(dialog.lblRmse->text().contains(QStringLiteral("N = 101")));
        // The chart's line is the model as it now stands.
        const std::vector<double> xs = Xs(s), ys = Ys(s);
        EXPECT_FALSE(xs.empty());
        for (std::size_t i = 0; i < xs.size(); i += 50)
            EXPECT_NEAR(ys[i], slope * xs[i] + intercept, 1e-9);
        dialog.btnOk->click();
        return dialog.result();
    };
    ctrl->MenuPopup();
    ASSERT_TRUE(ctrl->Action(QStringLiteral("actManualModel"))->isVisible());
    const int kept = ctrl->ManualModel();
    ASSERT_GE(kept, 0);
    EXPECT_EQ(kept, modelSlot());
    EXPECT_EQ(ctrl->SelectedSlot(), kept);
    const TSerieSetting& r = M().Setting(kept);
    EXPECT_EQ(r.FitModel, QStringLiteral("a*x + b"));
    EXPECT_EQ(r.Params[0], slope);
    EXPECT_EQ(r.Params[1], intercept);
    EXPECT_NEAR(r.Params[9], rmseOf(slope, intercept), 1e-9);

    // Refused: nothing stays on the chart.
    M().RemoveSeries(kept);
    seams.onModal = [](QDialog& d) {
        static_cast<TFrmManualModel&>(d).btnCancel->click();
        return d.result();
    };
    ctrl->SelectSlot(a);
    EXPECT_EQ(ctrl->ManualModel(), -1);
    EXPECT_EQ(modelSlot(), -1);
}

// A fit's results in the legend on request: its coefficients with their
// uncertainties and RMSE after its name, following refits, kept with the package.
TEST_F(FitRange, AFitsResultsShowInTheLegendOnRequest)
{
    const int s = FitOn(2, 4, fkLine, -1);
    ASSERT_NE(s, a);
    frame->GraphKey(Qt::Key_Escape, Qt::NoModifier);
    TRtSeries* curve = M().SeriesOf(s);
    EXPECT_EQ(curve->Caption(), M().Setting(s).Name);
    ctrl->MenuPopup();
    QAction* inLegend = ctrl->Action(QStringLiteral("actFitInLegend"));
    ASSERT_TRUE(inLegend->isVisible());
    inLegend->trigger();
    auto expected = [&] {
        const TSerieSetting& r = M().Setting(s);
        return QStringLiteral("k1 = ") + ValueWithUncertainty(r.Params[1], r.FitUncertainties[1]);
    };
    EXPECT_TRUE(curve->Caption().startsWith(M().Setting(s).Name + QStringLiteral("  k0 = ")))
        << curve->Caption().toStdString();
    EXPECT_TRUE(curve->Caption().contains(expected())) << curve->Caption().toStdString();
    EXPECT_TRUE(curve->Caption().contains(QStringLiteral("RMSE = ")));

    // Refitted over another range, the legend says the new results.
    frame->GraphMouseDown(QPoint(X()->ValueToPixel(M().Setting(s).FitTo), MidY()), Qt::LeftButton);
    frame->GraphMouseUp(QPoint(X()->ValueToPixel(8), MidY()));
    EXPECT_TRUE(curve->Caption().contains(expected())) << curve->Caption().toStdString();

    TChartAnalysis stored;
    frame->StoreAnalysis(stored);
    ASSERT_TRUE(M().RemoveSeries(s));
    frame->RestoreAnalysis(stored);
    int back = -1;
    for (int slot = 0; slot < TSerieManager::kSlots; ++slot)
        if (slot != a && M().IsUsed(slot) && M().Setting(slot).FitKind == fkLine)
            back = slot;
    ASSERT_GE(back, 0);
    EXPECT_TRUE(M().Setting(back).FitInLegend);
    EXPECT_TRUE(M().SeriesOf(back)->Caption().contains(QStringLiteral("RMSE = ")));
}

struct RoundingCase {
    double value, uncertainty;
    const char* text;
};

class Rounding : public ::testing::TestWithParam<RoundingCase> { };

TEST_P(Rounding, KeepsTheValueToTheUncertaintysTwoDigits)
{
    EXPECT_EQ(ValueWithUncertainty(GetParam().value, GetParam().uncertainty), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Results, Rounding,
                         ::testing::Values(RoundingCase{9.79124, 0.04123, "9.791 ± 0.041"},
                                           RoundingCase{96.9093, 2.72, "96.9 ± 2.7"},
                                           RoundingCase{-2.5757, 0.616, "-2.58 ± 0.62"},
                                           RoundingCase{1234.4, 25, "1234 ± 25"}, RoundingCase{150, 230, "150 ± 230"},
                                           RoundingCase{3.2e-5, 1.1e-6, "0.0000320 ± 0.0000011"},
                                           RoundingCase{2.5, NAN, "2.5"}));

} // namespace
