// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TClassViewWorker.h"

#include "TShareAddress.h"

#include <QFile>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>

#include <sys/socket.h>
#include <sys/uio.h>

namespace qlx {

namespace {

// Every answer says the same about caching and what the page may load: nothing that
// holds the code is kept by the browser or a proxy, and only the page's own script
// and style run (no inline script, nothing from elsewhere).
constexpr char kCommonHeaders[] =
    "Cache-Control: no-store, max-age=0\r\n"
    "Pragma: no-cache\r\n"
    "Expires: 0\r\n"
    "Content-Security-Policy: default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
    "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'\r\n"
    "Referrer-Policy: no-referrer\r\n"
    "X-Content-Type-Options: nosniff\r\n"
    "X-Frame-Options: DENY\r\n"
    "Connection: close\r\n";

const char* reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 413:
        return "Content Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 503:
        return "Service Unavailable";
    default:
        return "Not Found";
    }
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(1024 * 1024);
}

// The payload's length in a message built by TextMessage().
qsizetype messagePayloadSize(const QByteArray& message)
{
    const auto marker = static_cast<unsigned char>(message.at(1));
    return message.size() - (marker < 126 ? 2 : marker == 126 ? 4 : 10);
}

// An empty ping, as a server sends it (unmasked).
constexpr char kPing[] = {char(0x89), char(0x00)};
// Updates with nothing new in a row after which the update timer stops until the
// next Publish(): a run in progress never gets that far, a waiting or ended one does.
constexpr int kIdleTicksBeforeSleep = 5;
// A page that runs its own clock is told the run's clock at least this often, so
// that its own never strays far from it.
constexpr int kClockRefreshMs = 5000;

// `head` (may be empty) and `message` on the connection, in one system call. While
// nothing waits in the socket's own buffer they go straight to the system, which
// takes them whole unless the device is behind: neither copied into the buffer nor
// left for a write notifier to be armed and fired, once per viewer and frame. What
// the system does not take is queued as usual, after it.
void writeShared(QTcpSocket& wire, QByteArrayView head, const QByteArray& message)
{
    qint64 done = 0;
    if (wire.bytesToWrite() == 0 && wire.state() == QAbstractSocket::ConnectedState) {
        iovec parts[2] = {{const_cast<char*>(head.data()), static_cast<size_t>(head.size())},
                          {const_cast<char*>(message.constData()), static_cast<size_t>(message.size())}};
        msghdr out{};
        out.msg_iov = head.isEmpty() ? parts + 1 : parts;
        out.msg_iovlen = head.isEmpty() ? 1 : 2;
        const ssize_t sent = ::sendmsg(static_cast<int>(wire.socketDescriptor()), &out, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent > 0)
            done = sent;
    }
    if (done < head.size()) {
        wire.write(head.data() + done, head.size() - done);
        done = head.size();
    }
    done -= head.size();
    if (done == 0)
        wire.write(message);
    else if (done < message.size())
        wire.write(message.constData() + done, message.size() - done);
}

} // namespace

int WidthBucket(int width)
{
    return std::clamp((width + 99) / 100 * 100, kMinWidth, kMaxWidth);
}

TClassViewWorker::TClassViewWorker(TClassViewOptions options, TShareCode code, std::shared_ptr<TClassViewShared> shared,
                                   std::atomic<int>* viewerCount)
    : m_options(std::move(options))
    , m_code(std::move(code))
    , m_shared(std::move(shared))
    , m_viewerCount(viewerCount)
{ }

TClassViewWorker::~TClassViewWorker() = default;

