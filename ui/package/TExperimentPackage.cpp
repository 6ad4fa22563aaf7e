// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TExperimentPackage.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <exception>

#include "TFrmDoSave.h"
#include "engine/columns/TColumnManager.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/core/uPubFunction.h"
#include "engine/core/uZipArchive.h"
#include "engine/startup/TAppObjects.h"
#include "engine/startup/uDerivedVariables.h"
#include "engine/workbook/TLayout.h"
#include "engine/workbook/TLayouts.h"
#include "engine/workbook/TViewManager.h"
#include "engine/workbook/TWorkBook.h"
#include "engine/workbook/TWorkbookProperty.h"
#include "engine/workbook/uWorkBookScratch.h"
#include "uPackageFiles.h"
#include "ui/TfMain.h"
#include "ui/exp/TExpViewWindowFactory.h"
#include "ui/exp/TExpWindowParts.h"
#include "ui/exp/TFreePanel.h"
#include "ui/exp/TLayoutPages.h"
#include "ui/exp/TRunControl.h"
#include "ui/exp/TfMainExp.h"
#include "ui/exp/uAcquireParking.h"
#include "ui/exp/uExpHelpers.h"
#include "ui/forms/TFrmStatus.h"
#include "ui/forms/TFrmWorkProgress.h"
#include "ui/media/TMediaPanels.h"
#include "ui/report/TfReportEditor.h"
#include "widgets/uSeams.h"

