// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Siphon's read-out over whatever a collector may answer. The transport's entry
// points are replaced by ones that hand out the input as 64-byte reports, as the
// USB layer does, so the read loop of the chosen data mode, the block dispatch and
// the frame machine all see them. The first byte chooses the data mode (its value
// modulo 20) and, in its top bit, whether the read-out waits for announced runs;
// the rest are the reports, the last one padded with zeros, and the reads in blocks
// get whole blocks padded with empty reports.
//
// Whatever the reports say, every run file the read-out writes lies in the chosen
// folder, exists afterwards, and nothing else appears there.
#include "engine/core/uMsgBox.h"
#include "engine/device/TCallDll.h"
#include "readout/TUSB.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>

using namespace qlx;

namespace {

using TReport = std::array<unsigned char, 64>;

class TSilentSink : public IMessageSink {
public:
    bool ShowMessage(TMsgKind, const QString&, const QString&) override { return true; }
};

// The reports the collector has sent and the read-out not yet read.
std::deque<TReport> g_waiting;

std::int32_t fakeOpen(std::int32_t)
{
    return 7;
}

void fakeClose(std::int32_t) { }

bool fakeRead(std::int32_t, void* buffer, std::int32_t* length)
{
    if (*length <= 0 || *length % 64 != 0 || g_waiting.size() < static_cast<std::size_t>(*length / 64))
        return false;
    auto* out = static_cast<unsigned char*>(buffer);
    for (int i = 0; i < *length / 64; ++i) {
        std::memcpy(out + 64 * i, g_waiting.front().data(), 64);
        g_waiting.pop_front();
    }
    return true;
}

std::int32_t fakeWrite(std::int32_t, const void*, std::int32_t*)
{
    return 1;
}

std::int32_t fakeQuery(std::int32_t)
{
    return static_cast<std::int32_t>(g_waiting.size());
}

std::unique_ptr<TCallDll> fakeTransport()
{
    TPortlinkEntryPoints f;
    f.OpenDevice = fakeOpen;
    f.CloseDevice = fakeClose;
    f.ReadData = fakeRead;
    f.WriteData = fakeWrite;
    f.QueryBufUpload = fakeQuery;
    return std::make_unique<TCallDll>(f);
}

// Reports a read of the mode takes at once.
std::size_t blockReports(int mode)
{
    if (mode <= 1)
        return 64;
    if (mode <= 4)
        return 16;
    return 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TSilentSink sink;
    static QTemporaryDir root;
    static const QString folder = [] {
        SetMessageSink(&sink);
        if (!root.isValid())
            std::abort();
        return QDir(root.path()).absolutePath() + QStringLiteral("/runs/");
    }();
    if (size == 0)
        return 0;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);

    const int mode = data[0] % 20;
    const bool expectRuns = (data[0] & 0x80) != 0;
    g_waiting.clear();
    for (std::size_t at = 1; at < size; at += 64) {
        TReport report{};
        std::memcpy(report.data(), data + at, std::min<std::size_t>(64, size - at));
        g_waiting.push_back(report);
    }
    const std::size_t block = blockReports(mode);
    while (g_waiting.size() % block != 0)
        g_waiting.push_back(TReport{});

    QStringList written;
    {
        TUSB usb(nullptr, fakeTransport());
        usb.SetFolder(folder);
        usb.SetIdleTimeout(std::chrono::milliseconds(0));
        usb.SetDataMode(mode);
        if (!usb.Open())
            std::abort();
        usb.BeginReadOut(expectRuns);
        usb.ReadAll();
        written = usb.WrittenFiles();
    }

    QStringList found = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (found.size() != written.size())
        std::abort();
    for (const QString& file : written) {
        const QFileInfo info(file);
        if (!info.isFile() || info.absolutePath() + u'/' != folder || !found.contains(info.fileName()))
            std::abort();
    }
    return 0;
}
