// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TDataTable.h"

#include <algorithm>
#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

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
    // 2^k, with no shift that a bad index could make undefined.
    const auto top = static_cast<int>(std::bit_floor(q));
    return {k, index - first * (top - 1)};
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
    ::operator delete(chunk);
}

namespace {

TDataItem* AllocateRows(int rows)
{
    // TDataItem is an implicit-lifetime aggregate: the allocation holds its rows.
    return static_cast<TDataItem*>(::operator new(static_cast<std::size_t>(rows) * sizeof(TDataItem)));
}

} // namespace

void PrefaultPages(void* begin, std::size_t bytes)
{
#if defined(__linux__)
    // Whole pages only, reached from `begin` so the pointers keep their origin.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto address = reinterpret_cast<std::uintptr_t>(begin);
    const auto from = (address + page - 1) & ~(page - 1);
    const auto to = (address + bytes) & ~(page - 1);
    if (to <= from)
        return;
    char* const first = static_cast<char*>(begin) + (from - address);
#if defined(MADV_POPULATE_WRITE)
    if (madvise(first, to - from, MADV_POPULATE_WRITE) == 0)
        return;
#endif
    // Older systems: one write per page, still away from the lock.
    for (std::uintptr_t offset = 0; offset < to - from; offset += page)
        *static_cast<volatile char*>(first + offset) = 0;
#else
    (void)begin;
    (void)bytes;
#endif
}

namespace {

// Runs of rows from this length on are prefaulted before they are written.
constexpr int kPrefaultRows = 16384;

} // namespace

TDataTable::TSpareChunk::TSpareChunk(int rows)
    : m_chunk(AllocateRows(rows))
    , m_rows(rows)
{
    PrefaultPages(m_chunk.get(), static_cast<std::size_t>(rows) * sizeof(TDataItem));
}

int TDataTable::SpareChunkWanted(int headroom) const
{
    if (m_spare.m_chunk || m_capacity - m_count >= headroom)
        return 0;
    return NextChunkRows();
}

void TDataTable::GiveSpareChunk(TSpareChunk&& spare)
{
    if (!m_spare.m_chunk && spare.m_chunk && spare.m_rows == NextChunkRows())
        m_spare = std::move(spare);
}

void TDataTable::Grow()
{
    const int size = NextChunkRows();
    if (m_spare.m_chunk && m_spare.m_rows == size) {
        m_chunks.push_back(std::move(m_spare.m_chunk));
        m_spare.m_rows = 0;
    } else {
        m_chunks.emplace_back(AllocateRows(size));
    }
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
        // A long run (a file being loaded) has its pages handed over in one call
        // rather than faulted in one by one.
        if (run >= kPrefaultRows)
            PrefaultPages(to, static_cast<std::size_t>(run) * sizeof(TDataItem));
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
    m_spare = TSpareChunk();
}

void TDataTable::Swap(TDataTable& other) noexcept
{
    std::swap(m_chunks, other.m_chunks);
    std::swap(m_count, other.m_count);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_spare, other.m_spare);
}

void TDataTable::ClearKeepingStorage()
{
    m_count = 0;
    while (!m_chunks.empty() && m_capacity > kKeptRows) {
        m_capacity -= kFirstChunkSize << (m_chunks.size() - 1);
        m_chunks.pop_back();
    }
    // A spare made for a larger table would not fit the next growth.
    if (m_spare.m_rows != NextChunkRows())
        m_spare = TSpareChunk();
}

namespace {

constexpr std::size_t kPrefaultFloor = std::size_t{1} << 20;

} // namespace

void TDataTable::CopyRange(int from, int to, std::vector<TDataItem>& out) const
{
    from = std::max(from, 0);
    to = std::min(to, m_count);
    if (from >= to)
        return;
    out.reserve(out.size() + static_cast<std::size_t>(to - from));
    // A long run's copy (a save takes every row) gets its pages in one call rather than
    // a fault per page while the column stays locked.
    if (const std::size_t bytes = static_cast<std::size_t>(to - from) * sizeof(TDataItem); bytes >= kPrefaultFloor)
        PrefaultPages(out.data() + out.size(), bytes);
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

void TDataTable::CopyKeysAndValues(int from, int to, TLargeArray<std::uint32_t>& keys,
                                   TLargeArray<double>& values) const
{
    from = std::max(from, 0);
    to = std::min(to, m_count);
    if (from >= to)
        return;
    std::size_t at = keys.size();
    keys.resize(at + static_cast<std::size_t>(to - from));
    values.resize(at + static_cast<std::size_t>(to - from));
    int index = from;
    while (index < to) {
        const ChunkPosition p = Locate(index, kFirstChunkSize);
        const int chunkSize = kFirstChunkSize << p.chunk;
        const int run = std::min(to - index, chunkSize - p.offset);
        const TDataItem* rows = m_chunks[p.chunk].get() + p.offset;
        for (int i = 0; i < run; ++i, ++at) {
            keys[at] = rows[i].TimeKey;
            values[at] = rows[i].Value;
        }
        index += run;
    }
}

void* AllocateLargeArray(std::size_t bytes)
{
#if defined(__linux__)
    if (bytes >= kLargeArrayBytes) {
        void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (data == MAP_FAILED)
            throw std::bad_alloc();
        // Only advice: without huge pages the array works the same, only slower.
        static_cast<void>(madvise(data, bytes, MADV_HUGEPAGE));
        return data;
    }
#endif
    return ::operator new(bytes);
}

void FreeLargeArray(void* data, std::size_t bytes)
{
#if defined(__linux__)
    if (bytes >= kLargeArrayBytes) {
        munmap(data, bytes);
        return;
    }
#endif
    ::operator delete(data);
}

} // namespace qlx
