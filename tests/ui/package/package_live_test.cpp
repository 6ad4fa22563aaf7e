// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The key round trip against the collector emulator: a run into two columns, a memo
// and two picture panels, saved as a package and opened in a fresh experiment.

#include "tests/ui/ExpWindowFixture.h"

#include <QImage>
#include <QPlainTextEdit>
#include <QProcess>

#include "chart/RtColors.h"
#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "chart/TRtInterpolatedLines.h"
#include "chart/math/TRtCustomRealVector.h"
#include "chartview/controller/uControllerFits.h"
#include "chartview/controller/uDerivedLines.h"
#include "chartview/frame/TFrame2DChart.h"
#include "chartview/frame/TFrame2DChartHandle.h"
#include "engine/views/TViewForm.h"
#include "engine/workbook/TViewKinds.h"
#include "ui/exp/TFreePanel.h"
#include "ui/package/TExperimentPackage.h"
#include "ui/package/uPackageFiles.h"

#include <cmath>

namespace qlxtest {
namespace {

// Lists the entry names of a zip archive by running the external unzip tool with -Z1, which prints
// one name per line. If the tool runs past 20 seconds or exits non-zero, a single marker entry
// comes back, so the list comparison in the test fails showing that marker rather than an empty
// list.
QStringList unzipList(const QString& package)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), package});
    if (!unzip.waitForFinished(20000) || unzip.exitCode() != 0)
        return {QStringLiteral("<unzip failed>")};
    return QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The parts of a layout panel that must survive a save and open round. The defaulted equality lets
// whole vectors of these be compared in one EXPECT_EQ.
struct TPanelShape {
    QString name;
    QString style;
    QRect bounds;
    QString fileName;
    bool operator==(const TPanelShape&) const = default;
};

// Walks every layout in workbook order, then its panels in order, so the comparison after
// reopening also catches panels that come back reordered.
std::vector<TPanelShape> panelsOf(const TWorkBook& wb)
{
    std::vector<TPanelShape> shapes;
    for (const auto& layout : wb.Layouts().Items())
        for (const auto& p : layout->Panels())
            shapes.push_back({p->Name, p->Style, QRect(p->Left, p->Top, p->Width, p->Height), p->FileName});
    return shapes;
}

// A fresh experiment window that opens the package.
bool reopen(std::unique_ptr<TfMainExp>& window, const QString& file)
{
    // The old window is destroyed before the new one is built, so only one experiment window
    // exists at a time.
    window.reset();
    window = std::make_unique<TfMainExp>();
    window->resize(1100, 700);
    window->show();
    window->Setup();
    // The result of opening is returned so callers can assert on it directly.
    return TExperimentPackage::Of(*window).Open(file);
}

