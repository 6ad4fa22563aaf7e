// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFileHandOver.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTimer>

#include "TRecentHistory.h"
#include "base/TLocalClient.h"
#include "base/TLocalConnection.h"
#include "base/TLocalListener.h"

namespace qlx {

namespace {

// A sender that connects and then says nothing is dropped after this long.
constexpr int kIdleLimitMs = 5000;

const QByteArray kTaken = QByteArrayLiteral("1\n");
const QByteArray kRefused = QByteArrayLiteral("0\n");

const char* const kAnswered = "answered";

void answer(TLocalConnection* connection, const QByteArray& reply)
{
    connection->setProperty(kAnswered, true);
    connection->Write(reply);
    connection->CloseWhenWritten();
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
        return m_server->IsListening();
    m_server = new TLocalListener(this);
    m_server->SetReceiver([this](int fd) { accept(fd); });
    // Checked from now on whether the first listen worked or not.
    m_watch = new QTimer(this);
    connect(m_watch, &QTimer::timeout, this, &TFileHandOver::keepListening);
    m_watch->start(kWatchMs);
    return m_server->Listen(m_channelPath);
}

// Anything of the user's can remove the socket file (a clean-up of the runtime folder,
// say); without this every later start would be refused.
void TFileHandOver::keepListening()
{
    if (m_server->StillInPlace())
        return;
    m_server->Listen(m_channelPath);
}

void TFileHandOver::makeRoom()
{
    m_open.removeIf([](const QPointer<TLocalConnection>& c) { return c.isNull() || !c->IsOpen(); });
    while (m_open.size() >= kMaxConnections) {
        // An answered connection is only flushing its answer: the unanswered go first.
        qsizetype victim = 0;
        for (qsizetype i = 0; i < m_open.size(); ++i)
            if (!m_open[i]->property(kAnswered).toBool()) {
                victim = i;
                break;
            }
        TLocalConnection* connection = m_open.takeAt(victim);
        connection->Abort();
        connection->deleteLater();
    }
}

void TFileHandOver::SetReceiver(std::function<void(const QString&)> receiver)
{
    m_receiver = std::move(receiver);
    const QStringList waiting = std::exchange(m_waiting, {});
    for (const QString& path : waiting)
        deliver(path);
}

void TFileHandOver::accept(int fd)
{
    makeRoom();
    // One byte beyond the longest message tells that a message is too long.
    auto* connection = new TLocalConnection(fd, kMaxMessageBytes + 1, this);
    m_open.append(connection);
    connect(connection, &TLocalConnection::Closed, connection, &QObject::deleteLater);
    connect(connection, &TLocalConnection::ReadyRead, this, [this, connection] { readMessage(connection); });
    auto* idle = new QTimer(connection);
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, connection, [connection] {
        connection->Abort();
        connection->deleteLater();
    });
    idle->start(kIdleLimitMs);
}

void TFileHandOver::readMessage(TLocalConnection* connection)
{
    if (connection->property(kAnswered).toBool())
        return;
    const qsizetype end = connection->Received().indexOf('\n');
    if (end < 0) {
        // Still coming, unless it is already longer than any message may be or the
        // sender has ended without finishing its line.
        if (connection->Received().size() > kMaxMessageBytes || connection->PeerDone())
            answer(connection, kRefused);
        return;
    }
    const QByteArray bytes = connection->Take(end + 1).chopped(1);

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    const QString path = utf8.hasError() || !QDir::isAbsolutePath(text) ? QString() : OpenableFile(text);
    if (path.isEmpty()) {
        answer(connection, kRefused);
        return;
    }
    answer(connection, kTaken);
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
    TLocalClient socket;
    if (!socket.Connect(channelPath, timeoutMs) || !socket.Write(file.toUtf8() + '\n', timeoutMs))
        return false;
    // The answer tells whether the line arrived.
    return socket.ReadUntil('\n', kTaken.size(), timeoutMs).startsWith(kTaken);
}

} // namespace qlx
