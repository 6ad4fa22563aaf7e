// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFGridViewForm.h"

#include "TFrmCustomGrid.h"
#include "TFrmGridCol.h"
#include "TGridCellText.h"
#include "TGridModel.h"
#include "TGridTableView.h"
#include "engine/columns/TColumnManager.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/core/uPubFunction.h"
#include "engine/sensors/uSensorIDs.h"
#include "engine/storeddata/TCsvTable.h"
#include "engine/views/TViewForm.h"
#include "engine/workbook/TGridSerie.h"
#include "engine/workbook/TRunList.h"
#include "engine/workbook/TView.h"
#include "engine/workbook/TViewThread.h"
#include "engine/workbook/TWorkBook.h"
#include "uGridCellEdit.h"
#include "uGridExport.h"
#include "uViewDock.h"
#include "ui/dialogs/TFrmEquation.h"
#include "ui/dialogs/uNumberText.h"
#include "widgets/IXlsxModule.h"
#include "widgets/uFileFolders.h"
#include "widgets/uSeams.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <mutex>

namespace qlx {

namespace {

// The value holds red in its lowest byte, green in the next and blue in the third; anything above
// is dropped. Example: 0x0080FF gives red 0xFF, green 0x80, blue 0x00.
QColor ColorOfBgr(std::uint32_t bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// Typed cell values: digits with "." or "," and at most `decimals` decimals; empty
// is allowed (it deletes the value).
class TCellValidator : public QValidator {
public:
    // The pattern allows an optional sign, digits, a fraction of up to `decimals` digits after '.'
    // or ',', and an exponent. Every digit run may be empty, so partial text such as '-' or '2e'
    // matches. With 2 decimals '3,14' matches and '3.141' does not; with 0 decimals no fraction
    // part exists, so '1.5' does not match.
    TCellValidator(int decimals, QObject* parent)
        : QValidator(parent)
    {
        const QString fraction = decimals > 0 ? QStringLiteral("([.,]\\d{0,%1})?").arg(decimals) : QString();
        m_pattern.setPattern(QStringLiteral("^\\s*[+-]?\\d*") + fraction + QStringLiteral("([eE][+-]?\\d*)?\\s*$"));
    }
    // Blank text is Acceptable so a cell can be emptied. Text outside the pattern is Invalid and
    // the keystroke is refused. Text inside the pattern for which ParseStrictNumber yields no
    // number is Intermediate, so the editor keeps it while typing goes on.
    State validate(QString& input, int&) const override
    {
        if (input.trimmed().isEmpty())
            return Acceptable;
        if (!m_pattern.match(input).hasMatch())
            return Invalid;
        return ParseStrictNumber(input) ? Acceptable : Intermediate;
    }

private:
    QRegularExpression m_pattern;
};

// Edits and paints the grid's cells. Model columns 0 and 1 come before the variables, so a
// variable's index is its column minus 2, as in CommitCell.
class TCellDelegate : public QStyledItemDelegate {
public:
    TCellDelegate(TGridModel& model, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_model(model)
    { }

    // The editor's decimals follow the column's Format string: '0' gives 0, '0.0' gives 1, '0.00'
    // gives 2, '0.000' gives 3, and any other format, or a column that is not a variable, gives 4.
    // Example: model column 3 is variable 1; if its Format is '0.00', '2.5' and '2.50' are
    // accepted and '2.505' is refused.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("inplaceEdit"));
        edit->setFrame(false);
        edit->setAlignment(Qt::AlignCenter);
        const int variable = index.column() - 2;
        const QString format =
            variable >= 0 && variable < m_model.VariableCount() ? m_model.Column(variable).Format : QString();
        int decimals = 4;
        if (format == QStringLiteral("0"))
            decimals = 0;
        else if (format == QStringLiteral("0.0"))
            decimals = 1;
        else if (format == QStringLiteral("0.00"))
            decimals = 2;
        else if (format == QStringLiteral("0.000"))
            decimals = 3;
        // Parented to the edit, the validator is deleted with the editor.
        edit->setValidator(new TCellValidator(decimals, edit));
        return edit;
    }
    // Background, then the text centred on one line inside a 2-pixel margin: no
    // style machinery per cell, so a screen of cells repaints quickly.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Selection colours are used only while the view has focus, or when painted without a
        // widget; an unfocused grid paints its selected cells like the others.
        const bool selected =
            option.state.testFlag(QStyle::State_Selected) && (!option.widget || option.widget->hasFocus());
        QColor back = option.palette.color(QPalette::Base);
        QColor ink = option.palette.color(QPalette::Text);
        if (selected) {
            back = option.palette.color(QPalette::Highlight);
            ink = option.palette.color(QPalette::HighlightedText);
        } else if (const QVariant fill = index.data(Qt::BackgroundRole); fill.isValid()) {
            // A cell of its own colour: black or white, whichever reads on it.
            back = fill.value<QBrush>().color();
            // Example: a light yellow fill, lightness above 0.5, gets black text; a dark blue one
            // gets white.
            ink = back.lightnessF() > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
        }
        painter->fillRect(option.rect, back);
        painter->setPen(ink);
        m_text.Draw(*painter, option.rect.adjusted(2, 2, -2, -2), index.data(Qt::DisplayRole).toString());
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The editor starts from the cell's EditRole text, not from the painted text.
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The model receives the typed text unparsed, empty text included; the validator has
        // already limited what that text can be.
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // The editor sits one pixel inside the cell on each side, within the 2-pixel margin used
        // for painting the text.
        editor->setGeometry(option.rect.adjusted(1, 1, -1, -1));
    }

private:
    // Held by reference, so the model must outlive the delegate. Both are made in the form's
    // constructor, the model as the form's child and the delegate as the grid's.
    TGridModel& m_model;
    // Painting keeps the glyphs it shaped; it changes nothing a caller sees.
    mutable TGridCellText m_text;
};

// Flat, auto-raised button with an icon from the parent's style; the parent must not be null,
// since its style is asked for. Callers that set text with ToolButtonTextOnly show that text
// instead of the icon.
QToolButton* ToolButton(QWidget* parent, const QString& name, const QString& hint, QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    return button;
}

} // namespace

// Builds a tool bar over the grid. The Excel and CSV buttons export on a click and open a menu
// from their arrow; the formula, add and delete buttons stay hidden until SetEditable(true). The
// model, grid and delegate are set up before the signal connections.
TFGridViewForm::TFGridViewForm(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FGridViewForm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QWidget(this);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(2, 2, 2, 2);
    barLayout->setSpacing(2);
    m_colSet = ToolButton(bar, QStringLiteral("spColSet"), tr("数据列选择..."), QStyle::SP_FileDialogDetailedView);
    m_export = ToolButton(bar, QStringLiteral("spExportExcel"), tr("保存为Excel..."), QStyle::SP_DialogSaveButton);
    m_exportCsv = ToolButton(bar, QStringLiteral("spExportCsv"), tr("保存为CSV..."), QStyle::SP_DialogSaveButton);
    m_exportCsv->setText(QStringLiteral("CSV"));
    m_exportCsv->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The TAB text of the table as shown, and the CSV number format, beside the buttons.
    auto* exportMenu = new QMenu(m_export);
    // A click on m_export itself saves to Excel, as connected below; this action, reached from the
    // button's arrow, saves the shown table as TAB text.
    m_exportTextAction = exportMenu->addAction(tr("保存为文本(TAB 分隔)..."));
    m_exportTextAction->setObjectName(QStringLiteral("actExportText"));
    m_export->setMenu(exportMenu);
    m_export->setPopupMode(QToolButton::MenuButtonPopup);
    auto* csvMenu = new QMenu(m_exportCsv);
    // The group makes the two number formats exclusive: ticking one unticks the other.
    auto* csvFormats = new QActionGroup(csvMenu);
    m_csvPointAction = csvMenu->addAction(tr("小数点(.)，逗号(,)分隔"));
    m_csvPointAction->setObjectName(QStringLiteral("actCsvPoint"));
    m_csvCommaAction = csvMenu->addAction(tr("小数逗号(,)，分号(;)分隔"));
    m_csvCommaAction->setObjectName(QStringLiteral("actCsvComma"));
    for (QAction* action : {m_csvPointAction, m_csvCommaAction}) {
        action->setCheckable(true);
        csvFormats->addAction(action);
    }
    // Ticks are set from CsvDecimalComma each time the menu opens, because until a choice is made
    // the format follows the interface language.
    connect(csvMenu, &QMenu::aboutToShow, this, [this] {
        const bool comma = CsvDecimalComma();
        m_csvCommaAction->setChecked(comma);
        m_csvPointAction->setChecked(!comma);
    });
    // A choice is stored in the form only and is used by every later CSV export and by CsvBytes.
    connect(m_csvPointAction, &QAction::triggered, this, [this] { SetCsvDecimalComma(false); });
    connect(m_csvCommaAction, &QAction::triggered, this, [this] { SetCsvDecimalComma(true); });
    m_exportCsv->setMenu(csvMenu);
    m_exportCsv->setPopupMode(QToolButton::MenuButtonPopup);
    m_func = ToolButton(bar, QStringLiteral("spFunc"), tr("公式编辑"), QStyle::SP_FileDialogContentsView);
    m_func->setText(QStringLiteral("f(x)"));
    m_func->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_add = ToolButton(bar, QStringLiteral("spAdd"), tr("增加变量"), QStyle::SP_FileDialogNewFolder);
    m_add->setText(QStringLiteral("+"));
    m_add->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_del = ToolButton(bar, QStringLiteral("SpDel"), tr("删除变量"), QStyle::SP_TrashIcon);
    m_del->setText(QStringLiteral("−"));
    m_del->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QToolButton* button : {m_colSet, m_export, m_exportCsv, m_func, m_add, m_del})
        barLayout->addWidget(button);
    barLayout->addStretch(1);
    // The rows-cut note is written once with the model's row cap and stays hidden until the model
    // reports that rows were cut (ShowCut).
    m_status = new QLabel(bar);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setText(LangTexts().UGrid_RowsCut.arg(TGridModel::kMaxGridRows));
    m_status->setVisible(false);
    barLayout->addWidget(m_status);
    layout->addWidget(bar);
    // Editing buttons start hidden; SetEditable swaps them with the column chooser.
    m_func->setVisible(false);
    m_add->setVisible(false);
    m_del->setVisible(false);

