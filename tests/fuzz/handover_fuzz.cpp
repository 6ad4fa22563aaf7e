// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The hand-over listener over whatever anything of the user's may write to its
// socket. Each input is one connection: the first byte tells where the bytes are cut
// into two writes, the rest is sent as it stands, except that a leading "~" becomes
// the folder of this run, which holds a package, a stored run and a table, so that
// messages naming real files are found too. The sender then ends its side and reads
// the answer.
//
// The listener answers "1\n" exactly when it hands a file on, "0\n" or nothing
// otherwise; what it hands on is the absolute path of an existing file that the
// first line names, and it still listens afterwards.
#include "ui/main/TFileHandOver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace qlx;

namespace {

struct TListener {
    QTemporaryDir root;
    QString channel;
    TFileHandOver* handOver = nullptr;
    QStringList delivered;

    TListener()
    {
        if (!root.isValid())
            std::abort();
        for (const char* name : {"/a.vkp", "/b.zqv", "/c.csv"}) {
            QFile file(root.path() + QLatin1String(name));
            if (!file.open(QIODevice::WriteOnly))
                std::abort();
        }
        channel = root.path() + QStringLiteral("/handover");
        handOver = new TFileHandOver(channel);
        if (!handOver->Listen())
            std::abort();
        handOver->SetReceiver([this](const QString& path) { delivered.append(path); });
    }
};

int connectTo(const QString& channel)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        std::abort();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(channel);
    if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        std::abort();
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        std::abort();
    return fd;
}

void pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// Writes all of the bytes, letting the listener read meanwhile; false when it hung up.
bool sendAll(int fd, const QByteArray& bytes)
{
    qsizetype at = 0;
    for (int rounds = 0; at < bytes.size() && rounds < 10000; ++rounds) {
        const ssize_t n = ::send(fd, bytes.constData() + at, static_cast<std::size_t>(bytes.size() - at), MSG_NOSIGNAL);
        if (n > 0)
            at += n;
        else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        pump();
    }
    return at == bytes.size();
}

// The answer, read until the listener closes the connection.
QByteArray answerOf(int fd)
{
    QByteArray reply;
    for (int rounds = 0; rounds < 5000; ++rounds) {
        pump();
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0)
            reply.append(buffer, n);
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return reply;
    }
    // A listener that neither answers nor hangs up on a sender that has ended.
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TListener* listener = new TListener();
    if (size == 0)
        return 0;
    QByteArray message(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    if (message.startsWith('~'))
        message.replace(0, 1, QFile::encodeName(listener->root.path()));
    const qsizetype cut = std::min<qsizetype>(data[0], message.size());

    listener->delivered.clear();
    const int fd = connectTo(listener->channel);
    if (sendAll(fd, message.left(cut)) && sendAll(fd, message.mid(cut)))
        ::shutdown(fd, SHUT_WR);
    const QByteArray reply = answerOf(fd);
    ::close(fd);
    for (int i = 0; i < 3; ++i)
        pump();
    // Outside an event loop's exec nothing deletes the closed connections by itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    if (reply != "1\n" && reply != "0\n" && !reply.isEmpty())
        std::abort();
    if ((reply == "1\n") != (listener->delivered.size() == 1) || listener->delivered.size() > 1)
        std::abort();
    if (!listener->delivered.isEmpty()) {
        const QString path = listener->delivered.front();
        const QString line = QString::fromUtf8(message.left(message.indexOf('\n')));
        if (!QFileInfo(path).isFile() || !QDir::isAbsolutePath(path) || QFileInfo(line).absoluteFilePath() != path)
            std::abort();
    }
    if (!QFileInfo::exists(listener->channel))
        std::abort();
    return 0;
}
