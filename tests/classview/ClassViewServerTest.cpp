// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The class view's server on the loopback: what a device with and without the code
// gets, the limits that keep abusive clients from the pupils, and viewers that fall
// behind or misbehave. Every connection goes to 127.0.0.1, bounded in count and time.
#include "classview/TClassViewServer.h"
#include "classview/TRequestRouter.h"

#include "FrameChanges.h"

#include "tests/support/EventPump.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QWebSocket>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace qlx;
using qlxtest::pumpUntil;

namespace {

const QHostAddress kLoopback(QHostAddress::LocalHost);

TClassViewOptions loopbackOptions()
{
    TClassViewOptions options;
    options.Addresses = {kLoopback};
    options.PageDir = qlxtest::binDir() + QStringLiteral("/classview");
    return options;
}

struct TReply {
    int Status = 0;
    QByteArray Head;
    QByteArray Body;
    bool Closed = false;
};

// Sends the bytes and reads until the server closes the connection.
TReply exchange(quint16 port, const QByteArray& request, int ms = 5000)
{
    QTcpSocket socket;
    socket.connectToHost(kLoopback, port);
    if (!socket.waitForConnected(ms))
        return {};
    socket.write(request);
    QByteArray all;
    pumpUntil(
        [&] {
            all += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        ms);
    all += socket.readAll();
    TReply reply;
    reply.Closed = socket.state() == QAbstractSocket::UnconnectedState;
    const qsizetype end = all.indexOf("\r\n\r\n");
    reply.Head = all.left(end);
    reply.Body = end < 0 ? QByteArray() : all.mid(end + 4);
    const QList<QByteArray> first = all.left(all.indexOf("\r\n")).split(' ');
    reply.Status = first.size() > 1 ? first[1].toInt() : 0;
    return reply;
}

QByteArray get(const QByteArray& target)
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

QByteArray header(const TReply& reply, const QByteArray& name)
{
    for (const QByteArray& line : reply.Head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

TClassViewFrame frameWithPoints(int points, double value)
{
    TClassViewFrame frame;
    frame.State = TClassRunState::Recording;
    frame.ElapsedSeconds = value;
    frame.Meters = {{QStringLiteral("力"), QStringLiteral("N"), value, true}};
    TClassViewChart chart;
    TClassViewLine line;
    for (int i = 0; i < points; ++i)
        line.Points.append(QPointF(i, (i * 7919 % 1000) + value));
    chart.Lines = {line};
    frame.Charts = {chart};
    return frame;
}

// A page's feed: the frames it received, decoded, and the run as the page holds it
// after taking each of them; `refused` counts changes that did not fit what it held.
struct TViewerClient {
    QWebSocket socket;
    QList<QJsonObject> frames;
    QJsonObject shown;
    int refused = 0;
    explicit TViewerClient(const QString& url)
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            frames.append(QJsonDocument::fromJson(text.toUtf8()).object());
            if (!qlxtest::ApplyFrame(shown, frames.last()))
                ++refused;
        });
        socket.open(QUrl(url));
    }
    bool connected() const { return socket.state() == QAbstractSocket::ConnectedState; }
    double lastMeter() const
    {
        return shown.isEmpty() ? -1 : shown[QStringLiteral("meters")][0][QStringLiteral("value")].toDouble();
    }
    QJsonArray xy(int chart = 0, int line = 0) const
    {
        return shown[QStringLiteral("charts")][chart][QStringLiteral("lines")][line][QStringLiteral("xy")].toArray();
    }
};

class ClassViewServer : public testing::Test {
protected:
    void start(TClassViewOptions options = loopbackOptions())
    {
        ASSERT_TRUE(server.Start(options));
        port = server.Port();
        code = server.Code().Text();
        ASSERT_NE(port, 0);
    }
    QString feedUrl() const
    {
        return QStringLiteral("ws://127.0.0.1:%1/%2/feed").arg(port).arg(QString::fromLatin1(code));
    }
    // Publishes as fast as the event loop turns for `ms`, each frame's meter counting
    // up from 1; answers how many went out and, in `took`, how long it took.
    int publishFlatOut(int ms, qint64& took)
    {
        QElapsedTimer clock;
        clock.start();
        int published = 0;
        pumpUntil(
            [&] {
                server.Publish(frameWithPoints(10, ++published));
                return false;
            },
            ms);
        took = clock.elapsed();
        return published;
    }

