// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The local socket layer: who can reach a listening socket, what happens to a socket
// file already in place, and how much of a peer's bytes a connection holds.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "base/TLocalClient.h"
#include "base/TLocalConnection.h"
#include "base/TLocalListener.h"

using namespace qlx;

namespace {

// Runs the events of this thread until the condition holds or five seconds passed.
template <typename F>
bool pumpUntil(F done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return done();
}

// The work on a thread of its own (it blocks), while this one runs the listener.
template <typename F>
auto onOtherThread(F work)
{
    decltype(work()) result{};
    std::atomic<bool> finished{false};
    std::thread t([&] {
        result = work();
        finished = true;
    });
    pumpUntil([&] { return finished.load(); });
    t.join();
    return result;
}

// A socket file bound and then left, as by an owner that was killed.
bool leaveDeadSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    const bool ok =
        ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 1) == 0;
    ::close(fd);
    return ok;
}

class LocalSocket : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("channel"));
    }

    // A listener that keeps every connection, reading at most `readLimit` bytes ahead.
    std::unique_ptr<TLocalListener> listener(qsizetype readLimit = 4096)
    {
        auto l = std::make_unique<TLocalListener>();
        l->SetReceiver([this, readLimit](int fd) {
            acceptedFlags.append({::fcntl(fd, F_GETFD), ::fcntl(fd, F_GETFL)});
            connections.push_back(std::make_unique<TLocalConnection>(fd, readLimit));
        });
        return l;
    }

    QTemporaryDir dir;
    QString path;
    std::vector<std::unique_ptr<TLocalConnection>> connections;
    QList<QPair<int, int>> acceptedFlags;
};

} // namespace

TEST_F(LocalSocket, OnlyTheOwnerCanReachTheSocketAndNothingIsLeftBeside)
{
    // A name with room for the private folder the socket is made in, and one without.
    const QString deep = dir.filePath(QString(100 - dir.path().size(), u'd'));
    ASSERT_TRUE(QDir().mkpath(deep));
    for (const QString& at : {path, deep + QStringLiteral("/c")}) {
        auto server = listener();
        ASSERT_TRUE(server->Listen(at)) << at.toStdString();
        struct stat info { };
        ASSERT_EQ(::lstat(QFile::encodeName(at).constData(), &info), 0);
        EXPECT_TRUE(S_ISSOCK(info.st_mode));
        EXPECT_EQ(info.st_mode & 077, 0u) << std::oct << info.st_mode;
        EXPECT_EQ(info.st_uid, ::getuid());
        // The private folder it was made in is gone.
        const QDir folder = QFileInfo(at).dir();
        EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
                  folder == QDir(dir.path()) ? 2 : 1)
            << folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u' ').toStdString();
    }
}

TEST_F(LocalSocket, AcceptedConnectionsAreNonBlockingAndCloseOnExec)
{
    auto server = listener();
    ASSERT_TRUE(server->Listen(path));
    TLocalClient client;
    ASSERT_TRUE(client.Connect(path, 1000));
    ASSERT_TRUE(pumpUntil([&] { return !acceptedFlags.isEmpty(); }));
    EXPECT_TRUE(acceptedFlags[0].first & FD_CLOEXEC);
    EXPECT_TRUE(acceptedFlags[0].second & O_NONBLOCK);
}

TEST_F(LocalSocket, AMessageInManySmallWritesArrivesWhole)
{
    auto server = listener();
    ASSERT_TRUE(server->Listen(path));
    QByteArray message;
    for (int i = 0; i < 300; ++i)
        message += QByteArray::number(i) + ',';
    message += '\n';
    const bool sent = onOtherThread([&] {
        TLocalClient client;
        if (!client.Connect(path, 2000))
            return false;
        for (char c : message) {
            if (!client.Write(QByteArray(1, c), 2000))
                return false;
            QThread::usleep(50);
        }
        return true;
    });
    ASSERT_TRUE(sent);
    // The client has closed: all it wrote is in before the end shows.
    ASSERT_TRUE(pumpUntil([&] { return connections.size() == 1 && connections[0]->PeerDone(); }));
    EXPECT_EQ(connections[0]->Received(), message);
}

