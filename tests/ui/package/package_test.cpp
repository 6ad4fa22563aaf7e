// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Saving and opening experiment packages without a collector: the members and their
// order, templates, failed saves, and a table of hostile packages.

#include "PackageFixture.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextBrowser>

#include <zip.h>

#include "engine/core/TLanguageTexts.h"
#include "engine/core/uZipArchive.h"
#include "engine/workbook/TLayout.h"
#include "engine/workbook/TLayouts.h"
#include "engine/workbook/TWorkBook.h"
#include "engine/workbook/TWorkbookProperty.h"
#include "ui/exp/TExpWindowParts.h"
#include "ui/exp/TFreePanel.h"
#include "ui/exp/TLayoutPages.h"
#include "ui/media/TMediaPanels.h"
#include "ui/package/TFrmDoSave.h"
#include "ui/package/uPackageFiles.h"
#include "ui/report/TReportTextEdit.h"
#include "ui/report/TfReportEditor.h"
#include "widgets/TScriptedSeams.h"

namespace qlxtest {
namespace {

// A "NORMAL" page with a memo and two picture panels (.jpg and .bmp).
struct TNormalPage {
    // Read this pointer's panels before the next call to freshWindow;
    // MembersComeInTheirOrderAndReopenWhole copies the panel bounds first for that reason.
    TLayout* layout = nullptr; // the first window's; gone once that window is
    // Kept apart from layout so that showPictures and the reopened checks can find the page by
    // number after the first window, and with it the TLayout, is gone.
    int layoutIndex = -1;
    // Full paths of the two source pictures inside the caller's folder. The caller's QTemporaryDir
    // must outlive every byte-for-byte comparison against these files.
    QString jpg;
    QString bmp;
};

// Applies the NORMAL template and takes the active layout. It then adds three panels in a fixed
// order: memo, the jpg picture, the bmp picture. The widget names pl_<index>_0mmo, pl_<index>_1pic
// and pl_<index>_2pic, and the panel numbers matched in showPictures, follow that order. If no
// layout becomes active, the page comes back with a null layout and layoutIndex -1, and every
// caller stops on ASSERT_TRUE(page.layout).
TNormalPage buildNormalPage(TfMainExp& w, const QString& pictures)
{
    TNormalPage page;
    TLayoutPages& pages = *w.Parts().Pages;
    pages.ApplyTemplate(QStringLiteral("NORMAL"), QStringLiteral("NORMAL"));
    page.layout = pages.ActiveLayout();
    if (!page.layout)
        return page;
    page.layoutIndex = page.layout->Index;
    pages.NewPanelInfo(*page.layout, 300, 240, TLayoutPanelInfo::kStyleMemo, QStringLiteral("memo"));
    pages.NewPanelInfo(*page.layout, 200, 150, TLayoutPanelInfo::kStylePicture, QStringLiteral("pic"));
    pages.NewPanelInfo(*page.layout, 220, 160, TLayoutPanelInfo::kStylePicture, QStringLiteral("pic"));
    // One small image saved in two formats, so each picture member can be compared with its own
    // source file.
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // The source uses an upper-case .JPG extension, while the expected member names end in
    // lower-case .jpg and .bmp.
    page.jpg = pictures + QStringLiteral("/photo.JPG");
    page.bmp = pictures + QStringLiteral("/sketch.bmp");
    picture.save(page.jpg, "JPG");
    picture.save(page.bmp, "BMP");
    return page;
}

// Installs a PictureFile hook that tells the save which file each picture panel shows. A panel
// whose Index is layoutIndex*10000+1 gets the jpg and +2 gets the bmp, so with layout 3 that is
// 30001 and 30002. Every other panel, the memo included, gets an empty string. The hooks stay in
// force until a test calls SetPackageHooks({}).
void showPictures(const TNormalPage& page)
{
    TPackageHooks hooks;
    // The index and paths are copied into the lambda by value, so the hook keeps working after
    // page and its window are gone.
    const int layout = page.layoutIndex;
    const QString jpg = page.jpg;
    const QString bmp = page.bmp;
    hooks.PictureFile = [layout, jpg, bmp](TfMainExp&, const TLayoutPanelInfo& panel) {
        if (panel.Index == layout * 10000 + 1)
            return jpg;
        if (panel.Index == layout * 10000 + 2)
            return bmp;
        return QString();
    };
    SetPackageHooks(hooks);
}

} // namespace

TEST_F(PackageTest, MembersComeInTheirOrderAndReopenWhole)
{
    TfMainExp& w = freshWindow();
    QTemporaryDir pictures;
    const TNormalPage page = buildNormalPage(w, pictures.path());
    ASSERT_TRUE(page.layout);
    const int li = page.layout->Index;
    auto* memo = w.findChild<QPlainTextEdit*>(QStringLiteral("pl_%1_0mmo").arg(li));
    ASSERT_TRUE(memo);
    // Non-ASCII text with a second line, so the round trip has to keep both the characters and the
    // line break.
    memo->setPlainText(QString::fromUtf8("记录：温度随时间上升。\nline two"));
    showPictures(page);

    const QString file = data.path() + QStringLiteral("/first.vkp");
    TSaveRequest request;
    request.PackageFile = file;
    request.Name = QString::fromUtf8("实验甲");
    ASSERT_TRUE(package().Save(request));
    EXPECT_TRUE(shownStartingWith(LangTexts().frmMain_SaveOK));
    // A save works in a folder whose name contains "save-"; none may remain after a successful
    // save.
    EXPECT_TRUE(leftoverFolders().filter(QStringLiteral("save-")).isEmpty());

    // The expected member order is the workbook, the description, then the pictures in panel
    // order. There is no Exp.rtf because no report was generated in this window.
    const QStringList expected{QStringLiteral("Exp.xml"), QStringLiteral("exp.txt"),
                               QStringLiteral("pl_%1_1pic.jpg").arg(li), QStringLiteral("pl_%1_2pic.bmp").arg(li)};
    EXPECT_EQ(unzipList(file), expected);
    QTemporaryDir out;
    // Members are encrypted with the program's package password, so only extraction with
    // Globals().PackagePassword can compare their bytes.
    ASSERT_TRUE(unzipExtract(file, Globals().PackagePassword, out.path()));
    EXPECT_EQ(ReadFile(out.path() + "/" + expected[2]), ReadFile(page.jpg));
    EXPECT_EQ(ReadFile(out.path() + "/" + expected[3]), ReadFile(page.bmp));
    // exp.txt uses CRLF line ends. Its first line is the experiment name, and its second a
    // timestamp such as 2024-01-31 09:05:00, checked by the pattern below.
    const QStringList lines = QString::fromUtf8(ReadFile(out.path() + "/exp.txt")).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], request.Name);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(lines[1]).hasMatch());

    // A fresh experiment: the page, its panels where they were, the memo, the pictures.
    std::vector<QRect> bounds;
    // Bounds are copied now because page.layout belongs to the first window, which the freshWindow
    // call below replaces.
    for (const auto& panel : page.layout->Panels())
        bounds.emplace_back(panel->Left, panel->Top, panel->Width, panel->Height);
    // With the hooks cleared, the reopened experiment and the second save can take pictures only
    // from the package.
    SetPackageHooks({});
    TfMainExp& again = freshWindow();
    ASSERT_TRUE(package().Open(file));
    TWorkBook& wb = *CurrentWorkBook();
    EXPECT_EQ(wb.Property().Name, request.Name);
    // Version and Author were never set in the request, so the reopened workbook shows the values
    // the save wrote by default.
    EXPECT_EQ(wb.Property().Version, "1.0");
    EXPECT_EQ(wb.Property().Author, "XXX");
    const TLayout* reopened = wb.Layouts().FindByIndex(li);
    ASSERT_TRUE(reopened);
    ASSERT_EQ(reopened->PanelCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const TLayoutPanelInfo& panel = *reopened->Panels()[i];
        EXPECT_EQ(QRect(panel.Left, panel.Top, panel.Width, panel.Height), bounds[i]) << i;
    }
    // After opening, the picture panels name the package members rather than the original files in
    // the temporary folder.
    EXPECT_EQ(reopened->Panels()[1]->FileName, expected[2]);
    EXPECT_EQ(reopened->Panels()[2]->FileName, expected[3]);
    auto* memoAgain = again.findChild<QPlainTextEdit*>(QStringLiteral("pl_%1_0mmo").arg(li));
    ASSERT_TRUE(memoAgain);
    EXPECT_EQ(memoAgain->toPlainText(), QString::fromUtf8("记录：温度随时间上升。\nline two"));
    // The first layout page is the current tab once the package has opened.
    EXPECT_EQ(again.Parts().pgcLayouts->currentWidget(), again.Parts().Pages->PageOf(wb.Layouts().FirstIndex()));

    // Saved again, the description goes on byte for byte and the pictures come from
    // the opened package.
    const QByteArray description = ReadFile(FindFileCaseless(package().ExperimentFolder(), "exp.txt"));
    const QString second = data.path() + QStringLiteral("/second.vkp");
    request.PackageFile = second;
    ASSERT_TRUE(package().Save(request));
    // The member list matches although no hook supplies pictures, which shows that they come from
    // the opened package's folder.
    EXPECT_EQ(unzipList(second), expected);
    QTemporaryDir out2;
    ASSERT_TRUE(unzipExtract(second, Globals().PackagePassword, out2.path()));
    EXPECT_EQ(ReadFile(out2.path() + "/exp.txt"), description);
    // The jpg has now gone through two saves and one open, and it must still equal the file first
    // written.
    EXPECT_EQ(ReadFile(out2.path() + "/" + expected[2]), ReadFile(page.jpg));
}

