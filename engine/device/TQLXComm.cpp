// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TQLXComm.h"

#include "engine/core/uPubFunction.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <thread>

namespace qlx {

namespace {
constexpr std::uint8_t kCommandConnect = 2;
constexpr std::uint8_t kCommandStop = 10;
constexpr int kStartupAnswerWaitMs = 200;
// After the firmware text the collector sends its sensors; they follow at once.
constexpr int kStartupTrailingReadMs = 10;
} // namespace

void TQLXComm::SetParser(TProtocolParser* parser)
{
    if (!parser)
        return;
    m_parser = parser;
    parser->SetLinkConnectedListener([this](TProtocolParser*, bool connected) { SetConnected(connected); });
}

bool TQLXComm::EndRun(std::chrono::milliseconds, std::chrono::milliseconds, const std::function<std::uint64_t()>&)
{
    Drain();
    return SendCommand(kCommandStop);
}

void TQLXComm::RaiseLinkState(bool connected)
{
    if (OnLinkState)
        OnLinkState(this, connected);
}

void ConnectAtStartup(TQLXComm& link)
{
    TProtocolParser* parser = link.Parser();
    if (parser)
        parser->ClearFirmwareVersion();
    const std::uint64_t sensorsBefore = parser ? parser->SensorReports() : 0;
    const bool sent = link.SendCommand(kCommandConnect);
    if (!sent || !parser) {
        // Without a written command nothing answers; without a parser the answer
        // cannot be seen, so the collector is given its whole time.
        if (sent)
            DelayWithMessages(kStartupAnswerWaitMs);
        link.Drain();
        link.Drain();
        return;
    }
    // The answer is read as soon as it comes rather than after a fixed wait: a start
    // with a collector then costs what the collector takes, and at most the wait. The
    // collector sends its sensors right behind the firmware text: once they are in
    // too, the exchange is over; a collector that sends none is read a little longer.
    const QDeadlineTimer deadline(kStartupAnswerWaitMs);
    QDeadlineTimer trailing(QDeadlineTimer::Forever);
    for (;;) {
        if (!link.Drain())
            break;
        const bool firmware = !parser->FirmwareVersion().isEmpty();
        if (firmware && parser->SensorReports() != sensorsBefore)
            break;
        if (trailing.isForever() && firmware)
            trailing.setRemainingTime(kStartupTrailingReadMs);
        if (trailing.hasExpired() || deadline.hasExpired())
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    link.Drain();
}

} // namespace qlx
