// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TGridModel.h"

#include "base/ShownNumber.h"
#include "engine/columns/TDataTable.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uFormatFloat.h"
#include "engine/core/uPubFunction.h"

#include <QBrush>

#include <algorithm>
#include <cmath>
#include <ranges>

namespace qlx {

namespace {
const QString kTimeFormat = QStringLiteral("0.0000");
const QString kListingTimeFormat = QStringLiteral("0.000000");
const QString kListingValueFormat = QStringLiteral("0");

std::int64_t MicrosecondsOf(double seconds)
{
    // Rows carry the time in seconds; every time is a whole number of microseconds
    // within 2^32 of time zero (before it for the points kept before a trigger), so
    // rounding gives it back exactly.
    const double us = std::nearbyint(seconds * 1e6);
    if (!(us >= -4294967295.0))
        return us != us ? 0 : -4294967295ll;
    return us >= 4294967295.0 ? 4294967295ll : static_cast<std::int64_t>(us);
}
} // namespace

QString GridNumberText(const QString& format, double value)
{
    return ShownNumber(FormatFloat(format, value));
}

TGridModel::TGridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
    m_store.Reset(2);
}

void TGridModel::SetColumns(const std::vector<TGridColumnDef>& columns, bool photogate)
{
    beginResetModel();
    m_columns = columns;
    m_hasColumns = true;
    m_photogate = photogate;
    m_store.Reset(m_columns.size() + 2);
    m_rowsCut = false;
    m_listBase = m_listPrevious = m_listCurrent = 0.0;
    endResetModel();
    Q_EMIT RowsCutChanged(false);
}

void TGridModel::Clear()
{
    beginResetModel();
    m_store.Reset(m_columns.size() + 2);
    m_listBase = m_listPrevious = m_listCurrent = 0.0;
    const bool wasCut = m_rowsCut;
    m_rowsCut = false;
    endResetModel();
    if (wasCut)
        Q_EMIT RowsCutChanged(false);
}

void TGridModel::NoteCut()
{
    if (m_rowsCut)
        return;
    m_rowsCut = true;
    Q_EMIT RowsCutChanged(true);
}

void TGridModel::Append(const TMDRealArray& rows)
{
    if (rows.empty() || !m_hasColumns || m_columns.empty())
        return;
    if (!m_photogate) {
        AppendSamples(rows);
        return;
    }
    // The header row counts as a row of the table.
    if (DataRowCount() + 1 > kMaxGridRows) {
        NoteCut();
        return;
    }
    AppendListing(rows);
}

