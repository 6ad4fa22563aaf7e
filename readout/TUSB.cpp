// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TUSB.h"

#include "base/TIniFile.h"
#include "engine/core/TGlobals.h"

#include <QCoreApplication>
#include <QThread>

#include <exception>

#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/core/uPubFunction.h"
#include "engine/storeddata/uZqvCodec.h"

namespace qlx {

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

// Used only when the caller passes no transport.
std::unique_ptr<TCallDll> TUSB::DefaultTransport()
{
    // The family follows [Config] Interface of the user's setup.ini (default USB).
    const int interfaceType =
        TIniFile(Globals().SetupIniPath()).ReadInteger(QStringLiteral("Config"), QStringLiteral("Interface"), 1);
    return std::make_unique<TCallDll>(TCallDll::DefaultLibraryPath(), interfaceType);
}

TUSB::TUSB(IProgressBar* progressBar, std::unique_ptr<TCallDll> transport)
    : m_progressBar(progressBar)
    , m_dll(transport ? std::move(transport) : DefaultTransport())
{ }

TUSB::~TUSB()
{
    closeRunFile();
}

bool TUSB::Open()
{
    // The handle is kept: Close sends the stop command only for a handle greater than 0.
    m_handle = m_dll->OpenDevice(DeviceIndex);
    // The library returns a handle > 0 or a failure value; nothing else is a device.
    if (m_handle <= 0)
        return false;
    m_deviceOpen = true;
    return true;
}

void TUSB::Close()
{
    if (m_handle > 0)
        Stop();
    closeRunFile();
    m_deviceOpen = false;
    // The library's close is called even when Open failed.
    m_dll->CloseDevice(DeviceIndex);
}

void TUSB::Stop()
{
    // SendCommand itself does nothing while the device is not open.
    SendCommand(QStringLiteral("170219"));
    if (!m_deviceOpen)
        return;
    QThread::msleep(50);
    // Whatever the collector still sends is of no use now.
    for (int i = 0; i < kMaxStopReports && m_dll->QueryBufUpload(DeviceIndex) > 0; ++i) {
        std::int32_t length = 64;
        if (!m_dll->ReadData(DeviceIndex, m_report.data(), length))
            break;
    }
}

bool TUSB::SendCommand(const QString& hexText)
{
    if (!m_deviceOpen)
        return false;
    const QByteArray text = hexText.toLatin1();
    // Two hex digits make one byte: "020A" becomes the two bytes 0x02 0x0A, and an odd count
    // cannot be split.
    if (text.size() % 2 != 0)
        return false;
    QByteArray bytes(text.size() / 2, '\0');
    try {
        HexTextToBytes(bytes, text);
    } catch (const EConvertError&) {
        return false;
    }
    std::int32_t count = static_cast<std::int32_t>(bytes.size());
    // The call counts as sent only when WriteData returns a value other than 0.
    return m_dll->WriteData(DeviceIndex, bytes.constData(), count) != 0;
}

void TUSB::SetFolder(const QString& folder)
{
    m_folder = folder;
}

void TUSB::BeginReadOut(bool expectRuns)
{
    closeRunFile();
    m_state = WaitingForHeader;
    m_runCount = 0;
    m_currentRun = 0;
    // A clear passes false, so waitForReports never waits for runs on its behalf.
    m_expectRuns = expectRuns;
    m_countSeen = false;
    m_runsEnded = 0;
    m_errorShown = false;
    m_usedStems.clear();
    m_writtenFiles.clear();
}

bool TUSB::expectsMore() const
{
    return m_expectRuns && !ReadOutComplete();
}

bool TUSB::ReadOutComplete() const
{
    // Complete needs the run-count packet and as many end frames as it announced; a count of 0 is
    // complete as soon as the packet arrives.
    return m_countSeen && m_runsEnded >= m_runCount;
}

void TUSB::processMessages()
{
    // Without an application object, as in a bare test, there are no events to process.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

bool TUSB::ReadAll()
{
    if (!m_deviceOpen)
        return false;
    // The idle timeout counts from here and from each real packet.
    m_lastProgress = Clock::now();
    int waiting = m_dll->QueryBufUpload(DeviceIndex);
    // An empty queue is waited on only while runs are still expected.
    if (waiting <= 0 && !waitForReports(waiting))
        return false;
    if (m_progressFlag && m_progressBar) {
        m_progressBar->SetRange(0, waiting);
        m_progressBar->SetPosition(0);
    }
    // The mode chooses how reports are read: modes 0 and 1 read 4 KiB blocks while at least 64
    // reports wait, 2 to 4 read 1 KiB blocks while at least 16 wait, 5 to 19 read single reports,
    // and any other mode reads nothing. Export uses 5.
    switch (m_dataMode) {
    case 0:
    case 1:
        return readBlocks(static_cast<int>(m_block4k.size()), 64);
    case 2:
    case 3:
    case 4:
        return readBlocks(static_cast<int>(m_block1k.size()), 16);
    default:
        if (m_dataMode >= 5 && m_dataMode <= 19)
            return readSingleReports();
        return false;
    }
}

bool TUSB::readBlocks(int blockBytes, int minimumWaiting)
{
    // The buffer is chosen by comparing sizes, so any size other than the 4 KiB one reads into the
    // 1 KiB buffer.
    unsigned char* block = blockBytes == static_cast<int>(m_block4k.size()) ? m_block4k.data() : m_block1k.data();
    bool result = false;
    int failures = 0;
    int waiting = m_dll->QueryBufUpload(DeviceIndex);
    while (waiting >= minimumWaiting) {
        if (m_progressFlag && m_progressBar)
            m_progressBar->SetPosition(m_progressBar->Maximum() - waiting + 1);
        std::int32_t length = blockBytes;
        result = m_dll->ReadData(DeviceIndex, block, length);
        if (result) {
            failures = 0;
            // A 4 KiB block holds 64 reports.
            DispatchBuffer(block, blockBytes / 64);
        } else if (++failures >= kMaxFailedReads) {
            break;
        }
        waiting = m_dll->QueryBufUpload(DeviceIndex);
    }
    // The result is that of the last read only.
    return result;
}

bool TUSB::readReport()
{
    std::int32_t length = static_cast<std::int32_t>(m_report.size());
    return m_dll->ReadData(DeviceIndex, m_report.data(), length);
}

bool TUSB::readSingleReports()
{
    bool result = false;
    int failures = 0;
    int skips = 0;
    int waiting = m_dll->QueryBufUpload(DeviceIndex);
    for (;;) {
        // The loop ends when the queue is empty and waitForReports gives up.
        if (waiting <= 0 && !waitForReports(waiting))
            break;
        if (m_progressBar) {
            // The bar pulses in steps of 5 up to 100 and then wraps to 0; it shows activity, not a
            // fraction done.
            if (m_progressBar->Position() < 100) {
                m_progressBar->SetPosition(m_progressBar->Position() + 5);
                processMessages();
                QThread::msleep(10);
            } else {
                m_progressBar->SetPosition(0);
            }
        }
        result = readReport();
        // Byte 1 of a report is the packet's type byte, since byte 0 is dropped by DispatchBuffer.
        if (result && m_report[1] == zqv::kSensorInfoPacket) {
            // A live collector keeps announcing its sensors; that is no progress of the
            // read-out and must not keep it going for ever.
            if (++skips >= kMaxSensorInfoSkips || Clock::now() - m_lastProgress > m_idleTimeout)
                break;
        } else if (result) {
            skips = 0;
            failures = 0;
            // Only real packets reset the idle timer.
            m_lastProgress = Clock::now();
            DispatchBuffer(m_report.data(), 1);
        } else if (++failures >= kMaxFailedReads) {
            break;
        }
        waiting = m_dll->QueryBufUpload(DeviceIndex);
    }
    return result;
}

bool TUSB::waitForReports(int& waiting)
{
    // The collector sends a run's frames as it reads them from its memory, so an empty
    // queue may only mean the next frame is on its way.
    while (expectsMore() && Clock::now() - m_lastProgress < m_idleTimeout) {
        processMessages();
        QThread::msleep(10);
        waiting = m_dll->QueryBufUpload(DeviceIndex);
        if (waiting > 0)
            return true;
    }
    return false;
}

void TUSB::DispatchBuffer(const unsigned char* block, int reports)
{
    for (int r = 0; r < reports; ++r) {
        // Byte 0 of a report is not part of the packet.
        const unsigned char* report = block + static_cast<qsizetype>(r) * 64;
        // Bytes 1 to 63 of the report fill packet bytes 0 to 62, and byte 63 is set to 0.
        std::copy(report + 1, report + 64, m_packet.begin());
        m_packet[63] = 0;
        HandlePacket();
    }
}

void TUSB::HandlePacket()
{
    try {
        const std::uint8_t type = m_packet[0];
        switch (type) {
        case zqv::kRunCountPacket:
            // The run count is in byte 2; more than one run turns on the progress bar.
            m_runCount = m_packet[2];
            m_countSeen = true;
            if (m_runCount > 1) {
                m_currentRun = 1;
                m_progressFlag = true;
            }
            return;
        case zqv::kHeaderFrame:
        case zqv::kDataFrame:
        case zqv::kEndFrame:
            break;
        default:
            // Packets of any other type are ignored.
            return;
        }
        // A frame is at most the packet; a longer length byte is a damaged report.
        if (m_packet[1] > zqv::kMaxFrameLength) {
            reportError();
            return;
        }
        const QByteArray text = ZqvFrameText(m_packet.data(), static_cast<int>(m_packet.size()));
        if (type == zqv::kHeaderFrame) {
            // Only a header that arrives while waiting opens a file, named after the name in the
            // packet; a header that arrives while a file is open goes into that file.
            if (m_state == WaitingForHeader) {
                const QString name = ZqvNameText(ZqvNameBytes(m_packet.data()));
                if (OnName)
                    OnName(this, name);
                openRunFile(name);
                writeFrame(text);
                m_state = FileOpen;
            } else {
                // The second header of a six-channel run.
                writeFrame(text);
            }
        } else if (type == zqv::kDataFrame) {
            writeFrame(text);
        } else {
            writeFrame(text);
            // An end frame closes the file and counts the run; a header is expected next only
            // while announced runs remain.
            closeRunFile();
            ++m_runsEnded;
            if (m_currentRun < m_runCount) {
                m_state = WaitingForHeader;
                ++m_currentRun;
            }
        }
    } catch (const std::exception& e) {
        // Errors from the codec are shown, and the read-out goes on with the next packet.
        ShowError(QString::fromLocal8Bit(e.what()));
    }
}

void TUSB::openRunFile(const QString& name)
{
    closeRunFile();
    // Two runs of one name in one read-out both keep their data.
    const QString stem = ZqvFileStem(name);
    QString unique = stem;
    // If stem "A" has already been used in this read-out, the next run gets "A_2" and the one
    // after "A_3".
    for (int n = 2; m_usedStems.contains(unique); ++n)
        unique = stem + u'_' + QString::number(n);
    m_usedStems.insert(unique);
    m_file.setFileName(ZqvFilePath(m_folder, unique));
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // If the file cannot be opened, the run's frames are dropped, because writeFrame finds no
        // open file.
        reportError();
        return;
    }
    m_writtenFiles.append(m_file.fileName());
}

void TUSB::writeFrame(const QByteArray& text)
{
    if (!m_file.isOpen())
        return;
    // A short write is reported, but the frame is not retried.
    if (m_file.write(text) != text.size())
        reportError();
}

void TUSB::closeRunFile()
{
    if (!m_file.isOpen())
        return;
    // A failed flush is reported, and the file is still closed.
    if (!m_file.flush())
        reportError();
    m_file.close();
}

void TUSB::reportError()
{
    // Only one warning is shown per read-out; BeginReadOut clears the flag.
    if (m_errorShown)
        return;
    m_errorShown = true;
    ShowWarning(LangTexts().Siphon_ReadError);
}

} // namespace qlx