void TClassViewWorker::Listen()
{
    const QString dir = m_options.PageDir + u'/';
    m_page = readFile(dir + QStringLiteral("index.html"));
    m_script = readFile(dir + QStringLiteral("app.js"));
    m_style = readFile(dir + QStringLiteral("app.css"));
    if (m_page.isEmpty() || m_script.isEmpty() || m_style.isEmpty())
        return;
    // The page names its files under the code, so that it works at "/<code>" as well
    // as at "/<code>/".
    m_page.replace("@CODE@", m_code.Text());

    quint16 port = m_options.Port;
    for (const QHostAddress& address : m_options.Addresses) {
        if (!IsShareableAddress(address))
            continue;
        auto* server = new QTcpServer(this);
        server->setMaxPendingConnections(64);
        // A full accept queue does not refuse a connection: the kernel drops the
        // client's last handshake packet and retries it after 1, 3, 7, 15, 31 s, while
        // the client already counts itself connected. A burst of idle connections would
        // then keep a pupil's page waiting that long, and keep connections the server
        // never sees; a deep queue lets them all be taken and timed out at once.
        server->setListenBacklogSize(1024);
        if (!server->listen(address, port)) {
            delete server;
            continue;
        }
        port = server->serverPort();
        connect(server, &QTcpServer::newConnection, this, [this, server] { accept(server); });
        m_servers.append(server);
        m_bound.append(address);
    }
    m_port = port;
    if (m_servers.isEmpty())
        return;

    m_sockets = new QWebSocketServer(QStringLiteral("QLX"), QWebSocketServer::NonSecureMode, this);
    m_sockets->setHandshakeTimeout(m_options.HeadTimeoutMs);
    m_sockets->setMaxPendingConnections(m_options.MaxViewers);
    connect(m_sockets, &QWebSocketServer::newConnection, this, &TClassViewWorker::viewerJoined);

    m_tick = new QTimer(this);
    m_interval = m_options.UpdateIntervalFor(0);
    m_tick->setInterval(m_interval);
    connect(m_tick, &QTimer::timeout, this, &TClassViewWorker::tick);
    m_tick->start();
    m_ping = new QTimer(this);
    m_ping->setInterval(m_options.PingIntervalMs);
    connect(m_ping, &QTimer::timeout, this, &TClassViewWorker::ping);
    m_ping->start();
}

void TClassViewWorker::Close()
{
    for (const auto& viewer : std::as_const(m_viewers)) {
        if (viewer.Wire)
            viewer.Wire->disconnect(this);
    }
    for (QWebSocket* socket : m_viewers.keys()) {
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
    m_viewers.clear();
    for (QTcpSocket* socket : std::as_const(m_order)) {
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
    m_order.clear();
    m_pending.clear();
    m_upgrading.clear();
    delete m_sockets;
    m_sockets = nullptr;
    qDeleteAll(m_servers);
    m_servers.clear();
    delete m_tick;
    m_tick = nullptr;
    delete m_ping;
    m_ping = nullptr;
    announceViewers();
}

void TClassViewWorker::Wake()
{
    m_shared->WakeQueued.store(false);
    if (!m_tick)
        return;
    m_idleTicks = 0;
    if (!m_tick->isActive())
        m_tick->start();
    // What was published goes out at once, unless that would come sooner after the
    // last update than the ceiling allows; then the timer brings it. Sent at once, the
    // next look is an interval from now, when the next update is due: a timer left to
    // its own pace would find some updates just before they come and send them an
    // interval late, or not at all when the next one is joined to them.
    if (m_lastSent.isValid() && !m_lastSent.hasExpired(m_interval))
        return;
    tick();
    if (m_tick->isActive())
        m_tick->start();
}

TClassViewStats TClassViewWorker::Stats() const
{
    const std::lock_guard lock(m_statsLock);
    return m_stats;
}

void TClassViewWorker::accept(QTcpServer* server)
{
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        // Half-open and slow connections cannot crowd out the pupils: past the limit
        // the oldest unanswered one goes.
        if (m_order.size() >= m_options.MaxPending) {
            QTcpSocket* oldest = m_order.first();
            oldest->abort();
            forget(oldest);
        }
        socket->setParent(this);
        socket->setReadBufferSize(TRequestLimits{}.MaxHead + 1);
        TPending pending;
        pending.Deadline = new QTimer(socket);
        pending.Deadline->setSingleShot(true);
        connect(pending.Deadline, &QTimer::timeout, this, [this, socket] {
            socket->abort();
            forget(socket);
        });
        pending.Deadline->start(m_options.HeadTimeoutMs);
        m_pending.insert(socket, pending);
        m_order.append(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
            const auto it = m_pending.find(socket);
            if (it == m_pending.end() || !it->Answered)
                return;
            it->Deadline->start(m_options.StallTimeoutMs);
            if (socket->bytesToWrite() == 0 && !it->WriteShut) {
                // Closed for writing only, while what the client still sends is read
                // and dropped: closing outright with unread bytes would reset the
                // connection and could take the answer with it. The client's close, or
                // the deadline, ends it.
                it->WriteShut = true;
                ::shutdown(static_cast<int>(socket->socketDescriptor()), SHUT_WR);
                it->Deadline->start(std::min(m_options.StallTimeoutMs, 2000));
            }
        });
        if (socket->bytesAvailable() > 0)
            readRequest(socket);
    }
    std::lock_guard lock(m_statsLock);
    m_stats.Pending = static_cast<int>(m_order.size());
}

