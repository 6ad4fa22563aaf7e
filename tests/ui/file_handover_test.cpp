// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The hand-over of a file from a later start to the running instance: what the
// sender may pass, and what the listener takes from its socket (anything of the
// user's can write there, so every message is checked).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "tests/support/TestSupport.h"
#include "ui/main/TFileHandOver.h"

using namespace qlx;

namespace {

// The sending side runs on a thread of its own (it blocks), while this thread runs
// the listener's events.
template <typename F>
auto onOtherThread(F work)
{
    decltype(work()) result{};
    std::atomic<bool> done{false};
    std::thread t([&] {
        result = work();
        done = true;
    });
    // processEvents returns at once when nothing is queued: keep at it until the
    // sender is done (bounded by the sender's own waits).
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    t.join();
    return result;
}

// Sends the bytes as they are and gives back the answer.
QByteArray exchange(const QString& channel, const QByteArray& bytes)
{
    return onOtherThread([&] {
        QLocalSocket socket;
        socket.connectToServer(channel);
        if (!socket.waitForConnected(5000))
            return QByteArray("no connection");
        socket.write(bytes);
        socket.waitForBytesWritten(5000);
        QByteArray reply;
        while (!reply.contains('\n') && socket.waitForReadyRead(5000))
            reply += socket.readAll();
        return reply + socket.readAll();
    });
}

class FileHandOver : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        channel = dir.filePath(QStringLiteral("Project_QLX.socket"));
        package = qlxtest::WriteFile(dir.filePath(QStringLiteral("exp.vkp")), "x");
        stored = qlxtest::WriteFile(dir.filePath(QStringLiteral("RUN.ZQV")), "x");
        notes = qlxtest::WriteFile(dir.filePath(QStringLiteral("notes.txt")), "x");
        QDir().mkpath(dir.filePath(QStringLiteral("folder.vkp")));
        listener = std::make_unique<TFileHandOver>(channel);
        ASSERT_TRUE(listener->Listen());
        listener->SetReceiver([this](const QString& path) { received.append(path); });
    }

    QTemporaryDir dir;
    QString channel, package, stored, notes;
    std::unique_ptr<TFileHandOver> listener;
    QStringList received;
};

} // namespace

TEST(FileHandOverArgument, OnlyExistingPackagesAndStoredRunsAreOpenable)
{
    QTemporaryDir dir;
    const QString package = qlxtest::WriteFile(dir.filePath(QStringLiteral("exp.VKP")), "x");
    qlxtest::WriteFile(dir.filePath(QStringLiteral("notes.txt")), "x");
    QDir().mkpath(dir.filePath(QStringLiteral("folder.zqv")));
    EXPECT_EQ(TFileHandOver::OpenableFile(package), package);
    EXPECT_EQ(TFileHandOver::OpenableFile(dir.filePath(QStringLiteral("notes.txt"))), QString());
    // A CSV table is imported from the menu, into an experiment the person has
    // chosen to replace; the file manager does not hand one over.
    EXPECT_EQ(TFileHandOver::OpenableFile(qlxtest::WriteFile(dir.filePath(QStringLiteral("table.csv")), "t,x\n0,1\n")),
              QString());
    EXPECT_EQ(TFileHandOver::OpenableFile(dir.filePath(QStringLiteral("missing.vkp"))), QString());
    EXPECT_EQ(TFileHandOver::OpenableFile(dir.filePath(QStringLiteral("folder.zqv"))), QString());
    EXPECT_EQ(TFileHandOver::OpenableFile(QStringLiteral("-x")), QString());
    // A name relative to the starting folder becomes absolute: the running instance
    // has a folder of its own.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_EQ(TFileHandOver::OpenableFile(QStringLiteral("exp.VKP")), package);
    QDir::setCurrent(previous);
}

