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

#include "SensorSlots.h"
#include "TDataPool.h"

#include <array>

namespace qlx {

struct TFrameNodes {
    static constexpr int kChannels = 6;

    // Index 1..78 = slot (0 unused).
    std::array<TDataItemNode, kSlotCount + 1> Nodes;
    // Index 1..6 = channel (0 unused): the row that follows the channel's node.
    std::array<TDataItemNode, kChannels + 1> SecondRows;

    static bool IsFilled(const TDataItemNode& node) { return node.SensorID != 0; }
    // Empties a node (ID 0, position 0, time 0, value 0); the text stays empty.
    static void Empty(TDataItemNode& node)
    {
        node.SensorID = 0;
        node.Position = 0;
        node.Time = 0;
        node.Value = 0.0;
    }

    void Clear()
    {
        for (TDataItemNode& node : Nodes)
            Empty(node);
        for (TDataItemNode& node : SecondRows)
            Empty(node);
    }

    // Every filled node in the order the pool receives them.
    template <typename Fn>
    void ForEachFilled(Fn fn) const
    {
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            if (IsFilled(Nodes[static_cast<std::size_t>(slot)]))
                fn(Nodes[static_cast<std::size_t>(slot)]);
            if (slot <= kChannels && IsFilled(SecondRows[static_cast<std::size_t>(slot)]))
                fn(SecondRows[static_cast<std::size_t>(slot)]);
        }
    }
};

} // namespace qlx