void TClassViewWorker::readRequest(QTcpSocket* socket)
{
    const auto it = m_pending.find(socket);
    if (it == m_pending.end())
        return;
    if (it->Answered) {
        socket->skip(socket->bytesAvailable());
        return;
    }
    const TRequestLimits limits;
    const QByteArray head = socket->peek(limits.MaxHead + 1);
    TRoute route = RouteRequest(head, m_code, limits);
    if (route.Kind == TRouteKind::NeedMore) {
        if (head.size() <= limits.MaxHead)
            return;
        route.Kind = TRouteKind::HeadersTooLarge;
    }
    respond(socket, route);
}

void TClassViewWorker::respond(QTcpSocket* socket, const TRoute& route)
{
    switch (route.Kind) {
    case TRouteKind::NeedMore:
        return;
    case TRouteKind::BadRequest:
        send(socket, 400, "text/plain", "Bad Request\n", false);
        return;
    case TRouteKind::TooLarge:
        send(socket, 413, "text/plain", "Content Too Large\n", false);
        return;
    case TRouteKind::HeadersTooLarge:
        send(socket, 431, "text/plain", "Request Header Fields Too Large\n", false);
        return;
    case TRouteKind::NotFound:
        send(socket, 404, "text/plain", "Not Found\n", route.HeadOnly);
        return;
    case TRouteKind::Page:
        send(socket, 200, "text/html; charset=utf-8", m_page, route.HeadOnly);
        return;
    case TRouteKind::Script:
        send(socket, 200, "text/javascript; charset=utf-8", m_script, route.HeadOnly);
        return;
    case TRouteKind::Style:
        send(socket, 200, "text/css; charset=utf-8", m_style, route.HeadOnly);
        return;
    case TRouteKind::Table: {
        QByteArray table;
        {
            const std::lock_guard lock(m_shared->Lock);
            table = m_shared->Table;
        }
        if (table.isEmpty())
            send(socket, 404, "text/plain", "Not Found\n", route.HeadOnly);
        else
            send(socket, 200, "text/csv; charset=utf-8", table, route.HeadOnly,
                 "Content-Disposition: attachment; filename=\"run.csv\"\r\n");
        return;
    }
    case TRouteKind::Feed:
        upgrade(socket);
        return;
    }
}

void TClassViewWorker::send(QTcpSocket* socket, int status, const QByteArray& type, const QByteArray& body,
                            bool headOnly, const QByteArray& extraHeaders)
{
    TPending& pending = m_pending[socket];
    pending.Answered = true;
    pending.Deadline->start(m_options.StallTimeoutMs);
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    out += "Content-Type: " + type + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += kCommonHeaders;
    out += extraHeaders;
    out += "\r\n";
    if (!headOnly)
        out += body;
    socket->write(out);
    // What came after the head is of no interest.
    socket->skip(socket->bytesAvailable());
}

