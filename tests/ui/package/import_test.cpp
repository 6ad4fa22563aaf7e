// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Stored-data files brought into an experiment through the start window: a table over
// the stored-data fixtures, the header arithmetic, the row clamp, and files that fail.

#include "PackageFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>

#include <cmath>

#include "chart/TRtAxis.h"
#include "chart/math/TRtCustomRealVector.h"
#include "chartview/frame/TFrame2DChart.h"
#include "chartview/frame/TFrame2DChartHandle.h"
#include "engine/columns/TColumnManager.h"
#include "engine/columns/TColumnObject.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/device/TSensorInfo.h"
#include "engine/storeddata/TCsvTable.h"
#include "engine/storeddata/TExplain.h"
#include "engine/storeddata/uZqvCodec.h"
#include "engine/views/TViewForm.h"
#include "engine/workbook/T2DSerie.h"
#include "engine/workbook/TGridSerie.h"
#include "engine/workbook/TLayout.h"
#include "engine/workbook/TLayouts.h"
#include "engine/workbook/TView.h"
#include "engine/workbook/TViewKinds.h"
#include "engine/workbook/TViewManager.h"
#include "engine/workbook/TWorkBook.h"
#include "engine/workbook/TWorkbookProperty.h"
#include "ui/TfMain.h"
#include "ui/exp/TExpWindowParts.h"
#include "ui/exp/TLayoutPages.h"
#include "ui/exp/TRunControl.h"
#include "ui/import/TCsvImport.h"
#include "ui/import/TStoredDataImport.h"
#include "ui/import/uImportActions.h"
#include "ui/main/TMainTitleBar.h"
#include "ui/main/TRecentBar.h"
#include "ui/package/uPackageActions.h"
#include "widgets/TScriptedSeams.h"

