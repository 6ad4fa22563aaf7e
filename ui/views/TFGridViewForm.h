// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "engine/storeddata/TCsvTable.h"
#include "engine/views/IViewWindows.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QTableView;
class QToolButton;

namespace qlx {

class TGridModel;
class TGridSerie;
struct TGridColumnDef;

// The data table of a "GRID" view: a row number, the time and one column per
// variable, filled as rows arrive. In the variable editor it is editable: user
// variables are added, deleted and typed into cell by cell.
//
// Threads: main thread only (the view's delivery queue brings rows here).
class TFGridViewForm : public QWidget, public IGridWindow {
    Q_OBJECT
public:
    explicit TFGridViewForm(QWidget* parent = nullptr);
    ~TFGridViewForm() override;

    // IGridWindow
    void Dock(QObject* parent) override;
    void SetView(TView* view, TWorkBook* workbook) override;
    int AddColumns(TGridSerie& serie) override;
    void AppendData(const TMDRealArray& rows) override;
    void ClearGrid() override;

    void SetEditable(bool editable);
    bool Editable() const { return m_editable; }
    // Creates the view's grid series when it has none.
    void EnsureSeries();
    // Shows every column of the workbook.
    void ShowAllColumns();
    // A column just made shows at the end of the table (once).
    void ShowNewColumn(const QString& varName);
    // The columns again from the series, after its keys or their columns changed
    // elsewhere (runs kept, renamed or deleted). Cells of a column that only grew,
    // and of a run just kept, stay; the rest are read anew.
    void Reload();
    // Every column and row read anew.
    void ReloadWhole();
    // Rows added to the shown columns since they were last read, shown now.
    void FetchNew();
    // A run's start: the columns `settled` answers true for (by variable name) keep
    // their cells and go on reading where they were; the others empty and read from
    // their first row. Rows left without a value go.
    bool StartOverKeeping(const std::function<bool(const QString& varName)>& settled) override;

    // The tool bar's actions.
    void ChooseColumns();
    void AddVariable();
    void DeleteVariables();
    void EditFormulas();
    // The shown columns with all their rows as an Excel workbook (.xlsx), numbers as
    // numbers at full precision.
    void ExportTable();
    // The table as shown, TAB-separated text.
    void ExportText();
    // The shown columns with all their rows as CSV, in the format the CSV button's
    // menu has ticked: "." and "," or, for spreadsheets of decimal-comma languages,
    // "," and ";". Until the person picks, the format follows the chosen language.
    void ExportCsv();
    bool CsvDecimalComma() const;
    void SetCsvDecimalComma(bool comma);
    // The number format ExportCsv writes in.
    TCsvFormat CsvFormat() const;
    // The table as ExportCsv writes it, bytes for bytes; empty without a workbook.
    QByteArray CsvBytes() const;
    // The exported columns' keys and headers and the time column's header.
    bool TableColumns(QStringList& keys, QStringList& headers, QString& timeHeader) const
    {
        return exportedColumns(keys, headers, timeHeader);
    }

    // Stores typed text into the cell's column at the row's time key, then
    // recalculates and reloads the views (after the editor has closed).
    void CommitCell(int row, int column, const QString& text);

    TGridModel* Model() const { return m_model; }
    QTableView* Grid() const { return m_grid; }
    QLabel* StatusLabel() const { return m_status; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void RebuildFromSeries();
    // The columns' headers and formats, read from the series (the caller holds the
    // view's lock), and the model rebuilt from them (without it).
    std::vector<TGridColumnDef> columnDefs(bool& photogate) const;
    void applyColumns(const std::vector<TGridColumnDef>& columns, bool photogate);
    // Every column back to its first width, at least its header's.
    void resetWidths();
    // Widens every column to at least its header's width.
    void fitHeaders();
    void ShowCut(bool cut);
    // The keys and headers of the shown columns, and the time header; false without any.
    bool exportedColumns(QStringList& keys, QStringList& headers, QString& timeHeader) const;

    TView* m_view = nullptr;
    TWorkBook* m_workbook = nullptr;
    TGridSerie* m_serie = nullptr;
    bool m_editable = false;
    bool m_reloadQueued = false;
    std::optional<bool> m_csvComma;
    TGridModel* m_model;
    QTableView* m_grid;
    QLabel* m_status;
    QToolButton* m_colSet;
    QToolButton* m_export;
    QToolButton* m_exportCsv;
    QAction* m_exportTextAction;
    QAction* m_csvPointAction;
    QAction* m_csvCommaAction;
    QToolButton* m_func;
    QToolButton* m_add;
    QToolButton* m_del;
};

} // namespace qlx
