// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A class view server on the loopback with a run of known values, for the page's
// browser test: a recording state with meters, table rows, two charts (the first's
// line has a pause, the second holds two lines), and a finished table for Download. Prints the page's address and then
// what it published (one JSON object), and serves until its input closes or the time given (seconds, at most 300) is
// over. Lines on its input make the run go on, each answered by one JSON line:
//
//   grow <updates> <points> [anew]
//                             that many updates 120 ms apart, each adding <points> to the first chart's line (at
//                             most 20000), a point to the others, a row, and new meter values; {"grown": <updates so
//                             far>}. With "anew" the first chart's line is also drawn anew (as a smoothing does),
//                             which the pages are sent whole.
//   clock <seconds> <run|pause|end>
//                             the run's clock at <seconds>, going on (run) or stopped while recording (pause) or at
//                             the end, with nothing else new: {"clock": <seconds>}
//   frame <width>             the run as a page that asks for <width> pixels gets it whole: {"frame": ...}
//   stats                     {"sent", "whole", "dropped"}: frames sent to the pages, whole ones, and held back
//
// A viewer's unsent bytes above <backlog> (default the server's own) hold back its frames.
//
//   qlx-classview-feed <program folder> [seconds] [backlog]
#include "classview/TClassViewFrame.h"
#include "classview/TClassViewServer.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include <unistd.h>