namespace qlxtest {
namespace {

// The five words form one channel record. The expectations show how each Word field is taken from
// them, and the last two arguments give the range limits that the multiplier scales.
TEST(ImportHeader, ExponentNibbleGivesMultiplierAndRange)
{
    TZqvChannelRecord record;
    record.SensorID = 9;
    record.Words = {0x8005, 0x3123, 0x8002, 0x0FFF, 0x8001};
    TSensorInfo info = SensorInfoFromRecord(2, record, 3, 0);
    EXPECT_EQ(info.Channel, 2);
    EXPECT_EQ(info.SensorID, 9);
    EXPECT_EQ(info.Word1, 5);
    EXPECT_EQ(info.Word7, 0x123);
    EXPECT_EQ(info.Word5, 0xFFF);
    EXPECT_EQ(info.Word6, 2);
    EXPECT_EQ(info.Word4, 1);
    EXPECT_EQ(info.Multiplier, 1); // Trunc(0.01) = 0, raised to 1
    // Changing only the second word moves the multiplier from 1 to 100, so the range scales: 3 ×
    // 100 / 1000 truncates to 0.
    record.Words[1] = 0x7000;
    info = SensorInfoFromRecord(2, record, 3, 0);
    EXPECT_EQ(info.Multiplier, 100);
    EXPECT_EQ(info.RangeMax, 0); // Trunc(300 / 1000)
    // With 120 and -40 the limits become 120 × 100 / 1000 = 12 and -40 × 100 / 1000 = -4.
    info = SensorInfoFromRecord(2, record, 120, -40);
    EXPECT_EQ(info.RangeMax, 12);
    EXPECT_EQ(info.RangeMin, -4);
}

TEST(ImportHeader, RowsPastTheLongestRunAreLeftOut)
{
    std::uint32_t counter = 0;
    // The counters match one more than the whole part of the value: 0.0 gives 1 and 41.9 gives 42.
    ASSERT_TRUE(ImportCounter(0.0, 6, counter));
    EXPECT_EQ(counter, 1u);
    ASSERT_TRUE(ImportCounter(41.9, 6, counter));
    EXPECT_EQ(counter, 42u);
    // 100 ms: 42949 samples fit into 4294.967295 s.
    EXPECT_TRUE(ImportCounter(42948.0, 6, counter));
    EXPECT_FALSE(ImportCounter(42949.0, 6, counter));
    // Too large a value for interval 19, a negative value and NaN are all refused, so a counter is
    // only accepted for finite values from zero up to the interval's limit.
    EXPECT_FALSE(ImportCounter(8e9, 19, counter));
    EXPECT_FALSE(ImportCounter(-1.0, 6, counter));
    EXPECT_FALSE(ImportCounter(std::nan(""), 6, counter));
}

class ImportTest : public PackageTest {
protected:
    void SetUp() override
    {
        PackageTest::SetUp();
        // PackageTest::SetUp may skip the test when a prerequisite is missing; returning then
        // avoids building the start window without application objects.
        if (IsSkipped())
            return;
        // Installs the stored-data importer that ImportDataFile reaches through main. TearDown
        // clears it only after main is gone.
        InstallStoredDataImport();
        main = std::make_unique<TfMain>();
        main->show();
    }
    void TearDown() override
    {
        // The start window goes first, then the importer hook is cleared, and PackageTest's
        // teardown frees the application objects last.
        main.reset();
        TfMain::SetStoredDataImporter({});
        PackageTest::TearDown();
    }
    // Interface 2 differs from both values an import sets (8 or 1), so the tests can see the
    // switch and its restoration.
    QByteArray setupIni() const override { return "[Config]\r\nInterface=2\r\n"; }
    std::unique_ptr<TfMain> main;
};

struct TImportCase {
    const char* name;
    const char* file; // under the source folder
};

class ImportFixtureTest : public ImportTest, public ::testing::WithParamInterface<TImportCase> { };

TEST_P(ImportFixtureTest, BuildsColumnsLinesAndRowsOfTheFile)
{
    // TExplain decodes the same file independently, and its counts are the expected values.
    const QString path = sourceDir() + "/" + GetParam().file;
    TExplain decoder;
    ASSERT_TRUE(decoder.LoadFromFile(path));
    const int interfaceBefore = Globals().InterfaceType;
    ASSERT_TRUE(ImportDataFile(*main, path));
    TfMainExp* w = main->ExperimentWindow();
    ASSERT_TRUE(w);
    // A six-channel file sets interface type 8; any other file sets 1.
    EXPECT_EQ(Globals().InterfaceType, decoder.IsSixChannel() ? 8 : 1);
    EXPECT_TRUE(Globals().StoredDataOpen);
    TWorkBook& wb = *CurrentWorkBook();

    int sensors = 0;
    // Each of channels 1 to 4 that has a nonzero sensor id is expected to give one column.
    for (int c = 1; c <= 4; ++c)
        sensors += decoder.GetChannelRecord(c).SensorID != 0;
    // Rows may arrive after ImportDataFile returns, so events are pumped for up to 5 s until every
    // column holds the decoder's run count.
    ASSERT_TRUE(pumpUntil(
        [&] {
            for (const auto& e : wb.Columns().GetColumnList())
                if (e.Column->RowCount() < decoder.GetRunCount())
                    return false;
            return true;
        },
        5000));
    const auto columns = wb.Columns().GetColumnList();
    EXPECT_EQ(int(columns.size()), sensors);
    for (const auto& e : columns)
        EXPECT_EQ(e.Column->RowCount(), decoder.GetRunCount()) << e.Column->VarName().toStdString();

    // The import builds exactly one FULL layout with one 2D view, holding one line per column.
    ASSERT_EQ(wb.Layouts().Count(), 1);
    EXPECT_EQ(wb.Layouts().Items().front()->Type, "FULL");
    TViewList views;
    ASSERT_EQ(wb.GetViewsOfLayout(wb.Layouts().Items().front()->Index, views, kViewType2D), 1);
    std::vector<std::pair<QString, TBaseSerie*>> series;
    wb.GetSeriesOfView(views.front().first, series);
    ASSERT_EQ(series.size(), columns.size());
    // A record mode of 2 (single here) plots lines against the count; any other mode plots them
    // against the timestamp. This choice sets both the name prefix and the x column.
    const bool single = decoder.GetRecordMode() == 2;
    for (std::size_t i = 0; i < series.size(); ++i) {
        const QString var = columns[i].Column->VarName();
        const QString prefix = single ? LangTexts().U2dSerieADD_Index : LangTexts().U2dSerieADD_Time;
        // Lines are counted from 1.
        EXPECT_EQ(series[i].first, prefix + "-" + columns[i].Column->Name() + QString::number(i + 1));
        auto* line = dynamic_cast<T2DSerie*>(series[i].second);
        ASSERT_TRUE(line);
        // The x column name is compared in lower case.
        EXPECT_EQ(line->XDataColumn.toLower(), ((single ? "count@" : "timestamp@") + var).toLower());
    }
    // The interval text shown in the title comes from the run control's list at the file's
    // sampling index, and the workbook's Frequency keeps that index itself.
    const QString interval = w->Parts().Run->Intervals().value(decoder.GetSamplingIndex());
    EXPECT_EQ(main->TitlePanel()->lblexprname->text(), ImportTitle(decoder, interval));
    EXPECT_EQ(wb.Property().Frequency, decoder.GetSamplingIndex());

    // No run can begin: the controls are disabled, so their keys do nothing too.
    EXPECT_FALSE(w->Parts().btnStart->isEnabled());
    EXPECT_FALSE(w->Parts().btnHand->isEnabled());
    // Recomputing the buttons must keep them disabled, and F6 must not start a run either.
    w->Parts().Run->UpdateButtons();
    EXPECT_FALSE(w->Parts().btnStart->isEnabled());
    main->HandleKey(Qt::Key_F6);
    EXPECT_FALSE(w->Running());

    // The next experiment is a live one again.
    ASSERT_TRUE(main->NewExperimentWindow());
    EXPECT_FALSE(Globals().StoredDataOpen);
    EXPECT_EQ(Globals().InterfaceType, interfaceBefore);
    EXPECT_TRUE(main->HistoryFiles().contains(path));
}

// The paths are relative to the source folder; each row's name becomes the instantiated test's
// suffix.
const TImportCase kFixtures[] = {
    {"FourChannel", "tests/fuzz/corpus/zqv_fuzz/four-channel.zqv"},
    {"SingleRecord", "tests/fuzz/corpus/zqv_fuzz/single-record.zqv"},
    {"SixChannel", "tests/fuzz/corpus/zqv_fuzz/six-channel.zqv"},
    {"EmulatorRun", "tools/collector-emulator/scenarios/demo-run.zqv"},
};
INSTANTIATE_TEST_SUITE_P(Fixtures, ImportFixtureTest, ::testing::ValuesIn(kFixtures),
                         [](const auto& info) { return std::string(info.param.name); });

// A stored run's title pads its name and breaks the line before its recording mode:
// its recent entry is one line of single spaces, so that a narrow bar shows the name
// and the date whole and cuts only what does not fit after them.
TFrame2DChart* chartOfView(TView* view);

// A stored run is shown whole with a little room at each end, not in the doubled
// range its rows would have set one by one.
TEST_F(ImportTest, AnImportedStoredRunIsShownWhole)
{
    const QString path = sourceDir() + "/tools/collector-emulator/scenarios/demo-run.zqv";
    ASSERT_TRUE(ImportDataFile(*main, path));
    TWorkBook& wb = *CurrentWorkBook();
    TViewList views;
    wb.GetViewsOfLayout(wb.Layouts().Items().front()->Index, views, kViewType2D);
    ASSERT_EQ(views.size(), 1u);
    // chartOfView is defined further down and declared above so this test can use it.
    TFrame2DChart* chart = chartOfView(views[0].second);
    ASSERT_TRUE(chart);
    TRtSeries* line = chart->Manager()->SeriesOf(chart->MappedSlot(0));
    ASSERT_TRUE(line);
    const int n = line->XData()->Count();
    ASSERT_GT(n, 2);
    const double first = line->XData()->GetValue(0), last = line->XData()->GetValue(n - 1);
    // A margin of 5 % of the span at each end: for times 0 to 10 s the axis would run from -0.5 to
    // 10.5.
    const double margin = 0.05 * (last - first);
    EXPECT_NEAR(chart->XAxis()->Start(), first - margin, 1e-9);
    EXPECT_NEAR(chart->XAxis()->Stop(), last + margin, 1e-9);
}

TEST_F(ImportTest, TheRecentEntryOfAnImportedRunIsOneLineOfItsWords)
{
    const QString path = sourceDir() + "/tools/collector-emulator/scenarios/demo-run.zqv";
    ASSERT_TRUE(ImportDataFile(*main, path));
    const QString title = main->TitlePanel()->lblexprname->text();
    // simplified() below turns the title's line break and padding into single spaces, giving the
    // one-line caption the recent entry uses.
    ASSERT_TRUE(title.contains(u'\n')) << "the title has its two lines";
    const QString caption = title.simplified();
    ASSERT_TRUE(caption.startsWith(QStringLiteral("DEMO - 2024-05-06 10:20:30 "))) << caption.toStdString();
    // Resizing and processing events lays out the recent bar at that width before its button text
    // is read.
    main->resize(1024, 768);
    QCoreApplication::processEvents();
    QPushButton* entry = nullptr;
    // The entry is found by its tooltip ending with the file's path; the tooltip holds the
    // caption, a newline and the path.
    for (QPushButton* button : main->OutlookBar()->Buttons())
        if (button->toolTip().endsWith(path))
            entry = button;
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->toolTip(), caption + u'\n' + path);
    // The text is either the whole caption, or a prefix of it followed by an ellipsis; either way
    // the name and the date must appear whole.
    EXPECT_TRUE(entry->text() == caption ||
                (entry->text().endsWith(u'\u2026') && caption.startsWith(entry->text().chopped(1))))
        << entry->text().toStdString();
    EXPECT_TRUE(entry->text().startsWith(QStringLiteral("DEMO - 2024-05-06 10:20:30"))) << entry->text().toStdString();
}

// The collector fills a run's name field to its eight bytes with blanks or zero
// bytes; the window shows the name itself, and the file keeps its bytes.
struct TPaddedNameCase {
    const char* name;
    const char* storedHex; // the name field as stored: last character first, KOI8-R
    const char* shown;     // UTF-8
};

class PaddedRunNameTest : public ImportTest, public ::testing::WithParamInterface<TPaddedNameCase> { };

TEST_P(PaddedRunNameTest, TheTitleShowsTheNameWithoutItsPadding)
{
    const TPaddedNameCase& c = GetParam();
    // The test compares the file with a hex string, so every byte offset and length is doubled;
    // each byte takes two hex characters.
    QByteArray bytes = ReadFile(sourceDir() + "/tools/collector-emulator/scenarios/demo-run.zqv");
    // The header frame as hex text: the name field starts at its sixth byte.
    const int at = 2 * zqv::kNameOffset;
    // The fixture's own name field is checked first, so the replacement overwrites the right span.
    ASSERT_EQ(bytes.mid(at, 2 * zqv::kNameLength), QByteArray("202020204F4D4544")) << "the fixture's own name";
    // The replacement is the same length, so everything after the name keeps its offset.
    bytes.replace(at, 2 * zqv::kNameLength, QByteArray(c.storedHex));
    const QString path = WriteFile(data.path() + "/padded.zqv", bytes);
    ASSERT_TRUE(ImportDataFile(*main, path));
    const QString title = main->TitlePanel()->lblexprname->text();
    const QString expected = QString::fromUtf8(c.shown) + QStringLiteral(" - 2024-05-06 10:20:30");
    // Only the first line of the title, up to CRLF, holds the name and date.
    EXPECT_EQ(title.section(QStringLiteral("\r\n"), 0, 0).toStdString(), expected.toStdString());
    // No zero byte from the padding may reach the shown title.
    EXPECT_FALSE(title.contains(QChar(0)));
    QPushButton* entry = nullptr;
    for (QPushButton* button : main->OutlookBar()->Buttons())
        if (button->toolTip().endsWith(path))
            entry = button;
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->toolTip().startsWith(expected + u' ')) << entry->toolTip().toStdString();
    // Importing only reads the file: its bytes stay as written.
    EXPECT_EQ(ReadFile(path), bytes);
}

