// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPdfWriter>
#include <QPrinter>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>
#include <vector>

#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "ui/report/TReportFindDialog.h"
#include "ui/report/TReportRuler.h"
#include "ui/report/TReportTextEdit.h"
#include "ui/report/TfReportEditor.h"
#include "ui/report/uReportGeneration.h"
#include "ui/report/uReportServices.h"
#include "widgets/TScriptedSeams.h"

using namespace qlx;

namespace {

// Same lookup as the media tests, but the report editor's buttons are tool buttons.
QToolButton* button(QWidget& w, const char* name)
{
    return w.findChild<QToolButton*>(QString::fromLatin1(name));
}

// The format of a block's text (its first character).
QTextCharFormat textFormat(const QTextBlock& block)
{
    // A cursor's charFormat is that of the character before it. Stepping one place reads the
    // block's first character rather than the format at the block's start.
    QTextCursor c(block);
    c.movePosition(QTextCursor::NextCharacter);
    return c.charFormat();
}

// Counts the fragments of the block whose format is an image.
int imagesIn(const QTextBlock& block)
{
    int n = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        n += it.fragment().charFormat().isImageFormat() ? 1 : 0;
    return n;
}

// Registers itself as the URL opener for its lifetime. It records each URL it is asked to open and
// reports success, so no link leaves the test.
struct TRecordingOpener : IUrlOpener {
    TRecordingOpener() { SetUrlOpener(this); }
    ~TRecordingOpener() override { SetUrlOpener(nullptr); }
    bool Open(const QUrl& url) override
    {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

} // namespace

// Three layout sheets give three pictures after the results heading; the help and
// report sheets are not pictured; a second generation asks, and Cancel keeps edits.
TEST(ReportEditor, GenerateReportPicturesEachLayoutSheetAndAsksTheSecondTime)
{
    // Records each message shown. Built with false, it answers the second generation's question so
    // that the edits are kept.
    TRecordingMessageSink sink(false);
    // Set beforehand so the end of the test can check that generating leaves the user's clipboard
    // text as it was.
    QApplication::clipboard()->setText(QStringLiteral("the user's"));
    QTabWidget pages;
    pages.resize(400, 300);
    // Three layout sheets, then help, then the report sheet, hidden as the last tab.
    for (int i = 0; i < 3; ++i)
        pages.addTab(new QLabel(QStringLiteral("活页夹%1").arg(i)), QStringLiteral("S%1").arg(i));
    auto* help = new QWidget;
    auto* reportSheet = new QWidget;
    pages.addTab(help, QStringLiteral("help"));
    pages.addTab(reportSheet, QStringLiteral("report"));
    pages.setTabVisible(pages.indexOf(reportSheet), false);
    auto* editor = new TfReportEditor(reportSheet);
    (new QVBoxLayout(reportSheet))->addWidget(editor);
    pages.show();
    bool generated = false;

    // Generation must move to the report sheet, show its tab and keep it last.
    ASSERT_TRUE(GenerateReport(pages, help, reportSheet, *editor, generated));
    EXPECT_TRUE(generated);
    EXPECT_EQ(pages.currentWidget(), reportSheet);
    EXPECT_EQ(pages.indexOf(reportSheet), pages.count() - 1);
    EXPECT_TRUE(pages.isTabVisible(pages.count() - 1));

    QTextDocument& doc = *editor->Editor()->document();
    EXPECT_EQ(doc.begin().text(), QStringLiteral("实验报告"));
    EXPECT_EQ(textFormat(doc.begin()).fontPointSize(), 20);
    EXPECT_TRUE(doc.begin().blockFormat().alignment() & Qt::AlignHCenter);
    // Starts at -1, so a missing heading fails the count check with a value no block can give.
    int pictures = -1;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b.text() == QStringLiteral("【实验结果图】"))
            pictures = imagesIn(b.next());
        // Every non-empty block after the 20-point title, the headings included, must be in 11
        // point.
        if (b != doc.begin() && !b.text().isEmpty()) {
            EXPECT_EQ(textFormat(b).fontPointSize(), 11) << b.text().toStdString();
        }
    }
    EXPECT_EQ(pictures, 3);
    EXPECT_EQ(doc.lastBlock().text(), QStringLiteral("【问题讨论】"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("the user's"));

    // Typing marks the report as edited, so the second call only asks its question and returns
    // false.
    editor->Editor()->append(QStringLiteral("my notes"));
    EXPECT_FALSE(GenerateReport(pages, help, reportSheet, *editor, generated));
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("需要重新生成实验报告吗？"));
    EXPECT_TRUE(doc.toPlainText().endsWith(QStringLiteral("my notes")));
}

