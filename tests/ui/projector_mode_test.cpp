// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The experiment window's projector mode on a school projector's screen (1024 x 768)
// and on a full-HD one (1920 x 1080), in each language, against the collector
// emulator: the sheet's chart and meters fill the screen, the digits stand at least
// 8 % of its height, chart lines and axis texts grow, only the run's buttons are
// left and they run the collector, and Esc gives the window back as it was.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "chart/RtColors.h"
#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "chart/TRtLegend.h"
#include "chart/TRtSeries.h"
#include "chart/TRtStyles.h"
#include "engine/columns/TColumnManager.h"
#include "engine/core/TGlobals.h"
#include "engine/core/uMsgBox.h"
#include "engine/startup/TAppObjects.h"
#include "engine/workbook/TWorkBook.h"
#include "tests/support/EventPump.h"
#include "tests/support/LanguageWindowAudit.h"
#include "tests/support/PortlinkHarness.h"
#include "tests/support/Prerequisite.h"
#include "tests/support/TestSupport.h"
#include "ui/TdmLanguages.h"
#include "ui/exp/TExpWindowParts.h"
#include "ui/exp/TLayoutPages.h"
#include "ui/exp/TfMainExp.h"
#include "ui/views/TFrm1DView.h"

namespace {

using namespace qlx;
using namespace qlxtest;

// One parameter set: which of the test platform's two screens the window goes to, and the language
// it runs in.
struct ProjectorCase {
    int screen; // index of the test platform's screens: 0 is 1024 x 768, 1 is 1920 x 1080
    TestLanguage language;
};

// Google Test uses this to print the parameter in failure messages as "screen 0 " followed by the
// language's name.
void PrintTo(const ProjectorCase& c, std::ostream* os)
{
    *os << "screen " << c.screen << ' ' << c.language.name;
}

void pumpFor(int ms)
{
    // The condition is never met, so this always waits the full ms rather than returning early.
    pumpUntil([] { return false; }, ms);
}

// Rows of the picture that hold dark ink (the digits on their light page).
int inkHeight(const QImage& picture)
{
    // top and bottom are the first and last rows holding a pixel darker than grey 110. A row stops
    // being scanned at its first dark pixel, since one is enough to count it. Dark rows 12 to 41
    // give 41 − 12 + 1 = 30.
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 110) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
    // A picture with no dark pixel gives 0, which the test rejects as a meter that drew no digits.
    return top < 0 ? 0 : bottom - top + 1;
}

// The drawn width of the graph's line across its own direction: in each column of the
// data area the run of the line's colour, shortened by the slope its neighbours give;
// the median over the columns, so that legends and crossings do not count.
double lineThickness(TRt2DGraph& graph, const QColor& color)
{
    const QImage picture = graph.grab().toImage();
    // A pixel counts as the line's colour when its red, green and blue differences add up to less
    // than 90. For a line of (200, 0, 0), the pixel (170, 20, 10) differs by 30 + 20 + 10 = 60 and
    // counts.
    const auto near = [&](int x, int y) {
        const QColor c = picture.pixelColor(x, y);
        return std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                   std::abs(c.blue() - color.blue()) <
               90;
    };
    // Legend pixels are skipped, because a legend's swatch in the line's colour would otherwise
    // add to a column's run.
    QRect legends;
    for (const TRtLegend* legend : graph.Legends())
        legends |= legend->geometry();
    // The scan stays 2 px inside the data area's left and right edges and 1 px inside its top and
    // bottom.
    const QRect area = graph.DataRect.adjusted(2, 1, -2, -1);
    // Both vectors are indexed by the graph's own x. A centre of −1 marks a column where no pixel
    // of the line's colour was found.
    std::vector<double> centre(std::size_t(graph.width()), -1.0);
    std::vector<int> run(std::size_t(graph.width()), 0);
    for (int x = area.left(); x <= area.right(); ++x) {
        int first = -1;
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (!legends.contains(x, y) && near(x, y)) {
                if (first < 0)
                    first = y;
                ++count;
            }
        if (first >= 0) {
            // The centre is the first matching row plus half the match count. All matching pixels
            // in the column are counted, whether or not they touch.
            centre[std::size_t(x)] = first + count / 2.0;
            run[std::size_t(x)] = count;
        }
    }
    std::vector<double> across;
    // Starting one column in and stopping one short leaves both neighbours i − 1 and i + 1 inside
    // the vectors.
    for (int x = area.left() + 1; x < area.right(); ++x) {
        const auto i = std::size_t(x);
        if (run[i] == 0 || centre[i - 1] < 0 || centre[i + 1] < 0)
            continue;
        // The slope, in rows per column, is taken from the two neighbouring centres. A run of 3 on
        // a slope of 1 gives 3 / √2 ≈ 2.12 px across the line.
        const double slope = (centre[i + 1] - centre[i - 1]) / 2.0;
        across.push_back(run[i] / std::sqrt(1.0 + slope * slope));
    }
    if (across.empty())
        return 0.0;
    // This takes the median without a full sort. For an even count it takes the upper middle
    // value, so four values give index 2.
    std::nth_element(across.begin(), across.begin() + long(across.size() / 2), across.end());
    return across[across.size() / 2];
}

