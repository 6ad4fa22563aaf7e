// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// qlx-soak: one long run at the fastest interval (1.25 ms) against the collector
// emulator, with the experiment window offscreen showing the two sensor columns in a
// table, on a chart and on two meters. Every report period it prints what the
// emulator has sent (its last progress report, up to a second old), what reached
// the program, what the columns hold and how far they are behind, the
// resident memory against the rows held, and the longest time the main thread was
// kept from its event loop. At the end the run is stopped and every sample the
// emulator sent must be in the columns.
//
// A stall is the lateness of a 10 ms timer on the main thread. A busy or virtual
// machine wakes a sleeping event loop late now and then without any work of the
// program's in between: the program's own part of a stall is the time its event
// handlers ran within it (the longest single handler is reported too).
//
// With --runs n the run is recorded n times over, each --seconds long, with every
// run kept beside the others (the experiment's "keep every run" setting): the rows of
// the kept runs stay in memory, so the memory per row is taken over all the runs,
// and each kept run must still hold every sample of its own.
//
// Passes (exit code 0) when nothing was lost, no stall of the program's own reached
// 100 ms and the memory grew with the rows only. On a shared machine (the test
// suite's minute) a handler can be pre-empted and a minute is too short to tell
// growth from a container's doubling: --stall-limit-ms 0 and --row-bytes-limit 0
// report those figures without judging them, and only lost rows fail.

#include "LiveRig.h"

#include "engine/columns/TColumnManager.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/startup/TAppObjects.h"
#include "engine/workbook/TRunList.h"
#include "engine/workbook/TWorkBook.h"
#include "ui/exp/TExpWindowParts.h"
#include "ui/exp/TfMainExp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

using namespace qlxlive;

namespace {

constexpr int kNoLimitRow = 13;
constexpr int kFastestInterval = 0;
constexpr int kStallLimitMs = 100;
// What one more row (a sample of one channel) may cost in all. The data need about
// 45 bytes: the column's row, the table's cell and the chart's point; containers
// that grow by doubling may hold up to as much again for a while. Anything beyond is
// memory that grows without data behind it.
constexpr int kBytesPerRowLimit = 128;

long long lastValue(const QStringList& events, const QString& prefix, const QString& key)
{
    // The newest event first.
    for (qsizetype i = events.size() - 1; i >= 0; --i)
        if (events[i].startsWith(prefix))
            return qlxtest::EventValue(events[i], key);
    return -1;
}

// Rows of each column of kept run `number`, in column order.
std::vector<long long> keptRows(int number)
{
    std::vector<long long> rows;
    qlx::TWorkBook* wb = qlx::CurrentWorkBook();
    const qlx::TKeptRun* run = wb ? wb->Runs().Find(number) : nullptr;
    if (!run)
        return rows;
    for (const auto& [recorded, kept] : run->Columns)
        if (const qlx::TColumnPtr column = wb->Columns().FindColumn(kept))
            rows.push_back(column->ItemCount());
    return rows;
}

// The processor time the calling thread has used, in milliseconds: a stop's work
// is the main thread's, and its stall alone hides work split over several events.
double threadCpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenUnlessSet();
    TMeasuredApplication app(argc, argv);
    const std::vector<int> values = ParseNumberOptions(
        app, QStringLiteral("A long run of QLX against the collector emulator at 1.25 ms."),
        {{QStringLiteral("seconds"), QStringLiteral("Length of the run in seconds."), 3600},
         {QStringLiteral("report-every"), QStringLiteral("Seconds between reports."), 60},
         {QStringLiteral("stall-limit-ms"),
          QStringLiteral("Longest stall of the program's own that passes; 0 reports it only."), kStallLimitMs},
         {QStringLiteral("row-bytes-limit"), QStringLiteral("Memory one more row may cost; 0 reports it only."),
          kBytesPerRowLimit},
         {QStringLiteral("journal"), QStringLiteral("Keep the run journal as the program does (1) or not (0)."), 1},
         {QStringLiteral("runs"),
          QStringLiteral("Runs recorded one after the other, each --seconds long; more than one keeps every run."),
          1}});
    const int seconds = std::max(1, values[0]);
    const int reportEvery = std::max(1, values[1]);
    const int stallLimitMs = std::max(0, values[2]);
    const int bytesPerRowLimit = std::max(0, values[3]);
    const bool journal = values[4] != 0;
    const int runs = std::max(1, values[5]);

