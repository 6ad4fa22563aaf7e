// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFile>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/device/TCallDll.h"

namespace qlx {

// What the read-out needs of the window's progress bar.
class IProgressBar {
public:
    virtual ~IProgressBar() = default;
    virtual void SetRange(int minimum, int maximum) = 0;
    virtual int Maximum() const = 0;
    virtual int Position() const = 0;
    virtual void SetPosition(int position) = 0;
};

// Talks to the collector through the transport library and writes each stored run
// into its ".zqv" file as the frames arrive. Everything runs on the window's thread;
// the read loop processes window messages between single reads.
class TUSB {
public:
    static constexpr std::int32_t DeviceIndex = 0;

    // State of the file writer.
    enum { WaitingForHeader = 0, FileOpen = 1 };

    explicit TUSB(IProgressBar* progressBar, std::unique_ptr<TCallDll> transport = nullptr);
    // The program folder's transport library, bound by the interface setting.
    static std::unique_ptr<TCallDll> DefaultTransport();
    virtual ~TUSB();
    TUSB(const TUSB&) = delete;
    TUSB& operator=(const TUSB&) = delete;

    bool Open();
    // Stops the collector's sending and closes the device.
    void Close();
    void Stop();
    // Hex command text ("020A") as bytes to the collector; false when the device is
    // not open, the text is not hex or the write fails.
    bool SendCommand(const QString& hexText);
    // The folder the run files go to.
    void SetFolder(const QString& folder);
    QString Folder() const { return m_folder; }

    // Starts a read-out: forgets the previous one. An export expects the run count and
    // every announced run; the read waits for them rather than stopping at a queue
    // that is empty for a moment.
    void BeginReadOut(bool expectRuns);
    // Reads everything the collector answers, by data mode. True when the last read
    // succeeded.
    bool ReadAll();
    // Hands each 64-byte report of a block to HandlePacket.
    void DispatchBuffer(const unsigned char* block, int reports);
    // Decodes the current packet.
    virtual void HandlePacket();

    // Raised with the run's name just before its file is created.
    std::function<void(TUSB* sender, const QString& name)> OnName;

    bool DeviceOpen() const { return m_deviceOpen; }
    std::int32_t Handle() const { return m_handle; }
    int DataMode() const { return m_dataMode; }
    void SetDataMode(int mode) { m_dataMode = mode; }
    bool ProgressFlag() const { return m_progressFlag; }
    void SetProgressFlag(bool on) { m_progressFlag = on; }
    int State() const { return m_state; }
    int RunCount() const { return m_runCount; }
    int CurrentRun() const { return m_currentRun; }
    // The export saw the run count and the end of every announced run.
    bool ReadOutComplete() const;
    // Files written in this read-out, in order.
    const QStringList& WrittenFiles() const { return m_writtenFiles; }
    // The current packet (report bytes 1..63, byte 63 zero).
    std::array<unsigned char, 64>& Packet() { return m_packet; }

    // How long a read-out that still expects runs waits for the next report.
    void SetIdleTimeout(std::chrono::milliseconds timeout) { m_idleTimeout = timeout; }

    // Bounds of the read loop.
    static constexpr int kMaxFailedReads = 20;
    static constexpr int kMaxSensorInfoSkips = 1000;
    static constexpr int kMaxStopReports = 4096;

private:
    bool readReport();
    bool readBlocks(int blockBytes, int minimumWaiting);
    bool readSingleReports();
    bool waitForReports(int& waiting);
    bool expectsMore() const;
    void openRunFile(const QString& name);
    void writeFrame(const QByteArray& text);
    void closeRunFile();
    void reportError();
    void processMessages();

    IProgressBar* m_progressBar;
    std::unique_ptr<TCallDll> m_dll;
    std::int32_t m_handle = kPortlinkOpenFailed;
    bool m_deviceOpen = false;
    bool m_progressFlag = false;
    int m_dataMode = 0;

    std::array<unsigned char, 64> m_report{};
    std::array<unsigned char, 1024> m_block1k{};
    std::array<unsigned char, 4096> m_block4k{};
    std::array<unsigned char, 64> m_packet{};

    int m_state = WaitingForHeader;
    QString m_folder;
    int m_runCount = 0;
    int m_currentRun = 0;

    // The read-out in progress.
    bool m_expectRuns = false;
    bool m_countSeen = false;
    int m_runsEnded = 0;
    bool m_errorShown = false;
    QSet<QString> m_usedStems;
    QStringList m_writtenFiles;
    QFile m_file;
    bool m_fileFailed = false;
    std::chrono::milliseconds m_idleTimeout{3000};
    std::chrono::steady_clock::time_point m_lastProgress{};
};

} // namespace qlx
