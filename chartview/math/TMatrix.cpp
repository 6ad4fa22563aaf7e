// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TMatrix.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace qlx {

namespace {
const char* const kNoMemory = "not enough memory on heap";
// Smallest pivot accepted, relative to the largest element of its row.
constexpr double kPivotFloor = 1e-10;
} // namespace

// A new matrix is 1 x 1 and holds 0; if even that one element cannot be allocated, the failure is
// raised as ESDLMatrixError instead of std::bad_alloc.
TMatrix::TMatrix(QObject* owner)
    : QObject(owner)
{
    try {
        m_data.assign(1, 0.0);
    } catch (const std::bad_alloc&) {
        throw ESDLMatrixError(kNoMemory);
    }
}

// Every change ends here, including a failed Resize and a failed Invert; OnChange is called only
// when a handler is set.
void TMatrix::changed()
{
    if (OnChange)
        OnChange(this);
}

// A zero or negative count becomes 1, so the matrix never loses its last cell; the row count is
// kept.
void TMatrix::SetNrOfColumns(int n)
{
    Resize(n <= 0 ? 1 : n, m_rows);
}

void TMatrix::SetNrOfRows(int n)
{
    Resize(m_columns, n <= 0 ? 1 : n);
}

// Cells in the overlap of the old and new shapes keep their (column, row) place, and new cells are
// 0. For example, 3 columns x 2 rows resized to 2 x 3 keeps columns 1–2 of rows 1–2 and zeroes row
// 3. Equal sizes return at once without a notification.
bool TMatrix::Resize(int columns, int rows)
{
    if (columns == m_columns && rows == m_rows)
        return true;
    if (columns <= 0 || rows <= 0)
        return false;
    try {
        std::vector<double> fresh(std::size_t(columns) * std::size_t(rows), 0.0);
        const int keepC = std::min(columns, m_columns);
        const int keepR = std::min(rows, m_rows);
        for (int r = 0; r < keepR; ++r)
            for (int c = 0; c < keepC; ++c)
                fresh[std::size_t(r) * columns + c] = m_data[std::size_t(r) * m_columns + c];
        m_data.swap(fresh);
    } catch (const std::bad_alloc&) {
        // If the new storage cannot be allocated, sizes and data stay as they were, but listeners
        // are still told.
        changed();
        return false;
    }
    m_columns = columns;
    m_rows = rows;
    changed();
    return true;
}

double TMatrix::Elem(int column, int row) const
{
    if (column < 1 || column > m_columns || row < 1 || row > m_rows)
        return 0.0;
    return m_data[std::size_t(row - 1) * m_columns + (column - 1)];
}

void TMatrix::SetElem(int column, int row, double value)
{
    if (column < 1 || column > m_columns || row < 1 || row > m_rows)
        return;
    at(column, row) = value;
    changed();
}

void TMatrix::Fill(double value)
{
    std::fill(m_data.begin(), m_data.end(), value);
    changed();
}

bool TMatrix::Multiply(const TMatrix* B, TMatrix* C)
{
    // C must already be sized as this matrix's rows x B's columns, because nothing is resized
    // here. Each result goes through SetElem, so C's OnChange fires once per element.
    if (!B || !C || m_columns != B->NrOfRows() || C->NrOfColumns() != B->NrOfColumns() || C->NrOfRows() != m_rows)
        return false;
    for (int i = 1; i <= m_rows; ++i) {
        for (int j = 1; j <= B->NrOfColumns(); ++j) {
            double sum = 0.0;
            for (int k = 1; k <= m_columns; ++k)
                sum += Elem(k, i) * B->Elem(j, k);
            C->SetElem(j, i, sum);
        }
    }
    changed();
    return true;
}