// Each stored field is sixteen hex digits, the field's full eight bytes, placed over the same span
// of the header.
const TPaddedNameCase kPaddedNames[] = {
    {"Blanks", "202020204F4D4544", "DEMO"},
    {"ZeroBytes", "000000004F4D4544", "DEMO"},
    {"ZeroBytesAndBlanks", "200020004F4D4544", "DEMO"},
    {"BlanksBeforeTheName", "4F4D454420200000", "DEMO"},
    {"CyrillicZeroPadded", "00000000F4F9F0EF", "\u041e\u041f\u042b\u0422"},
    {"InnerBlankKept", "0000004F4D452044", "D EMO"},
};
INSTANTIATE_TEST_SUITE_P(Names, PaddedRunNameTest, ::testing::ValuesIn(kPaddedNames),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportTest, AFileThatFailsLeavesTheOpenExperimentAsItWas)
{
    TfMainExp* before = main->ExperimentWindow();
    ASSERT_TRUE(before);
    const int interfaceType = Globals().InterfaceType;
    const QByteArray whole = ReadFile(sourceDir() + "/tests/fuzz/corpus/zqv_fuzz/four-channel.zqv");
    // Four files that must fail: only the first 120 bytes, plain text, a changed first byte, and a
    // path that does not exist. Each must leave the window, interface type and StoredDataOpen as
    // they were.
    const QString headerOnly = WriteFile(data.path() + "/header-only.zqv", whole.left(120));
    const QString garbage = WriteFile(data.path() + "/garbage.zqv", "not a stored run at all");
    QByteArray wrongFirstFrame = whole;
    wrongFirstFrame[0] = 'C';
    const QString badFrame = WriteFile(data.path() + "/wrong-first-frame.zqv", wrongFirstFrame);
    for (const QString& file : {headerOnly, garbage, badFrame, data.path() + "/missing.zqv"}) {
        EXPECT_FALSE(ImportDataFile(*main, file));
        EXPECT_EQ(main->ExperimentWindow(), before);
        EXPECT_EQ(Globals().InterfaceType, interfaceType);
        EXPECT_FALSE(Globals().StoredDataOpen);
    }
}

