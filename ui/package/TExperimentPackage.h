// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Saving an experiment as one package file and opening it again, for one experiment
// window. The package holds, in this order: the workbook XML, the report, a short
// description, the experiment guide with its pictures, the captured video and the
// pictures of picture panels, each under its bare name.
//
// Main thread only. The report is the window's report editor's and the pictures are
// the picture panels'; tests put TPackageHooks in their place.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "engine/workbook/TWorkBookDocument.h"

namespace qlx {

class TfMain;
class TfMainExp;
struct TLayoutPanelInfo;

// A package read and checked before anything of an open experiment is touched: its
// members unpacked into a folder of their own under the temporary folder, its
// workbook parsed. A workbook XML file is read as it is.
struct TReadPackage {
    QString Path;
    QString Xml;    // the workbook file (of a package: its place in the folder, unwritten)
    QString Folder; // the unpacked folder, removed again when the package is given up
    TWorkBookDocument Document;

    // Gives the package up: its unpacked folder goes.
    void Discard();
};

// Throws EZipError or EXmlError when the file cannot be read; nothing is left behind
// then.
std::unique_ptr<TReadPackage> ReadPackage(const QString& path);

// The start window's open, for the menu, the recent list and the command line: the
// package is read and checked first, so that a file that cannot be read leaves the
// open experiment exactly as it was and says so in one text; then the experiment is
// closed (unsaved work is offered for saving) and the package shown in a fresh
// window. True when it was opened.
bool OpenPackageFile(TfMain& main, const QString& path);

// Each hook that is set replaces the window's own part.
struct TPackageHooks {
    // The report was generated in this window (its button is marked).
    std::function<bool(TfMainExp&)> ReportGenerated;
    // The report editor writes or reads the report file; false on failure.
    std::function<bool(TfMainExp&, const QString& path)> SaveReportFile;
    std::function<bool(TfMainExp&, const QString& path)> LoadReportFile;
    // The file a picture panel shows, or empty when it shows none.
    std::function<QString(TfMainExp&, const TLayoutPanelInfo&)> PictureFile;
};
void SetPackageHooks(TPackageHooks hooks);
const TPackageHooks& PackageHooks();

// What the save dialog hands back.
struct TSaveRequest {
    QString PackageFile;
    QString Name;
    bool Template = false;
    bool GuideConverted = false;
    QString GuideFolder;
    QStringList GuideFiles;
};

class TExperimentPackage : public QObject {
    Q_OBJECT
public:
    // The package state of a window, made on first use and freed with the window.
    static TExperimentPackage& Of(TfMainExp& window);
    ~TExperimentPackage() override;

    // The save button: the dialog, then the save. True when a package was written
    // (false when the person cancelled or the save failed).
    bool SaveClicked();
    // The nine steps with their progress form; true when the package was written.
    // Failures show "保存失败。" and leave an earlier package file as it was.
    bool Save(const TSaveRequest& request);
    // Opens a package (or a workbook XML file) into this fresh window; false with an
    // error shown when it cannot be read.
    bool Open(const QString& path);
    // Shows a package read beforehand in this fresh window.
    bool Open(TReadPackage& package);

    // Where an opened package was unpacked ("" for a new experiment).
    QString ExperimentFolder() const;
    // Shows an HTML page in the help sheet.
    void ShowGuide(const QString& page);

private:
    explicit TExperimentPackage(TfMainExp& window);
    void saveSteps(const TSaveRequest& request, const QString& temp, class TFrmStatus& status);
    // A picture to store: a file, or the bytes a picture panel holds.
    struct TPictureSource {
        QString File;
        QByteArray Bytes;
        QString Extension; // without the dot; empty when there is no picture
    };
    void assignPictureMembers(std::vector<TPictureSource>& sources, QStringList& members);
    TPictureSource pictureOf(const TLayoutPanelInfo& panel) const;
    void showReportTab(bool activate);
    void dropUnpackedFolder();

    TfMainExp& m_window;
    QString m_guideFolder;
    // Where the opened package was unpacked; it belongs to the experiment shown.
    QString m_unpackedFolder;
};

} // namespace qlx
