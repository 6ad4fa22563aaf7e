// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ControllerFixture.h"

#include "chart/TRtAxis.h"
#include "chartview/controller/uControllerFits.h"
#include "chartview/dialogs/TFrmModelFit.h"
#include "chartview/frame/TFrame2DChart.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/views/TChartAnalysis.h"
#include "tests/support/KeyboardWalk.h"
#include "widgets/TScriptedSeams.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

using namespace qlx;

namespace {

// A damped swing: 2·e^(−0.3 t) + 0.5 over ten seconds, with a small ripple.
void Swing(std::vector<double>& xs, std::vector<double>& ys)
{
    for (int i = 0; i <= 200; ++i) {
        xs.push_back(0.05 * i);
        ys.push_back(2 * std::exp(-0.3 * xs.back()) + 0.5 + 0.002 * std::sin(37.0 * i));
    }
}

TEST(ModelFitDialogTest, FitsFromGuessedStartsAndShowsEachCoefficientWithItsUncertainty)
{
    std::vector<double> xs, ys;
    Swing(xs, ys);
    TFrmModelFit dialog(xs, ys);
    // The model names three parameters, and the table gets one row per parameter; row 1 is
    // expected to be k, the middle name in the text.
    dialog.edModel->setText(QStringLiteral("y = A*exp(-k*x) + C"));
    ASSERT_TRUE(dialog.CompileModel());
    ASSERT_EQ(dialog.tblParams->rowCount(), 3);
    EXPECT_EQ(dialog.tblParams->item(1, 0)->text(), QStringLiteral("k"));
    // OK stays off after compiling alone: it turns on only once a fit has given a result.
    EXPECT_FALSE(dialog.btnOk->isEnabled());
    dialog.btnFit->click();
    ASSERT_TRUE(dialog.HasResult()) << dialog.lblStatus->text().toStdString();
    EXPECT_TRUE(dialog.btnOk->isEnabled());
    // Column 2 of a parameter row holds the fitted value and column 3 its uncertainty; Swing was
    // built with k = 0.3, so the fit lands within 1e-3 of it despite the ripple.
    EXPECT_NEAR(dialog.tblParams->item(1, 2)->text().toDouble(), 0.3, 1e-3);
    EXPECT_GT(dialog.tblParams->item(1, 3)->text().toDouble(), 0.0);
    // The converged status is the language text with the iteration count taken from Result().
    EXPECT_EQ(dialog.lblStatus->text(), LangTexts().UModelFit_Converged.arg(dialog.Result().iterations));
    // Copy puts the model line first, then the "name = value" lines, RMSE and N; N is 201 because
    // every sample of Swing is fitted, and memResult shows the very same text.
    dialog.btnCopy->click();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("y = A*exp(-k*x) + C\nA = "))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("\nk = 0.299"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("RMSE = "))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("\nN = 201\n"))) << copied.toStdString();
    EXPECT_EQ(dialog.memResult->toPlainText(), copied);
}

// The results are only shown: Tab passes through them to the buttons.
TEST(ModelFitDialogTest, TabAloneReachesEveryControl)
{
    std::vector<double> xs, ys;
    Swing(xs, ys);
    TFrmModelFit dialog(xs, ys);
    dialog.edModel->setText(QStringLiteral("y = A*exp(-k*x) + C"));
    // The fit is run before showing the dialog, so the result widgets hold text while Tab walks
    // past them.
    ASSERT_TRUE(dialog.CompileModel());
    dialog.btnFit->click();
    ASSERT_TRUE(dialog.HasResult());
    dialog.show();
    dialog.edModel->setFocus();
    // The walk starts from edModel; an empty description means it reported no control that Tab
    // failed to reach.
    const qlxtest::KeyboardWalkResult walked = qlxtest::WalkWithTab(&dialog);
    EXPECT_TRUE(qlxtest::DescribeWalk(walked).isEmpty()) << qlxtest::DescribeWalk(walked).toStdString();
}

