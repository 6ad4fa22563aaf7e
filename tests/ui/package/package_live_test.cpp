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

    // A fresh experiment window.
    window.reset();
    window = std::make_unique<TfMainExp>();
    window->resize(1100, 700);
    window->show();
    window->Setup();
    ASSERT_TRUE(TExperimentPackage::Of(*window).Open(file));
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

} // namespace
} // namespace qlxtest