void TClassViewWorker::forget(QTcpSocket* socket)
{
    if (!m_pending.remove(socket))
        return;
    m_order.removeOne(socket);
    socket->disconnect(this);
    socket->deleteLater();
    std::lock_guard lock(m_statsLock);
    m_stats.Pending = static_cast<int>(m_order.size());
}

void TClassViewWorker::upgrade(QTcpSocket* socket)
{
    // Handshakes still under way count as viewers, so that a burst cannot pass the cap.
    for (auto it = m_upgrading.begin(); it != m_upgrading.end();) {
        if (it->Since.hasExpired(m_options.HeadTimeoutMs) || !it->Socket)
            it = m_upgrading.erase(it);
        else
            ++it;
    }
    if (m_viewers.size() + m_upgrading.size() >= m_options.MaxViewers) {
        {
            std::lock_guard lock(m_statsLock);
            ++m_stats.ViewersRefused;
        }
        send(socket, 503, "text/plain", "Service Unavailable\n", false);
        return;
    }
    // The WebSocket server reads the same head again from the socket's buffer.
    m_pending.remove(socket);
    m_order.removeOne(socket);
    socket->disconnect(this);
    for (QTimer* timer : socket->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
        delete timer;
    socket->setReadBufferSize(0);
    TUpgrading upgrading;
    upgrading.Since.start();
    upgrading.Socket = socket;
    m_upgrading.insert(socket, upgrading);
    m_sockets->handleConnection(socket);
}

void TClassViewWorker::viewerJoined()
{
    while (QWebSocket* socket = m_sockets->nextPendingConnection()) {
        socket->setParent(this);
        socket->setMaxAllowedIncomingFrameSize(1024);
        socket->setMaxAllowedIncomingMessageSize(4096);
        socket->setReadBufferSize(16 * 1024);
        TViewer viewer;
        viewer.Wire = wireOf(socket);
        viewer.Width = WidthFromQuery(socket->requestUrl().query(QUrl::FullyEncoded).toLatin1());
        viewer.LastProgress.start();
        viewer.LastPong.start();
        m_viewers.insert(socket, viewer);
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { dropViewer(socket); });
        auto progress = [this, socket] {
            const auto it = m_viewers.find(socket);
            if (it != m_viewers.end())
                it->LastProgress.restart();
        };
        // The frames go out on the connection itself, past the WebSocket's own count.
        if (viewer.Wire)
            connect(viewer.Wire, &QTcpSocket::bytesWritten, this, progress);
        else
            connect(socket, &QWebSocket::bytesWritten, this, progress);
        connect(socket, &QWebSocket::pong, this, [this, socket] {
            const auto it = m_viewers.find(socket);
            if (it != m_viewers.end())
                it->LastPong.restart();
        });
        // The page never sends anything: a device that does is not a page of ours, and
        // after a few messages it is let go.
        auto junk = [this, socket] {
            const auto it = m_viewers.find(socket);
            if (it != m_viewers.end() && ++it->Junk > 16)
                dropViewer(socket);
        };
        connect(socket, &QWebSocket::textMessageReceived, this, junk);
        connect(socket, &QWebSocket::binaryMessageReceived, this, junk);
    }
    announceViewers();
    keepFollowedWidths();
    // A newcomer sees the run at once rather than at the next change.
    m_behind = true;
    tick();
    if (m_tick && !m_tick->isActive()) {
        m_idleTicks = 0;
        m_tick->start();
    }
}

QTcpSocket* TClassViewWorker::wireOf(QWebSocket* socket)
{
    for (auto it = m_upgrading.begin(); it != m_upgrading.end(); ++it) {
        QTcpSocket* wire = it->Socket.data();
        if (wire && wire->state() == QAbstractSocket::ConnectedState && wire->peerPort() == socket->peerPort() &&
            wire->peerAddress() == socket->peerAddress() && wire->localPort() == socket->localPort()) {
            m_upgrading.erase(it);
            return wire;
        }
    }
    // Not found: the handshake that made it is no longer counted either way.
    if (!m_upgrading.isEmpty())
        m_upgrading.erase(m_upgrading.begin());
    return nullptr;
}

