// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The device link over the transport library (USB or serial line), with the
// collector's arrival and removal on the USB bus.

#include "IDeviceWatcher.h"
#include "TCallDll.h"
#include "TQLXComm.h"

#include <array>
#include <atomic>
#include <chrono>
#include <memory>

namespace qlx {

// Final: its constructor and destructor open and close the port through its own overrides.
class TUSBComm final : public TQLXComm {
public:
    // The device index every call passes (the transport's only device).
    static constexpr std::int32_t DeviceIndex = 0;

    // The program's link: binds AppDir + "libPortlink.so" by the interface setting,
    // opens the collector and watches the USB bus through libudev.
    TUSBComm();
    // A link over the given transport and watcher (either may be null: no library,
    // no watching). Opens the device like the program's link.
    TUSBComm(std::unique_ptr<TCallDll> transport, std::unique_ptr<IDeviceWatcher> watcher);
    // Closes (stop command), then CloseDevice(1) and unloads the transport.
    ~TUSBComm() override;

    // OpenDevice; any handle <= 0 is a failed open, which (once the link is set up)
    // disconnects and reports the link down. A port released for another program is
    // the link's own again from here on.
    bool Open() override;
    // Stop command when a device was opened; false at once when not Connected, else
    // flushes, stops watching the bus and returns true. Does not close the device.
    bool Close() override;
    bool SendConnect() override;
    // With the serial line, lets another program (the read-out tool) open the port:
    // closes the device (CloseDevice(1)), clears Opened and Connected and raises
    // OnLinkState(false). ReopenPort takes it back.
    bool ReleasePort() override;
    // Opens the device again and raises OnLinkState with the result.
    bool ReopenPort() override;
    // A serial line that went away under the link (or was not there at start) is
    // opened again once its device is back; a port released for another program is
    // left alone until Open or ReopenPort asks for it again. A failed try reports
    // nothing, so it can be repeated on a timer; an open raises OnLinkState(true).
    // True when the line is up again. Main thread, while no run uses the link.
    bool ReconnectLine();
    // Also notices a lost line: the reports that arrived before it are fed to the
    // parser, then the link goes down (see LineLost) and Poll answers false.
    bool Poll() override;
    bool Drain() override;
    bool SendCommand(std::uint8_t number) override;
    bool EndRun(std::chrono::milliseconds quiet, std::chrono::milliseconds limit,
                const std::function<std::uint64_t()>& sensorReports = {}) override;

    // Stop command when a device was opened; false when not Connected, else flushes,
    // clears Opened and Connected and closes the device.
    bool Disconnect();
    // Reads and discards the waiting reports.
    void Flush();
    // 1: the collector arrived (reopen, report the result); 0: it was removed
    // (disconnect, report false); anything else reports false.
    void OnDeviceChange(int n);
    // OnDeviceChange(n) once the link is set up.
    void NotifyState(int n);

    // The transport said the line went away: the device is closed, Opened and
    // Connected are false and OnLinkState(false) is raised on the main thread
    // (queued when the acquisition thread noticed it). Open brings the link back.
    void LineLost();

    bool Opened() const { return m_opened.load(); }
    std::int32_t DeviceHandle() const { return m_handle.load(); }
    bool Watching() const { return m_watcher != nullptr; }
    const TCallDll* Transport() const { return m_transport.get(); }

    // Every read loop ends after this many failed reads in a row, or when it has run
    // for the time budget, so a device that keeps reporting waiting data without
    // delivering it cannot hang the caller. The rest is read by the next call.
    void SetReadLoopBounds(int maxFailedReads, std::chrono::milliseconds budget);

private:
    enum class Delivery { ToParser, Discard };
    // Reads blocks of `reports` reports while at least `threshold` wait.
    bool readLoop(std::int32_t waiting, int reports, int threshold, Delivery delivery);
    bool writeCommand(std::uint8_t number);
    bool transportLineLost() const;
    // OnLinkState(false) on the main thread, also from another thread.
    void raiseLinkDown();
    // OnLinkState(true) on the main thread, after any loss still queued.
    void raiseLinkUp();
    void startWatching();
    void onArrival(const TUsbDeviceInfo& device);
    void onRemoval(const TUsbDeviceInfo& device);
    void stopWatching();

    std::unique_ptr<TCallDll> m_transport;
    std::unique_ptr<IDeviceWatcher> m_watcher;
    // A watcher stopped from inside its own handler is kept until destruction.
    std::unique_ptr<IDeviceWatcher> m_retiredWatcher;
    int m_watcherCallbackDepth = 0;
    QString m_collectorPath; // the remembered collector, empty when none
    std::atomic<std::int32_t> m_handle{kPortlinkOpenFailed};
    std::atomic<bool> m_opened{false};
    // The port was handed to another program: only an explicit Open (or ReopenPort)
    // takes it back.
    bool m_released = false;
    // Queued link-state events check that the link still exists.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    bool m_stateRoutineSet = false;
    // A loss posted to the main thread and not yet told.
    std::atomic<bool> m_downQueued{false};

    int m_maxFailedReads = 16;
    std::chrono::milliseconds m_readBudget{1000};
};

} // namespace qlx
