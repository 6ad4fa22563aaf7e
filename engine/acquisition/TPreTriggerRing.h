// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The last frames sampled before a trigger's condition is met, kept so that the run
// can start with them once it is. A fixed ring: room for the frames is made when
// the run starts, and holding a frame then never allocates; when the ring is full
// the oldest frame makes way.

#include "TFrameNodes.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TPreTriggerRing {
public:
    // Room a frame usually needs: each collector channel's node and second row. A
    // frame holding more takes the room of older frames.
    static constexpr int kNodesPerFrame = 2 * TFrameNodes::kChannels;

    // Empties the ring and makes room for `frames` frames (0: holds nothing). Storage
    // is only ever grown, so later runs of the same size allocate nothing.
    void Reset(int frames);
    // Forgets the frames held, keeping the room.
    void Clear();

    // Holds the frame's filled nodes, taken at run time `time`. A frame left without
    // a filled node (thinned out) is no point and is not held.
    void Push(const TFrameNodes& frame, std::uint32_t time);

    int Capacity() const { return static_cast<int>(m_frames.size()); }
    int Count() const { return m_count; }
    bool Empty() const { return m_count == 0; }
    // The run time of the oldest frame held; 0 when none.
    std::uint32_t OldestTime() const;

    // Every node held, oldest frame first, each frame's nodes in the order it had
    // them.
    template <typename Fn>
    void ForEach(Fn fn) const
    {
        for (int i = 0; i < m_count; ++i) {
            const TFrameEntry& entry = m_frames[frameIndex(i)];
            for (int k = 0; k < entry.Count; ++k)
                fn(m_nodes[nodeIndex(entry.First + k)]);
        }
    }

private:
    struct TFrameEntry {
        std::uint32_t Time = 0;
        std::int64_t First = 0; // position of its first node, counted since Clear
        int Count = 0;
    };
    std::size_t frameIndex(int i) const { return static_cast<std::size_t>((m_head + i) % Capacity()); }
    std::size_t nodeIndex(std::int64_t position) const
    {
        return static_cast<std::size_t>(position % static_cast<std::int64_t>(m_nodes.size()));
    }
    void dropOldest();

    std::vector<TFrameEntry> m_frames;
    std::vector<TDataItemNode> m_nodes;
    int m_head = 0;  // the oldest frame
    int m_count = 0; // frames held
    // Nodes are written at m_nodeEnd and the oldest held one sits at m_nodeBegin;
    // both only grow until Clear.
    std::int64_t m_nodeBegin = 0;
    std::int64_t m_nodeEnd = 0;
};

} // namespace qlx
