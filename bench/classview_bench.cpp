// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The class view on the loopback: the time from a state handed to the server to its
// arrival on every page (each handed an interval after the last, as the window's looks
// come, so that the server sends it at once), and the process's CPU per frame, with 0,
// 1, 10 and 40 viewers side by side: the run without viewers is the peer every other
// row is compared with.
#include "classview/TClassViewServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

using namespace qlx;

namespace {

double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The first meter's value as a frame gives it: a whole frame always, changes only
// when it changed (otherwise not a double).
QJsonValue firstMeter(const QString& text)
{
    const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
    const QJsonArray meters = frame[QStringLiteral("meters")].toArray();
    if (!frame.contains(QStringLiteral("base")))
        return meters.isEmpty() ? QJsonValue() : meters[0][QStringLiteral("value")];
    for (const auto& change : meters)
        if (change[0].toInt(-1) == 0)
            return change[1];
    return {};
}

// What a 1.25 ms run shows after a minute: two lines of 48,000 points each.
TClassViewFrame runFrame(double marker)
{
    TClassViewFrame frame;
    frame.State = TClassRunState::Recording;
    frame.ElapsedSeconds = 60;
    frame.Meters = {{QStringLiteral("mark"), {}, marker, true}};
    for (int c = 0; c < 2; ++c) {
        TClassViewChart chart;
        TClassViewLine line;
        line.Points.reserve(48000);
        for (int i = 0; i < 48000; ++i)
            line.Points.append(QPointF(i * 0.00125, std::sin(i * 0.01 + c)));
        chart.Lines = {line};
        frame.Charts.append(chart);
    }
    return frame;
}

// A server on the loopback and `viewers` pages at 390 pixels, each page's frames
// handed to `onFrame` with the page's number. False when the server could not start,
// or when `allJoin` and not every page joined within ten seconds (the reason in the
// state).
struct TLoopbackClass {
    TClassViewServer Server;
    std::vector<std::unique_ptr<QWebSocket>> Pages;