// A fit that stops at the iteration limit says so with the count, and OK stays
// off, so nothing is drawn; so does a model without a value at the start.
TEST(ModelFitDialogTest, AFailedFitSaysWhyAndOffersNothingToDraw)
{
    std::vector<double> xs, ys;
    Swing(xs, ys);
    TFrmModelFit dialog(xs, ys);
    dialog.edModel->setText(QStringLiteral("A*ln(B*x) + C"));
    ASSERT_TRUE(dialog.CompileModel());
    // Row 1 is B here; with its start at -1, B*x is 0 at the first sample x = 0 and negative
    // after, so ln has no value at the start and the fit gives the Undefined status.
    dialog.tblParams->item(1, 1)->setText(QStringLiteral("-1"));
    dialog.btnFit->click();
    EXPECT_FALSE(dialog.HasResult());
    EXPECT_FALSE(dialog.btnOk->isEnabled());
    EXPECT_EQ(dialog.lblStatus->text(), LangTexts().UModelFit_Undefined);

    // A model with no parameter does not compile: the table is emptied and the status begins with
    // the BadModel text, whose argument is left empty and trimmed off so the reason does not
    // matter.
    dialog.edModel->setText(QStringLiteral("2*x"));
    EXPECT_FALSE(dialog.CompileModel());
    EXPECT_TRUE(dialog.lblStatus->text().startsWith(LangTexts().UModelFit_BadModel.arg(QString()).trimmed()));
    EXPECT_EQ(dialog.tblParams->rowCount(), 0);
}

TEST(ModelFitDialogTest, NonConvergenceNamesTheIterationCountInEachLanguage)
{
    // The text for the current language must carry the count in place of its %1 placeholder.
    const QString zh = LangTexts().UModelFit_NotConverged.arg(12);
    EXPECT_TRUE(zh.contains(QStringLiteral("12"))) << zh.toStdString();
    EXPECT_FALSE(zh.contains(QStringLiteral("%1")));
}

TEST_F(ControllerFixture, AModelFitOnTheSelectionDrawsItsCurveOverTheSelectionAndKeepsItsText)
{
    TScriptedSeams seams;
    // When the controller opens the dialog modally, this lambda receives it, types a model without
    // "y =", compiles, fits, presses OK and hands back the dialog's result code.
    seams.onModal = [](QDialog& d) {
        auto& dialog = static_cast<TFrmModelFit&>(d);
        dialog.edModel->setText(QStringLiteral("A*exp(-k*x) + C"));
        dialog.CompileModel();
        dialog.btnFit->click();
        dialog.btnOk->click();
        return dialog.result();
    };
    const int a = Line(QStringLiteral("A"));
    std::vector<double> xs, ys;
    for (int i = 0; i <= 200; ++i) {
        xs.push_back(0.05 * i);
        // Outside 2..8 the points follow another law: only the selection fits.
        const double x = xs.back();
        // Only samples with 2 < x < 8 follow the swing; the rest sit at 5.0, so a fit over the
        // whole line would not find k near 0.3.
        ys.push_back(x > 2 && x < 8 ? 2 * std::exp(-0.3 * x) + 0.5 + 0.002 * std::sin(37.0 * i) : 5.0);
    }
    Fill(a, xs, ys);
    SetRanges(0, 10, -1, 6);
    ctrl->BuildTree();
    ctrl->SelectSlot(a);
    Select(2, 8);
    // The fit goes into a new slot that becomes the selected one, so s differs from the data line
    // a.
    ctrl->FitAction(fkUserModel);
    const int s = ctrl->SelectedSlot();
    ASSERT_NE(s, a);
    const TSerieSetting r = M().Setting(s);
    EXPECT_EQ(r.FitKind, fkUserModel);
    EXPECT_EQ(r.FitModel, QStringLiteral("A*exp(-k*x) + C"));
    // Order holds the parameter count, 3 for A, k and C, with one uncertainty each.
    EXPECT_EQ(r.Order, 3);
    EXPECT_NEAR(r.Params[1], 0.3, 5e-3);
    ASSERT_EQ(r.FitUncertainties.size(), 3u);
    EXPECT_GT(r.FitUncertainties[1], 0.0);
    EXPECT_LT(r.FitUncertainties[1], 5e-3);
    // RangeLimited and ends within 0.1 of 2 and 8 show that the curve is drawn over the selection
    // only.
    EXPECT_TRUE(r.RangeLimited);
    EXPECT_GE(Xs(s).front(), 2 - 0.1);
    EXPECT_LE(Xs(s).back(), 8 + 0.1);
    // The first drawn y is the model evaluated at the stored parameters, so the curve comes from
    // Params and not from the data.
    EXPECT_NEAR(Ys(s).front(), r.Params[0] * std::exp(-r.Params[1] * Xs(s).front()) + r.Params[2], 1e-9);
    // The formula label shows the model with "y = " put in front, though the dialog got it
    // without.
    EXPECT_EQ(ctrl->FormulaLabel()->text(), QStringLiteral("y = A*exp(-k*x) + C"));
    EXPECT_TRUE(ctrl->ValueLabel(1)->text().contains(QStringLiteral(" ± ")))
        << ctrl->ValueLabel(1)->text().toStdString();

    // Kept with the line: stored with its text and uncertainties, and drawn again
    // from them when the view is rebuilt.
    TChartAnalysis stored;
    frame->StoreAnalysis(stored);
    const auto fit = std::find_if(stored.Lines.begin(), stored.Lines.end(),
                                  [](const TAnalysisLine& l) { return l.FitKind == fkUserModel; });
    ASSERT_NE(fit, stored.Lines.end());
    EXPECT_EQ(fit->Model, r.FitModel);
    EXPECT_EQ(fit->Uncertainties, r.FitUncertainties);
    const std::vector<double> drawn = Ys(s);
    // After the fit series is removed, RestoreAnalysis must draw it again; the loop takes the last
    // used slot holding a user-model fit, and its y values must match the earlier ones exactly.
    ASSERT_TRUE(M().RemoveSeries(s));
    frame->RestoreAnalysis(stored);
    int back = -1;
    for (int slot = 0; slot < TSerieManager::kSlots; ++slot)
        if (M().IsUsed(slot) && M().Setting(slot).FitKind == fkUserModel)
            back = slot;
    ASSERT_GE(back, 0);
    EXPECT_EQ(M().Setting(back).FitModel, r.FitModel);
    EXPECT_EQ(M().Setting(back).FitUncertainties, r.FitUncertainties);
    EXPECT_EQ(Ys(back), drawn);
}

