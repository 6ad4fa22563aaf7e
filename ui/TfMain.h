// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The start window: the program's main window. It holds the experiment window while
// an experiment is open, begins, opens, imports and ends experiments, keeps the
// recent-experiments bar, starts the companion programs and opens calibration and the
// settings. Main thread only.

#include <QMainWindow>
#include <QPointer>

#include <functional>

#include "ui/exp/TfMainExp.h"

class QAction;
class QLabel;
class QMenu;
class QStatusBar;

namespace qlx {

class TMainTitleBar;
class TRecentBar;
class TSkinController;
class TUserGuideWindow;

class TfMain : public QMainWindow {
    Q_OBJECT
public:
    // Opening a package, importing a stored-data file and importing a CSV table come
    // from the units that read those files. Each reads and checks its file first and
    // only then replaces the open experiment (CloseExperiment, NewExperimentWindow),
    // so a file that cannot be read costs nothing; true when the file was taken.
    // Until one is registered its action and its recent entries stay disabled.
    using TFileReader = std::function<bool(class TfMain& main, const QString& path)>;
    using TPackageOpener = TFileReader;
    using TStoredDataImporter = TFileReader;
    static void SetPackageOpener(TPackageOpener opener);
    static void SetStoredDataImporter(TStoredDataImporter importer);
    static void SetCsvImporter(TFileReader importer);
    // Told each time the user has answered for the open experiment and it was closed
    // (saved or given up): what was kept against a crash may go.
    static void SetExperimentGivenUpHook(std::function<void()> hook);

    // `skin` is the language module's skin controller, for the settings preview. With
    // `showWhileSettingUp` the window shows itself, and is painted, before its first
    // experiment window is made and waits for the collector to settle (the program's
    // start), instead of when its maker shows it.
    explicit TfMain(TSkinController* skin = nullptr, QWidget* parent = nullptr, bool showWhileSettingUp = false);
    ~TfMain() override;

    // False when the open experiment stays (the person said Cancel). Unsaved work is
    // offered for saving first (Save / Don't save / Cancel); nothing is asked when
    // there is none, or when the caller has asked already (offerToSave false).
    bool NewExperimentWindow();
    bool CloseExperiment(bool offerToSave = true);
    void OpenExperimentFile(const QString& path);
    // A stored-data file, or a CSV table (".csv", letter case aside).
    void ImportDataFile(const QString& path);
    // A package to open or a stored run to import that comes from outside the window
    // (the command line, or a later start of the program): opened as a recent entry
    // is, once no dialog or step of the program is open, and the bar is reloaded.
    void OpenDocument(const QString& path);
    void AddHistory(const QString& caption, const QString& path);
    void LoadHistory();
    // The recent files, in the order of the bar's buttons.
    QStringList HistoryFiles() const;
    QString HistoryIniPath() const;

    TfMainExp* ExperimentWindow() const { return m_exp; }
    TMainTitleBar* TitlePanel() const { return m_title; }
    TRecentBar* OutlookBar() const { return m_recent; }
    // True while one of this window's own steps runs and pumps events.
    static bool Busy();

    // How the program ends when the settings asked for a restart (the restart flag is
    // set before). By default the message loop ends; tests watch instead.
    void SetQuitHandler(std::function<void()> handler) { m_quit = std::move(handler); }

    // The user guide in the interface language, in its own window; null (after an
    // error message) when the program folder has no guide for it.
    TUserGuideWindow* ShowUserGuide();

    // A key as the window's key preview sees it; true when it was used.
    bool HandleKey(int qtKey);

    QAction* actNewExpr = nullptr;
    QAction* actOpenExpr = nullptr;
    QAction* actFinishExpr = nullptr;
    QAction* actImport = nullptr;
    QAction* actImportCsv = nullptr;
    QAction* actExport = nullptr;
    QAction* actCalibration = nullptr;
    QAction* actParame = nullptr;
    QAction* actAbout = nullptr;
    QAction* actGuide = nullptr;
    QAction* actCCD = nullptr;
    QAction* actSound = nullptr;
    QAction* actExit = nullptr;
    QAction* actShowSensors = nullptr;
    QAction* actShowControlPanel = nullptr;
    QAction* actShowAll = nullptr;
    QAction* actHideAll = nullptr;

    QMenu* mFile = nullptr;
    QMenu* mSettings = nullptr;
    QMenu* mHelp = nullptr;
    QMenu* MainPop = nullptr;
    QWidget* ViewPanel = nullptr;
    QLabel* StatusLeft = nullptr;
    QLabel* StatusRight = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createActions();
    void createMenus();
    void updateActions();
    void openExperiment();
    void importExperiment();
    void importCsv();
    // The action's file chooser, then the import of the chosen file.
    void importChosen(const QAction& action, const QString& filter);
    void startReadoutTool();
    void calibrate();
    void settings();
    void startAndClose(int companion);
    void exitProgram();
    // Ends the open experiment without asking (the program quits).
    void endExperimentNow();
    void recentChosen(const QString& path);
    void viewToggled();
    void showAllBars();
    void hideAllBars();
    void reopenReleasedLink();
    // Shows the window and returns once it has been painted.
    void showBeforeExperiment();
    bool canOpen(const QString& path) const;
    void openPendingDocument();

    TSkinController* m_skin;
    bool m_holdBackExperiment = false;
    TMainTitleBar* m_title = nullptr;
    TRecentBar* m_recent = nullptr;
    QPointer<TfMainExp> m_exp;
    QPointer<TUserGuideWindow> m_guide;
    bool m_linkReleased = false;
    QString m_pendingDocument;
    std::function<void()> m_quit;
};

} // namespace qlx
