// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One running QLX per user: a second instance is refused while the first lives, and
// whatever way the owner ends (closed, killed, or an older program's file left in
// place) the next start owns the instance.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/core/TSingleInstance.h"

using namespace qlx;

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QTemporaryDir m_dir;
};

TEST_F(SingleInstanceTest, ASecondInstanceIsRefusedUntilTheFirstEnds)
{
    auto first = std::make_unique<TSingleInstance>(QStringLiteral("Project_QLX"), m_dir.path());
    ASSERT_TRUE(first->TryAcquire());
    EXPECT_TRUE(first->TryAcquire());
    EXPECT_EQ(first->LockPath(), m_dir.filePath(QStringLiteral("Project_QLX.lock")));
    EXPECT_EQ(first->ChannelPath(), m_dir.filePath(QStringLiteral("Project_QLX.socket")));

    TSingleInstance second(QStringLiteral("Project_QLX"), m_dir.path());
    EXPECT_FALSE(second.TryAcquire());
    EXPECT_FALSE(second.Owned());
    // Another name is another instance.
    TSingleInstance other(QStringLiteral("Other"), m_dir.path());
    EXPECT_TRUE(other.TryAcquire());

    first.reset();
    EXPECT_TRUE(second.TryAcquire());
    EXPECT_TRUE(second.Owned());
}

TEST_F(SingleInstanceTest, AKilledOwnersInstanceIsTakenOver)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TSingleInstance owner(QStringLiteral("Project_QLX"), m_dir.path());
        const char answer = owner.TryAcquire() ? '1' : '0';
        (void)!::write(ready[1], &answer, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(answer, '1');

    TSingleInstance next(QStringLiteral("Project_QLX"), m_dir.path());
    EXPECT_FALSE(next.TryAcquire());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(next.TryAcquire());
}

TEST_F(SingleInstanceTest, ALockFileLeftBehindShutsNobodyOut)
{
    // What a crashed owner of an older build left: its process id, name and host.
    QFile left(m_dir.filePath(QStringLiteral("Project_QLX.lock")));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write(QByteArray::number(::getpid()) + "\nqlx\nhost\n");
    left.close();
    TSingleInstance next(QStringLiteral("Project_QLX"), m_dir.path());
    EXPECT_TRUE(next.TryAcquire());
}

TEST_F(SingleInstanceTest, ARestartWaitsForTheOldProcessToLetGo)
{
    auto old = std::make_unique<TSingleInstance>(QStringLiteral("Project_QLX"), m_dir.path());
    ASSERT_TRUE(old->TryAcquire());
    // Never let go: the restart runs without the instance once the wait is over.
    TSingleInstance impatient(QStringLiteral("Project_QLX"), m_dir.path());
    EXPECT_FALSE(impatient.AcquireAfterRestart(60));

    std::thread ending([&old] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        old.reset();
    });
    TSingleInstance restarted(QStringLiteral("Project_QLX"), m_dir.path());
    EXPECT_TRUE(restarted.AcquireAfterRestart(30000));
    ending.join();
}

TEST_F(SingleInstanceTest, AFolderThatCannotHoldTheLockOwnsNothing)
{
    TSingleInstance nowhere(QStringLiteral("Project_QLX"), m_dir.filePath(QStringLiteral("no/such/folder")));
    EXPECT_FALSE(nowhere.TryAcquire());
    EXPECT_FALSE(nowhere.AcquireAfterRestart(0));
}

} // namespace
