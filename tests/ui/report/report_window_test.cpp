// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The report button and the media and rich-text panels inside the experiment window.

#include "tests/ui/ExpWindowFixture.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>

#include "engine/workbook/T2DSerie.h"
#include "engine/workbook/TViewKinds.h"
#include "ui/media/TMediaPanels.h"
#include "ui/report/TReportTextEdit.h"
#include "ui/report/TfReportEditor.h"

using namespace qlxtest;

namespace {

// Counts image fragments in the block right after the first block whose whole text equals the
// heading, so every picture must sit in that single following block. It returns -1 when no block
// matches, which keeps a missing heading apart from a heading with no pictures.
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

// Gives the workbook a new layout with the given index and type string. The workbook takes
// ownership through the unique_ptr, and the returned pointer is the one AddLayout hands back.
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
    // After the click the report sheet must be visible, be the last tab and be the current widget.
    EXPECT_TRUE(p().reportGenerated);
    const int report = p().pgcLayouts->indexOf(p().tabReport);
    EXPECT_TRUE(p().pgcLayouts->isTabVisible(report));
    EXPECT_EQ(report, p().pgcLayouts->count() - 1);
    EXPECT_EQ(p().pgcLayouts->currentWidget(), p().tabReport);
    QTextDocument& doc = *p().Report1->Editor()->document();
    // With the three sheets added above, the results heading is expected to be followed by exactly
    // three pictures, one per layout sheet.
    EXPECT_EQ(picturesAfter(doc, LangTexts().UReport_ResultPIC), 3);
    EXPECT_TRUE(p().Report1->Initialised());

    // The appended line stands for text the user typed into the report. The confirmation is then
    // answered no, so the second click only shows the "create again" message and leaves the
    // document as it was, with that line still at its end.
    p().Report1->Editor()->append(QStringLiteral("我的结论"));
    sink.confirmAnswer = false;
    p().btnReport->click();
    EXPECT_TRUE(shown(LangTexts().frmMain_CreateReportAgain));
    EXPECT_TRUE(doc.toPlainText().endsWith(QStringLiteral("我的结论")));
}

// Unlike picturesAfter, this keeps scanning after a match and gathers images from the block after
// every block equal to the heading. Each image is looked up in the document's resources under its
// format name, so a name with no stored resource yields a null QImage.
std::vector<QImage> picturesAfterHeading(QTextDocument& doc, const QString& heading)
{
    std::vector<QImage> images;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.text() != heading)
            continue;
        for (auto it = b.next().begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat())
                images.push_back(
                    doc.resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name())).value<QImage>());
        }
    }
    return images;
}

// The columns of the picture that hold the colour: a curve across the chart holds
// most of them, the legend's sample line only a few.
int columnsWith(const QImage& image, const QColor& colour)
{
    int n = 0;
    // A column counts once as soon as one pixel matches, hence the break. The match is an exact
    // rgb() comparison, which ignores alpha. For example, a curve drawn across 300 columns of a
    // 400-pixel-wide picture gives 300, while a short legend sample gives only a handful.
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y).rgb() == colour.rgb()) {
                ++n;
                break;
            }
        }
    }
    return n;
}

TEST_F(ExpWindowTest, ReportPicturesOfSheetsNotShownSinceTheRunHoldTheirCurves)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}));
    ASSERT_TRUE(pumpUntil([&] { return p().btnFast->isEnabled(); }, 5000));
    // The fast button sets up the quick sheet, which must be the workbook's only layout.
    p().btnFast->click();
    ASSERT_EQ(CurrentWorkBook()->Layouts().Count(), 1);
    const QWidget* quickSheet = p().pgcLayouts->currentWidget();
    // The quick sheet is drawn once, empty, before another sheet hides it.
    pumpFor(300);
    // Applying the LR template brings another sheet forward, so the quick sheet stays hidden for
    // the whole run that follows.
    p().Pages->ApplyTemplate(QStringLiteral("LR"), QStringLiteral("GRID2D"));
    ASSERT_NE(p().pgcLayouts->currentWidget(), quickSheet);
    pumpFor(100);

    ASSERT_NO_FATAL_FAILURE(chooseLimit(true, 1, QStringLiteral("100 ") + LangTexts().frmMain_strms));
    p().btnStart->click();
    ASSERT_TRUE(pumpUntil([&] { return shown(LangTexts().frmMain_GatherOK); }, 15000));
    pumpFor(300);
    // More than ten rows have to be gathered before there is a curve worth looking for in the
    // picture.
    ASSERT_GT(totalRows(rows()), 10u);
    ASSERT_NE(p().pgcLayouts->currentWidget(), quickSheet) << "the quick sheet stays behind";

    TViewList views;
    // The single 2D view of layout 0 supplies the series whose LineColor, passed through
    // ColorFromBgr, is compared pixel by pixel with the report picture.
    ASSERT_EQ(CurrentWorkBook()->GetViewsOfLayout(0, views, kViewType2D), 1);
    const auto* line = dynamic_cast<const T2DSerie*>(views.front().second->Series().At(0));
    ASSERT_TRUE(line);
    const QColor curve = ColorFromBgr(static_cast<std::uint32_t>(line->LineColor));

    p().btnReport->click();
    const std::vector<QImage> pictures =
        picturesAfterHeading(*p().Report1->Editor()->document(), LangTexts().UReport_ResultPIC);
    // Two sheets give two pictures, the first being the quick sheet's. More than half of its
    // columns must hold the curve colour, which a chart showing only its legend sample would not
    // reach.
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_GT(columnsWith(pictures[0], curve), pictures[0].width() / 2)
        << "the quick sheet's chart was pictured without its curve";
}

