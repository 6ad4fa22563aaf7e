// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The prediction through the experiment window against the collector emulator: the
// expected curve drawn with the mouse on the empty chart before the run, smoothed
// to a dashed line, kept beside the run's data, pictured in the report, saved in a
// package and read back, and taken away again.

#include "ExpLanguageFixture.h"
#include "chart/TRt2DGraph.h"
#include "chart/TRtSeries.h"
#include "chartview/frame/TFrame2DChart.h"
#include "engine/workbook/TViewKinds.h"
#include "ui/package/TExperimentPackage.h"
#include "ui/package/TFrmDoSave.h"
#include "ui/report/uReportGeneration.h"
#include "widgets/TScriptedSeams.h"

#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>

using namespace qlx;
using namespace qlxtest;

namespace {

// Each case pairs the language index handed to openInLanguage with the text expected on the
// predict button, accelerator marker included, and the name the prediction line gets in the
// legend.
struct TLanguageCase {
    int language;
    const char* predict;
    const char* line;
};

// Parameterised over the three language cases; seams scripts the modal dialogs and the file choice
// that saving the package asks for.
class ExpPredictionTest : public ExpLanguageTest, public ::testing::WithParamInterface<TLanguageCase> {
protected:
    // Opens the window in the given language against one emulated sensor, enters the quick
    // experiment, sets its limit, then lets pending events run before the test reads the page.
    void openIn(int language)
    {
        ASSERT_NO_FATAL_FAILURE(openInLanguage(language, {"--sensor", "1:2"}));
        p().Pages->QuickExperimentClicked();
        ASSERT_NO_FATAL_FAILURE(chooseLimit(true, 0, QStringLiteral("100 ") + LangTexts().frmMain_strms));
        pumpFor(200);
    }

    // Moves carry NoButton as the changing button and the held buttons in buttons; press and
    // release carry LeftButton. sendEvent delivers at once, so the stroke is finished when
    // drawStroke returns.
    static void mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    // A rising stroke across the chart drawn by a shaky hand, with a step back.
    static void drawStroke(QWidget* world)
    {
        // Forty-one points, i from 0 to 40: x runs from w/10 to 9w/10 and the screen y from 8h/10
        // up to 2h/10, shaking by 3 px. With w = 400 each step is 8 px, so the pull-back of 8 px
        // at i = 20 puts x at 192, the same as at i = 19.
        const int w = world->width();
        const int h = world->height();
        const auto at = [&](int i) {
            const int shake = (i % 2 ? 3 : -3);
            const int back = i == 20 ? -8 : 0;
            return QPoint(w / 10 + (w * 8 / 10) * i / 40 + back, h * 8 / 10 - (h * 6 / 10) * i / 40 + shake);
        };
        mouse(world, QEvent::MouseButtonPress, at(0), Qt::LeftButton);
        for (int i = 1; i <= 40; ++i)
            mouse(world, QEvent::MouseMove, at(i), Qt::LeftButton);
        mouse(world, QEvent::MouseButtonRelease, at(40), Qt::NoButton);
    }

    static int predictionPixels(const QImage& picture)
    {
        // The colour constant keeps red in its low byte, so its bytes are reordered for qRgb. Only
        // exact matches count, alpha ignored, so blended edge pixels are left out.
        const QRgb ink = qRgb(TFrame2DChart::kPredictionColor & 0xFF, (TFrame2DChart::kPredictionColor >> 8) & 0xFF,
                              (TFrame2DChart::kPredictionColor >> 16) & 0xFF);
        int count = 0;
        const QImage image = picture.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += (image.pixel(x, y) & 0xFFFFFF) == (ink & 0xFFFFFF);
        return count;
    }

