// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrmEquation.h"

#include "TFrmVariable.h"
#include "engine/columns/TColumnManager.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/workbook/TWorkBook.h"
#include "uDecimals.h"
#include "uNumberText.h"
#include "widgets/uSeams.h"
#include "widgets/uTypedNumber.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace qlx {

namespace {
// Column indices of the rows model, in header order; FieldCount is the number of columns, and
// FieldFormula, being last, is the section the header stretches.
enum RowField { FieldVarName, FieldName, FieldUnit, FieldDecimals, FieldFormula, FieldCount };

// Maps a column's format string to its label in DecimalChoices() through the index
// DecimalsOfFormat gives; that index must lie inside the list.
QString DecimalsText(const QString& format)
{
    return DecimalChoices()[DecimalsOfFormat(format)];
}

// The validator is parented to the edit, so it lives and dies with it; ReadTypedNumber reads these
// edits in AddColumn.
QLineEdit* NumberEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setValidator(new TTypedNumberValidator(edit));
    return edit;
}
} // namespace

TFrmEquation::TFrmEquation(TWorkBook& workbook, QWidget* parent)
    : QDialog(parent)
    , m_workbook(workbook)
{
    setObjectName(QStringLiteral("FrmEquation"));
    setWindowTitle(tr("公式编辑"));
    auto* layout = new QVBoxLayout(this);

    // The model starts with no rows; Refresh rebuilds every row, while AddColumn, EditCurrent and
    // DeleteCurrent change single rows in place.
    m_rows = new QStandardItemModel(0, FieldCount, this);
    m_rows->setHorizontalHeaderLabels({tr("变量名"), tr("名称"), tr("单位"), LangTexts().UDecimalPlaces, tr("公式")});
    m_table = new QTableView(this);
    // Arrows move between cells, Tab on to the next control.
    m_table->setTabKeyNavigation(false);
    m_table->setObjectName(QStringLiteral("RzDBGrid1"));
    m_table->setModel(m_rows);
    // Cells are never edited in place: name, unit and decimals change through EditCurrent, reached
    // by double-click or the menu's first item.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_table, 1);

    auto* edits = new QWidget(this);
    auto* form = new QFormLayout(edits);
    m_varName = new QLineEdit(edits);
    m_varName->setObjectName(QStringLiteral("edtVarName"));
    m_varName->setMaxLength(10);
    m_name = new QLineEdit(edits);
    m_name->setObjectName(QStringLiteral("edtName"));
    m_name->setMaxLength(20);
    m_unit = new QComboBox(edits);
    m_unit->setObjectName(QStringLiteral("edtUnit"));
    m_unit->setEditable(true);
    m_unit->lineEdit()->setMaxLength(10);
    m_decimals = new QComboBox(edits);
    m_decimals->setObjectName(QStringLiteral("cbDecimalPlaces"));
    m_decimals->addItems(DecimalChoices());
    // The decimals box and DecimalsText share DecimalChoices(), and AddColumn turns the chosen
    // index back into a format with FormatOfDecimals.
    m_decimals->setCurrentIndex(4);
    m_type = new QComboBox(edits);
    m_type->setObjectName(QStringLiteral("edtType"));
    // Item order must match the Kind enum (0 formula, 1 sequence, 2 edited), because TypeChanged
    // and AddColumn compare currentIndex() with those values.
    m_type->addItems({tr("公式"), tr("增量"), tr("变量")});
    form->addRow(tr("变量名"), m_varName);
    form->addRow(tr("名称"), m_name);
    form->addRow(tr("单位"), m_unit);
    form->addRow(LangTexts().UDecimalPlaces, m_decimals);
    form->addRow(tr("类型"), m_type);
    layout->addWidget(edits);

    m_pnlFunc = new QWidget(this);
    m_pnlFunc->setObjectName(QStringLiteral("pnlFunc"));
    auto* funcLayout = new QFormLayout(m_pnlFunc);
    m_formula = new QLineEdit(m_pnlFunc);
    m_formula->setObjectName(QStringLiteral("edtFormula"));
    m_formula->setMaxLength(50);
    funcLayout->addRow(tr("公式"), m_formula);
    layout->addWidget(m_pnlFunc);

    m_pnlIncrease = new QWidget(this);
    m_pnlIncrease->setObjectName(QStringLiteral("pnlIncrease"));
    auto* increaseLayout = new QFormLayout(m_pnlIncrease);
    m_sync = new QComboBox(m_pnlIncrease);
    m_sync->setObjectName(QStringLiteral("edtSync"));
    m_begin = NumberEdit(m_pnlIncrease, QStringLiteral("edtBegin"));
    m_update = NumberEdit(m_pnlIncrease, QStringLiteral("edtUpdate"));
    increaseLayout->addRow(tr("同步变量"), m_sync);
    increaseLayout->addRow(tr("初始值"), m_begin);
    increaseLayout->addRow(tr("增量"), m_update);
    layout->addWidget(m_pnlIncrease);

    auto* buttons = new QHBoxLayout;
    m_add = new QPushButton(tr("增加"), this);
    m_add->setObjectName(QStringLiteral("btnAdd"));
    m_delete = new QPushButton(tr("删除"), this);
    m_delete->setObjectName(QStringLiteral("btnDelete"));
    m_exit = new QPushButton(tr("退出"), this);
    m_exit->setObjectName(QStringLiteral("btnExit"));
    m_plot = new QPushButton(tr("在图中显示"), this);
    m_plot->setObjectName(QStringLiteral("btnPlot"));
    m_plot->setToolTip(tr("把选中的列作为一条新线画进图表"));
    // Stays hidden until SetPlotter gets a non-empty function.
    m_plot->hide();
    // Enter in the fields adds the column they describe.
    m_add->setDefault(true);
    // The list order is the order on screen; the stretch inserted at index 0 afterwards pushes all
    // four buttons to the right.
    for (QPushButton* button : {m_add, m_plot, m_delete, m_exit})
        buttons->addWidget(button);
    buttons->insertStretch(0, 1);
    layout->addLayout(buttons);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    // The order of these two actions matters: the context-menu handler reaches the delete item as
    // actions().at(1).
    QAction* n1 = m_menu->addAction(tr("编辑"));
    n1->setObjectName(QStringLiteral("N1"));
    QAction* n2 = m_menu->addAction(tr("删除"));
    n2->setObjectName(QStringLiteral("N2"));

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    // Refresh runs every 50 ms once showEvent starts the timer, so columns added elsewhere appear;
    // a tick costs one GetColumnList call when the count is unchanged.
    m_timer->setInterval(50);

    connect(m_add, &QPushButton::clicked, this, [this] { AddColumn(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteCurrent(); });
    connect(m_plot, &QPushButton::clicked, this, [this] { PlotCurrent(); });
    connect(m_exit, &QPushButton::clicked, this, &QDialog::accept);
    connect(n1, &QAction::triggered, this, &TFrmEquation::EditCurrent);
    connect(n2, &QAction::triggered, this, [this] {
        // The menu item keeps the button's rule: no row, or a raw column, is not deleted.
        if (m_delete->isEnabled())
            DeleteCurrent();
    });
    connect(m_table, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
        // Index 1 is n2, the delete item; it is enabled or disabled to match the delete button
        // each time the menu opens.
        m_menu->actions().at(1)->setEnabled(m_delete->isEnabled());
        m_menu->popup(m_table->viewport()->mapToGlobal(at));
    });
    connect(m_table, &QTableView::doubleClicked, this, &TFrmEquation::EditCurrent);
    connect(m_type, &QComboBox::currentIndexChanged, this, &TFrmEquation::TypeChanged);
    // A change of decimals also calls TypeChanged, which only sets which input panel is visible.
    connect(m_decimals, &QComboBox::currentIndexChanged, this, &TFrmEquation::TypeChanged);
    // The selection model exists only once setModel has run above, so this connection has to
    // follow it.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFrmEquation::CurrentRowChanged);
    connect(m_timer, &QTimer::timeout, this, &TFrmEquation::Refresh);
    // Shows the formula panel for the starting type, index 0, before the dialog is first shown.
    TypeChanged();
    resize(640, 520);
    // Fills the table and the sync box at construction, so they hold the current columns even
    // before the dialog is shown.
    Refresh();
}

