// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

namespace qlx {

class TColumnObject;

// What a formula variable reads from its input column's newest row.
enum class TFormulaInputKind : std::uint8_t {
    Value,     // plain variable name
    RowCount,  // "COUNT@" + variable name: the input's row count
    TimeStamp, // "TIMESTAMP@" + variable name: the input's row time in seconds
};

// A node of the dependency graph. Each column has one own node (mask 0); each input
// variable of a formula column adds one dependency node to the chain of every node
// of its input column. A row appended to a column walks the chain of the node it
// came through and offers its time key to every dependent.
struct TColumnObjectNode {
    std::uint64_t Mask = 0;                      // 1 << k for input k of Column's formula; 0 for an own node
    TColumnObject* Column = nullptr;             // own node: the column; dependency node: the formula column
    TColumnObjectNode* FirstDependent = nullptr; // head of the chain to notify
    TColumnObjectNode* Next = nullptr;           // link inside the chain it belongs to
    int InputIndex = -1;                         // k, -1 for an own node
    TFormulaInputKind InputKind = TFormulaInputKind::Value;
};

} // namespace qlx
