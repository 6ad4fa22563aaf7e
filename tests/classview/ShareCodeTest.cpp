// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The sharing session's code: long, random and compared whole.
#include "classview/TShareCode.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace qlx;

namespace {

TEST(ShareCode, HasAtLeast128BitsFromItsAlphabet)
{
    const TShareCode code = TShareCode::Generate();
    ASSERT_EQ(code.Text().size(), TShareCode::kLength);
    // Each character comes from a 32-symbol alphabet (a to z and 2 to 7) and so carries 5 bits; 26
    // characters would give 130 bits, and kLength * 5 must reach at least 128.
    EXPECT_GE(TShareCode::kLength * 5, 128);
    for (const char c : code.Text())
        EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '2' && c <= '7')) << c;
}

TEST(ShareCode, EverySessionHasItsOwn)
{
    // 2000 draws with no repeat: the set of texts holds one entry per draw.
    QSet<QByteArray> seen;
    for (int i = 0; i < 2000; ++i)
        seen.insert(TShareCode::Generate().Text());
    EXPECT_EQ(seen.size(), 2000);
}

// Every position takes every letter: no bit of the code is stuck.
TEST(ShareCode, EveryPositionVaries)
{
    // One set of seen characters per position; across 2000 codes, each position must show all 32
    // symbols.
    QList<QSet<char>> perPosition(TShareCode::kLength);
    for (int i = 0; i < 2000; ++i) {
        const QByteArray text = TShareCode::Generate().Text();
        for (int k = 0; k < TShareCode::kLength; ++k)
            perPosition[k].insert(text[k]);
    }
    for (int k = 0; k < TShareCode::kLength; ++k)
        EXPECT_EQ(perPosition[k].size(), 32) << "position " << k;
}

struct TMatchCase {
    const char* name;
    QByteArray candidate;
    bool matches;
};

class ShareCodeMatch : public testing::TestWithParam<TMatchCase> { };

TEST_P(ShareCodeMatch, ComparesWhole)
{
    // The held code is a fixed text, not a generated one. The PrefixAndNul candidate has the same
    // ten-byte length and differs only in its last byte, so a comparison that stopped at the NUL
    // would see only a prefix.
    EXPECT_EQ(TShareCode("k7p2qzzabc").Matches(GetParam().candidate), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(Candidates, ShareCodeMatch,
                         testing::Values(TMatchCase{"Same", "k7p2qzzabc", true}, TMatchCase{"Empty", "", false},
                                         TMatchCase{"Prefix", "k7p2qzzab", false},
                                         TMatchCase{"Longer", "k7p2qzzabcd", false},
                                         TMatchCase{"PrefixAndNul", QByteArray("k7p2qzzab\0", 10), false},
                                         TMatchCase{"LastDiffers", "k7p2qzzabd", false},
                                         TMatchCase{"FirstDiffers", "j7p2qzzabc", false},
                                         TMatchCase{"Case", "K7P2QZZABC", false}),
                         [](const testing::TestParamInfo<TMatchCase>& info) { return std::string(info.param.name); });

TEST(ShareCode, EmptyMatchesNothing)
{
    // A default-constructed code is empty and matches no candidate, not even the empty one.
    EXPECT_FALSE(TShareCode().Matches(""));
}

} // namespace
