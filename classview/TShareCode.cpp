// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TShareCode.h"

#include <QRandomGenerator>

#include <array>
#include <cstdint>

namespace qlx {

namespace {
constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz234567";
}

TShareCode TShareCode::Generate()
{
    // 26 characters of 5 bits: 130 bits, of which 128 come from two 64-bit draws and
    // two from a third.
    std::array<std::uint32_t, 5> words{};
    QRandomGenerator::system()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
    QByteArray text;
    text.reserve(kLength);
    std::uint64_t pool = 0;
    int poolBits = 0;
    std::size_t next = 0;
    while (text.size() < kLength) {
        if (poolBits < 5) {
            pool = (pool << 32) | words[next++];
            poolBits += 32;
        }
        poolBits -= 5;
        text.append(kAlphabet[(pool >> poolBits) & 31u]);
    }
    return TShareCode(text);
}

TShareCode::TShareCode(QByteArray text)
    : m_text(std::move(text))
{ }

bool TShareCode::Matches(QByteArrayView candidate) const
{
    if (m_text.isEmpty())
        return false;
    // Every character is looked at whatever the outcome, and the length difference is
    // folded into the same accumulator.
    unsigned diff = static_cast<unsigned>(candidate.size() != m_text.size());
    const qsizetype n = m_text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = i < candidate.size() ? candidate[i] : '\0';
        diff |= static_cast<unsigned char>(c ^ m_text[i]);
    }
    return diff == 0;
}

} // namespace qlx
