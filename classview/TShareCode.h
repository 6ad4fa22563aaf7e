// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace qlx {

// The secret of one sharing session: every request names it in its path, so a device
// that did not read the address off the teacher's screen reaches nothing. 128 random
// bits from the system's generator, written with the 32 lower-case letters and digits
// of RFC 4648's base32 alphabet (26 characters) so that it survives being typed and
// read out aloud.
class TShareCode {
public:
    static constexpr int kBits = 130;
    static constexpr int kLength = 26;

    // A fresh code from the operating system's random source.
    static TShareCode Generate();
    // A code given whole (tests, the fuzz target); an empty one matches nothing.
    explicit TShareCode(QByteArray text = {});

    const QByteArray& Text() const { return m_text; }
    bool IsEmpty() const { return m_text.isEmpty(); }

    // Compares in time that depends only on the lengths, so that a wrong guess does not
    // tell by its answer's delay how many of its first characters were right.
    bool Matches(QByteArrayView candidate) const;

private:
    QByteArray m_text;
};

} // namespace qlx
