#include "RtParallel.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace qlx {

namespace {

int g_threads = 0;

QThreadPool& Pool()
{
    static QThreadPool pool;
    return pool;
}

// Shared with the pool's runs: a run that starts after the caller has returned
// finds no job left and touches nothing but this.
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

} // namespace

int RtMappingThreads()
{
    if (g_threads <= 0)
        g_threads = std::max(1, QThread::idealThreadCount());
    return g_threads;
}

void RtSetMappingThreads(int threads)
{
    g_threads = std::max(1, threads);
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
    QThreadPool& pool = Pool();
    if (pool.maxThreadCount() < helpers)
        pool.setMaxThreadCount(helpers);
    for (int t = 0; t < helpers; ++t)
        pool.start([jobs] { jobs->Run(); });
    jobs->Run();
    std::unique_lock<std::mutex> lock(jobs->Lock);
    jobs->Finished.wait(lock, [&] { return jobs->Done == jobs->Count; });
}

} // namespace qlx