void TFrmEquation::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // This call often returns early because the count is unchanged, so fitColumns follows on its
    // own.
    Refresh();
    // The skin is on by now: its header margins count.
    fitColumns();
    m_timer->start();
}

void TFrmEquation::fitColumns()
{
    // Every column but the formula, which takes the rest of the width, is as wide as
    // its header and its values.
    for (int column = 0; column + 1 < m_rows->columnCount(); ++column)
        m_table->resizeColumnToContents(column);
}

void TFrmEquation::Refresh()
{
    const std::vector<TColumnListEntry> columns = m_workbook.Columns().GetColumnList();
    // Only a change in the number of columns causes a rebuild; EditCurrent, AddColumn and
    // DeleteCurrent change rows in place so the count stays equal to the workbook's.
    if (static_cast<int>(columns.size()) == m_rows->rowCount())
        return;
    // Table and sync box are rebuilt from the same list, so table row i and sync item i name the
    // same column.
    m_rows->removeRows(0, m_rows->rowCount());
    m_sync->clear();
    for (const TColumnListEntry& entry : columns) {
        AppendRow(*entry.Column);
        m_sync->addItem(entry.Column->VarName());
    }
    if (m_sync->count() > 0)
        m_sync->setCurrentIndex(0);
    // Making row 0 current emits currentRowChanged; the direct call below also covers an empty
    // list, where no signal fires.
    if (m_rows->rowCount() > 0)
        m_table->setCurrentIndex(m_rows->index(0, 0));
    // Headers and cells are shown whole ("Decimal places" is longer than its column's
    // values in most languages).
    fitColumns();
    CurrentRowChanged();
}

