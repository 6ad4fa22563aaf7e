// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// "分享到课堂" in the experiment window: the action, the code window with its QR code
// and address, the count in the status bar, the run's state on the pupils' feed, and
// the share ending with the window. The server listens on the loopback only.
#include "classview/TClassViewServer.h"
#include "engine/core/TGlobals.h"
#include "engine/core/uMsgBox.h"
#include "tests/support/EventPump.h"
#include "tests/support/TestSupport.h"
#include "ui/exp/TClassViewShare.h"
#include "ui/exp/TExpWindowParts.h"
#include "ui/exp/TfClassViewCode.h"
#include "ui/exp/TfMainExp.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebSocket>

using namespace qlx;
using qlxtest::pumpUntil;

namespace {

const QStringList kLoopback{QStringLiteral("127.0.0.1")};

class ClassViewShareTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        Globals().AppDir = qlxtest::binDir() + u'/';
        Globals().DataDir = data.path() + u'/';
    }
    QTemporaryDir data;
    TGlobalsScope scope;
};

QString feedOf(const QString& address)
{
    QString url = address;
    return url.replace(QStringLiteral("http://"), QStringLiteral("ws://")) + QStringLiteral("/feed");
}

TEST(QrCode, IsSquareWithItsQuietZoneAndRefusesWhatDoesNotFit)
{
    const QImage code = QrCodeImage("http://192.168.100.200:8390/abcdefghijklmnopqrstuvwxyz");
    ASSERT_FALSE(code.isNull());
    EXPECT_EQ(code.width(), code.height());
    // Version 4 (33 modules) holds this address at level M; 4 white modules around it.
    EXPECT_GE(code.width(), 33 + 8);
    for (int i = 0; i < code.width(); ++i) {
        EXPECT_EQ(code.pixelIndex(i, 0), 1);
        EXPECT_EQ(code.pixelIndex(0, i), 1);
    }
    // The three finder patterns' dark corners.
    EXPECT_EQ(code.pixelIndex(4, 4), 0);
    EXPECT_EQ(code.pixelIndex(code.width() - 5, 4), 0);
    EXPECT_EQ(code.pixelIndex(4, code.width() - 5), 0);
    EXPECT_TRUE(QrCodeImage(QByteArray(4000, 'a')).isNull());
}

TEST_F(ClassViewShareTest, ThePortIsKeptInTheSettings)
{
    EXPECT_EQ(TClassViewShare::SavedPort(), 8390) << "the default";
    TClassViewShare::SavePort(9123);
    EXPECT_EQ(TClassViewShare::SavedPort(), 9123);
}

// The window's look at the run costs the main thread nothing while nobody follows,
// and hands over nothing while nothing changes.
TEST_F(ClassViewShareTest, HandsOverNothingWhileNobodyFollowsOrNothingChanges)
{
    QMainWindow start;
    TExperimentHost host;
    auto window = std::make_unique<TfMainExp>(&start, host);
    TClassViewShare& share = *window->Parts().ClassView;
    bool running = false;
    share.SetRunState([&] { return TClassViewShare::TRunFlags{running, false, false}; });
    ASSERT_TRUE(share.Start(kLoopback, 0));
    const quint64 first = share.Server().UpdateCount();
    EXPECT_EQ(first, 1u) << "the state a first viewer gets at once";
    running = true;
    for (int i = 0; i < 10; ++i)
        share.Refresh();
    EXPECT_EQ(share.Server().UpdateCount(), first) << "nobody follows";

    QWebSocket pupil;
    QList<QJsonObject> frames;
    QObject::connect(&pupil, &QWebSocket::textMessageReceived,
                     [&](const QString& text) { frames.append(QJsonDocument::fromJson(text.toUtf8()).object()); });
    pupil.open(QUrl(feedOf(share.ShownAddress())));
    ASSERT_TRUE(pumpUntil([&] { return share.Server().ViewerCount() == 1; }, 5000));
    share.Refresh();
    EXPECT_GT(share.Server().UpdateCount(), first) << "the run started while nobody followed";
    ASSERT_TRUE(pumpUntil(
        [&] { return !frames.isEmpty() && frames.last()[QStringLiteral("state")] == QStringLiteral("recording"); },
        5000));
    // A paused run: its clock stands, nothing changes.
    share.SetRunState([&] { return TClassViewShare::TRunFlags{true, true, false}; });
    share.Refresh();
    const quint64 paused = share.Server().UpdateCount();
    for (int i = 0; i < 10; ++i)
        share.Refresh();
    EXPECT_EQ(share.Server().UpdateCount(), paused);
    share.SetRunState([&] { return TClassViewShare::TRunFlags{false, false, true}; });
    share.Refresh();
    EXPECT_GT(share.Server().UpdateCount(), paused) << "the run ended";
}

