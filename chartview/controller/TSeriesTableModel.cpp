// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TSeriesTableModel.h"

#include "base/ShownNumber.h"
#include "chart/TRtSeries.h"
#include "chart/math/TRtRealVector.h"
#include "chartview/frame/TSerieManager.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uFormatFloat.h"
#include "engine/core/uMsgBox.h"
#include "engine/core/uStrictNumber.h"

namespace qlx {

// The model starts with no series, so PointCount is 0 and the view shows one blank row until
// SetSeries is called.
TSeriesTableModel::TSeriesTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{ }

void TSeriesTableModel::SetSeries(TRtSeries* series, const QString& xCaption, const QString& yCaption,
                                  const QString& xFormat, const QString& yFormat)
{
    // The series, captions and formats all change together, so the whole model is reset rather
    // than signalled row by row. m_rows caches the point count so that rowCount never has to read
    // the vectors.
    beginResetModel();
    m_series = series;
    m_xCaption = xCaption;
    m_yCaption = yCaption;
    m_xFormat = xFormat;
    m_yFormat = yFormat;
    m_rows = PointCount();
    endResetModel();
}

// Points are counted as the shorter of the two vectors. For example, 10 X values and 8 Y values
// give 8 rows. A missing series or vector gives 0.
int TSeriesTableModel::PointCount() const
{
    if (!m_series || !m_series->XData() || !m_series->YData())
        return 0;
    return std::min(m_series->XData()->Count(), m_series->YData()->Count());
}

void TSeriesTableModel::SyncRows()
{
    // Growth inserts only the new rows, so views keep their scroll position and selection. For
    // example, with m_rows 5 and n 7, rows 5 and 6 are inserted. A shrink resets the model
    // instead, because the count alone cannot tell which rows went.
    const int n = PointCount();
    if (n > m_rows) {
        beginInsertRows({}, m_rows, n - 1);
        m_rows = n;
        endInsertRows();
    } else if (n < m_rows) {
        beginResetModel();
        m_rows = n;
        endResetModel();
    }
}

int TSeriesTableModel::rowCount(const QModelIndex& parent) const
{
    // An empty series still shows one blank row under the captions.
    return parent.isValid() ? 0 : std::max(m_rows, 1);
}

int TSeriesTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QString TSeriesTableModel::CellText(int row, int column) const
{
    // Gives empty text for the blank row of an empty series (row 0 with m_rows 0). It does the
    // same for rows the vectors no longer hold because they shrank before SyncRows ran.
    if (row < 0 || row >= m_rows || row >= PointCount())
        return {};
    switch (column) {
    case 0:
        // Row numbers shown to the user start at 1.
        return QString::number(row + 1);
    case 1:
        return ShownNumber(FormatFloat(m_xFormat, m_series->XData()->GetValue(row)));
    case 2:
        return ShownNumber(FormatFloat(m_yFormat, m_series->YData()->GetValue(row)));
    default:
        return {};
    }
}

QVariant TSeriesTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return CellText(index.row(), index.column());
    // Read out with the column's caption and unit, as the header shows them.
    if (role == Qt::AccessibleTextRole) {
        const QString header = headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString();
        const QString text = CellText(index.row(), index.column());
        // The blank row has no text, so it is read out as the header alone.
        return text.isEmpty() ? header : header + QStringLiteral(": ") + text;
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(index.column() == 0 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant TSeriesTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Other roles and the vertical header fall through to the base class.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case 0:
        return LangTexts().UFrameGraph2D_Index;
    case 1:
        return m_xCaption;
    case 2:
        return m_yCaption;
    default:
        return {};
    }
}

Qt::ItemFlags TSeriesTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the X and Y cells of rows backed by a point can be edited; the blank row of an empty
    // series cannot. Editing also needs the editable mode and a vector from RealVector for the X
    // data.
    if (m_editable && index.column() > 0 && index.row() < m_rows && RealVector(m_series ? m_series->XData() : nullptr))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TSeriesTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !m_editable || !index.isValid() || index.column() < 1 || index.row() >= m_rows)
        return false;
    const QString text = value.toString();
    // Opening and leaving a cell unchanged writes nothing: the shown text is rounded.
    if (text == CellText(index.row(), index.column()))
        return false;
    // Text that ParseStrictNumber rejects shows an error, and the cell keeps its old value.
    const std::optional<double> typed = ParseStrictNumber(text);
    if (!typed) {
        ShowError(tr("“%1”不是有效的数值。").arg(text));
        return false;
    }
    TRtCustomRealVector* vector = index.column() == 1 ? m_series->XData() : m_series->YData();
    if (!vector)
        return false;
    // After a value is written, the series gets InvalidateData, as after every row operation here.
    vector->SetValue(index.row(), *typed);
    m_series->InvalidateData();
    Q_EMIT dataChanged(index, index);
    return true;
}

bool TSeriesTableModel::AppendPoint()
{
    // Both vectors must come back from RealVector, otherwise nothing changes. The new point is (0,
    // 0), and m_rows is recounted between the begin and end of the insert.
    TRtRealVector* x = m_series ? RealVector(m_series->XData()) : nullptr;
    TRtRealVector* y = m_series ? RealVector(m_series->YData()) : nullptr;
    if (!x || !y)
        return false;
    beginInsertRows({}, m_rows, m_rows);
    x->Add(0);
    y->Add(0);
    m_rows = PointCount();
    endInsertRows();
    m_series->InvalidateData();
    return true;
}

bool TSeriesTableModel::InsertPoint(int row)
{
    TRtRealVector* x = m_series ? RealVector(m_series->XData()) : nullptr;
    TRtRealVector* y = m_series ? RealVector(m_series->YData()) : nullptr;
    // A row equal to m_rows is accepted and adds the point at the end, as AppendPoint does.
    if (!x || !y || row < 0 || row > m_rows)
        return false;
    beginInsertRows({}, row, row);
    x->Insert(row, 0);
    y->Insert(row, 0);
    m_rows = PointCount();
    endInsertRows();
    // The row numbers below the new row move on.
    Q_EMIT dataChanged(index(row, 0), index(m_rows - 1, 0));
    m_series->InvalidateData();
    return true;
}

bool TSeriesTableModel::DeletePoint(int row)
{
    TRtRealVector* x = m_series ? RealVector(m_series->XData()) : nullptr;
    TRtRealVector* y = m_series ? RealVector(m_series->YData()) : nullptr;
    if (!x || !y || row < 0 || row >= m_rows)
        return false;
    beginRemoveRows({}, row, row);
    x->Delete(row);
    y->Delete(row);
    m_rows = PointCount();
    endRemoveRows();
    // The rows below move up one, so their numbers change. Deleting the last row leaves row equal
    // to m_rows, and then there is nothing to renumber.
    if (row < m_rows)
        Q_EMIT dataChanged(index(row, 0), index(m_rows - 1, 0));
    m_series->InvalidateData();
    return true;
}

QByteArray TSeriesTableModel::ExportText() const
{
    QByteArray out;
    const QByteArray tab("\t"), eol("\r\n");
    out += m_xCaption.toUtf8() + tab + m_yCaption.toUtf8() + tab + eol;
    // rowCount counts the blank row, so an empty series exports the caption line and then a line
    // of two empty cells, each followed by a TAB.
    const int rows = rowCount();
    for (int r = 0; r < rows; ++r)
        out += CellText(r, 1).toUtf8() + tab + CellText(r, 2).toUtf8() + tab + eol;
    return out;
}

} // namespace qlx