TEST_F(LocalSocket, AConnectionHoldsNoMoreThanItsLimitAndReadsOnWhenTaken)
{
    constexpr qsizetype kLimit = 4096;
    auto server = listener(kLimit);
    ASSERT_TRUE(server->Listen(path));
    const QByteArray flood(1 << 20, 'x');
    std::atomic<bool> written{false};
    std::thread sender([&] {
        TLocalClient client;
        if (client.Connect(path, 2000))
            written = client.Write(flood, 10000);
    });
    ASSERT_TRUE(pumpUntil([&] { return !connections.empty() && connections[0]->Received().size() == kLimit; }));
    // Whatever more comes, it waits in the system's buffers, not here.
    QElapsedTimer clock;
    clock.start();
    pumpUntil([&] { return clock.elapsed() > 200; });
    EXPECT_EQ(connections[0]->Received().size(), kLimit);
    qsizetype total = 0;
    EXPECT_TRUE(pumpUntil([&] {
        total += connections[0]->Take(kLimit).size();
        return written.load() && total == flood.size();
    }));
    sender.join();
    EXPECT_EQ(total, flood.size());
}

TEST_F(LocalSocket, ASocketFileLeftByAKilledOwnerIsTakenOver)
{
    ASSERT_TRUE(leaveDeadSocket(path));
    EXPECT_FALSE(TLocalListener::SomeoneListens(QFile::encodeName(path)));
    auto server = listener();
    ASSERT_TRUE(server->Listen(path));
    EXPECT_TRUE(server->StillInPlace());
    TLocalClient client;
    ASSERT_TRUE(client.Connect(path, 1000));
    EXPECT_TRUE(pumpUntil([&] { return connections.size() == 1; }));
}

TEST_F(LocalSocket, ALiveListenerIsNotStolenFrom)
{
    auto first = listener();
    ASSERT_TRUE(first->Listen(path));
    TLocalListener second;
    int stolen = 0;
    second.SetReceiver([&stolen](int fd) {
        ++stolen;
        ::close(fd);
    });
    EXPECT_FALSE(second.Listen(path));
    EXPECT_TRUE(first->StillInPlace());
    // The second one closing removes nothing of the first's.
    second.Close();
    EXPECT_TRUE(QFile::exists(path));
    TLocalClient client;
    ASSERT_TRUE(client.Connect(path, 1000));
    // The probe of the second one and this client.
    EXPECT_TRUE(pumpUntil([&] { return connections.size() == 2; }));
    EXPECT_EQ(stolen, 0);
}

TEST_F(LocalSocket, ClosingLeavesAnotherSocketAtTheNameAlone)
{
    auto server = listener();
    ASSERT_TRUE(server->Listen(path));
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(server->StillInPlace());
    ASSERT_TRUE(leaveDeadSocket(path));
    server->Close();
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(LocalSocket, ARelativeNameIsInTheTemporaryFolder)
{
    EXPECT_EQ(LocalServerPath(QStringLiteral("/run/x")), QStringLiteral("/run/x"));
    const QString name = QStringLiteral("qlx-local-socket-test-%1").arg(QCoreApplication::applicationPid());
    EXPECT_EQ(LocalServerPath(name), QDir::tempPath() + u'/' + name);
    auto server = listener();
    ASSERT_TRUE(server->Listen(LocalServerPath(name)));
    TLocalClient client;
    EXPECT_TRUE(client.Connect(name, 1000));
}

TEST_F(LocalSocket, NobodyListeningOrANameTooLongFails)
{
    TLocalClient client;
    EXPECT_FALSE(client.Connect(path, 3000));
    EXPECT_FALSE(client.Connect(dir.filePath(QString(200, u'n')), 3000));
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(listener()->Listen(dir.filePath(QString(200, u'n'))));
}