std::size_t TGridModel::RowAfter(std::int64_t key) const
{
    std::size_t low = 0;
    std::size_t high = m_store.RowCount();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (static_cast<std::int64_t>(m_store.Row(middle)[0]) <= key)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void TGridModel::AppendSamples(const TMDRealArray& rows)
{
    const int before = DataRowCount();
    // The header row counts as a row of the table; rows already shown still take
    // their cells from other runs.
    const bool full = before + 1 > kMaxGridRows;
    const std::size_t width = m_columns.size() + 1;
    std::size_t changedFrom = m_store.RowCount();
    std::size_t changedTo = 0;
    // Rows whose time falls between shown rows: where each goes, in the rows as they are.
    std::vector<std::pair<std::size_t, const TMDReal*>> between;
    bool cut = false;
    for (const TMDReal& source : rows) {
        if (source.empty())
            continue;
        const std::int64_t key = MicrosecondsOf(source[0]);
        const std::size_t n = std::min(width, source.size());
        const std::size_t count = m_store.RowCount();
        // Mostly past the last row: no search then.
        const bool last = count == 0 || static_cast<std::int64_t>(m_store.Row(count - 1)[0]) < key;
        const std::size_t after = last ? count : RowAfter(key);
        // The last shown row of this time takes the cells when they are all free
        // there: a column's own rows of one time stay rows of their own.
        if (after > 0) {
            double* row = m_store.Row(after - 1);
            if (static_cast<std::int64_t>(row[0]) == key) {
                bool free = true;
                for (std::size_t j = 1; j < n && free; ++j)
                    free = std::isnan(source[j]) || std::isnan(row[j + 1]);
                if (free) {
                    for (std::size_t j = 1; j < n; ++j)
                        if (!std::isnan(source[j]))
                            row[j + 1] = source[j];
                    if (after - 1 < static_cast<std::size_t>(before)) {
                        changedFrom = std::min(changedFrom, after - 1);
                        changedTo = std::max(changedTo, after - 1);
                    }
                    continue;
                }
            }
        }
        if (full) {
            cut = true;
            continue;
        }
        if (after < count) {
            between.emplace_back(after, &source);
            continue;
        }
        double* row = m_store.AppendRow(kEmptyValue);
        row[0] = static_cast<double>(key);
        for (std::size_t j = 0; j < n; ++j)
            row[j + 1] = source[j];
    }
    if (cut)
        NoteCut();
    if (!between.empty()) {
        // Rows between shown rows (a run at another rate, or one that kept points
        // from before its trigger): the rows are laid out again in time order.
        beginResetModel();
        TGridRowStore merged;
        merged.Reset(m_store.Stride());
        std::size_t next = 0;
        const auto place = [&](const TMDReal& source) {
            double* row = merged.AppendRow(kEmptyValue);
            row[0] = static_cast<double>(MicrosecondsOf(source[0]));
            const std::size_t n = std::min(width, source.size());
            for (std::size_t j = 0; j < n; ++j)
                row[j + 1] = source[j];
        };
        for (std::size_t r = 0; r < m_store.RowCount(); ++r) {
            for (; next < between.size() && between[next].first == r; ++next)
                place(*between[next].second);
            const double* row = m_store.Row(r);
            std::copy(row, row + m_store.Stride(), merged.AppendRow(kEmptyValue));
        }
        for (; next < between.size(); ++next)
            place(*between[next].second);
        m_store = std::move(merged);
        endResetModel();
        return;
    }
    if (changedFrom <= changedTo)
        Q_EMIT dataChanged(index(static_cast<int>(changedFrom), 0),
                           index(static_cast<int>(changedTo), columnCount() - 1));
    const int after = DataRowCount();
    // The empty row shown before the first data becomes the first data row.
    const int firstNew = before == 0 ? 1 : before;
    if (before == 0 && after > 0)
        Q_EMIT dataChanged(index(0, 0), index(0, columnCount() - 1));
    if (after > firstNew) {
        beginInsertRows({}, firstNew, after - 1);
        endInsertRows();
    }
}

void TGridModel::Regroup(const std::vector<TGridColumnDef>& columns, const std::vector<int>& source)
{
    const std::size_t oldCount = m_columns.size();
    const std::size_t newCount = columns.size();
    const std::size_t stride = newCount + 2;
    const auto from = [&](std::size_t j) {
        return j < source.size() && source[j] >= 0 && static_cast<std::size_t>(source[j]) < oldCount
                   ? static_cast<std::size_t>(source[j]) + 2
                   : 0;
    };
    // The new cells, every row kept for now: the views are told of the rows that
    // go only once the columns are in place.
    TGridRowStore regrouped;
    regrouped.Reset(stride);
    std::vector<std::size_t> gone;
    for (std::size_t r = 0; r < m_store.RowCount(); ++r) {
        const double* old = m_store.Row(r);
        double* row = regrouped.AppendRow(kEmptyValue);
        row[0] = old[0];
        row[1] = old[1];
        bool any = false;
        for (std::size_t j = 0; j < newCount; ++j) {
            if (from(j) != 0) {
                row[j + 2] = old[from(j)];
                any = any || !std::isnan(row[j + 2]);
            }
        }
        if (!any)
            gone.push_back(r);
    }

    // A column that keeps its key keeps its place on screen (its width, the
    // selection); the others leave or come. Keys are matched in their order.
    std::vector<int> oldOf(newCount, -1);
    std::vector<bool> stays(oldCount, false);
    for (std::size_t j = 0, next = 0; j < newCount && next < oldCount; ++j) {
        for (std::size_t k = next; k < oldCount; ++k) {
            if (m_columns[k].Key.compare(columns[j].Key, Qt::CaseInsensitive) == 0) {
                oldOf[j] = static_cast<int>(k);
                stays[k] = true;
                next = k + 1;
                break;
            }
        }
    }
    // While columns leave and come the cells are read through the old rows.
    m_shownFrom.clear();
    for (std::size_t k = 0; k < oldCount; ++k)
        m_shownFrom.push_back(static_cast<int>(k) + 2);
    for (std::size_t k = oldCount; k-- > 0;) {
        if (stays[k])
            continue;
        std::size_t first = k;
        while (first > 0 && !stays[first - 1])
            --first;
        beginRemoveColumns({}, static_cast<int>(first) + 2, static_cast<int>(k) + 2);
        m_columns.erase(m_columns.begin() + static_cast<std::ptrdiff_t>(first),
                        m_columns.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        m_shownFrom.erase(m_shownFrom.begin() + static_cast<std::ptrdiff_t>(first),
                          m_shownFrom.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        endRemoveColumns();
        k = first;
    }
    for (std::size_t j = 0; j < newCount; ++j) {
        if (oldOf[j] >= 0)
            continue;
        std::size_t last = j;
        while (last + 1 < newCount && oldOf[last + 1] < 0)
            ++last;
        beginInsertColumns({}, static_cast<int>(j) + 2, static_cast<int>(last) + 2);
        m_columns.insert(m_columns.begin() + static_cast<std::ptrdiff_t>(j),
                         columns.begin() + static_cast<std::ptrdiff_t>(j),
                         columns.begin() + static_cast<std::ptrdiff_t>(last) + 1);
        m_shownFrom.insert(m_shownFrom.begin() + static_cast<std::ptrdiff_t>(j), last - j + 1, -1);
        endInsertColumns();
        j = last;
    }

    // The columns stand where they will; now their cells and headers.
    const int rowsBefore = rowCount();
    m_store = std::move(regrouped);
    m_shownFrom.clear();
    bool cellsChanged = false;
    bool headersChanged = false;
    for (std::size_t j = 0; j < newCount; ++j) {
        cellsChanged =
            cellsChanged || (oldOf[j] < 0 ? from(j) != 0 : from(j) != static_cast<std::size_t>(oldOf[j]) + 2);
        headersChanged = headersChanged || m_columns[j].Header != columns[j].Header ||
                         m_columns[j].UserEdited != columns[j].UserEdited;
    }
    m_columns = columns;
    m_hasColumns = true;
    m_listBase = m_listPrevious = m_listCurrent = 0.0;
    // The row number and time show only beside variables.
    const int firstShown = (oldCount == 0) != (newCount == 0) ? 0 : 2;
    if (firstShown == 0 || (newCount > 0 && cellsChanged))
        Q_EMIT dataChanged(index(0, firstShown), index(rowsBefore - 1, columnCount() - 1));
    if (firstShown == 0 || (newCount > 0 && headersChanged))
        Q_EMIT headerDataChanged(Qt::Horizontal, firstShown, columnCount() - 1);
    dropRows(gone);
}

void TGridModel::dropRows(const std::vector<std::size_t>& gone)
{
    if (gone.empty())
        return;
    // Rows left without a value close up, the last stretch first, so that each
    // stretch moves only the rows behind it.
    std::vector<std::pair<std::size_t, std::size_t>> stretches;
    for (const std::size_t row : gone) {
        if (!stretches.empty() && stretches.back().second + 1 == row)
            stretches.back().second = row;
        else
            stretches.emplace_back(row, row);
    }
    if (stretches.size() > kMaxRemovedStretches) {
        // Rows gone all over (a run at a rate of its own): laid out anew in one go.
        beginResetModel();
        closeUp(stretches);
        endResetModel();
        return;
    }
    for (std::size_t k = stretches.size(); k-- > 0;) {
        const std::size_t first = stretches[k].first;
        const std::size_t last = stretches[k].second;
        // The table always shows a row: the last data row going leaves it empty.
        const bool all = first == 0 && m_store.RowCount() == last + 1;
        if (all) {
            if (last > 0)
                beginRemoveRows({}, 1, static_cast<int>(last));
            m_store.Truncate(0);
            if (last > 0)
                endRemoveRows();
            Q_EMIT dataChanged(index(0, 0), index(0, columnCount() - 1));
            continue;
        }
        beginRemoveRows({}, static_cast<int>(first), static_cast<int>(last));
        closeUp({{first, last}});
        endRemoveRows();
    }
}

void TGridModel::closeUp(const std::vector<std::pair<std::size_t, std::size_t>>& stretches)
{
    const std::size_t stride = m_store.Stride();
    std::size_t written = stretches.front().first;
    std::size_t read = written;
    for (const auto& stretch : stretches) {
        for (; read < stretch.first; ++read, ++written)
            std::copy(m_store.Row(read), m_store.Row(read) + stride, m_store.Row(written));
        read = stretch.second + 1;
    }
    for (; read < m_store.RowCount(); ++read, ++written)
        std::copy(m_store.Row(read), m_store.Row(read) + stride, m_store.Row(written));
    m_store.Truncate(written);
}

void TGridModel::AppendListing(const TMDRealArray& rows)
{
    const int before = DataRowCount();
    int firstChanged = before;
    for (const TMDReal& source : rows) {
        if (source.empty())
            continue;
        const double time = source[0];
        double* listed = nullptr;
        for (std::size_t j = 0; j < source.size() && j <= m_columns.size(); ++j) {
            const double value = source[j];
            if (std::isnan(value))
                continue;
            if (j == 0) {
                // The state listed last ended with this sample: its row gets the time
                // it lasted.
                if (m_listPrevious != m_listCurrent) {
                    if (m_store.RowCount() > 0) {
                        const int last = DataRowCount() - 1;
                        m_store.Row(static_cast<std::size_t>(last))[1] = time - m_listBase;
                        firstChanged = std::min(firstChanged, last);
                    }
                    m_listBase = time;
                    m_listPrevious = m_listCurrent;
                }
                continue;
            }
            if (value == m_listCurrent)
                continue;
            if (!listed) {
                listed = m_store.AppendRow(kEmptyValue);
                listed[0] = static_cast<double>(MicrosecondsOf(time));
            }
            listed[j + 1] = value;
            m_listCurrent = value;
        }
    }
    const int after = DataRowCount();
    if (firstChanged < before || (before == 0 && after > 0))
        Q_EMIT dataChanged(index(before == 0 ? 0 : firstChanged, 0), index(std::max(before - 1, 0), columnCount() - 1));
    const int firstNew = before == 0 ? 1 : before;
    if (after > firstNew) {
        beginInsertRows({}, firstNew, after - 1);
        endInsertRows();
    }
}

QString TGridModel::Format(int column) const
{
    if (column == 1)
        return m_photogate ? kListingTimeFormat : kTimeFormat;
    if (m_photogate)
        return kListingValueFormat;
    return m_columns[static_cast<std::size_t>(column - 2)].Format;
}

int TGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : std::max(1, DataRowCount());
}

int TGridModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_columns.empty() ? 2 : static_cast<int>(m_columns.size()) + 2;
}

double TGridModel::CellValue(int row, int column) const
{
    if (column >= 2 && !m_shownFrom.empty()) {
        // Columns are leaving or coming: the cells are the old rows'.
        if (column - 2 >= static_cast<int>(m_shownFrom.size()) || m_shownFrom[static_cast<std::size_t>(column - 2)] < 0)
            return kEmptyValue;
        column = m_shownFrom[static_cast<std::size_t>(column - 2)];
    }
    if (row < 0 || row >= DataRowCount() || column < 1 || column >= static_cast<int>(m_store.Stride()))
        return kEmptyValue;
    return m_store.Row(static_cast<std::size_t>(row))[column];
}

std::int64_t TGridModel::RowKey(int row) const
{
    if (row < 0 || row >= DataRowCount())
        return 0;
    return static_cast<std::int64_t>(m_store.Row(static_cast<std::size_t>(row))[0]);
}

void TGridModel::SetCellValue(int row, int column, double value)
{
    if (row < 0 || row >= DataRowCount() || column < 1 || column >= static_cast<int>(m_store.Stride()))
        return;
    m_store.Row(static_cast<std::size_t>(row))[column] = value;
    Q_EMIT dataChanged(index(row, column), index(row, column));
}

QString TGridModel::CellText(int row, int column) const
{
    // The exported text keeps the time's bare name; the header on screen adds its unit.
    if (row < 0 && column == 1 && !m_columns.empty())
        return LangTexts().UGridViewForm_Time;
    if (row < 0)
        return headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    if (m_columns.empty() || row >= DataRowCount())
        return {};
    if (column == 0)
        return QString::number(row + 1);
    const double value = CellValue(row, column);
    if (std::isnan(value))
        return {};
    return GridNumberText(Format(column), value);
}

QVariant TGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return CellText(index.row(), index.column());
    case Qt::AccessibleTextRole: {
        // A screen reader moving through the cells hears which column a number is
        // in, with its unit, as a sighted reader sees it in the header.
        const QString header = headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString();
        const QString text = CellText(index.row(), index.column());
        return text.isEmpty() ? header : header + QStringLiteral(": ") + text;
    }
    case Qt::EditRole: {
        // The editor starts from the stored number, not from the rounded cell text.
        const double value = CellValue(index.row(), index.column());
        if (std::isnan(value))
            return QString();
        return ShownNumber(QString::number(value, 'g', 15));
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::BackgroundRole:
        if (index.column() == 0 && m_fixedColor.isValid())
            return QBrush(m_fixedColor);
        return {};
    default:
        return {};
    }
}

QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || m_columns.empty())
        return role == Qt::DisplayRole && orientation == Qt::Horizontal ? QVariant(QString()) : QVariant();
    if (role == Qt::DisplayRole) {
        if (section == 0)
            return LangTexts().UGridViewForm_Index;
        // The time carries its unit as the chart's time axis does.
        if (section == 1)
            return CaptionWithUnit(LangTexts().UGridViewForm_Time, LangTexts().Unit_Second, QString());
        if (section - 2 < VariableCount())
            return Column(section - 2).Header;
        return {};
    }
    if (role == Qt::ForegroundRole && section >= 2 && section - 2 < VariableCount() && Column(section - 2).UserEdited)
        return QBrush(Qt::blue);
    return {};
}

bool TGridModel::CanEdit(int row, int column) const
{
    if (!m_editable || row < 0 || row >= DataRowCount() || column < 2 || column - 2 >= VariableCount())
        return false;
    if (!Column(column - 2).UserEdited)
        return false;
    // A row that holds no value of another variable is not edited.
    for (int c = 2; c < columnCount(); ++c) {
        if (c != column && !std::isnan(CellValue(row, c)))
            return true;
    }
    return false;
}

Qt::ItemFlags TGridModel::flags(const QModelIndex& index) const
{
    // The root is no cell.
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.isValid() && CanEdit(index.row(), index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !CanEdit(index.row(), index.column()) || !m_commit)
        return false;
    m_commit(index.row(), index.column(), value.toString());
    return true;
}

} // namespace qlx