TEST_F(ClassViewShareTest, ActionShowsTheCodeCountsViewersAndEndsWithTheWindow)
{
    QMainWindow start;
    TExperimentHost host;
    host.StatusBar = start.statusBar();
    auto window = std::make_unique<TfMainExp>(&start, host);
    TExpWindowParts& parts = window->Parts();
    ASSERT_TRUE(parts.AcClassView);
    EXPECT_TRUE(parts.PopMain->actions().contains(parts.AcClassView));
    EXPECT_FALSE(parts.AcClassView->isChecked()) << "off by default";
    EXPECT_FALSE(parts.ClassView->Running());

    TClassViewShare& share = *parts.ClassView;
    ASSERT_TRUE(share.Start(kLoopback, 0));
    EXPECT_TRUE(parts.AcClassView->isChecked());
    const QString address = share.ShownAddress();
    EXPECT_TRUE(address.startsWith(QStringLiteral("http://127.0.0.1:")));
    EXPECT_TRUE(address.endsWith(QString::fromLatin1(share.Server().Code().Text())));
    ASSERT_TRUE(share.CodeWindow());
    EXPECT_TRUE(share.CodeWindow()->isVisible());
    EXPECT_EQ(share.CodeWindow()->Address(), address);
    EXPECT_FALSE(share.CodeWindow()->Code().isNull());
    // The picture of the window, to be looked at, beside the page's screenshots.
    QDir().mkpath(qlxtest::binDir() + QStringLiteral("/../classview-shots"));
    share.CodeWindow()->grab().save(qlxtest::binDir() + QStringLiteral("/../classview-shots/code-window.png"));
    auto* count = start.statusBar()->findChild<QLabel*>(QStringLiteral("lblClassViewers"));
    ASSERT_TRUE(count);

    QWebSocket pupil;
    QList<QJsonObject> frames;
    QObject::connect(&pupil, &QWebSocket::textMessageReceived,
                     [&](const QString& text) { frames.append(QJsonDocument::fromJson(text.toUtf8()).object()); });
    pupil.open(QUrl(feedOf(address)));
    ASSERT_TRUE(pumpUntil([&] { return count->text().endsWith(u'1'); }, 5000)) << count->text().toStdString();
    ASSERT_TRUE(pumpUntil([&] { return !frames.isEmpty(); }, 5000));
    EXPECT_EQ(frames.last()[QStringLiteral("state")].toString(), QStringLiteral("waiting"));

    // The run starts and ends as the window's flags say.
    bool running = true;
    bool ended = false;
    share.SetRunState([&] { return TClassViewShare::TRunFlags{running, false, ended}; });
    ASSERT_TRUE(pumpUntil(
        [&] { return frames.last()[QStringLiteral("state")].toString() == QStringLiteral("recording"); }, 5000));
    running = false;
    ended = true;
    ASSERT_TRUE(
        pumpUntil([&] { return frames.last()[QStringLiteral("state")].toString() == QStringLiteral("ended"); }, 5000));

    // The experiment closes: the pupils' feed ends and the count leaves the status bar.
    window.reset();
    EXPECT_TRUE(pumpUntil([&] { return pupil.state() == QAbstractSocket::UnconnectedState; }, 5000));
    EXPECT_FALSE(start.statusBar()->findChild<QLabel*>(QStringLiteral("lblClassViewers")));
}

// The port of the settings is taken by another program on every address: the item
// does not stay checked as though the run were shared, and the window says why.
TEST_F(ClassViewShareTest, APortTakenLeavesTheItemUncheckedAndSaysSo)
{
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::Any, 0));
    TClassViewShare::SavePort(other.serverPort());
    QMainWindow start;
    TExperimentHost host;
    auto window = std::make_unique<TfMainExp>(&start, host);
    TExpWindowParts& parts = window->Parts();
    TRecordingMessageSink sink;
    parts.AcClassView->trigger();
    EXPECT_FALSE(parts.ClassView->Running());
    EXPECT_FALSE(parts.AcClassView->isChecked());
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].kind, TMsgKind::Error);
    EXPECT_TRUE(sink.shown[0].text.contains(QString::number(other.serverPort()))) << sink.shown[0].text.toStdString();
    // Tried again, the same.
    parts.AcClassView->trigger();
    EXPECT_FALSE(parts.AcClassView->isChecked());
    EXPECT_EQ(sink.shown.size(), 2);
}

} // namespace
