// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Workers hand work to the main thread through its mailbox as the acquisition does,
// and keep doing so while the application ends: the mailbox, its queue and its lock
// go with the application, and a post caught half-way must neither reach them after
// they are gone nor run its work on the worker.
#include "engine/views/uMainThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace qlx;
using namespace std::chrono_literals;

namespace {

struct TCounts {
    // Touched on the main thread alone, as a window would be.
    int onMain = 0;
    std::atomic<int> elsewhere{0};
};

void postForever(const std::atomic<bool>& stop, TCounts& counts, std::thread::id mainThread)
{
    while (!stop.load()) {
        PostToMainThread([&counts, mainThread] {
            if (std::this_thread::get_id() == mainThread)
                ++counts.onMain;
            else
                ++counts.elsewhere;
        });
        RunOnMainThread([&counts, mainThread] {
            if (std::this_thread::get_id() != mainThread)
                ++counts.elsewhere;
        });
    }
}

} // namespace

TEST(MainThreadMailbox, ApplicationEndsWhileWorkersPost)
{
    // Each round is one program run: start, work handed over, the end mid-run.
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        int argc = 1;
        char arg0[] = "main_thread_mailbox_test";
        char* argv[] = {arg0, nullptr};
        auto app = std::make_unique<QCoreApplication>(argc, argv);
        PrepareMainThreadDispatch();

        TCounts counts;
        std::atomic<bool> stop{false};
        const std::thread::id mainThread = std::this_thread::get_id();
        std::vector<std::thread> workers;
        for (int i = 0; i < 4; ++i)
            workers.emplace_back(postForever, std::cref(stop), std::ref(counts), mainThread);

        const QDeadlineTimer deadline(20000);
        while (counts.onMain < 200 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_GE(counts.onMain, 200) << "work reached the main thread; waited " << 20000 - deadline.remainingTime()
                                      << " ms";

        app.reset();
        // The workers go on a little past the end, as a worker that has not yet seen
        // its stop does.
        std::this_thread::sleep_for(20ms);
        stop = true;
        for (std::thread& worker : workers)
            worker.join();
        EXPECT_EQ(counts.elsewhere.load(), 0) << "work ran on a worker after the application ended";
    }
}