TEST_F(FileHandOver, TheRunningInstanceTakesAPackageAndAStoredRun)
{
    EXPECT_TRUE(onOtherThread([&] { return TFileHandOver::Send(channel, package, 5000); }));
    EXPECT_TRUE(onOtherThread([&] { return TFileHandOver::Send(channel, stored, 5000); }));
    EXPECT_EQ(received, (QStringList{package, stored}));
}

TEST_F(FileHandOver, NothingListeningMeansNotTaken)
{
    EXPECT_FALSE(TFileHandOver::Send(dir.filePath(QStringLiteral("nobody.socket")), package, 2000));
}

TEST_F(FileHandOver, FilesTakenBeforeTheWindowExistsWaitForIt)
{
    TFileHandOver early(dir.filePath(QStringLiteral("early.socket")));
    ASSERT_TRUE(early.Listen());
    EXPECT_TRUE(onOtherThread(
        [&] { return TFileHandOver::Send(dir.filePath(QStringLiteral("early.socket")), package, 5000); }));
    QStringList later;
    early.SetReceiver([&later](const QString& path) { later.append(path); });
    EXPECT_EQ(later, QStringList{package});
}

TEST_F(FileHandOver, MessagesThatAreNotAnOpenableAbsolutePathAreRefused)
{
    const QByteArray dirPath = dir.path().toUtf8();
    const QList<QPair<const char*, QByteArray>> messages{
        {"a relative name", "exp.vkp\n"},
        {"a missing file", dirPath + "/missing.vkp\n"},
        {"another kind of file", notes.toUtf8() + '\n'},
        {"a CSV table", qlxtest::WriteFile(dir.filePath(QStringLiteral("table.CSV")), "t,x\n0,1\n").toUtf8() + '\n'},
        {"a folder", dirPath + "/folder.vkp\n"},
        {"a byte that is not UTF-8", dirPath + "/exp\xff.vkp\n"},
        {"a null byte", dirPath + QByteArray("/exp.vkp\0.txt\n", 14)},
        {"an empty line", "\n"},
        {"a line too long", dirPath + '/' + QByteArray(TFileHandOver::kMaxMessageBytes, 'a') + ".vkp\n"},
        {"no line end and too long", QByteArray(TFileHandOver::kMaxMessageBytes + 10, 'a')},
    };
    for (const auto& [name, bytes] : messages)
        EXPECT_EQ(exchange(channel, bytes), QByteArray("0\n")) << name;
    EXPECT_TRUE(received.isEmpty()) << received.join(u',').toStdString();
    // The listener still works afterwards.
    EXPECT_EQ(exchange(channel, package.toUtf8() + '\n'), QByteArray("1\n"));
    EXPECT_EQ(received, QStringList{package});
}

TEST_F(FileHandOver, ASocketLeftByACrashedOwnerIsReplaced)
{
    const QString path = dir.filePath(QStringLiteral("stale.socket"));
    qlxtest::WriteFile(path, "left over");
    TFileHandOver next(path);
    EXPECT_TRUE(next.Listen());
}

namespace {

// Lowers this process's descriptor limit for a while, and puts it back.
class TDescriptorLimit {
public:
    TDescriptorLimit() { ::getrlimit(RLIMIT_NOFILE, &m_saved); }
    ~TDescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    // Leaves `spare` descriptors free above those open now.
    bool Lower(int spare)
    {
        const int next = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (next < 0)
            return false;
        ::close(next);
        // The lowest free number is where the next descriptor goes; from there on,
        // `spare` more.
        struct rlimit limit = m_saved;
        limit.rlim_cur = static_cast<rlim_t>(next + spare);
        return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
    }
    void Restore() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }

private:
    struct rlimit m_saved { };
};

// A connection made without Qt that says nothing and stays open.
int idleConnection()
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    return fd;
}

bool connectTo(int fd, const QString& channel)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(channel);
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), name.size());
    return ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

void pumpFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

} // namespace

