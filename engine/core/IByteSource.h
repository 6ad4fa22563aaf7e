// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <span>

namespace qlx {

// Bytes that arrive in pieces, such as a package member while it is being unpacked:
// a reader takes one piece after the other and never holds the whole text.
class IByteSource {
public:
    virtual ~IByteSource() = default;
    // The next piece, valid until the following call; empty once every byte was
    // given, and from then on. Throws whatever stops the bytes (a damaged archive, a
    // Cancel).
    virtual std::span<const char> Next() = 0;
};

} // namespace qlx
