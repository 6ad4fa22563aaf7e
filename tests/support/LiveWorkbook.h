// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A workbook fed by the collector emulator through the real libraries: the start,
// the run and the stop the live window tests share.

#include "tests/engine/LiveCollector.h"
#include "tests/support/TestSupport.h"

#include "engine/acquisition/TFilter.h"
#include "engine/startup/TAppObjects.h"
#include "engine/workbook/TAcquireThreadControl.h"
#include "engine/workbook/TDataHandleThread.h"
#include "engine/workbook/TWorkBook.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace qlxtest {

// Polls until done, for at most the limit; pumps the event loop between polls
// unless told not to.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30),
                      bool pumpEvents = true)
{
    const auto deadline = std::chrono::steady_clock::now() + Patient(limit);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (pumpEvents)
            QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class LiveWorkbook {
public:
    LiveWorkbook() = default;
    LiveWorkbook(const LiveWorkbook&) = delete;
    LiveWorkbook& operator=(const LiveWorkbook&) = delete;
    // The workbook goes before the filter its acquisition uses.
    ~LiveWorkbook()
    {
        workbook.reset();
        qlx::App().GlobalFilter.reset();
    }

    // Connects to the emulator on the scenario, builds a workbook on the rig's
    // slots and pool with the application filter, and resumes its data thread.
    // Call through ASSERT_NO_FATAL_FAILURE.
    void Open(const char* scenarioJson, int samplingIndex, qlx::IViewWindowFactory& windows)
    {
        ASSERT_NO_FATAL_FAILURE(rig.Connect(scenarioJson, samplingIndex));
        qlx::TGlobals& g = rig.globals();
        qlx::TAppObjects& app = qlx::App();
        app.GlobalFilter = std::make_unique<qlx::TFilter>(rig.FilterContext());
        qlx::TWorkBookSetup setup;
        setup.Slots = &g.SensorSlots;
        setup.Pool = &g.DataPoolGlobal;
        setup.Acquisition = std::make_unique<qlx::TAcquireThreadControl>(rig.Collaborators(app.GlobalFilter.get()));
        m_acquisition = &static_cast<qlx::TAcquireThreadControl*>(setup.Acquisition.get())->Thread();
        workbook = std::make_unique<qlx::TWorkBook>(nullptr, std::move(setup));
        workbook->SetWindowFactory(&windows);
        workbook->ResumeDataThread();
    }

    // A fresh, active filter, then the run.
    void Start()
    {
        qlx::TAppObjects& app = qlx::App();
        app.GlobalFilter->Reset();
        app.GlobalFilter->SetActive(true);
        workbook->StartAcquisition();
    }

    // Ends the run and lets the data thread hand on all it has read. Call through
    // ASSERT_NO_FATAL_FAILURE.
    void Stop()
    {
        workbook->StopAcquisition();
        ASSERT_TRUE(m_acquisition->WaitParked(std::chrono::seconds(20)));
        workbook->DataThread().Suspend();
        workbook->DataThread().Tick();
    }

    LiveCollector rig;
    std::unique_ptr<qlx::TWorkBook> workbook;

private:
    qlx::TAcquireThread* m_acquisition = nullptr;
};

} // namespace qlxtest
