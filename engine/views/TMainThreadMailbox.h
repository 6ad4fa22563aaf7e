#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

namespace qlx {

// Work handed to the main thread by worker threads. The work waits in a locked
// queue; a queued signal (connected on the main thread) wakes the main thread to
// run it. No work object crosses threads inside the event system, so every hand-over
// goes through the queue's lock.
class TMainThreadMailbox : public QObject {
    Q_OBJECT

public:
    // Lives on the thread that creates it: create on the main thread.
    TMainThreadMailbox();

    // From any thread.
    void Post(std::function<void()> work);

signals:
    void Wake();

private:
    void Drain();

    std::mutex m_lock; // leaf lock
    std::deque<std::function<void()>> m_work;
    bool m_wakePending = false;
};

} // namespace qlx