void TClassViewWorker::dropViewer(QWebSocket* socket)
{
    const auto it = m_viewers.find(socket);
    if (it == m_viewers.end())
        return;
    if (it->Wire)
        it->Wire->disconnect(this);
    m_viewers.erase(it);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    {
        std::lock_guard lock(m_statsLock);
        ++m_stats.ViewersClosed;
    }
    announceViewers();
    keepFollowedWidths();
}

QByteArray TClassViewWorker::TextMessage(const QByteArray& payload)
{
    const auto size = static_cast<quint64>(payload.size());
    QByteArray out;
    out.reserve(payload.size() + 10);
    // FIN and the text opcode; a server never masks.
    out += char(0x81);
    if (size < 126) {
        out += char(size);
    } else if (size <= 0xffff) {
        out += char(126);
        out += char(size >> 8);
        out += char(size & 0xff);
    } else {
        out += char(127);
        for (int shift = 56; shift >= 0; shift -= 8)
            out += char((size >> shift) & 0xff);
    }
    out += payload;
    return out;
}

const QByteArray& TClassViewWorker::messageFor(const TViewer& viewer, bool& whole)
{
    // Encoded and framed once per width and update for all the viewers of that width:
    // each of them is handed the same bytes, which its socket shares rather than copies.
    const int bucket = WidthBucket(viewer.Width);
    auto it = m_widths.find(bucket);
    if (it == m_widths.end()) {
        it = m_widths.insert(bucket, TWidthFrames(bucket));
        it->Encoder.Update(m_frame, {}, &m_summaries);
        it->Update = m_update;
    }
    TWidthFrames& frames = it.value();
    // Changes only to a viewer that has the update they start from: one that missed
    // any (it fell behind, or just came) is sent the whole run.
    whole = viewer.Sent == 0 || viewer.Sent != frames.Previous || !frames.Encoder.HasDelta();
    QByteArray& message = whole ? frames.Whole : frames.Changes;
    if (message.isEmpty()) {
        message = TextMessage(whole ? frames.Encoder.Full(m_update) : frames.Encoder.Delta(frames.Previous, m_update));
        const std::lock_guard lock(m_statsLock);
        ++m_stats.Encodings;
    }
    return message;
}

void TClassViewWorker::summarize(const QHash<quint64, qsizetype>& unchanged)
{
    // A line shown twice under one id is thinned without a summary: one summary
    // cannot follow two lists.
    QSet<quint64> seen;
    QSet<quint64> twice;
    for (const TClassViewChart& chart : std::as_const(m_frame.Charts))
        for (const TClassViewLine& line : chart.Lines)
            if (seen.contains(line.Id))
                twice.insert(line.Id);
            else
                seen.insert(line.Id);
    for (auto it = m_summaries.begin(); it != m_summaries.end();) {
        if (!seen.contains(it.key()) || twice.contains(it.key()))
            it = m_summaries.erase(it);
        else
            ++it;
    }
    for (const TClassViewChart& chart : std::as_const(m_frame.Charts)) {
        for (const TClassViewLine& line : chart.Lines) {
            if (twice.contains(line.Id))
                continue;
            TLineSummary& summary = m_summaries[line.Id];
            summary.Update(line.Points, unchanged.value(line.Id, summary.Size()));
        }
    }
}

