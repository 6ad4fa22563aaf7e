// The key round trip against the collector emulator: a run into two columns, a memo
// and two picture panels, saved as a package and opened in a fresh experiment.

#include "ExpWindowFixture.h"

#include <QImage>
#include <QPlainTextEdit>
#include <QProcess>

#include "TExperimentPackage.h"
#include "TFreePanel.h"
#include "uPackageFiles.h"

namespace qlxtest {
namespace {

QStringList unzipList(const QString& package)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), package});
    if (!unzip.waitForFinished(20000) || unzip.exitCode() != 0)
        return {QStringLiteral("<unzip failed>")};
    return QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

struct TPanelShape {
    QString name;
    QString style;
    QRect bounds;
    QString fileName;
    bool operator==(const TPanelShape&) const = default;
};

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
    window.reset();
    window = std::make_unique<TfMainExp>();
    window->resize(1100, 700);
    window->show();
    window->Setup();
    return TExperimentPackage::Of(*window).Open(file);
}

TEST_F(ExpWindowTest, PackageOfARunReopensBitForBit)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2", "--sensor", "2:3"}));
    ASSERT_NO_FATAL_FAILURE(chooseLimit(true, 0, QStringLiteral("100 ") + LangTexts().frmMain_strms));
    p().btnStart->click();
    ASSERT_TRUE(pumpUntil([&] { return shown(QString::fromUtf8("采集完成。")); }, 10000));
    pumpFor(400);
    const Rows recorded = rows();
    ASSERT_EQ(recorded.size(), 2u);

    TLayoutPages& pages = *p().Pages;
    pages.ApplyTemplate(QStringLiteral("NORMAL"), QStringLiteral("NORMAL"));
    TLayout* page = pages.ActiveLayout();
    ASSERT_TRUE(page);
    pages.NewPanelInfo(*page, 300, 240, TLayoutPanelInfo::kStyleMemo, QStringLiteral("memo"));
    pages.NewPanelInfo(*page, 200, 150, TLayoutPanelInfo::kStylePicture, QStringLiteral("pic"));
    pages.NewPanelInfo(*page, 220, 160, TLayoutPanelInfo::kStylePicture, QStringLiteral("pic"));
    const int li = page->Index;
    auto* memo = window->findChild<QPlainTextEdit*>(QStringLiteral("pl_%1_0mmo").arg(li));
    ASSERT_TRUE(memo);
    memo->setPlainText(QString::fromUtf8("温度上升 12.5 ℃"));
    QTemporaryDir pictures;
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString jpg = pictures.filePath("a.jpg");
    const QString bmp = pictures.filePath("b.BMP");
    ASSERT_TRUE(image.save(jpg, "JPG"));
    ASSERT_TRUE(image.save(bmp, "BMP"));
    TPackageHooks hooks;
    hooks.PictureFile = [&](TfMainExp&, const TLayoutPanelInfo& panel) {
        return panel.PanelNumber() == 1 ? jpg : panel.PanelNumber() == 2 ? bmp : QString();
    };
    SetPackageHooks(hooks);
    window->StorePanelGeometry();

    const QString file = data.filePath("run.vkp");
    TSaveRequest request{file, QString::fromUtf8("自由落体"), false, false, {}, {}};
    ASSERT_TRUE(TExperimentPackage::Of(*window).Save(request));
    SetPackageHooks({});
    EXPECT_EQ(unzipList(file), QStringList({"Exp.xml", "exp.txt", QStringLiteral("pl_%1_1pic.jpg").arg(li),
                                            QStringLiteral("pl_%1_2pic.bmp").arg(li)}));
    const std::vector<TPanelShape> shapes = panelsOf(*CurrentWorkBook());
    const int layouts = CurrentWorkBook()->Layouts().Count();
    const QString interval = p().cbShowFreq->currentText();
    const int rule = p().cbRule->currentIndex();
    const bool timeMode = p().rbTime->isChecked();

    ASSERT_TRUE(reopen(window, file));
    pumpFor(300);
    const Rows reopened = rows();
    ASSERT_EQ(reopened.size(), recorded.size());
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
    EXPECT_EQ(memoPanel->geometry(), TFreePanel::ClampedBounds(memoPanel->Record()));
    const QString folder = TExperimentPackage::Of(*window).ExperimentFolder();
    EXPECT_EQ(ReadFile(FindFileCaseless(folder, QStringLiteral("pl_%1_1pic.jpg").arg(li))), ReadFile(jpg));
    EXPECT_EQ(ReadFile(FindFileCaseless(folder, QStringLiteral("pl_%1_2pic.bmp").arg(li))), ReadFile(bmp));
    EXPECT_EQ(p().cbShowFreq->currentText(), interval);
    EXPECT_EQ(p().cbRule->currentIndex(), rule);
    EXPECT_EQ(p().rbTime->isChecked(), timeMode);
    EXPECT_TRUE(p().btnToReplay->isEnabled());
}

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
    EXPECT_EQ(p().Pages->Panel(1, "LEFT")->width(), 1101 / 2);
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
        p().pgcLayouts->setCurrentWidget(p().Pages->PageOf(1));
        pumpFor(50);
        EXPECT_EQ(p().Pages->Panel(1, "LEFT")->width(), 300) << "round " << round;
    }
}

} // namespace
} // namespace qlxtest