// Cut anywhere, a stored-data file gives an error or a sane import, never a crash.
TEST_F(ImportTest, TruncatedFilesGiveAnErrorOrASaneImport)
{
    const QByteArray whole = ReadFile(sourceDir() + "/tests/fuzz/corpus/zqv_fuzz/single-record.zqv");
    // Cuts at a third, at half, and seven bytes short of the end. When an import succeeds it must
    // give one layout; whether it succeeds or fails, a window must remain.
    for (const int cut : {whole.size() / 3, whole.size() / 2, whole.size() - 7}) {
        const QString file = WriteFile(data.path() + QStringLiteral("/cut%1.zqv").arg(cut), whole.left(cut));
        if (ImportDataFile(*main, file)) {
            ASSERT_TRUE(main->ExperimentWindow());
            EXPECT_EQ(CurrentWorkBook()->Layouts().Count(), 1);
        }
        EXPECT_TRUE(main->ExperimentWindow());
    }
}

// ---- CSV tables ------------------------------------------------------------------------

std::vector<std::pair<std::uint32_t, double>> rowsOf(const TColumnPtr& column)
{
    std::vector<std::pair<std::uint32_t, double>> rows;
    // ReadRows(0, true) reads from the first row, and each item becomes a (time key, value) pair,
    // so whole columns compare in one expectation.
    for (const TDataItem& item : column->ReadRows(0, true))
        rows.emplace_back(item.TimeKey, item.Value);
    return rows;
}