void TFrmEquation::AppendRow(const TColumnObject& column)
{
    QList<QStandardItem*> row;
    // Cells are appended in RowField order, so item(row, FieldName) and the other lookups find the
    // right cell.
    row << new QStandardItem(column.VarName()) << new QStandardItem(column.Name())
        << new QStandardItem(column.UnitLocal()) << new QStandardItem(DecimalsText(column.Info().FormatStr))
        << new QStandardItem(column.Formula());
    for (QStandardItem* item : row)
        item->setEditable(false);
    m_rows->appendRow(row);
}

void TFrmEquation::TypeChanged()
{
    // The edited kind matches neither check, so both panels are hidden.
    m_pnlFunc->setVisible(m_type->currentIndex() == FormulaKind);
    m_pnlIncrease->setVisible(m_type->currentIndex() == SequenceKind);
}

QString TFrmEquation::CurrentVarName() const
{
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid())
        return {};
    // Reads the variable-name cell of the current row; with nothing current the result is an empty
    // string.
    return m_rows->item(current.row(), FieldVarName)->text();
}

void TFrmEquation::CurrentRowChanged()
{
    const TColumnPtr column = m_workbook.FindColumn(CurrentVarName());
    // Delete needs an existing column that is not raw; plotting needs only an existing column.
    m_delete->setEnabled(column && column->Type() != kColumnTypeRaw);
    m_plot->setEnabled(column != nullptr);
}

void TFrmEquation::SetPlotter(std::function<bool(const QString& varName)> plot)
{
    m_plotter = std::move(plot);
    // An empty function hides the plot button, a set one shows it.
    m_plot->setVisible(static_cast<bool>(m_plotter));
    CurrentRowChanged();
}

bool TFrmEquation::PlotCurrent()
{
    const QString varName = CurrentVarName();
    // False with no plotter or no current row; otherwise the plotter's own result.
    return m_plotter && !varName.isEmpty() && m_plotter(varName);
}

bool TFrmEquation::AddColumn()
{
    TColumnInfo info;
    info.Type = kColumnTypeCalculated;
    info.Sensorid = 0;
    info.Name = m_name->text().trimmed();
    info.UnitLocal = m_unit->currentText().trimmed();
    // Upper-cased and then trimmed, so "  speed " is stored as "SPEED".
    info.VarName = m_varName->text().toUpper().trimmed();
    info.CollectOrder = 1;
    info.FormatStr = FormatOfDecimals(m_decimals->currentIndex());
    const int kind = m_type->currentIndex();
    if (kind == FormulaKind) {
        info.Formula = m_formula->text().toUpper().trimmed();
    } else if (kind == SequenceKind) {
        // The formula separates its arguments by commas: the numbers go in with a point,
        // whichever separator was typed.
        for (QLineEdit* edit : {m_begin, m_update}) {
            // An empty field passes this check and gives an empty argument in the formula; only
            // text that is present but unreadable stops the add, with focus on that field.
            if (!edit->text().trimmed().isEmpty() && !ReadTypedNumber(*edit)) {
                edit->setFocus();
                ShowWarning(LangTexts().UNumber_Unreadable);
                return false;
            }
        }
        // For example, sync "T", begin "0,5" and increment "2" give the formula
        // "inc(count@T,0.5,2)".
        const auto number = [](QLineEdit* edit) { return edit->text().trimmed().replace(u',', u'.'); };
        info.Formula = QStringLiteral("inc(count@") + m_sync->currentText().trimmed() + u',' + number(m_begin) + u',' +
                       number(m_update) + u')';
    } else {
        // An edited column has no formula; only its SyncVarName is set to the literal "EDITED".
        info.SyncVarName = QStringLiteral("EDITED");
    }

    // The checks run in a fixed order: name, variable name, formula, not-a-number, the
    // formula-name rule, formula syntax, duplicate. The first failure shows its message and
    // returns false with the fields kept.
    if (info.Name.isEmpty()) {
        ShowWarning(LangTexts().UFuncEdit_InputName);
        m_name->setFocus();
        return false;
    }
    if (info.VarName.isEmpty()) {
        ShowWarning(LangTexts().UFuncEdit_InputVarName);
        m_varName->setFocus();
        return false;
    }
    // A sequence formula is never empty, so in practice this stops only the formula kind with an
    // empty formula field.
    if (info.Formula.isEmpty() && kind != EditedKind) {
        ShowWarning(LangTexts().UFuncEdit_InputFormula);
        m_formula->setFocus();
        return false;
    }
    QString message;
    // On failure CheckVarNameNotNumber leaves its reason in message.
    if (!CheckVarNameNotNumber(info.VarName, message)) {
        ShowError(message);
        return false;
    }
    // A name no formula could read would make a column nothing can use.
    if (!IsFormulaVarName(info.VarName)) {
        ShowError(VarNameRuleText());
        m_varName->setFocus();
        return false;
    }
    // The checker's message is shown after the fixed prefix.
    if (kind != EditedKind && !m_workbook.CheckFormula(info.Formula, message)) {
        ShowError(LangTexts().UFuncEdit_FormulaError + message);
        return false;
    }
    if (m_workbook.ColumnExists(info.VarName)) {
        ShowError(LangTexts().UFuncEdit_VarExist);
        return false;
    }
    // The row is appended only when the workbook returns a column; in both cases the inputs are
    // cleared and everything is recalculated.
    const TColumnPtr column = m_workbook.AddColumn(info, true);
    if (column)
        AppendRow(*column);
    // Only name, unit, variable name and formula are cleared; type, decimals, sync and the
    // sequence numbers keep their values for the next add.
    m_name->clear();
    m_unit->setEditText(QString());
    m_varName->clear();
    m_formula->clear();
    m_name->setFocus();
    // Recalculates every column after the add, so the new column gets its values.
    m_workbook.Columns().RecalculateAll();
    if (column) {
        // The new column is the one to plot next.
        m_table->setCurrentIndex(m_rows->index(m_rows->rowCount() - 1, 0));
        if (OnColumnAdded)
            OnColumnAdded(column->VarName());
    }
    return true;
}

