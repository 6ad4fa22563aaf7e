// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A collector behind fake transport entry points: the lowest layer under TUSB.
// Reports become visible in batches, each after a number of queries that found the
// queue empty, as a real collector's frames trickle in.

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <array>
#include <deque>
#include <functional>
#include <memory>

#include "engine/device/TCallDll.h"
#include "engine/storeddata/uZqvCodec.h"

namespace qlxtest {

using Report = std::array<unsigned char, 64>;

class FakeCollector {
public:
    FakeCollector();
    ~FakeCollector();

    // A transport bound to this collector, for TUSB / TReadData / TFMain.
    std::unique_ptr<qlx::TCallDll> Transport() const;

    // Report carrying a packet (byte 0 is the report's own byte).
    static Report PacketReport(const QByteArray& packet);
    static Report RunCountReport(int count);
    static Report SensorInfoReport();
    // Every frame of a run as reports.
    static QList<Report> RunReports(const qlx::TZqvHeader& header, qlx::TZqvVariant variant, const QByteArray& rows);

    // Queues reports that become visible after `emptyPolls` queries found nothing.
    void Queue(const QList<Report>& reports, int emptyPolls = 0);
    // Reports to queue when a command arrives (as upper-case hex).
    std::function<void(const QByteArray& command)> OnCommand;
    // Called on each successful read, before the data are handed over.
    std::function<void()> OnRead;

    bool openOk = true;
    bool writeOk = true;
    int failReads = 0;      // the next reads fail
    int phantomWaiting = 0; // reports QueryBufUpload claims when none is queued
    QStringList commands;
    int closeCalls = 0;
    int reads = 0;

    // Internal, used by the entry points.
    std::int32_t query();
    bool read(void* buffer, std::int32_t length);

private:
    struct Batch {
        QList<Report> reports;
        int emptyPolls;
    };
    std::deque<Report> m_visible;
    std::deque<Batch> m_pending;
};

} // namespace qlxtest