TEST_F(ExpWindowTest, PackageOfARunReopensBitForBit)
{
    // Two emulated sensors give the two recorded columns that the size check below expects.
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2", "--sensor", "2:3"}));
    ASSERT_NO_FATAL_FAILURE(chooseLimit(true, 0, QStringLiteral("100 ") + LangTexts().frmMain_strms));
    p().btnStart->click();
    // Waits up to 10 seconds for the acquisition-complete status text, then keeps processing
    // events for a short while before the rows are captured.
    ASSERT_TRUE(pumpUntil([&] { return shown(QString::fromUtf8("采集完成。")); }, 10000));
    pumpFor(400);
    const Rows recorded = rows();
    ASSERT_EQ(recorded.size(), 2u);

    TLayoutPages& pages = *p().Pages;
    pages.ApplyTemplate(QStringLiteral("NORMAL"), QStringLiteral("NORMAL"));
    TLayout* page = pages.ActiveLayout();
    ASSERT_TRUE(page);
    // One memo and two picture panels. The object names and the picture hook below rely on the
    // memo being panel 0 and the pictures being panels 1 and 2, named "pl_<layout index>_<panel
    // number><suffix>".
    pages.NewPanelInfo(*page, 300, 240, TLayoutPanelInfo::kStyleMemo, QStringLiteral("memo"));
    pages.NewPanelInfo(*page, 200, 150, TLayoutPanelInfo::kStylePicture, QStringLiteral("pic"));
    pages.NewPanelInfo(*page, 220, 160, TLayoutPanelInfo::kStylePicture, QStringLiteral("pic"));
    const int li = page->Index;
    // The memo's editor is found by its object name, so the text can be set the way a user would
    // type it.
    auto* memo = window->findChild<QPlainTextEdit*>(QStringLiteral("pl_%1_0mmo").arg(li));
    ASSERT_TRUE(memo);
    memo->setPlainText(QString::fromUtf8("温度上升 12.5 ℃"));
    QTemporaryDir pictures;
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString jpg = pictures.filePath("a.jpg");
    // The upper-case extension checks that the stored picture's name ends in lower-case ".bmp", as
    // the archive listing below expects.
    const QString bmp = pictures.filePath("b.BMP");
    ASSERT_TRUE(image.save(jpg, "JPG"));
    ASSERT_TRUE(image.save(bmp, "BMP"));
    TPackageHooks hooks;
    // Supplies each picture panel's file by panel number: 1 gets the JPEG, 2 the BMP, and any
    // other panel gets an empty path.
    hooks.PictureFile = [&](TfMainExp&, const TLayoutPanelInfo& panel) {
        return panel.PanelNumber() == 1 ? jpg : panel.PanelNumber() == 2 ? bmp : QString();
    };
    SetPackageHooks(hooks);
    // Copies the on-screen panel geometry into the layout records, so the shapes captured after
    // saving match what the window showed.
    window->StorePanelGeometry();

    const QString file = data.filePath("run.vkp");
    TSaveRequest request{file, QString::fromUtf8("自由落体"), false, false, {}, {}};
    ASSERT_TRUE(TExperimentPackage::Of(*window).Save(request));
    // The hooks are cleared right after saving, so the pictures checked after reopening must come
    // from the package itself.
    SetPackageHooks({});
    // The archive must hold exactly these four entries, in this order: the experiment XML, the
    // text file and the two pictures renamed after their panels.
    EXPECT_EQ(unzipList(file), QStringList({"Exp.xml", "exp.txt", QStringLiteral("pl_%1_1pic.jpg").arg(li),
                                            QStringLiteral("pl_%1_2pic.bmp").arg(li)}));
    // Panels, layout count and three window settings are captured here so they can be compared
    // once the package is reopened.
    const std::vector<TPanelShape> shapes = panelsOf(*CurrentWorkBook());
    const int layouts = CurrentWorkBook()->Layouts().Count();
    const QString interval = p().cbShowFreq->currentText();
    const int rule = p().cbRule->currentIndex();
    const bool timeMode = p().rbTime->isChecked();

    ASSERT_TRUE(reopen(window, file));
    pumpFor(300);
    const Rows reopened = rows();
    ASSERT_EQ(reopened.size(), recorded.size());
    // Values are compared byte for byte rather than with ==. So 0.0 and -0.0 count as different,
    // and two NaNs match only when their bits match.
    for (std::size_t c = 0; c < recorded.size(); ++c) {
        ASSERT_EQ(reopened[c].size(), recorded[c].size()) << "column " << c;
        for (std::size_t i = 0; i < recorded[c].size(); ++i) {
            EXPECT_EQ(reopened[c][i].TimeKey, recorded[c][i].TimeKey);
            EXPECT_EQ(std::memcmp(&reopened[c][i].Value, &recorded[c][i].Value, sizeof(double)), 0);
        }
    }
    EXPECT_EQ(CurrentWorkBook()->Layouts().Count(), layouts);
    EXPECT_EQ(panelsOf(*CurrentWorkBook()), shapes);
    auto* memoAgain = window->findChild<QPlainTextEdit*>(QStringLiteral("pl_%1_0mmo").arg(li));
    ASSERT_TRUE(memoAgain);
    EXPECT_EQ(memoAgain->toPlainText(), QString::fromUtf8("温度上升 12.5 ℃"));
    auto* memoPanel = window->findChild<TFreePanel*>(QStringLiteral("pl_%1_0").arg(li));
    ASSERT_TRUE(memoPanel);
    // The reopened memo panel must sit exactly at the clamped bounds of its stored record.
    EXPECT_EQ(memoPanel->geometry(), TFreePanel::ClampedBounds(memoPanel->Record()));
    const QString folder = TExperimentPackage::Of(*window).ExperimentFolder();
    // The pictures are looked up without regard to case in the experiment folder. Their bytes must
    // equal the source files, so they are not re-encoded.
    EXPECT_EQ(ReadFile(FindFileCaseless(folder, QStringLiteral("pl_%1_1pic.jpg").arg(li))), ReadFile(jpg));
    EXPECT_EQ(ReadFile(FindFileCaseless(folder, QStringLiteral("pl_%1_2pic.bmp").arg(li))), ReadFile(bmp));
    EXPECT_EQ(p().cbShowFreq->currentText(), interval);
    EXPECT_EQ(p().cbRule->currentIndex(), rule);
    EXPECT_EQ(p().rbTime->isChecked(), timeMode);
    // Replay must be available after opening a package that holds a recorded run.
    EXPECT_TRUE(p().btnToReplay->isEnabled());
}

