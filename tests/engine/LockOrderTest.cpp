// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The lock-order recorder: ranked locks taken in order pass, an inversion, a second
// lock of one rank and a lock taken twice are reported before the thread blocks.

#include "engine/core/LockOrder.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

using namespace qlx;

namespace {

std::vector<TLockInversion>& reported()
{
    static std::vector<TLockInversion> list;
    return list;
}

void recordInversion(const TLockInversion& inversion)
{
    reported().push_back(inversion);
}

// One lock of every rank, and a second column.
struct TRankedLocks {
    TRankedMutex<std::shared_mutex, TLockRank::SlotTable> Slots;
    TRankedMutex<std::shared_mutex, TLockRank::ViewList> ViewList;
    TRankedMutex<std::mutex, TLockRank::View> View;
    TRankedMutex<std::shared_mutex, TLockRank::ColumnManager> Manager;
    TRankedMutex<std::mutex, TLockRank::Column> ColumnA;
    TRankedMutex<std::mutex, TLockRank::Column> ColumnB;
    TRankedMutex<std::mutex, TLockRank::FilterChain> Chain;
    TRankedMutex<std::mutex, TLockRank::Mailbox> Mailbox;
};

enum class TKind { Exclusive, Shared, Try };

struct TStep {
    char Lock; // S slots, L view list, V view, M manager, A/B columns, C chain, X mailbox
    TKind Kind = TKind::Exclusive;
};

// Takes the steps' locks in turn and lets go of them all at the end.
class TStepper {
public:
    explicit TStepper(TRankedLocks& locks)
        : m_locks(locks)
    { }
    ~TStepper()
    {
        for (auto it = m_release.rbegin(); it != m_release.rend(); ++it)
            (*it)();
    }

    void Take(const TStep& step)
    {
        switch (step.Lock) {
        case 'S':
            take(m_locks.Slots, step.Kind);
            break;
        case 'L':
            take(m_locks.ViewList, step.Kind);
            break;
        case 'V':
            take(m_locks.View, step.Kind);
            break;
        case 'M':
            take(m_locks.Manager, step.Kind);
            break;
        case 'A':
            take(m_locks.ColumnA, step.Kind);
            break;
        case 'B':
            take(m_locks.ColumnB, step.Kind);
            break;
        case 'C':
            take(m_locks.Chain, step.Kind);
            break;
        case 'X':
            take(m_locks.Mailbox, step.Kind);
            break;
        default:
            FAIL() << "no lock " << step.Lock;
        }
    }

private:
    template <class M>
    void take(M& lock, TKind kind)
    {
        if constexpr (requires { lock.lock_shared(); }) {
            if (kind == TKind::Shared) {
                lock.lock_shared();
                m_release.push_back([&lock] { lock.unlock_shared(); });
                return;
            }
        }
        if (kind == TKind::Try) {
            ASSERT_TRUE(lock.try_lock());
        } else {
            lock.lock();
        }
        m_release.push_back([&lock] { lock.unlock(); });
    }

    TRankedLocks& m_locks;
    std::vector<std::function<void()>> m_release;
};

class LockOrderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reported().clear();
        m_wasChecking = lockorder::SetChecking(true);
        m_previous = lockorder::SetInversionHandler(&recordInversion);
    }
    void TearDown() override
    {
        lockorder::SetInversionHandler(m_previous);
        lockorder::SetChecking(m_wasChecking);
    }

    TRankedLocks locks;

private:
    bool m_wasChecking = false;
    lockorder::TInversionHandler m_previous = nullptr;
};

struct TOrderCase {
    const char* name;
    std::vector<TStep> steps;
    // The first report expected, none when the order holds.
    std::optional<std::pair<TLockRank, TLockRank>> inversion;
};

class LockOrderCases : public LockOrderTest, public ::testing::WithParamInterface<TOrderCase> { };

TEST_P(LockOrderCases, Reported)
{
    const TOrderCase& c = GetParam();
    {
        TStepper stepper(locks);
        for (const TStep& step : c.steps)
            stepper.Take(step);
    }
    if (!c.inversion) {
        EXPECT_TRUE(reported().empty()) << "held " << LockRankName(reported().front().Held) << ", took "
                                        << LockRankName(reported().front().Taken);
        return;
    }
    ASSERT_EQ(reported().size(), 1u);
    EXPECT_EQ(reported().front().Held, c.inversion->first);
    EXPECT_EQ(reported().front().Taken, c.inversion->second);
    EXPECT_FALSE(reported().front().SameLock);
}

