// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TAppObjects.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include "engine/acquisition/TFilter.h"
#include "engine/acquisition/uAcquisitionObjects.h"
#include "engine/calc/TGDMCalculator.h"
#include "engine/calc/TGDMManager.h"
#include "engine/calc/TJSDManager.h"
#include "engine/calc/TZDCalculators.h"
#include "engine/calc/TZDManager.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/TTmpFolderUse.h"
#include "engine/core/uAppXML.h"
#include "engine/core/uMsgBox.h"
#include "engine/core/uPubFunction.h"
#include "engine/device/TQLX_Ver35ProtocolParser.h"
#include "engine/device/TUSBComm.h"
#include "engine/sensors/TCalibrationLinkAdapter.h"
#include "engine/sensors/TSensorDLLDeclare.h"
#include "engine/sensors/TSensorLibraryAdapter.h"
#include "engine/sensors/TVarNamesManager.h"
#include "engine/sensors/uSensorIDs.h"
#include "engine/workbook/TWorkBook.h"

namespace qlx {

TAppObjects::TAppObjects() = default;
TAppObjects::~TAppObjects() = default;

TAppObjects& App()
{
    return *Globals().Objects;
}

TWorkBook* CurrentWorkBook()
{
    return App().CurrentWorkBook.get();
}

QString SensorLibraryPath()
{
    const TGlobals& g = Globals();
    return g.AppDir + (g.InterfaceType == 6 ? QStringLiteral("libGauge30.so") : QStringLiteral("libGaugeterm.so"));
}

bool InterfaceHasLink(int interfaceType)
{
    return interfaceType == 0 || interfaceType == 1 || interfaceType == 2 || interfaceType == 9;
}

namespace {

void clearDebugLines(TGlobals& g)
{
    std::lock_guard lock(g.DebugLinesLock);
    g.DebugLinesCh1.clear();
    g.DebugLinesCh2.clear();
}

// The per-experiment calculator managers ask the sensor library through the adapter.
void createManagers(TAppObjects& app)
{
    const ICalcSensorSource* sensors = app.SensorAdapter.get();
    app.GdmManager = std::make_unique<TGDMManager>(sensors);
    app.ZdManager = std::make_unique<TZDManager>(sensors);
    app.JsdManager = std::make_unique<TJSDManager>(sensors);
}

void createVarNames(TAppObjects& app)
{
    app.VarNamesManager = std::make_unique<TVarNamesManager>();
    if (app.SensorDll)
        LoadSensorVarNames(*app.SensorDll, *app.VarNamesManager);
}

} // namespace

TStartupResult InitApplicationObjects()
{
    TGlobals& g = Globals();
    TAppObjects& app = App();
    clearDebugLines(g);
    RegisterGDMCalcClasses();
    RegisterZDCalcClasses();
    app.CalculatorClassesRegistered = true;
    g.AskSaveBeforeStart = 0;
    ReadSettings();
    TXML::SetDefaultCodePage(g.CodePage);
    g.LanguageDir = LanguageFolder(g.LanguageIndex);
    LoadLanguageTexts(g.AppDir, g.LanguageIndex);

    const QString libraryPath = SensorLibraryPath();
    if (!QFile::exists(libraryPath)) {
        ShowWarning(QStringLiteral("DLL File not exist"));
        return TStartupResult::Terminate;
    }
    app.SensorDll = std::make_unique<TSensorDLLDeclare>(g.LanguageDir, g.LanguageIndex, libraryPath);
    app.SensorAdapter = std::make_unique<TSensorLibraryAdapter>(*app.SensorDll);

    if (InterfaceHasLink(g.InterfaceType)) {
        app.LinkParser = std::make_unique<TQLX_Ver35ProtocolParser>();
        app.LinkParser->SetSensorChannels(app.SensorAdapter.get());
        app.LinkObject = std::make_unique<TUSBComm>();
        app.LinkObject->SetParser(app.LinkParser.get());
        app.CalibrationLink = std::make_unique<TCalibrationLinkAdapter>(*app.LinkObject, *app.LinkParser);
    }

    createVarNames(app);
    LoadSensorIDConstants(*app.SensorDll);

    // The collector answers the connect command with its firmware text, which the
    // welcome window shows while start-up goes on. The start does not wait for the
    // answer: the start window paints meanwhile, and the answer is read as it comes.
    if (app.LinkObject)
        app.ConnectAnswer = std::make_unique<TConnectAnswerReader>(*app.LinkObject);

    createManagers(app);
    app.GlobalFilter = CreateProgramFilter(g, app);
    ClearZeroOffsets();
    return TStartupResult::Ready;
}

void FreeApplicationObjects()
{
    TGlobals& g = Globals();
    TAppObjects& app = App();
    clearDebugLines(g);
    // The workbook's threads use the link, the filter and the managers: they stop first.
    app.CurrentWorkBook.reset();
    app.GlobalFilter.reset();
    app.GdmManager.reset();
    app.ZdManager.reset();
    app.JsdManager.reset();
    if (app.CalculatorClassesRegistered) {
        UnregisterGDMCalcClasses();
        UnregisterZDCalcClasses();
        app.CalculatorClassesRegistered = false;
    }
    // The library lets go of the calibration link before it goes; the link closes the
    // device as it goes; the parser outlives both.
    if (app.SensorDll && app.SensorDll->IsLoaded())
        app.SensorDll->SetQlxcomm(nullptr);
    app.CalibrationLink.reset();
    app.ConnectAnswer.reset();
    app.LinkObject.reset();
    app.LinkParser.reset();
    app.SensorAdapter.reset();
    app.SensorDll.reset();
    app.VarNamesManager.reset();

    if (g.RestartRequested) {
        WriteRestartKeys(g.QlxExpFlag);
        // The new process creates its own temporary folder; deleting ours first keeps
        // this process's late clean-up from removing the newcomer's files. Another
        // running QLX of this user may still use it.
        if (!TTmpFolderUse::InUse(g.TmpDir))
            DeleteFolder(g.TmpDir);
        g.TmpDir.clear();
        const QString program = QCoreApplication::applicationFilePath();
        if (QFile::exists(program))
            QProcess::startDetached(program, {});
    }
}

void ResetExperimentObjects()
{
    TGlobals& g = Globals();
    TAppObjects& app = App();
    app.GlobalFilter = CreateProgramFilter(g, app);
    createManagers(app);
    g.DataPoolGlobal.Clear();
    if (app.SensorDll && app.SensorDll->IsLoaded()) {
        const int channels = g.InterfaceType == 8 ? 6 : 4;
        for (int channel = 1; channel <= channels; ++channel) {
            app.SensorDll->ReSet(channel);
            app.SensorDll->SetChannelSensorID(channel, 0);
        }
    }
    g.SensorSlots.ClearSensorIDs();
    createVarNames(app);
    ClearZeroOffsets();
}

} // namespace qlx
