/*
 * Sets up and tears down process-wide state held in Globals(). Startup clears the two debug line
 * lists under their lock, reads settings, loads the language texts and then requires the sensor
 * library file to exist before clearing zero offsets. Shutdown clears the same lists and, when a
 * restart was requested, writes the restart keys, removes the temporary folder and launches a
 * fresh copy of the executable. SensorLibraryPath picks one of two library files in the
 * application folder from the interface setting.
 */
#include "uAppObjects.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include "uGlobal.h"
#include "uLanguageConst.h"
#include "uMsgBox.h"
#include "uPubFunction.h"

namespace qlx {

QString SensorLibraryPath()
{
    const TGlobals& g = Globals();
    return g.AppDir + (g.InterfaceType == 6 ? QStringLiteral("libGauge30.so") : QStringLiteral("libGaugeterm.so"));
}

TStartupResult InitApplicationObjects()
{
    TGlobals& g = Globals();
    {
        std::lock_guard lock(g.DebugLinesLock);
        g.DebugLinesCh1.clear();
        g.DebugLinesCh2.clear();
    }
    g.AskSaveBeforeStart = 0;
    ReadSettings();
    g.LanguageDir = LanguageFolder(g.LanguageIndex);
    LoadLanguageTexts(g.AppDir, g.LanguageIndex);

    // A missing library ends startup with Terminate before the zero offsets are cleared.
    if (!QFile::exists(SensorLibraryPath())) {
        ShowWarning(QStringLiteral("DLL File not exist"));
        return TStartupResult::Terminate;
    }

    ClearZeroOffsets();
    return TStartupResult::Ready;
}

void FreeApplicationObjects()
{
    TGlobals& g = Globals();
    {
        std::lock_guard lock(g.DebugLinesLock);
        g.DebugLinesCh1.clear();
        g.DebugLinesCh2.clear();
    }
    if (g.RestartRequested) {
        WriteRestartKeys(g.QlxExpFlag);
        // The new process creates its own temporary folder; deleting ours first keeps
        // this process's late clean-up from removing the newcomer's files.
        DeleteFolder(g.TmpDir);
        g.TmpDir.clear();
        const QString program = QCoreApplication::applicationFilePath();
        if (QFile::exists(program))
            QProcess::startDetached(program, {});
    }
}

void ResetExperimentObjects()
{
    ClearZeroOffsets();
}

} // namespace qlx