TEST_F(ExpWindowTest, ContentPanelsGetTheirEditorsAndMediaControls)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2"}));
    TWorkBook& wb = *CurrentWorkBook();
    // A stored picture is read from the experiment's folder.
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // The JPEG is saved under the file name that the stored picture panel asks for further down.
    ASSERT_TRUE(picture.save(data.filePath(QStringLiteral("pl_4_9pic.jpg")), "JPEG"));
    // The trailing slash lets the folder and a bare file name be joined into a path.
    p().experimentFolder = data.path() + QLatin1Char('/');

    TLayout* layout = addLayout(wb, 4, "NORMAL");
    p().Pages->NewPanelInfo(*layout, 580, 435, TLayoutPanelInfo::kStyleEditor, LangTexts().UWordPad);
    p().Pages->NewPanelInfo(*layout, 300, 240, TLayoutPanelInfo::kStylePicture, LangTexts().UImage);
    p().Pages->NewPanelInfo(*layout, 404, 370, TLayoutPanelInfo::kStyleVideo, LangTexts().UVideo);
    p().Pages->NewPanelInfo(*layout, 404, 343, TLayoutPanelInfo::kStyleCapture, QStringLiteral("视频采集"));
    p().Pages->NewPanelInfo(*layout, 404, 343, TLayoutPanelInfo::kStyleCapture, QStringLiteral("视频采集"));
    // The second capture panel is refused with the UExistVideo message, which is why the layout
    // ends up with four panels, not five.
    EXPECT_TRUE(shown(LangTexts().UExistVideo));
    ASSERT_EQ(layout->PanelCount(), 4);

    // Child names are "pl_" followed by the layout index, the panel index and a kind suffix, as
    // every lookup below shows.
    auto* editor = p().Pages->Panel(4, "0")->findChild<TfReportEditor*>(QStringLiteral("pl_4_0editer"));
    ASSERT_TRUE(editor);
    EXPECT_EQ(layout->Panels()[0]->Component, static_cast<IPanelComponent*>(editor));
    // A freshly created editor panel reports itself as not initialised.
    EXPECT_FALSE(editor->Initialised());
    EXPECT_TRUE(p().Pages->Panel(4, "1")->findChild<TFLayoutImagePanel*>(QStringLiteral("pl_4_1pic")));
    EXPECT_TRUE(p().Pages->Panel(4, "2")->findChild<TFLayoutVideoPanel*>(QStringLiteral("pl_4_2video")));
    EXPECT_TRUE(p().Pages->Panel(4, "3")->findChild<TFLayoutCapturePanel*>(QStringLiteral("pl_4_3capture")));

    // A panel from a file: its rich text and its picture come back.
    editor->Editor()->setPlainText(QStringLiteral("写字板内容"));
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    // Saving the editor into an in-memory buffer gives the bytes that are handed to the new panel
    // as its Content.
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
    // Building panels from stored info restores the editor's text from Content and loads the
    // picture from FileName inside experimentFolder.
    p().Pages->CreateFreePanel(*layout, *stored);
    p().Pages->CreateFreePanel(*layout, *storedPicture);
    auto* again = p().Pages->Panel(4, "8")->findChild<TfReportEditor*>();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Editor()->toPlainText(), QStringLiteral("写字板内容"));
    // The picture panel's size follows the stored 200 by 100 picture rather than the 300 by 240
    // recorded in its info.
    EXPECT_EQ(p().Pages->Panel(4, "9")->size(), QSize(202, 118));

    // Closing the capture panel deletes its recording.
    QFile recording(Globals().CurrentVideoFile);
    // An empty file is enough, because only whether the file still exists is checked at the end.
    ASSERT_TRUE(recording.open(QIODevice::WriteOnly));
    recording.close();
    // Closing asks for confirmation, which is answered yes here.
    sink.confirmAnswer = true;
    qobject_cast<TFreePanel*>(p().Pages->Panel(4, "3"))->CloseButton()->click();
    // The panel disappears only once events have been processed, so the test waits up to two
    // seconds for it.
    ASSERT_TRUE(pumpUntil([&] { return !p().Pages->Panel(4, "3"); }, 2000));
    EXPECT_FALSE(QFile::exists(Globals().CurrentVideoFile));
    // The test deletes the two panels it built from stored info itself.
    delete p().Pages->Panel(4, "8");
    delete p().Pages->Panel(4, "9");
}
