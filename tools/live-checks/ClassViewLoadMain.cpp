// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// qlx-classview-load: the class view under a full class. Runs at the fastest interval
// (1.25 ms) against the collector emulator, with the experiment window offscreen
// showing the two sensor columns in a table, on a chart and on two meters, in pairs:
// one run of a pair with nobody following, the other shared on the loopback with
// --viewers pupils' pages (WebSocket clients in a process of their own,
// qlx-classview-viewers, so that their work is not counted as the program's) and one
// more device that opens its feed and never reads. --pairs such pairs run one after
// the other, the order turned at every other pair (without, with, with, without,
// without, with...), so that a machine whose other work comes and goes, and whatever
// a run leaves to the next, weigh on both kinds of run alike. Before them a run of
// --warmup-seconds without viewers is made and not judged: the program's first
// paints, its caches and allocations filling up, would otherwise count against the
// run that happens to come first.
//
// Each run must keep every sample the emulator sent. The program's processor time is
// its process's own (user and system time from /proc, not the wall clock or the
// machine's load), split into the main thread, the class view's thread and the rest;
// each pair gives the ratio of the run with viewers to the one without, and the
// median of the pairs' ratios is judged. The main thread's longest stall of its own
// (the stall meter of the soak) is compared between the longest of each kind; and the
// device that never reads must cost no more memory than its queue: its unsent bytes
// stay within the server's limit and one frame, and the program grew by no more than
// in the run without viewers, the class view's copy of the lines and its sockets.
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

#include "classview/TClassViewSettings.h"
#include "ui/exp/TClassViewShare.h"
#include "ui/exp/TExpWindowParts.h"
#include "ui/exp/TfMainExp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

#include <unistd.h>

using namespace qlxlive;

namespace {

constexpr int kNoLimitRow = 13;
constexpr int kFastestInterval = 0;

// Processor time in seconds: the process's own, and the part of two of its threads.
struct TCpu {
    double process = 0;
    double main = 0;
    double classView = 0;
    // Every thread's own, by thread id, with its name.
    std::map<int, std::pair<QByteArray, double>> threads;
    TCpu operator-(const TCpu& o) const
    {
        TCpu d{process - o.process, main - o.main, classView - o.classView, threads};
        for (auto& [tid, thread] : d.threads) {
            const auto before = o.threads.find(tid);
            if (before != o.threads.end())
                thread.second -= before->second.second;
        }
        return d;
    }
};

// User and system time of a /proc stat line ("pid (name) state ... utime stime ..."),
// seconds; the name may hold spaces and brackets, so the fields are counted after its
// last bracket.
double statSeconds(const QString& path, QByteArray* name = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = file.readAll();
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    if (open < 0 || close < open)
        return 0;
    if (name)
        *name = line.mid(open + 1, close - open - 1);
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // The state is the third field; utime and stime the 14th and 15th.
    if (fields.size() < 13)
        return 0;
    static const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
    return static_cast<double>(fields[11].toLongLong() + fields[12].toLongLong()) / ticks;
}

TCpu readCpu()
{
    TCpu cpu;
    cpu.process = statSeconds(QStringLiteral("/proc/self/stat"));
    const QString tasks = QStringLiteral("/proc/self/task/");
    const QString mainTask = QString::number(::getpid());
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QByteArray name;
        const double seconds = statSeconds(tasks + task + QStringLiteral("/stat"), &name);
        cpu.threads[task.toInt()] = {name, seconds};
        if (task == mainTask)
            cpu.main = seconds;
        else if (name == "ClassView")
            cpu.classView += seconds;
    }
    return cpu;
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().split(' ').value(0).toDouble();
}

struct TRunFigures {
    long long sent = 0;
    std::vector<long long> rows;
    TCpu cpu;
    double busySeconds = 0;
    double load = 0;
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
    const TCpu cpu0 = readCpu();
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
    f.cpu = readCpu() - cpu0;
    f.busySeconds = static_cast<double>(app.BusyNs() - busy0) / 1e9;
    f.rssGrowth = TLiveRig::ResidentBytes() - rss0;
    f.load = loadAverage();

