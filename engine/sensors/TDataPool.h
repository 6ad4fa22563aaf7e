// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The hand-over queue of acquired values from the acquisition thread (and the
// import of stored data) to the data-handling thread.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace qlx {

// One acquired value, copied by value.
struct TDataItemNode {
    std::int32_t SensorID = 0; // 0 = empty node
    std::int32_t Position = 0; // the slot (for collector channels the channel 1..6)
    std::uint32_t Time = 0;    // microseconds since the run start
    double Value = 0.0;
    QString Text; // always empty
};

// One batch taken from the pool, owned by the taker.
struct TDataObject {
    std::int32_t Count = 0;
    std::vector<TDataItemNode> Items;
    // The run's new time zero, when it moved since the last batch (set before the
    // items that need it).
    std::optional<std::uint32_t> TimeOrigin;
};

class TDataPool {
public:
    // Appends a copy of the node.
    void Add(const TDataItemNode& node);
    // Appends the nodes of one frame under one lock, in their order.
    void Add(std::span<const TDataItemNode> nodes);
    // Hands out everything pooled so far, in the order added, and leaves the pool
    // empty. Whatever `batch` held before is replaced; its storage becomes the pool's
    // (up to kKeptNodes nodes), so that a taker that keeps its batch from tick to
    // tick makes the pool and itself allocate nothing once they have grown.
    void TakeAll(TDataObject& batch);
    static constexpr std::size_t kKeptNodes = std::size_t{1} << 16;
    // The time key that reads as 0 s in the run being recorded: handed out with the
    // next batch, ahead of its items.
    void SetTimeOrigin(std::uint32_t origin);
    // Empties the pool (a new experiment).
    void Clear();
    std::int32_t Count() const;

private:
    // Leaf lock: nothing else is taken while it is held.
    mutable std::mutex m_lock;
    std::vector<TDataItemNode> m_items;
    std::optional<std::uint32_t> m_timeOrigin;
};

} // namespace qlx
