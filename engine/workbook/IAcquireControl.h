// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "engine/device/ISensorChannels.h"
#include "engine/device/TSensorInfo.h"

#include <QString>

#include <chrono>

namespace qlx {

// The acquisition thread as the workbook drives it during a run.
class IAcquireControl {
public:
    virtual ~IAcquireControl() = default;
    // Its frame and sensor-information handlers become the parser's events.
    virtual void InstallParserEvents() = 0;
    // Link command 3.
    virtual void SendPrepare() = 0;
    // Commands 4 and 5 with the sampling index; called while the thread is suspended.
    // A start whose commands cannot be written leaves LastError set.
    virtual void Start(int samplingIndex) = 0;
    virtual void Resume() = 0;
    // The thread sends the stop command and suspends itself.
    virtual void RequestStop() = 0;

    // Waits (at most timeout) until the thread has parked, after a stop request or a
    // run that ended by itself; true when it has. The link belongs to the thread
    // until then: the main thread drains it, sends commands or reconnects only after.
    virtual bool WaitParked(std::chrono::milliseconds) { return true; }
    virtual bool Parked() const { return true; }
    // Why the last run ended by an error (the line to the collector lost, a start
    // command that could not be written, an exception); empty while it runs and when
    // it ended by a stop. Cleared by Start. A parked thread with a non-empty error is
    // a run that ended on its own.
    virtual QString LastError() const { return {}; }

    // The acquisition's own handlers, fed directly (the import of stored data).
    // Main thread, while the thread is parked.
    virtual void OnSensorInfo(TSensorInfoList&) { }
    virtual void OnFrameData(TCBDataItemArray&) { }
};

} // namespace qlx