    m_model = new TGridModel(this);
    // Fixed cells take the skin's background colour, which SkinBackgroundColor gives as a BGR
    // value.
    m_model->SetFixedColor(ColorOfBgr(SkinBackgroundColor()));
    // Committed cell text comes back to the form through CommitCell, which writes it into the
    // workbook column.
    m_model->SetCommit([this](int row, int column, const QString& text) { CommitCell(row, column, text); });
    m_grid = new TGridTableView(this);
    m_grid->setObjectName(QStringLiteral("DataGrid"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new TCellDelegate(*m_model, m_grid));
    m_grid->verticalHeader()->setVisible(false);
    // Rows are a fixed 20 pixels high and cannot be resized by the user; columns can.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Any key typed on a cell starts editing, as do a double click and the platform's edit key.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    layout->addWidget(m_grid, 1);

    connect(m_model, &TGridModel::RowsCutChanged, this, &TFGridViewForm::ShowCut);
    connect(m_colSet, &QToolButton::clicked, this, &TFGridViewForm::ChooseColumns);
    connect(m_export, &QToolButton::clicked, this, &TFGridViewForm::ExportTable);
    connect(m_exportCsv, &QToolButton::clicked, this, &TFGridViewForm::ExportCsv);
    connect(m_exportTextAction, &QAction::triggered, this, &TFGridViewForm::ExportText);
    connect(m_func, &QToolButton::clicked, this, &TFGridViewForm::EditFormulas);
    connect(m_add, &QToolButton::clicked, this, &TFGridViewForm::AddVariable);
    connect(m_del, &QToolButton::clicked, this, &TFGridViewForm::DeleteVariables);
}

TFGridViewForm::~TFGridViewForm() = default;

void TFGridViewForm::Dock(QObject* parent)
{
    DockViewWidget(*this, parent);
}

void TFGridViewForm::SetView(TView* view, TWorkBook* workbook)
{
    m_view = view;
    m_workbook = workbook;
}

// The form keeps only a pointer to the series; the result is always 0.
int TFGridViewForm::AddColumns(TGridSerie& serie)
{
    m_serie = &serie;
    RebuildFromSeries();
    return 0;
}

// Column definitions are read under the view's lock when there is a view, and the model is changed
// only after the lock is released.
void TFGridViewForm::RebuildFromSeries()
{
    std::vector<TGridColumnDef> columns;
    bool photogate = false;
    if (m_view) {
        std::lock_guard guard(m_view->Lock());
        columns = columnDefs(photogate);
    } else {
        columns = columnDefs(photogate);
    }
    applyColumns(columns, photogate);
}

// Must be called with the view's lock held when there is a view. It builds one definition per
// column of the series' reader, and none without a series or reader. photogate is only ever set to
// true here, so each caller starts it false.
std::vector<TGridColumnDef> TFGridViewForm::columnDefs(bool& photogate) const
{
    std::vector<TGridColumnDef> columns;
    const TViewData* reader = m_serie ? m_serie->Reader() : nullptr;
    const int count = reader ? reader->ColumnCount() : 0;
    for (int c = 0; c < count; ++c) {
        // The key is the GridColumns entry at the same index, or empty when that list is shorter
        // than the reader's columns.
        const QString key = c < m_serie->GridColumns.size() ? m_serie->GridColumns[c] : QString();
        TGridColumnDef def;
        def.Key = key;
        const TColumnPtr column = m_workbook ? m_workbook->FindColumn(reader->GetVarName(c)) : nullptr;
        const QString name = column ? column->Name() : QString();
        // A photogate column's header leaves out the unit, and one such column marks the whole
        // table as photogate.
        if (reader->GetSensorId(c) == SensorIDs().PhotogateSensorID) {
            photogate = true;
            def.Header = CaptionWithUnit(name, QString(), key);
        } else {
            def.Header = CaptionWithUnit(name, reader->GetUnit(c), key);
        }
        // A kept run's columns stand under its name.
        if (const TKeptRun* run = m_workbook ? m_workbook->Runs().RunOfColumn(reader->GetVarName(c)) : nullptr)
            def.Header = run->Name + QLatin1Char('\n') + def.Header;
        // Without a workbook each column shows four decimals.
        def.Format = m_workbook ? m_workbook->GetFormatStr(key) : QStringLiteral("0.0000");
        // Columns with a sync variable name are the typed ones: CommitCell writes only to those
        // and DeleteVariables offers only those.
        def.UserEdited = !reader->GetSyncVarName(c).isEmpty();
        columns.push_back(def);
    }
    return columns;
}

// Puts the whole column set into the model, then resets every width, so widths set by the user are
// lost.
void TFGridViewForm::applyColumns(const std::vector<TGridColumnDef>& columns, bool photogate)
{
    m_model->SetColumns(columns, photogate);
    resetWidths();
}

// The first column is 60 pixels wide and the others take the header's default width; any column
// then too narrow for its header is widened.
void TFGridViewForm::resetWidths()
{
    QHeaderView* header = m_grid->horizontalHeader();
    for (int section = 0; section < header->count(); ++section)
        header->resizeSection(section, section == 0 ? 60 : header->defaultSectionSize());
    fitHeaders();
}

// Widens only: a column already wider than its header keeps its width.
void TFGridViewForm::fitHeaders()
{
    // Each column is at least as wide as its header, whatever the language and skin.
    QHeaderView* header = m_grid->horizontalHeader();
    for (int section = 0; section < header->count(); ++section) {
        const int hint = header->sectionSizeHint(section);
        if (header->sectionSize(section) < hint)
            header->resizeSection(section, hint);
    }
}

void TFGridViewForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A skin put on the window afterwards may give the headers other fonts or margins.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        fitHeaders();
}

