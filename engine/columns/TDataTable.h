// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace qlx {

// The empty value of a row: the quiet NaN with bit pattern FFF8000000000000.
inline const double kEmptyValue = std::bit_cast<double>(std::uint64_t{0xFFF8000000000000ull});

// One row of a column, copied by value.
struct TDataItem {
    std::uint32_t TimeKey = 0; // microseconds since the run start, compared unsigned
    double Value = kEmptyValue;
    std::int32_t RowNumber = 0; // 1-based position in its table

    // A read outside a table answers this.
    static TDataItem Empty() { return TDataItem{}; }
    // What a vacated or cleared row holds.
    static TDataItem Zero() { return TDataItem{0, 0.0, 0}; }
};

// Has the system hand over the pages of [begin, begin + bytes) now, in one call where
// it can, instead of one page fault per page at the first write.
void PrefaultPages(void* begin, std::size_t bytes);

// Memory for an array of many megabytes that is filled once from end to end (a copy
// of a column's rows): mapped on its own and backed by huge pages where the system
// allows, since on a virtual machine the first write to each 4 KiB page can cost more
// than the copy itself. Smaller arrays come from the heap.
constexpr std::size_t kLargeArrayBytes = std::size_t{2} << 20;
void* AllocateLargeArray(std::size_t bytes);
void FreeLargeArray(void* data, std::size_t bytes);

template <typename T>
struct TLargeArrayAllocator {
    using value_type = T;
    TLargeArrayAllocator() = default;
    template <typename U>
    TLargeArrayAllocator(const TLargeArrayAllocator<U>&) noexcept
    { }
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateLargeArray(n * sizeof(T))); }
    void deallocate(T* data, std::size_t n) noexcept { FreeLargeArray(data, n * sizeof(T)); }
    template <typename U>
    bool operator==(const TLargeArrayAllocator<U>&) const noexcept
    {
        return true;
    }
};
template <typename T>
using TLargeArray = std::vector<T, TLargeArrayAllocator<T>>;

// A row waiting to be appended: its row number is given by its place.
struct TStagedRow {
    std::uint32_t TimeKey;
    double Value;
};

// The growable row array of one column.
//
// Rows sit in chunks whose sizes double (64, 128, 256 ...), so a long recording
// grows without ever being copied and a row is still found by index in constant
// time. Not locked: the owning column guards it.
class TDataTable {
public:
    TDataTable() = default;
    TDataTable(const TDataTable&) = delete;
    TDataTable& operator=(const TDataTable&) = delete;

    // Appends a copy; its stored row number becomes the new count. Answers its index.
    int Add(const TDataItem& item);
    // Appends `count` rows in order, numbered on from the count (one growth for the
    // whole run of rows). Answers the index of the first.
    int Append(const TStagedRow* rows, int count);
    // Makes room for `rows` rows in all, so that appends up to there allocate nothing.
    void Reserve(int rows);
    // Removes row `index`; later rows move down and their row numbers drop by one.
    void Delete(int index);
    // Writes `item` at `index` (0..Count), later rows move up and their row numbers
    // grow by one; the new row is numbered index + 1.
    void Insert(int index, const TDataItem& item);
    // Replaces a whole existing row, row number included.
    void SetItem(int index, const TDataItem& item);

    // Reads outside the table answer TDataItem::Empty().
    TDataItem GetItem(int index) const;
    TDataItem First() const { return GetItem(0); }
    TDataItem Last() const { return GetItem(m_count - 1); }

    int Count() const { return m_count; }
    int Capacity() const { return m_capacity; }
    // Count, capacity and storage all back to nothing.
    void Clear();
    // Count back to 0; the first chunks, up to kKeptRows rows, stay allocated for the
    // next run, so that it writes into memory the system has already handed over.
    void ClearKeepingStorage();
    // Exchanges every row, chunk and spare chunk with `other`: rows change hands
    // without being copied.
    void Swap(TDataTable& other) noexcept;
    static constexpr int kKeptRows = 1 << 20;

    // Copies rows [from, to) to the end of `out`; the range must lie inside the table.
    void CopyRange(int from, int to, std::vector<TDataItem>& out) const;
    // The time keys and values of rows [from, to) to the end of `keys` and `values`:
    // half the bytes of whole rows, for a reader that needs no row numbers.
    void CopyKeysAndValues(int from, int to, TLargeArray<std::uint32_t>& keys, TLargeArray<double>& values) const;

private:
    // Chunks are left unfilled when allocated: every row is written before it is
    // read, and a fresh chunk is then touched only once, by the writer.
    struct TChunkFree {
        void operator()(TDataItem* chunk) const;
    };
    using TChunk = std::unique_ptr<TDataItem[], TChunkFree>;

public:
    // The chunk the table will need next, made ready by the writer outside the lock
    // that guards the table: allocated and its pages already handed over by the
    // system, so that the append that reaches it neither allocates nor takes page
    // faults while readers wait.
    class TSpareChunk {
    public:
        TSpareChunk() = default;
        explicit TSpareChunk(int rows);
        int Rows() const { return m_rows; }

    private:
        friend class TDataTable;
        TChunk m_chunk;
        int m_rows = 0;
    };
    // The size of the spare chunk worth preparing now (fewer than `headroom` free rows
    // left and none prepared yet), or 0.
    int SpareChunkWanted(int headroom) const;
    // Keeps `spare` for the next growth when it has the size that growth takes.
    void GiveSpareChunk(TSpareChunk&& spare);
    bool HasSpareChunk() const { return m_spare.m_chunk != nullptr; }
    // Lets the spare chunk go (a table that will not grow any more).
    void DropSpareChunk() { m_spare = TSpareChunk(); }
    // Rows the table holds memory for: its chunks and its spare chunk.
    int ReservedRows() const { return m_capacity + m_spare.m_rows; }

private:
    static constexpr int kFirstChunkSize = 64;

    int NextChunkRows() const { return kFirstChunkSize << m_chunks.size(); }
    void Grow();
    TDataItem& At(int index);
    const TDataItem& At(int index) const;

    std::vector<TChunk> m_chunks;
    int m_count = 0;
    int m_capacity = 0;
    TSpareChunk m_spare;
};

} // namespace qlx