TEST_F(ImportTest, ACsvTableBecomesUserColumnsWithATableAndAChart)
{
    InstallCsvImport();
    // A BOM, a Chinese time header in seconds, a quoted header with its unit in brackets, and an
    // empty third cell in the first data row.
    const QString path =
        WriteFile(data.path() + "/motion.csv",
                  "\xEF\xBB\xBF时间(s),位移(m),\"速度 [m/s]\"\r\n0,0,\r\n0.1,0.05,0.5\r\n0.2,0.2,1.5\r\n");
    // ImportDataFile on the window reaches the importer that InstallCsvImport set; clearing it
    // right after keeps later imports from using it.
    main->ImportDataFile(path);
    TfMain::SetCsvImporter({});
    ASSERT_TRUE(main->ExperimentWindow());
    TWorkBook& wb = *CurrentWorkBook();
    const auto columns = wb.Columns().GetColumnList();
    ASSERT_EQ(columns.size(), 2u) << "the seconds are the experiment's time, not a column";
    const TColumnPtr& s = columns[0].Column;
    const TColumnPtr& v = columns[1].Column;
    EXPECT_EQ(s->Name(), QString::fromUtf8("位移"));
    EXPECT_EQ(s->UnitLocal(), QStringLiteral("m"));
    EXPECT_EQ(v->Name(), QString::fromUtf8("速度"));
    EXPECT_EQ(v->UnitLocal(), QStringLiteral("m/s"));
    EXPECT_EQ(s->Type(), QStringLiteral("CALCULATED"));
    EXPECT_EQ(s->SyncVarName(), QStringLiteral("EDITED")) << "editable like a typed-in variable";
    // The formats match the widest decimals in each column: 0.05 has two decimals, 0.5 and 1.5
    // have one.
    EXPECT_EQ(s->GetFormatStr(), QStringLiteral("0.00"));
    EXPECT_EQ(v->GetFormatStr(), QStringLiteral("0.0"));
    using R = std::vector<std::pair<std::uint32_t, double>>;
    // Keys are in microseconds: 0.1 s gives 100000.
    EXPECT_EQ(rowsOf(s), (R{{0, 0.0}, {100000, 0.05}, {200000, 0.2}}));
    EXPECT_EQ(rowsOf(v), (R{{100000, 0.5}, {200000, 1.5}})) << "an empty cell is no row";

    ASSERT_EQ(wb.Layouts().Count(), 1);
    TViewList views;
    wb.GetViewsOfLayout(wb.Layouts().Items().front()->Index, views);
    ASSERT_EQ(views.size(), 2u);
    // The order of the two views is not assumed; each is picked by its type and then checked.
    TView* grid = views[0].second->Type == kViewTypeGrid ? views[0].second : views[1].second;
    TView* chart = views[0].second->Type == kViewType2D ? views[0].second : views[1].second;
    ASSERT_EQ(grid->Type, kViewTypeGrid);
    ASSERT_EQ(chart->Type, kViewType2D);
    auto* gridSerie = dynamic_cast<TGridSerie*>(grid->Series().At(0));
    ASSERT_TRUE(gridSerie);
    EXPECT_EQ(gridSerie->GridColumns, (QStringList{s->VarName(), v->VarName()}));
    std::vector<std::pair<QString, TBaseSerie*>> lines;
    wb.GetSeriesOfView(chart->Name, lines);
    ASSERT_EQ(lines.size(), 2u);
    // The second line plots v over its own time keys, as timestamp@ plus its variable name.
    auto* line = dynamic_cast<T2DSerie*>(lines[1].second);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->XDataColumn, QStringLiteral("timestamp@") + v->VarName());
    EXPECT_EQ(line->YDataColumn, v->VarName());

    EXPECT_EQ(wb.Property().Name, QStringLiteral("motion"));
    EXPECT_EQ(main->TitlePanel()->lblexprname->text(), QStringLiteral("motion"));
    // A freshly imported experiment counts as saved, so leaving it asks no question.
    EXPECT_FALSE(wb.HasUnsavedChanges()) << "as imported, the experiment is its file";
    EXPECT_TRUE(main->HistoryFiles().contains(path));
}

TFrame2DChart* chartOfView(TView* view)
{
    // A null view, a form that is not a 2D form, or a frame that is not a chart handle each give
    // null instead of a crash.
    auto* form = view ? dynamic_cast<T2DViewForm*>(view->Form()) : nullptr;
    auto* handle = form ? dynamic_cast<TFrame2DChartHandle*>(form->Frame()) : nullptr;
    return handle ? handle->Frame() : nullptr;
}