using namespace qlx;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: qlx-classview-feed <program folder> [seconds]\n");
        return 2;
    }
    const int seconds = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 300) : 120;
    TClassViewServer server;
    TClassViewOptions options;
    if (argc > 3)
        options.ViewerBacklogBytes = std::clamp<qint64>(std::atoll(argv[3]), 1024, options.ViewerBacklogBytes);
    options.Addresses = {QHostAddress(QHostAddress::LocalHost)};
    options.PageDir = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/classview");
    if (!server.Start(options)) {
        std::fprintf(stderr, "cannot start the class view on 127.0.0.1\n");
        return 1;
    }

    TClassViewFrame frame;
    frame.State = TClassRunState::Recording;
    frame.ElapsedSeconds = 75.4;
    frame.Title = QStringLiteral("QLX");
    frame.Meters = {{QStringLiteral("力"), QStringLiteral("N"), 2.5, true},
                    {QStringLiteral("温度"), QStringLiteral("°C"), 21.75, true}};
    frame.TableHeader = {QStringLiteral("时间(s)"), QStringLiteral("力(N)"), QStringLiteral("温度(°C)")};
    TClassViewChart chart;
    chart.Title = QStringLiteral("力(N)");
    chart.XName = QStringLiteral("时间");
    chart.XUnit = QStringLiteral("s");
    chart.YName = QStringLiteral("力");
    chart.YUnit = QStringLiteral("N");
    TClassViewLine line;
    line.Name = QStringLiteral("力");
    line.Color = 0x00B0501F;
    // 20000 points (more than any screen's pixels) with a pause of five seconds in the
    // middle: the line stops at 12.5 s and goes on at 17.5 s.
    for (int i = 0; i < 20000; ++i) {
        const double t = i * 0.00125 + (i > 10000 ? 5.0 : 0.0);
        if (i == 10000)
            line.Points.append(QPointF(t, std::numeric_limits<double>::quiet_NaN()));
        else
            line.Points.append(QPointF(t, 2.5 * std::sin(i * 0.002)));
    }
    chart.Lines = {line};
    // A second chart of the sheet, with two lines of its own.
    TClassViewChart second;
    second.Title = QStringLiteral("温度");
    second.XName = QStringLiteral("时间");
    second.XUnit = QStringLiteral("s");
    second.YName = QStringLiteral("温度");
    second.YUnit = QStringLiteral("°C");
    for (int l = 0; l < 2; ++l) {
        TClassViewLine probe;
        probe.Name = l == 0 ? QStringLiteral("水") : QStringLiteral("空气");
        probe.Color = l == 0 ? 0x000000C0 : 0x0000A000;
        probe.Id = static_cast<quint64>(l) + 2;
        for (int i = 0; i < 300; ++i)
            probe.Points.append(QPointF(i * 0.1, 20 + l * 5 + std::sin(i * 0.05)));
        second.Lines.append(probe);
    }
    frame.Charts = {chart, second};
    QByteArray csv = "\xEF\xBB\xBF" + frame.TableHeader.join(u',').toUtf8() + "\r\n";
    for (int r = 0; r < 5; ++r) {
        const QStringList row{QString::number(r * 0.5), QString::number(2.5 - r * 0.25),
                              QString::number(21.5 + r * 0.0625)};
        frame.TableRows.append(row);
        csv += row.join(u',').toUtf8() + "\r\n";
    }
    frame.TableReady = true;
    server.Publish(frame);
    server.SetTable(csv);

    QJsonObject shown;
    shown.insert(QStringLiteral("url"), server.Address(QHostAddress(QHostAddress::LocalHost)));
    shown.insert(QStringLiteral("csv"), QString::fromUtf8(csv));
    shown.insert(QStringLiteral("frame"), QJsonDocument::fromJson(EncodeFrame(frame, 800)).object());
    std::printf("%s\n", QJsonDocument(shown).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);

    const auto answer = [](const QJsonObject& o) {
        std::printf("%s\n", QJsonDocument(o).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
    };
    // The run goes on: each update hands over only the lines' new points, as the window does.
    int updates = 0;
    int left = 0;
    int perUpdate = 0;
    bool anew = false;
    QTimer step;
    step.setInterval(120);
    QObject::connect(&step, &QTimer::timeout, &app, [&] {
        ++updates;
        TClassViewFrame update = frame;
        for (qsizetype c = 0; c < frame.Charts.size(); ++c) {
            for (qsizetype l = 0; l < frame.Charts[c].Lines.size(); ++l) {
                QList<QPointF>& whole = frame.Charts[c].Lines[l].Points;
                TClassViewLine& line = update.Charts[c].Lines[l];
                line.From = whole.size();
                line.Points.clear();
                const int count = c == 0 ? perUpdate : 1;
                const double dx = c == 0 ? 0.00125 : 0.1;
                for (int k = 0; k < count; ++k) {
                    const double x = whole.last().x() + dx;
                    const QPointF p(x, c == 0 ? 2.5 * std::sin(x * 1.6) : 20 + l * 5 + std::sin(x * 0.5));
                    whole.append(p);
                    line.Points.append(p);
                }
            }
        }
        if (anew) {
            QList<QPointF>& whole = frame.Charts[0].Lines[0].Points;
            for (QPointF& p : whole)
                if (!std::isnan(p.y()))
                    p.setY(2.5 * std::sin(p.x() * 1.6 + updates * 0.1));
            update.Charts[0].Lines[0].From = 0;
            update.Charts[0].Lines[0].Points = whole;
        }
        frame.ElapsedSeconds += 0.1;
        frame.Meters[0].Value = (updates % 40) * 0.25;
        frame.Meters[1].Value = 21.75 + (updates % 8) * 0.125;
        const int r = 4 + updates;
        frame.TableRows.append(
            {QString::number(r * 0.5), QString::number(2.5 - r * 0.25), QString::number(21.5 + r * 0.0625)});
        frame.TableRows.removeFirst();
        update.ElapsedSeconds = frame.ElapsedSeconds;
        update.Meters = frame.Meters;
        update.TableRows = frame.TableRows;
        server.Publish(update);
        if (--left == 0) {
            step.stop();
            answer({{QStringLiteral("grown"), updates}});
        }
    });
    const auto command = [&](const QByteArray& line) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.value(0) == "grow" && (words.size() == 3 || words.size() == 4) && !step.isActive()) {
            left = std::clamp(words[1].toInt(), 1, 1000);
            perUpdate = std::clamp(words[2].toInt(), 1, 20000);
            anew = words.value(3) == "anew";
            step.start();
        } else if (words.value(0) == "clock" && words.size() == 3 && !step.isActive()) {
            frame.ElapsedSeconds = words[1].toDouble();
            frame.State = words[2] == "end" ? TClassRunState::Ended : TClassRunState::Recording;
            frame.ClockRunning = words[2] == "run";
            TClassViewFrame update = frame;
            for (TClassViewChart& chart : update.Charts)
                for (TClassViewLine& line : chart.Lines) {
                    line.From = line.Points.size();
                    line.Points.clear();
                }
            server.Publish(update);
            answer({{QStringLiteral("clock"), frame.ElapsedSeconds}});
        } else if (words.value(0) == "frame" && words.size() == 2) {
            answer({{QStringLiteral("frame"),
                     QJsonDocument::fromJson(EncodeFrame(frame, WidthBucket(words[1].toInt()))).object()}});
        } else if (words.value(0) == "stats") {
            const TClassViewStats stats = server.Stats();
            answer({{QStringLiteral("sent"), static_cast<double>(stats.FramesSent)},
                    {QStringLiteral("whole"), static_cast<double>(stats.WholeFramesSent)},
                    {QStringLiteral("dropped"), static_cast<double>(stats.FramesDropped)}});
        } else {
            answer({{QStringLiteral("error"), QString::fromLatin1(line.trimmed())}});
        }
    };
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            app.quit();
            return;
        }
        pending.append(buffer, n);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
            command(pending.left(end));
            pending.remove(0, end + 1);
        }
    });
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    const int code = app.exec();
    server.Stop();
    return code;
}
