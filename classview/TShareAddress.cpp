// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TShareAddress.h"

#include <QNetworkInterface>

namespace qlx {

bool IsShareableAddress(const QHostAddress& address)
{
    if (address.isNull())
        return false;
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4) {
        return (v4 >> 24) == 127 || (v4 >> 24) == 10 || (v4 >> 20) == ((172u << 4) | 1u) ||
               (v4 >> 16) == ((192u << 8) | 168u);
    }
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return false;
    if (address == QHostAddress(QHostAddress::LocalHostIPv6))
        return true;
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    // A first byte whose top seven bits are 1111110 selects fc00::/7; 0xfe followed by a second
    // byte whose top two bits are 10 selects fe80::/10.
    return (bytes[0] & 0xfe) == 0xfc || (bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80);
}

// Interfaces that are down are skipped. Loopback addresses are gathered apart so they lead the
// list, and each group keeps interface order.
QList<QHostAddress> ShareableAddresses()
{
    QList<QHostAddress> loopback;
    QList<QHostAddress> lan;
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        if (!nic.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (!IsShareableAddress(address))
                continue;
            (address.isLoopback() ? loopback : lan).append(address);
        }
    }
    return loopback + lan;
}

// Three passes in falling preference; with an empty list the IPv4 loopback is returned.
QHostAddress AddressToShow(const QList<QHostAddress>& addresses)
{
    for (const QHostAddress& a : addresses)
        if (!a.isLoopback() && a.protocol() == QAbstractSocket::IPv4Protocol)
            return a;
    for (const QHostAddress& a : addresses)
        if (!a.isLoopback())
            return a;
    return addresses.isEmpty() ? QHostAddress(QHostAddress::LocalHost) : addresses.first();
}

} // namespace qlx