void TFGridViewForm::AppendData(const TMDRealArray& rows)
{
    m_model->Append(rows);
}

void TFGridViewForm::ClearGrid()
{
    m_model->Clear();
}

void TFGridViewForm::ShowCut(bool cut)
{
    m_status->setVisible(cut);
}

// In edit mode every workbook column is shown, the column chooser is hidden and the formula, add
// and delete buttons show; leaving edit mode keeps the columns as they are.
void TFGridViewForm::SetEditable(bool editable)
{
    m_editable = editable;
    m_model->SetEditable(editable);
    m_colSet->setVisible(!editable);
    m_func->setVisible(editable);
    m_add->setVisible(editable);
    m_del->setVisible(editable);
    if (editable)
        ShowAllColumns();
}

// Does nothing when a series exists or there is no view or workbook, so m_serie can still be null
// afterwards and callers check it. The new series starts on the workbook's columns with index 0.
void TFGridViewForm::EnsureSeries()
{
    if (m_serie || !m_view || !m_workbook)
        return;
    auto serie = std::make_unique<TGridSerie>(m_workbook->Columns());
    serie->Index = 0;
    // Adding the series hands it to AddColumns, which keeps it.
    m_view->AddSerie(std::move(serie));
}

// Rebinds the series and keeps what it can of the shown cells. Under the lock it records the
// model's keys and, for each shown column, the column object and read position; after Bind it
// looks for each new column among the old ones. source gets the old column's index or -1, and the
// reader position becomes the old position or 0, so the Fetch at the end reads only rows not yet
// shown. Example: old a and b at positions 100 and 50; new b (120 items) and c give source [1, -1]
// and positions 50 and 0.
void TFGridViewForm::Reload()
{
    if (!m_view || !m_serie)
        return;
    // The model is changed outside the view's lock: the view thread takes that lock
    // to fetch, and the model's own signals may reach anything. Rows the view thread
    // fetched through the old reader and not yet shown would come again through the
    // new one: they go with the rebinding.
    std::vector<TGridColumnDef> columns;
    std::vector<int> source;
    bool photogate = false;
    bool whole = false;
    {
        std::lock_guard guard(m_view->Lock());
        const TViewData* shown = m_serie->Reader();
        QStringList keys;
        for (int c = 0; c < m_model->VariableCount(); ++c)
            keys << m_model->Column(c).Key;
        TViewForm* form = m_view->Form();
        // Rows read but not shown yet, or columns read that are not the ones shown:
        // the table is read again whole.
        whole = !m_model->HasColumns() || m_model->Photogate() || !shown || shown->Keys() != keys ||
                (form && form->HasDeliveries());
        // Old column objects and their read positions, recorded before Bind replaces the reader;
        // left empty when the table is read whole.
        std::vector<TColumnPtr> read;
        std::vector<int> positions;
        for (int c = 0; !whole && c < shown->ColumnCount(); ++c) {
            read.push_back(shown->Column(c));
            positions.push_back(shown->Position(c));
        }
        // Deliveries fetched through the old reader are dropped right after the rebinding, still
        // under the lock, so none can arrive in between.
        m_serie->Bind();
        if (form)
            form->DropDeliveries();
        TViewData* reader = m_serie->Reader();
        for (int c = 0; !whole && reader && c < reader->ColumnCount(); ++c) {
            const TColumnPtr column = reader->Column(c);
            const QString key = reader->Keys().value(c);
            int old = -1;
            int position = 0;
            // The first old column that qualifies is taken: the same column object under a key
            // equal ignoring case, or the kept-run case below.
            for (std::size_t k = 0; column && old < 0 && k < read.size(); ++k) {
                const QString& oldKey = keys[static_cast<qsizetype>(k)];
                if (read[k] == column && oldKey.compare(key, Qt::CaseInsensitive) == 0) {
                    // The same column, grown or as it was: its cells stay. One that
                    // lost rows (its run was kept away from it) is read anew.
                    if (column->ItemCount() >= positions[k]) {
                        old = static_cast<int>(k);
                        position = positions[k];
                    }
                } else if (const TKeptRun* run =
                               m_workbook ? m_workbook->Runs().RunOfColumn(column->VarName()) : nullptr;
                           run && read[k] && run->KeptKey(oldKey).compare(key, Qt::CaseInsensitive) == 0 &&
                           column->ItemCount() == positions[k] && read[k]->ItemCount() < positions[k]) {
                    // A run just kept: its column holds the rows the table showed
                    // of the recorded one.
                    old = static_cast<int>(k);
                    position = positions[k];
                }
            }
            // source has one entry per new reader column, in reader order, and goes to Regroup
            // with the new definitions.
            source.push_back(old);
            // Position 0 makes an unmatched column read from its first row.
            reader->SetPosition(c, position);
        }
        columns = columnDefs(photogate);
    }
    // A photogate table is always rebuilt whole, even when its columns matched.
    if (whole || photogate) {
        applyColumns(columns, photogate);
    } else {
        m_model->Regroup(columns, source);
        resetWidths();
    }
    // Fetch runs outside the lock, once the model matches the new reader.
    m_view->Fetch(*m_serie);
}

