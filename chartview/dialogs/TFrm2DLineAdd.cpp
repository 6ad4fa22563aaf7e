// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrm2DLineAdd.h"

#include "chart/RtColors.h"
#include "engine/columns/TColumnManager.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/views/TLineInfo.h"
#include "engine/views/TViewForm.h"
#include "engine/workbook/T2DSerie.h"
#include "engine/workbook/TView.h"
#include "engine/workbook/TWorkBook.h"
#include "widgets/uSeams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace qlx {

TFrm2DLineAdd::TFrm2DLineAdd(TWorkBook* workbook, QWidget* parent)
    : QDialog(parent)
    , m_workbook(workbook)
{
    setObjectName(QStringLiteral("Frm2DLineAdd"));
    setWindowTitle(tr("图线编辑"));
    // Three read-only columns (name, X, Y) list the lines of the selected view. One whole row is
    // selected at a time, and DeleteClick removes the row that is current.
    RzDBGrid1 = new QTableWidget(0, 3, this);
    // Arrows move between cells, Tab on to the next control.
    RzDBGrid1->setTabKeyNavigation(false);
    RzDBGrid1->setObjectName(QStringLiteral("RzDBGrid1"));
    RzDBGrid1->setHorizontalHeaderLabels({tr("名称"), tr("X轴"), tr("Y轴")});
    RzDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RzDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    RzDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    RzDBGrid1->horizontalHeader()->setStretchLastSection(true);
    // The header is painted in the skin's background colour.
    RzDBGrid1->horizontalHeader()->setStyleSheet(
        QStringLiteral("background-color: %1").arg(ToQColor(static_cast<TRtColor>(SkinBackgroundColor())).name()));
    cbViews = new QComboBox(this);
    cbViews->setObjectName(QStringLiteral("cbViews"));
    EdtName = new QLineEdit(this);
    EdtName->setObjectName(QStringLiteral("EdtName"));
    cbx = new QComboBox(this);
    cbx->setObjectName(QStringLiteral("cbx"));
    cby = new QComboBox(this);
    cby->setObjectName(QStringLiteral("cby"));
    cbLineColor = new QPushButton(this);
    cbLineColor->setObjectName(QStringLiteral("cbLineColor"));
    cbLineColor->setToolTip(tr("其它颜色..."));
    ckLine = new QCheckBox(tr("显示线"), this);
    ckLine->setObjectName(QStringLiteral("ckLine"));
    ckLine->setChecked(true);
    ckPoint = new QCheckBox(tr("显示点"), this);
    ckPoint->setObjectName(QStringLiteral("ckPoint"));
    ckPoint->setChecked(true);
    btnAdd = new QPushButton(tr("增加"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnDelete = new QPushButton(tr("删除"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnExit = new QPushButton(tr("退出"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    // Enter adds the line the fields describe.
    btnAdd->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(RzDBGrid1, 0, 0, 1, 4);
    grid->addWidget(new QLabel(tr("视图"), this), 1, 0);
    grid->addWidget(cbViews, 1, 1, 1, 3);
    grid->addWidget(new QLabel(tr("名称"), this), 2, 0);
    grid->addWidget(EdtName, 2, 1, 1, 3);
    grid->addWidget(new QLabel(tr("X轴"), this), 3, 0);
    grid->addWidget(cbx, 3, 1);
    grid->addWidget(new QLabel(tr("Y轴"), this), 3, 2);
    grid->addWidget(cby, 3, 3);
    grid->addWidget(cbLineColor, 4, 0);
    grid->addWidget(ckLine, 4, 1);
    grid->addWidget(ckPoint, 4, 2);
    grid->addWidget(btnAdd, 5, 1);
    grid->addWidget(btnDelete, 5, 2);
    grid->addWidget(btnExit, 5, 3);
    // Paints the colour button with the default m_lineColor until a view hands in its own colour
    // in ShowViewLines.
    SetLineColor(m_lineColor);

    // Polls every 50 ms so that columns created while the dialog is open reach the X and Y lists.
    // RefreshColumns returns at once unless the number of columns has changed.
    Timer1 = new QTimer(this);
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &TFrm2DLineAdd::RefreshColumns);
    Timer1->start();
    // A newly chosen view refills the grid and the suggested name.
    connect(cbViews, &QComboBox::currentIndexChanged, this, &TFrm2DLineAdd::ShowViewLines);
    // activated fires only on a user's choice, so RefreshColumns resetting both lists to -1 does
    // not rewrite the name.
    connect(cbx, &QComboBox::activated, this, &TFrm2DLineAdd::SuggestName);
    connect(cby, &QComboBox::activated, this, &TFrm2DLineAdd::SuggestName);
    connect(cbLineColor, &QPushButton::clicked, this, &TFrm2DLineAdd::ChooseColor);
    // A line always shows something: its line or its points.
    connect(ckLine, &QCheckBox::toggled, this, [this](bool on) {
        // Unticking one box ticks the other. The other's toggled then arrives with on true, so the
        // pair never loops.
        if (!on)
            ckPoint->setChecked(true);
    });
    connect(ckPoint, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            ckLine->setChecked(true);
    });
    connect(btnAdd, &QPushButton::clicked, this, &TFrm2DLineAdd::AddClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFrm2DLineAdd::DeleteClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrm2DLineAdd::SetLineColor(int color)
{
    m_lineColor = color;
    cbLineColor->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(color).name()));
}

void TFrm2DLineAdd::ChooseColor()
{
    // An invalid colour, as a cancelled chooser gives, leaves the line colour as it was.
    const QColor color = FileDialogs().GetColor(this, ToQColor(m_lineColor), windowTitle());
    if (color.isValid())
        SetLineColor(FromQColor(color));
}

void TFrm2DLineAdd::SetViews(const TViewItems& views)
{
    // SelectedView indexes m_views with the combo's row, so the combo must always be filled from
    // this same list.
    m_views = views;
    SetViewList(views);
}

void TFrm2DLineAdd::SetViewList(const TViewItems& views)
{
    RefreshColumns();
    // Keeps the selected row across the refill; an empty combo starts at 0. Example: row 2
    // selected, refilled with two views, gives min(2, 1) = 1.
    const int selected = cbViews->count() == 0 ? 0 : std::max(0, cbViews->currentIndex());
    // Blocked so clearing and adding items does not run ShowViewLines each time; it runs once at
    // the end instead.
    const QSignalBlocker block(cbViews);
    cbViews->clear();
    for (const auto& [caption, view] : views)
        cbViews->addItem(caption);
    // With no views the index is -1, so ShowViewLines only empties the grid.
    cbViews->setCurrentIndex(std::min(selected, cbViews->count() - 1));
    ShowViewLines();
}

TView* TFrm2DLineAdd::SelectedView() const
{
    const int i = cbViews->currentIndex();
    // Null when nothing is selected or the row lies beyond m_views.
    return i >= 0 && i < static_cast<int>(m_views.size()) ? m_views[static_cast<size_t>(i)].second : nullptr;
}

void TFrm2DLineAdd::RefreshColumns()
{
    if (!m_workbook)
        return;
    const std::vector<TColumnListEntry> columns = m_workbook->Columns().GetColumnList();
    // Only a change in the number of columns rebuilds the lists. cby holds exactly one item per
    // column (cbx has two more), so it is the one compared. Example: 4 columns against 4 items
    // returns here; a fifth column rebuilds both lists and drops both choices.
    if (static_cast<int>(columns.size()) == cby->count())
        return;
    cbx->clear();
    cby->clear();
    // The first two X entries are time and index. SuggestName relies on their positions 0 and 1,
    // AddClick on their text.
    cbx->addItem(LangTexts().U2dSerieADD_Time);
    cbx->addItem(LangTexts().U2dSerieADD_Index);
    // An imported table beside the connected sensors gives two columns of one name
    // (the file's temperature and the sensor's): the ones holding rows come first,
    // and while any does, the empty ones say so, lest a line be drawn over nothing.
    std::vector<const TColumnListEntry*> ordered;
    for (const TColumnListEntry& entry : columns)
        if (entry.Column->RowCount() > 0)
            ordered.push_back(&entry);
    const bool anyRows = !ordered.empty();
    for (const TColumnListEntry& entry : columns)
        if (entry.Column->RowCount() == 0)
            ordered.push_back(&entry);
    for (const TColumnListEntry* entry : ordered) {
        QString text = entry->Column->Name() + QLatin1Char('(') + entry->Column->VarName() + QLatin1Char(')');
        if (anyRows && entry->Column->RowCount() == 0)
            text += QLatin1Char(' ') + tr("[无数据]");
        // The item data is the column's VarName, which AddClick hands to the workbook.
        cbx->addItem(text, entry->Column->VarName());
        cby->addItem(text, entry->Column->VarName());
    }
    // Neither list keeps a choice after a rebuild; AddClick warns while either index is -1.
    cbx->setCurrentIndex(-1);
    cby->setCurrentIndex(-1);
}

int TFrm2DLineAdd::NextLineNumber() const
{
    TView* view = SelectedView();
    if (!view || !m_workbook)
        return 1;
    std::vector<std::pair<QString, TBaseSerie*>> lines;
    m_workbook->GetSeriesOfView(view->Name, lines);
    if (lines.empty())
        return 1;
    // Finds the largest Index among the view's lines. Example: indices 0 and 2 give 4; a view with
    // no lines gives 1.
    int largest = lines.front().second->Index;
    for (const auto& [name, serie] : lines)
        largest = std::max(largest, serie->Index);
    // The new line's index is one more; teachers count lines from 1.
    return largest + 2;
}

void TFrm2DLineAdd::ShowViewLines()
{
    RzDBGrid1->setRowCount(0);
    TView* view = SelectedView();
    if (!view || !m_workbook)
        return;
    // The colour button takes the view's current colour; AddClick advances it with NextColor after
    // each add.
    SetLineColor(view->LineColors().CurrentColor());
    std::vector<std::pair<QString, TBaseSerie*>> lines;
    m_workbook->GetSeriesOfView(view->Name, lines);
    const QString time = LangTexts().U2dSerieADD_Time.toUpper();
    const QString index = LangTexts().U2dSerieADD_Index.toUpper();
    for (const auto& [name, serie] : lines) {
        // Only 2-D series are listed; any other series is skipped.
        auto* line = dynamic_cast<T2DSerie*>(serie);
        if (!line)
            continue;
        const int row = RzDBGrid1->rowCount();
        RzDBGrid1->insertRow(row);
        const QString xName = line->XName.toUpper();
        // Time and index have no data column, so they show bare; any other X shows as
        // name(column). The compare ignores case.
        const QString x = (xName == time || xName == index)
                              ? line->XName
                              : line->XName + QLatin1Char('(') + line->XDataColumn + QLatin1Char(')');
        RzDBGrid1->setItem(row, 0, new QTableWidgetItem(line->Name));
        RzDBGrid1->setItem(row, 1, new QTableWidgetItem(x));
        RzDBGrid1->setItem(row, 2,
                           new QTableWidgetItem(line->YName + QLatin1Char('(') + line->YDataColumn + QLatin1Char(')')));
    }
    // The default name is the line label followed by the next line number.
    EdtName->setText(LangTexts().U2dSerieADD_Line + QString::number(NextLineNumber()));
}

void TFrm2DLineAdd::SuggestName()
{
    // Needs both an X and a Y choice.
    if (cbx->currentIndex() < 0 || cby->currentIndex() < 0 || !m_workbook)
        return;
    auto columnName = [this](const QString& var) {
        const TColumnPtr column = m_workbook->FindColumn(var);
        // Falls back to the variable name when no column has it.
        return column ? column->Name() : var;
    };
    // Positions 0 and 1 are time and index, used by their text. For others the column's name is
    // looked up, leaving out the "(var)" and the no-data note. Example: Time and column Temp, with
    // next number 3, give "Time-Temp3".
    const QString xPart = cbx->currentIndex() < 2 ? cbx->currentText() : columnName(cbx->currentData().toString());
    const QString yPart = columnName(cby->currentData().toString());
    EdtName->setText(xPart + QLatin1Char('-') + yPart + QString::number(NextLineNumber()));
}

void TFrm2DLineAdd::AddClick()
{
    const QString name = EdtName->text().trimmed();
    // The name is checked after trimming, only against the lines of the selected view listed in
    // the grid. An empty name skips this check and reaches the empty-name warning below.
    for (int row = 0; row < RzDBGrid1->rowCount(); ++row)
        if (RzDBGrid1->item(row, 0) && RzDBGrid1->item(row, 0)->text().trimmed() == name && !name.isEmpty()) {
            ShowWarning(LangTexts().U2dSerieADD_LineExist);
            EdtName->setFocus();
            return;
        }
    if (name.isEmpty()) {
        ShowWarning(LangTexts().U2dSerieADD_Name);
        return;
    }
    if (cbx->currentIndex() < 0) {
        ShowWarning(LangTexts().U2dSerieADD_X);
        return;
    }
    if (cby->currentIndex() < 0) {
        ShowWarning(LangTexts().U2dSerieADD_Y);
        return;
    }
    TView* view = SelectedView();
    if (!view || !m_workbook)
        return;
    const QString yVar = cby->currentData().toString();
    // Time and index are recognised by their shown text, ignoring case. Their X key is built from
    // the Y variable. Example: Y var T1 with Time gives "timestamp@T1", with Index "count@T1".
    const QString xText = cbx->currentText().toUpper();
    QString xKey;
    if (xText == LangTexts().U2dSerieADD_Time.toUpper())
        xKey = QStringLiteral("timestamp@") + yVar;
    else if (xText == LangTexts().U2dSerieADD_Index.toUpper())
        xKey = QStringLiteral("count@") + yVar;
    else
        xKey = cbx->currentData().toString();
    // The line starts from InitLineInfo's defaults; the line and its points share the chosen
    // colour.
    TLineInfo line = InitLineInfo();
    line.LineColor = m_lineColor;
    line.PointColor = m_lineColor;
    line.LineVisible = ckLine->isChecked();
    line.PointVisible = ckPoint->isChecked();
    line.Name = name;
    // The result only decides the FitToData below; the view's colour advances either way.
    const bool added = m_workbook->AddLine(view->Name, name, line, xKey, yVar);
    view->LineColors().NextColor();
    // A line over rows already there is shown with them, not in the range the chart
    // had before (0..1 on a new page).
    const TColumnPtr yColumn = m_workbook->FindColumn(yVar);
    if (added && yColumn && yColumn->RowCount() > 0 && view->Form())
        view->Form()->FitToData();
    // The timer stops while the lists are rebuilt. Clearing both combos makes cby's count 0, so
    // RefreshColumns rebuilds whenever there is at least one column.
    Timer1->stop();
    cbx->clear();
    cby->clear();
    RefreshColumns();
    ShowViewLines();
    // Re-lists the views, keeping the selected row, and shows its lines once more.
    SetViewList(m_views);
    Timer1->start();
    ShowViewLines();
}

void TFrm2DLineAdd::DeleteClick()
{
    TView* view = SelectedView();
    const int row = RzDBGrid1->currentRow();
    if (!view || !m_workbook || RzDBGrid1->rowCount() == 0)
        return;
    // With no current row, the first row is removed. The series is found by the name in column 0.
    const int target = row < 0 ? 0 : row;
    m_workbook->RemoveSerie(view->Name, RzDBGrid1->item(target, 0)->text());
    // Refills the grid and the suggested name for what remains.
    ShowViewLines();
}

} // namespace qlx