    TClassViewServer server;
    quint16 port = 0;
    QByteArray code;
};

TEST_F(ClassViewServer, ServesThePageOnlyUnderTheCode)
{
    start();
    const TReply page = exchange(port, get("/" + code));
    ASSERT_EQ(page.Status, 200);
    EXPECT_TRUE(page.Body.contains("/" + code + "/app.js")) << "the page names its script under the code";
    EXPECT_FALSE(page.Body.contains("@CODE@"));
    EXPECT_EQ(exchange(port, get("/" + code + "/app.js")).Status, 200);
    EXPECT_EQ(exchange(port, get("/" + code + "/app.css")).Status, 200);

    // A wrong or missing code gets the same answer, byte for byte, as a path not served.
    const TReply missing = exchange(port, get("/"));
    EXPECT_EQ(missing.Status, 404);
    QByteArray wrong = code;
    wrong[wrong.size() - 1] = wrong.back() == 'a' ? 'b' : 'a';
    for (const QByteArray& target : {"/" + wrong, "/" + wrong + "/app.js", QByteArray("/app.js"),
                                     "/" + code + "/../../etc/passwd", "/" + code + "/nothing"}) {
        const TReply reply = exchange(port, get(target));
        EXPECT_EQ(reply.Status, 404) << target.constData();
        EXPECT_EQ(reply.Head, missing.Head) << target.constData();
        EXPECT_EQ(reply.Body, missing.Body) << target.constData();
    }
}

TEST_F(ClassViewServer, EveryAnswerForbidsCachingAndForeignScripts)
{
    start();
    for (const QByteArray& target : {"/" + code, "/" + code + "/app.js", QByteArray("/")}) {
        const TReply reply = exchange(port, get(target));
        EXPECT_TRUE(header(reply, "Cache-Control").contains("no-store")) << target.constData();
        const QByteArray csp = header(reply, "Content-Security-Policy");
        EXPECT_TRUE(csp.contains("default-src 'none'")) << target.constData();
        EXPECT_TRUE(csp.contains("script-src 'self'")) << target.constData();
        EXPECT_FALSE(csp.contains("unsafe-inline")) << target.constData();
        EXPECT_EQ(header(reply, "Referrer-Policy"), "no-referrer") << target.constData();
    }
}

TEST_F(ClassViewServer, DownloadIsTheTableOnceOneIsSet)
{
    start();
    EXPECT_EQ(exchange(port, get("/" + code + "/run.csv")).Status, 404);
    const QByteArray csv = "\xE6\x97\xB6\xE9\x97\xB4(s),x\r\n0.000,1.5\r\n";
    server.SetTable(csv);
    const TReply reply = exchange(port, get("/" + code + "/run.csv"));
    EXPECT_EQ(reply.Status, 200);
    EXPECT_EQ(reply.Body, csv);
    EXPECT_TRUE(header(reply, "Content-Disposition").startsWith("attachment"));
}

TEST_F(ClassViewServer, ChangesNothingWhateverTheMethod)
{
    start();
    server.SetTable("a,b\r\n1,2\r\n");
    for (const char* method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS"}) {
        const TReply reply = exchange(port, QByteArray(method) + " /" + code +
                                                "/run.csv HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
        EXPECT_EQ(reply.Status, 404) << method;
    }
    EXPECT_EQ(exchange(port, get("/" + code + "/run.csv")).Body, "a,b\r\n1,2\r\n");
}

struct TLimitCase {
    const char* name;
    QByteArray request; // "@" stands for the code
    int status;
};

class ClassViewLimits : public ClassViewServer, public testing::WithParamInterface<TLimitCase> { };

TEST_P(ClassViewLimits, AnswersAndCloses)
{
    start();
    QByteArray request = GetParam().request;
    request.replace("@", code);
    const TReply reply = exchange(port, request);
    EXPECT_EQ(reply.Status, GetParam().status);
    EXPECT_TRUE(reply.Closed);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ClassViewLimits,
    testing::Values(
        TLimitCase{"HugeHeader", "GET /@ HTTP/1.1\r\nX-A: " + QByteArray(20000, 'a') + "\r\n\r\n", 431},
        TLimitCase{"ManyHeaders", "GET /@ HTTP/1.1\r\n" + QByteArray("X-A: 1\r\n").repeated(500) + "\r\n", 431},
        TLimitCase{"HeadThatNeverEnds", "GET /@ HTTP/1.1\r\n" + QByteArray("X-A: 1\r\n").repeated(2000), 431},
        TLimitCase{"Body", "POST /@ HTTP/1.1\r\nContent-Length: 100000\r\n\r\n" + QByteArray(100000, 'x'), 404},
        TLimitCase{"GetWithBody", "GET /@ HTTP/1.1\r\nContent-Length: 100000\r\n\r\n" + QByteArray(1000, 'x'), 413},
        TLimitCase{"Junk", QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15), 400}),
    [](const testing::TestParamInfo<TLimitCase>& info) { return std::string(info.param.name); });

// Connections that say nothing are closed after the head's time, and while they wait
// the oldest make room, so that a pupil's page still loads.
TEST_F(ClassViewServer, HalfOpenConnectionsNeitherBlockNorStay)
{
    TClassViewOptions options = loopbackOptions();
    options.MaxPending = 64;
    options.HeadTimeoutMs = 1500;
    start(options);
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 1000; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(kLoopback, port);
        if (i % 50 == 0)
            QCoreApplication::processEvents();
    }
    pumpUntil([&] { return server.Stats().Pending >= options.MaxPending; }, 5000);
    EXPECT_LE(server.Stats().Pending, options.MaxPending);
    EXPECT_EQ(exchange(port, get("/" + code)).Status, 200);
    EXPECT_TRUE(pumpUntil(
        [&] {
            for (const auto& s : idle)
                if (s->state() != QAbstractSocket::UnconnectedState)
                    return false;
            return true;
        },
        // Generous: a loaded machine schedules the server's closing late, and the
        // point is that they are closed at all.
        30000))
        << "idle connections are closed; still open, by state: " << [&] {
               std::map<int, int> states;
               for (const auto& s : idle)
                   if (s->state() != QAbstractSocket::UnconnectedState)
                       ++states[s->state()];
               std::string text;
               for (const auto& [state, count] : states)
                   text += std::to_string(state) + ":" + std::to_string(count) + " ";
               return text;
           }();
    EXPECT_EQ(server.Stats().Pending, 0);
}