// Like Reload but keeps no cells: rebind, drop pending deliveries, set every column anew and
// fetch.
void TFGridViewForm::ReloadWhole()
{
    if (!m_view || !m_serie)
        return;
    std::vector<TGridColumnDef> columns;
    bool photogate = false;
    {
        std::lock_guard guard(m_view->Lock());
        m_serie->Bind();
        if (TViewForm* form = m_view->Form())
            form->DropDeliveries();
        columns = columnDefs(photogate);
    }
    applyColumns(columns, photogate);
    m_view->Fetch(*m_serie);
}

void TFGridViewForm::FetchNew()
{
    if (m_view && m_serie)
        m_view->Fetch(*m_serie);
}

// Rebinds the series, keeping the cells of old columns that match by key ignoring case and for
// which settled(varName) is true; the others get no old cells. Returns false and changes nothing
// with no view, series or columns, or on a photogate table; true otherwise. Example: old keys t
// and x with settled(x) true: x keeps its cells and read position, t does not. Unlike Reload it
// does not fetch.
bool TFGridViewForm::StartOverKeeping(const std::function<bool(const QString& varName)>& settled)
{
    if (!m_view || !m_serie || !m_model->HasColumns() || m_model->Photogate())
        return false;
    std::vector<TGridColumnDef> columns;
    std::vector<int> source;
    bool photogate = false;
    bool whole = false;
    {
        std::lock_guard guard(m_view->Lock());
        const TViewData* shown = m_serie->Reader();
        QStringList keys;
        for (int c = 0; c < m_model->VariableCount(); ++c)
            keys << m_model->Column(c).Key;
        std::vector<int> positions;
        for (int c = 0; shown && c < shown->ColumnCount(); ++c)
            positions.push_back(shown->Position(c));
        TViewForm* form = m_view->Form();
        // Rows read but not shown yet would land in the new columns: the table starts
        // over whole then, as it does when the columns it read are not the ones it shows.
        whole = !shown || shown->Keys() != keys || (form && form->HasDeliveries());
        m_serie->Bind();
        if (form)
            form->DropDeliveries();
        TViewData* reader = m_serie->Reader();
        for (int c = 0; reader && c < reader->ColumnCount(); ++c) {
            qsizetype old = -1;
            // When whole, no key is matched, so every source entry is -1.
            for (qsizetype k = 0; !whole && old < 0 && k < keys.size(); ++k)
                if (keys[k].compare(m_serie->GridColumns.value(c), Qt::CaseInsensitive) == 0)
                    old = k;
            if (old >= 0 && settled(reader->GetVarName(c))) {
                source.push_back(static_cast<int>(old));
                reader->SetPosition(c, positions[static_cast<std::size_t>(old)]);
            } else {
                source.push_back(-1);
            }
        }
        columns = columnDefs(photogate);
        // A photogate table's reader is rewound and the table is rebuilt whole below.
        if (photogate && reader)
            reader->Rewind();
    }
    if (whole || photogate) {
        applyColumns(columns, photogate);
        return true;
    }
    m_model->Regroup(columns, source);
    resetWidths();
    return true;
}