// Each case builds the whole application on the chosen screen. It lays out a page with a chart and
// a digital meter fed by the emulated collector. It keeps the graph and meter found on that page.
class ProjectorMode : public ::testing::TestWithParam<ProjectorCase> {
protected:
    void SetUp() override
    {
        const QString bin = binDir();
        // When a library, the emulator or the English translation is absent from the binary
        // folder, the test is reported as a missing prerequisite rather than run.
        for (const char* file : {"libPortlink.so", "libGaugeterm.so", "collector-emulator", "Lang/qlx_en.qm"})
            if (!QFileInfo::exists(bin + "/" + file))
                QLX_PREREQUISITE_MISSING() << "needs " << file << " in " << bin.toStdString();
        ASSERT_GE(QGuiApplication::screens().size(), 2) << "the test platform's two screens";
        screen = QGuiApplication::screens()[GetParam().screen];
        ASSERT_TRUE(data.isValid());
        // Paths point at the temporary data folder, so the setup file written next goes there and
        // not into a shared one.
        InitGlobalPaths(bin, data.path());
        // The chained arg calls fill %1 with the language index, %2 with the language names and %3
        // with the theme. The theme is 0 when QLX_SHOTS_THEME is unset.
        WriteFile(
            Globals().SetupIniPath(),
            QStringLiteral(
                "[Config]\r\nInterface=2\r\nTheme=%3\r\n[Language]\r\nActive=%1\r\nName=%2\r\nDirect=CHS|ENG|RUS\r\n")
                .arg(GetParam().language.index)
                .arg(QString::fromUtf8("\u4e2d\u6587|English|\u0420\u0443\u0441\u0441\u043a\u0438\u0439"))
                // The pictures asked for with QLX_SHOTS can be taken in another colour theme.
                .arg(qEnvironmentVariableIntValue("QLX_SHOTS_THEME"))
                .toUtf8());
        // The emulator offers sensor "1:2". Its port path is exported before
        // InitApplicationObjects so the application object setup is started with it in the
        // environment.
        ASSERT_TRUE(emulator.Start({"--sensor", "1:2"}));
        qputenv("PORTLINK_SERIAL_PORT", emulator.Path().toLocal8Bit());
        ASSERT_EQ(InitApplicationObjects(), TStartupResult::Ready);
        languages = std::make_unique<TdmLanguages>();
        languages->SetActiveLanguage(TdmLanguages::DispatcherLanguage(GetParam().language.index));
        window = std::make_unique<TfMainExp>();
        // The window gets a 40 × 30 offset and is at most 980 × 680, always 60 px short of the
        // screen. On 1024 × 768 that is 964 × 680, so full screen is always a visible change.
        window->setScreen(screen);
        const QRect area = screen->geometry();
        window->setGeometry(area.x() + 40, area.y() + 30, std::min(980, area.width() - 60),
                            std::min(680, area.height() - 60));
        window->show();
        window->Setup();
        ASSERT_TRUE(CurrentWorkBook());
        // The sensor's columns reach the workbook asynchronously, so this waits up to 5 s for
        // them.
        ASSERT_TRUE(pumpUntil([&] { return !CurrentWorkBook()->Columns().GetColumnList().empty(); }, 5000));
        // A chart beside a number meter and a dial, all bound to the sensor.
        p().Pages->ApplyTemplate(QStringLiteral("LR2"), QStringLiteral("LR2"));
        p().pgcLayouts->setCurrentWidget(p().Pages->LastPageBuilt());
        pumpFor(300);
        QWidget* page = p().pgcLayouts->currentWidget();
        graph = page->findChild<TRt2DGraph*>();
        ASSERT_TRUE(graph);
        // When several digital meters are on the page, the last one found is kept.
        for (TFrm1DView* m : page->findChildren<TFrm1DView*>())
            if (m->CurrentPage() == TFrm1DView::Digital)
                meter = m;
        ASSERT_TRUE(meter);
    }

