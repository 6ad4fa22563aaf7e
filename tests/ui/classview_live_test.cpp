// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A run of the collector emulator shared with a pupil's page over the loopback: the
// page's values are the table's, the run's state reaches it, and Download gives the
// bytes the table's CSV export writes.

#include "tests/classview/FrameChanges.h"
#include "tests/ui/ExpWindowFixture.h"

#include "chartview/frame/TFrame2DChart.h"
#include "classview/TClassViewServer.h"
#include "engine/storeddata/TCsvTable.h"
#include "engine/views/TLineInfo.h"
#include "engine/workbook/TViewKinds.h"
#include "ui/exp/TClassViewShare.h"
#include "ui/views/TFGridViewForm.h"
#include "widgets/TScriptedSeams.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QWebSocket>

#include <algorithm>
#include <cmath>

namespace qlxtest {
namespace {

QByteArray download(const QString& address)
{
    const QUrl url(address + QStringLiteral("/run.csv"));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(url.port()));
    if (!socket.waitForConnected(3000))
        return {};
    socket.write("GET " + url.path().toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray all;
    pumpUntil(
        [&] {
            all += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        5000);
    all += socket.readAll();
    if (!all.startsWith("HTTP/1.1 200"))
        return {};
    return all.mid(all.indexOf("\r\n\r\n") + 4);
}

TEST_F(ExpWindowTest, APupilsPageFollowsTheRunAndDownloadsTheTablesCsv)
{
    ASSERT_NO_FATAL_FAILURE(open({"--sensor", "1:2", "--sensor", "2:3"}));
    ASSERT_NO_FATAL_FAILURE(chooseLimit(true, 0, QStringLiteral("100 ") + LangTexts().frmMain_strms));
    p().Pages->ApplyTemplate(QStringLiteral("LR"), QStringLiteral("GRID2D"));
    pumpFor(100);
    auto* grid = window->findChild<TFGridViewForm*>();
    ASSERT_TRUE(grid);
    grid->ShowAllColumns();
    // The sheet in view holds two charts, each with lines of its own, which the page
    // shows as the sheet does: not a chart per table column.
    p().Pages->ApplyTemplate(QStringLiteral("LR"), QStringLiteral("LR"));
    pumpFor(100);
    TWorkBook* wb = CurrentWorkBook();
    const TLayout* layout = p().Pages->ActiveLayout();
    ASSERT_TRUE(wb && layout);
    TViewList views;
    ASSERT_EQ(wb->GetViewsOfLayout(layout->Index, views, kViewType2D), 2);
    const std::vector<TColumnListEntry> columns = wb->Columns().GetColumnList();
    ASSERT_GE(columns.size(), 2u);
    struct TWanted {
        std::size_t View;
        std::size_t Column;
        QString Name;
        std::int32_t Color; // 0x00BBGGRR
        QString Html;
    };
    const std::vector<TWanted> wanted{{0, 1, QStringLiteral("左边的线"), 0x0000ff, QStringLiteral("#ff0000")},
                                      {1, 0, QStringLiteral("右一"), 0x00ff00, QStringLiteral("#00ff00")},
                                      {1, 1, QStringLiteral("右二"), 0xff0000, QStringLiteral("#0000ff")}};
    for (const TWanted& w : wanted) {
        TLineInfo line = InitLineInfo();
        line.LineColor = line.PointColor = w.Color;
        line.Name = w.Name;
        const QString var = columns[w.Column].Column->VarName();
        ASSERT_TRUE(wb->AddLine(views[w.View].first, w.Name, line, QStringLiteral("timestamp@") + var, var));
    }
    pumpFor(100);

    TClassViewShare& share = *p().ClassView;
    ASSERT_TRUE(share.Start({QStringLiteral("127.0.0.1")}, 0));
    QString feed = share.ShownAddress();
    feed.replace(QStringLiteral("http://"), QStringLiteral("ws://"));
    QWebSocket pupil;
    QJsonObject last;
    bool sawRecording = false;
    bool sawClockRunning = false;
    QObject::connect(&pupil, &QWebSocket::textMessageReceived, [&](const QString& text) {
        // Frames after the first tell only what changed: held as the page holds them.
        ASSERT_TRUE(qlxtest::ApplyFrame(last, QJsonDocument::fromJson(text.toUtf8()).object()));
        // While it records (and nobody paused it) the run's clock goes on, which the
        // pages run themselves.
        sawRecording = sawRecording || last[QStringLiteral("state")].toString() == QStringLiteral("recording");
        sawClockRunning = sawClockRunning || (last[QStringLiteral("state")].toString() == QStringLiteral("recording") &&
                                              last[QStringLiteral("clock")].toBool());
    });
    pupil.open(QUrl(feed + QStringLiteral("/feed?w=390")));
    ASSERT_TRUE(pumpUntil([&] { return share.Server().ViewerCount() == 1; }, 5000));
    // Before the run the sheet's lines are empty and nothing changes: nothing is
    // handed over however often the window looks.
    {
        const quint64 before = share.Server().UpdateCount();
        for (int i = 0; i < 5; ++i)
            share.Refresh();
        EXPECT_EQ(share.Server().UpdateCount(), before);
    }

    p().btnStart->click();
    ASSERT_TRUE(pumpUntil([&] { return shown(QString::fromUtf8("采集完成。")); }, 10000));
    ASSERT_TRUE(pumpUntil([&] { return last[QStringLiteral("tableReady")].toBool(); }, 10000));
    EXPECT_TRUE(sawRecording);
    EXPECT_TRUE(sawClockRunning);
    EXPECT_EQ(last[QStringLiteral("state")].toString(), QStringLiteral("ended"));
    EXPECT_FALSE(last[QStringLiteral("clock")].toBool());
    // Download's table is written once, away from the window's thread, however often
    // the window looks after the end.
    for (int i = 0; i < 5; ++i)
        share.Refresh();
    EXPECT_EQ(share.TableBuilds(), 1);
    EXPECT_EQ(share.TableBuildsOnMainThread(), 0);
    EXPECT_GT(last[QStringLiteral("elapsed")].toDouble(), 0);

    // The table's own export.
    const QString csv = data.filePath("run.csv");
    {
        TScriptedSeams seams;
        seams.files = {data.filePath("run")};
        grid->ExportCsv();
    }
    const QByteArray exported = ReadFile(csv);
    ASSERT_FALSE(exported.isEmpty());
    EXPECT_EQ(download(share.ShownAddress()), exported);

    // The meters show the last value of each column, the rows the last rows.
    const TCsvReadResult table = ReadCsvTable(exported);
    ASSERT_EQ(table.Problem, TCsvReadResult::TProblem::None);
    ASSERT_GE(table.Table.RowCount(), 9);
    const QJsonArray meters = last[QStringLiteral("meters")].toArray();
    ASSERT_EQ(meters.size(), static_cast<qsizetype>(table.Table.Columns.size()) - 1);
    for (qsizetype c = 0; c < meters.size(); ++c) {
        const std::vector<double>& values = table.Table.Columns[static_cast<std::size_t>(c) + 1].Values;
        EXPECT_EQ(meters[c][QStringLiteral("value")].toDouble(), values.back()) << c;
    }
    // The last eight rows, time first, written with six significant digits as the page
    // shows them.
    const QJsonArray rows = last[QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), 8);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QJsonArray row = rows[r].toArray();
        const auto k = static_cast<std::size_t>(table.Table.RowCount() - rows.size() + r);
        ASSERT_EQ(row.size(), static_cast<qsizetype>(table.Table.Columns.size())) << r;
        for (qsizetype c = 0; c < row.size(); ++c) {
            const double value = table.Table.Columns[static_cast<std::size_t>(c)].Values[k];
            EXPECT_EQ(row[c].toString(), std::isfinite(value) ? QString::number(value, 'g', 6) : QString())
                << "row " << r << " cell " << c;
        }
    }
    // The sheet's two charts with their lines, names and colours, each line with the
    // points its chart holds, handed over piece by piece during the run.
    const QJsonArray charts = last[QStringLiteral("charts")].toArray();
    ASSERT_EQ(charts.size(), 2);
    const QList<TFrame2DChart*> frames = p().pgcLayouts->currentWidget()->findChildren<TFrame2DChart*>();
    ASSERT_EQ(frames.size(), 2);
    std::size_t k = 0;
    for (qsizetype c = 0; c < charts.size(); ++c) {
        const QJsonArray lines = charts[c][QStringLiteral("lines")].toArray();
        ASSERT_EQ(lines.size(), c == 0 ? 1 : 2) << c;
        EXPECT_FALSE(charts[c][QStringLiteral("xUnit")].toString().isEmpty()) << "the time axis has its unit";
        for (const QJsonValue& line : lines) {
            const TWanted& w = wanted[k++];
            EXPECT_EQ(line[QStringLiteral("name")].toString(), w.Name);
            EXPECT_EQ(line[QStringLiteral("color")].toString(), w.Html);
            // Few enough points that none is thinned out at 390 pixels.
            const QJsonArray xy = line[QStringLiteral("xy")].toArray();
            const std::vector<double>& values = table.Table.Columns[w.Column + 1].Values;
            ASSERT_EQ(xy.size(), 2 * static_cast<qsizetype>(values.size())) << w.Name.toStdString();
            // Written with seven significant digits, finer than any screen.
            for (std::size_t i = 0; i < values.size(); ++i)
                EXPECT_NEAR(xy[2 * static_cast<qsizetype>(i) + 1].toDouble(), values[i],
                            1e-6 * std::max(1.0, std::abs(values[i])))
                    << i;
        }
    }

    // Closing the experiment ends the share.
    window->DoneExperiment();
    EXPECT_FALSE(share.Running());
    EXPECT_TRUE(pumpUntil([&] { return pupil.state() == QAbstractSocket::UnconnectedState; }, 5000));
}

} // namespace
} // namespace qlxtest