// GridColumns becomes every workbook column's variable name, in the workbook's list order,
// replacing any choice made in the chooser.
void TFGridViewForm::ShowAllColumns()
{
    EnsureSeries();
    if (!m_view || !m_serie || !m_workbook)
        return;
    {
        std::lock_guard guard(m_view->Lock());
        QStringList keys;
        for (const TColumnListEntry& entry : m_workbook->Columns().GetColumnList())
            keys << entry.Column->VarName();
        m_serie->GridColumns = keys;
    }
    ReloadWhole();
}

// A name already shown, compared ignoring case, changes nothing and causes no reload; otherwise it
// goes at the end.
void TFGridViewForm::ShowNewColumn(const QString& varName)
{
    EnsureSeries();
    if (!m_view || !m_serie || !m_workbook)
        return;
    {
        std::lock_guard guard(m_view->Lock());
        if (m_serie->GridColumns.contains(varName, Qt::CaseInsensitive))
            return;
        m_serie->GridColumns << varName;
    }
    ReloadWhole();
}

void TFGridViewForm::ChooseColumns()
{
    if (!m_workbook || !m_view)
        return;
    EnsureSeries();
    if (!m_serie)
        return;
    TFrmCustomGrid chooser(this);
    std::vector<TFrmCustomGrid::Entry> entries;
    for (const TColumnListEntry& entry : m_workbook->Columns().GetColumnList())
        entries.push_back({entry.Text, entry.Column->VarName()});
    // The ticks are the columns the table shows, no more.
    chooser.SetEntries(entries, false);
    chooser.Tick(m_serie->GridColumns);
    // The all box is ticked only when every entry is ticked, and never for an empty list.
    if (!entries.empty() && chooser.Ticked().size() == static_cast<qsizetype>(entries.size()))
        chooser.AllBox()->setChecked(true);
    if (ExecModal(chooser) != QDialog::Accepted)
        return;
    {
        std::lock_guard guard(m_view->Lock());
        // QStringList compares entry by entry, so a new order of the same columns also marks the
        // workbook modified.
        if (m_serie->GridColumns != chooser.Ticked())
            m_workbook->MarkModified();
        m_serie->GridColumns = chooser.Ticked();
    }
    ReloadWhole();
}