// An imported run is shown whole with a little room at each end, and a line drawn
// afterwards from its columns holds its points.
TEST_F(ImportTest, AnImportedRunIsShownWholeAndALineAddedLaterHoldsItsData)
{
    InstallCsvImport();
    QByteArray csv = "t(s),T(C)\n";
    for (int i = 1; i <= 20; ++i)
        csv += QByteArray::number(0.2 * i) + "," + QByteArray::number(20 + i * 0.5) + "\n";
    const QString path = WriteFile(data.path() + "/warming.csv", csv);
    main->ImportDataFile(path);
    TfMain::SetCsvImporter({});
    ASSERT_TRUE(main->ExperimentWindow());
    TWorkBook& wb = *CurrentWorkBook();
    const auto columns = wb.Columns().GetColumnList();
    ASSERT_EQ(columns.size(), 1u);
    const QString var = columns[0].Column->VarName();
    TViewList views;
    wb.GetViewsOfLayout(wb.Layouts().Items().front()->Index, views, kViewType2D);
    ASSERT_EQ(views.size(), 1u);
    TFrame2DChart* imported = chartOfView(views[0].second);
    ASSERT_TRUE(imported);
    // 0.2 .. 4 s with 5 % of 3.8 s at each end.
    EXPECT_NEAR(imported->XAxis()->Start(), 0.2 - 0.19, 1e-9);
    EXPECT_NEAR(imported->XAxis()->Stop(), 4.0 + 0.19, 1e-9);

    // A chart page of its own, and the temperature over time on it.
    TLayoutPages& pages = *main->ExperimentWindow()->Parts().Pages;
    // Applying the FULL template adds a page with a single empty 2D view, which becomes the active
    // layout.
    pages.ApplyTemplate(QStringLiteral("FULL"), QStringLiteral("FULL"));
    views.clear();
    wb.GetViewsOfLayout(pages.ActiveLayout()->Index, views, kViewType2D);
    ASSERT_EQ(views.size(), 1u);
    // The line plots the variable over its timestamps, as the import's own chart does.
    ASSERT_TRUE(
        wb.AddLine(views[0].first, QStringLiteral("T"), InitLineInfo(), QStringLiteral("timestamp@") + var, var));
    // Processing events lets the chart take the new line before its series is read.
    QCoreApplication::processEvents();
    TFrame2DChart* added = chartOfView(views[0].second);
    ASSERT_TRUE(added);
    TRtSeries* line = added->Manager()->SeriesOf(added->MappedSlot(0));
    ASSERT_TRUE(line);
    ASSERT_EQ(line->XData()->Count(), 20);
    // The first x is the first row's time, 0.2 s, so the keys were taken from the time column
    // rather than from row positions.
    EXPECT_DOUBLE_EQ(line->XData()->GetValue(0), 0.2);
    EXPECT_DOUBLE_EQ(line->YData()->GetValue(19), 30.0);
    EXPECT_LE(added->XAxis()->Start(), 0.2);
    EXPECT_GE(added->XAxis()->Stop(), 4.0);
}

TEST_F(ImportTest, ACsvTableWithoutTimeDrawsAgainstItsFirstColumn)
{
    InstallCsvImport();
    // The first column is no time: its unit is not seconds, and it falls.
    const QString path = WriteFile(data.path() + "/hooke.csv", "F(N),x(cm),x(cm)\n3,1,1.1\n2,0.6,0.7\n");
    main->ImportDataFile(path);
    TfMain::SetCsvImporter({});
    TWorkBook& wb = *CurrentWorkBook();
    const auto columns = wb.Columns().GetColumnList();
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].Column->VarName(), QStringLiteral("F"));
    EXPECT_EQ(columns[1].Column->VarName(), QStringLiteral("X"));
    // Variable names are upper-cased, and a repeated header gets the suffix _2.
    EXPECT_EQ(columns[2].Column->VarName(), QStringLiteral("X_2")) << "names stay unique";
    using R = std::vector<std::pair<std::uint32_t, double>>;
    EXPECT_EQ(rowsOf(columns[0].Column), (R{{0, 3.0}, {1000, 2.0}}));
    TViewList views;
    wb.GetViewsOfLayout(wb.Layouts().Items().front()->Index, views, kViewType2D);
    ASSERT_EQ(views.size(), 1u);
    std::vector<std::pair<QString, TBaseSerie*>> lines;
    wb.GetSeriesOfView(views[0].first, lines);
    ASSERT_EQ(lines.size(), 2u);
    // With no time column, every line is drawn against the first column's variable F.
    for (const auto& [name, serie] : lines)
        EXPECT_EQ(dynamic_cast<T2DSerie*>(serie)->XDataColumn, QStringLiteral("F"));
}

TEST_F(ImportTest, ACsvTableWithBadLinesNamesThemAndChangesNothing)
{
    InstallCsvImport();
    TfMainExp* before = main->ExperimentWindow();
    ASSERT_TRUE(before);
    // Marking the workbook as modified makes the import ask about saving first, which is the first
    // of the two expected messages.
    CurrentWorkBook()->MarkModified();
    const QString path = WriteFile(data.path() + "/bad.csv", "t(s),x\n0,1\n0.1,one\n0.2,2\n0.3,3,4\n");
    sink.shown.clear();
    main->ImportDataFile(path);
    TfMain::SetCsvImporter({});
    // The open experiment is asked about before the table is read; answered "Don't
    // save", it stays as it was when the table cannot be taken.
    ASSERT_EQ(sink.shown.size(), 2);
    EXPECT_EQ(sink.shown[0].kind, TMsgKind::SaveChanges);
    EXPECT_EQ(sink.shown[1].kind, TMsgKind::Error);
    EXPECT_EQ(sink.shown[1].text, LangTexts().UCsv_BadRows.arg(QStringLiteral("3, 5")));
    EXPECT_EQ(main->ExperimentWindow(), before);
    EXPECT_TRUE(CurrentWorkBook()->Modified());
}