using R = TLockRank;
constexpr TKind kShared = TKind::Shared;
constexpr TKind kTry = TKind::Try;

INSTANTIATE_TEST_SUITE_P(
    Table, LockOrderCases,
    ::testing::Values(
        TOrderCase{"EveryRankInOrderPasses",
                   {{'S'}, {'L', kShared}, {'V'}, {'M', kShared}, {'A'}, {'C'}, {'X'}},
                   std::nullopt},
        TOrderCase{"SkippedRanksPass", {{'S', kShared}, {'A'}, {'X'}}, std::nullopt},
        TOrderCase{
            "TheColumnManagerUnderAColumn", {{'S'}, {'A'}, {'M', kShared}}, std::pair{R::Column, R::ColumnManager}},
        TOrderCase{"TheSlotTableUnderAView", {{'L', kShared}, {'V'}, {'S', kShared}}, std::pair{R::View, R::SlotTable}},
        TOrderCase{"TheViewListUnderTheColumnManager", {{'M'}, {'L'}}, std::pair{R::ColumnManager, R::ViewList}},
        TOrderCase{"TheFilterChainUnderTheMailbox", {{'X'}, {'C'}}, std::pair{R::Mailbox, R::FilterChain}},
        TOrderCase{"TwoColumnsAtOnce", {{'A'}, {'B'}}, std::pair{R::Column, R::Column}},
        // A try-lock cannot wait, so it closes no cycle; it still counts as held.
        TOrderCase{"ATryLockAgainstTheOrderPasses", {{'A'}, {'M', kTry}}, std::nullopt},
        TOrderCase{"ALockUnderATryLockIsChecked", {{'A', kTry}, {'M'}}, std::pair{R::Column, R::ColumnManager}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LockOrderTest, ALockLetGoOfNoLongerCounts)
{
    {
        std::unique_lock column(locks.ColumnA);
        column.unlock();
        std::unique_lock manager(locks.Manager);
        // Released out of order: the manager first, the column was already gone.
        manager.unlock();
        std::shared_lock slotGuard(locks.Slots);
    }
    {
        std::lock_guard view(locks.View);
        std::lock_guard column(locks.ColumnA);
    }
    std::lock_guard manager(locks.Manager);
    EXPECT_TRUE(reported().empty());
}

TEST_F(LockOrderTest, ALockTakenAgainByItsHolderIsReportedBeforeItBlocks)
{
    std::lock_guard view(locks.View);
    // Taking it for real would never return; the recorder is asked as the lock would.
    lockorder::NoteAcquire(&locks.View, TLockRank::View, true);
    lockorder::NoteRelease(&locks.View);
    ASSERT_EQ(reported().size(), 1u);
    EXPECT_TRUE(reported().front().SameLock);
    EXPECT_EQ(reported().front().Taken, TLockRank::View);
}

TEST_F(LockOrderTest, EachThreadKeepsItsOwnOrder)
{
    // One thread holds a column while another takes the manager and then a column of
    // its own: both keep the order.
    std::lock_guard column(locks.ColumnA);
    std::thread other([this] {
        std::lock_guard manager(locks.Manager);
        std::lock_guard otherColumn(locks.ColumnB);
    });
    other.join();
    EXPECT_TRUE(reported().empty());
}

TEST_F(LockOrderTest, TheDefaultReportStopsTheProgramNamingBothLocks)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    lockorder::SetInversionHandler(nullptr);
    EXPECT_DEATH(
        {
            std::lock_guard column(locks.ColumnA);
            std::lock_guard manager(locks.Manager);
        },
        "takes a column manager lock while it holds a column lock");
}

TEST_F(LockOrderTest, NothingIsRecordedWithCheckingOff)
{
    lockorder::SetChecking(false);
    {
        std::lock_guard column(locks.ColumnA);
        std::lock_guard manager(locks.Manager);
    }
    lockorder::SetChecking(true);
    std::lock_guard manager(locks.Manager);
    EXPECT_TRUE(reported().empty());
}

TEST(LockOrder, TestsRunWithTheCheckOn)
{
    EXPECT_TRUE(lockorder::Checking());
}

} // namespace
