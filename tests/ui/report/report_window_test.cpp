// The report button and the media and rich-text panels inside the experiment window.

#include "../ExpWindowFixture.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>

#include "TMediaPanels.h"
#include "TReportTextEdit.h"
#include "TfReportEditor.h"

using namespace qlxtest;

namespace {

int picturesAfter(const QTextDocument& doc, const QString& heading)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.text() != heading)
            continue;
        int n = 0;
        for (auto it = b.next().begin(); !it.atEnd(); ++it)
            n += it.fragment().charFormat().isImageFormat() ? 1 : 0;
        return n;
    }
    return -1;
}

TLayout* addLayout(TWorkBook& wb, int index, const char* type)
{
    auto layout = std::make_unique<TLayout>();
    layout->Index = index;
    layout->Type = type;
    return wb.AddLayout(std::move(layout));
}

} // namespace

TEST_F(ExpWindowTest, ReportButtonPicturesEveryLayoutSheetOnTheReportSheet)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}));
    TWorkBook& wb = *CurrentWorkBook();
    addLayout(wb, 1, "FULL");
    addLayout(wb, 2, "NORMAL");
    addLayout(wb, 3, "LR");
    ASSERT_TRUE(p().btnReport->isEnabled());
    p().btnReport->click();
    EXPECT_TRUE(p().reportGenerated);
    const int report = p().pgcLayouts->indexOf(p().tabReport);
    EXPECT_TRUE(p().pgcLayouts->isTabVisible(report));
    EXPECT_EQ(report, p().pgcLayouts->count() - 1);
    EXPECT_EQ(p().pgcLayouts->currentWidget(), p().tabReport);
    QTextDocument& doc = *p().Report1->Editor()->document();
    EXPECT_EQ(picturesAfter(doc, LangTexts().UReport_ResultPIC), 3);
    EXPECT_TRUE(p().Report1->Initialised());

    p().Report1->Editor()->append(QStringLiteral("我的结论"));
    sink.confirmAnswer = false;
    p().btnReport->click();
    EXPECT_TRUE(shown(LangTexts().frmMain_CreateReportAgain));
    EXPECT_TRUE(doc.toPlainText().endsWith(QStringLiteral("我的结论")));
}

TEST_F(ExpWindowTest, ContentPanelsGetTheirEditorsAndMediaControls)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}));
    TWorkBook& wb = *CurrentWorkBook();
    // A stored picture is read from the experiment's folder.
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(data.filePath(QStringLiteral("pl_4_9pic.jpg")), "JPEG"));
    p().experimentFolder = data.path() + QLatin1Char('/');

    TLayout* layout = addLayout(wb, 4, "NORMAL");
    p().Pages->NewPanelInfo(*layout, 580, 435, TLayoutPanelInfo::kStyleEditor, LangTexts().UWordPad);
    p().Pages->NewPanelInfo(*layout, 300, 240, TLayoutPanelInfo::kStylePicture, LangTexts().UImage);
    p().Pages->NewPanelInfo(*layout, 404, 370, TLayoutPanelInfo::kStyleVideo, LangTexts().UVideo);
    p().Pages->NewPanelInfo(*layout, 404, 343, TLayoutPanelInfo::kStyleCapture, QStringLiteral("视频采集"));
    p().Pages->NewPanelInfo(*layout, 404, 343, TLayoutPanelInfo::kStyleCapture, QStringLiteral("视频采集"));
    EXPECT_TRUE(shown(LangTexts().UExistVideo));
    ASSERT_EQ(layout->PanelCount(), 4);

    auto* editor = p().Pages->Panel(4, "0")->findChild<TfReportEditor*>(QStringLiteral("pl_4_0editer"));
    ASSERT_TRUE(editor);
    EXPECT_EQ(layout->Panels()[0]->Component, static_cast<IPanelComponent*>(editor));
    EXPECT_FALSE(editor->Initialised());
    EXPECT_TRUE(p().Pages->Panel(4, "1")->findChild<TFLayoutImagePanel*>(QStringLiteral("pl_4_1pic")));
    EXPECT_TRUE(p().Pages->Panel(4, "2")->findChild<TFLayoutVideoPanel*>(QStringLiteral("pl_4_2video")));
    EXPECT_TRUE(p().Pages->Panel(4, "3")->findChild<TFLayoutCapturePanel*>(QStringLiteral("pl_4_3capture")));

    // A panel from a file: its rich text and its picture come back.
    editor->Editor()->setPlainText(QStringLiteral("写字板内容"));
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    ASSERT_TRUE(layout->Panels()[0]->Component->SaveContent(stream));
    auto stored = std::make_unique<TLayoutPanelInfo>();
    stored->Name = QStringLiteral("pl_4_8");
    stored->Index = 40008;
    stored->Width = 580;
    stored->Height = 435;
    stored->Style = TLayoutPanelInfo::kStyleEditor;
    stored->Content = stream.data();
    auto storedPicture = std::make_unique<TLayoutPanelInfo>();
    storedPicture->Name = QStringLiteral("pl_4_9");
    storedPicture->Index = 40009;
    storedPicture->Width = 300;
    storedPicture->Height = 240;
    storedPicture->Style = TLayoutPanelInfo::kStylePicture;
    storedPicture->FileName = QStringLiteral("pl_4_9pic.jpg");
    p().Pages->CreateFreePanel(*layout, *stored);
    p().Pages->CreateFreePanel(*layout, *storedPicture);
    auto* again = p().Pages->Panel(4, "8")->findChild<TfReportEditor*>();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Editor()->toPlainText(), QStringLiteral("写字板内容"));
    EXPECT_EQ(p().Pages->Panel(4, "9")->size(), QSize(202, 118));

    // Closing the capture panel deletes its recording.
    QFile recording(Globals().CurrentVideoFile);
    ASSERT_TRUE(recording.open(QIODevice::WriteOnly));
    recording.close();
    sink.confirmAnswer = true;
    qobject_cast<TFreePanel*>(p().Pages->Panel(4, "3"))->CloseButton()->click();
    ASSERT_TRUE(pumpUntil([&] { return !p().Pages->Panel(4, "3"); }, 2000));
    EXPECT_FALSE(QFile::exists(Globals().CurrentVideoFile));
    delete p().Pages->Panel(4, "8");
    delete p().Pages->Panel(4, "9");
}