    f.sent = rig.StopRun();
    f.rows = rig.SettledRows();
    f.rows.resize(std::min<std::size_t>(f.rows.size(), 2));
    f.ok = f.sent > 0 && f.rows.size() == 2;
    for (const long long r : f.rows)
        f.ok = f.ok && r == f.sent;
    return f;
}

void print(const QString& what, const TRunFigures& f)
{
    std::printf("qlx-classview-load: %-22s sent %lld, stored", qPrintable(what), f.sent);
    for (const long long r : f.rows)
        std::printf(" %lld", r);
    std::printf("; processor %.2f s (main thread %.2f s, its handlers %.2f s; class view %.2f s); longest stall %.1f "
                "ms, %.1f ms of it the program's own; resident memory grew %.1f MiB; load %.1f\n",
                f.cpu.process, f.cpu.main, f.busySeconds, f.cpu.classView, f.stalls.longestMs, f.stalls.ownMs,
                Mib(f.rssGrowth), f.load);
    // The threads that took a tenth of a second or more, so that where the time went shows.
    std::printf("qlx-classview-load: %-22s threads:", "");
    for (const auto& [tid, thread] : f.cpu.threads)
        if (thread.second >= 0.1)
            std::printf(" %d %s %.2f s;", tid, thread.first.constData(), thread.second);
    std::printf("\n");
    std::fflush(stdout);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

struct TSettings {
    int seconds = 0;
    int viewers = 0;
};

// The run with viewers of a pair: the share started on the loopback, the pages' process
// joined, the run, and everything stopped again. False when something failed.
bool followedRun(TLiveRig& rig, TMeasuredApplication& app, TStallMeter& stall, const TSettings& settings,
                 const TRunFigures& alone, const QString& label, TRunFigures& followed)
{
    bool ok = true;
    qlx::TClassViewShare& share = *rig.Parts().ClassView;
    if (!share.Start({QStringLiteral("127.0.0.1")}, 0)) {
        std::printf("qlx-classview-load: FAIL: the class view did not start on 127.0.0.1\n");
        return false;
    }
    QString feed = share.ShownAddress();
    if (!feed.startsWith(QLatin1String("http://127.0.0.1:"))) {
        std::printf("qlx-classview-load: FAIL: not on the loopback: %s\n", qPrintable(feed));
        share.Stop();
        return false;
    }
    feed.replace(QStringLiteral("http://"), QStringLiteral("ws://"));
    feed += QStringLiteral("/feed");
    QProcess pages;
    pages.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    pages.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qlx-classview-viewers"),
                {feed, QString::number(settings.viewers), QString::number(settings.seconds + 120)});
    if (!pages.waitForStarted(10000)) {
        std::printf("qlx-classview-load: FAIL: qlx-classview-viewers did not start\n");
        share.Stop();
        return false;
    }
    auto& server = share.Server();
    if (!TLiveRig::PumpUntil([&] { return server.ViewerCount() >= settings.viewers + 1; }, 30000)) {
        std::printf("qlx-classview-load: FAIL: %d of %d devices joined\n", server.ViewerCount(), settings.viewers + 1);
        ok = false;
    }
    qint64 largestQueue = 0;
    followed = record(rig, app, stall, settings.seconds,
                      [&](int) { largestQueue = std::max(largestQueue, server.Stats().LargestQueueNow); });
    print(label, followed);
    const qlx::TClassViewStats stats = server.Stats();
    std::printf(
        "qlx-classview-load: %d devices following at the end; %lld frames sent (%lld of them whole), %lld "
        "encoded, %lld held back from devices behind, %lld updates of the clock alone held, %lld looks for updates; "
        "%.0f bytes a frame on average; the largest unsent queue "
        "of a device %.1f KiB (limit %.1f KiB and one frame)\n",
        stats.Viewers, static_cast<long long>(stats.FramesSent), static_cast<long long>(stats.WholeFramesSent),
        static_cast<long long>(stats.Encodings), static_cast<long long>(stats.FramesDropped),
        static_cast<long long>(stats.ClockUpdatesHeld), static_cast<long long>(stats.Looks),
        stats.FramesSent > 0 ? static_cast<double>(stats.BytesSent) / static_cast<double>(stats.FramesSent) : 0,
        largestQueue / 1024.0, qlx::TClassViewSettings{}.ViewerBacklogBytes / 1024.0);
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
    // At most ten a second. The clock alone is not sent (the pages run it themselves),
    // but a 1.25 ms run brings new rows several times a second.
    if (connected != settings.viewers || fewest < settings.seconds * 2) {
        std::printf("qlx-classview-load: FAIL: not every page followed the run (%d connected, %lld frames the "
                    "fewest)\n",
                    connected, fewest);
        ok = false;
    }
    share.Stop();

    const qint64 queueLimit = qlx::TClassViewSettings{}.ViewerBacklogBytes;
    // One frame of a run at 390 pixels is a few ten kilobytes; the queue may hold one
    // over the limit.
    if (largestQueue > 2 * queueLimit) {
        std::printf("qlx-classview-load: FAIL: a device's queue grew to %.1f KiB\n", largestQueue / 1024.0);
        ok = false;
    }
    // The class view keeps a copy of the chart's lines (two of 16-byte points, in
    // lists that grow by doubling) and 8 MiB for its thread, sockets and frames.
    const long long rows = followed.rows.empty() ? 0 : followed.rows.front();
    const long long allowance = std::max(0LL, alone.rssGrowth) + 2LL * 2 * 16 * rows + queueLimit + 8LL * 1024 * 1024;
    std::printf("qlx-classview-load: memory grew %.1f MiB with viewers, %.1f MiB without; allowed %.1f MiB\n",
                Mib(followed.rssGrowth), Mib(alone.rssGrowth), Mib(allowance));
    if (followed.rssGrowth > allowance) {
        std::printf("qlx-classview-load: FAIL: memory grew past what the class view holds\n");
        ok = false;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenUnlessSet();
    TMeasuredApplication app(argc, argv);
    const std::vector<int> values = ParseNumberOptions(
        app, QStringLiteral("QLX's class view followed by a class of pupils' pages during a 1.25 ms run."),
        {{QStringLiteral("seconds"), QStringLiteral("Length of each run in seconds."), 300},
         {QStringLiteral("viewers"), QStringLiteral("Pupils' pages that follow one run of each pair (at most 59)."),
          40},
         {QStringLiteral("pairs"),
          QStringLiteral("Pairs of runs, one without viewers and one with, the order turned at every other pair "
                         "(at most 20); the median of their processor time ratios is judged."),
          1},
         {QStringLiteral("warmup-seconds"),
          QStringLiteral("Length of a run without viewers before the pairs, which is not judged; 0 for none."), 5},
         {QStringLiteral("cpu-margin-pct"),
          QStringLiteral("Processor time with viewers may exceed that without by this much; 0 reports it only."), 10},
         {QStringLiteral("stall-margin-pct"),
          QStringLiteral("The longest stall of the program's own with viewers may exceed that without by this much; "
                         "0 reports it only."),
          10},
         {QStringLiteral("stall-floor-ms"),
          QStringLiteral("Stalls shorter than this are taken as this long when compared."), 20}});
    TSettings settings;
    settings.seconds = std::clamp(values[0], 1, 900);
    // One place is left for the device that never reads.
    settings.viewers = std::clamp(values[1], 0, 59);
    const int pairs = std::clamp(values[2], 1, 20);
    const int warmup = std::clamp(values[3], 0, 900);
    const int cpuMargin = std::max(0, values[4]);
    const int stallMargin = std::max(0, values[5]);
    const double stallFloor = std::max(0, values[6]);

    TLiveRig rig;
    if (!rig.Start({QStringLiteral("1:2"), QStringLiteral("2:3")}) || !rig.ShowTableChartAndMeters() ||
        !rig.ChooseSampling(kNoLimitRow, kFastestInterval)) {
        std::fprintf(stderr, "qlx-classview-load: %s\n", qPrintable(rig.Error()));
        return 2;
    }
    TStallMeter stall(app);
    std::printf("qlx-classview-load: %d pair(s) of runs of %d s at 1.25 ms, two sensors, table, chart and two meters; "
                "one of each followed by %d pages and one device that never reads (without first in odd pairs, with "
                "first in even ones), after a run of %d s without viewers that is not judged\n",
                pairs, settings.seconds, settings.viewers, warmup);
    std::fflush(stdout);

    bool ok = true;
    if (warmup > 0) {
        const TRunFigures first = record(rig, app, stall, warmup, {});
        print(QStringLiteral("warm-up (not judged):"), first);
        if (!first.ok) {
            std::printf("qlx-classview-load: FAIL: samples lost without viewers\n");
            ok = false;
        }
    }

    std::vector<double> ratios;
    double stallAlone = 0;
    double stallFollowed = 0;
    TRunFigures lastAlone;
    for (int pair = 1; pair <= pairs; ++pair) {
        const QString at = pairs > 1 ? QStringLiteral(" (pair %1)").arg(pair) : QString();
        TRunFigures alone;
        const auto runAlone = [&] {
            alone = record(rig, app, stall, settings.seconds, {});
            print(QStringLiteral("no viewers%1:").arg(at), alone);
            if (!alone.ok) {
                std::printf("qlx-classview-load: FAIL: samples lost without viewers\n");
                ok = false;
            }
        };
        const bool followedFirst = pair % 2 == 0;
        if (!followedFirst)
            runAlone();
        TRunFigures followed;
        // The memory it may grow by is that of the run without viewers of its pair, or,
        // while that has not run yet, of the one before.
        if (!followedRun(rig, app, stall, settings, followedFirst ? lastAlone : alone,
                         QStringLiteral("with viewers%1:").arg(at), followed)) {
            ok = false;
            if (!followed.ok)
                break;
        }
        if (followedFirst)
            runAlone();
        lastAlone = alone;
        const double ratio = alone.cpu.process > 0 ? followed.cpu.process / alone.cpu.process : 0;
        ratios.push_back(ratio);
        stallAlone = std::max(stallAlone, alone.stalls.ownMs);
        stallFollowed = std::max(stallFollowed, followed.stalls.ownMs);
        std::printf("qlx-classview-load: processor time with viewers%s %.1f %% of that without (main thread %+.2f s, "
                    "class view %.2f s)\n",
                    qPrintable(at), 100 * ratio, followed.cpu.main - alone.cpu.main, followed.cpu.classView);
        std::fflush(stdout);
    }
    const double cpuRatio = median(ratios);
    const double stallAloneJudged = std::max(stallFloor, stallAlone);
    const double stallFollowedJudged = std::max(stallFloor, stallFollowed);
    if (pairs > 1) {
        std::printf("qlx-classview-load: the pairs' ratios:");
        for (const double r : ratios)
            std::printf(" %.1f %%", 100 * r);
        std::printf("\n");
    }
    std::printf("qlx-classview-load: processor time with viewers %.1f %% of that without (the median of %zu "
                "pair(s)); the program's own longest stall %.1f ms with viewers, %.1f ms without (compared as %.1f "
                "ms against %.1f ms, both at least %.0f ms)\n",
                100 * cpuRatio, ratios.size(), stallFollowed, stallAlone, stallFollowedJudged, stallAloneJudged,
                stallFloor);
    if (cpuMargin > 0 && cpuRatio > 1 + cpuMargin / 100.0) {
        std::printf("qlx-classview-load: FAIL: the viewers cost more than %d %% of processor time\n", cpuMargin);
        ok = false;
    }
    if (stallMargin > 0 && stallFollowedJudged > stallAloneJudged * (1 + stallMargin / 100.0)) {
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
