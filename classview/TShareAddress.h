// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QHostAddress>
#include <QList>

namespace qlx {

// Which of the computer's addresses the class view listens on: the loopback and the
// private ranges a classroom network uses, never a public address, so that a laptop
// plugged straight into the internet does not offer the run to it.
//   IPv4: 127/8, 10/8, 172.16/12, 192.168/16; IPv6: ::1, fc00::/7 (unique local),
//   fe80::/10 (link local, with its scope).
bool IsShareableAddress(const QHostAddress& address);

// The shareable addresses of the interfaces that are up, loopback first.
QList<QHostAddress> ShareableAddresses();

// The address to show the pupils: the first private IPv4 address that is not the
// loopback, else the first private one of any kind, else the loopback.
QHostAddress AddressToShow(const QList<QHostAddress>& addresses);

} // namespace qlx
