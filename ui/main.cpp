// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main block of QLX: one instance at a time (unless restarting itself), the
// language module, the welcome window while the application objects are made, the
// start window and the message loop.

#include <QApplication>
#include <QTimer>

#include <memory>

#include "TdmLanguages.h"
#include "TfMain.h"
#include "base/TIniFile.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/TSingleInstance.h"
#include "engine/core/TTmpFolderUse.h"
#include "engine/core/uMsgBox.h"
#include "engine/journal/TJournalFile.h"
#include "engine/journal/TJournalKeeper.h"
#include "engine/startup/TAppObjects.h"
#include "engine/startup/uCommandLine.h"
#include "ui/forms/TfWelcome.h"
#include "ui/import/uImportActions.h"
#include "ui/main/TFileHandOver.h"
#include "ui/main/TSelfCheck.h"
#include "ui/main/uFirstPaintProbe.h"
#include "ui/main/uRunRecovery.h"
#include "ui/package/uPackageActions.h"
#include "widgets/TQtMessageSink.h"

using namespace qlx;

namespace {

const TProgramInfo kProgramInfo{"qlx", QLX_VERSION_TEXT, "[FILE]",
                                "Records, shows and analyses school science experiments with the sensors of a\n"
                                "six-channel data collector.\n"
                                "\n"
                                "FILE is an experiment package (.vkp) to open or a stored run (.zqv) to import;\n"
                                "when QLX is already running, the file opens there."};

// How long a later start waits for the running instance to take its file.
constexpr int kHandOverWaitMs = 10000;

} // namespace

int main(int argc, char** argv)
{
    if (PrintInfoOption(argc, argv, kProgramInfo))
        return 0;
    // Only the FFmpeg media backend plays and records AVI here; a user's choice stands.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QApplication app(argc, argv);
    InitGlobalPaths();
    // Automated runs read the messages on standard error instead of modal boxes.
    TQtMessageSink sink;
    if (qEnvironmentVariableIsEmpty("QLX_NONINTERACTIVE"))
        SetMessageSink(&sink);

    // A single argument that names a package or a stored run is opened; any other
    // single argument marks the start as QlxExp.
    const QStringList arguments = QCoreApplication::arguments();
    const QString document = arguments.size() == 2 ? TFileHandOver::OpenableFile(arguments[1]) : QString();

    TSingleInstance instance;
    const bool restarting = ReadAndClearRestartFlag();
    if (restarting) {
        // The old process may still hold the lock while it ends.
        instance.AcquireAfterRestart(5000);
    } else if (!instance.TryAcquire()) {
        // The running instance owns the temporary folder: leave it alone.
        if (!document.isEmpty() && TFileHandOver::Send(instance.ChannelPath(), document, kHandOverWaitMs)) {
            SetMessageSink(nullptr);
            return 0;
        }
        TGlobals& g = Globals();
        const int index = TIniFile(g.AppDir + QStringLiteral("setup.ini"))
                              .ReadInteger(QStringLiteral("Language"), QStringLiteral("Active"), 0);
        g.LanguageDir = LanguageFolder(index);
        LoadLanguageTexts(g.AppDir, index);
        ShowWarning(LangTexts().QLX_Run);
        SetMessageSink(nullptr);
        return 0;
    }
    // What killed or crashed runs left in the temporary folder goes now, unless QLX
    // runs in another login of this user too; the folder is in use until the end.
    TTmpFolderUse tmpFolder(Globals().TmpDir);
    tmpFolder.Join(instance.Owned());
    // Listening from now on: a file handed over while the windows are still being
    // made waits for the start window.
    TFileHandOver handOver(instance.ChannelPath());
    if (instance.Owned())
        handOver.Listen();

    TdmLanguages languages;
    // The welcome window speaks the chosen language already; the settings read during
    // start-up may still change it.
    languages.SetActiveLanguage(TdmLanguages::DispatcherLanguage(Globals().LanguageIndex));
    // The welcome window is white whatever the skin.
    languages.Skin().Exclude(QStringLiteral("fWelcome"));
    // The welcome window stays up while start-up runs; it shows the collector's
    // firmware once the connect command has been answered.
    auto welcome = std::make_unique<TfWelcome>();
    welcome->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    int exitCode = 0;
    if (InitApplicationObjects() == TStartupResult::Ready) {
        if (const int language = TdmLanguages::DispatcherLanguage(Globals().LanguageIndex);
            language != languages.ActiveLanguage())
            languages.SetActiveLanguage(language);
        if (argc == 2 && document.isEmpty())
            Globals().QlxExpFlag = true;
        InstallExperimentPackage();
        InstallStoredDataImport();
        InstallCsvImport();
        WatchFirstPaint(QStringLiteral("fMain"));
        // The start window shows itself, painted, before its experiment window is made.
        TfMain mainWindow(&languages.Skin(), nullptr, true);
        welcome.reset();
        mainWindow.show();
        if (!document.isEmpty())
            QTimer::singleShot(0, &mainWindow, [&mainWindow, document] { mainWindow.OpenDocument(document); });
        handOver.SetReceiver([&mainWindow](const QString& path) { mainWindow.OpenDocument(path); });
        if (TSelfCheck::Requested())
            new TSelfCheck(mainWindow); // owned by the window
        // Only the instance holding the lock owns the journal: a run that ended with
        // the program is offered back before the journal is kept again.
        std::unique_ptr<TJournalKeeper> journal;
        if (instance.Owned()) {
            OfferRunRecovery(mainWindow, JournalPath());
            journal = std::make_unique<TJournalKeeper>(JournalPath(), [] { return CurrentWorkBook(); });
            TfMain::SetExperimentGivenUpHook([keeper = journal.get()] { keeper->ExperimentGivenUp(); });
        }
        exitCode = app.exec();
        TfMain::SetExperimentGivenUpHook({});
        journal.reset();
        handOver.SetReceiver({});
    }
    welcome.reset();
    // Another QLX of this user still using the folder keeps it from being removed.
    tmpFolder.Leave();
    FreeApplicationObjects();
    ReleaseGlobalPaths();
    SetMessageSink(nullptr);
    return exitCode;
}
