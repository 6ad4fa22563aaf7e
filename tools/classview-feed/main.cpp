// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A class view server on the loopback with a run of known values, for the page's
// browser test: a recording state with meters, table rows, two charts (the first's
// line has a pause, the second holds two lines), and a finished table for Download. Prints the page's address and then
// what it published (one JSON object), and serves until its input closes or the time given (seconds, at most 300) is
// over.
//
//   qlx-classview-feed <program folder> [seconds]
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

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    const int code = app.exec();
    server.Stop();
    return code;
}