void TClassViewWorker::tick()
{
    {
        const std::lock_guard lock(m_statsLock);
        ++m_stats.Looks;
    }
    QList<TClassViewFrame> updates;
    {
        const std::lock_guard lock(m_shared->Lock);
        if (m_shared->Version != m_version) {
            m_version = m_shared->Version;
            updates.swap(m_shared->Updates);
        }
    }
    bool fresh = false;
    if (!updates.isEmpty()) {
        // What a page shows besides the points, to tell an update that only moved the clock.
        TClassViewFrame before = m_frame;
        for (TClassViewChart& chart : before.Charts)
            for (TClassViewLine& line : chart.Lines)
                line.Points = {};
        // Joined here rather than on the publishing thread, which only hands over
        // what is new.
        QHash<quint64, qsizetype> unchanged;
        QHash<quint64, qsizetype> held;
        for (TClassViewFrame& update : updates) {
            held.clear();
            for (const TClassViewChart& chart : std::as_const(m_frame.Charts))
                for (const TClassViewLine& line : chart.Lines)
                    held.insert(line.Id, line.Points.size());
            // What MergeFrame keeps of the line held: up to where the update starts
            // (all of it when the update cannot be joined), nothing for a whole line.
            for (const TClassViewChart& chart : std::as_const(update.Charts)) {
                for (const TClassViewLine& line : chart.Lines) {
                    const qsizetype keep = line.From > 0 ? std::min(held.value(line.Id), line.From) : 0;
                    const auto it = unchanged.find(line.Id);
                    if (it == unchanged.end())
                        unchanged.insert(line.Id, keep);
                    else
                        *it = std::min(*it, keep);
                }
            }
            MergeFrame(m_frame, std::move(update));
        }
        bool pointsKept = true;
        for (const TClassViewChart& chart : std::as_const(m_frame.Charts))
            for (const TClassViewLine& line : chart.Lines)
                pointsKept = pointsKept && unchanged.value(line.Id, -1) == line.Points.size();
        if (m_update > 0 && pointsKept && OnlyClockMoved(before, m_frame)) {
            // The pages run the clock themselves: the update waits for one that shows
            // more, or for a page that needs the run whole.
            m_clockHeld = true;
            const std::lock_guard lock(m_statsLock);
            ++m_stats.ClockUpdatesHeld;
        } else {
            summarize(unchanged);
            advance(unchanged);
            fresh = true;
        }
    }
    // A page about to be sent the run (one that just came or caught up) is sent it with
    // the clock as it stands; a device that takes nothing waits for nothing.
    const auto waiting = [this] {
        for (auto it = m_viewers.cbegin(); it != m_viewers.cend(); ++it) {
            const qint64 backlog = it->Wire ? it->Wire->bytesToWrite() : it.key()->bytesToWrite();
            if (it->Sent != m_update && backlog <= m_options.ViewerBacklogBytes &&
                it.key()->state() == QAbstractSocket::ConnectedState)
                return true;
        }
        return false;
    };
    if (m_clockHeld && (m_lastAdvance.hasExpired(kClockRefreshMs) || (m_behind && waiting()))) {
        // Only the clock moved: every line kept all its points.
        QHash<quint64, qsizetype> unchanged;
        for (const TClassViewChart& chart : std::as_const(m_frame.Charts))
            for (const TClassViewLine& line : chart.Lines)
                unchanged.insert(line.Id, line.Points.size());
        advance(unchanged);
        fresh = true;
    }
    if (!fresh && (!m_behind || m_update == 0)) {
        if (++m_idleTicks >= kIdleTicksBeforeSleep)
            sleep();
        return;
    }
    m_idleTicks = 0;
    if (m_update == 0)
        return;
    if (fresh)
        m_lastSent.start();
    qint64 sent = 0;
    qint64 wholeSent = 0;
    qint64 bytes = 0;
    qint64 dropped = 0;
    qint64 largest = 0;
    qint64 queueNow = 0;
    QList<QWebSocket*> stalled;
    m_behind = false;
    for (auto it = m_viewers.begin(); it != m_viewers.end(); ++it) {
        TViewer& viewer = it.value();
        QWebSocket* socket = it.key();
        const qint64 backlog = viewer.Wire ? viewer.Wire->bytesToWrite() : socket->bytesToWrite();
        queueNow = std::max(queueNow, backlog);
        if (backlog == 0)
            viewer.LastProgress.restart();
        // Nothing goes after a close, which the WebSocket sends on the same connection.
        if (viewer.Sent == m_update || socket->state() != QAbstractSocket::ConnectedState)
            continue;
        // A device that falls behind skips frames and gets the newest state once it
        // has taken what it was sent; its backlog never grows past one frame over the
        // limit.
        if (backlog > m_options.ViewerBacklogBytes) {
            m_behind = true;
            ++dropped;
            if (viewer.LastProgress.hasExpired(m_options.StallTimeoutMs))
                stalled.append(socket);
            continue;
        }
        largest = std::max(largest, backlog);
        bool whole = false;
        const QByteArray& message = messageFor(viewer, whole);
        if (viewer.Wire) {
            writeShared(*viewer.Wire, viewer.PingDue ? QByteArrayView(kPing, sizeof kPing) : QByteArrayView(), message);
            viewer.PingDue = false;
        } else {
            socket->sendTextMessage(QString::fromUtf8(
                message.constData() + message.size() - messagePayloadSize(message), messagePayloadSize(message)));
        }
        viewer.Sent = m_update;
        ++sent;
        wholeSent += whole ? 1 : 0;
        bytes += message.size();
    }
    for (QWebSocket* socket : stalled)
        dropViewer(socket);
    std::lock_guard lock(m_statsLock);
    m_stats.FramesSent += sent;
    m_stats.WholeFramesSent += wholeSent;
    m_stats.BytesSent += bytes;
    m_stats.FramesDropped += dropped;
    m_stats.LargestBacklog = std::max(m_stats.LargestBacklog, largest);
    m_stats.LargestQueueNow = queueNow;
}

