// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The chart workspace in Chinese, English and Russian on a 1024 x 768 screen: the
// chart frame with its tool bar, menus and controller (every tab), every chart
// dialog, the prompt the fits ask with and the colour picker. In English and Russian
// no text is left in Chinese, and in every language no text is cut or wider than its
// control, at the window's default size and at 1024 x 768.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

#include "chart/TRtColorPicker.h"
#include "chart/TRtEditControls.h"
#include "chart/TRtSeries.h"
#include "chart/math/TRtRealVector.h"
#include "chartview/controller/TFrm2DChartController.h"
#include "chartview/controller/uControllerFits.h"
#include "chartview/dialogs/TFrm2DLineAdd.h"
#include "chartview/dialogs/TFrmLineList.h"
#include "chartview/dialogs/TFrmManualModel.h"
#include "chartview/dialogs/TFrmMarkerEditor.h"
#include "chartview/dialogs/TFrmModelFit.h"
#include "chartview/dialogs/TFrmSaveGridCol.h"
#include "chartview/dialogs/TFrmStraighten.h"
#include "chartview/dialogs/TFrmXYRange.h"
#include "chartview/frame/TFrame2DChart.h"
#include "chartview/frame/TSerieManager.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/views/TLineInfo.h"
#include "engine/workbook/TView.h"
#include "engine/workbook/TWorkBook.h"
#include "tests/support/LanguageWindowAudit.h"
#include "tests/support/Prerequisite.h"
#include "tests/support/TestSupport.h"
#include "ui/TdmLanguages.h"
#include "widgets/TFrmPrompt.h"

namespace {

using namespace qlx;
using namespace qlxtest;

// Each language in kTestLanguages gets its own instance: SetUp loads that language's texts and
// makes it the active language before the test body builds any widget.
class ChartLanguages : public ::testing::TestWithParam<TestLanguage> {
protected:
    void SetUp() override
    {
        const QString bin = binDir();
        // If a language file is missing from the bin directory, this is reported as a missing
        // prerequisite naming each absent file and the directory, rather than as a failed check.
        if (const QStringList missing =
                MissingFiles(bin, {"Lang/Variables.lag", "Lang/default.sib", "Lang/qlx_en.qm", "Lang/qlx_ru.qm"});
            !missing.isEmpty())
            QLX_PREREQUISITE_MISSING() << "needs " << missing.join(u' ').toStdString() << " in " << bin.toStdString();
        // The temporary directory becomes the data directory, so it must have been created.
        ASSERT_TRUE(data.isValid());
        Globals().AppDir = bin + u'/';
        Globals().DataDir = data.path() + u'/';
        Globals().LanguageIndex = GetParam().index;
        // The texts are read from AppDir, so AppDir is set first; the active language then comes
        // from the dispatcher's language for the same index.
        LoadLanguageTexts(Globals().AppDir, GetParam().index);
        languages = std::make_unique<TdmLanguages>();
        languages->SetActiveLanguage(TdmLanguages::DispatcherLanguage(GetParam().index));
    }

    void TearDown() override
    {
        // TearDown undoes SetUp in reverse: the language object goes before the loaded texts are
        // reset.
        languages.reset();
        ResetLanguageTexts();
    }

    void audit(QWidget* window, const QString& where)
    {
        // AuditLanguageWindow returns its findings as text, empty when the window passes; the
        // failure message names both the place and the language.
        const QString problems = AuditLanguageWindow(window, GetParam(), where, QStringLiteral("chart-"));
        EXPECT_TRUE(problems.isEmpty()) << where.toStdString() << " in " << GetParam().name << ":\n"
                                        << problems.toStdString();
    }

    // A dialog at the size it opens with, then stretched over the whole screen where
    // it may be.
    void auditDialog(QDialog& dialog, const QString& where)
    {
        dialog.show();
        // Events are settled after show so that the layout has given every control its real size
        // before it is measured.
        SettleEvents();
        audit(&dialog, where + QStringLiteral(" at the default size"));
        // Only a dialog whose minimum and maximum sizes differ can grow, so a fixed-size dialog is
        // audited once.
        if (dialog.minimumSize() != dialog.maximumSize()) {
            dialog.resize(1024, 768);
            audit(&dialog, where + QStringLiteral(" at 1024 x 768"));
        }
        dialog.hide();
    }

