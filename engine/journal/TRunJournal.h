// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The run journal's writer: a thread of its own that takes what the program posts
// (a picture of the experiment, slot maps, rows), makes the bytes durable and
// never lets the posting threads wait for the disk.
//
// A picture starts the file afresh: it is written beside the journal, synced and
// renamed over it, so that the journal always begins with a whole experiment. Rows
// and slot maps are appended after it; what was written is synced (fdatasync) at the
// latest SyncEvery after its write. Nothing is written before the first picture,
// and after Discard until the next one.
//
// Threads: HoldBatches and the posts from any thread; the file only on the writer.
// Locks: m_batches before anything else of the program; m_queueLock is a leaf.

#include "IRowJournal.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace qlx {

class TRunJournal final : public IRowJournal {
public:
    explicit TRunJournal(QString path, std::chrono::milliseconds syncEvery = std::chrono::milliseconds(500));
    // Writes and syncs what was posted, then ends the thread. The file stays.
    ~TRunJournal() override;
    TRunJournal(const TRunJournal&) = delete;
    TRunJournal& operator=(const TRunJournal&) = delete;

    const QString& Path() const { return m_path; }

    std::unique_lock<std::mutex> HoldBatches() override;
    void PostSlotColumns(std::vector<std::pair<int, QString>> map) override;
    void PostRows(const TDataObject& batch) override;
    // The experiment's XML, made on the writer's thread by `text` (which must own
    // everything it reads). Call under HoldBatches, right after taking the picture.
    void PostExperiment(std::function<QByteArray()> text);
    // The same, written by `write` straight into the journal in pieces: a picture
    // with many kept runs is never held whole as text.
    using TExperimentWriter = std::function<bool(QIODevice& device)>;
    void PostExperimentWriter(TExperimentWriter write);
    // The journal goes (after what was posted before); rows are dropped until the
    // next picture.
    void Discard();
    // Returns once everything posted before is written and synced.
    void Flush();

    // Blocks and bytes written since the start (tests, the cost measurement).
    std::uint64_t BlocksWritten() const;
    // The last failure to write, empty when none.
    QString LastError() const;

private:
    enum class TKind { Experiment, SlotColumns, Rows, TimeOrigin, Discard };
    struct TPost {
        TKind Kind;
        QByteArray Bytes;
        std::function<QByteArray()> Text;
        TExperimentWriter Write;
    };

    void post(TPost item);
    void run();
    void handle(TPost& item);
    void startFile(const TExperimentWriter& experiment);
    void append(const QByteArray& block);
    void sync();
    void closeFile();
    void fail(const QString& what);

    const QString m_path;
    const std::chrono::milliseconds m_syncEvery;
    std::mutex m_batches;

    mutable std::mutex m_queueLock;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<TPost> m_queue;
    std::uint64_t m_posted = 0;
    std::uint64_t m_handled = 0;
    std::uint64_t m_synced = 0; // posts handled and synced
    bool m_flushWanted = false;
    bool m_stop = false;
    std::uint64_t m_blocks = 0;
    QString m_error;

    // Writer thread only.
    int m_fd = -1;
    QByteArray m_slotColumns; // the last slot map's block, written again after a picture
    bool m_unsynced = false;
    std::chrono::steady_clock::time_point m_firstUnsynced;

    std::thread m_thread;
};

} // namespace qlx