TEST_F(PackageTest, ThePanelsPicturesAndTheGeneratedReportTravel)
{
    TfMainExp& w = freshWindow();
    QTemporaryDir pictures;
    const TNormalPage page = buildNormalPage(w, pictures.path());
    ASSERT_TRUE(page.layout);
    const int li = page.layout->Index;
    auto* jpgPanel = w.findChild<TFLayoutImagePanel*>(QStringLiteral("pl_%1_1pic").arg(li));
    auto* bmpPanel = w.findChild<TFLayoutImagePanel*>(QStringLiteral("pl_%1_2pic").arg(li));
    ASSERT_TRUE(jpgPanel && bmpPanel);
    // The pictures are loaded into the panels themselves; no PictureFile hook is installed in this
    // test.
    LoadPicture(*jpgPanel, page.jpg);
    LoadPicture(*bmpPanel, page.bmp);
    w.Parts().Report1->Editor()->setPlainText(QString::fromUtf8("实验报告：结论"));
    // Marking the report as generated makes the save write Exp.rtf, which sits between Exp.xml and
    // exp.txt in the member order.
    w.Parts().reportGenerated = true;

    TSaveRequest request;
    request.PackageFile = data.path() + QStringLiteral("/panels.vkp");
    request.Name = QStringLiteral("panels");
    ASSERT_TRUE(package().Save(request));
    EXPECT_EQ(unzipList(request.PackageFile),
              QStringList({"Exp.xml", "Exp.rtf", "exp.txt", QStringLiteral("pl_%1_1pic.jpg").arg(li),
                           QStringLiteral("pl_%1_2pic.bmp").arg(li)}));

    TfMainExp& again = freshWindow();
    ASSERT_TRUE(package().Open(request.PackageFile));
    QTabWidget* tabs = again.Parts().pgcLayouts;
    // After opening, the report tab is visible and is the last tab.
    EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(again.Parts().tabReport)));
    EXPECT_EQ(tabs->indexOf(again.Parts().tabReport), tabs->count() - 1);
    EXPECT_TRUE(again.Parts().Report1->Editor()->toPlainText().contains(QString::fromUtf8("实验报告：结论")));
    auto* shown = again.findChild<TFLayoutImagePanel*>(QStringLiteral("pl_%1_2pic").arg(li));
    ASSERT_TRUE(shown);
    // The bmp panel shows exactly the bytes of the source file, so the stored picture is not
    // re-encoded.
    EXPECT_EQ(shown->PictureBytes(), ReadFile(page.bmp));
}

