#include "TDataTable.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace qlx {

namespace {

// Chunk k holds kFirst << k rows and starts at row kFirst * (2^k - 1).
struct ChunkPosition {
    int chunk;
    int offset;
};

constexpr ChunkPosition Locate(int index, int first)
{
    const auto q = static_cast<std::uint32_t>(index / first + 1);
    const int k = std::bit_width(q) - 1;
    return {k, index - first * ((1 << k) - 1)};
}

} // namespace

TDataItem& TDataTable::At(int index)
{
    const ChunkPosition p = Locate(index, kFirstChunkSize);
    return m_chunks[p.chunk][p.offset];
}

const TDataItem& TDataTable::At(int index) const
{
    const ChunkPosition p = Locate(index, kFirstChunkSize);
    return m_chunks[p.chunk][p.offset];
}

void TDataTable::TChunkFree::operator()(TDataItem* chunk) const
{
    std::free(chunk);
}

void TDataTable::Grow()
{
    const int size = kFirstChunkSize << m_chunks.size();
    // TDataItem is an implicit-lifetime aggregate: the allocation holds its rows.
    auto* chunk = static_cast<TDataItem*>(std::malloc(static_cast<std::size_t>(size) * sizeof(TDataItem)));
    if (!chunk)
        throw std::bad_alloc();
    m_chunks.emplace_back(chunk);
    m_capacity += size;
}

void TDataTable::Reserve(int rows)
{
    while (m_capacity < rows)
        Grow();
}

int TDataTable::Append(const TStagedRow* rows, int count)
{
    const int first = m_count;
    if (count <= 0)
        return first;
    Reserve(m_count + count);
    // Whole runs inside one chunk at a time.
    int done = 0;
    while (done < count) {
        const ChunkPosition p = Locate(m_count, kFirstChunkSize);
        const int chunkSize = kFirstChunkSize << p.chunk;
        const int run = std::min(count - done, chunkSize - p.offset);
        TDataItem* to = m_chunks[p.chunk].get() + p.offset;
        for (int i = 0; i < run; ++i)
            to[i] = TDataItem{rows[done + i].TimeKey, rows[done + i].Value, m_count + i + 1};
        m_count += run;
        done += run;
    }
    return first;
}

int TDataTable::Add(const TDataItem& item)
{
    if (m_count >= m_capacity)
        Grow();
    TDataItem& slot = At(m_count);
    slot = item;
    ++m_count;
    slot.RowNumber = m_count;
    return m_count - 1;
}

void TDataTable::Delete(int index)
{
    if (index < 0 || index >= m_count)
        return;
    for (int i = index + 1; i < m_count; ++i) {
        TDataItem moved = At(i);
        moved.RowNumber -= 1;
        At(i - 1) = moved;
    }
    At(m_count - 1) = TDataItem::Zero();
    --m_count;
}

void TDataTable::Insert(int index, const TDataItem& item)
{
    if (index < 0 || index > m_count)
        return;
    if (m_count >= m_capacity)
        Grow();
    for (int i = m_count; i > index; --i) {
        TDataItem moved = At(i - 1);
        moved.RowNumber += 1;
        At(i) = moved;
    }
    TDataItem& slot = At(index);
    slot = item;
    slot.RowNumber = index + 1;
    ++m_count;
}

void TDataTable::SetItem(int index, const TDataItem& item)
{
    if (index < 0 || index >= m_count)
        return;
    At(index) = item;
}

TDataItem TDataTable::GetItem(int index) const
{
    if (index < 0 || index >= m_count)
        return TDataItem::Empty();
    return At(index);
}

void TDataTable::Clear()
{
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_count = 0;
    m_capacity = 0;
}

void TDataTable::ClearKeepingStorage()
{
    m_count = 0;
    while (!m_chunks.empty() && m_capacity > kKeptRows) {
        m_capacity -= kFirstChunkSize << (m_chunks.size() - 1);
        m_chunks.pop_back();
    }
}

void TDataTable::CopyRange(int from, int to, std::vector<TDataItem>& out) const
{
    from = std::max(from, 0);
    to = std::min(to, m_count);
    if (from >= to)
        return;
    out.reserve(out.size() + static_cast<std::size_t>(to - from));
    // Whole runs inside one chunk at a time.
    int index = from;
    while (index < to) {
        const ChunkPosition p = Locate(index, kFirstChunkSize);
        const int chunkSize = kFirstChunkSize << p.chunk;
        const int run = std::min(to - index, chunkSize - p.offset);
        const TDataItem* begin = m_chunks[p.chunk].get() + p.offset;
        out.insert(out.end(), begin, begin + run);
        index += run;
    }
}

} // namespace qlx