    // A chart frame with two lines of points, named as the program names them, and the
    // controller shown beside it.
    std::unique_ptr<TFrame2DChart> chart()
    {
        auto frame = std::make_unique<TFrame2DChart>();
        frame->setObjectName(QStringLiteral("ChartWindow"));
        frame->Setup();
        const TLanguageTexts& t = LangTexts();
        // The line names come from the loaded texts, so legend and tree captions appear in the
        // language under test.
        const QString names[] = {t.UAccelerate, t.UZDWheel5};
        for (int line = 0; line < 2; ++line) {
            const QString key = QStringLiteral("A%1").arg(line + 1);
            // AddDataLine returns the slot the series is then filled through; A1 or A2 serves both
            // as the variable and in the timestamp's name.
            const int slot =
                frame->AddDataLine(names[line], t.U2dSerieADD_Time, t.Unit_Second, QStringLiteral("timestamp@") + key,
                                   names[line], QStringLiteral("m/s^2"), key, InitLineInfo());
            auto* series = frame->Manager()->DataSeriesOf(slot);
            for (int i = 0; i < 20; ++i) {
                series->XData()->Add(i * 0.1);
                series->YData()->Add(line + 0.5 * i);
            }
            // The points go straight into the vectors, so afterwards the series is told that its
            // data and its count have changed.
            series->InvalidateData();
            series->RefreshCount();
        }
        frame->show();
        frame->ShowController();
        SettleEvents();
        return frame;
    }