// Adds a split page straight to the workbook, with Name and Type both set to the split type ("LR"
// or "TB"). The tests below expect a Position of 0 to split the page in half, and any other value
// to be the first pane's size in pixels.
TLayout* addSplitLayout(int index, const char* type, int position)
{
    auto layout = std::make_unique<TLayout>();
    layout->Index = index;
    layout->Name = QString::fromLatin1(type);
    layout->Type = QString::fromLatin1(type);
    layout->Position = position;
    return CurrentWorkBook()->AddLayout(std::move(layout));
}

TEST_F(ExpWindowTest, SplitPagesAtFirstBuildShowWhatTheLayoutSays)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}));
    // Odd sizes, where halves round.
    window->resize(1101, 701);
    pumpFor(100);
    ASSERT_EQ(window->width(), 1101);
    addSplitLayout(1, "LR", 0);
    addSplitLayout(2, "TB", 0);
    addSplitLayout(3, "LR", 333);
    pumpFor(100);
    // With a Position of 0 the left pane takes half the width, in integer division: 1101 / 2 =
    // 550.
    EXPECT_EQ(p().Pages->Panel(1, "LEFT")->width(), 1101 / 2);
    // The top pane takes half of the tab widget's height less 23, in integer division. For a 650
    // pixel widget this is (650 - 23) / 2 = 313.
    EXPECT_EQ(p().Pages->Panel(2, "TOP")->height(), (p().pgcLayouts->height() - 23) / 2);
    EXPECT_EQ(p().Pages->Panel(3, "LEFT")->width(), 333);
}

TEST_F(ExpWindowTest, SplitPositionsComeBackExactlyThroughSaveAndOpenRounds)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}));
    addSplitLayout(1, "LR", 300);
    addSplitLayout(2, "TB", 200);
    pumpFor(100);
    const QString file = data.filePath("split.vkp");
    // Three rounds of store, save and reopen. A position that shifted by even one pixel per round
    // would fail the stored-value checks in a later round.
    for (int round = 0; round < 3; ++round) {
        window->StorePanelGeometry();
        EXPECT_EQ(CurrentWorkBook()->FindLayout(1)->Position, 300) << "round " << round;
        EXPECT_EQ(CurrentWorkBook()->FindLayout(2)->Position, 200) << "round " << round;
        TSaveRequest request{file, QStringLiteral("split"), false, false, {}, {}};
        ASSERT_TRUE(TExperimentPackage::Of(*window).Save(request));
        ASSERT_TRUE(reopen(window, file));
        pumpFor(200);
        // The page shown last and a page behind it.
        EXPECT_EQ(p().Pages->Panel(2, "TOP")->height(), 200) << "round " << round;
        // Page 1 is brought to the front so that a page that was not visible at opening is checked
        // too.
        p().pgcLayouts->setCurrentWidget(p().Pages->PageOf(1));
        pumpFor(50);
        EXPECT_EQ(p().Pages->Panel(1, "LEFT")->width(), 300) << "round " << round;
    }
}

// Follows view, then form, then frame handle, then chart. It returns null at the first step that
// is missing or has another type.
TFrame2DChart* chartOf(const QString& viewName)
{
    TView* view = CurrentWorkBook()->FindView(viewName);
    auto* form = view ? dynamic_cast<T2DViewForm*>(view->Form()) : nullptr;
    auto* handle = form ? dynamic_cast<TFrame2DChartHandle*>(form->Frame()) : nullptr;
    return handle ? handle->Frame() : nullptr;
}