    // The window is destroyed before the languages and the application objects are freed. The
    // theme is set back to Light before the languages object goes.
    void TearDown() override
    {
        window.reset();
        if (languages)
            languages->Skin().SetTheme(TTheme::Light);
        languages.reset();
        FreeApplicationObjects();
        qunsetenv("PORTLINK_SERIAL_PORT");
    }

    TExpWindowParts& p() { return window->Parts(); }

    int digitHeight() { return inkHeight(meter->DigitalView()->grab().toImage()); }

    // This reads the axis font's pixel size, the measure compared before, during and after
    // projector mode.
    int axisTextPixels() { return QFontInfo(graph->PrimaryYAxis()->Font()).pixelSize(); }

    // The widest of the graph's lines (a line without points draws nothing).
    double drawnLineWidth()
    {
        double widest = 0.0;
        // Only the widest line counts, since a series without points measures 0.
        for (TRtSeries* series : graph->SeriesList())
            widest = std::max(widest, lineThickness(*graph, ToQColor(series->LineStyle()->Color())));
        return widest;
    }

    // Pictures for a person to look at, when asked for.
    void shoot(const QString& name)
    {
        // Without QLX_SHOTS nothing is saved. Otherwise names look like
        // projector-before-theme0-1024x768-<language>.png.
        const QString folder = qEnvironmentVariable("QLX_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        window->grab().save(folder + QStringLiteral("/projector-%1-%2x%3-%4.png")
                                         .arg(name + QStringLiteral("-theme") +
                                              QString::number(qEnvironmentVariableIntValue("QLX_SHOTS_THEME")))
                                         .arg(screen->geometry().width())
                                         .arg(screen->geometry().height())
                                         .arg(QString::fromLatin1(GetParam().language.name)));
    }

    // Members are destroyed in reverse order, so the emulator goes before the message sink, the
    // globals scope and the temporary data folder.
    QTemporaryDir data;
    TGlobalsScope scope;
    TRecordingMessageSink sink;
    Emulator emulator;
    std::unique_ptr<TdmLanguages> languages;
    std::unique_ptr<TfMainExp> window;
    // These point into the window that SetUp builds, and are not owned.
    QScreen* screen = nullptr;
    TRt2DGraph* graph = nullptr;
    TFrm1DView* meter = nullptr;
};