TEST_F(PackageTest, SaveButtonAsksForANameThenTheFile)
{
    TfMainExp& w = freshWindow();
    ASSERT_TRUE(w.Parts().btnMould->isEnabled());
    TScriptedSeams seams;
    const QString chosen = data.path() + QStringLiteral("/Workbook-less");
    // The file chooser is answered with a path that has no extension; the check below expects .vkp
    // to be added to it.
    seams.files = {chosen};
    bool templateSwitchesGuide = false;
    seams.onModal = [&](QDialog& d) {
        auto& dialog = dynamic_cast<TFrmDoSave&>(d);
        // With RzCheckBox1 unchecked, EdtHelp and btnOpen must both be disabled; checking it must
        // enable both of them.
        templateSwitchesGuide = !dialog.EdtHelp->isEnabled() && !dialog.btnOpen->isEnabled();
        dialog.RzCheckBox1->setChecked(true);
        templateSwitchesGuide = templateSwitchesGuide && dialog.EdtHelp->isEnabled() && dialog.btnOpen->isEnabled();
        // Unchecked again, so the save below is a full package rather than a template.
        dialog.RzCheckBox1->setChecked(false);
        // A name of only spaces counts as empty: OK shows UInputExpName and the dialog is not
        // accepted.
        dialog.edtName->setText(QStringLiteral("   "));
        dialog.RzBitBtn1->click();
        EXPECT_TRUE(shownStartingWith(LangTexts().UInputExpName));
        EXPECT_FALSE(dialog.isVisible() && dialog.result() == QDialog::Accepted);
        // Surrounding spaces are trimmed, so the workbook name becomes the bare name and the
        // proposed file name is that name plus .vkp.
        dialog.edtName->setText(QString::fromUtf8(" 单摆 "));
        dialog.RzBitBtn1->click();
        return dialog.result();
    };
    w.Parts().btnMould->click();
    EXPECT_TRUE(templateSwitchesGuide);
    // The chooser proposes the experiment's name in a folder that exists.
    ASSERT_FALSE(seams.asked.isEmpty());
    EXPECT_EQ(seams.asked.last().kind, QStringLiteral("save"));
    EXPECT_EQ(QFileInfo(seams.asked.last().dir).fileName(), QString::fromUtf8("单摆.vkp"));
    // The proposed path's folder must exist, so the chooser opens somewhere real.
    EXPECT_TRUE(QFileInfo(QFileInfo(seams.asked.last().dir).path()).isDir());
    EXPECT_TRUE(QFileInfo::exists(chosen + QStringLiteral(".vkp")));
    EXPECT_TRUE(shownStartingWith(LangTexts().frmMain_SaveOK));
    EXPECT_EQ(CurrentWorkBook()->Property().Name, QString::fromUtf8("单摆"));

    // Cancel writes nothing.
    sink.shown.clear();
    seams.onModal = [](QDialog& d) {
        dynamic_cast<TFrmDoSave&>(d).RzBitBtn2->click();
        return d.result();
    };
    w.Parts().btnMould->click();
    // RzBitBtn2 cancels the dialog: no success message and no error message are shown.
    EXPECT_TRUE(sink.shown.isEmpty());
}

