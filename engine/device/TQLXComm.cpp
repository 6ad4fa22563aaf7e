// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TQLXComm.h"

#include "engine/core/uPubFunction.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <thread>

namespace qlx {

namespace {
constexpr std::uint8_t kCommandConnect = 2;
constexpr std::uint8_t kCommandStop = 10;
constexpr int kStartupAnswerWaitMs = 200;
// After the firmware text the collector sends its sensors; they follow at once.
constexpr int kStartupTrailingReadMs = 10;
// How often the reader of the start-up answer looks at the link while it waits.
constexpr int kStartupReadIntervalMs = 1;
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

namespace {

// One connect exchange: the command is sent when it is made; Step reads what has
// come and tells whether the exchange is over.
class TConnectExchange {
public:
    explicit TConnectExchange(TQLXComm& link)
        : m_link(link)
        , m_parser(link.Parser())
    {
        if (m_parser)
            m_parser->ClearFirmwareVersion();
        m_sensorsBefore = m_parser ? m_parser->SensorReports() : 0;
        m_sent = link.SendCommand(kCommandConnect);
        m_deadline.setRemainingTime(kStartupAnswerWaitMs);
    }

    TQLXComm& Link() const { return m_link; }
    bool Sent() const { return m_sent; }
    // Without a parser the answer cannot be seen: the collector is given its whole
    // time instead.
    bool SeesTheAnswer() const { return m_sent && m_parser; }

    // The answer is read as soon as it comes rather than after a fixed wait: a start
    // with a collector then costs what the collector takes, and at most the wait. The
    // collector sends its sensors right behind the firmware text: once they are in
    // too, the exchange is over; a collector that sends none is read a little longer.
    bool Step()
    {
        if (!m_link.Drain())
            return true;
        const bool firmware = !m_parser->FirmwareVersion().isEmpty();
        if (firmware && m_parser->SensorReports() != m_sensorsBefore)
            return true;
        if (m_trailing.isForever() && firmware)
            m_trailing.setRemainingTime(kStartupTrailingReadMs);
        return m_trailing.hasExpired() || m_deadline.hasExpired();
    }

private:
    TQLXComm& m_link;
    TProtocolParser* m_parser;
    std::uint64_t m_sensorsBefore = 0;
    bool m_sent = false;
    QDeadlineTimer m_deadline;
    QDeadlineTimer m_trailing{QDeadlineTimer::Forever};
};

} // namespace

void ConnectAtStartup(TQLXComm& link)
{
    TConnectExchange exchange(link);
    if (!exchange.SeesTheAnswer()) {
        // Without a written command nothing answers.
        if (exchange.Sent())
            DelayWithMessages(kStartupAnswerWaitMs);
        link.Drain();
        link.Drain();
        return;
    }
    while (!exchange.Step()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    link.Drain();
}

class TConnectAnswerReader::TExchange : public TConnectExchange {
public:
    using TConnectExchange::TConnectExchange;
};

TConnectAnswerReader::TConnectAnswerReader(TQLXComm& link, QObject* parent)
    : QObject(parent)
    , m_exchange(std::make_unique<TExchange>(link))
{
    if (!m_exchange->Sent()) {
        // Nothing answers: what waits is read now, as the exchange would.
        link.Drain();
        link.Drain();
        m_over = true;
        return;
    }
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this] { readWhatCame(); });
    if (m_exchange->SeesTheAnswer()) {
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->start(kStartupReadIntervalMs);
    } else {
        m_timer->setSingleShot(true);
        m_timer->start(kStartupAnswerWaitMs);
    }
}

TConnectAnswerReader::~TConnectAnswerReader() = default;

bool TConnectAnswerReader::Over() const
{
    return m_over;
}

void TConnectAnswerReader::readWhatCame()
{
    if (m_over)
        return;
    if (!m_exchange->SeesTheAnswer()) {
        m_exchange->Link().Drain();
        finish();
        return;
    }
    if (m_exchange->Step())
        finish();
}

void TConnectAnswerReader::finish()
{
    m_timer->stop();
    m_over = true;
    m_exchange->Link().Drain();
}

} // namespace qlx
