#pragma once

// Saving an experiment as one package file and opening it again, for one experiment
// window. The package holds, in this order: the workbook XML, the report, a short
// description, the experiment guide with its pictures, the captured video and the
// pictures of picture panels, each under its bare name.
//
// Main thread only. The report editor and the picture panels are reached through
// TPackageHooks, which their own units register; without them a package keeps what
// the opened experiment brought (its report file, its pictures).

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

namespace qlx {

class TfMainExp;
struct TLayoutPanelInfo;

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

    // The save button: the dialog, then the save.
    void SaveClicked();
    // The nine steps with their progress form; true when the package was written.
    // Failures show "保存失败。" and leave an earlier package file as it was.
    bool Save(const TSaveRequest& request);
    // Opens a package (or a workbook XML file) into this fresh window; false with an
    // error shown when it cannot be read.
    bool Open(const QString& path);

    // Where an opened package was unpacked ("" for a new experiment).
    QString ExperimentFolder() const;
    // Shows an HTML page in the help sheet.
    void ShowGuide(const QString& page);

private:
    explicit TExperimentPackage(TfMainExp& window);
    void saveSteps(const TSaveRequest& request, const QString& temp, class TFrmStatus& status);
    void assignPictureMembers(QStringList& pictureSources, QStringList& pictureMembers);
    void showReportTab(bool activate);

    TfMainExp& m_window;
    QString m_guideFolder;
};

} // namespace qlx