TEST_F(PackageTest, TemplateHoldsNoRowsAndNoReportButCarriesTheGuide)
{
    TfMainExp& w = freshWindow();
    // A report exists, so the template save has something it must leave out.
    w.Parts().reportGenerated = true;
    TPackageHooks hooks;
    int reportWrites = 0;
    // Counts report writes and writes a stub RTF, so the test can see which saves ask for the
    // report.
    hooks.SaveReportFile = [&reportWrites](TfMainExp&, const QString& path) {
        ++reportWrites;
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("{\\rtf1 report}") > 0;
    };
    SetPackageHooks(hooks);
    // A guide as the converter leaves it.
    QTemporaryDir guide;
    // A guide page that refers to a picture; both files are listed in GuideFiles and both must be
    // stored as members.
    WriteFile(guide.path() + "/Exp.htm", "<html><body><img src=\"x_html_1.png\">guide</body></html>");
    WriteFile(guide.path() + "/x_html_1.png", "png");

    TSaveRequest request;
    request.PackageFile = data.path() + QStringLiteral("/mould.vkp");
    request.Name = QStringLiteral("mould");
    request.Template = true;
    request.GuideConverted = true;
    request.GuideFolder = guide.path() + "/";
    request.GuideFiles = {guide.path() + "/Exp.htm", guide.path() + "/x_html_1.png"};
    ASSERT_TRUE(package().Save(request));
    // A template never asks for the report, even with one generated, and its members are the
    // workbook, the description, then the guide files in the listed order.
    EXPECT_EQ(reportWrites, 0);
    EXPECT_EQ(unzipList(request.PackageFile), QStringList({"Exp.xml", "exp.txt", "Exp.htm", "x_html_1.png"}));
    QTemporaryDir out;
    ASSERT_TRUE(unzipExtract(request.PackageFile, Globals().PackagePassword, out.path()));
    // A template's description starts with the line "Exp" rather than the request's name.
    EXPECT_TRUE(QString::fromUtf8(ReadFile(out.path() + "/exp.txt")).startsWith("Exp\r\n"));

    // The same experiment saved as a package: the report comes along.
    request.Template = false;
    request.GuideConverted = false;
    request.GuideFiles.clear();
    request.PackageFile = data.path() + QStringLiteral("/full.vkp");
    ASSERT_TRUE(package().Save(request));
    EXPECT_EQ(reportWrites, 1);
    EXPECT_EQ(unzipList(request.PackageFile), QStringList({"Exp.xml", "Exp.rtf", "exp.txt"}));

    // Reopened, the template shows its guide in the help sheet.
    SetPackageHooks({});
    TfMainExp& again = freshWindow();
    ASSERT_TRUE(package().Open(data.path() + QStringLiteral("/mould.vkp")));
    const int help = again.Parts().pgcLayouts->indexOf(again.Parts().tabHelp);
    EXPECT_TRUE(again.Parts().pgcLayouts->isTabVisible(help));
    // Opening the template makes the help tab visible, and the browser shows the guide's text.
    EXPECT_TRUE(again.Parts().WebBrowser->toPlainText().contains("guide"));

    // Saved again, the page keeps its picture.
    request.PackageFile = data.path() + QStringLiteral("/again.vkp");
    ASSERT_TRUE(package().Save(request));
    EXPECT_EQ(unzipList(request.PackageFile), QStringList({"Exp.xml", "exp.txt", "Exp.htm", "x_html_1.png"}));
}

