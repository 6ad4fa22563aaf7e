// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The class view server's settings and counters, apart from its addresses: what the
// windows hand the class view module and read back without Qt Network.

#include <QString>
#include <QtGlobal>

#include <algorithm>

namespace qlx {

struct TClassViewSettings {
    // 0 lets the system choose (tests); the program passes the port of its settings.
    quint16 Port = 0;
    // The page's three files (index.html, app.js, app.css).
    QString PageDir;
    int MaxViewers = 60;
    // HTTP connections not answered yet; beyond, the oldest is dropped.
    int MaxPending = 128;
    // A request head must be complete this long after the connection opened.
    int HeadTimeoutMs = 5000;
    // An answer or a viewer that takes nothing for this long is closed.
    int StallTimeoutMs = 20000;
    // Updates to a viewer at most this often.
    int UpdateIntervalMs = 100;
    // Frames a second to the whole class. A class larger than this allows at
    // UpdateIntervalMs is updated less often, so that what following costs the
    // program stops growing with the class: 12 devices get ten a second, 20 six, 40
    // three and 60 two. Each frame costs the serving thread a send, each update the
    // window a look at the run's new rows: at 200 frames a second, forty devices
    // following a 1.25 ms run cost more than a tenth of the run's own processor
    // time. 0: no such limit.
    int ClassFramesPerSecond = 120;
    // The time between two updates when `viewers` devices follow.
    int UpdateIntervalFor(int viewers) const
    {
        const int spread = ClassFramesPerSecond > 0 ? std::max(0, viewers) * 1000 / ClassFramesPerSecond : 0;
        return std::max(UpdateIntervalMs, spread);
    }
    // A viewer's unsent bytes above which its frames are dropped until it catches up.
    qint64 ViewerBacklogBytes = 512 * 1024;
    // Pings to viewers; one that answers none for StallTimeoutMs is closed.
    int PingIntervalMs = 5000;
};

struct TClassViewStats {
    int Viewers = 0;
    int Pending = 0;
    qint64 FramesSent = 0;
    // Frames encoded: once per update and width, however many viewers take it.
    qint64 Encodings = 0;
    qint64 FramesDropped = 0;
    // The largest unsent backlog a viewer had when a frame was queued to it.
    qint64 LargestBacklog = 0;
    // The largest unsent backlog of a viewer at the last update, sent or not.
    qint64 LargestQueueNow = 0;
    qint64 ViewersRefused = 0;
    qint64 ViewersClosed = 0;
    // Of FramesSent, those that held the whole run rather than what changed, and the
    // bytes of all of them.
    qint64 WholeFramesSent = 0;
    qint64 BytesSent = 0;
    // Times the serving thread woke to look for an update.
    qint64 Looks = 0;
    // Updates that moved nothing but a running clock, which the pages keep themselves,
    // and were not sent on their own.
    qint64 ClockUpdatesHeld = 0;
};

} // namespace qlx