    void shoot(QWidget& widget, const QString& name)
    {
        // Pictures are saved only when QLX_SHOTS names a folder, as name-language.png.
        const QString folder = qEnvironmentVariable("QLX_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        widget.grab().save(folder + QStringLiteral("/%1-%2.png").arg(name).arg(GetParam().language));
    }

    TScriptedSeams seams;
};

} // namespace

TEST_P(ExpPredictionTest, ADrawnPredictionIsKeptBesideTheRunPicturedSavedAndRemovable)
{
    ASSERT_NO_FATAL_FAILURE(openIn(GetParam().language));
    auto* chart = p().pgcLayouts->currentWidget()->findChild<TFrame2DChart*>();
    ASSERT_TRUE(chart);
    EXPECT_EQ(p().btnPredict->text(), QString::fromUtf8(GetParam().predict));
    ASSERT_TRUE(p().btnPredict->isEnabled()) << "offered before the start";
    // The count of prediction-coloured pixels on the empty chart, the baseline for the later
    // comparisons.
    const int before = predictionPixels(SnapshotControl(*p().pgcLayouts, *p().pgcLayouts->currentWidget()));

    p().btnPredict->click();
    EXPECT_EQ(chart->Mode(), TFrame2DChart::tmPredict);
    drawStroke(chart->Graph()->DrawingWorld());
    EXPECT_EQ(chart->Mode(), TFrame2DChart::tmPointer) << "one stroke, then back to the pointer";
    ASSERT_TRUE(chart->HasPrediction());
    const std::vector<TStrokePoint> drawn = chart->PredictionPoints();
    ASSERT_GE(drawn.size(), 20u);
    // Strictly rising x shows that the repeated x at the pull-back was not kept.
    for (std::size_t i = 1; i < drawn.size(); ++i)
        ASSERT_GT(drawn[i].X, drawn[i - 1].X) << "a line along x, the hand's step back taken out";
    // Screen y fell along the stroke, so the chart's y rises.
    EXPECT_GT(drawn.back().Y, drawn.front().Y) << "rising as drawn";
    const TSerieSetting& record = chart->Manager()->Setting(chart->PredictionSlot());
    EXPECT_EQ(record.Name, QString::fromUtf8(GetParam().line)) << "named in the legend";
    TRtSeries* series = chart->Manager()->SeriesOf(chart->PredictionSlot());
    EXPECT_EQ(series->LineStyle()->Style(), TRtLineStyle::psDash);

    // The run: the prediction stays beside the data.
    sink.shown.clear();
    p().btnStart->click();
    EXPECT_FALSE(p().btnPredict->isEnabled()) << "not while running";
    ASSERT_TRUE(pumpUntil([&] { return shown(LangTexts().frmMain_GatherOK); }, 10000));
    pumpFor(300);
    ASSERT_GE(rows()[0].size(), 9u);
    ASSERT_TRUE(chart->HasPrediction());
    // The run leaves the drawn points as they were, count included.
    EXPECT_EQ(chart->PredictionPoints().size(), drawn.size());
    shoot(*window, QStringLiteral("prediction-window"));

    // In the report picture.
    const int with = predictionPixels(SnapshotControl(*p().pgcLayouts, *p().pgcLayouts->currentWidget()));
    // More than 30 new pixels of the colour are required, so a few stray matches cannot pass.
    EXPECT_GT(with, before + 30) << "the dashed line is in the picture";

    // Saved in the package and read back with the view.
    const QString package = data.filePath("falling.vkp");
    // The scripted file choice gives the package path; onModal fills the save dialog's name and
    // confirms it, and is cleared afterwards so no later dialog is answered by it.
    seams.files = {package};
    seams.onModal = [](QDialog& d) {
        auto& dialog = dynamic_cast<TFrmDoSave&>(d);
        dialog.edtName->setText(QStringLiteral("guess"));
        dialog.RzBitBtn1->click();
        return dialog.result();
    };
    ASSERT_TRUE(window->SaveExperiment());
    seams.onModal = nullptr;
    std::unique_ptr<TReadPackage> saved = ReadPackage(package);
    ASSERT_TRUE(saved);
    // The package is loaded into a separate workbook with no default acquisition, so only what was
    // saved is read back.
    TWorkBookSetup setup;
    setup.DefaultAcquisition = false;
    TWorkBook check(nullptr, std::move(setup));
    check.Load(saved->Document, true);
    saved->Discard();
    const TAnalysisLine* stored = nullptr;
    // If several views hold a prediction line, the last one found is checked.
    for (const auto& view : check.Views().Items())
        for (const TAnalysisLine& line : view->Analysis.Lines)
            if (line.Prediction)
                stored = &line;
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->HandDrawn);
    EXPECT_EQ(stored->PenStyle, static_cast<int>(TRtLineStyle::psDash));
    ASSERT_EQ(stored->X.size(), drawn.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_DOUBLE_EQ(stored->X[i], drawn[i].X);
        EXPECT_DOUBLE_EQ(stored->Y[i], drawn[i].Y);
    }

    // Taken away from the chart's menu.
    chart->PopupMenu()->aboutToShow();
    ASSERT_TRUE(chart->DeletePredictionAction()->isVisible());
    chart->DeletePredictionAction()->trigger();
    EXPECT_FALSE(chart->HasPrediction());
    const int after = predictionPixels(SnapshotControl(*p().pgcLayouts, *p().pgcLayouts->currentWidget()));
    EXPECT_LT(after, with - 30);
}

// One instance per language, named after it in the test output.
INSTANTIATE_TEST_SUITE_P(
    Languages, ExpPredictionTest,
    ::testing::Values(TLanguageCase{0, "预测(&E)", "预测"}, TLanguageCase{1, "Pr&edict", "Prediction"},
                      TLanguageCase{2, "&Прогноз", "Прогноз"}),
    [](const auto& info) {
        return std::string(info.param.language == 0 ? "Chinese" : info.param.language == 1 ? "English" : "Russian");
    });