// Files from spreadsheets and loggers of other languages: each imports with its
// names, units and values, and the import says what it found that a plain CSV file
// would not have.
struct TForeignCsvCase {
    const char* name;
    const char* encoding; // the text's encoding; "" leaves the bytes as written
    const char* text;
    const char* secondName; // the second column (the first is the time, or a column)
    const char* secondUnit;
    std::vector<double> secondValues;
    std::vector<QString TLanguageTexts::*> notes;
};

class ForeignCsvTest : public ImportTest, public ::testing::WithParamInterface<TForeignCsvCase> { };

TEST_P(ForeignCsvTest, ImportsAndSaysHowItWasRead)
{
    const TForeignCsvCase& c = GetParam();
    InstallCsvImport();
    QByteArray bytes(c.text);
    // An empty encoding leaves the literal's UTF-8 bytes; otherwise the text is re-encoded, so the
    // import has to detect the encoding itself.
    if (c.encoding[0] != '\0') {
        QStringEncoder encoder(c.encoding);
        ASSERT_TRUE(encoder.isValid());
        bytes = encoder.encode(QString::fromUtf8(c.text));
    }
    const QString path = WriteFile(data.path() + "/foreign.csv", bytes);
    sink.shown.clear();
    TScriptedSeams seams;
    main->ImportDataFile(path);
    TfMain::SetCsvImporter({});
    // No dialog may be asked, because each file's encoding and separator are clear from its bytes.
    EXPECT_TRUE(seams.asked.isEmpty()) << "no question where the file tells";
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].kind, TMsgKind::Info);
    const QString& said = sink.shown[0].text;
    for (QString TLanguageTexts::*note : c.notes) {
        const QString text = LangTexts().*note;
        // Each note is compared only up to its first %, so the filled-in value does not matter. A
        // note with no % gives left(-1), which is the whole text.
        EXPECT_TRUE(said.contains(text.left(text.indexOf(u'%')))) << said.toStdString();
    }
    const auto columns = CurrentWorkBook()->Columns().GetColumnList();
    ASSERT_GE(columns.size(), 1u);
    // The last column is the table's second column in every case, whether or not the first one was
    // taken as time.
    const TColumnPtr& second = columns.back().Column;
    EXPECT_EQ(second->Name(), QString::fromUtf8(c.secondName));
    EXPECT_EQ(second->UnitLocal(), QString::fromUtf8(c.secondUnit));
    std::vector<double> values;
    for (const auto& [key, value] : rowsOf(second))
        values.push_back(value);
    EXPECT_EQ(values, c.secondValues);
}

