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
    // The header row counts as a row of the table.
    if (DataRowCount() + 1 > kMaxGridRows) {
        NoteCut();
        return;
    }
    if (m_photogate)
        AppendListing(rows);
    else
        AppendSamples(rows);
}

void TGridModel::AppendSamples(const TMDRealArray& rows)
{
    const int before = DataRowCount();
    const std::size_t width = m_columns.size() + 1;
    for (const TMDReal& source : rows) {
        double* row = m_store.AppendRow(kEmptyValue);
        if (source.empty())
            continue;
        row[0] = static_cast<double>(MicrosecondsOf(source[0]));
        const std::size_t n = std::min(width, source.size());
        for (std::size_t j = 0; j < n; ++j)
            row[j + 1] = source[j];
    }
    const int after = DataRowCount();
    // The empty row shown before the first data becomes the first data row.
    const int firstNew = before == 0 ? 1 : before;
    if (before == 0)
        Q_EMIT dataChanged(index(0, 0), index(0, columnCount() - 1));
    if (after > firstNew) {
        beginInsertRows({}, firstNew, after - 1);
        endInsertRows();
    }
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