void TFGridViewForm::AddVariable()
{
    if (!m_workbook)
        return;
    TFrmGridCol dialog(*m_workbook, this);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    // Afterwards the table shows every workbook column, replacing the chooser's selection.
    m_workbook->AddColumn(dialog.Info(), true);
    ShowAllColumns();
}

// Only typed columns, those with a sync variable name, are offered. Even when the dialog is
// cancelled, the table drops its columns and is rebuilt with every workbook column at the end.
void TFGridViewForm::DeleteVariables()
{
    if (!m_workbook || !m_view)
        return;
    TFrmCustomGrid chooser(this);
    std::vector<TFrmCustomGrid::Entry> entries;
    for (const TColumnListEntry& entry : m_workbook->Columns().GetColumnList()) {
        if (!entry.Column->SyncVarName().isEmpty())
            entries.push_back({entry.Text, entry.Column->VarName()});
    }
    chooser.SetEntries(entries, false);
    const QStringList doomed = ExecModal(chooser) == QDialog::Accepted ? chooser.Ticked() : QStringList();
    EnsureSeries();
    // The table lets go of every column before any goes.
    if (m_serie) {
        std::vector<TGridColumnDef> columns;
        bool photogate = false;
        {
            std::lock_guard guard(m_view->Lock());
            // GridColumns is cleared before the rebinding, and the model takes the resulting
            // definitions outside the lock, before any column is deleted.
            m_serie->GridColumns.clear();
            m_serie->Bind();
            columns = columnDefs(photogate);
        }
        applyColumns(columns, photogate);
    }
    for (const QString& varName : doomed) {
        // A variable a formula reads stays, as in the formula editor.
        QString users;
        // users, as FindFormulaUsers fills it, leads the warning; that variable is skipped and the
        // remaining ones are still deleted.
        if (m_workbook->Columns().FindFormulaUsers(varName, users)) {
            ShowWarning(users + LangTexts().UVarNameNotbeDeleted);
            continue;
        }
        m_workbook->DeleteColumn(varName);
    }
    ShowAllColumns();
}

