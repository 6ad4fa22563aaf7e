// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TPreTriggerRing.h"

#include <algorithm>

namespace qlx {

// Frame slots are resized only when the requested count changes, and node storage only ever grows;
// for example, Reset(20) after Reset(50) keeps 600 nodes although 240 would do.
void TPreTriggerRing::Reset(int frames)
{
    const std::size_t wanted = static_cast<std::size_t>(std::max(frames, 0));
    if (m_frames.size() != wanted) {
        m_frames.resize(wanted);
        // Nodes of an earlier, larger ring are kept: they cost nothing to keep.
        const std::size_t nodes = wanted * static_cast<std::size_t>(kNodesPerFrame);
        if (m_nodes.size() < nodes)
            m_nodes.resize(nodes);
    }
    // Every path ends by forgetting the held frames, so a Reset with an unchanged size still
    // empties the ring.
    Clear();
}

void TPreTriggerRing::Clear()
{
    // Positions restart at zero; node contents are left in place and overwritten by later pushes.
    m_head = 0;
    m_count = 0;
    m_nodeBegin = 0;
    m_nodeEnd = 0;
}

std::uint32_t TPreTriggerRing::OldestTime() const
{
    return m_count > 0 ? m_frames[frameIndex(0)].Time : 0;
}

void TPreTriggerRing::dropOldest()
{
    const TFrameEntry& oldest = m_frames[frameIndex(0)];
    // The oldest frame's nodes are freed by moving the begin position past them.
    m_nodeBegin = oldest.First + oldest.Count;
    m_head = (m_head + 1) % Capacity();
    --m_count;
}

void TPreTriggerRing::Push(const TFrameNodes& frame, std::uint32_t time)
{
    if (Capacity() == 0)
        return;
    int filled = 0;
    // Filled nodes are counted before anything is copied, so room can be made first.
    frame.ForEachFilled([&filled](int, const TDataItemNode&) { ++filled; });
    const std::int64_t room = static_cast<std::int64_t>(m_nodes.size());
    // A frame larger than the whole ring cannot be held.
    if (filled == 0 || filled > room)
        return;
    // A full frame table loses its oldest entry, which frees the slot frameIndex(m_count) will
    // reuse.
    if (m_count == Capacity())
        dropOldest();
    // Positions only grow, so end + filled - begin is the live span after the write; with 12
    // nodes, begin 0, end 10 and filled 4, that is 14, so older frames go.
    while (m_count > 0 && m_nodeEnd + filled - m_nodeBegin > room)
        dropOldest();
    // Once the ring is empty, the whole node array is free from the current end position.
    if (m_count == 0)
        m_nodeBegin = m_nodeEnd;

    TFrameEntry& entry = m_frames[frameIndex(m_count)];
    entry.Time = time;
    entry.First = m_nodeEnd;
    entry.Count = filled;
    frame.ForEachFilled([this](int, const TDataItemNode& node) {
        // nodeIndex wraps the growing position into the node array.
        TDataItemNode& kept = m_nodes[nodeIndex(m_nodeEnd++)];
        kept.SensorID = node.SensorID;
        kept.Position = node.Position;
        kept.Time = node.Time;
        kept.Value = node.Value;
    });
    ++m_count;
}

} // namespace qlx
