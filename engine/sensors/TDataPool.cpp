// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TDataPool.h"

namespace qlx {

void TDataPool::Add(std::span<const TDataItemNode> nodes)
{
    std::lock_guard lock(m_lock);
    m_items.insert(m_items.end(), nodes.begin(), nodes.end());
}

void TDataPool::Add(const TDataItemNode& node)
{
    std::lock_guard lock(m_lock);
    m_items.push_back(node);
}

void TDataPool::TakeAll(TDataObject& batch)
{
    // The emptied storage of the last batch goes back to the pool: a fresh vector for
    // every tick would grow through new memory each time, and the first touch of new
    // pages is what made a tick slow and uneven. A backlog's huge buffer is let go.
    std::vector<TDataItemNode> spare;
    spare.swap(batch.Items);
    spare.clear();
    if (spare.capacity() > kKeptNodes)
        std::vector<TDataItemNode>().swap(spare);
    {
        std::lock_guard lock(m_lock);
        spare.swap(m_items);
        batch.TimeOrigin = m_timeOrigin;
        m_timeOrigin.reset();
    }
    batch.Count = static_cast<std::int32_t>(spare.size());
    batch.Items.swap(spare);
}

void TDataPool::SetTimeOrigin(std::uint32_t origin)
{
    std::lock_guard lock(m_lock);
    m_timeOrigin = origin;
}

void TDataPool::Clear()
{
    std::vector<TDataItemNode> dropped;
    std::lock_guard lock(m_lock);
    dropped.swap(m_items);
    m_timeOrigin.reset();
}

std::int32_t TDataPool::Count() const
{
    std::lock_guard lock(m_lock);
    return static_cast<std::int32_t>(m_items.size());
}

} // namespace qlx