TEST_F(ClassViewServer, ASlowHeadIsCut)
{
    TClassViewOptions options = loopbackOptions();
    options.HeadTimeoutMs = 800;
    start(options);
    QTcpSocket socket;
    socket.connectToHost(kLoopback, port);
    ASSERT_TRUE(socket.waitForConnected(2000));
    // One byte at a time, slower than the head's time allows in total.
    const QByteArray request = get("/" + code);
    int sent = 0;
    pumpUntil(
        [&] {
            if (socket.state() != QAbstractSocket::ConnectedState)
                return true;
            if (sent < request.size())
                socket.write(request.mid(sent++, 1));
            QThread::msleep(60);
            return false;
        },
        5000);
    EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState);
    EXPECT_FALSE(socket.readAll().startsWith("HTTP/1.1 200"));
}

TEST_F(ClassViewServer, ViewersFollowTheNewestState)
{
    start();
    TViewerClient viewer(feedUrl());
    ASSERT_TRUE(pumpUntil([&] { return viewer.connected(); }, 5000));
    ASSERT_TRUE(pumpUntil([&] { return server.ViewerCount() == 1; }, 5000));
    for (int i = 1; i <= 5; ++i)
        server.Publish(frameWithPoints(100, i));
    ASSERT_TRUE(pumpUntil([&] { return viewer.lastMeter() == 5; }, 5000));
    EXPECT_LE(viewer.frames.size(), 2) << "states published between two updates are not queued";
    EXPECT_EQ(viewer.shown[QStringLiteral("state")].toString(), QStringLiteral("recording"));
}

// The run hands over only each line's new points; however many updates come
// between two sends, the page's line holds every point once, in order.
TEST_F(ClassViewServer, PointsHandedOverInPiecesReachThePageWhole)
{
    start();
    TViewerClient viewer(feedUrl() + QStringLiteral("?w=4000"));
    ASSERT_TRUE(pumpUntil([&] { return server.ViewerCount() == 1; }, 5000));
    int points = 0;
    auto piece = [&](int count, double meter) {
        TClassViewFrame frame = frameWithPoints(0, meter);
        TClassViewLine& line = frame.Charts[0].Lines[0];
        line.Id = 7;
        line.From = points;
        for (int i = 0; i < count; ++i, ++points)
            line.Points.append(QPointF(points, points % 13));
        return frame;
    };
    server.Publish(piece(100, 1));
    for (int k = 2; k <= 40; ++k)
        server.Publish(piece(10, k));
    ASSERT_TRUE(pumpUntil([&] { return viewer.lastMeter() == 40; }, 5000));
    EXPECT_EQ(viewer.refused, 0);
    const QJsonArray xy = viewer.xy();
    ASSERT_EQ(xy.size(), 2 * points);
    for (int i = 0; i < points; ++i) {
        ASSERT_EQ(xy[2 * i].toDouble(), i);
        ASSERT_EQ(xy[2 * i + 1].toDouble(), i % 13);
    }
}

