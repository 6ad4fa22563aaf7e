// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The end-to-end runs all start the same way: the collector emulator on a scenario,
// reached through the real transport and sensor libraries and connected as the
// program connects at start-up. This is that start, kept in one place.

#include "tests/support/PortlinkHarness.h"
#include "tests/support/TestSupport.h"

#include "engine/acquisition/ISensorLibrary.h"
#include "engine/acquisition/TAcquireThread.h"
#include "engine/acquisition/TFilter.h"
#include "engine/core/TGlobals.h"
#include "engine/device/TQLX_Ver35ProtocolParser.h"
#include "engine/device/TUSBComm.h"
#include "engine/sensors/TSensorDLLDeclare.h"
#include "engine/sensors/TSensorLibraryAdapter.h"
#include "engine/sensors/TVarNamesManager.h"
#include "engine/sensors/uSensorIDs.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace qlxtest {

class LiveCollector {
public:
    LiveCollector() = default;
    LiveCollector(const LiveCollector&) = delete;
    LiveCollector& operator=(const LiveCollector&) = delete;
    ~LiveCollector() { qunsetenv("PORTLINK_SERIAL_PORT"); }

    // Starts the emulator on the scenario text and connects to it through the serial
    // family, with fresh globals at the given sampling index. A missing piece fails
    // the test: call it through ASSERT_NO_FATAL_FAILURE.
    void Connect(const char* scenarioJson, int samplingIndex)
    {
        bin = binDir();
        for (const char* file : {"/libPortlink.so", "/libGaugeterm.so", "/collector-emulator", "/Lang/CHS/Sensors.ini"})
            ASSERT_TRUE(QFileInfo::exists(bin + file)) << "missing " << file << " in " << bin.toStdString();

        ASSERT_TRUE(dir.isValid());
        scenarioPath = WriteFile(dir.filePath("scenario.json"), scenarioJson);
        ASSERT_FALSE(scenarioPath.isEmpty());
        ASSERT_TRUE(emulator.Start({"--scenario", scenarioPath})) << "the emulator did not announce its terminal";
        qputenv("PORTLINK_SERIAL_PORT", emulator.Path().toLocal8Bit());

        scope = std::make_unique<qlx::TGlobalsScope>();
        qlx::TGlobals& g = globals();
        g.InterfaceType = 2;
        g.AppDir = bin + "/";
        g.DataDir = dir.path() + "/";
        g.LanguageDir = bin + "/Lang/CHS/";
        g.SamplingIndex = samplingIndex;
        qlx::ResetSensorIDConstants();

        dll = std::make_unique<qlx::TSensorDLLDeclare>(g.LanguageDir, 0, bin + "/libGaugeterm.so");
        ASSERT_TRUE(dll->IsLoaded());
        channels = std::make_unique<qlx::TSensorLibraryAdapter>(*dll);
        sensors = std::make_shared<qlx::TDllSensorLibrary>(dll.get());
        qlx::LoadSensorVarNames(*dll, names);

        parser.SetSensorChannels(channels.get());
        link = std::make_unique<qlx::TUSBComm>(std::make_unique<qlx::TCallDll>(bin + "/libPortlink.so", 2), nullptr);
        ASSERT_TRUE(link->Opened()) << "the serial family did not open " << emulator.Path().toStdString();
        link->SetParser(&parser);
        qlx::ConnectAtStartup(*link);
    }

    qlx::TGlobals& globals() { return scope->globals(); }

    // The sample filter's view of this link and these globals.
    qlx::TFilterContext FilterContext()
    {
        qlx::TFilterContext context;
        context.Settings = &globals();
        context.Slots = &globals().SensorSlots;
        context.Sensors = sensors;
        context.Link = link.get();
        return context;
    }

    // What the acquisition thread works with, around the given filter.
    qlx::TAcquireThread::TCollaborators Collaborators(qlx::TFilter* filter)
    {
        qlx::TAcquireThread::TCollaborators c;
        c.Link = link.get();
        c.Parser = &parser;
        c.Sensors = sensors;
        c.Filter = filter;
        c.Pool = &globals().DataPoolGlobal;
        c.Slots = &globals().SensorSlots;
        c.VarNames = &names;
        c.Settings = &globals();
        return c;
    }

    // Destroyed in reverse: the link before the libraries, the globals after them.
    QString bin;
    QTemporaryDir dir;
    QString scenarioPath;
    Emulator emulator;
    std::unique_ptr<qlx::TGlobalsScope> scope;
    std::unique_ptr<qlx::TSensorDLLDeclare> dll;
    std::unique_ptr<qlx::TSensorLibraryAdapter> channels;
    std::shared_ptr<qlx::TDllSensorLibrary> sensors;
    qlx::TVarNamesManager names;
    qlx::TQLX_Ver35ProtocolParser parser;
    std::unique_ptr<qlx::TUSBComm> link;
};

} // namespace qlxtest
