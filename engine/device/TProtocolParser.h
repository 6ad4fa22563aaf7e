// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The protocol parser's base: turns numbered commands into hexadecimal command
// texts and 64-byte reports into events. The parser has no lock: it runs on the
// thread that feeds it (the acquisition thread during a run, the main thread
// otherwise, never both at once) and fires its events on that thread.

#include "ISensorChannels.h"
#include "TSensorInfo.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>

namespace qlx {

inline constexpr int kProtocolReportSize = 64;
using TReport = std::span<const std::uint8_t, kProtocolReportSize>;

class TProtocolParser {
public:
    using TDataEvent = std::function<void(TProtocolParser* sender, TCBDataItemArray& items)>;
    using TSensorInfoEvent = std::function<void(TProtocolParser* sender, TSensorInfoList& list)>;
    using TConnectedEvent = std::function<void(TProtocolParser* sender, bool connected)>;
    using TValueEvent = std::function<void(TProtocolParser* sender, const TCBDataItem& item)>;

    TProtocolParser();
    virtual ~TProtocolParser();
    TProtocolParser(const TProtocolParser&) = delete;
    TProtocolParser& operator=(const TProtocolParser&) = delete;

    virtual void SetSamplingIndex(int index);
    // Upper-case hexadecimal digits, two per byte; empty for command 4 and for
    // numbers the protocol does not know.
    virtual QString BuildCommand(std::uint8_t number) = 0;
    // Decodes one report (byte 0 is not part of the packet) and fires the events on
    // the calling thread. Exceptions of event handlers and of the ini file pass on.
    virtual void FeedPacket(TReport report) = 0;

    void SetOnConnected(TConnectedEvent handler) { OnConnected = std::move(handler); }
    // The link's own listener for the acknowledge, kept apart from OnConnected so
    // that attaching a link never takes the event from whoever set it.
    void SetLinkConnectedListener(TConnectedEvent listener) { m_linkConnected = std::move(listener); }
    void SetOnData(TDataEvent handler) { OnData = std::move(handler); }
    void SetOnSensorInfo(TSensorInfoEvent handler) { OnSensorInfo = std::move(handler); }
    void SetOnValue(TValueEvent handler) { OnValue = std::move(handler); }
    void SetPresetCommand(const QString& text) { PresetCommand = text; }

    // The sensor library, told the sensor of every channel of each sensor report.
    // Not owned; null leaves the library alone.
    void SetSensorChannels(ISensorChannels* channels) { m_sensorChannels = channels; }

    // The sampling-interval index 0..19 of the run; also sizes the link's reads.
    int RunSamplingIndex() const { return m_runSamplingIndex.load(std::memory_order_relaxed); }

    // Channel entries 0..6 (see TSensorInfoList). The acquisition side reads the
    // calibration points and keeps each channel's photogate level here.
    TSensorInfoList& SensorInfoList() { return m_sensorInfoList; }
    const TSensorInfoList& SensorInfoList() const { return m_sensorInfoList; }

    // The collector's firmware text from its last version report, 62 characters
    // (zero characters included), empty before one arrives. Safe from any thread.
    QString FirmwareVersion() const;
    void ClearFirmwareVersion();
    // How many sensor reports have been fed so far. Safe from any thread.
    std::uint64_t SensorReports() const { return m_sensorReports.load(std::memory_order_relaxed); }

    TDataEvent OnData;
    TSensorInfoEvent OnSensorInfo;
    TConnectedEvent OnConnected;
    TValueEvent OnValue; // the experiment program leaves it unset

    // Command 20; the filter's output rule sets "270229" (off) or "28022A" (on).
    QString PresetCommand;
    // Filled by the sensor library before commands 18 and 19.
    TSensorInfo PendingSensorInfo;
    // Filled by the sensor library before command 17.
    std::int32_t ChannelSettingChannel = 0;
    std::int32_t ChannelSettingValue = 0;

protected:
    // The acknowledge: the link's listener first, then OnConnected.
    void RaiseConnected(bool connected);
    void SetFirmwareVersion(const QString& text);
    void CountSensorReport() { m_sensorReports.fetch_add(1, std::memory_order_relaxed); }
    ISensorChannels* SensorChannels() const { return m_sensorChannels; }

private:
    std::atomic<int> m_runSamplingIndex{0};
    std::atomic<std::uint64_t> m_sensorReports{0};
    TSensorInfoList m_sensorInfoList;
    ISensorChannels* m_sensorChannels = nullptr;
    TConnectedEvent m_linkConnected;
    mutable std::mutex m_firmwareLock; // leaf lock: nothing else is taken under it
    QString m_firmwareVersion;
};

} // namespace qlx
