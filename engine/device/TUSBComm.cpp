// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TUSBComm.h"

#include "TUdevDeviceWatcher.h"
#include "engine/core/TGlobals.h"
#include "engine/views/uMainThread.h"

#include <QCoreApplication>
#include <QThread>

#include <thread>

namespace qlx {

namespace {

constexpr std::uint8_t kCommandStop = 10;
constexpr std::uint8_t kCommandSensorInfo = 12;
// CloseDevice's argument when the port is handed to another program and at exit.
constexpr std::int32_t kReleaseIndex = 1;
constexpr int kLastSamplingIndex = 19;

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// Each pair of characters is one byte; a trailing odd character is not sent.
bool commandBytes(const QString& text, QByteArray& bytes)
{
    const qsizetype count = text.size() / 2;
    bytes.resize(count);
    for (qsizetype i = 0; i < count; ++i) {
        const int hi = hexDigit(text[2 * i]);
        const int lo = hexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes[i] = static_cast<char>(hi * 16 + lo);
    }
    return true;
}

bool onMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

TUSBComm::TUSBComm()
    : TUSBComm(std::make_unique<TCallDll>(TCallDll::DefaultLibraryPath(), Globals().InterfaceType),
               std::make_unique<TUdevDeviceWatcher>())
{ }

TUSBComm::TUSBComm(std::unique_ptr<TCallDll> transport, std::unique_ptr<IDeviceWatcher> watcher)
    : m_transport(transport ? std::move(transport) : std::make_unique<TCallDll>(TPortlinkEntryPoints{}))
{
    // A line lost during a run is noticed on the acquisition thread; its report goes
    // to the main thread through the program's mailbox, set up here on the main
    // thread before any run can need it.
    PrepareMainThreadDispatch();
    Open();
    m_watcher = std::move(watcher);
    startWatching();
    m_stateRoutineSet = true;
}

TUSBComm::~TUSBComm()
{
    // Nothing may report a device change into a half-destroyed link.
    m_stateRoutineSet = false;
    m_alive.reset();
    stopWatching();
    Close();
    m_retiredWatcher.reset();
    if (m_transport->EntryPoints().CloseDevice)
        m_transport->CloseDevice(kReleaseIndex);
    m_transport.reset();
}

void TUSBComm::SetReadLoopBounds(int maxFailedReads, std::chrono::milliseconds budget)
{
    m_maxFailedReads = std::max(1, maxFailedReads);
    m_readBudget = budget;
}

bool TUSBComm::Open()
{
    // Asked for again: the port is the link's own, and a failed open is tried again
    // by ReconnectLine.
    m_released = false;
    m_handle = m_transport->OpenDevice(DeviceIndex);
    if (m_handle <= 0) {
        NotifyState(0);
        return false;
    }
    m_opened = true;
    SetConnected(true);
    return true;
}

bool TUSBComm::Close()
{
    if (m_handle > 0)
        SendCommand(kCommandStop);
    if (!Connected())
        return false;
    Flush();
    m_opened = false;
    stopWatching();
    return true;
}

bool TUSBComm::Disconnect()
{
    if (m_handle > 0)
        SendCommand(kCommandStop);
    if (!Connected())
        return false;
    Flush();
    m_opened = false;
    SetConnected(false);
    m_transport->CloseDevice(DeviceIndex);
    return true;
}

bool TUSBComm::SendConnect()
{
    return SendCommand(2);
}

bool TUSBComm::ReleasePort()
{
    // The port is locked while it is open: the other program can only have it once
    // it is closed here, and until ReopenPort the link is down.
    if (Globals().InterfaceType != 2)
        return true;
    m_transport->CloseDevice(kReleaseIndex);
    m_released = true;
    const bool wasUp = m_opened.load() || Connected();
    m_opened = false;
    m_handle = kPortlinkOpenFailed;
    SetConnected(false);
    if (wasUp)
        RaiseLinkState(false);
    return true;
}

bool TUSBComm::ReopenPort()
{
    const bool reopened = Open();
    // A failed open has already reported the link down.
    if (reopened)
        raiseLinkUp();
    return reopened;
}

bool TUSBComm::ReconnectLine()
{
    // USB comes back through the bus watcher; only the serial line is tried here.
    if (Globals().InterfaceType != 2 || m_released || m_opened.load())
        return false;
    const std::int32_t handle = m_transport->OpenDevice(DeviceIndex);
    if (handle <= 0)
        return false;
    m_handle = handle;
    m_opened = true;
    SetConnected(true);
    // The collector is back: which model it is, is told anew.
    Globals().CollectorModelFlag = false;
    raiseLinkUp();
    return true;
}

bool TUSBComm::SendCommand(std::uint8_t number)
{
    // Keeps the windows alive during the write; never on the acquisition thread.
    if (onMainThread())
        QCoreApplication::processEvents();
    const bool ok = writeCommand(number);
    // The collector may have sent reports right up to the stop: they belong to the
    // run that ended.
    if (number == kCommandStop)
        Flush();
    if (!ok && m_opened.load() && transportLineLost())
        LineLost();
    return ok;
}

bool TUSBComm::writeCommand(std::uint8_t number)
{
    TProtocolParser* parser = Parser();
    if (!parser)
        return false;
    QByteArray bytes;
    if (!commandBytes(parser->BuildCommand(number), bytes))
        return false;
    return m_transport->WriteData(DeviceIndex, bytes.constData(), static_cast<std::int32_t>(bytes.size())) != 0;
}

bool TUSBComm::EndRun(std::chrono::milliseconds quiet, std::chrono::milliseconds limit,
                      const std::function<std::uint64_t()>& sensorReports)
{
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    // Everything the collector sent before the stop is part of the run, the last
    // partial block included.
    Drain();
    const bool ok = writeCommand(kCommandStop);
    // Reports already on their way when the collector took the command belong to the
    // run too. Once the line has been quiet, the collector is asked for its sensors:
    // it answers commands in order, so the answer comes after the run's last report.
    // A busy computer can keep the collector's line, the transport's reader or this
    // thread waiting far longer than the collector's pace, so a quiet line alone does
    // not prove the end.
    bool asked = false;
    std::uint64_t answersBefore = 0;
    auto lastArrival = Clock::now();
    while (ok && m_opened.load()) {
        if (asked && sensorReports() != answersBefore)
            break;
        // What has come is read before the clock is asked: a wait of this thread's
        // own is not the line's silence.
        const std::int32_t waiting = m_transport->QueryBufUpload(DeviceIndex);
        if (waiting > 0) {
            readLoop(waiting, 1, 1, Delivery::ToParser);
            lastArrival = Clock::now();
            continue;
        }
        if (transportLineLost())
            break;
        const auto now = Clock::now();
        if (now - started >= limit)
            break;
        if (!asked && now - lastArrival >= quiet) {
            if (!sensorReports)
                break;
            answersBefore = sensorReports();
            asked = writeCommand(kCommandSensorInfo);
            if (!asked)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (m_opened.load() && transportLineLost())
        LineLost();
    return ok;
}

bool TUSBComm::Poll()
{
    // A lost line sends no more: the reports that wait are read however few they are.
    if (m_opened.load() && transportLineLost()) {
        LineLost();
        return false;
    }
    const std::int32_t waiting = m_transport->QueryBufUpload(DeviceIndex);
    if (waiting <= 0)
        return true;
    const TProtocolParser* parser = Parser();
    // Fast intervals read 64 reports per call, middle ones 16, slow ones one.
    const int index = parser ? parser->RunSamplingIndex() : kLastSamplingIndex;
    if (index < 0 || index > kLastSamplingIndex)
        return true;
    if (index <= 1)
        return readLoop(waiting, 64, 64, Delivery::ToParser);
    if (index <= 4)
        return readLoop(waiting, 16, 16, Delivery::ToParser);
    return readLoop(waiting, 1, 1, Delivery::ToParser);
}

bool TUSBComm::Drain()
{
    const bool ok = readLoop(m_transport->QueryBufUpload(DeviceIndex), 1, 1, Delivery::ToParser);
    if (m_opened.load() && transportLineLost()) {
        LineLost();
        return false;
    }
    return ok;
}

bool TUSBComm::transportLineLost() const
{
    return m_transport->LineLost(DeviceIndex);
}

void TUSBComm::LineLost()
{
    // What arrived before the line went is the user's data.
    readLoop(m_transport->QueryBufUpload(DeviceIndex), 1, 1, Delivery::ToParser);
    const bool wasOpen = m_opened.exchange(false);
    m_handle = kPortlinkOpenFailed;
    SetConnected(false);
    m_transport->CloseDevice(DeviceIndex);
    if (wasOpen)
        raiseLinkDown();
}

void TUSBComm::raiseLinkDown()
{
    if (!m_stateRoutineSet)
        return;
    if (onMainThread()) {
        RaiseLinkState(false);
        return;
    }
    m_downQueued = true;
    RunOnMainThread([this, alive = std::weak_ptr<int>(m_alive)] {
        if (alive.lock() && m_stateRoutineSet && m_downQueued.exchange(false) && !Connected())
            RaiseLinkState(false);
    });
}

void TUSBComm::raiseLinkUp()
{
    // A loss the acquisition thread saw may still be on its way here when the line is
    // back: told after the return it would be dropped, and the return would look like
    // no change to the windows, which then never tell the user either.
    if (m_downQueued.exchange(false))
        RaiseLinkState(false);
    RaiseLinkState(true);
}

void TUSBComm::Flush()
{
    readLoop(m_transport->QueryBufUpload(DeviceIndex), 1, 1, Delivery::Discard);
}

bool TUSBComm::readLoop(std::int32_t waiting, int reports, int threshold, Delivery delivery)
{
    // A buffer per call: a parser event may send the stop command, whose flush reads
    // while this block is still being decoded.
    std::array<std::uint8_t, 64 * kProtocolReportSize> buffer;
    const int bytes = reports * kProtocolReportSize;
    const auto started = std::chrono::steady_clock::now();
    bool result = true;
    int failedInARow = 0;
    while (waiting >= threshold) {
        const bool ok = m_transport->ReadData(DeviceIndex, buffer.data(), bytes);
        result = ok;
        waiting = m_transport->QueryBufUpload(DeviceIndex);
        if (ok) {
            failedInARow = 0;
            if (TProtocolParser* parser = Parser(); parser && delivery == Delivery::ToParser) {
                for (int r = 0; r < reports; ++r)
                    parser->FeedPacket(TReport(buffer.data() + r * kProtocolReportSize, kProtocolReportSize));
            }
        } else if (++failedInARow >= m_maxFailedReads) {
            break;
        }
        if (std::chrono::steady_clock::now() - started >= m_readBudget)
            break;
    }
    return result;
}

void TUSBComm::OnDeviceChange(int n)
{
    if (n == 1) {
        const bool reopened = Open();
        Globals().CollectorModelFlag = false;
        // A failed reopen has already disconnected and reported the link down.
        if (!reopened && m_stateRoutineSet)
            return;
        if (reopened)
            raiseLinkUp();
        else
            RaiseLinkState(false);
        return;
    }
    if (n == 0)
        Disconnect();
    RaiseLinkState(false);
}

void TUSBComm::NotifyState(int n)
{
    if (m_stateRoutineSet)
        OnDeviceChange(n);
}

void TUSBComm::startWatching()
{
    if (!m_watcher)
        return;
    IDeviceWatcher* watcher = m_watcher.get();
    // Events of a watcher that has been stopped meanwhile are not ours any more.
    auto guarded = [this, watcher](void (TUSBComm::*handler)(const TUsbDeviceInfo&)) {
        return [this, watcher, handler](const TUsbDeviceInfo& device) {
            if (m_watcher.get() != watcher)
                return;
            ++m_watcherCallbackDepth;
            try {
                (this->*handler)(device);
            } catch (...) {
                --m_watcherCallbackDepth;
                throw;
            }
            --m_watcherCallbackDepth;
        };
    };
    watcher->SetHandlers(guarded(&TUSBComm::onArrival), guarded(&TUSBComm::onRemoval));
    // A collector plugged in before the program started is remembered too, so that
    // pulling it out is noticed.
    for (const TUsbDeviceInfo& device : watcher->PresentDevices()) {
        if (device.IsCollector()) {
            m_collectorPath = device.Path;
            break;
        }
    }
}

void TUSBComm::stopWatching()
{
    if (!m_watcher)
        return;
    // Inside one of its own handlers the watcher must outlive the call.
    if (m_watcherCallbackDepth > 0)
        m_retiredWatcher = std::move(m_watcher);
    else
        m_watcher.reset();
}

void TUSBComm::onArrival(const TUsbDeviceInfo& device)
{
    if (!device.IsCollector())
        return;
    m_collectorPath = device.Path;
    OnDeviceChange(1);
}

void TUSBComm::onRemoval(const TUsbDeviceInfo& device)
{
    if (m_collectorPath.isEmpty() || device.Path != m_collectorPath)
        return;
    m_collectorPath.clear();
    OnDeviceChange(0);
}

} // namespace qlx