// Each column added while the editor is open is shown at once through ShowNewColumn; after the
// editor closes, accepted or not, every column is shown.
void TFGridViewForm::EditFormulas()
{
    if (!m_workbook)
        return;
    TFrmEquation editor(*m_workbook, this);
    editor.OnColumnAdded = [this](const QString& varName) { ShowNewColumn(varName); };
    ExecModal(editor);
    ShowAllColumns();
}

// A name without a suffix gets '.txt'. The text is written from the model, while the Excel and CSV
// exports write from the workbook; when rows were cut, the status label's note is added to the
// message.
void TFGridViewForm::ExportText()
{
    QString fileName = ChooseSaveFile(this, TFileKind::Table, tr("保存为文本..."),
                                      ExperimentFileName(QStringLiteral("txt")), tr("TAB 分隔的文本 (*.txt)"));
    if (fileName.isEmpty())
        return;
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".txt");
    const int rows = SaveGridAsText(fileName, *m_model);
    if (rows < 0) {
        ShowError(LangTexts().USaveError);
        return;
    }
    QString text = LangTexts().frmMain_SaveOK + QStringLiteral("\n") + LangTexts().UGrid_SavedRows.arg(rows);
    if (m_model->RowsCut())
        text += QStringLiteral("\n") + m_status->text();
    ShowInfo(text);
}

// Returns false only without a workbook. keys are the series' GridColumns read under the view's
// lock, paired with the model's columns up to the shorter count and cut to that count. Example:
// three keys and two model variables give two headers and two keys. timeHeader names the time
// column for the writers.
bool TFGridViewForm::exportedColumns(QStringList& keys, QStringList& headers, QString& timeHeader) const
{
    keys.clear();
    headers.clear();
    if (!m_workbook)
        return false;
    if (m_serie && m_view) {
        std::lock_guard guard(m_view->Lock());
        keys = m_serie->GridColumns;
    }
    // Every column is named in the file: one without caption and unit by its key.
    for (int c = 0; c < m_model->VariableCount() && c < keys.size(); ++c) {
        // A run's name stands above its columns on screen, before them in a file.
        QString header = m_model->Column(c).Header;
        header.replace(QLatin1Char('\n'), QLatin1Char(' '));
        headers.append(header.isEmpty() ? keys[c] : header);
    }
    keys = keys.mid(0, headers.size());
    // The unit as the axes and the status bar write it in the chosen language.
    timeHeader = CaptionWithUnit(LangTexts().UGridViewForm_Time, LangTexts().Unit_Second, QString());
    return true;
}

// Writes from the workbook for the keys the table shows, with the headers from exportedColumns; a
// name without a suffix gets '.xlsx'.
void TFGridViewForm::ExportTable()
{
    QStringList keys;
    QStringList headers;
    QString timeHeader;
    if (!exportedColumns(keys, headers, timeHeader))
        return;
    // Said before a file is chosen: without the spreadsheet module nothing is written.
    QString missing;
    if (!XlsxModule(&missing)) {
        ShowError(missing);
        return;
    }
    QString fileName = ChooseSaveFile(this, TFileKind::Table, tr("保存为Excel..."),
                                      ExperimentFileName(QStringLiteral("xlsx")), tr("Excel 工作簿 (*.xlsx)"));
    if (fileName.isEmpty())
        return;
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".xlsx");
    const int rows = SaveTableAsXlsx(fileName, *m_workbook, keys, timeHeader, headers);
    if (rows < 0) {
        ShowError(LangTexts().USaveError);
        return;
    }
    ShowInfo(LangTexts().frmMain_SaveOK + QStringLiteral("\n") + LangTexts().UGrid_SavedRows.arg(rows));
}