    bool Start(benchmark::State& state, int viewers, bool allJoin,
               const std::function<void(int, const QString&)>& onFrame)
    {
        TClassViewOptions options;
        options.Addresses = {QHostAddress(QHostAddress::LocalHost)};
        options.PageDir = qEnvironmentVariable("QLX_BIN_DIR", QCoreApplication::applicationDirPath() + "/../bin") +
                          QStringLiteral("/classview");
        if (!Server.Start(options)) {
            state.SkipWithError("no server on the loopback");
            return false;
        }
        const QString url = QStringLiteral("ws://127.0.0.1:%1/%2/feed?w=390")
                                .arg(Server.Port())
                                .arg(QString::fromLatin1(Server.Code().Text()));
        for (int i = 0; i < viewers; ++i) {
            Pages.push_back(std::make_unique<QWebSocket>());
            QObject::connect(Pages.back().get(), &QWebSocket::textMessageReceived,
                             [onFrame, i](const QString& text) { onFrame(i, text); });
            Pages.back()->open(QUrl(url));
        }
        QElapsedTimer wait;
        wait.start();
        while (Server.ViewerCount() < viewers && wait.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (allJoin && Server.ViewerCount() < viewers) {
            state.SkipWithError("the pages did not join");
            return false;
        }
        return true;
    }
};

void BM_SampleToPage(benchmark::State& state)
{
    const int viewers = static_cast<int>(state.range(0));
    std::vector<double> last(viewers, -1);
    TLoopbackClass room;
    TClassViewServer& server = room.Server;
    const bool started = room.Start(state, viewers, false, [&last](int i, const QString& text) {
        const QJsonValue value = firstMeter(text);
        if (value.isDouble())
            last[i] = value.toDouble();
    });
    if (!started)
        return;
    // The frames are made before the clock runs, as the window has them ready.
    std::vector<TClassViewFrame> frames;
    frames.reserve(4);
    for (int k = 0; k < 4; ++k)
        frames.push_back(runFrame(k));
    double marker = 0;
    double cpu = 0;
    const int interval = TClassViewSettings{}.UpdateIntervalFor(viewers);
    for ([[maybe_unused]] auto _ : state) {
        // Not timed: the interval the server keeps between two updates, which the
        // window's looks keep as well.
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < interval + 5)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        marker += 1;
        TClassViewFrame& frame = frames[static_cast<std::size_t>(marker) % frames.size()];
        frame.Meters[0].Value = marker;
        const double cpu0 = processCpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        server.Publish(frame);
        QElapsedTimer limit;
        limit.start();
        auto arrived = [&] {
            for (double v : last)
                if (v != marker)
                    return false;
            return true;
        };
        while (viewers > 0 && !arrived() && limit.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const auto t1 = std::chrono::steady_clock::now();
        cpu += processCpuMs() - cpu0;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (viewers > 0 && !arrived()) {
            state.SkipWithError("a page did not get the state");
            break;
        }
    }
    state.counters["cpu_ms_per_frame"] = benchmark::Counter(cpu / std::max<double>(1, state.iterations()));
    state.counters["viewers"] = viewers;
    server.Stop();
}

// The processor time of the class view's serving thread so far, in seconds.
double serverThreadCpuSeconds()
{
    QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "ClassView")
            continue;
        QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray line = stat.readAll();
        // Fields after the command's closing parenthesis; utime and stime are the 14th
        // and 15th of the whole line.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            return 0;
        return (fields[11].toDouble() + fields[12].toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    return 0;
}

// A 1.25 ms run of one channel from its samples' arrival to the pupils' pages: the
// samples arrive on the run's clock, the window hands the new ones over at each of its
// looks as the experiment window does (only the new points of the chart's line, the
// last value on the meter; ten looks a second, fewer for a large class), and each page
// notes when each sample first reaches it. The figures: the median and the 95th
// percentile of the time from a sample's arrival to the first frame holding it, over
// every sample and page of the run, and the serving thread's processor time per viewer
// (the run without viewers is the peer).
void BM_SampleArrivalToViewer(benchmark::State& state)
{
    const int viewers = static_cast<int>(state.range(0));
    const int seconds = qEnvironmentVariableIsSet("QLX_BENCH_SHORT") ? 2 : 20;
    constexpr double kPeriodMs = 1.25;
    QElapsedTimer run;
    std::vector<double> latencies;
    // The newest sample each page has seen.
    std::vector<qint64> seen(static_cast<std::size_t>(viewers), -1);
    TLoopbackClass room;
    TClassViewServer& server = room.Server;
    const bool started = room.Start(state, viewers, true, [&](int i, const QString& text) {
        const double now = static_cast<double>(run.nsecsElapsed()) / 1e6;
        const QJsonValue value = firstMeter(text);
        if (!value.isDouble())
            return;
        // The meter holds the newest sample's number, and sample k arrived at k
        // periods: every sample the page had not seen reached it now.
        const qint64 newest = static_cast<qint64>(value.toDouble());
        qint64& last = seen[static_cast<std::size_t>(i)];
        for (qint64 k = last + 1; k <= newest; ++k)
            latencies.push_back(now - static_cast<double>(k) * kPeriodMs);
        last = std::max(last, newest);
    });
    if (!started)
        return;
    for ([[maybe_unused]] auto _ : state) {
        latencies.clear();
        std::fill(seen.begin(), seen.end(), -1);
        qint64 handed = 0;
        const double cpu0 = serverThreadCpuSeconds();
        QTimer look;
        look.setInterval(TClassViewSettings{}.UpdateIntervalFor(viewers));
        run.start();
        QObject::connect(&look, &QTimer::timeout, [&] {
            const double now = static_cast<double>(run.nsecsElapsed()) / 1e6;
            const qint64 arrived = static_cast<qint64>(now / kPeriodMs);
            if (arrived <= handed)
                return;
            TClassViewFrame frame;
            frame.State = TClassRunState::Recording;
            frame.ElapsedSeconds = now / 1000;
            TClassViewChart chart;
            TClassViewLine line;
            line.Id = 1;
            line.From = handed;
            for (qint64 k = handed; k < arrived; ++k)
                line.Points.append(QPointF(static_cast<double>(k) * kPeriodMs / 1000, std::sin(k * 0.01)));
            chart.Lines = {line};
            frame.Charts = {chart};
            frame.Meters = {{QStringLiteral("n"), {}, static_cast<double>(arrived - 1), true}};
            handed = arrived;
            server.Publish(frame);
        });
        look.start();
        while (run.elapsed() < seconds * 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        look.stop();
        const double cpu = serverThreadCpuSeconds() - cpu0;
        state.SetIterationTime(static_cast<double>(run.nsecsElapsed()) / 1e9);
        std::sort(latencies.begin(), latencies.end());
        const auto at = [&](double q) {
            return latencies.empty() ? 0.0 : latencies[static_cast<std::size_t>(q * (latencies.size() - 1))];
        };
        state.counters["latency_median_ms"] = at(0.5);
        state.counters["latency_p95_ms"] = at(0.95);
        state.counters["samples_seen"] = static_cast<double>(latencies.size());
        state.counters["server_cpu_pct"] = 100 * cpu / seconds;
        state.counters["server_cpu_pct_per_viewer"] = viewers > 0 ? 100 * cpu / seconds / viewers : 0;
        state.counters["points"] = static_cast<double>(handed);
    }
    state.counters["viewers"] = viewers;
    server.Stop();
}

} // namespace

BENCHMARK(BM_SampleToPage)
    ->Arg(0)
    ->Arg(1)
    ->Arg(10)
    ->Arg(40)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleArrivalToViewer)
    ->Arg(0)
    ->Arg(1)
    ->Arg(10)
    ->Arg(40)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
