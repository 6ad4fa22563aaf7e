// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// qlx-classview-load: the class view under a full class. Two runs at the fastest
// interval (1.25 ms) against the collector emulator, with the experiment window
// offscreen showing the two sensor columns in a table, on a chart and on two meters:
// the first with nobody following, the second shared on the loopback with --viewers
// pupils' pages (WebSocket clients in a process of their own, qlx-classview-viewers,
// so that their work is not counted as the program's) and one more device that opens
// its feed and never reads.
//
// Each run must keep every sample the emulator sent. Between the two runs it compares
// the program's processor time and its main thread's longest stall of its own (the
// stall meter of the soak), and checks that the device that never reads cost no more
// memory than its queue: its unsent bytes stay within the server's limit and one
// frame, and the program grew by no more than in the run without viewers, the class
// view's copy of the lines and its sockets.
//
// Only the loopback (127.0.0.1) is ever opened; the viewers are bounded in count
// (at most 100) and in time (the run and a margin).
//
// Passes (exit code 0) when nothing was lost, the devices followed, and the processor
// time and the stall with viewers are within --cpu-margin-pct and --stall-margin-pct
// of those without (a stall below --stall-floor-ms counts as that floor: a machine's
// wake-up noise is not the program's). --cpu-margin-pct 0 and --stall-margin-pct 0
// report those figures without judging them, for a shared machine.

#include "LiveRig.h"

#include "classview/TClassViewServer.h"
#include "ui/exp/TClassViewShare.h"
#include "ui/exp/TExpWindowParts.h"
#include "ui/exp/TfMainExp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace qlxlive;

namespace {

constexpr int kNoLimitRow = 13;
constexpr int kFastestInterval = 0;

struct TRunFigures {
    long long sent = 0;
    std::vector<long long> rows;
    double cpuSeconds = 0;
    double busySeconds = 0;
    TStallMeter::TStalls stalls;
    long long rssGrowth = 0;
    bool ok = false;
};

// One run of `seconds`, pumping the program's own event loop as it runs for a user.
TRunFigures record(TLiveRig& rig, TMeasuredApplication& app, TStallMeter& stall, int seconds,
                   const std::function<void(int)>& everySecond)
{
    TRunFigures f;
    qlx::TExpWindowParts& p = rig.Parts();
    rig.Transport().Reset();
    p.btnStart->click();
    if (!rig.Window().Running()) {
        std::printf("qlx-classview-load: the run did not start\n");
        return f;
    }
    // The start itself (the user's click) is not part of the run's stalls.
    stall.Take();
    app.TakeLongestEvent();
    const long long rss0 = TLiveRig::ResidentBytes();
    const double cpu0 = ProcessCpuSeconds();
    const std::int64_t busy0 = app.BusyNs();
    QElapsedTimer clock;
    clock.start();
    for (int second = 1; second <= seconds; ++second) {
        RunEventLoopUntil(clock, second * 1000LL);
        const TStallMeter::TStalls s = stall.Take();
        f.stalls.longestMs = std::max(f.stalls.longestMs, s.longestMs);
        f.stalls.ownMs = std::max(f.stalls.ownMs, s.ownMs);
        if (everySecond)
            everySecond(second);
        if (!rig.Window().Running()) {
            std::printf("qlx-classview-load: the run ended by itself\n");
            return f;
        }
    }
    f.cpuSeconds = ProcessCpuSeconds() - cpu0;
    f.busySeconds = static_cast<double>(app.BusyNs() - busy0) / 1e9;
    f.rssGrowth = TLiveRig::ResidentBytes() - rss0;

    f.sent = rig.StopRun();
    f.rows = rig.SettledRows();
    f.rows.resize(std::min<std::size_t>(f.rows.size(), 2));
    f.ok = f.sent > 0 && f.rows.size() == 2;
    for (const long long r : f.rows)
        f.ok = f.ok && r == f.sent;
    return f;
}

void print(const char* what, const TRunFigures& f)
{
    std::printf("qlx-classview-load: %-13s sent %lld, stored", what, f.sent);
    for (const long long r : f.rows)
        std::printf(" %lld", r);
    std::printf("; processor %.2f s (main thread's handlers %.2f s); longest stall %.1f ms, %.1f ms of it the "
                "program's own; resident memory grew %.1f MiB\n",
                f.cpuSeconds, f.busySeconds, f.stalls.longestMs, f.stalls.ownMs, Mib(f.rssGrowth));
}

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenUnlessSet();
    TMeasuredApplication app(argc, argv);
    const std::vector<int> values = ParseNumberOptions(
        app, QStringLiteral("QLX's class view followed by a class of pupils' pages during a 1.25 ms run."),
        {{QStringLiteral("seconds"), QStringLiteral("Length of each of the two runs in seconds."), 300},
         {QStringLiteral("viewers"), QStringLiteral("Pupils' pages that follow the second run (at most 59)."), 40},
         {QStringLiteral("cpu-margin-pct"),
          QStringLiteral("Processor time with viewers may exceed that without by this much; 0 reports it only."), 10},
         {QStringLiteral("stall-margin-pct"),
          QStringLiteral("The longest stall of the program's own with viewers may exceed that without by this much; "
                         "0 reports it only."),
          10},
         {QStringLiteral("stall-floor-ms"),
          QStringLiteral("Stalls shorter than this are taken as this long when compared."), 20}});
    const int seconds = std::clamp(values[0], 1, 900);
    // One place is left for the device that never reads.
    const int viewers = std::clamp(values[1], 0, 59);
    const int cpuMargin = std::max(0, values[2]);
    const int stallMargin = std::max(0, values[3]);
    const double stallFloor = std::max(0, values[4]);