TEST_P(ProjectorMode, FillsTheScreenLargeRunsTheCollectorAndEscGivesTheWindowBack)
{
    // The normal window's geometry, sizes and fonts are kept so that leaving projector mode can be
    // checked against them exactly.
    const QRect before = window->geometry();
    const int normalDigits = digitHeight();
    const int normalAxisText = axisTextPixels();
    const QFont normalDigitFont = meter->DigitalView()->font();
    const QRect meterPlace = meter->geometry();
    const QSize graphSize = graph->size();
    ASSERT_GT(normalDigits, 0);
    ASSERT_TRUE(p().btnFast->isVisible());
    shoot(QStringLiteral("before"));

    // F11 (the button does the same).
    ASSERT_TRUE(window->HandleKey(Qt::Key_F11));
    pumpFor(300);
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_EQ(window->geometry(), screen->geometry());
    EXPECT_TRUE(p().btnProjector->isChecked());
    // Projector mode hides every control that would change the experiment and keeps only start,
    // stop and the projector toggle.
    for (QWidget* gone : std::initializer_list<QWidget*>{p().PnlSensors, p().btnFast, p().btnNew, p().btnFunc,
                                                         p().btnMould, p().btnToReplay, p().cbRule,
                                                         p().pgcLayouts->tabBar(), p().btnPredict, p().btnTyped})
        EXPECT_FALSE(gone->isVisible()) << gone->objectName().toStdString();
    for (QWidget* left : std::initializer_list<QWidget*>{p().btnStart, p().BtnStop, p().btnProjector})
        EXPECT_TRUE(left->isVisible()) << left->objectName().toStdString();
    const int screenHeight = screen->geometry().height();
    // 8 % of the height is 61.44 px on 768 rows and 86.4 px on 1080.
    EXPECT_GE(digitHeight(), 0.08 * screenHeight) << "normal " << normalDigits;
    EXPECT_GT(axisTextPixels(), normalAxisText);
    // Keys that would change the experiment are not the projector's.
    const int pages = p().pgcLayouts->count();
    // F1 and F12 are consumed (HandleKey returns true) but must change neither the page count nor
    // the replay mode.
    EXPECT_TRUE(window->HandleKey(Qt::Key_F1));
    EXPECT_TRUE(window->HandleKey(Qt::Key_F12));
    pumpFor(100);
    EXPECT_EQ(p().pgcLayouts->count(), pages);
    EXPECT_FALSE(window->ReplayMode());

    // Start and stop from the keys, and from the buttons, against the collector.
    sink.shown.clear();
    ASSERT_TRUE(window->HandleKey(Qt::Key_F6));
    ASSERT_TRUE(window->Running());
    // At least 20 samples must arrive within 10 s before F8 stops the run.
    ASSERT_TRUE(pumpUntil([&] { return CurrentWorkBook()->Columns().Columns().front()->ItemCount() >= 20; }, 10000));
    ASSERT_TRUE(window->HandleKey(Qt::Key_F8));
    ASSERT_TRUE(pumpUntil([&] { return !window->Running(); }, 5000));
    const int recorded = CurrentWorkBook()->Columns().Columns().front()->ItemCount();
    EXPECT_GE(recorded, 20);
    // The wait gives the chart time to repaint after the stop before its lines are measured.
    pumpFor(600);
    EXPECT_TRUE(window->isFullScreen()) << "the run's end keeps the projector";
    // The projector line is measured now and compared after Esc. It must be at least 1.5 px wider
    // than the normal line.
    const double projectedLine = drawnLineWidth();
    shoot(QStringLiteral("projector"));

    ASSERT_TRUE(window->HandleKey(Qt::Key_Escape));
    pumpFor(300);
    EXPECT_FALSE(window->isFullScreen());
    // Esc must give back exactly the geometry SetUp chose, not the screen's.
    EXPECT_EQ(window->geometry(), before);
    EXPECT_FALSE(p().btnProjector->isChecked());
    for (QWidget* back :
         std::initializer_list<QWidget*>{p().PnlSensors, p().btnFast, p().btnMould, p().btnToReplay, p().cbRule,
                                         p().pgcLayouts->tabBar(), p().btnStart, p().btnPredict, p().btnTyped})
        EXPECT_TRUE(back->isVisible()) << back->objectName().toStdString();
    EXPECT_EQ(axisTextPixels(), normalAxisText);
    EXPECT_EQ(meter->geometry(), meterPlace);
    EXPECT_EQ(graph->size(), graphSize);
    EXPECT_EQ(QFontInfo(meter->DigitalView()->font()).pixelSize(), QFontInfo(normalDigitFont).pixelSize());
    const double normalLine = drawnLineWidth();
    EXPECT_GT(normalLine, 0.0);
    EXPECT_GE(projectedLine, normalLine + 1.5) << "normal " << normalLine;
    shoot(QStringLiteral("after"));

    // Again by the button; a second press leaves.
    p().btnProjector->click();
    pumpFor(200);
    EXPECT_TRUE(window->isFullScreen());
    // Running is checked without pumping, so the button must start the run at once.
    p().btnStart->click();
    EXPECT_TRUE(window->Running());
    pumpFor(400);
    p().BtnStop->click();
    ASSERT_TRUE(pumpUntil([&] { return !window->Running(); }, 5000));
    EXPECT_GT(CurrentWorkBook()->Columns().Columns().front()->ItemCount(), 0);
    p().btnProjector->click();
    pumpFor(200);
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_EQ(window->geometry(), before);
}

// The cases cross both screens with every test language.
std::vector<ProjectorCase> cases()
{
    std::vector<ProjectorCase> all;
    for (int screen : {0, 1})
        for (const TestLanguage& language : kTestLanguages)
            all.push_back({screen, language});
    return all;
}

// Test names join the screen's label and the language's name, for example Projector1024x768
// followed by the name.
INSTANTIATE_TEST_SUITE_P(Screens, ProjectorMode, ::testing::ValuesIn(cases()), [](const auto& info) {
    return std::string(info.param.screen == 0 ? "Projector1024x768" : "FullHd1920x1080") + info.param.language.name;
});

} // namespace