using L = TLanguageTexts;
// The four cases cover: a file whose first line is data, so the second column gets a generated
// name; semicolons with decimal commas in windows-1251; tabs in UTF-16LE; and GB18030. Each case
// lists the notes it must report.
INSTANTIATE_TEST_SUITE_P(Csv, ForeignCsvTest,
                         ::testing::Values(TForeignCsvCase{"NoHeaderLine",
                                                           "",
                                                           "0,1.5\n0.1,1.7\n0.2,1.9\n",
                                                           "列2",
                                                           "",
                                                           {1.5, 1.7, 1.9},
                                                           {&L::UCsv_FirstLineData, &L::UCsv_ColumnName}},
                                           TForeignCsvCase{
                                               "RussianSpreadsheetInItsCodePage",
                                               "windows-1251",
                                               "Время(с);Температура(°C)\r\n0;21,5\r\n0,5;21,75\r\n",
                                               "Температура",
                                               "°C",
                                               {21.5, 21.75},
                                               {&L::UCsv_SepSemicolon, &L::UCsv_DecimalComma, &L::UCsv_Encoding}},
                                           TForeignCsvCase{"Utf16OfThreeLines",
                                                           "UTF-16LE",
                                                           "t(s)\tx(m)\n0\t1.5\n1\t2.5\n",
                                                           "x",
                                                           "m",
                                                           {1.5, 2.5},
                                                           {&L::UCsv_SepTab, &L::UCsv_Encoding}},
                                           TForeignCsvCase{"ChineseCodePage",
                                                           "GB18030",
                                                           "时间(秒),温度(℃),电压(伏)\n0,21.5,1\n0.5,21.7,2\n",
                                                           "电压",
                                                           "伏",
                                                           {1.0, 2.0},
                                                           {&L::UCsv_Encoding}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportTest, AnUncertainEncodingIsTheUsersChoice)
{
    InstallCsvImport();
    // "°" alone: Latin-1 and Windows-1251 write it alike, "Ñ" is "С" in the other.
    const QString path = WriteFile(data.path() + "/short.csv", QByteArray("t(s),Temp(\xB0 \xD1)\n1,2\n"));
    // The first pass rejects the dialog and the second accepts it, both with windows-1251 chosen.
    for (const bool accept : {false, true}) {
        TScriptedSeams seams;
        QStringList offered;
        QString preview;
        // The handler records the offered encodings, selects windows-1251, and only then reads the
        // preview, so the preview must already show the chosen encoding.
        seams.onModal = [&](QDialog& dialog) {
            auto* choice = dialog.findChild<QComboBox*>(QStringLiteral("cbEncoding"));
            auto* shown = dialog.findChild<QPlainTextEdit*>(QStringLiteral("memoPreview"));
            if (!choice || !shown)
                return int(QDialog::Rejected);
            for (int i = 0; i < choice->count(); ++i)
                offered << choice->itemData(i).toString();
            choice->setCurrentIndex(choice->findData(QByteArray("windows-1251")));
            preview = shown->toPlainText();
            return int(accept ? QDialog::Accepted : QDialog::Rejected);
        };
        sink.shown.clear();
        TfMainExp* before = main->ExperimentWindow();
        main->ImportDataFile(path);
        ASSERT_EQ(seams.asked.size(), 1);
        EXPECT_EQ(seams.asked[0].caption, QStringLiteral("FrmTextEncoding"));
        EXPECT_TRUE(offered.contains(QStringLiteral("ISO-8859-1")));
        EXPECT_TRUE(offered.contains(QStringLiteral("GB18030")));
        EXPECT_TRUE(preview.startsWith(QString::fromUtf8("t(s),Temp(° С)"))) << preview.toStdString();
        if (!accept) {
            // continue skips clearing the importer, which the accepted pass still needs.
            EXPECT_EQ(main->ExperimentWindow(), before) << "cancelled: nothing imported";
            continue;
        }
        const auto columns = CurrentWorkBook()->Columns().GetColumnList();
        ASSERT_EQ(columns.size(), 1u);
        EXPECT_EQ(columns[0].Column->Name(), QStringLiteral("Temp"));
        EXPECT_EQ(columns[0].Column->UnitLocal(), QString::fromUtf8("° С"));
        // The importer is cleared only in the last pass, after the one import that uses it.
        TfMain::SetCsvImporter({});
    }
}

TEST(CsvImportPlan, SecondsRisingFromZeroKeyTheRowsOtherwiseMilliseconds)
{
    TCsvTable table;
    table.Columns.resize(2);
    table.Columns[0].Unit = QStringLiteral("s");
    // 4294.967295 s gives 4294967295 µs, the largest value a 32-bit key holds, and it is still
    // accepted.
    table.Columns[0].Values = {0.0, 0.1, 4294.967295};
    table.Columns[1].Values = {1, 2, 3};
    table.Lines = {2, 3, 4};
    TCsvImportPlan plan;
    ASSERT_TRUE(PlanCsvImport(table, plan));
    EXPECT_EQ(plan.TimeColumn, 0);
    EXPECT_EQ(plan.Keys, (std::vector<std::uint32_t>{0, 100000, 4294967295u}));
    // Each of these series disqualifies the column: 4294.9673 s overflows the key, 0.1 repeats,
    // the first time is negative, and one time is NaN. The rows then fall back to keys 1000 apart.
    for (const std::vector<double>& times :
         {std::vector<double>{0.0, 0.1, 4294.9673}, std::vector<double>{0.1, 0.1, 0.2},
          std::vector<double>{-0.1, 0.0, 0.1}, std::vector<double>{0.0, NAN, 0.2}}) {
        table.Columns[0].Values = times;
        ASSERT_TRUE(PlanCsvImport(table, plan));
        EXPECT_EQ(plan.TimeColumn, -1);
        EXPECT_EQ(plan.Keys, (std::vector<std::uint32_t>{0, 1000, 2000}));
    }
}

// The start window opens packages through its Open action and lists saved ones.
TEST_F(ImportTest, StartWindowListsASavedPackageAndOpensIt)
{
    InstallExperimentPackage();
    TfMainExp* w = main->ExperimentWindow();
    ASSERT_TRUE(w);
    TSaveRequest request;
    request.PackageFile = data.path() + QStringLiteral("/listed.vkp");
    request.Name = QString::fromUtf8("斜面");
    // Saving through the package records the file in the start window's history and sets the title
    // to the run's name.
    ASSERT_TRUE(TExperimentPackage::Of(*w).Save(request));
    EXPECT_TRUE(main->HistoryFiles().contains(request.PackageFile));
    EXPECT_EQ(main->TitlePanel()->lblexprname->text(), request.Name);

    // Opening the saved file builds a new experiment window that carries the saved name.
    main->OpenExperimentFile(request.PackageFile);
    ASSERT_TRUE(main->ExperimentWindow());
    EXPECT_NE(main->ExperimentWindow(), w);
    EXPECT_EQ(CurrentWorkBook()->Property().Name, request.Name);
    EXPECT_EQ(main->TitlePanel()->lblexprname->text(), request.Name);
    // Clears the package opener hook once the test has used it.
    TfMain::SetPackageOpener({});
}

} // namespace
} // namespace qlxtest