namespace qlx {

namespace {
// Process-wide, shared by every experiment window; each member left unset makes the code below
// fall back to the window's own report editor or picture panels.
TPackageHooks g_hooks;

// The words shown under "file read error": the unpacker's own in the chosen
// language; other failures carry English details that are left out.
QString errorText(const std::exception& e)
{
    if (const auto* zip = dynamic_cast<const EZipError*>(&e))
        return zip->UserText();
    if (const auto* tooLarge = dynamic_cast<const EXmlTooLarge*>(&e))
        return tooLarge->UserText();
    return {};
}

void pump()
{
    // Input events are excluded so the progress or status form can repaint while clicks and keys
    // cannot reach the window in the middle of a save or an open.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool isNormal(const TLayout& layout)
{
    // Compared without case, so "normal" and "NORMAL" both count as a normal page.
    return layout.Type.compare(TLayout::kTypeNormal, Qt::CaseInsensitive) == 0;
}

bool isPicture(const TLayoutPanelInfo& panel)
{
    return panel.Style.compare(TLayoutPanelInfo::kStylePicture, Qt::CaseInsensitive) == 0;
}

// Thrown inside the save so that every failure takes one way out.
struct TSaveFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Turns a false result into a TSaveFailure carrying the step's name; Save catches every exception
// alike and shows only the general save error, so the name is never shown.
void require(bool ok, const char* what)
{
    if (!ok)
        throw TSaveFailure(what);
}
} // namespace

void SetPackageHooks(TPackageHooks hooks)
{
    // Replaces all four hooks at once; passing a default-made TPackageHooks brings back the
    // window's own parts for each of them.
    g_hooks = std::move(hooks);
}
const TPackageHooks& PackageHooks()
{
    return g_hooks;
}

TExperimentPackage& TExperimentPackage::Of(TfMainExp& window)
{
    // The constructor is private, so Of is the only maker; the object is a direct child of the
    // window, found again here on later calls and deleted with the window.
    if (auto* existing = window.findChild<TExperimentPackage*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new TExperimentPackage(window);
}

TExperimentPackage::TExperimentPackage(TfMainExp& window)
    : QObject(&window)
    , m_window(window)
{ }

QString TExperimentPackage::ExperimentFolder() const
{
    return m_window.Parts().experimentFolder;
}

// A guide converted here and the package unpacked here belong to this window.
TExperimentPackage::~TExperimentPackage()
{
    // A guide converted by an earlier save lives until the window goes, since the help sheet may
    // still show it.
    if (!m_guideFolder.isEmpty())
        DeleteFolder(m_guideFolder);
    dropUnpackedFolder();
}

// An unpacked package may take hundreds of megabytes: it goes with its experiment,
// not only when the program ends.
void TExperimentPackage::dropUnpackedFolder()
{
    if (m_unpackedFolder.isEmpty())
        return;
    // The video found in it is gone with it.
    QString& video = Globals().CurrentVideoFile;
    // The added '/' keeps a folder whose name merely begins with the unpacked folder's name from
    // matching; a video outside the unpacked folder stays the current one.
    if (!video.isEmpty() && QFileInfo(video).canonicalFilePath().startsWith(m_unpackedFolder + u'/'))
        video.clear();
    DeleteFolder(m_unpackedFolder);
    // Cleared so a second call does nothing; Open and the destructor both call this.
    m_unpackedFolder.clear();
}

// ---- save ---------------------------------------------------------------------------

bool TExperimentPackage::SaveClicked()
{
    TExpWindowParts& p = m_window.Parts();
    TWorkBook* wb = CurrentWorkBook();
    // No save while the mould button is disabled or there is no workbook.
    if (!p.btnMould->isEnabled() || !wb)
        return false;
    // 1
    m_window.StorePanelGeometry();
    // 2
    TFrmDoSave dialog(&m_window);
    // The dialog is told whether the experiment folder holds a guide page, found without regard to
    // case.
    dialog.SetHasGuide(!FindFileCaseless(m_window.Parts().experimentFolder, QStringLiteral("exp.htm")).isEmpty());
    if (!wb->Property().Name.isEmpty())
        dialog.SetExperimentName(wb->Property().Name);
    // ExecModal runs a nested event loop in which the window may be closed and destroyed; the
    // QPointer is then null and m_window is not touched again.
    QPointer<TfMainExp> self(&m_window);
    ExecModal(dialog);
    if (!self)
        return false;
    // 3
    TSaveRequest request;
    request.PackageFile = dialog.PackageFile();
    request.Name = dialog.ExperimentName();
    request.Template = dialog.IsTemplate();
    request.GuideConverted = dialog.GuideConverted();
    request.GuideFolder = dialog.GuideFolder();
    request.GuideFiles = dialog.GuideFiles();
    // A newly converted guide replaces the one kept from an earlier save: the old folder is
    // deleted unless the dialog handed back the same folder, and the new one is kept until the
    // window goes.
    if (request.GuideConverted) {
        if (!m_guideFolder.isEmpty() && m_guideFolder != request.GuideFolder)
            DeleteFolder(m_guideFolder);
        m_guideFolder = request.GuideFolder;
        ShowGuide(request.GuideFolder + pkg::kGuide);
        p.pgcLayouts->setCurrentWidget(p.tabHelp);
    }
    // 4
    if (request.PackageFile.isEmpty())
        return false;
    const bool saved = Save(request);
    // Lets the closed status form and the message box's aftermath repaint before returning to the
    // caller.
    pump();
    return saved;
}

bool TExperimentPackage::Save(const TSaveRequest& request)
{
    TWorkBook* wb = CurrentWorkBook();
    if (!wb || request.PackageFile.isEmpty())
        return false;
    TBusyGuard busy;
    const TGlobals& g = Globals();
    // TmpDir is joined as it is, so it must already end in a separator; without it the system
    // temporary path plus '/' is used, e.g. "/tmp/save-<guid>/".
    const QString base = g.TmpDir.isEmpty() ? QDir::tempPath() + u'/' : g.TmpDir;
    // A fresh GUID per save gives a working folder that no other save shares.
    QString guid = NewGuidString();
    guid.remove(u'{').remove(u'}');
    const QString temp = base + QStringLiteral("save-") + guid + u'/';
    bool ok = false;
    {
        // The status form lives only in this block, so it is closed before the error or success
        // message appears.
        TFrmStatus status(&m_window);
        status.Start(0, 10, LangTexts().USaving);
        status.show();
        pump();
        try {
            saveSteps(request, temp, status);
            ok = true;
        } catch (const std::exception&) {
        } catch (...) { }
    }
    // Removed whether the save worked or not; the members were already packed into the package
    // file by then.
    DeleteFolder(temp);
    if (!ok) {
        ShowError(LangTexts().USaveError);
        return false;
    }
    // What the package holds is kept now; a template keeps no rows, so rows the
    // experiment still holds remain unsaved work.
    wb->ClearModified();
    // A template drops the rows, so if any column still holds items the experiment is marked
    // modified again right after being cleared.
    if (request.Template) {
        for (const TColumnPtr& column : wb->Columns().Columns())
            if (column->ItemCount() > 0) {
                wb->MarkModified();
                break;
            }
    }
    // The recent list learns of the package only once it exists.
    if (auto* main = qobject_cast<TfMain*>(m_window.window())) {
        main->AddHistory(request.Name, request.PackageFile);
        main->LoadHistory();
    }
    ShowInfo(LangTexts().frmMain_SaveOK);
    return true;
}

void TExperimentPackage::saveSteps(const TSaveRequest& request, const QString& temp, TFrmStatus& status)
{
    TWorkBook& wb = *CurrentWorkBook();
    TExpWindowParts& p = m_window.Parts();
    QStringList list;
    // Each step advances the status form by one toward the 10 set in Save and repaints it.
    const auto step = [&status] {
        status.Step();
        pump();
    };
    // 1
    require(QDir().mkpath(temp), "temporary folder");
    step();
    // 2
    m_window.StoreSplitPositions();
    step();
    // 3: the picture members are named before the XML records them.
    std::vector<TPictureSource> pictureSources;
    QStringList pictureMembers;
    // Must run before WorkBookZipMember: it writes each picture panel's FileName, and the workbook
    // XML made next records those member names.
    assignPictureMembers(pictureSources, pictureMembers);
    TWorkbookProperty& property = wb.Property();
    property.Name = request.Name;
    property.Version = QStringLiteral("1.0");
    property.Author = QStringLiteral("XXX");
    property.CreateTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The sampling frequency is stored as the index of the shown interval in the run control's
    // list; -1 (no run control, or text not in the list) keeps the stored value.
    const int row = p.Run ? p.Run->Intervals().indexOf(p.cbShowFreq->currentText()) : -1;
    if (row >= 0)
        property.Frequency = row;
    // Only the package has to reach the disk: the workbook goes into it deflated as
    // it is spelt, the other members are packed from the folder and removed.
    std::vector<TMadeMember> made;
    // The workbook member is made in memory here rather than written into the working folder; it
    // is packed with the rest in step 8.
    made.push_back(WorkBookZipMember(wb, pkg::kWorkbook, !request.Template, Globals().PackagePassword));
    if (p.HostExperimentName)
        p.HostExperimentName->setText(property.Name);
    step();
    // 4
    if (!request.Template) {
        const QString report = temp + pkg::kReport;
        // A hook or the window's report editor decides; the report is packed only when it was
        // generated, and a failed or missing write fails the save.
        if (g_hooks.SaveReportFile || p.Report1) {
            if (g_hooks.ReportGenerated ? g_hooks.ReportGenerated(m_window) : p.reportGenerated) {
                const bool written = g_hooks.SaveReportFile ? g_hooks.SaveReportFile(m_window, report)
                                                            : p.Report1->SaveReportFile(report);
                require(written && QFileInfo(report).isFile(), "report");
                list.append(report);
            }
        } else if (const QString carried = FindFileCaseless(m_window.Parts().experimentFolder, pkg::kReport);
                   !carried.isEmpty()) {
            // Without the report editor the opened experiment's report goes on as it came.
            require(QFile::copy(carried, report), "report");
            list.append(report);
        }
    }
    step();
    // 5
    if (request.GuideConverted) {
        const QString text = temp + pkg::kDescription;
        require(WriteDescriptionFile(text, QStringLiteral("Exp")), "description");
        list.append(text);
        list.append(request.GuideFiles);
    } else {
        if (const QString carried = FindFileCaseless(m_window.Parts().experimentFolder, pkg::kDescription);
            !carried.isEmpty()) {
            list.append(carried);
        } else {
            const QString text = temp + pkg::kDescription;
            require(WriteDescriptionFile(text, property.Name), "description");
            list.append(text);
        }
        if (const QString guide = FindFileCaseless(m_window.Parts().experimentFolder, pkg::kGuide); !guide.isEmpty()) {
            list.append(guide);
            // The guide's support files are the pictures and other files its page uses, packed
            // beside it.
            list.append(GuideSupportFiles(guide));
        }
    }
    step();
    // 6
    if (wb.HasCapturePanel() && !Globals().CurrentVideoFile.isEmpty()) {
        const QString video = temp + pkg::kVideo;
        QFile::copy(Globals().CurrentVideoFile, video);
        if (QFileInfo(video).isFile())
            list.append(video);
    }
    step();
    // 7
    for (std::size_t i = 0; i < pictureSources.size(); ++i) {
        const QString target = temp + pictureMembers[int(i)];
        const TPictureSource& source = pictureSources[i];
        // Bytes held by a panel are written out; a short write counts as a failure.
        if (source.File.isEmpty()) {
            QFile out(target);
            require(out.open(QIODevice::WriteOnly) && out.write(source.Bytes) == source.Bytes.size(), "picture");
        } else {
            require(QFile::copy(source.File, target), "picture");
        }
        list.append(target);
    }
    step();
    // 8
    ZipFiles(request.PackageFile, Globals().PackagePassword, std::move(made), list);
    step();
    // 9 (the caller removes the folder whatever happened)
    step();
}

// Every picture panel of a "NORMAL" page that shows a picture: the picture, and the
// member it is stored under, which its record's FileName takes.
void TExperimentPackage::assignPictureMembers(std::vector<TPictureSource>& sources, QStringList& members)
{
    TWorkBook& wb = *CurrentWorkBook();
    for (const auto& layout : wb.Layouts().Items()) {
        if (!isNormal(*layout))
            continue;
        for (const auto& panel : layout->Panels()) {
            if (!isPicture(*panel))
                continue;
            TPictureSource source = pictureOf(*panel);
            // A panel with no picture gets no member, and its FileName is left as it was.
            if (source.Extension.isEmpty())
                continue;
            // The member name comes from the page index, the panel number and the picture's
            // extension, so two panels never share a member.
            members.append(PictureMemberName(layout->Index, panel->PanelNumber(), source.Extension));
            // The record now names the member, which is what the saved XML and a later open see.
            panel->FileName = members.back();
            sources.push_back(std::move(source));
        }
    }
}

TExperimentPackage::TPictureSource TExperimentPackage::pictureOf(const TLayoutPanelInfo& panel) const
{
    TPictureSource source;
    // With the hook set, only its file is used, and the panels' held bytes are not looked at.
    if (g_hooks.PictureFile) {
        source.File = g_hooks.PictureFile(m_window, panel);
    } else {
        // The picture panel keeps the bytes of the picture it shows.
        for (TFLayoutImagePanel* image : m_window.findChildren<TFLayoutImagePanel*>()) {
            const auto* frame = qobject_cast<TFreePanel*>(image->parentWidget());
            // The image panel belongs to this record when its parent frame's record is this very
            // object (an address comparison), not merely one with the same name.
            if (!frame || &frame->Record() != &panel || image->Extension().isEmpty())
                continue;
            source.Bytes = image->PictureBytes();
            // The extension is stored without its dot: ".png" becomes "png".
            source.Extension = image->Extension().mid(image->Extension().startsWith(u'.') ? 1 : 0);
            // Held bytes are returned at once, skipping the file check below, since File stays
            // empty.
            return source;
        }
        // A bare stored name is looked up in the experiment folder without regard to case; a name
        // with a path is not looked up.
        if (!panel.FileName.isEmpty() && !panel.FileName.contains(u'/') && !panel.FileName.contains(u'\\'))
            source.File = FindFileCaseless(m_window.Parts().experimentFolder, panel.FileName);
    }
    // No file, or a path that is not a regular file, gives an empty source whose empty Extension
    // makes the caller skip the panel.
    if (source.File.isEmpty() || !QFileInfo(source.File).isFile())
        return {};
    // The extension is the last suffix: "a.b.jpg" gives "jpg".
    source.Extension = QFileInfo(source.File).suffix();
    return source;
}

// ---- open ---------------------------------------------------------------------------

void TReadPackage::Discard()
{
    if (!Folder.isEmpty())
        DeleteFolder(Folder);
    // Cleared so a second Discard does nothing.
    Folder.clear();
}

std::unique_ptr<TReadPackage> ReadPackage(const QString& path)
{
    auto package = std::make_unique<TReadPackage>();
    package->Path = path;
    package->Xml = ReadExperimentFile(path, package->Document);
    package->Folder = UnpackedFolderOf(package->Xml);
    return package;
}

namespace {

// The one text a package that cannot be read gives, in the chosen language. The
// package is unpacked and parsed on a worker while a progress window offers Cancel;
// a cancelled read leaves nothing behind and says nothing.
std::unique_ptr<TReadPackage> readOrSay(const QString& path, QWidget* parent)
{
    QString detail;
    try {
        std::unique_ptr<TReadPackage> package;
        // Run returns false when the reading is cancelled; the worker may have finished first, so
        // a package it made has its folder deleted before returning.
        if (!TFrmWorkProgress::Run(parent, LangTexts().UReadingFile, [&] { package = ReadPackage(path); })) {
            if (package)
                package->Discard();
            return nullptr;
        }
        return package;
    } catch (const std::exception& e) {
        // Only the unpacker's own texts are kept as detail; any other failure shows the general
        // message alone.
        detail = errorText(e);
    }
    // With a detail the message becomes two lines, the general text and then the detail under it.
    ShowError(detail.isEmpty() ? LangTexts().Msg_FileReadErr : LangTexts().Msg_FileReadErr + u'\n' + detail);
    return nullptr;
}

} // namespace

bool OpenPackageFile(TfMain& main, const QString& path)
{
    std::unique_ptr<TReadPackage> package = readOrSay(path, &main);
    if (!package)
        return false;
    // If closing the current experiment or making the new window fails, the unpacked folder is
    // deleted and nothing is opened.
    if (!main.CloseExperiment() || !main.NewExperimentWindow() || !main.ExperimentWindow()) {
        package->Discard();
        return false;
    }
    // The window's package object takes the unpacked folder over from here on.
    return TExperimentPackage::Of(*main.ExperimentWindow()).Open(*package);
}

bool TExperimentPackage::Open(const QString& path)
{
    std::unique_ptr<TReadPackage> package = readOrSay(path, &m_window);
    return package && Open(*package);
}

bool TExperimentPackage::Open(TReadPackage& package)
{
    TExpWindowParts& p = m_window.Parts();
    TWorkBook* wb = CurrentWorkBook();
    if (!wb) {
        package.Discard();
        return false;
    }
    TBusyGuard busy;
    QPointer<TfMainExp> self(&m_window);
    // 1: a new workbook, whose data thread stays suspended until the file is read, so
    // that no column of a plugged sensor comes before the file's own.
    p.TimerRefreshSensor->stop();
    // Acquisition is stopped and given at most 2000 ms to park before the workbook it belongs to
    // is destroyed.
    wb->StopAcquisition();
    WaitAcquisitionParked(wb->Acquisition(), std::chrono::milliseconds(2000));
    // Reset first, so the old workbook is gone before the new one is constructed and the two never
    // exist together.
    App().CurrentWorkBook.reset();
    App().CurrentWorkBook = std::make_unique<TWorkBook>(&m_window);
    wb = CurrentWorkBook();
    wb->SetExperimentWindow(&m_window);
    wb->SetWindowFactory(p.Factory.get());
    // Making the workbook may run events that close the window; the package's folder is then
    // deleted here.
    if (!self) {
        package.Discard();
        return false;
    }
    // The experiment it held is gone, and with it the package it came from.
    dropUnpackedFolder();
    m_unpackedFolder = package.Folder;
    p.TimerRefreshSensor->start();
    // 2, 3: read and checked already.
    const QString xml = package.Xml;
    // The experiment folder is the workbook file's folder with a trailing '/', which is what
    // FindFileCaseless and picture loading join names onto.
    m_window.Parts().experimentFolder = QFileInfo(xml).absolutePath() + u'/';
    try {
        // On failure the folder is deleted and forgotten, and the empty workbook's data thread is
        // resumed so the window still works.
        wb->Load(package.Document, true);
    } catch (const std::exception&) {
        package.Discard();
        m_unpackedFolder.clear();
        m_window.Parts().experimentFolder.clear();
        // The experiment stays an empty one that works: its data thread runs.
        if (wb->Acquisition())
            wb->Acquisition()->RequestStop();
        wb->ResumeDataThread();
        ShowError(LangTexts().Msg_FileReadErr);
        return false;
    }
    // The folder already belongs to this object, so it is not discarded here.
    if (!self)
        return false;
    // 4
    ClearDerivedVariables(kDerivedAll);
    RegisterPhotogateVariables();
    RegisterRotationVariables();
    RegisterAccelerationVariables();
    // 5
    if (p.HostExperimentName) {
        p.HostExperimentName->setText(wb->Property().Name);
        p.HostExperimentName->setToolTip(wb->Property().CreateTime);
    }
    // 6
    if (wb->Acquisition())
        wb->Acquisition()->RequestStop();
    // Resumed only after loading, so the file's columns come before those of any sensor plugged
    // in.
    wb->ResumeDataThread();
    // 7
    const int frequency = wb->Property().Frequency;
    // Only stored indices 0 to 19 are taken; any other value keeps the current sampling index.
    if (frequency >= 0 && frequency < 20)
        Globals().SamplingIndex = frequency;
    wb->ShowAll();
    wb->Views().ApplyAxisRanges();
    wb->Views().RefreshDue();
    m_window.ApplyStoredSampling();
    // 8
    const QString guide =
        FindFileCaseless(QFileInfo(xml).absolutePath(), QFileInfo(xml).completeBaseName() + QStringLiteral(".htm"));
    if (!guide.isEmpty())
        ShowGuide(guide);
    // 9
    if (const QString report = FindFileCaseless(m_window.Parts().experimentFolder, pkg::kReport);
        !report.isEmpty() && (g_hooks.LoadReportFile || p.Report1)) {
        showReportTab(true);
        const bool loaded =
            g_hooks.LoadReportFile ? g_hooks.LoadReportFile(m_window, report) : p.Report1->LoadReportFile(report);
        if (!loaded)
            ShowError(LangTexts().Msg_FileReadErr);
    }
    // 10
    if (const QString video = FindFileCaseless(m_window.Parts().experimentFolder, pkg::kVideo); !video.isEmpty())
        Globals().CurrentVideoFile = video;
    // 11
    p.btnToReplay->setEnabled(true);
    if (QWidget* first = p.Pages->PageOf(wb->Layouts().FirstIndex()))
        p.pgcLayouts->setCurrentWidget(first);
    // As opened, the experiment is the one on disk.
    wb->ClearModified();
    return true;
}

void TExperimentPackage::ShowGuide(const QString& page)
{
    TExpWindowParts& p = m_window.Parts();
    QTextBrowser* browser = p.WebBrowser;
    // A page from a file: local pictures only, links never followed.
    browser->setOpenExternalLinks(false);
    browser->setOpenLinks(false);
    // Relative pictures in the page are found beside it.
    browser->setSearchPaths({QFileInfo(page).absolutePath()});
    browser->setSource(QUrl::fromLocalFile(page));
    QTabWidget* tabs = p.pgcLayouts;
    const int help = tabs->indexOf(p.tabHelp);
    const int report = tabs->indexOf(p.tabReport);
    const bool reportShown = tabs->isTabVisible(report);
    // The help tab moves to the last place, or to the second-to-last when the report tab is
    // visible: with five tabs and the report shown it goes to index 3.
    tabs->tabBar()->moveTab(help, reportShown ? tabs->count() - 2 : tabs->count() - 1);
    // The move can leave the report before help; it is then moved to the last place, so the report
    // always ends up last.
    if (reportShown && tabs->indexOf(p.tabReport) != tabs->count() - 1)
        tabs->tabBar()->moveTab(tabs->indexOf(p.tabReport), tabs->count() - 1);
    tabs->setTabVisible(tabs->indexOf(p.tabHelp), true);
}

void TExperimentPackage::showReportTab(bool activate)
{
    TExpWindowParts& p = m_window.Parts();
    QTabWidget* tabs = p.pgcLayouts;
    // The report tab always ends up last and visible; it becomes the current tab only when
    // activate is true.
    tabs->tabBar()->moveTab(tabs->indexOf(p.tabReport), tabs->count() - 1);
    tabs->setTabVisible(tabs->indexOf(p.tabReport), true);
    if (activate)
        tabs->setCurrentWidget(p.tabReport);
}

} // namespace qlx
