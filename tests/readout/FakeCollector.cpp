// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeCollector.h"

#include <cstring>

namespace qlxtest {

namespace {

// The entry points are bare function pointers with no context, so they reach the collector through
// this pointer. The constructor sets it and the destructor clears it, so one collector at a time
// is expected. With none alive, every entry point fails or returns 0.
FakeCollector* g_current = nullptr;

std::int32_t fakeOpen(std::int32_t)
{
    // Gives a handle when openOk is set, otherwise the library's open-failure value.
    return g_current && g_current->openOk ? 7 : qlx::kPortlinkOpenFailed;
}

void fakeClose(std::int32_t)
{
    if (g_current)
        ++g_current->closeCalls;
}

bool fakeRead(std::int32_t, void* buffer, std::int32_t* length)
{
    return g_current && g_current->read(buffer, *length);
}

std::int32_t fakeWrite(std::int32_t, const void* bytes, std::int32_t* length)
{
    if (!g_current)
        return 0;
    // Every command is recorded as upper-case hex before writeOk is checked, so failed sends are
    // still listed. OnCommand runs only for writes that succeed.
    const QByteArray command = QByteArray(static_cast<const char*>(bytes), *length).toHex().toUpper();
    g_current->commands << QString::fromLatin1(command);
    if (!g_current->writeOk)
        return 0;
    if (g_current->OnCommand)
        g_current->OnCommand(command);
    return 1;
}

std::int32_t fakeQuery(std::int32_t)
{
    return g_current ? g_current->query() : 0;
}

} // namespace

FakeCollector::FakeCollector()
{
    g_current = this;
}

FakeCollector::~FakeCollector()
{
    g_current = nullptr;
}

std::unique_ptr<qlx::TCallDll> FakeCollector::Transport() const
{
    qlx::TPortlinkEntryPoints f;
    f.OpenDevice = fakeOpen;
    f.CloseDevice = fakeClose;
    f.ReadData = fakeRead;
    f.WriteData = fakeWrite;
    f.QueryBufUpload = fakeQuery;
    return std::make_unique<qlx::TCallDll>(f);
}

Report FakeCollector::PacketReport(const QByteArray& packet)
{
    Report r{};
    // Byte 0 stays zero. At most 63 packet bytes are copied from byte 1 on, and the rest stays
    // zero.
    std::memcpy(r.data() + 1, packet.constData(), std::min<qsizetype>(packet.size(), 63));
    return r;
}

Report FakeCollector::RunCountReport(int count)
{
    return PacketReport(QByteArray::fromHex("2902") + QByteArray(1, static_cast<char>(count)));
}

Report FakeCollector::SensorInfoReport()
{
    return PacketReport(QByteArray::fromHex("830141") + QByteArray(59, '\x11'));
}

QList<Report> FakeCollector::RunReports(const qlx::TZqvHeader& header, qlx::TZqvVariant variant, const QByteArray& rows)
{
    QList<Report> reports;
    for (const QByteArray& frame : qlx::BuildZqvFrames(header, variant, rows))
        reports << PacketReport(frame);
    return reports;
}

void FakeCollector::Queue(const QList<Report>& reports, int emptyPolls)
{
    m_pending.push_back({reports, emptyPolls});
}

std::int32_t FakeCollector::query()
{
    // The next batch is revealed only when no report is visible. Each query uses up one of the
    // batch's empty polls first. For example, Queue(x, 5) makes five queries return
    // phantomWaiting, and the sixth makes x visible and returns its size.
    if (m_visible.empty() && !m_pending.empty()) {
        Batch& next = m_pending.front();
        if (next.emptyPolls > 0) {
            --next.emptyPolls;
        } else {
            for (const Report& r : next.reports)
                m_visible.push_back(r);
            m_pending.pop_front();
        }
    }
    if (m_visible.empty())
        return phantomWaiting;
    return static_cast<std::int32_t>(m_visible.size());
}

bool FakeCollector::read(void* buffer, std::int32_t length)
{
    if (failReads > 0) {
        --failReads;
        return false;
    }
    // The length must be whole 64-byte reports, and no more than are visible. Otherwise the call
    // fails without taking anything. For example, 128 bytes take two reports.
    if (length % 64 != 0 || m_visible.size() < static_cast<size_t>(length / 64))
        return false;
    ++reads;
    // OnRead runs after the checks and before the copy, so it sees a read in progress.
    if (OnRead)
        OnRead();
    auto* out = static_cast<unsigned char*>(buffer);
    for (int i = 0; i < length / 64; ++i) {
        std::memcpy(out + 64 * i, m_visible.front().data(), 64);
        m_visible.pop_front();
    }
    return true;
}

} // namespace qlxtest
