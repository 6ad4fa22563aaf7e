// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TGridRowStore.h"
#include "engine/viewdata/TViewColumnReader.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace qlx {

// One variable column of a data table as the table shows it.
struct TGridColumnDef {
    QString Header;
    QString Format;          // display format of the column's values
    QString Key;             // the series' variable key
    bool UserEdited = false; // the column's sync variable is set: typed into, blue header
};

// The cells of a data table: column 0 the row number, column 1 the time, then one
// column per variable. Rows are kept as doubles (the row's time key first) and
// formatted only when a cell is shown. In photogate mode the rows list the changes of
// state instead of the samples: one row per change, its time cell filled with the
// time the state lasted once the next change arrives.
//
// Threads: main thread only; rows arrive through the view's delivery queue.
class TGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Appended rows stop once the table holds more than this many rows.
    static constexpr int kMaxGridRows = 50000;

    explicit TGridModel(QObject* parent = nullptr);

    // New columns: every row goes. `photogate` switches to the change listing.
    void SetColumns(const std::vector<TGridColumnDef>& columns, bool photogate);
    void Clear();
    // New rows, in time order among themselves. A row whose time the table shows
    // already, in a row with none of its cells filled, fills that row: runs recorded
    // one after the other stand side by side, one row per time.
    void Append(const TMDRealArray& rows);
    // New columns that keep rows: column j takes the cells of the old variable
    // source[j] (-1: empty). Rows left without any value go. The views are told
    // of the columns that leave or come and of the rows that go, not reset: a
    // column whose key stays keeps its place.
    void Regroup(const std::vector<TGridColumnDef>& columns, const std::vector<int>& source);

    // How many rows hold data (the table always shows at least one, empty, row).
    int DataRowCount() const { return static_cast<int>(m_store.RowCount()); }
    int VariableCount() const { return static_cast<int>(m_columns.size()); }
    bool HasColumns() const { return m_hasColumns; }
    bool Photogate() const { return m_photogate; }
    // True once rows were dropped at the row limit since the last clear.
    bool RowsCut() const { return m_rowsCut; }
    const TGridColumnDef& Column(int variable) const { return m_columns[static_cast<std::size_t>(variable)]; }

    // A cell as shown ("" when empty); a header cell for row -1.
    QString CellText(int row, int column) const;
    // The stored number of a cell (NaN when empty), and the time of a data row in
    // microseconds from its run's time zero (its time key, unless the run kept points
    // from before its trigger).
    double CellValue(int row, int column) const;
    std::int64_t RowKey(int row) const;
    void SetCellValue(int row, int column, double value);

    // Editing: whether the table takes typed values, and who stores them.
    void SetEditable(bool editable) { m_editable = editable; }
    bool CanEdit(int row, int column) const;
    using TCommit = std::function<void(int row, int column, const QString& text)>;
    void SetCommit(TCommit commit) { m_commit = std::move(commit); }
    void SetFixedColor(const QColor& color) { m_fixedColor = color; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void RowsCutChanged(bool cut);

private:
    void AppendSamples(const TMDRealArray& rows);
    // The first row whose time key is above `key`.
    std::size_t RowAfter(std::int64_t key) const;
    void AppendListing(const TMDRealArray& rows);
    QString Format(int column) const;
    void NoteCut();
    // Removes the rows at the indices of `gone` (ascending) and tells the views.
    void dropRows(const std::vector<std::size_t>& gone);
    // Closes up the store over the stretches of rows [first, last] (ascending).
    void closeUp(const std::vector<std::pair<std::size_t, std::size_t>>& stretches);

    // More stretches of gone rows than this are told as a reset.
    static constexpr std::size_t kMaxRemovedStretches = 64;

    std::vector<TGridColumnDef> m_columns;
    bool m_hasColumns = false;
    bool m_photogate = false;
    bool m_editable = false;
    bool m_rowsCut = false;
    // Per row: the time key, the time cell, then one cell per variable.
    TGridRowStore m_store;
    // While Regroup moves columns: the store cell each shown variable reads (-1:
    // none). Empty otherwise.
    std::vector<int> m_shownFrom;
    // The change listing: when the last listed state began, the level whose time is
    // still owed to the last listed row, and the current level.
    double m_listBase = 0.0;
    double m_listPrevious = 0.0;
    double m_listCurrent = 0.0;
    TCommit m_commit;
    QColor m_fixedColor;
};

// Display text of a number in a table cell: the format, with "," for "." in Russian.
QString GridNumberText(const QString& format, double value);

} // namespace qlx