TEST_F(PackageTest, FailedSaveKeepsThePreviousPackageAndSaysSo)
{
    freshWindow();
    TSaveRequest request;
    request.PackageFile = data.path() + QStringLiteral("/kept.vkp");
    request.Name = QStringLiteral("kept");
    ASSERT_TRUE(package().Save(request));
    // The bytes of the first, good save, kept to show that a failed save leaves the file as it
    // was.
    const QByteArray before = ReadFile(request.PackageFile);
    sink.shown.clear();

    // A generated report with a hook that fails to write it makes the save fail partway through.
    window->Parts().reportGenerated = true;
    TPackageHooks hooks;
    hooks.SaveReportFile = [](TfMainExp&, const QString&) { return false; };
    SetPackageHooks(hooks);
    EXPECT_FALSE(package().Save(request));
    EXPECT_TRUE(shownStartingWith(LangTexts().USaveError));
    EXPECT_FALSE(shownStartingWith(LangTexts().frmMain_SaveOK));
    // The earlier package is unchanged byte for byte, so the failed save never replaced it.
    EXPECT_EQ(ReadFile(request.PackageFile), before);
    EXPECT_TRUE(leftoverFolders().filter(QStringLiteral("save-")).isEmpty());

    // A folder that does not exist: the zip step fails.
    SetPackageHooks({});
    sink.shown.clear();
    // The parent folders do not exist, so this failure comes from writing the package itself.
    request.PackageFile = data.path() + QStringLiteral("/no/such/folder/x.vkp");
    EXPECT_FALSE(package().Save(request));
    EXPECT_TRUE(shownStartingWith(LangTexts().USaveError));
    EXPECT_TRUE(leftoverFolders().filter(QStringLiteral("save-")).isEmpty());
}