// However many devices follow, an update is encoded once for each width they show
// it at; frames of every size (the length in one, two or eight bytes) arrive whole.
TEST_F(ClassViewServer, AnUpdateIsEncodedOncePerWidthWhateverTheViewers)
{
    start();
    std::vector<std::unique_ptr<TViewerClient>> viewers;
    for (int i = 0; i < 12; ++i)
        viewers.push_back(std::make_unique<TViewerClient>(
            feedUrl() + (i % 2 ? QStringLiteral("?w=390") : QStringLiteral("?w=4000"))));
    ASSERT_TRUE(pumpUntil([&] { return server.ViewerCount() == 12; }, 5000));
    const qint64 before = server.Stats().Encodings;
    const int sizes[] = {0, 3, 900, 16000};
    int published = 0;
    for (const int points : sizes) {
        server.Publish(frameWithPoints(points, ++published));
        ASSERT_TRUE(pumpUntil(
            [&] {
                return std::all_of(viewers.begin(), viewers.end(),
                                   [&](const auto& v) { return v->lastMeter() == published; });
            },
            5000))
            << points;
        // Each page holds the line thinned for its own width, whoever else follows at another.
        const TClassViewFrame frame = frameWithPoints(points, published);
        const auto thinnedFor = [&](int width) {
            const QJsonObject page = QJsonDocument::fromJson(EncodeFrame(frame, WidthBucket(width))).object();
            return page[QStringLiteral("charts")][0][QStringLiteral("lines")][0][QStringLiteral("xy")].toArray();
        };
        const QJsonArray narrow = thinnedFor(390);
        const QJsonArray wide = thinnedFor(4000);
        if (points == 16000) {
            EXPECT_LT(narrow.size(), wide.size());
        }
        for (std::size_t i = 0; i < viewers.size(); ++i) {
            EXPECT_EQ(viewers[i]->xy().isEmpty(), points == 0) << points;
            EXPECT_EQ(viewers[i]->xy(), i % 2 ? narrow : wide) << points << " points, viewer " << i;
        }
    }
    EXPECT_EQ(server.Stats().Encodings - before, 2 * published);
    for (const auto& v : viewers)
        EXPECT_TRUE(v->connected());
}

// Updates go out on the server's own clock, however often the run publishes.
TEST_F(ClassViewServer, AtMostTenUpdatesASecond)
{
    start();
    TViewerClient viewer(feedUrl());
    ASSERT_TRUE(pumpUntil([&] { return server.ViewerCount() == 1; }, 5000));
    qint64 ms = 0;
    const int published = publishFlatOut(1500, ms);
    pumpUntil([&] { return viewer.lastMeter() == published; }, 2000);
    EXPECT_GT(published, 100);
    EXPECT_LE(viewer.frames.size(), ms / 100 + 3);
}

// A class past the frames a second the server sends in all is updated less often,
// each of its devices alike; a small one keeps the ten a second.
TEST(ClassViewSettings, ALargerClassIsUpdatedLessOften)
{
    TClassViewSettings settings;
    const struct {
        int budget;
        int viewers;
        int interval;
    } cases[] = {{200, 0, 100},  {200, 1, 100},  {200, 20, 100}, {200, 21, 105}, {200, 40, 200},
                 {200, 41, 205}, {200, 60, 300}, {0, 60, 100},   {50, 10, 200},  {200, -1, 100}};
    for (const auto& c : cases) {
        settings.ClassFramesPerSecond = c.budget;
        EXPECT_EQ(settings.UpdateIntervalFor(c.viewers), c.interval) << c.budget << " " << c.viewers;
    }
}

struct TClassSizeCase {
    int viewers;
    int intervalMs;
};

class ClassViewClassSize : public ClassViewServer, public testing::WithParamInterface<TClassSizeCase> { };

// With 20 frames a second for the class, one device gets ten a second and four get
// five each, however often the run publishes.
TEST_P(ClassViewClassSize, EveryDeviceGetsItsShare)
{
    TClassViewOptions options = loopbackOptions();
    options.ClassFramesPerSecond = 20;
    start(options);
    std::vector<std::unique_ptr<TViewerClient>> pages;
    for (int i = 0; i < GetParam().viewers; ++i)
        pages.push_back(std::make_unique<TViewerClient>(feedUrl()));
    ASSERT_TRUE(pumpUntil([&] { return server.ViewerCount() == GetParam().viewers; }, 5000));
    const qsizetype before = pages.front()->frames.size();
    qint64 ms = 0;
    const int published = publishFlatOut(2000, ms);
    for (const auto& page : pages)
        EXPECT_TRUE(pumpUntil([&] { return page->lastMeter() == published; }, 3000));
    const qsizetype frames = pages.front()->frames.size() - before;
    EXPECT_LE(frames, ms / GetParam().intervalMs + 3);
    // Not much fewer either: each one goes out when the interval allows.
    EXPECT_GE(frames, ms / GetParam().intervalMs / 2);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ClassViewClassSize, testing::Values(TClassSizeCase{1, 100}, TClassSizeCase{4, 200}),
                         [](const testing::TestParamInfo<TClassSizeCase>& info) {
                             return "viewers" + std::to_string(info.param.viewers);
                         });

