// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Runs the device link during a run: polls it, so that its protocol parser decodes
// the collector's reports and calls back here on this thread. OnFrameData turns a
// decoded sample set into time-stamped values for the slots and hands the frames the
// sample filter keeps to the data pool; OnSensorInfo keeps the sensor-slot table in
// step with the sensors the collector reports.
//
// The thread starts parked at its gate and runs only between Resume and a stop
// request; after the stop command it parks again. Destruction wakes and joins it.

#include "TFrameNodes.h"
#include "TPreTriggerRing.h"
#include "engine/device/TSensorInfo.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qlx {

class ISensorCalibrationLink;
class ISensorLibrary;
class TDataPool;
class TFilter;
class TProtocolParser;
class TQLXComm;
class TVarNamesManager;
struct TGlobals;
struct TSensorIndicator;

class TAcquireThread {
public:
    struct TCollaborators {
        // The device link and the parser it feeds; null when the program has no link
        // (the handlers still serve an import of stored data).
        TQLXComm* Link = nullptr;
        TProtocolParser* Parser = nullptr;
        std::shared_ptr<ISensorLibrary> Sensors;
        TFilter* Filter = nullptr;
        TDataPool* Pool = nullptr;
        TSensorIndicator* Slots = nullptr;
        TVarNamesManager* VarNames = nullptr;
        // SamplingIndex, InterfaceType, LanguageDir (Sensors.ini), SaveTempDataOn
        // with the diagnostic lines.
        TGlobals* Settings = nullptr;
        // Handed to the sensor library's calibration dialog; null: not handed.
        ISensorCalibrationLink* CalibrationLink = nullptr;
        // The collector's time to answer the prepare command and between the two
        // start commands.
        std::chrono::milliseconds CommandWait{100};
        // How long the constructor waits at most for the sensor report that answers
        // the prepare command, on a connected link.
        std::chrono::milliseconds AnswerWait{1000};
        // How long an idle poll loop waits before asking the link again.
        std::chrono::milliseconds PollPause{2};
        // At a stop, the reports still on their way are read until the collector has
        // answered the question asked after the stop (or, on a link that cannot tell,
        // until the line has been quiet this long), for at most StopLimit.
        std::chrono::milliseconds StopQuiet{100};
        std::chrono::milliseconds StopLimit{1000};
    };

    // Registers the handlers with the parser, sends the prepare command, waits for
    // the answer (processing events: call on the main thread), drains the link and
    // hands the calibration link to the sensor library. A connected link is drained
    // until the answer's sensor report has reached the slots (at most AnswerWait), so
    // a slow answer cannot leave the slots without the collector's sensors. The
    // thread starts parked.
    explicit TAcquireThread(TCollaborators collaborators);
    // Wakes the thread, waits for it to end and takes the handlers off the parser.
    ~TAcquireThread();
    TAcquireThread(const TAcquireThread&) = delete;
    TAcquireThread& operator=(const TAcquireThread&) = delete;

    // Sets the parser's data and sensor-information events to this thread's handlers.
    void RegisterHandlers();

    // Asks the running thread to send the stop command and park.
    void RequestStop();
    bool StopRequested() const { return m_stopRequest.load(); }
    // Link command 3.
    void SendPrepare();
    // Clears the stop request, the current time and LastError, gives the index to
    // the parser and sends commands 4 and 5 (start at that interval). Just before
    // command 5 the link is drained with every data report discarded (the collector
    // may still have been sending the last run's samples; its sensor reports count).
    // When a start command cannot be written, LastError says so and a resumed
    // thread ends the run at once. Main thread, while parked.
    void Start(int samplingIndex);
    // Sets the stop request and sends command 10.
    void SendStop();
    // Lets the parked thread run (the workbook's begin of a run).
    void Resume();
    // Waits until the thread has parked (after a stop request); false on timeout.
    bool WaitParked(std::chrono::milliseconds timeout);
    bool Parked() const;

    // Parser events. Run on this thread during a run, and on the main thread when
    // stored data are imported.
    void OnFrameData(TProtocolParser* sender, TCBDataItemArray& items);
    void OnSensorInfo(TProtocolParser* sender, TSensorInfoList& list);

    // The time key of the frame being processed, in microseconds.
    std::uint32_t CurrentTime() const { return m_currentTime.load(); }
    // Why the last run ended by an error (an exception, the line to the collector
    // lost, a start command that could not be written); empty when it ended by a
    // stop. Cleared by Start.
    QString LastError() const;

    // The largest time key a run can have.
    static constexpr std::uint64_t kMaxTimeKey = 0xFFFFFFFFull;

private:
    void execute();
    void runUntilStopped();
    void waitIdle();
    void endRun();
    void setError(const QString& message);
    void debugLine(int channel, const QString& line);
    // Every link user outside the thread waits until the thread has let go of it.
    void awaitLinkOwnership();

    // Hands a kept frame to the pool, after the frames held from before the trigger
    // when it is the trigger's.
    void handOver(TFrameNodes& frame);

    TCollaborators m_c;
    // The accepted nodes of the frame being handed to the pool (reused, no allocation).
    std::vector<TDataItemNode> m_accepted;
    // The frames from before a trigger that keeps them, and how far the trigger lies
    // after the first of them once it has come: the run's keys then start at that
    // first frame, and the keys of the frames kept from the trigger on (which count
    // from the trigger) are moved on by this much.
    TPreTriggerRing m_beforeTrigger;
    std::uint64_t m_triggerShift = 0;

    std::atomic<bool> m_stopRequest{false};
    std::atomic<std::uint32_t> m_currentTime{0};
    // The run time that becomes time key 0, fixed by the run's first delivered frame:
    // 0 in a run without event sensors, the run time of that frame with them (they
    // start delivering late). A pause of an event sensor keeps it, so the keys of a
    // run always grow. 64 bits, so that it never wraps.
    bool m_haveOrigin = false;
    std::uint64_t m_origin = 0;
    // Set while Start drains what the last run left on the line.
    std::atomic<bool> m_discardFrames{false};
    // The error text of a lost line, taken on the main thread at Start.
    QString m_linkLostText;
    std::int64_t m_intervalUs = 0;
    // Reports that reached a handler; an unchanged count after a poll means idle.
    std::atomic<std::uint64_t> m_activity{0};
    std::atomic<std::uint64_t> m_sensorReports{0};
    TFrameNodes m_frame;

    // The gate: the thread runs while m_resumed is set.
    mutable std::mutex m_gateLock; // leaf lock
    std::condition_variable m_gate;
    bool m_resumed = false;
    bool m_parked = true;
    bool m_terminated = false;
    QString m_lastError;

    std::thread m_thread;
};

} // namespace qlx
