// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TGridRowStore.h"

#include <algorithm>

namespace qlx {

// A stride of zero becomes one, so each row keeps at least one cell and distinct rows never share
// an address.
void TGridRowStore::Reset(std::size_t stride)
{
    m_stride = std::max<std::size_t>(stride, 1);
    m_rows = 0;
    m_chunks.clear();
}

double* TGridRowStore::AppendRow(double fill)
{
    // A chunk is added only when the row count sits on a chunk boundary with no chunk there yet:
    // 4096 rows and one chunk add a second.
    if (m_rows % kChunkRows == 0 && m_rows / kChunkRows == m_chunks.size())
        m_chunks.push_back(std::make_unique_for_overwrite<double[]>(kChunkRows * m_stride));
    double* row = Row(m_rows);
    std::fill(row, row + m_stride, fill);
    ++m_rows;
    return row;
}

void TGridRowStore::Truncate(std::size_t rows)
{
    m_rows = std::min(rows, m_rows);
    // Rounds up: 4097 rows keep two chunks, 4096 keep one, none keep none.
    m_chunks.resize((m_rows + kChunkRows - 1) / kChunkRows);
}

} // namespace qlx