    TLiveRig rig;
    if (!rig.Start({QStringLiteral("1:2"), QStringLiteral("2:3")}) || !rig.ShowTableChartAndMeters() ||
        !rig.ChooseSampling(kNoLimitRow, kFastestInterval)) {
        std::fprintf(stderr, "qlx-classview-load: %s\n", qPrintable(rig.Error()));
        return 2;
    }
    TStallMeter stall(app);
    std::printf("qlx-classview-load: two runs of %d s at 1.25 ms, two sensors, table, chart and two meters; the "
                "second followed by %d pages and one device that never reads\n",
                seconds, viewers);
    std::fflush(stdout);

    bool ok = true;
    const TRunFigures alone = record(rig, app, stall, seconds, {});
    print("no viewers:", alone);
    std::fflush(stdout);
    if (!alone.ok) {
        std::printf("qlx-classview-load: FAIL: samples lost without viewers\n");
        ok = false;
    }

    qlx::TClassViewShare& share = *rig.Parts().ClassView;
    if (!share.Start({QHostAddress(QHostAddress::LocalHost)}, 0)) {
        std::fprintf(stderr, "qlx-classview-load: the class view did not start on 127.0.0.1\n");
        return 2;
    }
    QString feed = share.ShownAddress();
    if (!feed.startsWith(QLatin1String("http://127.0.0.1:"))) {
        std::fprintf(stderr, "qlx-classview-load: not on the loopback: %s\n", qPrintable(feed));
        return 2;
    }
    feed.replace(QStringLiteral("http://"), QStringLiteral("ws://"));
    feed += QStringLiteral("/feed");
    QProcess pages;
    pages.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    pages.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qlx-classview-viewers"),
                {feed, QString::number(viewers), QString::number(seconds + 120)});
    if (!pages.waitForStarted(10000)) {
        std::fprintf(stderr, "qlx-classview-load: qlx-classview-viewers did not start\n");
        return 2;
    }
    qlx::TClassViewServer& server = share.Server();
    if (!TLiveRig::PumpUntil([&] { return server.ViewerCount() >= viewers + 1; }, 30000)) {
        std::printf("qlx-classview-load: FAIL: %d of %d devices joined\n", server.ViewerCount(), viewers + 1);
        ok = false;
    }
    qint64 largestQueue = 0;
    const TRunFigures followed = record(
        rig, app, stall, seconds, [&](int) { largestQueue = std::max(largestQueue, server.Stats().LargestQueueNow); });
    print("with viewers:", followed);
    const qlx::TClassViewStats stats = server.Stats();
    std::printf("qlx-classview-load: %d devices following at the end; %lld frames sent, %lld held back from devices "
                "behind; the largest unsent queue of a device %.1f KiB (limit %.1f KiB and one frame)\n",
                stats.Viewers, static_cast<long long>(stats.FramesSent), static_cast<long long>(stats.FramesDropped),
                largestQueue / 1024.0, qlx::TClassViewOptions{}.ViewerBacklogBytes / 1024.0);
    if (!followed.ok) {
        std::printf("qlx-classview-load: FAIL: samples lost with viewers\n");
        ok = false;
    }
    // The pages' own account, then they go.
    pages.closeWriteChannel();
    pages.waitForFinished(20000);
    const QString said = QString::fromLocal8Bit(pages.readAllStandardOutput()).trimmed();
    std::printf("qlx-classview-load: pages: %s\n", qPrintable(said));
    const QStringList words = said.split(u' ');
    const int connected = words.size() > 1 ? words[1].toInt() : 0;
    const long long fewest = words.size() > 3 ? words[3].toLongLong() : 0;
    // At most ten a second, and the run's state changes at least that often.
    if (connected != viewers || fewest < seconds * 5) {
        std::printf("qlx-classview-load: FAIL: not every page followed the run (%d connected, %lld frames the "
                    "fewest)\n",
                    connected, fewest);
        ok = false;
    }
    share.Stop();

    const qint64 queueLimit = qlx::TClassViewOptions{}.ViewerBacklogBytes;
    // One frame of a run at 390 pixels is a few ten kilobytes; the queue may hold one
    // over the limit.
    if (largestQueue > 2 * queueLimit) {
        std::printf("qlx-classview-load: FAIL: a device's queue grew to %.1f KiB\n", largestQueue / 1024.0);
        ok = false;
    }
    // The class view keeps a copy of the chart's lines (two of 16-byte points, in
    // lists that grow by doubling) and 8 MiB for its thread, sockets and frames.
    const long long rows = followed.rows.empty() ? 0 : followed.rows.front();
    const long long allowance = alone.rssGrowth + 2LL * 2 * 16 * rows + queueLimit + 8LL * 1024 * 1024;
    std::printf("qlx-classview-load: memory grew %.1f MiB with viewers, %.1f MiB without; allowed %.1f MiB\n",
                Mib(followed.rssGrowth), Mib(alone.rssGrowth), Mib(allowance));
    if (followed.rssGrowth > allowance) {
        std::printf("qlx-classview-load: FAIL: memory grew past what the class view holds\n");
        ok = false;
    }
    const double cpuRatio = alone.cpuSeconds > 0 ? followed.cpuSeconds / alone.cpuSeconds : 0;
    const double stallAlone = std::max(stallFloor, alone.stalls.ownMs);
    const double stallFollowed = std::max(stallFloor, followed.stalls.ownMs);
    std::printf("qlx-classview-load: processor time with viewers %.1f %% of that without; the program's own longest "
                "stall %.1f ms against %.1f ms (both at least %.0f ms)\n",
                100 * cpuRatio, stallFollowed, stallAlone, stallFloor);
    if (cpuMargin > 0 && cpuRatio > 1 + cpuMargin / 100.0) {
        std::printf("qlx-classview-load: FAIL: the viewers cost more than %d %% of processor time\n", cpuMargin);
        ok = false;
    }
    if (stallMargin > 0 && stallFollowed > stallAlone * (1 + stallMargin / 100.0)) {
        std::printf("qlx-classview-load: FAIL: the main thread stalled longer with viewers\n");
        ok = false;
    }
    for (const QString& text : rig.Told()) {
        std::printf("qlx-classview-load: FAIL: the user was told \"%s\"\n", qPrintable(text));
        ok = false;
    }
    std::printf("qlx-classview-load: %s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
