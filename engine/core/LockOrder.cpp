// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LockOrder.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

namespace qlx {

namespace {

struct THeldLock {
    const void* Lock;
    TLockRank Rank;
};

// The ranked locks this thread holds, in the order taken.
thread_local std::vector<THeldLock> t_held;

bool checkingFromEnvironment()
{
    if (const char* value = std::getenv("QLX_LOCK_ORDER_CHECK"))
        return std::strcmp(value, "0") != 0;
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

std::atomic<bool>& checkingFlag()
{
    static std::atomic<bool> flag{checkingFromEnvironment()};
    return flag;
}

void reportAndAbort(const TLockInversion& inversion)
{
    if (inversion.SameLock)
        std::fprintf(stderr, "lock order: a thread takes the %s lock it already holds\n",
                     LockRankName(inversion.Taken));
    else
        std::fprintf(stderr, "lock order: a thread takes a %s lock while it holds a %s lock\n",
                     LockRankName(inversion.Taken), LockRankName(inversion.Held));
    std::fputs("lock order: held, oldest first:", stderr);
    for (const THeldLock& held : t_held)
        std::fprintf(stderr, " %s", LockRankName(held.Rank));
    std::fputs("\n", stderr);
    std::fflush(stderr);
    std::abort();
}

std::atomic<lockorder::TInversionHandler> g_handler{nullptr};

} // namespace

const char* LockRankName(TLockRank rank)
{
    switch (rank) {
    case TLockRank::SlotTable:
        return "slot table";
    case TLockRank::ViewList:
        return "view list";
    case TLockRank::View:
        return "view";
    case TLockRank::ColumnManager:
        return "column manager";
    case TLockRank::Column:
        return "column";
    case TLockRank::FilterChain:
        return "filter chain";
    case TLockRank::Mailbox:
        return "mailbox";
    }
    return "unknown";
}

namespace lockorder {

bool Checking()
{
    return checkingFlag().load(std::memory_order_relaxed);
}

bool SetChecking(bool on)
{
    return checkingFlag().exchange(on);
}

TInversionHandler SetInversionHandler(TInversionHandler handler)
{
    return g_handler.exchange(handler);
}

void NoteAcquire(const void* lock, TLockRank rank, bool checked)
{
    if (checked) {
        // Named by the lock itself when the thread holds it, else by the highest
        // rank held against the order.
        const THeldLock* offending = nullptr;
        bool same = false;
        for (const THeldLock& held : t_held) {
            if (held.Lock == lock) {
                offending = &held;
                same = true;
                break;
            }
            if (held.Rank >= rank && (!offending || held.Rank > offending->Rank))
                offending = &held;
        }
        if (offending) {
            const TLockInversion inversion{offending->Rank, rank, same};
            if (const TInversionHandler handler = g_handler.load())
                handler(inversion);
            else
                reportAndAbort(inversion);
        }
    }
    t_held.push_back({lock, rank});
}

void NoteRelease(const void* lock)
{
    // Released in any order (a unique_lock may let go early); the latest entry of
    // this lock goes. A lock taken while checking was off has no entry.
    for (auto it = t_held.rbegin(); it != t_held.rend(); ++it) {
        if (it->Lock == lock) {
            t_held.erase(std::next(it).base());
            return;
        }
    }
}

} // namespace lockorder

} // namespace qlx
