// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The addresses the class view may listen on: the loopback and the private ranges,
// never a public or an unspecified address.
#include "classview/TShareAddress.h"

#include <gtest/gtest.h>

using namespace qlx;

namespace {

// The name doubles as the gtest parameter name.
struct TAddressCase {
    const char* name;
    const char* address;
    bool shareable;
};

class ShareAddressTest : public testing::TestWithParam<TAddressCase> { };

TEST_P(ShareAddressTest, OnlyLoopbackAndPrivate)
{
    // Text that is no address, as in the Invalid case, gives a null QHostAddress, which must not
    // be shareable.
    const QHostAddress address(QString::fromLatin1(GetParam().address));
    EXPECT_EQ(IsShareableAddress(address), GetParam().shareable) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, ShareAddressTest,
    testing::Values(
        TAddressCase{"Loopback", "127.0.0.1", true}, TAddressCase{"LoopbackRange", "127.8.9.10", true},
        TAddressCase{"Ten", "10.1.2.3", true}, TAddressCase{"OneSevenTwoLow", "172.16.0.1", true},
        TAddressCase{"OneSevenTwoHigh", "172.31.255.254", true},
        TAddressCase{"JustBelowOneSevenTwo", "172.15.255.255", false},
        TAddressCase{"JustAboveOneSevenTwo", "172.32.0.0", false}, TAddressCase{"HomeRouter", "192.168.1.20", true},
        TAddressCase{"NearHome", "192.169.0.1", false}, TAddressCase{"Public", "8.8.8.8", false},
        TAddressCase{"Unspecified", "0.0.0.0", false}, TAddressCase{"Broadcast", "255.255.255.255", false},
        TAddressCase{"CarrierGrade", "100.64.0.1", false}, TAddressCase{"V6Loopback", "::1", true},
        TAddressCase{"V6Unspecified", "::", false}, TAddressCase{"V6UniqueLocal", "fd12:3456::1", true},
        TAddressCase{"V6LinkLocal", "fe80::1", true}, TAddressCase{"V6Public", "2001:db8::1", false},
        TAddressCase{"V6Multicast", "ff02::1", false}, TAddressCase{"V4MappedPrivate", "::ffff:192.168.1.2", true},
        TAddressCase{"V4MappedPublic", "::ffff:8.8.8.8", false}, TAddressCase{"Invalid", "nonsense", false}),
    [](const testing::TestParamInfo<TAddressCase>& info) { return std::string(info.param.name); });

// Whatever ShareableAddresses lists must also pass IsShareableAddress, so the two cannot disagree.
TEST(ShareAddress, EveryListedAddressIsShareable)
{
    for (const QHostAddress& address : ShareableAddresses())
        EXPECT_TRUE(IsShareableAddress(address)) << address.toString().toStdString();
}

// A private IPv4 wins even when it is listed after the loopback and an IPv6 unique-local address;
// with only the loopback, or with nothing at all, the loopback is shown.
TEST(ShareAddress, ShowsAPrivateIpv4BeforeTheLoopback)
{
    const QHostAddress lan(QStringLiteral("192.168.4.7"));
    EXPECT_EQ(AddressToShow({QHostAddress(QHostAddress::LocalHost), QHostAddress(QStringLiteral("fd00::5")), lan}),
              lan);
    EXPECT_EQ(AddressToShow({QHostAddress(QHostAddress::LocalHost)}), QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(AddressToShow({}), QHostAddress(QHostAddress::LocalHost));
}

} // namespace
