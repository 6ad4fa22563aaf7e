// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFileHandOver.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringDecoder>
#include <QTimer>

#include "TRecentHistory.h"

namespace qlx {

namespace {

// A sender that connects and then says nothing is dropped after this long.
constexpr int kIdleLimitMs = 5000;

const QByteArray kTaken = QByteArrayLiteral("1\n");
const QByteArray kRefused = QByteArrayLiteral("0\n");

void answer(QLocalSocket* socket, const QByteArray& reply)
{
    socket->write(reply);
    socket->flush();
    socket->disconnectFromServer();
}

} // namespace

TFileHandOver::TFileHandOver(QString channelPath, QObject* parent)
    : QObject(parent)
    , m_channelPath(std::move(channelPath))
{ }

TFileHandOver::~TFileHandOver() = default;

QString TFileHandOver::OpenableFile(const QString& argument)
{
    if (argument.isEmpty() || argument.contains(QChar(0)))
        return QString();
    // Packages and stored runs are what the desktop hands over; a CSV table comes in
    // through the import menu only.
    const TRecentHistory::TKind kind = TRecentHistory::KindOf(argument);
    if (kind != TRecentHistory::TKind::Package && kind != TRecentHistory::TKind::StoredData)
        return QString();
    const QFileInfo info(argument);
    if (!info.exists() || !info.isFile())
        return QString();
    return info.absoluteFilePath();
}

bool TFileHandOver::Listen()
{
    if (m_server)
        return m_server->isListening();
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_channelPath);
    connect(m_server, &QLocalServer::newConnection, this, &TFileHandOver::accept);
    // Checked from now on whether the first listen worked or not.
    m_watch = new QTimer(this);
    connect(m_watch, &QTimer::timeout, this, &TFileHandOver::keepListening);
    m_watch->start(kWatchMs);
    return m_server->listen(m_channelPath);
}

// Qt's server ends for good on any failed accept (no descriptor left, say) and takes
// its socket file with it; without this every later start would be refused.
void TFileHandOver::keepListening()
{
    if (m_server->isListening() && QFileInfo::exists(m_server->fullServerName()))
        return;
    m_server->close();
    // Only the lock's owner listens here: whatever is in the way is left over.
    QLocalServer::removeServer(m_channelPath);
    m_server->listen(m_channelPath);
}

void TFileHandOver::makeRoom()
{
    m_open.removeIf([](const QPointer<QLocalSocket>& socket) { return socket.isNull(); });
    while (m_open.size() >= kMaxConnections) {
        // An answered connection is only flushing its answer: the unanswered go first.
        qsizetype victim = 0;
        for (qsizetype i = 0; i < m_open.size(); ++i)
            if (!m_open[i]->property("answered").toBool()) {
                victim = i;
                break;
            }
        QLocalSocket* socket = m_open.takeAt(victim);
        socket->abort();
        socket->deleteLater();
    }
}

void TFileHandOver::SetReceiver(std::function<void(const QString&)> receiver)
{
    m_receiver = std::move(receiver);
    const QStringList waiting = std::exchange(m_waiting, {});
    for (const QString& path : waiting)
        deliver(path);
}

void TFileHandOver::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        makeRoom();
        m_open.append(socket);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        idle->start(kIdleLimitMs);
        if (socket->bytesAvailable() > 0)
            readMessage(socket);
    }
}

void TFileHandOver::readMessage(QLocalSocket* socket)
{
    if (socket->property("answered").toBool())
        return;
    const qint64 end = socket->peek(kMaxMessageBytes + 1).indexOf('\n');
    if (end < 0) {
        // Still coming, unless it is already longer than any message may be.
        if (socket->bytesAvailable() > kMaxMessageBytes) {
            socket->setProperty("answered", true);
            answer(socket, kRefused);
        }
        return;
    }
    const QByteArray bytes = socket->read(end + 1).chopped(1);
    socket->setProperty("answered", true);

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    const QString path = utf8.hasError() || !QDir::isAbsolutePath(text) ? QString() : OpenableFile(text);
    if (path.isEmpty()) {
        answer(socket, kRefused);
        return;
    }
    answer(socket, kTaken);
    deliver(path);
}

void TFileHandOver::deliver(const QString& path)
{
    if (m_receiver)
        m_receiver(path);
    else
        m_waiting.append(path);
}

bool TFileHandOver::Send(const QString& channelPath, const QString& file, int timeoutMs)
{
    // A line break would end the message inside the name.
    if (file.contains(u'\n'))
        return false;
    QLocalSocket socket;
    socket.connectToServer(channelPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(file.toUtf8() + '\n');
    // The answer tells whether the line arrived; a write that completes at once
    // leaves nothing to wait for.
    socket.flush();
    QByteArray reply;
    while (!reply.contains('\n') && socket.waitForReadyRead(timeoutMs))
        reply += socket.readAll();
    reply += socket.readAll();
    return reply.startsWith(kTaken);
}

} // namespace qlx