// An update published an interval or more after the last one went out reaches the
// pages at once, not at the server's next look of its own, which could be most of an
// interval away.
TEST_F(ClassViewServer, AnUpdateGoesOutAsItIsPublished)
{
    TClassViewOptions options = loopbackOptions();
    options.UpdateIntervalMs = 1000;
    start(options);
    TViewerClient page(feedUrl());
    ASSERT_TRUE(pumpUntil([&] { return server.ViewerCount() == 1 && page.connected(); }, 5000));
    for (int k = 1; k <= 5; ++k) {
        qlxtest::pumpUntil([] { return false; }, 1100);
        QElapsedTimer clock;
        clock.start();
        server.Publish(frameWithPoints(10, k));
        ASSERT_TRUE(pumpUntil([&] { return page.lastMeter() == k; }, 5000)) << k;
        EXPECT_LT(clock.elapsed(), 400) << "update " << k;
    }
}

TEST_F(ClassViewServer, TheSixtyFirstViewerIsTurnedAway)
{
    TClassViewOptions options = loopbackOptions();
    options.MaxViewers = 4;
    start(options);
    std::vector<std::unique_ptr<TViewerClient>> viewers;
    for (int i = 0; i < 4; ++i)
        viewers.push_back(std::make_unique<TViewerClient>(feedUrl()));
    ASSERT_TRUE(pumpUntil([&] { return server.ViewerCount() == 4; }, 5000));
    TViewerClient extra(feedUrl());
    pumpUntil([&] { return extra.socket.state() == QAbstractSocket::UnconnectedState; }, 5000);
    EXPECT_FALSE(extra.connected());
    EXPECT_EQ(server.ViewerCount(), 4);
    EXPECT_EQ(server.Stats().ViewersRefused, 1);
    // One leaves, a new one gets in.
    viewers.front()->socket.close();
    ASSERT_TRUE(pumpUntil([&] { return server.ViewerCount() == 3; }, 5000));
    TViewerClient later(feedUrl());
    EXPECT_TRUE(pumpUntil([&] { return later.connected() && server.ViewerCount() == 4; }, 5000));
}

TEST_F(ClassViewServer, JunkFromOneViewerDoesNotDisturbTheOthers)
{
    start();
    TViewerClient good(feedUrl());
    TViewerClient noisy(feedUrl());
    ASSERT_TRUE(pumpUntil([&] { return server.ViewerCount() == 2 && good.connected() && noisy.connected(); }, 5000));
    for (int i = 0; i < 40; ++i) {
        noisy.socket.sendTextMessage(QStringLiteral("{\"start\":true}"));
        noisy.socket.sendBinaryMessage(QByteArray(100 + i, char(i)));
    }
    noisy.socket.sendBinaryMessage(QByteArray(100000, 'x'));
    ASSERT_TRUE(pumpUntil([&] { return server.ViewerCount() == 1; }, 5000)) << "the noisy one is let go";
    server.Publish(frameWithPoints(10, 42));
    EXPECT_TRUE(pumpUntil([&] { return good.lastMeter() == 42; }, 5000));
    EXPECT_TRUE(good.connected());
}