// The report sheet sits hidden before the hidden help sheet, as in the experiment
// window; once generated its header must be drawn inside the bar, after the layouts.
TEST(ReportEditor, GeneratedReportTabHeaderIsShownAfterTheLayoutTabs)
{
    TRecordingMessageSink sink(false);
    QTabWidget pages;
    pages.setTabsClosable(true);
    pages.resize(600, 300);
    pages.addTab(new QLabel(QStringLiteral("sheet")), QStringLiteral("活页夹0"));
    auto* reportSheet = new QWidget;
    auto* help = new QWidget;
    pages.addTab(reportSheet, QStringLiteral("实验报告"));
    pages.addTab(help, QStringLiteral("实验指导"));
    pages.setTabVisible(1, false);
    pages.setTabVisible(2, false);
    auto* editor = new TfReportEditor(reportSheet);
    (new QVBoxLayout(reportSheet))->addWidget(editor);
    pages.show();
    bool generated = false;

    ASSERT_TRUE(GenerateReport(pages, help, reportSheet, *editor, generated));
    // Lets the tab bar lay itself out, so tabRect reads the geometry after the report tab appears.
    QApplication::processEvents();
    const int at = pages.indexOf(reportSheet);
    EXPECT_EQ(pages.tabBar()->currentIndex(), at);
    const QRect header = pages.tabBar()->tabRect(at);
    EXPECT_FALSE(header.isEmpty());
    // The report header must start at or after the right edge of the layout tab and lie wholly
    // inside the bar.
    EXPECT_GE(header.left(), pages.tabBar()->tabRect(0).right());
    EXPECT_TRUE(pages.tabBar()->rect().contains(header));
}

