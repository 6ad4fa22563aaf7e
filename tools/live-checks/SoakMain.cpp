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
// Passes (exit code 0) when nothing was lost, no stall of the program's own reached
// 100 ms and the memory grew with the rows only. On a shared machine (the test
// suite's minute) a handler can be pre-empted and a minute is too short to tell
// growth from a container's doubling: --stall-limit-ms 0 and --row-bytes-limit 0
// report those figures without judging them, and only lost rows fail.

#include "LiveRig.h"

#include "engine/core/TLanguageTexts.h"
#include "ui/exp/TExpWindowParts.h"
#include "ui/exp/TfMainExp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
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
    const auto last =
        std::find_if(events.crbegin(), events.crend(), [&](const QString& event) { return event.startsWith(prefix); });
    return last == events.crend() ? -1 : qlxtest::EventValue(*last, key);
}

double mib(long long bytes)
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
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
         {QStringLiteral("journal"), QStringLiteral("Keep the run journal as the program does (1) or not (0)."), 1}});
    const int seconds = std::max(1, values[0]);
    const int reportEvery = std::max(1, values[1]);
    const int stallLimitMs = std::max(0, values[2]);
    const int bytesPerRowLimit = std::max(0, values[3]);
    const bool journal = values[4] != 0;

    TLiveRig rig;
    if (!rig.Start({QStringLiteral("1:2"), QStringLiteral("2:3")},
                   {QStringLiteral("--progress"), QStringLiteral("1")}) ||
        !rig.ShowTableChartAndMeters() || !rig.ChooseSampling(kNoLimitRow, kFastestInterval)) {
        std::fprintf(stderr, "qlx-soak: %s\n", qPrintable(rig.Error()));
        return 2;
    }
    if (journal)
        rig.KeepJournal();
    const long long idleBytes = TLiveRig::ResidentBytes();
    TStallMeter stall(app);
    qlx::TExpWindowParts& p = rig.Parts();
    rig.Transport().Reset();
    p.btnStart->click();
    if (!rig.Window().Running()) {
        std::fprintf(stderr, "qlx-soak: the run did not start\n");
        return 2;
    }
    // The start's own waits for the collector (commands 4 and 5 go out 100 ms apart)
    // are the user's click, not the run's.
    stall.Take();
    app.TakeLongestEvent();
    std::printf("qlx-soak: %d s at 1.25 ms, two sensors, table, chart and two meters, journal %s; idle %.1f MiB\n",
                seconds, journal ? "on" : "off", mib(idleBytes));
    std::printf("%8s %12s %12s %12s %8s %9s %11s %9s %9s %9s  %s\n", "time s", "sent", "received", "stored", "behind",
                "RSS MiB", "B/row since", "stall ms", "own ms", "event ms", "longest event");

    bool ok = true;
    TStallMeter::TStalls worst;
    long long firstRows = -1;
    long long firstBytes = 0;
    double bytesPerRow = 0;
    QElapsedTimer clock;
    clock.start();
    for (int report = 1;; ++report) {
        const qint64 due = std::min<qint64>(static_cast<qint64>(report) * reportEvery, seconds) * 1000;
        // The program's own event loop until the report is due, as it runs for a user.
        QEventLoop loop;
        QTimer wake;
        wake.setSingleShot(true);
        QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
        wake.start(static_cast<int>(std::max<qint64>(0, due - clock.elapsed())));
        loop.exec();
        if (!rig.Window().Running()) {
            std::printf("qlx-soak: the run ended by itself\n");
            ok = false;
            break;
        }
        const long long sent =
            lastValue(rig.Emulator().Events(), QStringLiteral("progress"), QStringLiteral("samples"));
        const long long received = rig.Transport().dataReports.load();
        const std::vector<long long> rows = rig.SensorRows();
        const long long stored = rows.empty() ? 0 : *std::min_element(rows.begin(), rows.end());
        long long held = 0;
        for (long long r : rows)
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
        std::printf("%8lld %12lld %12lld %12lld %8lld %9.1f %11.1f %9.1f %9.1f %9.1f  %s\n", due / 1000, sent, received,
                    stored, received - stored, mib(bytes), bytesPerRow, stalls.longestMs, stalls.ownMs, eventMs,
                    qPrintable(event));
        std::fflush(stdout);
        if (due >= static_cast<qint64>(seconds) * 1000)
            break;
    }

    p.BtnStop->click();
    QString stopped;
    TLiveRig::PumpUntil(
        [&] {
            for (const QString& e : rig.Emulator().Events())
                if (e.startsWith(QLatin1String("stopped")))
                    stopped = e;
            return !stopped.isEmpty();
        },
        20000);
    const long long sent = qlxtest::EventValue(stopped, QStringLiteral("samples"));
    const std::vector<long long> rows = rig.SettledRows();
    const long long received = rig.Transport().dataReports.load();
    const TStallMeter::TStalls last = stall.Take();
    worst.longestMs = std::max(worst.longestMs, last.longestMs);
    worst.ownMs = std::max(worst.ownMs, last.ownMs);
    std::printf("qlx-soak: stopped: the emulator sent %lld samples, the program received %lld data reports;", sent,
                received);
    for (std::size_t c = 0; c < rows.size(); ++c)
        std::printf(" column %zu holds %lld rows;", c + 1, rows[c]);
    std::printf(
        " longest stall of the main thread %.1f ms, %.1f ms of it its own; %.1f bytes of memory per row added\n",
        worst.longestMs, worst.ownMs, bytesPerRow);
    // The program's own processor time (the emulator is a process of its own), to
    // compare runs with the journal on and off.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds_ = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    std::printf("qlx-soak: processor time %.2f s (user %.2f s, system %.2f s), journal %s\n",
                seconds_(usage.ru_utime) + seconds_(usage.ru_stime), seconds_(usage.ru_utime), seconds_(usage.ru_stime),
                journal ? "on" : "off");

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
