// The main block of QLX: one instance at a time (unless restarting itself), the
// language module, the welcome window while the application objects are made, the
// start window and the message loop.

#include <QApplication>

#include <memory>

#include "IniFile.h"
#include "TQtMessageSink.h"
#include "uAppObjects.h"
#include "uGlobal.h"
#include "uLanguageConst.h"
#include "uLanguages.h"
#include "uImportActions.h"
#include "uMain.h"
#include "uPackageActions.h"
#include "uMsgBox.h"
#include "uWelcome.h"
#include "uSingleInstance.h"

using namespace qlx;

int main(int argc, char** argv)
{
    // Only the FFmpeg media backend plays and records AVI here; a user's choice stands.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QApplication app(argc, argv);
    InitGlobalPaths();
    // Automated runs read the messages on standard error instead of modal boxes.
    TQtMessageSink sink;
    if (qEnvironmentVariableIsEmpty("QLX_NONINTERACTIVE"))
        SetMessageSink(&sink);

    TSingleInstance instance;
    const bool restarting = ReadAndClearRestartFlag();
    if (restarting) {
        // The old process may still hold the lock while it ends.
        instance.AcquireAfterRestart(5000);
    } else if (!instance.TryAcquire()) {
        TGlobals& g = Globals();
        const int index = TIniFile(g.AppDir + QStringLiteral("setup.ini")).ReadInteger(QStringLiteral("Language"), QStringLiteral("Active"), 0);
        g.LanguageDir = LanguageFolder(index);
        LoadLanguageTexts(g.AppDir, index);
        ShowWarning(LangTexts().QLX_Run);
        // The running instance owns the temporary folder: leave it alone.
        SetMessageSink(nullptr);
        return 0;
    }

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
        if (const int language = TdmLanguages::DispatcherLanguage(Globals().LanguageIndex); language != languages.ActiveLanguage())
            languages.SetActiveLanguage(language);
        if (argc == 2)
            Globals().QlxExpFlag = true;
        InstallExperimentPackage();
        InstallStoredDataImport();
        TfMain mainWindow(&languages.Skin());
        welcome.reset();
        mainWindow.show();
        exitCode = app.exec();
    }
    welcome.reset();
    FreeApplicationObjects();
    ReleaseGlobalPaths();
    SetMessageSink(nullptr);
    return exitCode;
}