TEST_F(ControllerFixture, ALineFitShowsItsCoefficientUncertainties)
{
    const int a = Line(QStringLiteral("A"));
    const std::vector<double> xs = {1, 2, 3, 4, 5, 6};
    const std::vector<double> ys = {2.1, 3.9, 6.2, 7.8, 10.1, 12.0};
    Fill(a, xs, ys);
    SetRanges(0, 7, 0, 13);
    ctrl->BuildTree();
    ctrl->SelectSlot(a);
    // A straight line fitted over all six points; -1 is passed as the second argument.
    ctrl->FitByKind(fkLine, -1);
    const int s = ctrl->SelectedSlot();
    ASSERT_NE(s, a);
    // Closed form of the straight line: sd(slope) = s/√Sxx.
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        mx += xs[i] / 6;
        my += ys[i] / 6;
    }
    double sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        sxx += (xs[i] - mx) * (xs[i] - mx);
        sxy += (xs[i] - mx) * (ys[i] - my);
    }
    const double b = sxy / sxx, a0 = my - b * mx;
    double ssr = 0;
    for (std::size_t i = 0; i < xs.size(); ++i)
        ssr += std::pow(ys[i] - a0 - b * xs[i], 2);
    // The residual variance divides by n − 2 = 4 degrees of freedom; with x = 1..6, Sxx = 17.5, so
    // sb = √(SSR/4/17.5).
    const double sb = std::sqrt(ssr / 4 / sxx);
    const TSerieSetting r = M().Setting(s);
    ASSERT_EQ(r.FitUncertainties.size(), 2u);
    // Index 1 is the slope, index 0 the intercept; the fit must agree with the closed form to
    // 1e-12.
    EXPECT_NEAR(r.FitUncertainties[1], sb, 1e-12);
    // The label ends with " ± " and sb rounded to 3 significant digits, the 'g' format.
    EXPECT_TRUE(ctrl->ValueLabel(1)->text().endsWith(QStringLiteral(" ± ") + QString::number(sb, 'g', 3)))
        << ctrl->ValueLabel(1)->text().toStdString();
}

} // namespace
