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
    std::vector<TDataItemNode> taken;
    {
        std::lock_guard lock(m_lock);
        taken.swap(m_items);
    }
    batch.Count = static_cast<std::int32_t>(taken.size());
    batch.Items = std::move(taken);
}

void TDataPool::Clear()
{
    std::vector<TDataItemNode> dropped;
    std::lock_guard lock(m_lock);
    dropped.swap(m_items);
}

std::int32_t TDataPool::Count() const
{
    std::lock_guard lock(m_lock);
    return static_cast<std::int32_t>(m_items.size());
}

} // namespace qlx
