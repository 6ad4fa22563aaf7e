// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target over the stored-data decoder: arbitrary bytes as the text of a
// ".zqv" file.

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "engine/core/uMsgBox.h"
#include "engine/storeddata/TExplain.h"

namespace {

class SilentSink : public qlx::IMessageSink {
public:
    bool ShowMessage(qlx::TMsgKind, const QString&, const QString&) override { return false; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static SilentSink sink;
    qlx::SetMessageSink(&sink);
    QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    qlx::TExplain explain;
    explain.LoadFromDevice(buffer);
    // Every accessor over whatever was decoded.
    unsigned sum = explain.GetSamplingIndex() + explain.GetRecordMode() + explain.GetName().size();
    for (int c = 0; c <= 7; ++c)
        sum += explain.GetChannelRecord(c).SensorID;
    for (int row = -1; row <= explain.GetRunCount(); ++row)
        for (int c = 0; c <= explain.ChannelCount(); ++c)
            sum += explain.GetRowValue(row, c) + static_cast<unsigned>(explain.GetRowX(row));
    explain.GetStartTime();
    return sum == 0xFFFFFFFFu ? 1 : 0;
}
