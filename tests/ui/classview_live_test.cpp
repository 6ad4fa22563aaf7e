// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A run of the collector emulator shared with a pupil's page over the loopback: the
// page's values are the table's, the run's state reaches it, and Download gives the
// bytes the table's CSV export writes.

#include "tests/ui/ExpWindowFixture.h"

#include "classview/TClassViewServer.h"
#include "engine/storeddata/TCsvTable.h"
#include "ui/exp/TClassViewShare.h"
#include "ui/views/TFGridViewForm.h"
#include "widgets/TScriptedSeams.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QWebSocket>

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

    TClassViewShare& share = *p().ClassView;
    ASSERT_TRUE(share.Start({QHostAddress(QHostAddress::LocalHost)}, 0));
    QString feed = share.ShownAddress();
    feed.replace(QStringLiteral("http://"), QStringLiteral("ws://"));
    QWebSocket pupil;
    QJsonObject last;
    bool sawRecording = false;
    QObject::connect(&pupil, &QWebSocket::textMessageReceived, [&](const QString& text) {
        last = QJsonDocument::fromJson(text.toUtf8()).object();
        sawRecording = sawRecording || last[QStringLiteral("state")].toString() == QStringLiteral("recording");
    });
    pupil.open(QUrl(feed + QStringLiteral("/feed?w=390")));
    ASSERT_TRUE(pumpUntil([&] { return share.Server().ViewerCount() == 1; }, 5000));

    p().btnStart->click();
    ASSERT_TRUE(pumpUntil([&] { return shown(QString::fromUtf8("采集完成。")); }, 10000));
    ASSERT_TRUE(pumpUntil([&] { return last[QStringLiteral("tableReady")].toBool(); }, 10000));
    EXPECT_TRUE(sawRecording);
    EXPECT_EQ(last[QStringLiteral("state")].toString(), QStringLiteral("ended"));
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
    const QJsonArray rows = last[QStringLiteral("rows")].toArray();
    ASSERT_FALSE(rows.isEmpty());
    const QJsonArray lastRow = rows.last().toArray();
    // Written with six significant digits, as the page shows them.
    for (qsizetype c = 1; c < lastRow.size(); ++c)
        EXPECT_EQ(lastRow[c].toString(),
                  QString::number(table.Table.Columns[static_cast<std::size_t>(c)].Values.back(), 'g', 6))
            << c;
    // Each column's chart holds the run's points against time.
    const QJsonArray charts = last[QStringLiteral("charts")].toArray();
    ASSERT_EQ(charts.size(), meters.size());
    EXPECT_EQ(charts[0][QStringLiteral("lines")][0][QStringLiteral("xy")].toArray().size(), 2 * table.Table.RowCount());

    // Closing the experiment ends the share.
    window->DoneExperiment();
    EXPECT_FALSE(share.Running());
    EXPECT_TRUE(pumpUntil([&] { return pupil.state() == QAbstractSocket::UnconnectedState; }, 5000));
}

} // namespace
} // namespace qlxtest
