// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Long reads (a package unpacked and parsed, a CSV table) run on a worker thread
// while the main thread shows how far they are and offers Cancel. The reading code
// does not take the progress as a parameter: it asks for the work of its own thread,
// so the same functions serve the worker, the main thread, tests and fuzz targets,
// where no work is current and the calls cost a thread-local read.

#include <QtGlobal>

#include <atomic>
#include <exception>

namespace qlx {

// Thrown out of the reading code when the person cancelled the work.
class ECancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

class TWorkProgress {
public:
    void Cancel() { m_cancelled.store(true); }
    bool Cancelled() const { return m_cancelled.load(); }
    // How far, in whatever unit the work counts (bytes mostly).
    void Report(qint64 done, qint64 total)
    {
        m_total.store(total);
        m_done.store(done);
    }
    // Per mille, 0 when the total is unknown.
    int PerMille() const;

private:
    std::atomic<bool> m_cancelled{false};
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{0};
};

// The work of the calling thread, or null.
TWorkProgress* CurrentWork();

// Makes the progress the calling thread's work for its lifetime.
class TWorkScope {
public:
    explicit TWorkScope(TWorkProgress& progress);
    ~TWorkScope();
    TWorkScope(const TWorkScope&) = delete;
    TWorkScope& operator=(const TWorkScope&) = delete;

private:
    TWorkProgress* m_previous;
};

// Reports how far the current work is and throws ECancelled when it was cancelled;
// nothing without current work.
void WorkPoint(qint64 done, qint64 total);

} // namespace qlx