bool TMatrix::Invert()
{
    if (m_columns != m_rows)
        return false;
    const int n = m_rows;
    std::vector<double> scale, column;
    std::vector<int> pivot;
    std::vector<double> result;
    try {
        scale.assign(std::size_t(n) + 1, 0.0);
        column.assign(std::size_t(n) + 1, 0.0);
        pivot.assign(std::size_t(n) + 1, 0);
        result.assign(m_data.size(), 0.0);
    } catch (const std::bad_alloc&) {
        return false;
    }

    bool ok = true;
    // Each row's scale is the reciprocal of its largest magnitude, so row (2, -8) gets 0.125. A
    // row of zeros fails the inversion before any elimination.
    for (int i = 1; i <= n && ok; ++i) {
        double big = 0.0;
        for (int j = 1; j <= n; ++j)
            big = std::max(big, std::fabs(at(j, i)));
        if (big == 0.0)
            ok = false;
        else
            scale[i] = 1.0 / big;
    }
    if (ok) {
        for (int j = 1; j <= n; ++j) {
            // Crout order, one column at a time: entries above the diagonal become U. Entries on
            // and below it are reduced, and after the pivot is chosen they are divided by it,
            // giving L with an unstored unit diagonal.
            for (int i = 1; i < j; ++i) {
                double sum = at(j, i);
                for (int k = 1; k < i; ++k)
                    sum -= at(k, i) * at(j, k);
                at(j, i) = sum;
            }
            double big = 0.0;
            int imax = j;
            for (int i = j; i <= n; ++i) {
                double sum = at(j, i);
                for (int k = 1; k < j; ++k)
                    sum -= at(k, i) * at(j, k);
                at(j, i) = sum;
                const double figure = scale[i] * std::fabs(sum);
                // The pivot is the candidate that is largest relative to its own row's scale.
                // Because the test is >=, ties go to the later row.
                if (figure >= big) {
                    big = figure;
                    imax = i;
                }
            }
            const double pivotScale = scale[imax];
            if (imax != j) {
                for (int k = 1; k <= n; ++k)
                    std::swap(at(k, imax), at(k, j));
                scale[imax] = scale[j];
            }
            pivot[j] = imax;
            // The floor is relative to the pivot row's own size, so a well-posed
            // matrix of small numbers (seconds squared, microvolts) still inverts.
            if (std::fabs(at(j, j)) * pivotScale < kPivotFloor) {
                // A pivot that is too small is replaced, so the rest of the elimination never
                // divides by zero, and the result is reported as failure. For example, a pivot of
                // 1e-12 in a row whose largest entry is 1e-3 gives 1e-9 and is kept.
                at(j, j) = kPivotFloor / pivotScale;
                ok = false;
            }
            if (j < n) {
                const double d = at(j, j);
                for (int i = j + 1; i <= n; ++i)
                    at(j, i) /= d;
            }
        }
    }
    if (ok) {
        // Each column c of the inverse solves A x = e_c. It replays the recorded row swaps, then
        // does forward substitution through L and back substitution through U.
        for (int c = 1; c <= n; ++c) {
            std::fill(column.begin(), column.end(), 0.0);
            column[c] = 1.0;
            // first marks the first nonzero entry after the swaps; the sums skip the rows before
            // it, since they add only zeros.
            int first = 0;
            for (int i = 1; i <= n; ++i) {
                const int ip = pivot[i];
                double sum = column[ip];
                column[ip] = column[i];
                if (first) {
                    for (int k = first; k < i; ++k)
                        sum -= at(k, i) * column[k];
                } else if (sum != 0.0) {
                    first = i;
                }
                column[i] = sum;
            }
            for (int i = n; i >= 1; --i) {
                double sum = column[i];
                for (int k = i + 1; k <= n; ++k)
                    sum -= at(k, i) * column[k];
                column[i] = sum / at(i, i);
            }
            for (int r = 1; r <= n; ++r)
                result[std::size_t(r - 1) * n + (c - 1)] = column[r];
        }
        // The inverse replaces the data only when every pivot passed; otherwise the decomposed
        // values stay in place.
        m_data.swap(result);
    }
    changed();
    return ok;
}

} // namespace qlx