bool TFrmEquation::DeleteCurrent()
{
    const QModelIndex current = m_table->currentIndex();
    // With no rows or no current index there is nothing to delete.
    if (m_rows->rowCount() == 0 || !current.isValid())
        return false;
    const QString varName = CurrentVarName();
    const TColumnPtr column = m_workbook.FindColumn(varName);
    // Raw columns are never deleted; this matches the rule that enables the delete button.
    if (column && column->Type() == kColumnTypeRaw)
        return false;
    QString users;
    // When some formula reads this variable, users is filled with the names that read it and shown
    // before the fixed text; the column stays.
    if (m_workbook.Columns().FindFormulaUsers(varName, users)) {
        ShowWarning(users + LangTexts().UVarNameNotbeDeleted);
        return false;
    }
    // If the workbook refuses the delete, the row stays too.
    if (!m_workbook.DeleteColumn(varName))
        return false;
    // Removing the one row keeps the table's row count equal to the workbook's column count, so
    // the timer's Refresh does not rebuild the table.
    m_rows->removeRow(current.row());
    CurrentRowChanged();
    return true;
}

void TFrmEquation::EditCurrent()
{
    const QModelIndex current = m_table->currentIndex();
    if (m_rows->rowCount() == 0 || !current.isValid())
        return;
    const TColumnPtr column = m_workbook.FindColumn(CurrentVarName());
    if (!column)
        return;
    const TColumnInfo info = column->Info();
    // Non-raw columns always get "0.0000" as reference; raw columns use FormatStr2, then
    // FormatStr, and only fall back to it when both are empty.
    QString reference = QStringLiteral("0.0000");
    if (info.Type == kColumnTypeRaw) {
        // A column read from a file has no sensor format; its own format is the best
        // reference, so its decimals stay selectable.
        reference = !info.FormatStr2.isEmpty()  ? info.FormatStr2
                    : !info.FormatStr.isEmpty() ? info.FormatStr
                                                : QStringLiteral("0.0000");
    }
    TFrmVariable dialog(this);
    dialog.Setup(info.VarName, info.Name, info.UnitLocal, reference, info.FormatStr);
    ExecModal(dialog);
    if (!dialog.Accepted())
        return;
    // Only VarName, Name, UnitLocal and FormatStr are filled in; VarName picks the column to
    // update.
    TColumnInfo update;
    update.VarName = info.VarName;
    update.Name = dialog.Name();
    update.UnitLocal = dialog.Unit();
    update.FormatStr = dialog.Format();
    m_workbook.UpdateColumn(update);
    // The row is patched in place, since Refresh reacts only to a change in the column count.
    const int row = current.row();
    m_rows->item(row, FieldName)->setText(update.Name);
    m_rows->item(row, FieldUnit)->setText(update.UnitLocal);
    m_rows->item(row, FieldDecimals)->setText(DecimalsText(update.FormatStr));
    // Refits the columns because the new texts may be wider than the old ones.
    fitColumns();
}

} // namespace qlx