// m_csvComma stays empty until a format is picked from the CSV menu; from then on the pick holds
// whatever the language.
bool TFGridViewForm::CsvDecimalComma() const
{
    // Russian spreadsheets read "," as the decimal separator and ";" between fields.
    return m_csvComma.value_or(Globals().LanguageIndex == 2);
}

void TFGridViewForm::SetCsvDecimalComma(bool comma)
{
    m_csvComma = comma;
}

// The CSV that ExportCsv would write, with the same columns and format, as bytes in memory; empty
// without a workbook.
QByteArray TFGridViewForm::CsvBytes() const
{
    QStringList keys;
    QStringList headers;
    QString timeHeader;
    if (!exportedColumns(keys, headers, timeHeader))
        return {};
    return TableAsCsv(*m_workbook, keys, timeHeader, headers, CsvFormat());
}

// A decimal comma comes with ';' between fields, since ',' would split the numbers; otherwise
// TCsvFormat keeps its defaults.
TCsvFormat TFGridViewForm::CsvFormat() const
{
    TCsvFormat format;
    if (CsvDecimalComma()) {
        format.DecimalComma = true;
        format.Separator = u';';
    }
    return format;
}

// Same steps as ExportTable, without the module check and with the chosen CSV format.
void TFGridViewForm::ExportCsv()
{
    QStringList keys;
    QStringList headers;
    QString timeHeader;
    if (!exportedColumns(keys, headers, timeHeader))
        return;
    QString fileName = ChooseSaveFile(this, TFileKind::Table, tr("保存为CSV..."),
                                      ExperimentFileName(QStringLiteral("csv")), tr("CSV 文件 (*.csv)"));
    if (fileName.isEmpty())
        return;
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".csv");
    const int rows = SaveTableAsCsv(fileName, *m_workbook, keys, timeHeader, headers, CsvFormat());
    if (rows < 0) {
        ShowError(LangTexts().USaveError);
        return;
    }
    ShowInfo(LangTexts().frmMain_SaveOK + QStringLiteral("\n") + LangTexts().UGrid_SavedRows.arg(rows));
}

// Writes a typed cell into its workbook column. Only model columns from 2 on that name a typed
// column, one with a sync variable name, are written; others are ignored. The stored key is the
// row's key plus the column's time origin and must fit 32 bits unsigned. Example: row key 1500 and
// origin 200 give 1700; row key -300 with origin 100 gives -200, and the edit is dropped.
void TFGridViewForm::CommitCell(int row, int column, const QString& text)
{
    const int variable = column - 2;
    if (!m_workbook || variable < 0 || variable >= m_model->VariableCount())
        return;
    // The key is lower-cased before ParseViewKey takes the variable name from it.
    const TColumnPtr target = m_workbook->FindColumn(ParseViewKey(m_model->Column(variable).Key.toLower()).VarName);
    if (!target || target->SyncVarName().isEmpty())
        return;
    // The row shows its time from its run's time zero; a typed column that has no
    // rows yet takes the time zero of the column it follows.
    if (target->ItemCount() == 0)
        if (const TColumnPtr followed = m_workbook->FindColumn(target->SyncVarName()))
            target->SetTimeOrigin(followed->TimeOrigin());
    const std::int64_t key = m_model->RowKey(row) + static_cast<std::int64_t>(target->TimeOrigin());
    if (key < 0 || key > static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max()))
        return;
    const TCellEdit result = CommitCellValue(*target, static_cast<std::uint32_t>(key), text);
    // Nothing leaves model and workbook untouched; Stored shows the parsed number and any other
    // result shows the cell empty as NaN.
    if (result == TCellEdit::Nothing)
        return;
    // The model shows the new value at once, before the recalculation queued below.
    if (result == TCellEdit::Stored)
        m_model->SetCellValue(row, column, *ParseStrictNumber(text.trimmed()));
    else
        m_model->SetCellValue(row, column, std::numeric_limits<double>::quiet_NaN());
    // Reloading empties the model: never from inside the editor's commit.
    if (m_reloadQueued)
        return;
    // One queued run serves every commit made before it fires; later commits find the flag set and
    // only update their own cells.
    m_reloadQueued = true;
    // Runs once the current event returns: every formula column is recalculated, views updated,
    // the view thread refreshed and new rows fetched.
    QTimer::singleShot(0, this, [this] {
        // Cleared first, so a commit made after this point queues its own run.
        m_reloadQueued = false;
        if (!m_workbook)
            return;
        m_workbook->Columns().RecalculateAll();
        m_workbook->UpdateViews();
        m_workbook->ViewThread().RefreshNow();
        if (m_view && m_serie)
            m_view->Fetch(*m_serie);
    });
}

} // namespace qlx