// A device that never reads: its frames are dropped once its backlog is full, so the
// server's memory for it stays at the backlog, and the others go on.
TEST_F(ClassViewServer, AViewerThatNeverReadsOnlyLosesFrames)
{
    TClassViewOptions options = loopbackOptions();
    options.ViewerBacklogBytes = 256 * 1024;
    start(options);
    QTcpSocket stalled;
    stalled.setReadBufferSize(1);
    stalled.connectToHost(kLoopback, port);
    ASSERT_TRUE(stalled.waitForConnected(2000));
    stalled.write("GET /" + code +
                  "/feed?w=4000 HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    TViewerClient good(feedUrl());
    ASSERT_TRUE(pumpUntil([&] { return server.ViewerCount() == 2; }, 5000));
    // Frames of about 150 kB each, far more than the loopback buffers hold.
    for (int i = 1; i <= 60; ++i) {
        server.Publish(frameWithPoints(16000, i));
        pumpUntil([&] { return good.lastMeter() == i; }, 3000);
    }
    EXPECT_EQ(good.lastMeter(), 60);
    const TClassViewStats stats = server.Stats();
    EXPECT_GT(stats.FramesDropped, 0);
    EXPECT_LE(stats.LargestBacklog, options.ViewerBacklogBytes);
}

// A device on a bare connection that reads only when told to, and takes the frames
// as the page does.
struct TSlowViewer {
    QTcpSocket socket;
    QByteArray bytes;
    bool upgraded = false;
    QJsonObject shown;
    int frames = 0;
    int refused = 0;
    int pings = 0;

    TSlowViewer(quint16 port, const QByteArray& code)
    {
        // Qt takes one byte off the system at a time: the rest waits there, and the
        // server's side backs up.
        socket.setReadBufferSize(1);
        // A small window, set before the connection is made, so that the system's
        // buffers on both sides stay small too.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int small = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            !socket.setSocketDescriptor(fd))
            ::close(fd);
        socket.write("GET /" + code +
                     "/feed?w=4000 HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    }
    void resume()
    {
        socket.setReadBufferSize(0);
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { read(); });
        read();
    }
    void read()
    {
        bytes += socket.readAll();
        if (!upgraded) {
            const qsizetype end = bytes.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            bytes.remove(0, end + 4);
            upgraded = true;
        }
        // Unmasked frames from the server: text frames are the feed, the rest pings.
        while (bytes.size() >= 2) {
            const auto opcode = static_cast<unsigned char>(bytes[0]) & 0x0f;
            quint64 size = static_cast<unsigned char>(bytes[1]) & 0x7f;
            qsizetype head = 2;
            if (size >= 126) {
                const int width = size == 126 ? 2 : 8;
                if (bytes.size() < 2 + width)
                    return;
                size = 0;
                for (int k = 0; k < width; ++k)
                    size = size << 8 | static_cast<unsigned char>(bytes[2 + k]);
                head += width;
            }
            if (static_cast<quint64>(bytes.size() - head) < size)
                return;
            if (opcode == 9)
                ++pings;
            if (opcode == 1) {
                ++frames;
                if (!qlxtest::ApplyFrame(shown, QJsonDocument::fromJson(bytes.mid(head, size)).object()))
                    ++refused;
            }
            bytes.remove(0, head + static_cast<qsizetype>(size));
        }
    }
    double lastMeter() const
    {
        return shown.isEmpty() ? -1 : shown[QStringLiteral("meters")][0][QStringLiteral("value")].toDouble();
    }
};

// A device that falls behind loses the updates it could not take and then gets the
// whole run, never changes that do not start from what it shows: afterwards it shows
// what a device that took every update shows, and follows by changes again.
TEST_F(ClassViewServer, AViewerThatFellBehindCatchesUpWithTheWholeRun)
{
    TClassViewOptions options = loopbackOptions();
    options.ViewerBacklogBytes = 64 * 1024;
    start(options);
    TSlowViewer slow(port, code);
    TViewerClient good(feedUrl() + QStringLiteral("?w=4000"));
    ASSERT_TRUE(pumpUntil([&] { return server.ViewerCount() == 2 && good.connected(); }, 5000));
    // A line that grows, and every other update is drawn anew (a smoothing), so that
    // the changes are now small and now far more than the loopback's buffers hold.
    qsizetype points = 0;
    auto grow = [&](int update) {
        TClassViewFrame frame = frameWithPoints(0, update);
        TClassViewLine& line = frame.Charts[0].Lines[0];
        line.Id = 5;
        const bool anew = update % 2 == 0;
        line.From = anew ? 0 : points;
        const qsizetype from = anew ? 0 : points;
        points += 2000;
        for (qsizetype i = from; i < points; ++i)
            line.Points.append(QPointF(double(i) * 0.01, ((i + (anew ? update : 0)) * 7919 % 1000) + 0.5));
        frame.TableHeader = {QStringLiteral("n")};
        frame.TableRows = {{QString::number(update)}};
        server.Publish(frame);
    };
    int update = 0;
    // Until the system's buffers are full and the server holds frames back.
    while (update < 30 || (server.Stats().FramesDropped == 0 && update < 200)) {
        grow(++update);
        ASSERT_TRUE(pumpUntil([&] { return good.lastMeter() == update; }, 5000)) << update;
    }
    ASSERT_GT(server.Stats().FramesDropped, 0) << "the slow device fell behind";
    // Two updates more that it misses: the changes of the last one do not start from
    // what it has.
    for (int more = 0; more < 2; ++more) {
        grow(++update);
        ASSERT_TRUE(pumpUntil([&] { return good.lastMeter() == update; }, 5000)) << update;
    }
    const qint64 whole = server.Stats().WholeFramesSent;
    slow.resume();
    ASSERT_TRUE(pumpUntil([&] { return slow.lastMeter() == update; }, 10000));
    EXPECT_GT(server.Stats().WholeFramesSent, whole) << "it caught up with the whole run";
    for (int more = 0; more < 3; ++more) {
        grow(++update);
        ASSERT_TRUE(pumpUntil([&] { return good.lastMeter() == update && slow.lastMeter() == update; }, 5000));
    }
    EXPECT_EQ(slow.refused, 0);
    EXPECT_EQ(good.refused, 0);
    EXPECT_EQ(slow.shown, good.shown);
    EXPECT_LE(good.xy().size(), 2 * 8 * 4000) << "thinned to the width";
    // The good device took the run as changes after its first frame.
    EXPECT_LT(server.Stats().WholeFramesSent, 5);
}

// Pings go with the frames while the run changes; a device that takes the frames but
// never answers one is still let go, and the pages keep following.
TEST_F(ClassViewServer, AViewerThatNeverAnswersAPingIsLetGoWhileFramesFlow)
{
    TClassViewOptions options = loopbackOptions();
    options.UpdateIntervalMs = 20;
    options.PingIntervalMs = 100;
    options.StallTimeoutMs = 600;
    start(options);
    TSlowViewer deaf(port, code);
    deaf.resume();
    TViewerClient page(feedUrl());
    ASSERT_TRUE(pumpUntil([&] { return server.ViewerCount() == 2 && page.connected(); }, 5000));
    int update = 0;
    const bool letGo = pumpUntil(
        [&] {
            server.Publish(frameWithPoints(10, ++update));
            return server.ViewerCount() == 1;
        },
        10000);
    ASSERT_TRUE(letGo) << deaf.frames << " frames, " << deaf.pings << " pings";
    EXPECT_GT(deaf.frames, 0);
    EXPECT_GT(deaf.pings, 0);
    EXPECT_EQ(deaf.refused, 0) << "a ping never lands inside a frame";
    server.Publish(frameWithPoints(10, ++update));
    EXPECT_TRUE(pumpUntil([&] { return page.lastMeter() == update; }, 5000));
    EXPECT_TRUE(page.connected());
}

// While the run's clock goes on, the pages keep it themselves: an update that moved
// nothing else is not sent on its own, but one that shows anything more always is,
// and a page that comes meanwhile is sent the clock as it stands.
TEST_F(ClassViewServer, AnUpdateThatOnlyMovesARunningClockIsHeldButNoOtherIs)
{
    start();
    TClassViewFrame run;
    run.State = TClassRunState::Recording;
    run.ClockRunning = true;
    run.Meters = {{QStringLiteral("力"), QStringLiteral("N"), 1, true}};
    run.TableHeader = {QStringLiteral("t")};
    run.TableRows = {{QStringLiteral("0")}};
    TClassViewChart chart;
    TClassViewLine line;
    line.Id = 5;
    for (int i = 0; i < 10; ++i)
        line.Points.append(QPointF(i, i));
    chart.Lines = {line};
    run.Charts = {chart};
    // Each update hands over only what is new, as the window does: the line's last `added` points.
    auto next = [&run](double elapsed, qsizetype added = 0) {
        run.ElapsedSeconds = elapsed;
        TClassViewFrame update = run;
        TClassViewLine& line = update.Charts[0].Lines[0];
        line.From = line.Points.size() - added;
        line.Points = line.Points.sliced(line.From);
        return update;
    };
    TViewerClient page(feedUrl());
    ASSERT_TRUE(pumpUntil([&] { return server.ViewerCount() == 1 && page.connected(); }, 5000));
    server.Publish(run);
    ASSERT_TRUE(pumpUntil([&] { return page.lastMeter() == 1; }, 5000));
    const auto elapsedShown = [](const TViewerClient& v) { return v.shown[QStringLiteral("elapsed")].toDouble(); };

    const qsizetype frames = page.frames.size();
    for (int k = 1; k <= 5; ++k) {
        server.Publish(next(k * 0.1));
        qlxtest::pumpUntil([] { return false; }, 150);
    }
    EXPECT_EQ(page.frames.size(), frames) << "frames that only moved the clock";
    EXPECT_GE(server.Stats().ClockUpdatesHeld, 1);
    EXPECT_TRUE(page.shown[QStringLiteral("clock")].toBool());

    TViewerClient newcomer(feedUrl());
    ASSERT_TRUE(pumpUntil([&] { return !newcomer.frames.isEmpty(); }, 5000));
    EXPECT_EQ(elapsedShown(newcomer), 0.5);

    // Each of these shows more than the clock, and reaches the page at once.
    struct TCase {
        const char* what;
        std::function<qsizetype()> change; // points added
    };
    const TCase cases[] = {
        {"a meter",
         [&] {
             run.Meters[0].Value += 1;
             return 0;
         }},
        {"a row",
         [&] {
             run.TableRows.append({QStringLiteral("1")});
             return 0;
         }},
        {"a point",
         [&] {
             run.Charts[0].Lines[0].Points.append(QPointF(10, -3));
             return 1;
         }},
        {"the pause",
         [&] {
             run.ClockRunning = false;
             return 0;
         }},
        {"the clock moving while stopped", [] { return 0; }},
        {"the clock going on again",
         [&] {
             run.ClockRunning = true;
             return 0;
         }},
        {"the end",
         [&] {
             run.State = TClassRunState::Ended;
             run.ClockRunning = false;
             return 0;
         }},
    };
    double elapsed = 1;
    for (const TCase& c : cases) {
        const qsizetype before = page.frames.size();
        server.Publish(next(elapsed, c.change()));
        ASSERT_TRUE(pumpUntil([&] { return page.frames.size() > before; }, 2000)) << c.what;
        const QJsonObject whole = QJsonDocument::fromJson(EncodeFrame(run, kDefaultWidth)).object();
        for (const char* key : {"state", "elapsed", "clock", "meters", "rows", "charts"})
            EXPECT_EQ(page.shown[QLatin1String(key)], whole[QLatin1String(key)]) << c.what << ": " << key;
        elapsed += 1;
    }
    EXPECT_EQ(page.refused, 0);
}

// With nothing new the serving thread stops waking; the next update wakes it and
// reaches the pages.
TEST_F(ClassViewServer, NothingNewLetsTheServingThreadSleepAndAnUpdateWakesIt)
{
    TClassViewOptions options = loopbackOptions();
    options.UpdateIntervalMs = 20;
    start(options);
    TViewerClient page(feedUrl());
    ASSERT_TRUE(pumpUntil([&] { return server.ViewerCount() == 1 && page.connected(); }, 5000));
    server.Publish(frameWithPoints(10, 1));
    ASSERT_TRUE(pumpUntil([&] { return page.lastMeter() == 1; }, 5000));
    // Asleep: the count of looks stays put over many of the intervals.
    qint64 looks = -1;
    const bool settled = pumpUntil(
        [&] {
            const qint64 before = server.Stats().Looks;
            qlxtest::pumpUntil([] { return false; }, 20 * options.UpdateIntervalMs);
            const bool same = server.Stats().Looks == before;
            looks = before;
            return same;
        },
        10000);
    ASSERT_TRUE(settled) << "still looking " << server.Stats().Looks << " times";
    for (int k = 2; k <= 4; ++k) {
        server.Publish(frameWithPoints(10, k));
        ASSERT_TRUE(pumpUntil([&] { return page.lastMeter() == k; }, 5000)) << k;
    }
    EXPECT_GT(server.Stats().Looks, looks);
    EXPECT_EQ(page.refused, 0);
}

TEST_F(ClassViewServer, ListensOnNothingButPrivateAndLoopback)
{
    TClassViewOptions options = loopbackOptions();
    options.Addresses = {QHostAddress(QStringLiteral("8.8.8.8")), QHostAddress(QHostAddress::AnyIPv4),
                         QHostAddress(QHostAddress::Any)};
    EXPECT_FALSE(server.Start(options));
    EXPECT_FALSE(server.IsRunning());
    options.Addresses.append(kLoopback);
    ASSERT_TRUE(server.Start(options));
    EXPECT_EQ(server.BoundAddresses(), QList<QHostAddress>{kLoopback});
}

TEST_F(ClassViewServer, StoppingClosesEveryViewerAndANewSessionHasANewCode)
{
    start();
    TViewerClient viewer(feedUrl());
    ASSERT_TRUE(pumpUntil([&] { return server.ViewerCount() == 1; }, 5000));
    const QByteArray first = code;
    server.Stop();
    EXPECT_EQ(server.ViewerCount(), 0);
    EXPECT_TRUE(pumpUntil([&] { return !viewer.connected(); }, 5000));
    start();
    EXPECT_NE(code, first);
    EXPECT_EQ(exchange(port, get("/" + first)).Status, 404);
}

} // namespace
