// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uOrderedPieces.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace qlx {

namespace {

constexpr unsigned kMostThreads = 8;

struct TSlot {
    QByteArray Text;
    // The piece the text holds once made; the slot is free again once it is written.
    std::size_t Piece = 0;
    bool Made = false;
};

} // namespace

bool WritePiecesInOrder(std::size_t pieces, const std::function<void(std::size_t, QByteArray&)>& make,
                        const std::function<bool(const QByteArray&)>& write, unsigned threads)
{
    // Zero asks for one thread per core; hardware_concurrency may report 0, which the clamp turns
    // into 1 and so into the serial path below.
    if (threads == 0)
        threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
    // With no pieces, one piece or one thread, the work runs here in order; zero pieces answer
    // true without calling make or write.
    if (pieces <= 1 || threads <= 1) {
        QByteArray text;
        for (std::size_t k = 0; k < pieces; ++k) {
            text.clear();
            make(k, text);
            if (!write(text))
                return false;
        }
        return true;
    }
    // Two pieces a thread in flight: one being made, one waiting to be written.
    const std::size_t window = std::min<std::size_t>(pieces, std::size_t{2} * threads);
    // Piece k lives in slot k % window. With 4 threads and 10 pieces the window is 8, so piece 9
    // takes slot 1 only once pieces 0 and 1 are written.
    std::vector<TSlot> slots(window);
    std::mutex lock; // leaf lock
    std::condition_variable changed;
    std::size_t next = 0;    // the next piece a helper takes
    std::size_t written = 0; // pieces handed to write
    bool stop = false;
    std::exception_ptr failure;

    const auto helper = [&] {
        std::unique_lock guard(lock);
        for (;;) {
            // A helper takes a piece only when it is fewer than window pieces ahead of the writer,
            // which is exactly when its slot has been freed.
            changed.wait(guard, [&] { return stop || next >= pieces || next < written + window; });
            if (stop || next >= pieces)
                return;
            const std::size_t k = next++;
            TSlot& slot = slots[k % window];
            // make runs unlocked; no other thread touches this slot until Made is set under the
            // lock.
            guard.unlock();
            try {
                slot.Text.clear();
                make(k, slot.Text);
            } catch (...) {
                guard.lock();
                // Only the first exception is kept; stop wakes the writer and every other helper
                // so they all end.
                if (!failure)
                    failure = std::current_exception();
                stop = true;
                changed.notify_all();
                return;
            }
            guard.lock();
            slot.Piece = k;
            slot.Made = true;
            changed.notify_all();
        }
    };

    std::vector<std::thread> helpers;
    // A thread that cannot be started is not fatal: the pieces are shared among the helpers that
    // did start.
    for (unsigned t = 0; t < std::min<std::size_t>(threads, pieces); ++t) {
        try {
            helpers.emplace_back(helper);
        } catch (const std::system_error&) {
            break;
        }
    }
    bool ok = true;
    if (helpers.empty()) {
        // No thread to be had: the pieces are made here one after another.
        QByteArray text;
        for (std::size_t k = 0; k < pieces && ok; ++k) {
            text.clear();
            make(k, text);
            ok = write(text);
        }
        return ok;
    }
    {
        std::unique_lock guard(lock);
        while (written < pieces) {
            TSlot& slot = slots[written % window];
            // Waits until the next piece in order is made in its slot, or until a failure stops
            // the work.
            changed.wait(guard, [&] { return stop || (slot.Made && slot.Piece == written); });
            if (stop)
                break;
            // The slot is read unlocked: no helper can claim it before written is advanced below.
            guard.unlock();
            bool taken = false;
            try {
                taken = write(slot.Text);
            } catch (...) {
                guard.lock();
                if (!failure)
                    failure = std::current_exception();
                stop = true;
                changed.notify_all();
                break;
            }
            guard.lock();
            // Clearing Made and advancing written together free this slot for piece written +
            // window.
            slot.Made = false;
            ++written;
            if (!taken) {
                ok = false;
                // A refused write stops the helpers; pieces already made are dropped.
                stop = true;
            }
            changed.notify_all();
        }
    }
    // Every helper is joined before the exception is rethrown, so none outlives the locals it
    // refers to.
    for (std::thread& thread : helpers)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
    return ok;
}

} // namespace qlx