    TLiveRig rig;
    if (!rig.Start({QStringLiteral("1:2"), QStringLiteral("2:3")},
                   {QStringLiteral("--progress"), QStringLiteral("1")}) ||
        !rig.ShowTableChartAndMeters() || !rig.ChooseSampling(kNoLimitRow, kFastestInterval)) {
        std::fprintf(stderr, "qlx-soak: %s\n", qPrintable(rig.Error()));
        return 2;
    }
    if (journal)
        rig.KeepJournal();
    if (runs > 1) {
        if (qlx::TWorkBook* wb = qlx::CurrentWorkBook())
            wb->Runs().SetKeepEveryRun(true);
    }
    const long long idleBytes = TLiveRig::ResidentBytes();
    TStallMeter stall(app);
    qlx::TExpWindowParts& p = rig.Parts();
    std::printf("qlx-soak: %d run(s) of %d s at 1.25 ms%s, two sensors, table, chart and two meters, journal %s; "
                "idle %.1f MiB\n",
                runs, seconds, runs > 1 ? ", every run kept" : "", journal ? "on" : "off", Mib(idleBytes));

    bool ok = true;
    TStallMeter::TStalls worst;
    double worstStopOwnMs = 0;
    long long firstRows = -1;
    long long firstBytes = 0;
    double bytesPerRow = 0;
    double longestStartMs = 0;
    // What the emulator sent in each run, and the rows each run's columns held at its stop.
    std::vector<long long> sentPerRun;
    std::vector<int> runNumbers;
    for (int run = 1; run <= runs && ok; ++run) {
        rig.Transport().Reset();
        // The start keeps the last run (its rows change hands) and waits for the
        // collector (commands 4 and 5 go out 100 ms apart): the user's click, timed
        // on its own and not counted as a stall of the run.
        QElapsedTimer startClock;
        startClock.start();
        p.btnStart->click();
        const double startMs = static_cast<double>(startClock.nsecsElapsed()) / 1e6;
        longestStartMs = std::max(longestStartMs, startMs);
        if (!rig.Window().Running()) {
            std::fprintf(stderr, "qlx-soak: run %d did not start\n", run);
            return 2;
        }
        stall.Take();
        app.TakeLongestEvent();
        if (runs > 1)
            std::printf("qlx-soak: run %d of %d, its start took %.1f ms\n", run, runs, startMs);
        std::printf("%8s %12s %12s %12s %8s %9s %11s %9s %9s %9s  %s\n", "time s", "sent", "received", "stored",
                    "behind", "RSS MiB", "B/row since", "stall ms", "own ms", "event ms", "longest event");

        QElapsedTimer clock;
        clock.start();
        for (int report = 1;; ++report) {
            const qint64 due = std::min<qint64>(static_cast<qint64>(report) * reportEvery, seconds) * 1000;
            // The program's own event loop until the report is due, as it runs for a user.
            RunEventLoopUntil(clock, due);
            if (!rig.Window().Running()) {
                std::printf("qlx-soak: the run ended by itself\n");
                ok = false;
                break;
            }
            const long long sent =
                lastValue(rig.Emulator().Events(), QStringLiteral("progress"), QStringLiteral("samples"));
            const long long received = rig.Transport().dataReports.load();
            std::vector<long long> rows = rig.SensorRows();
            // The run being recorded is in the sensors' own columns, the first two.
            rows.resize(std::min<std::size_t>(rows.size(), 2));
            const long long stored = rows.empty() ? 0 : *std::min_element(rows.begin(), rows.end());
            long long held = 0;
            for (long long r : rig.SensorRows())
                held += r;
            const long long bytes = TLiveRig::ResidentBytes();
            if (firstRows < 0) {
                firstRows = held;
                firstBytes = bytes;
            } else if (held > firstRows) {
                bytesPerRow = static_cast<double>(bytes - firstBytes) / static_cast<double>(held - firstRows);
            }
            const TStallMeter::TStalls stalls = stall.Take();
            worst.longestMs = std::max(worst.longestMs, stalls.longestMs);
            worst.ownMs = std::max(worst.ownMs, stalls.ownMs);
            const auto [eventMs, event] = app.TakeLongestEvent();
            std::printf("%8lld %12lld %12lld %12lld %8lld %9.1f %11.1f %9.1f %9.1f %9.1f  %s\n", due / 1000, sent,
                        received, stored, received - stored, Mib(bytes), bytesPerRow, stalls.longestMs, stalls.ownMs,
                        eventMs, qPrintable(event));
            std::fflush(stdout);
            if (due >= static_cast<qint64>(seconds) * 1000)
                break;
        }

        const double stopCpuFrom = threadCpuMs();
        const long long sent = rig.StopRun();
        std::vector<long long> rows = rig.SettledRows();
        const double stopCpuMs = threadCpuMs() - stopCpuFrom;
        rows.resize(std::min<std::size_t>(rows.size(), 2));
        const long long received = rig.Transport().dataReports.load();
        const TStallMeter::TStalls last = stall.Take();
        worst.longestMs = std::max(worst.longestMs, last.longestMs);
        worst.ownMs = std::max(worst.ownMs, last.ownMs);
        worstStopOwnMs = std::max(worstStopOwnMs, last.ownMs);
        // The stop on its own: what it costs must not grow with the runs kept before it.
        const auto [stopEventMs, stopEvent] = app.TakeLongestEvent();
        std::printf(
            "qlx-soak: run %d's stop: longest stall %.1f ms, %.1f ms of it its own; longest event %.1f ms (%s); "
            "main thread's processor time %.1f ms\n",
            run, last.longestMs, last.ownMs, stopEventMs, qPrintable(stopEvent), stopCpuMs);
        std::printf("qlx-soak: stopped: the emulator sent %lld samples, the program received %lld data reports;", sent,
                    received);
        for (std::size_t c = 0; c < rows.size(); ++c)
            std::printf(" column %zu holds %lld rows;", c + 1, rows[c]);
        std::printf(
            " longest stall of the main thread %.1f ms, %.1f ms of it its own; %.1f bytes of memory per row added\n",
            worst.longestMs, worst.ownMs, bytesPerRow);
        if (sent <= 0 || rows.size() < 2) {
            std::printf("qlx-soak: FAIL: no run to compare\n");
            ok = false;
        }
        for (const long long r : rows) {
            if (r != sent) {
                std::printf("qlx-soak: FAIL: %lld rows stored of %lld samples sent\n", r, sent);
                ok = false;
            }
        }
        sentPerRun.push_back(sent);
    }