    // Every tool button of the bar in the bar, none over another.
    static void expectToolsLaidOut(const TFrame2DChart& frame, QSize size)
    {
        // Only buttons that are direct children of the bar and visible within it count as its
        // tools.
        auto* bar = frame.findChild<QWidget*>(QStringLiteral("pnlControlBtn"));
        ASSERT_NE(bar, nullptr);
        QList<QToolButton*> buttons;
        for (QToolButton* button : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            if (button->isVisibleTo(bar))
                buttons.append(button);
        for (const char* tool : {"sbNone", "sbBoxZoom", "sbTangent", "sbConfig"})
            ASSERT_TRUE(std::any_of(buttons.begin(), buttons.end(), [tool](const QToolButton* b) {
                return b->objectName() == QLatin1String(tool);
            })) << tool;
        // Every button must lie inside the bar, and each pair is compared once for overlap, since
        // j starts after i.
        for (int i = 0; i < buttons.size(); ++i) {
            EXPECT_TRUE(bar->rect().contains(buttons[i]->geometry()))
                << buttons[i]->objectName().toStdString() << " outside the bar at " << size.width() << "x"
                << size.height();
            for (int j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(buttons[i]->geometry().intersects(buttons[j]->geometry()))
                    << buttons[i]->objectName().toStdString() << " over " << buttons[j]->objectName().toStdString();
        }
    }

    std::unique_ptr<TdmLanguages> languages;
    TGlobalsScope globals;
    QTemporaryDir data;
};

TEST_P(ChartLanguages, TheChartWithItsToolBarMenusAndControllerShowsEveryTextWhole)
{
    auto frame = chart();
    TFrm2DChartController* controller = frame->Controller();
    ASSERT_NE(controller, nullptr);
    QTreeWidget* tree = controller->Tree();
    // The tree must hold at least the two lines that chart() added.
    ASSERT_GE(tree->topLevelItemCount(), 2);
    // A data series shows its properties and its data table.
    tree->setCurrentItem(tree->topLevelItem(0));
    SettleEvents();
    // Choosing the first line, a data series, must make page ts2 visible, so that its page is
    // among those audited.
    ASSERT_TRUE(
        controller->Pages()->isTabVisible(controller->Pages()->indexOf(controller->findChild<QWidget*>("ts2"))));
    // Half the screen (one side of a split page), a panel and the whole screen.
    for (const QSize size : {QSize(512, 384), QSize(800, 560), QSize(1024, 768)}) {
        // At 512 x 384, 800 x 560 and 1024 x 768, every visible controller page is made current in
        // turn and audited.
        frame->resize(size);
        for (int i = 0; i < controller->Pages()->count(); ++i) {
            if (!controller->Pages()->isTabVisible(i))
                continue;
            controller->Pages()->setCurrentIndex(i);
            audit(frame.get(), QStringLiteral("chart %1x%2 page %3").arg(size.width()).arg(size.height()).arg(i));
        }
        expectToolsLaidOut(*frame, size);
    }
}

TEST_P(ChartLanguages, AFittedCurveShowsItsParametersWhole)
{
    auto frame = chart();
    TFrm2DChartController* controller = frame->Controller();
    QTreeWidget* tree = controller->Tree();
    tree->setCurrentItem(tree->topLevelItem(0));
    // A straight line is fitted to the chosen line; the fitted curve must become the selected
    // node, with kind fkLine and page ts1 current, so the audit sees its parameters.
    controller->FitAction(fkLine);
    SettleEvents();
    // The fitted curve is chosen at once and shows its parameters.
    ASSERT_NE(controller->SelectedNode(), nullptr);
    ASSERT_EQ(controller->NodeSetting(controller->SelectedNode()).FitKind, fkLine);
    ASSERT_EQ(controller->Pages()->currentWidget()->objectName(), QStringLiteral("ts1"));
    frame->resize(1024, 768);
    audit(frame.get(), QStringLiteral("chart fit parameters"));
}

// The tangent tool reads the slope at the point under the mouse, on the chart and
// in the frame's status line, in the chosen language.
TEST_P(ChartLanguages, TheTangentReadsInTheLanguage)
{
    auto frame = chart();
    frame->resize(1024, 768);
    SettleEvents();
    frame->Button(QStringLiteral("sbTangent"))->click();
    ASSERT_EQ(frame->Mode(), TFrame2DChart::tmTangent);
    // The mouse goes to the pixel of (1.0, 5.0), which is point 10 of the first line, so a tangent
    // must be found there.
    frame->GraphMouseMove(QPoint(frame->XAxis()->ValueToPixel(1.0), frame->YAxis()->ValueToPixel(5.0)), false);
    ASSERT_TRUE(frame->Tangent().Valid);
    const QString text = frame->TangentText();
    // The slope's unit is the Y unit over the X unit: m/s^2 over the loaded word for second.
    EXPECT_TRUE(text.endsWith(QStringLiteral(" m/s^2/") + LangTexts().Unit_Second)) << text.toStdString();
    // Only languages other than index 0 are checked for leftover Chinese.
    if (GetParam().index != 0) {
        EXPECT_FALSE(ContainsChinese(text)) << text.toStdString();
    }
    // The status panel must show exactly the tangent's text.
    EXPECT_EQ(frame->XYPanel()->text(), text);
    audit(frame.get(), QStringLiteral("chart with the tangent"));
}

TEST_P(ChartLanguages, EveryChartDialogShowsEveryTextWhole)
{
    // The workbook holds one temporary column and one 2D view, which the save and line-editor
    // dialogs are given so that their lists have entries.
    TWorkBook workbook(nullptr);
    TColumnInfo info;
    info.Type = kColumnTypeTemp;
    info.Name = LangTexts().UAccelerate;
    info.UnitLocal = QStringLiteral("m/s^2");
    info.VarName = QStringLiteral("A1");
    workbook.AddColumn(info, false);
    std::unique_ptr<TView> view = workbook.NewView();
    view->Name = QStringLiteral("Chart");
    view->Type = QStringLiteral("2D");
    TView* chartView = workbook.AddView(std::move(view));

    TFrmXYRange range;
    range.SetRanges(-1, 1, 0, 10);
    auditDialog(range, QStringLiteral("axis range"));
    TFrmMarkerEditor marker;
    auditDialog(marker, QStringLiteral("marker editor"));
    TFrmSaveGridCol save(&workbook);
    save.cbbGridCols->addItem(LangTexts().UFrameGraph2D_Index + QStringLiteral("[") +
                              LangTexts().UGraph2DManager_Column + QStringLiteral("1]"));
    save.cklColumns->addItem(info.Name, info.VarName);
    auditDialog(save, QStringLiteral("save to a column"));
    TFrmLineList lines;
    lines.AddLine(LangTexts().UAccelerate + QStringLiteral(" (X: ") + LangTexts().U2dSerieADD_Time +
                      QStringLiteral("  Y: ") + LangTexts().UAccelerate + QStringLiteral(")"),
                  0, true);
    auditDialog(lines, QStringLiteral("line chooser"));
    TFrm2DLineAdd lineEditor(&workbook);
    lineEditor.SetViews({{LangTexts().UGraphLineShow, chartView}});
    auditDialog(lineEditor, QStringLiteral("line editor"));
    TFrmPrompt prompt;
    prompt.setWindowTitle(LangTexts().UGraph2DManager_Param);
    prompt.Label1->setText(LangTexts().UGraph2DManager_Poly);
    prompt.SetNumberMode(3, 0, 1, 7, true);
    auditDialog(prompt, QStringLiteral("fit prompt"));
    std::vector<double> xs, ys;
    // There are 101 points on x = 0 to 10, following 2 * exp(-0.3x) + 0.5 with a ripple of at most
    // 0.01, so the model A*exp(-k*x) + C has data to fit.
    for (int i = 0; i <= 100; ++i) {
        xs.push_back(0.1 * i);
        ys.push_back(2 * std::exp(-0.3 * xs.back()) + 0.5 + 0.01 * std::sin(37.0 * i));
    }
    TFrmModelFit model(xs, ys);
    model.edModel->setText(QStringLiteral("A*exp(-k*x) + C"));
    model.CompileModel();
    model.btnFit->click();
    // The fit must produce a result, so the dialog is audited after a completed fit.
    ASSERT_TRUE(model.HasResult());
    auditDialog(model, QStringLiteral("model fit"));
    TFrmManualModel manual(xs, ys);
    manual.edModel->setText(QStringLiteral("A*exp(-k*x) + C"));
    ASSERT_TRUE(manual.CompileModel());
    auditDialog(manual, QStringLiteral("manual model"));
    TStraightenSource source;
    source.XName = LangTexts().UAccelerate;
    source.XVar = QStringLiteral("A1");
    source.XUnit = QStringLiteral("m/s^2");
    source.YName = LangTexts().UZDWheel5;
    source.YVar = QStringLiteral("A2");
    source.YUnit = QStringLiteral("s");
    // The variables and transform are set before the audit, so the dialog is measured with them in
    // place.
    source.Variables = {{"A1", "m/s^2", 2.5}, {"A2", "s", 1.5}};
    TFrmStraighten straighten(source);
    straighten.SetTransform(TFrmStraighten::tInverseSquare, true);
    auditDialog(straighten, QStringLiteral("straighten"));
}

// A fit on part of a line with its range marked, drawn on dashed, its results in
// the legend and its residuals under the chart.
TEST_P(ChartLanguages, TheFitToolsShowEveryTextWhole)
{
    auto frame = chart();
    frame->resize(1024, 768);
    SettleEvents();
    TFrm2DChartController* controller = frame->Controller();
    QTreeWidget* tree = controller->Tree();
    tree->setCurrentItem(tree->topLevelItem(0));
    TRt2DGraph* graph = frame->Graph();
    // A selection from x = 0.5 to 1.2 is shown before FitAction, so the parabolic fit covers only
    // that part of the line; it is hidden again afterwards.
    graph->SelectionRect =
        QRect(QPoint(frame->XAxis()->ValueToPixel(0.5), 10), QPoint(frame->XAxis()->ValueToPixel(1.2), 50));
    graph->SelectVisible = true;
    controller->FitAction(fkParabolic);
    // After FitAction the selected slot is the new fit's slot, the one the next three calls act
    // on.
    const int fit = controller->SelectedSlot();
    graph->SelectVisible = false;
    frame->SetFitExtended(fit, true);
    frame->SetFitInLegend(fit, true);
    frame->ShowResiduals(fit);
    SettleEvents();
    // Under the graph, beside the controller as the graph is.
    QWidget* residuals = frame->findChild<QWidget*>(QStringLiteral("ResidualChart"));
    ASSERT_NE(residuals, nullptr);
    ASSERT_TRUE(residuals->isVisible());
    // In frame coordinates, the residual chart's top must be at or below the graph's last pixel
    // row, and its right edge must be at or left of the controller's left edge.
    EXPECT_GE(residuals->mapTo(frame.get(), QPoint(0, 0)).y(),
              graph->mapTo(frame.get(), QPoint(0, graph->height() - 1)).y());
    EXPECT_LE(residuals->mapTo(frame.get(), QPoint(residuals->width(), 0)).x(),
              controller->mapTo(frame.get(), QPoint(0, 0)).x());
    audit(frame.get(), QStringLiteral("chart with the fit tools"));
}

TEST_P(ChartLanguages, TheColourPickerSpeaksTheLanguage)
{
    TRtColorPickCombo combo;
    TRtColorPickerForm picker(&combo);
    picker.SetDialogCaption(combo.OtherBtnCaption);
    picker.show();
    SettleEvents();
    audit(&picker, QStringLiteral("colour picker"));
}

// TestLanguageName gives each instance its language's name.
INSTANTIATE_TEST_SUITE_P(Languages, ChartLanguages, ::testing::ValuesIn(kTestLanguages), TestLanguageName());

} // namespace
