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
    beginResetModel();
    const std::size_t stride = columns.size() + 2;
    const auto from = [&](std::size_t j) {
        return j < source.size() && source[j] >= 0 && static_cast<std::size_t>(source[j]) < m_columns.size()
                   ? static_cast<std::size_t>(source[j]) + 2
                   : 0;
    };
    bool inPlace = stride == m_store.Stride();
    for (std::size_t j = 0; j < columns.size() && inPlace; ++j)
        inPlace = from(j) == 0 || from(j) == j + 2;
    if (inPlace) {
        // The same columns, some emptied: the rows stay where they are, and only
        // those left without a value close up.
        std::vector<std::size_t> emptied;
        std::vector<std::size_t> kept;
        for (std::size_t j = 0; j < columns.size(); ++j)
            (from(j) == 0 ? emptied : kept).push_back(j + 2);
        std::size_t written = 0;
        for (std::size_t r = 0; r < m_store.RowCount(); ++r) {
            double* row = m_store.Row(r);
            const bool any = std::any_of(kept.begin(), kept.end(), [&](std::size_t c) { return !std::isnan(row[c]); });
            if (!any)
                continue;
            for (const std::size_t c : emptied)
                row[c] = kEmptyValue;
            if (written != r)
                std::copy(row, row + stride, m_store.Row(written));
            ++written;
        }
        m_store.Truncate(written);
    } else {
        TGridRowStore regrouped;
        regrouped.Reset(stride);
        for (std::size_t r = 0; r < m_store.RowCount(); ++r) {
            const double* old = m_store.Row(r);
            bool any = false;
            for (std::size_t j = 0; j < columns.size() && !any; ++j)
                any = from(j) != 0 && !std::isnan(old[from(j)]);
            if (!any)
                continue;
            double* row = regrouped.AppendRow(kEmptyValue);
            row[0] = old[0];
            row[1] = old[1];
            for (std::size_t j = 0; j < columns.size(); ++j)
                if (from(j) != 0)
                    row[j + 2] = old[from(j)];
        }
        m_store = std::move(regrouped);
    }
    m_columns = columns;
    m_hasColumns = true;
    m_listBase = m_listPrevious = m_listCurrent = 0.0;
    endResetModel();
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
