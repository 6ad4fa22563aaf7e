// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The experiment program's connection to the data collector: sends numbered
// commands whose bytes the protocol parser builds and hands every 64-byte report
// it reads to the parser.
//
// The link and its parser have no lock. Two users share them and never overlap:
// the acquisition thread during a run (poll, stop, the filter's output command)
// and the main thread otherwise (connect, drain timer, start, calibration).

#include "TProtocolParser.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include <QObject>

class QTimer;

namespace qlx {

// A link opens its device when it is built and closes it when destroyed; the
// derived class does both, since a base constructor cannot reach the derived Open.
class TQLXComm {
public:
    using TLinkStateEvent = std::function<void(TQLXComm* sender, bool connected)>;

    TQLXComm() = default;
    virtual ~TQLXComm() = default;
    TQLXComm(const TQLXComm&) = delete;
    TQLXComm& operator=(const TQLXComm&) = delete;

    virtual bool Open() { return false; }
    virtual bool Close() { return false; }
    virtual bool SendConnect() = 0;
    virtual bool ReleasePort() = 0;
    // Reads the waiting reports in blocks sized by the parser's sampling index and
    // feeds them to the parser; false when the last read failed.
    virtual bool Poll() = 0;
    // Reads the waiting reports one by one and feeds them to the parser.
    virtual bool Drain() = 0;
    // Writes the bytes of the parser's text for the command; false when the write
    // (or building the bytes) failed.
    virtual bool SendCommand(std::uint8_t number) = 0;
    // Ends a run without losing its samples: feeds every waiting report to the
    // parser, sends the stop command, then goes on feeding the reports that still
    // arrive until none has come for `quiet`. With `sensorReports` (how many sensor
    // reports the parser has handed on) the sensor-information command follows then,
    // and the reading ends once its answer has come: the line keeps its order, so
    // every report the collector sent before it stopped has been read by then, however
    // late the reports come. At most `limit` in all. False when the stop command could
    // not be written.
    virtual bool EndRun(std::chrono::milliseconds quiet, std::chrono::milliseconds limit,
                        const std::function<std::uint64_t()>& sensorReports = {});
    // Opens the device again after ReleasePort and reports the result through
    // OnLinkState. Main thread.
    virtual bool ReopenPort() { return Open(); }

    bool Connected() const { return m_connected.load(); }
    TProtocolParser* Parser() const { return m_parser; }
    // Attaches the parser (not owned) so that its acknowledge sets Connected. A null
    // parser is ignored.
    void SetParser(TProtocolParser* parser);

    // Raised when the collector is plugged in (with the result of reopening it), pulled
    // out or its line is lost (false), and when the port is released for another
    // program (false) or reopened. Runs on the main thread.
    TLinkStateEvent OnLinkState;
    void SetOnLinkState(TLinkStateEvent handler) { OnLinkState = std::move(handler); }

protected:
    void SetConnected(bool connected) { m_connected.store(connected); }
    void RaiseLinkState(bool connected);

private:
    std::atomic<bool> m_connected{false};
    TProtocolParser* m_parser = nullptr;
};

// The start-up exchange: the connect command "0201", then the link is read until
// the collector's firmware text has reached the parser and the reports right
// behind it (its sensors) are in, at most 200 ms (events are processed meanwhile).
// Main thread only.
void ConnectAtStartup(TQLXComm& link);

// The same exchange without holding up the caller: the connect command goes at
// once, and its answer is read from the event loop as it comes in, until the
// exchange is over (as above) or 200 ms have passed. Destroying the object ends the
// reading; what the collector sent meanwhile stays queued for the link's next
// reader. The link and its parser must outlive it. Main thread only.
class TConnectAnswerReader : public QObject {
public:
    explicit TConnectAnswerReader(TQLXComm& link, QObject* parent = nullptr);
    ~TConnectAnswerReader() override;
    TConnectAnswerReader(const TConnectAnswerReader&) = delete;
    TConnectAnswerReader& operator=(const TConnectAnswerReader&) = delete;

    // True once the exchange is over (answered, timed out or never sent).
    bool Over() const;

private:
    void readWhatCame();

    void finish();

    class TExchange;
    std::unique_ptr<TExchange> m_exchange;
    QTimer* m_timer = nullptr;
    bool m_over = false;
};

} // namespace qlx
