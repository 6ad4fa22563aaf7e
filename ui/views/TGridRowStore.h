// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace qlx {

// The rows of a data table as plain doubles, `stride` per row. Rows sit in chunks of
// a fixed size, so appending never moves earlier rows and a row is found by index in
// constant time. No per-row objects and no strings: cells are formatted when shown.
class TGridRowStore {
public:
    static constexpr std::size_t kChunkRows = 4096;

    // Forgets every row; the next rows have `stride` doubles each.
    void Reset(std::size_t stride);
    std::size_t Stride() const { return m_stride; }
    std::size_t RowCount() const { return m_rows; }

    // A new row, every cell set to `fill`; answers its first cell.
    double* AppendRow(double fill);
    // Keeps the first `rows` rows (no more than there are); the chunks beyond go.
    void Truncate(std::size_t rows);
    double* Row(std::size_t index) { return Chunk(index) + (index % kChunkRows) * m_stride; }
    const double* Row(std::size_t index) const
    {
        return m_chunks[index / kChunkRows].get() + (index % kChunkRows) * m_stride;
    }

private:
    double* Chunk(std::size_t index) { return m_chunks[index / kChunkRows].get(); }

    std::size_t m_stride = 0;
    std::size_t m_rows = 0;
    std::vector<std::unique_ptr<double[]>> m_chunks;
};

} // namespace qlx
