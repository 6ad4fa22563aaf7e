// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The controller's data table: a model straight over a series' X and Y vectors, so
// a table of a million points costs nothing until rows are painted. Row r shows
// point r; columns are the row number, X and Y in their display formats.

#include <QAbstractTableModel>
#include <QPointer>
#include <QString>

namespace qlx {

class TRtSeries;

class TSeriesTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TSeriesTableModel(QObject* parent = nullptr);

    void SetSeries(TRtSeries* series, const QString& xCaption, const QString& yCaption, const QString& xFormat,
                   const QString& yFormat);
    TRtSeries* Series() const { return m_series.data(); }
    // Brings the row count up to the series' points (a live point arrived).
    void SyncRows();
    void SetEditable(bool editable) { m_editable = editable; }
    bool Editable() const { return m_editable; }
    QString XFormat() const { return m_xFormat; }
    QString YFormat() const { return m_yFormat; }
    int PointCount() const;
    QString CellText(int row, int column) const;

    // Row operations on the series' vectors; false when the series' data cannot change.
    bool AppendPoint();
    bool InsertPoint(int row);
    bool DeletePoint(int row);

    // Every row, captions first, each cell followed by a TAB, lines ending CR LF.
    QByteArray ExportText() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    QPointer<TRtSeries> m_series;
    QString m_xCaption, m_yCaption;
    QString m_xFormat = QStringLiteral("0.0000"), m_yFormat = QStringLiteral("0.0000");
    int m_rows = 0;
    bool m_editable = false;
};

} // namespace qlx