// An opened package is unpacked into a folder of its own, which may be hundreds of
// megabytes: it goes when another experiment takes its place, in the same window or
// in a new one, not only when the program ends.
TEST_F(PackageTest, TheUnpackedCopyGoesWhenItsExperimentIsReplaced)
{
    freshWindow();
    TSaveRequest request;
    request.PackageFile = data.path() + QStringLiteral("/twice.vkp");
    request.Name = QStringLiteral("twice");
    ASSERT_TRUE(package().Save(request));
    ASSERT_TRUE(package().Open(request.PackageFile));
    // The folder the open unpacked into.
    const QString first = package().ExperimentFolder();
    ASSERT_TRUE(QFileInfo(first).isDir());

    ASSERT_TRUE(package().Open(request.PackageFile));
    const QString second = package().ExperimentFolder();
    ASSERT_TRUE(QFileInfo(second).isDir());
    // Each open unpacks into a new folder and removes the previous one, so exactly one unpacked
    // folder remains.
    EXPECT_NE(first, second);
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_EQ(leftoverFolders().size(), 1) << leftoverFolders().join(",").toStdString();

    // A new window replacing the experiment also removes its unpacked folder.
    freshWindow();
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_TRUE(leftoverFolders().isEmpty()) << leftoverFolders().join(",").toStdString();
}

// ---- hostile packages --------------------------------------------------------------

struct THostileCase {
    // Also used as the suffix of the test's name by INSTANTIATE_TEST_SUITE_P.
    const char* name;
    // Whether Open is expected to succeed; the test then checks either the error path or a save
    // that follows.
    bool opens;
    // Builds the package from a valid workbook XML; returns its path.
    std::function<QString(const QString& folder, const QString& xml)> build;
};

// Writes a zip with exactly the given member names, with no checks on them, so names like "../x"
// can be stored. Each member is encrypted with traditional PKWARE when the password is not empty.
// keep holds the bytes until zip_close, because zip_source_buffer with a zero freep reads the
// caller's memory only when the archive is written.
void zipEntries(const QString& path, const QString& password, const QList<QPair<QString, QByteArray>>& entries)
{
    int error = 0;
    // ZIP_TRUNCATE replaces any file already at path.
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_TRUE(za);
    std::vector<QByteArray> keep;
    for (const auto& [name, bytes] : entries) {
        keep.push_back(bytes);
        zip_source_t* src = zip_source_buffer(za, keep.back().constData(), keep.back().size(), 0);
        // Names are stored flagged as UTF-8.
        const zip_int64_t i = zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0);
        if (!password.isEmpty())
            zip_file_set_encryption(za, zip_uint64_t(i), ZIP_EM_TRAD_PKWARE, password.toUtf8().constData());
    }
    // libzip writes the archive only in zip_close, so a failure here means no usable package.
    ASSERT_EQ(zip_close(za), 0);
}

class HostilePackageTest : public PackageTest, public ::testing::WithParamInterface<THostileCase> { };

TEST_P(HostilePackageTest, GivesAnErrorOrASaneOpenAndWritesNothingOutside)
{
    const THostileCase& c = GetParam();
    // A valid workbook with a picture panel whose name climbs out of any folder.
    TfMainExp& w = freshWindow();
    QTemporaryDir pictures;
    const TNormalPage page = buildNormalPage(w, pictures.path());
    ASSERT_TRUE(page.layout);
    // The third panel's name and file name climb out of any folder, so the saved workbook XML
    // carries them into every case below.
    page.layout->Panels()[2]->Name = QStringLiteral("../../evil");
    page.layout->Panels()[2]->FileName = QStringLiteral("../../evil.bmp");
    const QString xml = data.path() + QStringLiteral("/Exp.xml");
    CurrentWorkBook()->SaveToFile(xml, true);
    QTemporaryDir work;
    // The unpack limit is lowered to 16 MiB so HugeMember's 64 MiB member crosses it. It is put
    // back right after Open, before any check can end the test.
    SetUnpackLimit(16 * 1024 * 1024);
    const QString path = c.build(work.path(), xml);

    sink.shown.clear();
    // A fresh window, so Open replaces a clean experiment.
    freshWindow();
    const bool opened = package().Open(path);
    SetUnpackLimit(pkg::kMaxUnpackedBytes);
    EXPECT_EQ(opened, c.opens);
    if (!opened) {
        EXPECT_TRUE(shownStartingWith(LangTexts().Msg_FileReadErr));
        // A refused package leaves no layouts and no unpacked folders behind.
        EXPECT_EQ(CurrentWorkBook()->Layouts().Count(), 0);
        EXPECT_TRUE(leftoverFolders().isEmpty()) << leftoverFolders().join(",").toStdString();
    } else {
        // Saved again: the picture member is named from numbers.
        TSaveRequest request;
        request.PackageFile = work.path() + QStringLiteral("/again.vkp");
        request.Name = QStringLiteral("again");
        // The hooks find pictures by layout index and position, so the climbing panel name plays
        // no part in choosing the file.
        showPictures(page);
        ASSERT_TRUE(package().Save(request));
        // No member of the new package may contain "..".
        for (const QString& member : unzipList(request.PackageFile))
            EXPECT_FALSE(member.contains(QStringLiteral(".."))) << member.toStdString();
    }
    // Places that the "../x" entry or the "../../evil" panel name could reach: the data folder,
    // its parent and the program's TmpDir. None may exist after the open or the save.
    for (const QString& stray :
         {data.path() + "/x", Globals().TmpDir + "x", data.path() + "/evil", data.path() + "/evilpic.bmp",
          QFileInfo(data.path()).absolutePath() + "/evilpic.bmp", Globals().TmpDir + "evilpic.bmp"})
        EXPECT_FALSE(QFileInfo::exists(stray)) << stray.toStdString();
}

