// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Run control and replay of the workbook.

#include "TWorkBook.h"

#include "IAcquireControl.h"
#include "TDataHandleThread.h"
#include "TView.h"
#include "TViewThread.h"
#include "engine/acquisition/TFilter.h"
#include "engine/columns/TColumnManager.h"
#include "engine/core/TGlobals.h"
#include "engine/views/TViewForm.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace qlx {

// Prepares the device and waits 50 ms before starting it at the sampling index in Globals().
// Without an acquisition object, the run still begins. A non-empty LastError after Start answers
// false before BeginRun, so the run number and the data thread stay as they were.
bool TWorkBook::StartAcquisition()
{
    if (m_acquisition) {
        m_acquisition->InstallParserEvents();
        m_acquisition->SendPrepare();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m_acquisition->Start(Globals().SamplingIndex.load());
        if (!m_acquisition->LastError().isEmpty())
            return false;
    }
    BeginRun();
    ResumeDataThread();
    return true;
}

// Each run takes the next number: after run 3, the columns record into run 4, and any pause marks
// held for 4 are dropped before acquisition resumes.
void TWorkBook::BeginRun()
{
    ++m_runNumber;
    touch();
    m_columns->SetRunNumber(m_runNumber);
    m_columns->ClearPauseMarks(m_runNumber);
    if (m_acquisition)
        m_acquisition->Resume();
}

void TWorkBook::PauseRun(TFilter& filter)
{
    filter.Pause();
}

void TWorkBook::ResumeRun(TFilter& filter)
{
    // Filter.Resume answers a time key only when it dropped frames. Only then is a mark kept under
    // the current run, which breaks its lines there.
    if (const std::optional<std::uint32_t> mark = filter.Resume())
        m_columns->AddPauseMark(m_runNumber, *mark);
}

void TWorkBook::StopAcquisition()
{
    if (m_acquisition)
        m_acquisition->RequestStop();
}

void TWorkBook::ResumeDataThread()
{
    m_dataThread->Resume();
}

void TWorkBook::ResetAllSeries()
{
    // The view's lock is held while its series reset. Kept-run lines are skipped, so they keep
    // what they drew.
    for (const auto& view : m_views->Items()) {
        std::lock_guard guard(view->Lock());
        for (const auto& serie : view->Series().Items())
            if (!isKeptRunLine(*serie))
                serie->Reset();
    }
}

void TWorkBook::ClearAllData()
{
    m_columns->ClearAll();
    m_views->UpdateAll();
}

void TWorkBook::ClearRunData()
{
    m_columns->ClearAll();
    const auto kept = [this](const TBaseSerie& serie) { return isKeptRunLine(serie); };
    // NOLINTNEXTLINE(modernize-loop-convert): a window may change the list
    for (std::size_t i = 0; i < m_views->Items().size(); ++i)
        m_views->Items()[i]->StartOver(kept);
}

void TWorkBook::UpdateViews()
{
    m_views->UpdateAll();
}

void TWorkBook::RestyleViews()
{
    m_views->SmoothAll();
}

void TWorkBook::SetViewsEditable(bool editable)
{
    m_views->SetEditable(editable);
}

void TWorkBook::FitViewsToData()
{
    // Each view first reads all pending data. Only views that have a form fit their axes.
    for (const auto& view : m_views->Items()) {
        view->FetchAll();
        if (TViewForm* form = view->Form())
            form->FitToData();
    }
}

// ---------------------------------------------------------------------------------
// Replay

void TWorkBook::EnterReplayMode()
{
    for (const TColumnPtr& column : m_columns->Columns())
        column->EnterReplay();
    m_replayPaused = false;
}

void TWorkBook::ReplayStart()
{
    // A pause suspended only the data thread, so resuming that thread alone continues the replay.
    // The view thread kept running throughout.
    if (m_replayPaused) {
        // Continues where the pause stopped it.
        m_replayPaused = false;
        m_dataThread->Resume();
        return;
    }
    // Both threads stay outside their ticks while the views and columns start over.
    m_viewThread->Suspend();
    // The view thread stops before the data thread, and it restarts after it. The data thread
    // begins the replay over runs 0 to the highest collect order.
    m_dataThread->Suspend();
    m_views->UpdateAll();
    for (const TColumnPtr& column : m_columns->Columns())
        column->RestartReplay();
    m_dataThread->BeginReplay(m_columns->MaxCollectOrder());
    m_dataThread->Resume();
    m_viewThread->Resume();
}

void TWorkBook::ReplayPause()
{
    // Only the data thread stops, so the views still show what was replayed so far.
    m_replayPaused = true;
    m_dataThread->Suspend();
}

void TWorkBook::ReplayStop()
{
    m_dataThread->Suspend();
    // Clearing the flag makes the next ReplayStart restart from the beginning rather than
    // continue.
    m_replayPaused = false;
}

void TWorkBook::LeaveReplayMode()
{
    // A running data thread is held between two ticks while the rows move back, so
    // no replayed row lands after them.
    const bool wasRunning = !m_dataThread->IsSuspended();
    if (wasRunning)
        m_dataThread->Suspend();
    m_dataThread->SetReplayMode(false);
    for (const TColumnPtr& column : m_columns->Columns())
        column->LeaveReplay();
    if (wasRunning)
        m_dataThread->Resume();
}

int TWorkBook::ReplayPosition() const
{
    return m_dataThread->ReplayRun();
}

std::uint64_t TWorkBook::ReplayTotal() const
{
    return m_dataThread->ReplayClock();
}

void TWorkBook::SetReplayRate(double factor)
{
    m_dataThread->SetReplayRate(factor);
}

std::vector<TaReplayInfo> TWorkBook::GetReplayRuns() const
{
    std::vector<TaReplayInfo> runs;
    const std::vector<TColumnPtr> columns = m_columns->Columns();
    const int last = m_columns->MaxCollectOrder();
    // Gives each run number from 0 to the highest collect order its longest column time, divided
    // by 1000. For example, 2,500,000 becomes 2500 ms. Runs with no column, or whose latest time
    // is 0, are left out.
    for (int run = 0; run <= last; ++run) {
        std::uint32_t largest = 0;
        for (const TColumnPtr& column : columns)
            if (column->CollectOrder() == run)
                largest = std::max(largest, column->LastTime());
        if (largest != 0)
            runs.push_back({run, static_cast<std::int32_t>(largest / 1000)});
    }
    return runs;
}

} // namespace qlx