    // Every kept run still holds each of its samples, in columns of its own.
    if (runs > 1 && ok) {
        // The last run stays in the recorded columns; keep it too, as the next start would.
        if (qlx::TWorkBook* wb = qlx::CurrentWorkBook())
            wb->KeepCurrentRun();
        qlx::TWorkBook* wb = qlx::CurrentWorkBook();
        const int kept = wb ? wb->Runs().Count() : 0;
        if (kept != runs) {
            std::printf("qlx-soak: FAIL: %d runs kept of %d recorded\n", kept, runs);
            ok = false;
        }
        for (int i = 0; ok && i < kept; ++i) {
            const qlx::TKeptRun& run = wb->Runs().Items()[static_cast<std::size_t>(i)];
            const std::vector<long long> rows = keptRows(run.Number);
            if (rows.size() != 2 || rows[0] != sentPerRun[static_cast<std::size_t>(i)] ||
                rows[1] != sentPerRun[static_cast<std::size_t>(i)]) {
                std::printf("qlx-soak: FAIL: kept run \"%s\" does not hold the %lld samples of its run\n",
                            qPrintable(run.Name), sentPerRun[static_cast<std::size_t>(i)]);
                ok = false;
            }
        }
        if (ok)
            std::printf("qlx-soak: %d runs kept, each with every sample of its own; the longest start took %.1f ms; "
                        "the longest stop stalled %.1f ms of its own\n",
                        kept, longestStartMs, worstStopOwnMs);
    }
    // The program's own processor time (the emulator is a process of its own), to
    // compare runs with the journal on and off.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds_ = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    std::printf("qlx-soak: processor time %.2f s (user %.2f s, system %.2f s), journal %s\n",
                seconds_(usage.ru_utime) + seconds_(usage.ru_stime), seconds_(usage.ru_utime), seconds_(usage.ru_stime),
                journal ? "on" : "off");

    if (stallLimitMs > 0 && worst.ownMs >= stallLimitMs) {
        std::printf("qlx-soak: FAIL: the main thread stalled for %.1f ms of its own\n", worst.ownMs);
        ok = false;
    }
    if (bytesPerRowLimit > 0 && bytesPerRow > bytesPerRowLimit) {
        std::printf("qlx-soak: FAIL: %.1f bytes per row, more than the %d the data needs\n", bytesPerRow,
                    bytesPerRowLimit);
        ok = false;
    }
    for (const QString& text : rig.Told()) {
        std::printf("qlx-soak: FAIL: the user was told \"%s\"\n", qPrintable(text));
        ok = false;
    }
    std::printf("qlx-soak: %s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