// Returns the first used slot whose series name matches, or -1 when none does.
int slotNamed(const TSerieManager& manager, const QString& name)
{
    for (int slot = 0; slot < TSerieManager::kSlots; ++slot)
        if (manager.IsUsed(slot) && manager.Setting(slot).Name == name)
            return slot;
    return -1;
}

// A null vector gives an empty result.
std::vector<double> valuesOf(const TRtCustomRealVector* v)
{
    std::vector<double> out;
    for (int i = 0; v && i < v->Count(); ++i)
        out.push_back(v->GetValue(i));
    return out;
}

// Equal, NaN where NaN.
bool sameValues(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))))
            return false;
    return true;
}

// True when any pixel has exactly the colour's RGB value.
bool pictureHolds(const QImage& picture, TRtColor colour)
{
    const QRgb wanted = ToQColor(colour).rgb();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) == wanted)
                return true;
    return false;
}

// A teacher's analysis of a run: a differential line on its own axis at the right,
// a fitted line over part of the run, the derivative as a line of its own and the
// smoothed run, saved in a package and opened again.
TEST_F(ExpWindowTest, TheAnalysisOfAChartComesBackWithThePackage)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}));
    ASSERT_NO_FATAL_FAILURE(chooseLimit(true, 0, QStringLiteral("100 ") + LangTexts().frmMain_strms));
    TWorkBook& wb = *CurrentWorkBook();
    ASSERT_TRUE(pumpUntil([&] { return !wb.Columns().GetColumnList().empty(); }, 5000));
    // The first column's variable name is used as the y expression of the line added below, with
    // its timestamp as x.
    const QString var = wb.Columns().GetColumnList()[0].Column->VarName();
    p().Pages->ApplyTemplate(QStringLiteral("FULL"), QStringLiteral("FULL"));
    TViewList views;
    ASSERT_EQ(wb.GetViewsOfLayout(p().Pages->ActiveLayout()->Index, views, kViewType2D), 1);
    const QString viewName = views.front().first;
    ASSERT_TRUE(wb.AddLine(viewName, QStringLiteral("A"), InitLineInfo(), QStringLiteral("timestamp@") + var, var));
    p().btnStart->click();
    ASSERT_TRUE(pumpUntil([&] { return shown(QString::fromUtf8("采集完成。")); }, 10000));
    pumpFor(400);

    TFrame2DChart* chart = chartOf(viewName);
    ASSERT_TRUE(chart);
    chart->ShowAll();
    TSerieManager& manager = *chart->Manager();
    // Slot of the chart's first mapped line, the recorded run that all the analysis below derives
    // from.
    const int source = chart->MappedSlot(0);
    ASSERT_GE(source, 0);
    const int points = manager.SeriesOf(source)->XData()->Count();
    ASSERT_GE(points, 8);
    const double t0 = manager.SeriesOf(source)->XData()->GetValue(0);
    const double t1 = manager.SeriesOf(source)->XData()->GetValue(points - 1);

    // The run's y data is smoothed in place, and its smoothing count is raised alongside it.
    SmoothVector5(*manager.SeriesOf(source)->YData());
    ++manager.Setting(source).Smoothings;
    const std::vector<double> smoothed = valuesOf(manager.SeriesOf(source)->YData());
    int differential = -1;
    // Adds a calculated line on the source and reports its slot through the differential argument.
    ASSERT_TRUE(AddCalculatedLine(manager, source, 2, differential, false));
    const QString differentialName = manager.Setting(differential).Name;
    const int derivative = DerivativeSeries(manager, source);
    ASSERT_GE(derivative, 0);
    const QString derivativeName = manager.Setting(derivative).Name;
    const std::vector<double> derivativeY = valuesOf(manager.SeriesOf(derivative)->YData());
    const QString derivativeUnit = manager.Setting(derivative).YUnit;
    // The derivative must already sit on an axis other than the chart's main y axis before saving,
    // so the same check after reopening means something.
    ASSERT_NE(manager.SeriesOf(derivative)->YAxis(), chart->YAxis());
    const TFitParams k{0.25, 1.5, 0, 0, 0, 0, 0, 0, 0.125, 0.35};
    // The fit covers the middle half of the run. For example, t0 = 0 and t1 = 8 give from = 2 and
    // to = 6.
    const double from = t0 + (t1 - t0) / 4, to = t1 - (t1 - t0) / 4;
    const int fit = AddFitSeries(manager, fkLine, 1, true, k, from, to, QStringLiteral("fit"));
    ASSERT_GE(fit, 0);
    // Fills the fit series with points over its range, which the point-count check after reopening
    // relies on.
    SampleFitCurve(manager, fit, fkLine, k, true, from, to, 1);
    const TRtColor fitColour = manager.SeriesOf(fit)->LineStyle()->Color();
    const TRtColor differentialColour = manager.SeriesOf(differential)->LineStyle()->Color();
    chart->UpdateAxisCaptions();

    const QString file = data.filePath("analysis.vkp");
    TSaveRequest request{file, QString::fromUtf8("斜面"), false, false, {}, {}};
    ASSERT_TRUE(TExperimentPackage::Of(*window).Save(request));
    ASSERT_TRUE(reopen(window, file));
    pumpFor(500);

    chart = chartOf(viewName);
    ASSERT_TRUE(chart);
    // Brings the chart's page to the front before the series, axes and picture are checked.
    p().pgcLayouts->setCurrentWidget(chart->parentWidget());
    pumpFor(200);
    TSerieManager& again = *chart->Manager();
    const int sourceAgain = chart->MappedSlot(0);
    ASSERT_GE(sourceAgain, 0);
    // The source must come back with the smoothed values, not the raw run.
    EXPECT_TRUE(sameValues(valuesOf(again.SeriesOf(sourceAgain)->YData()), smoothed)) << "smoothed as it was";

    const int differentialAgain = slotNamed(again, differentialName);
    ASSERT_GE(differentialAgain, 0) << "the differential line";
    // The differential must be rebuilt as its own series type, still linked to the source as its
    // parent.
    auto* line = qobject_cast<TRtDifferential*>(again.SeriesOf(differentialAgain));
    ASSERT_TRUE(line);
    EXPECT_EQ(again.Setting(differentialAgain).Parent, sourceAgain);
    EXPECT_EQ(line->LineStyle()->Color(), differentialColour);
    EXPECT_NE(line->YAxis(), chart->YAxis()) << "on its own axis";

    const int derivativeAgain = slotNamed(again, derivativeName);
    ASSERT_GE(derivativeAgain, 0) << "the derivative";
    // The derivative's values must match, with NaN where the original had NaN.
    EXPECT_TRUE(sameValues(valuesOf(again.SeriesOf(derivativeAgain)->YData()), derivativeY));
    TRtAxis* right = again.SeriesOf(derivativeAgain)->YAxis();
    ASSERT_NE(right, chart->YAxis());
    // The derivative's own axis must return on the right, visible and with its series name in the
    // caption.
    EXPECT_EQ(right->Position(), AxRightPos);
    EXPECT_TRUE(right->isVisible());
    EXPECT_TRUE(right->Caption().contains(derivativeName)) << right->Caption().toStdString();
    EXPECT_EQ(again.Setting(derivativeAgain).YUnit, derivativeUnit);

    const int fitAgain = slotNamed(again, QStringLiteral("fit"));
    ASSERT_GE(fitAgain, 0) << "the fit";
    const TSerieSetting& fitRecord = again.Setting(fitAgain);
    EXPECT_EQ(fitRecord.FitKind, fkLine);
    // Fit kind, parameters and range are compared exactly, so saving and opening must not round
    // them.
    EXPECT_EQ(fitRecord.Params, k);
    EXPECT_TRUE(fitRecord.RangeLimited);
    EXPECT_EQ(fitRecord.FitFrom, from);
    EXPECT_EQ(fitRecord.FitTo, to);
    // The fit series must carry the manager's fitted tag and hold more than one point, so it is
    // drawn again.
    EXPECT_EQ(again.SeriesOf(fitAgain)->Tag(), TSerieManager::kFittedTag);
    EXPECT_GT(again.SeriesOf(fitAgain)->XData()->Count(), 1) << "drawn";

    // The report's picture of the chart shows the fitted and the differential line.
    const QImage picture = chart->GetPicture();
    // The picture must hold at least one pixel in the fitted line's colour and one in the
    // differential line's colour.
    EXPECT_TRUE(pictureHolds(picture, fitColour));
    EXPECT_TRUE(pictureHolds(picture, differentialColour));
}

} // namespace
} // namespace qlxtest
