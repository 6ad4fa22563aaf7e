// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RtParallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qlx {

namespace {

// Read by every drawing thread; set by settings and tests.
std::atomic<int> g_threads{0};

// Shared with the helper threads: a helper that comes late finds no job left
// and touches nothing but this.
struct TRtJobs {
    std::atomic<int> Next{0};
    int Count = 0;
    std::function<void(int)> Job;
    std::mutex Lock;
    std::condition_variable Finished;
    int Done = 0;

    void Run()
    {
        for (;;) {
            const int i = Next.fetch_add(1);
            if (i >= Count)
                return;
            Job(i);
            std::lock_guard<std::mutex> guard(Lock);
            if (++Done == Count)
                Finished.notify_all();
        }
    }
};

// Helper threads, started when first wanted and kept for later calls; each
// call wakes as many as it wants. They are woken and joined when the program
// ends.
class TRtHelpers {
public:
    ~TRtHelpers()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_quit = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }
    void Offer(const std::shared_ptr<TRtJobs>& jobs, int helpers)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            while (static_cast<int>(m_threads.size()) < helpers)
                m_threads.emplace_back([this] { Loop(); });
            m_jobs = jobs;
            m_wanted = helpers;
            m_joined = 0;
            ++m_generation;
        }
        m_wake.notify_all();
    }

private:
    void Loop()
    {
        std::uint64_t seen = 0;
        for (;;) {
            std::shared_ptr<TRtJobs> jobs;
            {
                std::unique_lock<std::mutex> lock(m_lock);
                m_wake.wait(lock, [&] { return m_quit || (m_generation != seen && m_joined < m_wanted); });
                if (m_quit)
                    return;
                seen = m_generation;
                ++m_joined;
                jobs = m_jobs;
            }
            jobs->Run();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<std::thread> m_threads;
    std::shared_ptr<TRtJobs> m_jobs;
    std::uint64_t m_generation = 0;
    int m_wanted = 0;
    int m_joined = 0;
    bool m_quit = false;
};

TRtHelpers& Helpers()
{
    static TRtHelpers helpers;
    return helpers;
}

} // namespace

int RtMappingThreads()
{
    const int threads = g_threads.load(std::memory_order_relaxed);
    if (threads > 0)
        return threads;
    // Asked once: the library reads the processor count from the system files on
    // each call, and every line drawn asks again.
    static const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    return cores;
}

void RtSetMappingThreads(int threads)
{
    g_threads.store(std::max(1, threads), std::memory_order_relaxed);
}

void RtParallelFor(int count, const std::function<void(int)>& job)
{
    const int helpers = std::min(RtMappingThreads(), count) - 1;
    if (helpers <= 0) {
        for (int i = 0; i < count; ++i)
            job(i);
        return;
    }
    auto jobs = std::make_shared<TRtJobs>();
    jobs->Count = count;
    jobs->Job = job;
    Helpers().Offer(jobs, helpers);
    jobs->Run();
    std::unique_lock<std::mutex> lock(jobs->Lock);
    jobs->Finished.wait(lock, [&] { return jobs->Done == jobs->Count; });
}

} // namespace qlx
