// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstdint>

namespace qlx {

class TColumnObject;

enum class TCellEdit { Stored, Deleted, Nothing };

// Stores a typed cell of a user-edited column at the time key of the cell's row: the
// item with that key takes the value, or a new item goes where the key belongs in
// time order. An empty text deletes the item of that key. Text that is not a number
// changes nothing.
TCellEdit CommitCellValue(TColumnObject& column, std::uint32_t key, const QString& text);

} // namespace qlx
