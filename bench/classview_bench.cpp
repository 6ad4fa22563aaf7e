// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The class view on the loopback: the time from a state handed to the server to its
// arrival on every page (the server sends on its own 100 ms clock, so half of that is
// the expected wait), and the process's CPU per frame, with 0, 1, 10 and 40 viewers
// side by side: the run without viewers is the peer every other row is compared with.
#include "classview/TClassViewServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QWebSocket>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <sys/resource.h>

using namespace qlx;

namespace {

double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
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

void BM_SampleToPage(benchmark::State& state)
{
    const int viewers = static_cast<int>(state.range(0));
    TClassViewServer server;
    TClassViewOptions options;
    options.Addresses = {QHostAddress(QHostAddress::LocalHost)};
    options.PageDir = qEnvironmentVariable("QLX_BIN_DIR", QCoreApplication::applicationDirPath() + "/../bin") +
                      QStringLiteral("/classview");
    if (!server.Start(options)) {
        state.SkipWithError("no server on the loopback");
        return;
    }
    const QString url = QStringLiteral("ws://127.0.0.1:%1/%2/feed?w=390")
                            .arg(server.Port())
                            .arg(QString::fromLatin1(server.Code().Text()));
    std::vector<std::unique_ptr<QWebSocket>> pages;
    std::vector<double> last(viewers, -1);
    for (int i = 0; i < viewers; ++i) {
        pages.push_back(std::make_unique<QWebSocket>());
        QObject::connect(pages.back().get(), &QWebSocket::textMessageReceived, [&last, i](const QString& text) {
            last[i] = QJsonDocument::fromJson(text.toUtf8())
                          .object()[QStringLiteral("meters")][0][QStringLiteral("value")]
                          .toDouble();
        });
        pages.back()->open(QUrl(url));
    }
    QElapsedTimer wait;
    wait.start();
    while (server.ViewerCount() < viewers && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The frames are made before the clock runs, as the window has them ready.
    std::vector<TClassViewFrame> frames;
    frames.reserve(4);
    for (int k = 0; k < 4; ++k)
        frames.push_back(runFrame(k));
    double marker = 0;
    double cpu = 0;
    for ([[maybe_unused]] auto _ : state) {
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
        if (viewers == 0) {
            // Nobody to wait for: one period of the server's clock.
            QThread::msleep(100);
        } else {
            while (!arrived() && limit.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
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

} // namespace

BENCHMARK(BM_SampleToPage)->Arg(0)->Arg(1)->Arg(10)->Arg(40)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