const THostileCase kHostile[] = {
    {"WrongPassword", false,
     [](const QString& folder, const QString& xml) {
         const QString p = folder + "/p.vkp";
         // A valid package encrypted with another password.
         ZipFiles(p, QStringLiteral("not-the-password"), {xml});
         return p;
     }},
    {"Truncated", false,
     [](const QString& folder, const QString& xml) {
         const QString p = folder + "/p.vkp";
         ZipFiles(p, Globals().PackagePassword, {xml});
         QFile f(p);
         // The file is cut to half its size, so the zip's central directory is lost.
         f.resize(f.size() / 2);
         return p;
     }},
    {"EntryClimbsOut", false,
     [](const QString& folder, const QString& xml) {
         const QString p = folder + "/p.vkp";
         // A valid workbook next to an entry that climbs out of the unpack folder.
         zipEntries(p, Globals().PackagePassword, {{"Exp.xml", ReadFile(xml)}, {"../x", "x"}});
         return p;
     }},
    {"NoWorkbook", false,
     [](const QString& folder, const QString&) {
         const QString p = folder + "/p.vkp";
         // A readable package with a description but no Exp.xml.
         zipEntries(p, Globals().PackagePassword, {{"exp.txt", "a\r\nb\r\n"}});
         return p;
     }},
    {"NotXml", false,
     [](const QString& folder, const QString&) {
         const QString p = folder + "/p.vkp";
         // An Exp.xml that is not well-formed XML.
         zipEntries(p, Globals().PackagePassword, {{"Exp.xml", "<workbook><unclosed>"}});
         return p;
     }},
    {"HugeMember", false,
     [](const QString& folder, const QString& xml) {
         const QString p = folder + "/p.vkp";
         // A 64 MiB member of zeros, over the 16 MiB limit the test sets; zeros compress well, so
         // the package file stays small.
         zipEntries(p, Globals().PackagePassword,
                    {{"Exp.xml", ReadFile(xml)}, {"big.bin", QByteArray(64 << 20, '\0')}});
         return p;
     }},
    {"UpperCaseMembers", true,
     [](const QString& folder, const QString& xml) {
         // Upper-case member and package names must still open.
         const QString p = folder + "/P.VKP";
         zipEntries(p, Globals().PackagePassword, {{"EXP.XML", ReadFile(xml)}, {"EXP.TXT", "a\r\nb\r\n"}});
         return p;
     }},
    {"PanelNameClimbsOut", true,
     [](const QString& folder, const QString& xml) {
         const QString p = folder + "/p.vkp";
         // The package itself is sound, and only the workbook inside it carries the climbing panel
         // name.
         ZipFiles(p, Globals().PackagePassword, {xml});
         return p;
     }},
};

INSTANTIATE_TEST_SUITE_P(Packages, HostilePackageTest, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace qlxtest
