// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <stdexcept>
#include <vector>

namespace qlx {

class ESDLMatrixError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A component holding NrOfColumns x NrOfRows doubles addressed (column, row) from
// (1, 1), stored row after row; reads outside give 0, writes outside are ignored.
class TMatrix : public QObject {
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;

    explicit TMatrix(QObject* owner = nullptr);

    int NrOfColumns() const { return m_columns; }
    int NrOfRows() const { return m_rows; }
    void SetNrOfColumns(int n);
    void SetNrOfRows(int n);
    bool Resize(int columns, int rows);

    double Elem(int column, int row) const;
    void SetElem(int column, int row, double value);
    void Fill(double value);

    // C := this x B; false when a size does not match.
    bool Multiply(const TMatrix* B, TMatrix* C);
    // In-place inverse by Crout LU with implicit partial pivoting. False for a
    // matrix that is not square or is singular; after a singular pivot the matrix
    // holds its partial decomposition.
    bool Invert();

    QString DataID;
    TNotifyEvent OnChange;
    TNotifyEvent OnSortExchange;

private:
    double& at(int column, int row) { return m_data[std::size_t(row - 1) * m_columns + (column - 1)]; }
    void changed();

    int m_columns = 1;
    int m_rows = 1;
    std::vector<double> m_data;
};

} // namespace qlx