// A layout picture wider than the editor is shown within the text width, its
// proportions kept; the stored picture stays whole.
TEST(ReportEditor, ReportPicturesWiderThanTheTextAreShownScaledToIt)
{
    TfReportEditor editor(nullptr);
    // Shown and laid out first, so the viewport has its real width when the report is built.
    editor.resize(500, 400);
    editor.show();
    QApplication::processEvents();
    QImage wide(1200, 600, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    QImage narrow(100, 50, QImage::Format_RGB32);
    narrow.fill(Qt::red);
    editor.SetPictures({wide, narrow});
    editor.BuildReport();

    QTextDocument& doc = *editor.Editor()->document();
    std::vector<QTextImageFormat> shown;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                shown.push_back(it.fragment().charFormat().toImageFormat());
    ASSERT_EQ(shown.size(), 2u);
    const int viewport = editor.Editor()->viewport()->width();
    // The 1200x600 picture is shown narrower than the viewport less a margin, but wider than half
    // of it. Its height stays half its width, as in the 2:1 original.
    EXPECT_LT(shown[0].width(), viewport - 12);
    EXPECT_GT(shown[0].width(), viewport / 2);
    EXPECT_NEAR(shown[0].height(), shown[0].width() / 2, 1);
    // The resource named by the image format keeps all 1200 pixels; only the shown size shrinks.
    const QImage kept = doc.resource(QTextDocument::ImageResource, QUrl(shown[0].name())).value<QImage>();
    EXPECT_EQ(kept.width(), 1200);
    // A picture narrower than the text keeps its own 100x50 size.
    EXPECT_EQ(shown[1].width(), 100);
    EXPECT_EQ(shown[1].height(), 50);
}

// The package's report file round-trips; a failure reaches the caller; after a load,
// Save asks for a name instead of writing over the unpacked file.
TEST(ReportEditor, ReportFileRoundTripFailureAndSaveAsksAfterLoad)
{
    QTemporaryDir dir;
    TfReportEditor editor(nullptr);
    editor.Editor()->setPlainText(QStringLiteral("结论：加速度恒定"));
    editor.Editor()->moveCursor(QTextCursor::End);
    // The lambda makes a 64x48 red picture, inserted at the end of the text.
    editor.InsertImage([] {
        QImage i(64, 48, QImage::Format_RGB32);
        i.fill(Qt::red);
        return i;
    }());
    const QString path = dir.filePath(QStringLiteral("Exp.rtf"));
    ASSERT_TRUE(editor.SaveReportFile(path));
    // A successful save makes that path the editor's file name.
    EXPECT_EQ(editor.FileName(), path);

    QString why;
    // why receives a reason when the target folder does not exist.
    EXPECT_FALSE(editor.SaveReportFile(dir.filePath(QStringLiteral("no/such/folder/Exp.rtf")), &why));
    EXPECT_FALSE(why.isEmpty());

    TfReportEditor other(nullptr);
    ASSERT_TRUE(other.LoadReportFile(path));
    EXPECT_TRUE(other.Editor()->toPlainText().startsWith(QStringLiteral("结论：加速度恒定")));
    EXPECT_EQ(imagesIn(other.Editor()->document()->begin()), 1);
    // A loaded report is unmodified and untitled, so Save cannot write over the file it came from.
    EXPECT_FALSE(other.Editor()->document()->isModified());
    EXPECT_EQ(other.FileName(), TfReportEditor::kUntitled);
    EXPECT_FALSE(other.LoadReportFile(dir.filePath(QStringLiteral("missing.rtf"))));
    EXPECT_TRUE(other.Editor()->toPlainText().startsWith(QStringLiteral("结论"))) << "a failed load keeps the text";

    TScriptedSeams seams;
    // One empty answer: the save chooser is asked once and cancelled.
    seams.files = {QString()};
    other.SaveClicked();
    ASSERT_EQ(seams.asked.size(), 1);
    EXPECT_EQ(seams.asked[0].kind, QStringLiteral("save"));
}

// New, Open and a dropped file ask before a modified report is replaced.
TEST(ReportEditor, ReplacingAModifiedReportAsksFirst)
{
    QTemporaryDir dir;
    TfReportEditor editor(nullptr);
    editor.Editor()->setPlainText(QStringLiteral("saved"));
    const QString path = dir.filePath(QStringLiteral("a.rtf"));
    ASSERT_TRUE(editor.SaveReportFile(path));
    editor.Editor()->setPlainText(QStringLiteral("unsaved work"));
    // Marked modified explicitly, so every action that replaces the report must ask first.
    editor.Editor()->document()->setModified(true);
    {
        TRecordingMessageSink no(false);
        TScriptedSeams seams;
        seams.files = {path};
        // New, Open and a drop each ask once and each get No, so no chooser opens and the text
        // stays.
        editor.NewClicked();
        editor.OpenClicked();
        editor.FilesDropped({path});
        ASSERT_EQ(no.shown.size(), 3);
        EXPECT_EQ(no.shown[0].text, LangTexts().UReport_ReplaceModified);
        EXPECT_TRUE(seams.asked.isEmpty()) << "no file chooser after No";
        EXPECT_EQ(editor.Editor()->toPlainText(), QStringLiteral("unsaved work"));
    }
    // With a yes answer, the dropped file replaces the text.
    TRecordingMessageSink yes(true);
    editor.FilesDropped({path});
    EXPECT_EQ(editor.Editor()->toPlainText(), QStringLiteral("saved"));
}

// Bold, colour and size go to the selection or else the word at the caret; the bars
// follow the caret.
TEST(ReportEditor, FormatBarActsOnTheWordAtTheCaretAndFollowsTheSelection)
{
    TfReportEditor editor(nullptr);
    // Initialise gives the editor its colour menus; panel editors go without it.
    editor.Initialise(Qt::lightGray);
    editor.Editor()->setPlainText(QStringLiteral("alpha beta gamma"));
    QTextCursor c(editor.Editor()->document());
    // In "alpha beta gamma", beta covers positions 6 to 9, so a caret at 8 sits inside it with no
    // selection.
    c.setPosition(8); // inside "beta"
    editor.Editor()->setTextCursor(c);
    button(editor, "BoldBtn")->click();
    // With false the colour goes to the text's foreground, as the red check at 9 shows.
    editor.SetTargetColour(Qt::red, false);
    const auto formatAt = [&](int pos) {
        QTextCursor at(editor.Editor()->document());
        at.setPosition(pos);
        return at.charFormat();
    };
    // formatAt reads the character before pos. Position 9 reads the 't' of beta, which is bold and
    // red; 3 reads the 'p' of alpha and 14 the 'm' of gamma, both left plain.
    EXPECT_EQ(formatAt(9).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(9).foreground().color(), QColor(Qt::red));
    EXPECT_NE(formatAt(3).fontWeight(), QFont::Bold);
    EXPECT_NE(formatAt(14).fontWeight(), QFont::Bold);

    c.setPosition(9);
    editor.Editor()->setTextCursor(c);
    // The Bold button follows the caret: 9 lies in bold beta, 2 in plain alpha.
    EXPECT_TRUE(button(editor, "BoldBtn")->isChecked());
    c.setPosition(2);
    editor.Editor()->setTextCursor(c);
    EXPECT_FALSE(button(editor, "BoldBtn")->isChecked());

    // Alignment and superscript act on the caret at 2. Superscript goes to alpha, read here
    // through position 2, the 'l'.
    button(editor, "RightBtn")->click();
    EXPECT_EQ(editor.Editor()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    button(editor, "SuperscriptBtn")->click();
    EXPECT_EQ(formatAt(2).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    // The text colour menu has 17 entries and the background menu ends with Automatic. Copy stays
    // off while nothing is selected.
    EXPECT_EQ(editor.ColorMenu()->actions().size(), 17);
    EXPECT_EQ(editor.BackgroundMenu()->actions().last()->text(), QStringLiteral("Automatic"));
    EXPECT_FALSE(button(editor, "CopyBtn")->isEnabled());
}

// Uninitialised editors (rich-text panels) offer no colour menus; their content is RTF.
TEST(ReportEditor, PanelEditorStoresRtfAndHasNoColourMenus)
{
    TfReportEditor panel(nullptr);
    // Without Initialise the colour button is disabled.
    EXPECT_FALSE(button(panel, "ColorBtn")->isEnabled());
    panel.Editor()->setPlainText(QStringLiteral("笔记"));
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    ASSERT_TRUE(panel.SaveContent(stream));
    // Saved content is RTF, recognised by its opening control word; loading it into another editor
    // restores the text.
    EXPECT_TRUE(stream.data().startsWith("{\\rtf1"));
    TfReportEditor again(nullptr);
    ASSERT_TRUE(again.LoadContent(stream.data()));
    EXPECT_EQ(again.Editor()->toPlainText(), QStringLiteral("笔记"));
}

// pixels is the marker's position from the text's left edge and first is the paragraph's
// first-line indent in points. The rest are the expected first, left and right indents.
struct RulerCase {
    const char* name;
    int pixels;
    int first;
    int expectFirst, expectLeft, expectRight;
};
class RulerIndents : public ::testing::TestWithParam<RulerCase> { };

TEST_P(RulerIndents, MarkerPositionsBecomeClampedIndents)
{
    const RulerCase& c = GetParam();
    EXPECT_EQ(FirstIndentFromMarker(c.pixels), c.expectFirst);
    EXPECT_EQ(LeftIndentFromMarker(c.pixels, c.first), c.expectLeft);
    EXPECT_EQ(RightIndentFromMarker(c.pixels), c.expectRight);
}

// The table works at 3 points per 4 pixels, truncated: 40 px is 30 pt and 41 px is 30.75, cut to
// 30. The left indent is that value less first, 30 - 10 = 20. A marker left of the text clamps to
// 0, so left is 0 - 10 = -10. 4 px gives 3 pt, and left 3 - 30 = -27.
INSTANTIATE_TEST_SUITE_P(Table, RulerIndents,
                         ::testing::Values(RulerCase{"forty_pixels_are_thirty_points", 40, 10, 30, 20, 30},
                                           RulerCase{"pixels_truncate_to_points", 41, 0, 30, 30, 30},
                                           RulerCase{"left_of_the_text_clamps", -20, 10, 0, -10, 0},
                                           RulerCase{"left_marker_before_first_line", 4, 30, 3, -27, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The ruler's drag ends in the paragraph's indents, and the document keeps them.
TEST(ReportEditor, RulerDragSetsTheParagraphIndents)
{
    TfReportEditor editor(nullptr);
    editor.resize(600, 400);
    editor.Editor()->setPlainText(QStringLiteral("paragraph"));
    TReportRuler& ruler = *editor.Ruler();
    ruler.BeginDrag(TReportRuler::TMarker::FirstInd);
    // The first marker 40 px in gives a first-line indent of 30 pt. The left marker at 80 px is 60
    // pt, less those 30, so left is 30 and right stays 0.
    ruler.EndDrag(ruler.TextLeft() + 40);
    ruler.BeginDrag(TReportRuler::TMarker::LeftInd);
    ruler.EndDrag(ruler.TextLeft() + 80);
    const TParagraphIndents got = IndentsOf(editor.Editor()->textCursor().blockFormat());
    EXPECT_EQ(got, (TParagraphIndents{30, 30, 0}));
    // The left marker is drawn back where it was dropped: at the first-line indent plus the left
    // indent.
    EXPECT_EQ(ruler.MarkerX(TReportRuler::TMarker::LeftInd), ruler.TextLeft() + 80);
}

TEST(ReportEditor, FindAndReplaceTellWhatIsNotFound)
{
    TRecordingMessageSink sink;
    TfReportEditor editor(nullptr);
    editor.Editor()->setPlainText(QStringLiteral("g = 9.8, g again"));
    editor.FindClicked(true);
    TReportFindDialog* find = editor.FindDialog();
    ASSERT_NE(find, nullptr);
    find->SetFindText(QStringLiteral("g"));
    find->findChild<QLineEdit*>(QStringLiteral("edtReplace"))->setText(QStringLiteral("G"));
    // All three g's are replaced, the one inside "again" included.
    EXPECT_EQ(find->ReplaceAll(), 3);
    EXPECT_EQ(editor.Editor()->toPlainText(), QStringLiteral("G = 9.8, G aGain"));
    // A search with no match returns false and shows one not-found message quoting the text.
    find->SetFindText(QStringLiteral("xyz"));
    EXPECT_FALSE(find->FindNext());
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("Text \"xyz\" not found."));
}

TEST(ReportEditor, PrintsThroughTheSeamAndOntoAPdf)
{
    // Catches the title and text instead of printing. It is unregistered right after the click,
    // before fake goes out of scope.
    struct FakePrinter : IReportPrinter {
        bool Print(QWidget*, const QTextDocument& d, const QString& t) override
        {
            title = t;
            text = d.toPlainText();
            return true;
        }
        QString title, text;
    } fake;
    SetReportPrinter(&fake);
    TfReportEditor editor(nullptr);
    editor.Editor()->setPlainText(QStringLiteral("打印"));
    button(editor, "PrintBtn")->click();
    SetReportPrinter(nullptr);
    // With no file, the title is kUntitled.
    EXPECT_EQ(fake.title, TfReportEditor::kUntitled);
    EXPECT_EQ(fake.text, QStringLiteral("打印"));

    QTemporaryDir dir;
    // A real PDF through PrintDocument: more than 500 bytes shows something was laid out.
    QPrinter pdf(QPrinter::ScreenResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(dir.filePath(QStringLiteral("r.pdf")));
    PrintDocument(*editor.Editor()->document(), pdf);
    EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("r.pdf"))).size(), 500);
}

// Web and mail links open; anything else is asked first; programs never run.
TEST(ReportEditor, LinksOpenOnlyWhatIsSafe)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("run.sh"));
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    // Made executable so the link points at a program.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    const QString document = dir.filePath(QStringLiteral("notes.txt"));
    QFile(document).open(QIODevice::WriteOnly);

    TRecordingOpener opener;
    TRecordingMessageSink no(false);
    // Web and mail links open without any message. The program is refused, and the local document
    // and the smb link are declined through the sink's No.
    EXPECT_EQ(OpenReportLink(QUrl(QStringLiteral("https://example.org/a"))), TLinkOutcome::Opened);
    EXPECT_EQ(OpenReportLink(QUrl(QStringLiteral("mailto:a@b.c"))), TLinkOutcome::Opened);
    EXPECT_TRUE(no.shown.isEmpty());
    EXPECT_EQ(OpenReportLink(QUrl::fromLocalFile(program)), TLinkOutcome::Refused);
    EXPECT_EQ(OpenReportLink(QUrl::fromLocalFile(document)), TLinkOutcome::Declined);
    EXPECT_EQ(OpenReportLink(QUrl(QStringLiteral("smb://host/x"))), TLinkOutcome::Declined);
    // These three cases show two messages, the second asking about the smb link with the URL on
    // its own line. Only the web and mail links reached the opener.
    ASSERT_EQ(no.shown.size(), 2);
    EXPECT_EQ(no.shown[1].text, LangTexts().UReport_OpenLink + QStringLiteral("\nsmb://host/x"));
    EXPECT_EQ(opener.opened.size(), 2);
}

// Insert object puts in a link to the chosen file.
TEST(ReportEditor, InsertObjectInsertsALinkToTheFile)
{
    TScriptedSeams seams;
    // The chooser answers with a path that contains a space; the inserted text is just the file
    // name.
    seams.files = {QStringLiteral("/tmp/data sheet.xls")};
    TfReportEditor editor(nullptr);
    button(editor, "JvSpeedItem3")->click();
    EXPECT_EQ(editor.Editor()->toPlainText(), QStringLiteral("data sheet.xls"));
    QTextCursor c(editor.Editor()->document());
    // Position 2 reads the second character, inside the link.
    c.setPosition(2);
    EXPECT_EQ(c.charFormat().anchorHref(), QStringLiteral("file:///tmp/data sheet.xls"));
}

// The program folder is not the user's to write in (an installed copy lives under
// /usr): the report's file choosers start in a folder of the user's that exists.
TEST(ReportEditor, FileChoosersStartInTheUserFolder)
{
    QTemporaryDir dir;
    TGlobalsScope scope;
    // Both folders sit under the temporary folder; the test creates neither.
    scope.globals().AppDir = dir.filePath(QStringLiteral("program/"));
    scope.globals().DataDir = dir.filePath(QStringLiteral("user/"));
    TfReportEditor editor(nullptr);
    // Answers yes to any question asked before a chooser.
    TRecordingMessageSink replace(true);
    TScriptedSeams seams;
    // Two empty answers cancel both choosers; only the folder each one starts in is checked.
    seams.files = {QString(), QString()};
    editor.OpenClicked();
    editor.SaveClicked();
    ASSERT_EQ(seams.asked.size(), 2);
    for (const TScriptedSeams::Ask& ask : seams.asked) {
        EXPECT_FALSE(ask.dir.startsWith(scope.globals().AppDir)) << ask.dir.toStdString();
        EXPECT_TRUE(QFileInfo(ask.dir).isDir()) << ask.dir.toStdString();
    }
}

namespace {

// The pictures of a document in order: (shown width, shown height, pixel width).
std::vector<std::tuple<qreal, qreal, int>> picturesOf(QTextDocument& document)
{
    std::vector<std::tuple<qreal, qreal, int>> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            // Fragments that are not images give an invalid format and are skipped.
            const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
            if (!f.isValid())
                continue;
            const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(f.name()));
            QImage pixels = resource.value<QImage>();
            // A resource may be stored as a QImage or as encoded bytes; bytes are decoded so the
            // pixel width can be read.
            if (pixels.isNull())
                pixels.loadFromData(resource.toByteArray());
            pictures.emplace_back(f.width(), f.height(), pixels.width());
        }
    return pictures;
}