void TClassViewWorker::advance(const QHash<quint64, qsizetype>& unchanged)
{
    ++m_update;
    m_clockHeld = false;
    m_lastAdvance.start();
    for (TWidthFrames& frames : m_widths) {
        frames.Encoder.Update(m_frame, unchanged, &m_summaries);
        frames.Previous = frames.Update;
        frames.Update = m_update;
        frames.Whole.clear();
        frames.Changes.clear();
    }
}

void TClassViewWorker::ping()
{
    // While updates go out, a viewer's ping rides on its next frame; one still owed
    // from the last round (the viewer was behind, or nothing changed) goes on its own.
    const bool updating = m_tick && m_tick->isActive();
    QList<QWebSocket*> silent;
    for (auto it = m_viewers.begin(); it != m_viewers.end(); ++it) {
        if (it->LastPong.hasExpired(m_options.StallTimeoutMs)) {
            silent.append(it.key());
        } else if (updating && it->Wire && !it->PingDue) {
            it->PingDue = true;
        } else {
            it->PingDue = false;
            it.key()->ping();
        }
    }
    for (QWebSocket* socket : silent)
        dropViewer(socket);
}

void TClassViewWorker::sleep()
{
    m_tick->stop();
    // The pings that were to go with the next frame go now: there may be none for long.
    for (auto it = m_viewers.begin(); it != m_viewers.end(); ++it) {
        if (it->PingDue) {
            it->PingDue = false;
            it.key()->ping();
        }
    }
    // Every update published from here on wakes it again (Wake()), one already on its
    // way included.
}

void TClassViewWorker::keepFollowedWidths()
{
    // A width nobody follows at any more is not kept up.
    QSet<int> followed;
    for (const TViewer& viewer : std::as_const(m_viewers))
        followed.insert(WidthBucket(viewer.Width));
    for (auto it = m_widths.begin(); it != m_widths.end();) {
        if (followed.contains(it.key()))
            ++it;
        else
            it = m_widths.erase(it);
    }
}

void TClassViewWorker::announceViewers()
{
    const int count = static_cast<int>(m_viewers.size());
    {
        std::lock_guard lock(m_statsLock);
        m_stats.Viewers = count;
    }
    const int interval = m_options.UpdateIntervalFor(count);
    if (interval != m_interval) {
        m_interval = interval;
        if (m_tick)
            m_tick->setInterval(interval);
    }
    if (m_viewerCount->exchange(count) != count)
        Q_EMIT ViewersChanged(count);
}

} // namespace qlx
