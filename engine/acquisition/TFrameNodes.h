// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The working set of one acquired frame: one node per slot, plus a second row for
// each collector channel.
//
// A photogate edge is two rows of its channel's column at the same time key, the
// level before the edge and the level after it. Both rows belong to the channel's
// slot, so they live in that slot's node and in the channel's second-row node; the
// nodes of the other channels and of the derived slots 7..78 are never touched by
// an edge. The pool receives them in slot order, a channel's second row right after
// its first.
//
// Nodes are filled through Fill and FillSecondRow, which remember them: clearing a
// frame and walking its filled nodes then cost what the frame holds (a handful of
// channels), not all 84 nodes. A filled node may be changed or emptied in place.

#include "engine/sensors/SensorSlots.h"
#include "engine/sensors/TDataPool.h"

#include <array>
#include <bit>
#include <cstdint>

namespace qlx {

class TFrameNodes {
public:
    static constexpr int kChannels = 6;

    TFrameNodes() = default;

    static bool IsFilled(const TDataItemNode& node) { return node.SensorID != 0; }
    // Empties a node (ID 0, position 0, time 0, value 0); the text stays empty.
    static void Empty(TDataItemNode& node)
    {
        node.SensorID = 0;
        node.Position = 0;
        node.Time = 0;
        node.Value = 0.0;
    }

    // The node of slot 1..78 and the second row of channel 1..6, for reading and for
    // changing in place.
    TDataItemNode& Node(int slot) { return m_nodes[static_cast<std::size_t>(slot)]; }
    const TDataItemNode& Node(int slot) const { return m_nodes[static_cast<std::size_t>(slot)]; }
    TDataItemNode& SecondRow(int channel) { return m_secondRows[static_cast<std::size_t>(channel)]; }
    const TDataItemNode& SecondRow(int channel) const { return m_secondRows[static_cast<std::size_t>(channel)]; }

    TDataItemNode& Fill(int slot, std::int32_t sensorId, std::int32_t position, std::uint32_t time, double value)
    {
        m_used[static_cast<std::size_t>(slot / 64)] |= std::uint64_t{1} << (slot % 64);
        return set(Node(slot), sensorId, position, time, value);
    }
    TDataItemNode& FillSecondRow(int channel, std::int32_t sensorId, std::int32_t position, std::uint32_t time,
                                 double value)
    {
        m_usedSecondRows |= std::uint64_t{1} << channel;
        return set(SecondRow(channel), sensorId, position, time, value);
    }

    // Empties every node filled since the last Clear.
    void Clear()
    {
        forEachSlot([this](int slot) {
            Empty(Node(slot));
            if (slot <= kChannels)
                Empty(SecondRow(slot));
        });
        m_used = {};
        m_usedSecondRows = 0;
    }

    // Every filled node with its slot, in the order the pool receives them: slot
    // order, a channel's second row right after its first row.
    template <typename Fn>
    void ForEachFilled(Fn fn)
    {
        forEachSlot([&](int slot) {
            if (IsFilled(Node(slot)))
                fn(slot, Node(slot));
            if (slot <= kChannels && IsFilled(SecondRow(slot)))
                fn(slot, SecondRow(slot));
        });
    }
    template <typename Fn>
    void ForEachFilled(Fn fn) const
    {
        forEachSlot([&](int slot) {
            if (IsFilled(Node(slot)))
                fn(slot, Node(slot));
            if (slot <= kChannels && IsFilled(SecondRow(slot)))
                fn(slot, SecondRow(slot));
        });
    }

private:
    static TDataItemNode& set(TDataItemNode& node, std::int32_t id, std::int32_t position, std::uint32_t time,
                              double value)
    {
        node.SensorID = id;
        node.Position = position;
        node.Time = time;
        node.Value = value;
        return node;
    }
    // Slots filled since Clear, with the channels of filled second rows, in order.
    template <typename Fn>
    void forEachSlot(Fn fn) const
    {
        const std::uint64_t low = m_used[0] | m_usedSecondRows;
        for (std::uint64_t bits = low; bits != 0; bits &= bits - 1)
            fn(std::countr_zero(bits));
        for (std::uint64_t bits = m_used[1]; bits != 0; bits &= bits - 1)
            fn(64 + std::countr_zero(bits));
    }

    std::array<TDataItemNode, kSlotCount + 1> m_nodes{};     // index = slot 1..78
    std::array<TDataItemNode, kChannels + 1> m_secondRows{}; // index = channel 1..6
    std::array<std::uint64_t, 2> m_used{};                   // slots filled since Clear
    std::uint64_t m_usedSecondRows = 0;                      // bit = channel
};

} // namespace qlx