int pdfPages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = file.readAll();
    // Counts page objects. The character after "Page" keeps "/Type /Pages" out of the count. -1
    // means the file could not be read.
    return int(pdf.count("/Type /Page\n")) + int(pdf.count("/Type /Page\r")) + int(pdf.count("/Type /Page ")) +
           int(pdf.count("/Type /Page/")) + int(pdf.count("/Type /Page>"));
}

} // namespace

// A photograph from a camera (4000 x 3000) goes into the report at the page's text
// width with all its pixels, and prints on one page; a wide picture of an older
// report prints fitted too.
TEST(ReportEditor, PicturesWiderThanThePageAreFittedToItsTextWidth)
{
    QTemporaryDir dir;
    TGlobalsScope scope;
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(QColor(30, 120, 200));
    const QString path = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(photo.save(path));
    TfReportEditor editor(nullptr);
    editor.InsertPicture(path);
    auto pictures = picturesOf(*editor.Editor()->document());
    ASSERT_EQ(pictures.size(), 1u);
    const auto [w, h, pixels] = pictures.front();
    // The shown width lies within 2 of the page's text width, and the height keeps the 3000/4000 =
    // 0.75 ratio.
    EXPECT_LE(w, ReportPageTextWidth());
    EXPECT_GT(w, ReportPageTextWidth() - 2);
    EXPECT_NEAR(h / w, 0.75, 0.01);
    EXPECT_EQ(pixels, 4000) << "the picture keeps its pixels";

    QTextDocument older;
    // An older report's picture: the image format asks for a shown size of 4000x3000, wider than
    // the page.
    older.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("qlx-picture://1")), photo);
    QTextImageFormat wide;
    wide.setName(QStringLiteral("qlx-picture://1"));
    wide.setWidth(4000);
    wide.setHeight(3000);
    QTextCursor(&older).insertImage(wide);
    // Both documents print to A4 PDFs in turn, each overwriting r.pdf before its page count is
    // read.
    for (QTextDocument* document : {editor.Editor()->document(), &older}) {
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        const QString out = dir.filePath(QStringLiteral("r.pdf"));
        pdf.setOutputFileName(out);
        PrintDocument(*document, pdf);
        EXPECT_EQ(pdfPages(out), 1) << "one page, not a strip across several";
    }
    // Printing fits the picture on the page, but the document itself still holds the 4000 width.
    EXPECT_EQ(std::get<0>(picturesOf(older).front()), 4000) << "printing leaves the report as it is";
}