// Idle connections by the hundred, with few descriptors to spare: the listener keeps
// a few at a time, so it never runs out, and a real hand-over still gets through.
TEST_F(FileHandOver, ManyIdleConnectionsCannotStopTheHandOver)
{
    constexpr int kIdle = 200;
    std::vector<int> idle;
    for (int i = 0; i < kIdle; ++i)
        idle.push_back(idleConnection());
    ASSERT_TRUE(std::all_of(idle.begin(), idle.end(), [](int fd) { return fd >= 0; }));
    TDescriptorLimit limit;
    ASSERT_TRUE(limit.Lower(24));
    int connected = 0;
    for (int fd : idle) {
        connected += connectTo(fd, channel) ? 1 : 0;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    pumpFor(200);
    // More than the spare descriptors were taken, and the server is still there.
    EXPECT_GT(connected, 30);
    EXPECT_TRUE(QFileInfo::exists(channel));
    EXPECT_TRUE(onOtherThread([&] { return TFileHandOver::Send(channel, package, 5000); }));
    limit.Restore();
    for (int fd : idle)
        ::close(fd);
    EXPECT_EQ(received, QStringList{package});
}

// An accept that fails ends Qt's server and removes its socket file: the listener
// listens again, and the next start hands its file over.
TEST_F(FileHandOver, TheListenerListensAgainAfterAFailedAccept)
{
    const int fd = idleConnection();
    ASSERT_GE(fd, 0);
    TDescriptorLimit limit;
    ASSERT_TRUE(limit.Lower(0));
    ASSERT_TRUE(connectTo(fd, channel));
    pumpFor(300);
    limit.Restore();
    ::close(fd);
    // The listener looks at its server twice a second.
    pumpFor(1200);
    EXPECT_TRUE(QFileInfo::exists(channel));
    EXPECT_TRUE(onOtherThread([&] { return TFileHandOver::Send(channel, package, 5000); }));
    EXPECT_EQ(received, QStringList{package});
}

// A sender may write its line in pieces: the listener answers once the whole line is in.
TEST_F(FileHandOver, ALineWrittenInManyPiecesIsTakenWhole)
{
    const QByteArray line = package.toUtf8() + '\n';
    const QByteArray reply = onOtherThread([&] {
        const int fd = idleConnection();
        if (fd < 0 || !connectTo(fd, channel))
            return QByteArray("no connection");
        for (char c : line) {
            while (::send(fd, &c, 1, MSG_NOSIGNAL) != 1)
                QThread::usleep(100);
            QThread::usleep(100);
        }
        QByteArray answer;
        for (int i = 0; i < 5000 && !answer.contains('\n'); ++i) {
            char buffer[8];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n > 0)
                answer.append(buffer, n);
            else if (n == 0)
                break;
            else
                QThread::msleep(1);
        }
        ::close(fd);
        return answer;
    });
    EXPECT_EQ(reply, QByteArray("1\n"));
    EXPECT_EQ(received, QStringList{package});
}

// Nobody but the user can open the channel, and a second listener leaves the first's alone.
TEST_F(FileHandOver, TheChannelIsTheOwnersAndStaysWithTheFirstListener)
{
    struct stat info { };
    ASSERT_EQ(::lstat(QFile::encodeName(channel).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
    {
        TFileHandOver second(channel);
        EXPECT_FALSE(second.Listen());
        QStringList stolen;
        second.SetReceiver([&stolen](const QString& path) { stolen.append(path); });
        pumpFor(TFileHandOver::kWatchMs * 2);
        EXPECT_TRUE(onOtherThread([&] { return TFileHandOver::Send(channel, package, 5000); }));
        EXPECT_TRUE(stolen.isEmpty());
    }
    EXPECT_TRUE(QFileInfo::exists(channel));
    EXPECT_TRUE(onOtherThread([&] { return TFileHandOver::Send(channel, stored, 5000); }));
    EXPECT_EQ(received, (QStringList{package, stored}));
}
