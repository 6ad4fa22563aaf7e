// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTimer;
class QWidget;

namespace qlx {

class TColumnObject;
class TWorkBook;

// The formula column editor "公式编辑": lists every column, adds formula, sequence
// and edited columns, deletes columns nothing depends on, and edits a column's name,
// unit and decimals.
class TFrmEquation : public QDialog {
    Q_OBJECT
public:
    enum Kind { FormulaKind, SequenceKind, EditedKind };

    explicit TFrmEquation(TWorkBook& workbook, QWidget* parent = nullptr);

    // Rebuilds the table when the number of columns changed.
    void Refresh();
    // The add button: checks in order, then creates and computes the column.
    bool AddColumn();
    // The delete button: refuses a variable some formula reads.
    bool DeleteCurrent();
    // Edit of the current row through TFrmVariable.
    void EditCurrent();

    // Told of every column added, so the open tables show it at once.
    std::function<void(const QString& varName)> OnColumnAdded;
    // Draws a column in the chart at once; with it set, the dialog offers to plot
    // the selected column (a column just added is selected).
    void SetPlotter(std::function<bool(const QString& varName)> plot);
    bool PlotCurrent();
    QPushButton* PlotButton() const { return m_plot; }

    QTableView* Table() const { return m_table; }
    QStandardItemModel* Rows() const { return m_rows; }
    QLineEdit* VarNameEdit() const { return m_varName; }
    QLineEdit* NameEdit() const { return m_name; }
    QComboBox* UnitEdit() const { return m_unit; }
    QComboBox* DecimalsBox() const { return m_decimals; }
    QComboBox* TypeBox() const { return m_type; }
    QLineEdit* FormulaEdit() const { return m_formula; }
    QComboBox* SyncBox() const { return m_sync; }
    QLineEdit* BeginEdit() const { return m_begin; }
    QLineEdit* UpdateEdit() const { return m_update; }
    QPushButton* DeleteButton() const { return m_delete; }
    QWidget* FormulaPanel() const { return m_pnlFunc; }
    QWidget* IncreasePanel() const { return m_pnlIncrease; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitColumns();
    void AppendRow(const TColumnObject& column);
    void TypeChanged();
    void CurrentRowChanged();
    QString CurrentVarName() const;

    TWorkBook& m_workbook;
    QTableView* m_table;
    QStandardItemModel* m_rows;
    QLineEdit* m_varName;
    QLineEdit* m_name;
    QComboBox* m_unit;
    QComboBox* m_decimals;
    QComboBox* m_type;
    QWidget* m_pnlFunc;
    QLineEdit* m_formula;
    QWidget* m_pnlIncrease;
    QComboBox* m_sync;
    QLineEdit* m_begin;
    QLineEdit* m_update;
    QPushButton* m_add;
    QPushButton* m_delete;
    QPushButton* m_exit;
    QPushButton* m_plot;
    std::function<bool(const QString&)> m_plotter;
    QMenu* m_menu;
    QTimer* m_timer;
};

} // namespace qlx
