// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRunJournal.h"

#include "TJournalFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>
#include <utility>

namespace qlx {

namespace {

bool writeAll(int fd, const char* at, qint64 left)
{
    while (left > 0) {
        const ssize_t n = ::write(fd, at, static_cast<std::size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        at += n;
        left -= n;
    }
    return true;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    return writeAll(fd, bytes.constData(), bytes.size());
}

// The payload of one block as it is written, piece by piece, with its length and
// checksum counted on the way.
class TPayloadDevice final : public QIODevice {
public:
    TPayloadDevice(int fd, TJournalBlockKind kind)
        : m_fd(fd)
        , m_crc(journal::ChecksumStart(kind))
    {
        open(QIODevice::WriteOnly);
    }
    qint64 Length() const { return m_length; }
    std::uint32_t Checksum() const { return m_crc; }
    bool Failed() const { return m_failed; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_failed || m_length + size > qint64(journal::kMaxPayload) || !writeAll(m_fd, data, size)) {
            m_failed = true;
            return -1;
        }
        m_crc = journal::ChecksumAdd(m_crc, data, static_cast<std::size_t>(size));
        m_length += size;
        return size;
    }

private:
    int m_fd;
    std::uint32_t m_crc;
    qint64 m_length = 0;
    bool m_failed = false;
};

// The rename of a new journal is durable only once its folder is.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

TRunJournal::TRunJournal(QString path, std::chrono::milliseconds syncEvery)
    : m_path(std::move(path))
    , m_syncEvery(syncEvery)
{
    m_thread = std::thread([this] { run(); });
}

TRunJournal::~TRunJournal()
{
    {
        std::lock_guard guard(m_queueLock);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
    closeFile();
}

std::unique_lock<std::mutex> TRunJournal::HoldBatches()
{
    return std::unique_lock(m_batches);
}

void TRunJournal::PostSlotColumns(std::vector<std::pair<int, QString>> map)
{
    post({TKind::SlotColumns, journal::EncodeSlotColumns(map), {}, {}});
}

void TRunJournal::PostRows(const TDataObject& batch)
{
    // The rows after a moved time zero count from it: without it a recovered run
    // that kept the points before its trigger would come back shifted.
    if (batch.TimeOrigin)
        post({TKind::TimeOrigin, journal::EncodeTimeOrigin(*batch.TimeOrigin), {}, {}});
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(batch.Count, 0)), batch.Items.size());
    if (count == 0)
        return;
    post({TKind::Rows, journal::EncodeRows(batch.Items.data(), count), {}, {}});
}

void TRunJournal::PostExperiment(std::function<QByteArray()> text)
{
    post({TKind::Experiment, {}, std::move(text), {}});
}

void TRunJournal::PostExperimentWriter(TExperimentWriter write)
{
    post({TKind::Experiment, {}, {}, std::move(write)});
}

void TRunJournal::Discard()
{
    post({TKind::Discard, {}, {}, {}});
}

void TRunJournal::post(TPost item)
{
    {
        std::lock_guard guard(m_queueLock);
        m_queue.push_back(std::move(item));
        ++m_posted;
    }
    m_wake.notify_one();
}

void TRunJournal::Flush()
{
    std::unique_lock guard(m_queueLock);
    const std::uint64_t target = m_posted;
    m_flushWanted = true;
    m_wake.notify_one();
    m_done.wait(guard, [&] { return m_synced >= target || m_stop; });
}

std::uint64_t TRunJournal::BlocksWritten() const
{
    std::lock_guard guard(m_queueLock);
    return m_blocks;
}

QString TRunJournal::LastError() const
{
    std::lock_guard guard(m_queueLock);
    return m_error;
}

void TRunJournal::run()
{
    std::unique_lock guard(m_queueLock);
    for (;;) {
        if (m_queue.empty() && !m_flushWanted) {
            if (m_stop)
                break;
            if (m_unsynced)
                m_wake.wait_until(guard, m_firstUnsynced + m_syncEvery);
            else
                m_wake.wait(guard);
        }
        std::deque<TPost> taken;
        taken.swap(m_queue);
        const bool flush = std::exchange(m_flushWanted, false) || m_stop;
        guard.unlock();
        bool pictured = false;
        for (TPost& item : taken) {
            handle(item);
            pictured = pictured || item.Kind == TKind::Experiment;
        }
        if (m_unsynced && (flush || std::chrono::steady_clock::now() >= m_firstUnsynced + m_syncEvery))
            sync();
        const std::size_t handled = taken.size();
        taken.clear();
        // A picture held a copy of every row for a moment; the allocator would keep
        // the pages of such copies as the process's own for good, growing with the
        // kept runs. They go back to the system once the picture is written.
        if (pictured)
            ::malloc_trim(0);
        guard.lock();
        m_handled += handled;
        if (!m_unsynced)
            m_synced = m_handled;
        m_done.notify_all();
    }
    guard.unlock();
    sync();
    std::lock_guard done(m_queueLock);
    m_synced = m_handled;
    m_done.notify_all();
}

void TRunJournal::handle(TPost& item)
{
    switch (item.Kind) {
    case TKind::Experiment:
        if (item.Write) {
            startFile(item.Write);
        } else {
            const QByteArray text = item.Text ? item.Text() : QByteArray();
            startFile([&text](QIODevice& device) { return device.write(text) == text.size(); });
        }
        break;
    case TKind::SlotColumns:
        m_slotColumns = journal::EncodeBlock(TJournalBlockKind::SlotColumns, item.Bytes);
        if (m_fd >= 0)
            append(m_slotColumns);
        break;
    case TKind::Rows:
        if (m_fd >= 0)
            append(journal::EncodeBlock(TJournalBlockKind::Rows, item.Bytes));
        break;
    case TKind::TimeOrigin:
        if (m_fd >= 0)
            append(journal::EncodeBlock(TJournalBlockKind::TimeOrigin, item.Bytes));
        break;
    case TKind::Discard:
        closeFile();
        QFile::remove(m_path);
        QFile::remove(m_path + QStringLiteral(".new"));
        break;
    }
}

void TRunJournal::startFile(const TExperimentWriter& experiment)
{
    closeFile();
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot make ") + folder);
    // Only the user reads what the experiment holds.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString fresh = m_path + QStringLiteral(".new");
    const int fd =
        ::open(QFile::encodeName(fresh).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return fail(fresh);
    // The picture goes out as it is made; its header, which needs its length and
    // checksum, is written over the space kept for it once the payload is out.
    const QByteArray head =
        QByteArray(journal::kSignature, journal::kSignatureBytes) + QByteArray(journal::kHeaderBytes, '\0');
    bool written = writeAll(fd, head);
    if (written) {
        TPayloadDevice payload(fd, TJournalBlockKind::Experiment);
        errno = 0;
        written = experiment(payload) && !payload.Failed();
        // A picture its maker gave up on has no error of the system's to tell.
        if (!written && errno == 0)
            errno = EIO;
        if (written) {
            const QByteArray header = journal::EncodeBlockHeader(
                TJournalBlockKind::Experiment, static_cast<std::uint32_t>(payload.Length()), payload.Checksum());
            written = ::pwrite(fd, header.constData(), static_cast<std::size_t>(header.size()),
                               journal::kSignatureBytes) == header.size();
        }
    }
    // The slots keep feeding the columns they fed: rows after the picture need to know.
    if (!written || !writeAll(fd, m_slotColumns) || ::fdatasync(fd) != 0 ||
        ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(m_path).constData()) != 0) {
        const int error = errno;
        ::close(fd);
        QFile::remove(fresh);
        errno = error;
        return fail(m_path);
    }
    syncFolder(folder);
    // The descriptor follows the renamed file: the rows go on after the picture.
    m_fd = fd;
    m_unsynced = false;
    std::lock_guard guard(m_queueLock);
    m_blocks += m_slotColumns.isEmpty() ? 1 : 2;
}

void TRunJournal::append(const QByteArray& block)
{
    if (!writeAll(m_fd, block))
        return fail(m_path);
    if (!m_unsynced) {
        m_unsynced = true;
        m_firstUnsynced = std::chrono::steady_clock::now();
    }
    std::lock_guard guard(m_queueLock);
    ++m_blocks;
}

void TRunJournal::sync()
{
    if (m_fd >= 0 && m_unsynced && ::fdatasync(m_fd) != 0)
        return fail(m_path);
    m_unsynced = false;
}

void TRunJournal::closeFile()
{
    if (m_fd < 0)
        return;
    sync();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_unsynced = false;
}

void TRunJournal::fail(const QString& what)
{
    // The file is written on the journal's own thread: strerror's shared buffer is not safe there.
    const QString text = what + QStringLiteral(": ") + qt_error_string(errno);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_unsynced = false;
    std::lock_guard guard(m_queueLock);
    m_error = text;
}

} // namespace qlx
