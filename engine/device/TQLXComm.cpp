// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TQLXComm.h"

#include "engine/core/uPubFunction.h"

namespace qlx {

namespace {
constexpr std::uint8_t kCommandConnect = 2;
constexpr std::uint8_t kCommandStop = 10;
constexpr int kStartupAnswerWaitMs = 200;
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
    link.SendCommand(kCommandConnect);
    DelayWithMessages(kStartupAnswerWaitMs);
    link.Drain();
    link.Drain();
}

} // namespace qlx
