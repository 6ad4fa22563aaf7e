// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrm2DChartController.h"

#include "chartview/frame/TChartTangent.h"

#include "TSeriesTableModel.h"
#include "base/ShownNumber.h"
#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "chart/TRtColorPicker.h"
#include "chart/TRtEditControls.h"
#include "chart/math/RtPolynomialSolve.h"
#include "chart/math/TRtRealVector.h"
#include "chartview/dialogs/TFrmManualModel.h"
#include "chartview/dialogs/TFrmModelFit.h"
#include "chartview/dialogs/TFrmSaveGridCol.h"
#include "chartview/dialogs/TFrmStraighten.h"
#include "chartview/frame/TChartTangent.h"
#include "chartview/frame/TFrame2DChart.h"
#include "chartview/frame/TResidualChart.h"
#include "chartview/frame/uLineLook.h"
#include "chartview/frame/uSaveSeriesColumn.h"
#include "chartview/frame/uToolGlyphs.h"
#include "chartview/math/TCurveFit.h"
#include "chartview/math/TUserModel.h"
#include "engine/columns/TColumnManager.h"
#include "engine/columns/TColumnObject.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/core/uPubFunction.h"
#include "engine/viewdata/TViewColumnReader.h"
#include "engine/views/TLineInfo.h"
#include "engine/workbook/TView.h"
#include "engine/workbook/TWorkBook.h"
#include "uDerivedLines.h"
#include "widgets/TFrmPrompt.h"
#include "widgets/uFileFolders.h"
#include "widgets/uSeams.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace qlx {

namespace {

// Data role under which AddNode stores each tree item's slot number. Qt keeps the roles below
// Qt::UserRole for its own display and edit data, so a custom role has to start at or above it.
constexpr int kSlotRole = Qt::UserRole + 1;

// Makes a flat, auto-raised tool button that its parent owns through Qt's object tree. Callers
// that want a picture-only button pass an empty text and set an icon afterwards.
QToolButton* Button(QWidget* parent, const QString& name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

// The series' place among the named components, from its window down, for the
// editors' property links.
QString ComponentPath(QObject* object)
{
    // Walks up from the object through its parents, putting each name in front, and stops after
    // the first widget that is a window, so the window's name leads. Example: window "W" holding
    // panel "P" holding series "S" gives "W.P.S.". The trailing dot lets BindStyleEditors append
    // "LineStyle.Color" directly. An object with no window above it gets every name up to its
    // root.
    QStringList names;
    for (QObject* o = object; o; o = o->parent()) {
        names.prepend(o->objectName());
        if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
            break;
    }
    return names.join(QLatin1Char('.')) + QLatin1Char('.');
}

// A page whose controls sit on a sheet that scrolls when a short chart gives the page
// less height than they need, instead of squeezing them. Returns the sheet.
QWidget* ScrollingSheet(QWidget* page)
{
    // The page's only layout holds the scroll area with no margins, so the area fills the page.
    // The object names come from the page's own: page "ts3" yields "ts3Scroll" and "ts3Sheet",
    // which is how FitToTexts finds the sheets again.
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* area = new QScrollArea(page);
    area->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    // A resizable widget stretches the sheet to the viewport whenever there is room, so scrolling
    // starts only when the viewport is shorter than the sheet's minimum height.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the sheet paints its own background, so the panel's light blue
    // window color set in BuildForm shows through each page.
    area->viewport()->setAutoFillBackground(false);
    auto* sheet = new QWidget(area);
    sheet->setObjectName(page->objectName() + QStringLiteral("Sheet"));
    sheet->setAutoFillBackground(false);
    area->setWidget(sheet);
    outer->addWidget(area);
    return sheet;
}

// The sheet never narrower than its controls: the scroll area, which does not
// scroll sideways, takes their width and room for its scroll bar.
void KeepSheetWidth(QWidget* sheet)
{
    // The sheet's parent is the scroll area's viewport, and the viewport's parent is the area,
    // hence two steps up. If the sheet sits anywhere else, the cast gives null and nothing is
    // changed.
    auto* area = qobject_cast<QScrollArea*>(sheet->parentWidget() ? sheet->parentWidget()->parentWidget() : nullptr);
    if (area)
        area->setMinimumWidth(sheet->minimumSizeHint().width() + area->verticalScrollBar()->sizeHint().width());
}

// Lets pending paint events run so the latest change reaches the screen, then holds it for 50 ms.
// Blink calls this three times, so one blink lasts about 150 ms plus the painting.
void Pause()
{
    QApplication::processEvents();
    QThread::msleep(50);
}

} // namespace

// The graph is taken from the frame once, here. The default style listener forwards each published
// style to the frame. BuildForm must run before BuildMenu, which fills pmLineTree and wires
// btnSmooth, both made in BuildForm. It must also run before FitToTexts, which looks up the sheets
// by the names BuildForm gave them.
TFrm2DChartController::TFrm2DChartController(TFrame2DChart* frame, QWidget* parent)
    : QWidget(parent)
    , m_frame(frame)
    , CF1(std::make_unique<TCurveFit>())
{
    setObjectName(QStringLiteral("Frm2DChartController"));
    m_graph = frame ? frame->Graph() : nullptr;
    OnStyleChanged = [this](const TLineInfo& info) {
        if (m_frame)
            m_frame->ApplyLineStyle(info);
    };
    BuildForm();
    BuildMenu();
    // Only the frame's range-moved signal is connected. Without a frame the panel still builds,
    // but most actions stop at the null manager.
    if (frame)
        connect(frame, &TFrame2DChart::FitRangeMoved, this, &TFrm2DChartController::FitRangeChanged);
    // Every tab keeps its whole caption: the panel widens instead of hiding tabs
    // behind scroll arrows.
    pgc1->tabBar()->setUsesScrollButtons(false);
    pgc1->tabBar()->setElideMode(Qt::ElideNone);
    // FitToTexts measures before the parameter and data pages are hidden below. It also shows all
    // three tabs itself while measuring, so their captions count towards the width either way.
    FitToTexts();
    pgc1->setTabVisible(pgc1->indexOf(ts1), false);
    pgc1->setTabVisible(pgc1->indexOf(ts2), false);
    // Without a frame, Manager() is null and BuildTree only clears the tree.
    BuildTree();
}

TFrm2DChartController::~TFrm2DChartController()
{
    // ClearTree blocks the tree's signals, so emptying it does not reach NodeChanged while the
    // panel is torn down.
    ClearTree();
}

// The designed sizes, or more where the texts of the chosen language, in the look
// the skin gives them, need it: the width for every tab and control, and the lower
// panel's height for the property page without scrolling.
void TFrm2DChartController::FitToTexts()
{
    auto* propSheet = findChild<QWidget*>(QStringLiteral("ts3Sheet"));
    auto* paramSheet = findChild<QWidget*>(QStringLiteral("ts1Sheet"));
    KeepSheetWidth(propSheet);
    KeepSheetWidth(paramSheet);
    // Each of the three tabs' visibility is saved, and all are shown so that minimumSizeHint
    // includes every caption and page. The saved states are put back after the width is measured.
    bool shown[3];
    for (int i = 0; i < 3; ++i) {
        shown[i] = pgc1->isTabVisible(i);
        pgc1->setTabVisible(i, true);
    }
    // 222 is the designed width that BuildForm sets with resize, so the panel never gets narrower
    // than designed.
    m_preferredWidth = std::max(222, minimumSizeHint().width());
    for (int i = 0; i < 3; ++i)
        pgc1->setTabVisible(i, shown[i]);
    // The bottom height is the tab bar's height plus the property sheet's minimum height plus 12
    // pixels, and never below 245. Example: a 25-pixel tab bar and a 200-pixel sheet give 237, so
    // 245 is used; a 240-pixel sheet gives 277.
    m_bottomHeight = std::max(245, pgc1->tabBar()->sizeHint().height() + propSheet->minimumSizeHint().height() + 12);
    PlaceSplitter();
}

void TFrm2DChartController::PlaceSplitter()
{
    auto* splitter = findChild<QSplitter*>(QStringLiteral("Splitter1"));
    // When btnUP has collapsed the tree panel, the bottom panel already takes the whole height, so
    // the sizes are left alone.
    if (!splitter || !pnltop->isVisibleTo(this))
        return;
    // Before the first layout the splitter's height is still 0, so the designed height is used:
    // 513 for the panel less the 29-pixel strip, which is 484. With a bottom height of 245, the
    // tree then gets 239 pixels.
    const int total = splitter->height() > 0 ? splitter->height() : 513 - 29;
    // std::max keeps the tree panel at least one pixel high, since a size of zero would leave it
    // collapsed.
    splitter->setSizes({std::max(1, total - m_bottomHeight), m_bottomHeight});
}

void TFrm2DChartController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Fitting happens only on the first show, when the skin's fonts and styles are in force, so
    // the texts are measured in the look they will have.
    if (m_fittedWhenShown)
        return;
    m_fittedWhenShown = true;
    FitToTexts();
    // Placed beside the chart with a fixed width: it follows the texts.
    if (minimumWidth() == maximumWidth())
        setFixedWidth(m_preferredWidth);
    // The splitter has its height once the panel is laid out.
    QMetaObject::invokeMethod(this, &TFrm2DChartController::PlaceSplitter, Qt::QueuedConnection);
}

TSerieManager* TFrm2DChartController::Manager() const
{
    // Without a frame there is no manager, and callers treat the null as nothing to do.
    return m_frame ? m_frame->Manager() : nullptr;
}

void TFrm2DChartController::BuildForm()
{
    // The designed size is 222 by 513. FitToTexts keeps 222 as the least width, and PlaceSplitter
    // uses 513 until the splitter has been laid out.
    resize(222, 513);
    setAutoFillBackground(true);
    QPalette pal = palette();
    // autoFillBackground lets this palette's window color paint the whole panel light blue. The
    // scroll sheets in the pages leave that color showing.
    pal.setColor(QPalette::Window, QColor(0xE6, 0xF3, 0xFB));
    setPalette(pal);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("RzPanel1"));
    // The strip is fixed at 29 pixels, which PlaceSplitter subtracts from the designed height.
    strip->setFixedHeight(29);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(2, 2, 2, 2);
    auto* menuButton = Button(strip, QStringLiteral("RzMenuButton1"), tr("曲线操作"), tr("曲线操作"));
    // With an instant popup, the whole button opens the curve menu, which is set on it at the end
    // of BuildForm.
    menuButton->setPopupMode(QToolButton::InstantPopup);
    btnSmooth = Button(strip, QStringLiteral("btnSmooth"), tr("平滑曲线"), tr("平滑曲线"));
    auto* close = Button(strip, QStringLiteral("RzBitBtn1"), QStringLiteral("×"), tr("关闭"));
    // The close button only hides the panel. The panel stays alive with its tree and can be shown
    // again.
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    stripLayout->addWidget(menuButton);
    stripLayout->addWidget(btnSmooth);
    stripLayout->addStretch();
    stripLayout->addWidget(close);
    root->addWidget(strip);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    pnltop = new QWidget(splitter);
    pnltop->setObjectName(QStringLiteral("pnltop"));
    auto* topLayout = new QVBoxLayout(pnltop);
    topLayout->setContentsMargins(0, 0, 0, 0);
    tvLines = new QTreeWidget(pnltop);
    tvLines->setObjectName(QStringLiteral("tvLines"));
    tvLines->setHeaderHidden(true);
    tvLines->setAccessibleName(LangTexts().frmMain_Line);
    tvLines->setIndentation(19);
    tvLines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With a custom context menu, the tree only emits customContextMenuRequested, and the handler
    // below shows pmLineTree itself.
    tvLines->setContextMenuPolicy(Qt::CustomContextMenu);
    topLayout->addWidget(tvLines);
    // A change of current item binds the editors and the table to the new line. A click chooses
    // the page and shows the fit parameters, and a double click makes the line blink.
    connect(tvLines, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node, QTreeWidgetItem*) { NodeChanged(node); });
    connect(tvLines, &QTreeWidget::itemClicked, this, [this] { NodeClicked(); });
    connect(tvLines, &QTreeWidget::itemDoubleClicked, this, [this] { Blink(); });
    // Right-clicking an item first makes it current, which runs NodeChanged. MenuPopup then sets
    // which actions show for that item before the menu opens at the click. On empty space the
    // current item keeps its menu.
    connect(tvLines, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QTreeWidgetItem* node = tvLines->itemAt(at))
            tvLines->setCurrentItem(node);
        MenuPopup();
        pmLineTree->popup(tvLines->viewport()->mapToGlobal(at));
    });

    pnlbtm = new QWidget(splitter);
    pnlbtm->setObjectName(QStringLiteral("pnlbtm"));
    auto* bottomLayout = new QVBoxLayout(pnlbtm);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    pgc1 = new QTabWidget(pnlbtm);
    // The pages of the chosen line, named as the frame's button that opens this panel.
    pgc1->setAccessibleName(
        QCoreApplication::translate("qlx::TFrame2DChart", "图线管理器...").remove(QStringLiteral("...")));
    pgc1->setObjectName(QStringLiteral("pgc1"));
    bottomLayout->addWidget(pgc1);
    splitter->addWidget(pnltop);
    splitter->addWidget(pnlbtm);
    root->addWidget(splitter, 1);

    // -- properties
    ts3 = new QWidget;
    ts3->setObjectName(QStringLiteral("ts3"));
    QWidget* propSheet = ScrollingSheet(ts3);
    auto* props = new QVBoxLayout(propSheet);
    auto* lineGroup = new QGroupBox(tr("曲线设置"), propSheet);
    auto* lg = new QGridLayout(lineGroup);
    chkLineVisible = new TRtCheckBox(lineGroup);
    chkLineVisible->setObjectName(QStringLiteral("chkLineVisible"));
    chkLineVisible->setText(tr("显示"));
    cbLineColor = new TRtColorPickCombo(lineGroup);
    cbLineColor->setObjectName(QStringLiteral("cbLineColor"));
    cbLineColor->OtherBtnCaption = tr("其他颜色...");
    cbLineStyle = new TRtLineStylesCombo(lineGroup);
    cbLineStyle->setObjectName(QStringLiteral("cbLineStyle"));
    edtLineSize = new TRtSpinIntegerEdit(lineGroup);
    edtLineSize->setObjectName(QStringLiteral("edtLineSize"));
    // A line width of 1 to 5 here, and a point size of 1 to 8 below, bound what the editors
    // accept.
    edtLineSize->SetMinValue(1);
    edtLineSize->SetMaxValue(5);
    lg->addWidget(chkLineVisible, 0, 0);
    lg->addWidget(cbLineColor, 0, 1);
    lg->addWidget(cbLineStyle, 1, 0);
    lg->addWidget(edtLineSize, 1, 1);
    auto* pointGroup = new QGroupBox(tr("数据点设置"), propSheet);
    auto* pg = new QGridLayout(pointGroup);
    chkPointVisible = new TRtCheckBox(pointGroup);
    chkPointVisible->setObjectName(QStringLiteral("chkPointVisible"));
    chkPointVisible->setText(tr("显示"));
    cbPointColor = new TRtColorPickCombo(pointGroup);
    cbPointColor->setObjectName(QStringLiteral("cbPointColor"));
    cbPointColor->OtherBtnCaption = tr("其他颜色...");
    edtPointSize = new TRtSpinIntegerEdit(pointGroup);
    edtPointSize->setObjectName(QStringLiteral("edtPointSize"));
    edtPointSize->SetMinValue(1);
    edtPointSize->SetMaxValue(8);
    cbPointStyle = new TRtPointSymbolsCombo(pointGroup);
    cbPointStyle->setObjectName(QStringLiteral("cbPointStyle"));
    pg->addWidget(chkPointVisible, 0, 0);
    pg->addWidget(cbPointColor, 0, 1);
    pg->addWidget(cbPointStyle, 1, 0);
    pg->addWidget(edtPointSize, 1, 1);
    auto* nameGroup = new QGroupBox(tr("名称"), propSheet);
    auto* ng = new QHBoxLayout(nameGroup);
    ng->addWidget(new QLabel(tr("名称:"), nameGroup));
    Edit1 = new QLineEdit(nameGroup);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    ng->addWidget(Edit1);
    props->addWidget(lineGroup);
    props->addWidget(pointGroup);
    props->addWidget(nameGroup);
    props->addStretch();
    pgc1->addTab(ts3, tr("属性设置"));

    // StyleEdited(1) and StyleEdited(2) also recolor the sample in the line-style or point-style
    // combo with the picked color. The other editors pass 0, which only stores the style.
    connect(chkLineVisible, &QCheckBox::clicked, this, [this] { StyleEdited(0); });
    connect(chkPointVisible, &QCheckBox::clicked, this, [this] { StyleEdited(0); });
    cbLineColor->OnChanged = [this](TRtColorPickCombo*) { StyleEdited(1); };
    cbPointColor->OnChanged = [this](TRtColorPickCombo*) { StyleEdited(2); };
    edtLineSize->OnChange = [this](TRtIntegerEdit*) { StyleEdited(0); };
    edtPointSize->OnChange = [this](TRtIntegerEdit*) { StyleEdited(0); };
    connect(cbLineStyle, &QComboBox::activated, this, [this] { StyleEdited(0); });
    connect(cbPointStyle, &QComboBox::activated, this, [this] { StyleEdited(0); });
    // textEdited fires only for typing, not for setText, so filling the box in NodeClicked never
    // renames a line.
    connect(Edit1, &QLineEdit::textEdited, this, [this] { NameEdited(); });

    // -- data table
    ts2 = new QWidget;
    ts2->setObjectName(QStringLiteral("ts2"));
    auto* dataLayout = new QVBoxLayout(ts2);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    dataGrid = new QTableView(ts2);
    // Arrows move between cells, Tab on to the next control.
    dataGrid->setTabKeyNavigation(false);
    dataGrid->setObjectName(QStringLiteral("dataGrid"));
    // The model belongs to this panel and shows the selected data series. FillGrid and ClearTree
    // point it at a series or at none.
    m_table = new TSeriesTableModel(this);
    dataGrid->setModel(m_table);
    dataGrid->verticalHeader()->hide();
    dataGrid->verticalHeader()->setDefaultSectionSize(20);
    dataGrid->setColumnWidth(0, 40);
    dataGrid->setColumnWidth(1, 67);
    dataGrid->setColumnWidth(2, 77);
    // A column is never narrower than its caption, so no caption is cut.
    auto fitColumns = [this] {
        // Example: after a reset, a Y caption with its unit that needs 90 pixels widens column 2
        // from 77 to 90. A 30-pixel number caption leaves column 0 at 40.
        const int designed[3] = {40, 67, 77};
        for (int c = 0; c < 3; ++c)
            dataGrid->setColumnWidth(c, std::max(designed[c], dataGrid->horizontalHeader()->sectionSizeHint(c)));
    };
    // The captions change when the model gets a new series or new header text, so the widths are
    // refit on both signals.
    connect(m_table, &QAbstractItemModel::modelReset, this, fitColumns);
    connect(m_table, &QAbstractItemModel::headerDataChanged, this, fitColumns);
    // AnyKeyPressed lets typing in a cell start editing at once, alongside a double click and the
    // edit key.
    dataGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    dataLayout->addWidget(dataGrid);
    auto* bar = new QWidget(ts2);
    bar->setObjectName(QStringLiteral("Panel1"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(1, 1, 1, 1);
    // The bar is narrow: pictures, the words as hints.
    auto addRowButton = [&](const char* name, const char* hint, void (TFrm2DChartController::*slot)()) {
        QToolButton* b = Button(bar, QString::fromUtf8(name), QString(), tr(hint));
        b->setIcon(ToolGlyph(b->objectName()));
        b->setIconSize(QSize(16, 16));
        connect(b, &QToolButton::clicked, this, slot);
        barLayout->addWidget(b);
        m_rowButtons.insert(b->objectName(), b);
        return b;
    };
    addRowButton("SpeedButton1", QT_TR_NOOP("增加行"), &TFrm2DChartController::AddRow);
    addRowButton("SpeedButton2", QT_TR_NOOP("插入行"), &TFrm2DChartController::InsertRow);
    addRowButton("SpeedButton3", QT_TR_NOOP("删除行"), &TFrm2DChartController::DeleteRow);
    addRowButton("SpeedButton4", QT_TR_NOOP("保存数据"), &TFrm2DChartController::SaveToColumn);
    addRowButton("btnExportExcel", QT_TR_NOOP("导出Excel..."), &TFrm2DChartController::ExportGridText);
    // btnUP gives the whole height to the table by hiding the tree panel, and btnDown undoes it.
    // Only one of the two is shown at a time.
    btnUP = Button(bar, QStringLiteral("btnUP"), QStringLiteral("▲"), tr("上移"));
    btnDown = Button(bar, QStringLiteral("btnDown"), QStringLiteral("▼"), tr("下移"));
    btnDown->hide();
    barLayout->addStretch();
    barLayout->addWidget(btnUP);
    barLayout->addWidget(btnDown);
    connect(btnUP, &QToolButton::clicked, this, [this, splitter] {
        pnltop->hide();
        // QSplitter never shows handle 0, so handle 1 is the bar between the tree and the pages.
        splitter->handle(1)->hide();
        btnUP->hide();
        btnDown->show();
    });
    connect(btnDown, &QToolButton::clicked, this, [this, splitter] {
        pnltop->show();
        splitter->handle(1)->show();
        // Showing the tree panel again reapplies the designed split, since PlaceSplitter does
        // nothing while the panel is hidden.
        PlaceSplitter();
        btnUP->show();
        btnDown->hide();
    });
    dataLayout->addWidget(bar);
    pgc1->addTab(ts2, tr("数据表"));
    // Sets the row buttons from the model's present state, before any line has been chosen.
    UpdateRowButtons();

    // -- parameters
    ts1 = new QWidget;
    ts1->setObjectName(QStringLiteral("ts1"));
    QWidget* paramSheet = ScrollingSheet(ts1);
    auto* params = new QGridLayout(paramSheet);
    lblFormula = new QLabel(paramSheet);
    lblFormula->setObjectName(QStringLiteral("lblFormula"));
    params->addWidget(lblFormula, 0, 0, 1, 2);
    // Eight parameter rows, k0 to k7, sit in grid rows 1 to 8, and ShowFitParameters hides and
    // relabels them for each fit. The label object names run from Label14 to Label21 for the names
    // and from Label3 to Label10 for the values.
    for (int i = 0; i < 8; ++i) {
        m_names[i] = new QLabel(QStringLiteral("k%1:").arg(i), paramSheet);
        m_names[i]->setObjectName(QStringLiteral("Label%1").arg(14 + i));
        m_values[i] = new QLabel(paramSheet);
        m_values[i]->setObjectName(QStringLiteral("Label%1").arg(3 + i));
        params->addWidget(m_names[i], 1 + i, 0);
        params->addWidget(m_values[i], 1 + i, 1);
    }
    // QT_TR_NOOP only marks the texts for translation; tr translates them when the labels are
    // made.
    const char* qualityNames[2] = {QT_TR_NOOP("均方差:"), QT_TR_NOOP("均方差根:")};
    for (int i = 0; i < 2; ++i) {
        m_qualityNames[i] = new QLabel(tr(qualityNames[i]), paramSheet);
        m_quality[i] = new QLabel(paramSheet);
        params->addWidget(m_qualityNames[i], 9 + i, 0);
        params->addWidget(m_quality[i], 9 + i, 1);
    }
    // Rows 9 and 10 hold the two quality values. The stretch in row 11 keeps everything at the top
    // of the sheet.
    params->setRowStretch(11, 1);
    pgc1->addTab(ts1, tr("参数"));
    // The menu is made here so BuildMenu can fill it. aboutToShow runs MenuPopup each time the
    // menu opens, including from the strip button.
    menuButton->setMenu(pmLineTree = new QMenu(this));
    connect(pmLineTree, &QMenu::aboutToShow, this, &TFrm2DChartController::MenuPopup);
}

QAction* TFrm2DChartController::AddAction(const QString& name, const QString& caption,
                                          void (TFrm2DChartController::*slot)())
{
    // Each action is filed by object name for Action and connected to its slot. Putting it into a
    // menu is up to the caller.
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    m_actions.insert(name, action);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

QAction* TFrm2DChartController::Action(const QString& name) const
{
    // Gives null for a name that was never registered. Callers use the result without a check, so
    // each name asked for must match one made in BuildMenu.
    return m_actions.value(name);
}

void TFrm2DChartController::BuildMenu()
{
    pmLineTree->setObjectName(QStringLiteral("pmLineTree"));
    // The title and the separator after it are hidden and disabled, so the menu opens directly on
    // the fit actions.
    QAction* title = pmLineTree->addAction(tr("数据线操作菜单"));
    title->setVisible(false);
    title->setEnabled(false);
    pmLineTree->addSeparator()->setVisible(false);
    struct TFitDef {
        const char* name;
        const char* caption;
        int kind;
    };
    const TFitDef fits[] = {{"actLine", QT_TR_NOOP("直线拟合"), fkLine},
                            {"actParabolic", QT_TR_NOOP("抛物线拟合"), fkParabolic},
                            {"actPoly", QT_TR_NOOP("多项式拟合"), fkPolynomial},
                            {"actLogarithmic", QT_TR_NOOP("对数拟合"), fkLogarithmic},
                            {"actReciprocal", QT_TR_NOOP("倒数拟合"), fkReciprocal},
                            {"actHyperbolic", QT_TR_NOOP("双曲拟合"), fkHyperbolic},
                            {"actGaussian", QT_TR_NOOP("高斯拟合"), fkGaussian},
                            {"actExpLine", QT_TR_NOOP("指数拟合"), fkExponential},
                            {"actSinFit", QT_TR_NOOP("正弦拟合"), fkSine},
                            {"actCosFit", QT_TR_NOOP("余弦拟合"), fkCosine},
                            {"actModelFit", QT_TR_NOOP("自定义模型拟合..."), fkUserModel}};
    for (const TFitDef& def : fits) {
        auto* action = new QAction(tr(def.caption), this);
        action->setObjectName(QString::fromUtf8(def.name));
        m_actions.insert(action->objectName(), action);
        const int kind = def.kind;
        // Each fit action passes its kind to FitAction. The kind is copied into the lambda, so it
        // does not depend on the loop's table.
        connect(action, &QAction::triggered, this, [this, kind] { FitAction(kind); });
        pmLineTree->addAction(action);
    }
    // The Gaussian model is built but not offered.
    Action(QStringLiteral("actGaussian"))->setVisible(false);
    auto* extend = new QAction(tr("延长拟合线"), this);
    extend->setObjectName(QStringLiteral("actExtendFit"));
    extend->setCheckable(true);
    m_actions.insert(extend->objectName(), extend);
    connect(extend, &QAction::triggered, this, [this](bool on) { ExtendFit(on); });
    auto* manual = new QAction(tr("手动模型..."), this);
    manual->setObjectName(QStringLiteral("actManualModel"));
    m_actions.insert(manual->objectName(), manual);
    connect(manual, &QAction::triggered, this, [this] { ManualModel(); });
    pmLineTree->addAction(manual);
    auto* straighten = new QAction(tr("曲线改直..."), this);
    straighten->setObjectName(QStringLiteral("actStraighten"));
    m_actions.insert(straighten->objectName(), straighten);
    connect(straighten, &QAction::triggered, this, [this] { Straighten(); });
    pmLineTree->addAction(straighten);
    // The extend action is made before the manual and straighten actions but placed after them in
    // the menu.
    pmLineTree->addAction(extend);
    auto* residuals = new QAction(tr("残差图"), this);
    residuals->setObjectName(QStringLiteral("actResiduals"));
    residuals->setCheckable(true);
    m_actions.insert(residuals->objectName(), residuals);
    connect(residuals, &QAction::triggered, this, [this](bool on) { ShowResiduals(on); });
    pmLineTree->addAction(residuals);
    auto* inLegend = new QAction(tr("图例中显示拟合结果"), this);
    inLegend->setObjectName(QStringLiteral("actFitInLegend"));
    inLegend->setCheckable(true);
    m_actions.insert(inLegend->objectName(), inLegend);
    connect(inLegend, &QAction::triggered, this, [this](bool on) {
        if (m_frame)
            m_frame->SetFitInLegend(m_selectedSlot, on);
    });
    pmLineTree->addAction(inLegend);
    // The separator after the fit actions is kept so that MenuPopup can hide it along with them.
    NFit = pmLineTree->addSeparator();
    NFit->setObjectName(QStringLiteral("NFit"));
    pmLineTree->addAction(
        AddAction(QStringLiteral("actIntegralLine"), tr("积分"), &TFrm2DChartController::AddIntegral));
    pmLineTree->addAction(
        AddAction(QStringLiteral("actRemoveIntegral"), tr("取消积分"), &TFrm2DChartController::RemoveIntegral));
    pmLineTree->addAction(
        AddAction(QStringLiteral("actDifferentialLine"), tr("微分曲线"), &TFrm2DChartController::DifferentialLine));
    QAction* diff = AddAction(QStringLiteral("actDiff"), tr("差分"), &TFrm2DChartController::Difference);
    // The difference action is in the menu but hidden, and MenuPopup never shows it again.
    diff->setVisible(false);
    pmLineTree->addAction(diff);
    pmLineTree->addAction(AddAction(QStringLiteral("actDiffDeltaXY"), tr("导数"), &TFrm2DChartController::Derivative));
    NControl = pmLineTree->addSeparator();
    NControl->setObjectName(QStringLiteral("NControl"));
    pmLineTree->addAction(
        AddAction(QStringLiteral("actCopyLine"), tr("重叠显示"), &TFrm2DChartController::OverlayCopy));
    pmLineTree->addAction(AddAction(QStringLiteral("actCleanData"), tr("删除数据"), &TFrm2DChartController::CleanData));
    pmLineTree->addAction(
        AddAction(QStringLiteral("actRemoveLine"), tr("删除曲线"), &TFrm2DChartController::RemoveLine));
    QAction* smooth = AddAction(QStringLiteral("actSmooth"), tr("平滑曲线"), &TFrm2DChartController::Smooth);
    // The strip button triggers the smooth action, and the action's changed signal copies its
    // enabled state to the button. So when MenuPopup enables or disables actSmooth, it sets the
    // button too.
    connect(btnSmooth, &QToolButton::clicked, smooth, &QAction::trigger);
    connect(smooth, &QAction::changed, btnSmooth, [this, smooth] { btnSmooth->setEnabled(smooth->isEnabled()); });
    // On no menu, button or shortcut.
    AddAction(QStringLiteral("actfft"), QStringLiteral("FFT"), &TFrm2DChartController::Fft);
}

void TFrm2DChartController::MenuPopup()
{
    // Nothing changes when no node is current; the menu then opens with the states it had last.
    QTreeWidgetItem* node = SelectedNode();
    if (!node)
        return;
    // The Right flags come from the copy stored with the node when it was added or last edited.
    // The fit-specific checks below ask the manager for the slot's current state instead.
    const TSerieSetting r = NodeSetting(node);
    for (const char* name : {"actLine", "actParabolic", "actPoly", "actLogarithmic", "actReciprocal", "actHyperbolic",
                             "actExpLine", "actSinFit", "actCosFit", "actModelFit"})
        Action(QString::fromUtf8(name))->setVisible(r.RightFits);
    NFit->setVisible(r.RightFits);
    {
        TSerieManager* manager = Manager();
        // Extending applies only to a fitted series whose range is limited. The check mark shows
        // whether that fit is extended now.
        const bool partFit = manager && manager->IsUsed(r.Slot) && manager->SeriesOf(r.Slot) &&
                             manager->SeriesOf(r.Slot)->Tag() == TSerieManager::kFittedTag &&
                             manager->Setting(r.Slot).RangeLimited;
        QAction* extend = Action(QStringLiteral("actExtendFit"));
        extend->setVisible(partFit);
        extend->setChecked(partFit && manager->Setting(r.Slot).FitExtended);
        Action(QStringLiteral("actManualModel"))->setVisible(r.RightFits);
        // Straightening adds a workbook column and a view line, so it is offered only when the
        // slot is a line of the frame's view in a workbook.
        Action(QStringLiteral("actStraighten"))
            ->setVisible(r.RightFits && m_frame && m_frame->Workbook() && m_frame->View() &&
                         m_frame->FindViewIndex(r.Slot) >= 0);
        const bool fit = manager && manager->IsUsed(r.Slot) && manager->SeriesOf(r.Slot) &&
                         manager->SeriesOf(r.Slot)->Tag() == TSerieManager::kFittedTag;
        QAction* inLegend = Action(QStringLiteral("actFitInLegend"));
        inLegend->setVisible(fit);
        inLegend->setChecked(fit && manager->Setting(r.Slot).FitInLegend);
        QAction* residuals = Action(QStringLiteral("actResiduals"));
        // The residual chart is offered when CanRefit accepts the slot. It is checked when the
        // frame's residual chart already shows this slot's fit.
        residuals->setVisible(manager && CanRefit(*manager, r.Slot));
        residuals->setChecked(m_frame && m_frame->Residuals() && m_frame->Residuals()->Fit() == r.Slot);
    }
    Action(QStringLiteral("actSmooth"))->setEnabled(r.RightSmooth);
    Action(QStringLiteral("actIntegralLine"))->setVisible(r.RightIntegral);
    Action(QStringLiteral("actRemoveIntegral"))->setVisible(r.RightIntegral);
    Action(QStringLiteral("actDifferentialLine"))->setVisible(r.RightDifferential);
    Action(QStringLiteral("actDiffDeltaXY"))->setVisible(r.RightDerivative);
    Action(QStringLiteral("actCopyLine"))->setVisible(r.RightOverlay);
    NControl->setVisible(r.RightOverlay);
    Action(QStringLiteral("actCleanData"))->setVisible(r.RightClean);
    Action(QStringLiteral("actRemoveLine"))->setVisible(r.RightRemove);
}

// ---------------------------------------------------------------- tree

QTreeWidgetItem* TFrm2DChartController::SelectedNode() const
{
    return tvLines->currentItem();
}

TSerieSetting TFrm2DChartController::NodeSetting(QTreeWidgetItem* node) const
{
    // A node that is not in the map yields a default-constructed setting.
    return m_nodeData.value(node);
}

void TFrm2DChartController::ClearTree()
{
    // Signals are blocked while the tree is cleared, so deleting the current item does not reach
    // NodeChanged. m_fitNode is reset because its item is deleted. The editors, the data page and
    // the table return to their empty state, with 4-decimal formats.
    const QSignalBlocker block(tvLines);
    tvLines->clear();
    m_nodeData.clear();
    m_fitNode = nullptr;
    m_selectedSlot = -1;
    BindStyleEditors(nullptr);
    pgc1->setTabVisible(pgc1->indexOf(ts2), false);
    m_table->SetSeries(nullptr, {}, {}, QStringLiteral("0.0000"), QStringLiteral("0.0000"));
}

QTreeWidgetItem* TFrm2DChartController::AddNode(int slot, QTreeWidgetItem* parent)
{
    // An unused slot gets no node, and null is returned. A node keeps its slot under kSlotRole and
    // a copy of the setting in m_nodeData, which NodeSetting reads later.
    TSerieManager* manager = Manager();
    if (!manager || !manager->IsUsed(slot))
        return nullptr;
    const TSerieSetting& record = manager->Setting(slot);
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvLines);
    node->setText(0, record.Name);
    node->setData(0, kSlotRole, slot);
    m_nodeData.insert(node, record);
    return node;
}

void TFrm2DChartController::RefreshTree(TRt2DGraph* graph)
{
    SetGraph(graph);
    BuildTree();
}

void TFrm2DChartController::BuildTree()
{
    ClearTree();
    TSerieManager* manager = Manager();
    if (!manager)
        return;
    // The settings are consumed from the back, so erasing entry i leaves the entries still to
    // visit in place. Example: with [slot 3 as a root, slot 5 as a child of 3], slot 5 waits, slot
    // 3 is placed, and slot 5 goes in on the next pass. In the reverse order, both go in on the
    // first pass.
    TSerieArray pending;
    manager->GetSettings(pending);
    QHash<int, QTreeWidgetItem*> bySlot;
    const QSignalBlocker block(tvLines);
    // A child may come before its parent: each pass places what it can.
    while (!pending.empty()) {
        bool placed = false;
        for (int i = static_cast<int>(pending.size()) - 1; i >= 0; --i) {
            const TSerieSetting& record = pending[static_cast<size_t>(i)];
            QTreeWidgetItem* parent = nullptr;
            // A Parent of -99 marks a line with no parent; it goes in at the top of the tree.
            if (record.Parent != -99) {
                parent = bySlot.value(record.Parent);
                if (!parent)
                    continue;
            }
            if (QTreeWidgetItem* node = AddNode(record.Slot, parent)) {
                bySlot.insert(record.Slot, node);
                if (parent)
                    parent->setExpanded(true);
            }
            // A record whose slot is unused gets no node but is still taken off the list, so the
            // loop ends. Its children then find no parent and are shown as roots.
            pending.erase(pending.begin() + i);
            placed = true;
        }
        if (!placed) {
            // A parent that is gone: show the orphans as roots rather than loop.
            for (const TSerieSetting& record : pending)
                bySlot.insert(record.Slot, AddNode(record.Slot, nullptr));
            break;
        }
    }
}

void TFrm2DChartController::SelectSlot(int slot)
{
    // A linear search of the nodes. Setting the current item runs NodeChanged, and NodeClicked
    // then picks the page. A slot with no node changes nothing.
    for (auto it = m_nodeData.constBegin(); it != m_nodeData.constEnd(); ++it)
        if (it.value().Slot == slot) {
            tvLines->setCurrentItem(it.key());
            NodeClicked();
            return;
        }
}

void TFrm2DChartController::ReselectNode()
{
    // Rebinds the editors to whatever node is current after a node was deleted, and does nothing
    // when no node is current.
    NodeChanged(SelectedNode());
}

void TFrm2DChartController::NodeChanged(QTreeWidgetItem* node)
{
    TSerieManager* manager = Manager();
    if (!node || !manager)
        return;
    // m_selectedSlot is the slot that every menu action and editor works on from here on.
    m_selectedSlot = NodeSetting(node).Slot;
    TRtSeries* series = manager->SeriesOf(m_selectedSlot);
    BindStyleEditors(series);
    manager->SetCurrentHandLine(m_selectedSlot);
    auto* data = qobject_cast<TRtDataSeries*>(series);
    // The data page needs a data series, the panel-wide permission and the line's own TableAllowed
    // flag.
    const bool table = data && m_dataTableAllowed && manager->Setting(m_selectedSlot).TableAllowed;
    pgc1->setTabVisible(pgc1->indexOf(ts2), table);
    // The grid is filled for any data series, even when its page is hidden; any other series
    // empties the table.
    if (data)
        FillGrid();
    else
        m_table->SetSeries(nullptr, {}, {}, QStringLiteral("0.0000"), QStringLiteral("0.0000"));
    // These three actions need point data and are disabled for other series.
    for (const char* name : {"actSinFit", "actIntegralLine", "actDifferentialLine"})
        Action(QString::fromUtf8(name))->setEnabled(data != nullptr);
    UpdateRowButtons();
}

void TFrm2DChartController::NodeClicked()
{
    QTreeWidgetItem* node = SelectedNode();
    if (!node)
        return;
    const TSerieSetting record = NodeSetting(node);
    {
        // Signals are blocked so that setting the name does not run NameEdited.
        const QSignalBlocker block(Edit1);
        Edit1->setText(record.Name);
    }
    TRtSeries* series = Manager() ? Manager()->SeriesOf(record.Slot) : nullptr;
    // Only a fitted series becomes the frame's active fit; any other choice passes -1.
    if (m_frame)
        m_frame->SetActiveFit(series && series->Tag() == TSerieManager::kFittedTag ? record.Slot : -1);
    if (series && series->Tag() == TSerieManager::kFittedTag) {
        pgc1->setTabVisible(pgc1->indexOf(ts1), true);
        pgc1->setCurrentWidget(ts1);
        ShowFitParameters(Manager()->Setting(record.Slot));
    } else {
        // The property page is made current before the parameter tab is hidden, so the hidden tab
        // is not left current.
        pgc1->setCurrentWidget(ts3);
        pgc1->setTabVisible(pgc1->indexOf(ts1), false);
    }
}

// ---------------------------------------------------------------- styles

void TFrm2DChartController::BindStyleEditors(TRtSeries* series)
{
    // m_binding stays set while the editors are filled, so any change handler that fires reaches
    // StyleEdited and returns without writing back. All editors start disabled, and a null series
    // leaves them that way.
    m_binding = true;
    QWidget* lineEditors[] = {chkLineVisible, cbLineColor, cbLineStyle, edtLineSize};
    QWidget* pointEditors[] = {chkPointVisible, cbPointColor, edtPointSize, cbPointStyle};
    for (QWidget* w : lineEditors)
        w->setEnabled(false);
    for (QWidget* w : pointEditors)
        w->setEnabled(false);
    Edit1->setEnabled(false);
    if (!series) {
        m_binding = false;
        return;
    }
    Edit1->setEnabled(true);
    // Each editor is linked to a property of the series by its component path, for example
    // "W.P.S.LineStyle.Width".
    const QString path = ComponentPath(series);
    auto link = [&](TRtPropertyLinks* links, const QString& property) {
        links->SetItems({path + property});
        links->Invalidate();
        links->ResolveLinks();
    };
    link(chkLineVisible->PropertyLinks(), QStringLiteral("LineStyle.Visible"));
    link(edtLineSize->PropertyLinks(), QStringLiteral("LineStyle.Width"));
    link(cbLineColor->PropertyLinks(), QStringLiteral("LineStyle.Color"));
    link(cbLineStyle->PropertyLinks(), QStringLiteral("LineStyle.Style"));
    // The editors show the series as it is, whether or not its path resolved.
    chkLineVisible->setChecked(series->LineStyle()->Visible());
    edtLineSize->SetValue(series->LineStyle()->Width());
    cbLineColor->SetActiveColor(series->LineStyle()->Color());
    cbLineStyle->SetPenStyle(series->LineStyle()->Style());
    cbLineStyle->SetLineColor(series->LineStyle()->Color());
    for (QWidget* w : lineEditors)
        w->setEnabled(true);
    // The point editors are linked and enabled only for data series. For any other series they
    // stay disabled from above.
    if (auto* data = qobject_cast<TRtDataSeries*>(series)) {
        link(chkPointVisible->PropertyLinks(), QStringLiteral("PointStyle.Visible"));
        link(edtPointSize->PropertyLinks(), QStringLiteral("PointStyle.Size"));
        link(cbPointColor->PropertyLinks(), QStringLiteral("PointStyle.Color"));
        link(cbPointStyle->PropertyLinks(), QStringLiteral("PointStyle.Style"));
        chkPointVisible->setChecked(data->PointStyle()->Visible());
        edtPointSize->SetValue(data->PointStyle()->Size());
        cbPointColor->SetActiveColor(data->PointStyle()->Color());
        cbPointStyle->SetPointSymbol(data->PointStyle()->Style());
        cbPointStyle->SetLineColor(data->PointStyle()->Color());
        for (QWidget* w : pointEditors)
            w->setEnabled(true);
    }
    m_binding = false;
    // Refreshes the name box and the pages for the node that is now current.
    NodeClicked();
}

void TFrm2DChartController::StyleEdited(int which)
{
    TSerieManager* manager = Manager();
    QTreeWidgetItem* node = SelectedNode();
    // Nothing is stored while BindStyleEditors fills the editors, or when the selected slot is not
    // in use.
    if (m_binding || !manager || !node || !manager->IsUsed(m_selectedSlot))
        return;
    if (which == 1)
        cbLineStyle->SetLineColor(cbLineColor->ActiveColor());
    if (which == 2)
        cbPointStyle->SetLineColor(cbPointColor->ActiveColor());
    TSerieSetting& record = manager->Setting(m_selectedSlot);
    // The edited style starts as a copy of the stored setting, so fields without an editor keep
    // their values. The point fields are taken only for data series.
    TSerieSetting style = record;
    style.LineVisible = chkLineVisible->isChecked();
    style.LineColor = cbLineColor->ActiveColor();
    style.LineWidth = edtLineSize->Value();
    style.PenStyle = cbLineStyle->PenStyle();
    TRtSeries* series = record.Series.data();
    if (qobject_cast<TRtDataSeries*>(series)) {
        style.PointVisible = chkPointVisible->isChecked();
        style.PointColor = cbPointColor->ActiveColor();
        style.PointSize = edtPointSize->Value();
        style.PointSymbol = cbPointStyle->PointSymbol();
    }
    if (series)
        ShowLineLook(style, *series, TLookBounds::None);
    manager->SetSeriesStyle(m_selectedSlot, style);
    // record refers to the manager's own setting, so the node's copy is taken from it after
    // SetSeriesStyle has run.
    m_nodeData[node] = record;
    PublishStyle(record);
}

void TFrm2DChartController::PublishStyle(const TSerieSetting& record)
{
    // Listeners get the line's slot, its look and its name. The default listener set in the
    // constructor passes them on to the frame.
    TLineInfo info;
    info.SeriesIndex = record.Slot;
    CopyLineLook(record, info);
    info.Name = record.Name;
    if (OnStyleChanged)
        OnStyleChanged(info);
}

void TFrm2DChartController::NameEdited()
{
    TSerieManager* manager = Manager();
    QTreeWidgetItem* node = SelectedNode();
    if (!manager || !node || !manager->IsUsed(m_selectedSlot))
        return;
    const QString name = Edit1->text().trimmed();
    TSerieSetting& record = manager->Setting(m_selectedSlot);
    // Names are keys of the view's series: an empty or taken name is not applied,
    // and the box shows it is refused until the text is fine again.
    const bool taken = name.compare(record.Name, Qt::CaseInsensitive) != 0 && manager->NameExists(name);
    // The line's own name never counts as taken. Changing only its case, say from "Line1" to
    // "line1", is accepted even if NameExists matches the line itself. The red text is cleared at
    // the first acceptable name.
    if (name.isEmpty() || taken) {
        Edit1->setStyleSheet(QStringLiteral("color: red"));
        return;
    }
    Edit1->setStyleSheet({});
    node->setText(0, name);
    manager->RenameSeries(m_selectedSlot, name);
    record.Name = name;
    m_nodeData[node] = record;
    PublishStyle(record);
}

// ---------------------------------------------------------------- data table

void TFrm2DChartController::FillGrid()
{
    // Nothing is shown when the panel forbids the table or the slot is unused. Without a workbook,
    // both columns use "0.0000"; with one, each format comes from the workbook by the line's X or
    // Y key.
    TSerieManager* manager = Manager();
    if (!m_dataTableAllowed || !manager || !manager->IsUsed(m_selectedSlot))
        return;
    const TSerieSetting& r = manager->Setting(m_selectedSlot);
    TWorkBook* workbook = m_frame ? m_frame->Workbook() : nullptr;
    QString xFormat = QStringLiteral("0.0000"), yFormat = xFormat;
    if (workbook) {
        xFormat = workbook->GetFormatStr(r.XKey);
        yFormat = workbook->GetFormatStr(r.YKey);
    }
    m_table->SetSeries(r.Series.data(), CaptionWithUnit(r.XName, r.XUnit, r.XKey),
                       CaptionWithUnit(r.YName, r.YUnit, r.YKey), xFormat, yFormat);
    UpdateRowButtons();
}

void TFrm2DChartController::SetEditable(bool editable)
{
    m_editable = editable;
    UpdateRowButtons();
}

void TFrm2DChartController::UpdateRowButtons()
{
    // Rows can be edited only when editing is switched on, the table has a series and RealVector
    // accepts its X data. Saving to a column also needs a workbook, while exporting needs only a
    // series.
    const bool canEdit = m_editable && m_table->Series() && RealVector(m_table->Series()->XData());
    m_table->SetEditable(canEdit);
    for (const char* name : {"SpeedButton1", "SpeedButton2", "SpeedButton3"})
        m_rowButtons.value(QString::fromUtf8(name))->setEnabled(canEdit);
    const bool hasData = m_table->Series() != nullptr;
    m_rowButtons.value(QStringLiteral("SpeedButton4"))->setEnabled(hasData && m_frame && m_frame->Workbook());
    m_rowButtons.value(QStringLiteral("btnExportExcel"))->setEnabled(hasData);
}

void TFrm2DChartController::AddGridRow(int slot, double, double)
{
    // The x and y values are not used: the model re-reads its rows from the series, and only when
    // the selected line is the one that grew.
    if (slot != m_selectedSlot || !m_dataTableAllowed || !SelectedNode() || m_table->Series() == nullptr)
        return;
    m_table->SyncRows();
}

int TFrm2DChartController::DecimalsOfFormat(const QString& format)
{
    // Example: "0.00" gives 2, and any other text, such as "0.00000" or an empty format, gives 4.
    if (format == QLatin1String("0"))
        return 0;
    if (format == QLatin1String("0.0"))
        return 1;
    if (format == QLatin1String("0.00"))
        return 2;
    if (format == QLatin1String("0.000"))
        return 3;
    return 4;
}

void TFrm2DChartController::AddRow()
{
    // The cursor moves to the X cell of the new last row; column 0 holds the row numbers.
    if (SelectedNode() && m_table->AppendPoint())
        dataGrid->setCurrentIndex(m_table->index(m_table->PointCount() - 1, 1));
}

void TFrm2DChartController::InsertRow()
{
    if (!SelectedNode())
        return;
    // With no current cell, row() is -1, so the point goes in at the top.
    const int row = std::max(0, dataGrid->currentIndex().row());
    m_table->InsertPoint(row);
}

void TFrm2DChartController::DeleteRow()
{
    // Deleting needs a current cell; the row under it is removed.
    if (!SelectedNode() || !dataGrid->currentIndex().isValid())
        return;
    m_table->DeletePoint(dataGrid->currentIndex().row());
}

void TFrm2DChartController::ExportGridText()
{
    if (!SelectedNode() || !m_table->Series())
        return;
    // The suggested name ends in "xls", and a chosen name without a suffix gets ".xls" added.
    // Cancelling the dialog returns an empty name, and nothing is written.
    const QString fileName =
        ChooseSaveFile(this, TFileKind::Table, tr("导出Excel..."), ExperimentFileName(QStringLiteral("xls")),
                       QStringLiteral("Microsoft Excel (*.xls)"));
    if (fileName.isEmpty())
        return;
    QString path = fileName;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xls");
    QFile file(path);
    const QByteArray text = m_table->ExportText();
    // Failing to open the file, writing fewer bytes than the text holds, or failing to flush all
    // report the save error with the path in native separators.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() || !file.flush()) {
        ShowError(LangTexts().USaveError + u'\n' + QDir::toNativeSeparators(path));
        return;
    }
    file.close();
}

void TFrm2DChartController::SaveToColumn()
{
    TSerieManager* manager = Manager();
    TWorkBook* workbook = m_frame ? m_frame->Workbook() : nullptr;
    if (!SelectedNode() || !manager || !workbook || !m_table->Series())
        return;
    TFrmSaveGridCol dialog(workbook, this);
    // The number column holds no data of the series: X and Y are offered.
    for (int c = 1; c < 3; ++c)
        dialog.cbbGridCols->addItem(m_table->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() +
                                    QStringLiteral("[") + LangTexts().UGraph2DManager_Column + QString::number(c + 1) +
                                    QStringLiteral("]"));
    // The workbook's columns are listed only if the dialog did not fill the list itself. Each
    // entry carries the column's variable name, or an empty text when it has no column.
    if (dialog.cklColumns->count() == 0)
        for (const TColumnListEntry& entry : workbook->Columns().GetColumnList())
            dialog.cklColumns->addItem(entry.Text, entry.Column ? entry.Column->VarName() : QString());
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    TSaveColumnRequest request;
    // The combo's first entry is table column 1 (X) and its second is column 2 (Y), so the index
    // plus one is the table column to save. Their captions carry the numbers 2 and 3.
    request.DataColumn = dialog.cbbGridCols->currentIndex() + 1;
    request.Name = dialog.edtName->text();
    request.Unit = dialog.edtUnit->currentText();
    request.VarName = dialog.edtVarName->text();
    request.SyncVarName = dialog.cklColumns->currentData().toString();
    SaveSeriesColumn(*workbook, *m_table->Series(), request);
}

// ---------------------------------------------------------------- selection helpers

bool TFrm2DChartController::SelectionShown() const
{
    // A selection counts only when the graph exists and its selection is visible. Callers read its
    // values only then, except Fft.
    return m_graph && m_graph->SelectVisible;
}

void TFrm2DChartController::SelectionValues(double& from, double& to) const
{
    // The selection rectangle's left and right pixels become values on the primary X axis; the
    // graph must exist.
    TRtAxis* axis = m_graph->PrimaryXAxis();
    from = axis->PixelToValue(m_graph->SelectionRect.left());
    to = axis->PixelToValue(m_graph->SelectionRect.right());
}

void TFrm2DChartController::AddSiblingNode(int slot)
{
    // The new node goes under the current node's parent, or at the top when no node is current. It
    // then becomes current, which runs NodeChanged.
    QTreeWidgetItem* node = SelectedNode();
    if (QTreeWidgetItem* added = AddNode(slot, node ? node->parent() : nullptr))
        tvLines->setCurrentItem(added);
}

// ---------------------------------------------------------------- fits

void TFrm2DChartController::FitAction(int kind)
{
    // The user model has its own dialog and checks the node there. Sine and cosine need a
    // selection because their period is derived from its width. A polynomial asks for an order
    // from 1 to 7, with 3 offered, and the range is checked again afterwards.
    if (kind == fkUserModel) {
        FitUserModelAction();
        return;
    }
    if (!SelectedNode())
        return;
    if (kind == fkSine || kind == fkCosine) {
        if (!SelectionShown()) {
            ShowWarning(LangTexts().SELECTRECTERROR);
            return;
        }
        FitByKind(kind, -1);
        return;
    }
    if (kind == fkPolynomial) {
        int order = 0;
        if (!InputInteger(LangTexts().UGraph2DManager_Param, LangTexts().UGraph2DManager_Poly, 3, 1, 7, order, this))
            return;
        if (order < 1 || order > 7) {
            ShowWarning(LangTexts().cPARAM_ERROR);
            return;
        }
        FitByKind(kind, order);
        return;
    }
    FitByKind(kind, -1);
}

void TFrm2DChartController::FitByKind(int kind, int order)
{
    TSerieManager* manager = Manager();
    QTreeWidgetItem* node = SelectedNode();
    if (!manager || !node || !manager->IsUsed(m_selectedSlot))
        return;
    // m_fitNode is the node the new fit will hang under, and m_fitSeries holds the fitted series.
    m_fitNode = node;
    m_fitSeries = manager->SeriesOf(m_selectedSlot);
    TRtSeries* series = m_fitSeries.data();
    // The points of the series, inside the selection when one is shown.
    CF1->ClearData();
    double from = 0, to = 0;
    const bool selection = SelectionShown();
    if (selection)
        SelectionValues(from, to);
    if (series && series->XData() && series->YData()) {
        const int n = std::min(series->XData()->Count(), series->YData()->Count());
        for (int i = 0; i < n; ++i) {
            const double x = series->XData()->GetValue(i), y = series->YData()->GetValue(i);
            if (selection && !(from < x && x < to))
                continue;
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            // The exponential is fitted as a straight line in log y, so points with y at or below
            // zero are dropped.
            if (kind == fkExponential) {
                if (y > 0)
                    CF1->AddPoint(x, std::log(y));
            } else {
                CF1->AddPoint(x, y);
            }
        }
    }
    // Fewer than two usable points end the fit silently.
    if (CF1->NumberOfPoints() < 2)
        return;
    // Without a selection, the fit spans the primary X axis as it is shown.
    if (!selection) {
        from = m_graph->PrimaryXAxis()->Start();
        to = m_graph->PrimaryXAxis()->Stop();
    }
    TFitParams k{};
    if (kind == fkSine || kind == fkCosine) {
        // The user gives the number of periods inside the range, at least 1, and the range's width
        // divided by it is passed as the period. Example: from 0 to 10 with 2.5 periods gives 4.
        double periods = 0;
        if (!InputFloat(LangTexts().UGraph2DManager_Param, LangTexts().UGraph2DManager_SinCos, 2, 100, 0, 3, periods,
                        this) ||
            periods < 1)
            return;
        SimplexSineFit(kind == fkCosine, *CF1, (to - from) / periods, k);
    } else if (!LeastSquaresFit(kind, order, *CF1, k)) {
        return;
    }
    // Only a polynomial stores its order; every other kind passes 0.
    const int slot = AddFitSeries(*manager, kind, kind == fkPolynomial ? order : 0, selection, k, from, to,
                                  FitCurveName(kind, order));
    // The fit remembers its line, to be made again when its range moves.
    if (slot >= 0)
        manager->Setting(slot).Parent = m_selectedSlot;
    // The straight line and the polynomials are least squares in y itself: their
    // coefficients' uncertainties mean what a student expects.
    const int degree = kind == fkLine ? 1 : kind == fkParabolic ? 2 : kind == fkPolynomial ? order : 0;
    // The points are read back from CF1, whose indices start at 1. A failed solve leaves the fit
    // without uncertainties. For the exponential and the other kinds, degree is 0 and no
    // uncertainties are computed.
    if (slot >= 0 && degree > 0) {
        TRtRealArray xs, ys, coefficients, uncertainties;
        for (int i = 1; i <= CF1->NumberOfPoints(); ++i) {
            xs.push_back(CF1->PointX(i));
            ys.push_back(CF1->PointY(i));
        }
        if (SolvePolynomialLeastSquares(xs, ys, nullptr, degree, coefficients, &uncertainties))
            manager->Setting(slot).FitUncertainties = uncertainties;
    }
    if (m_frame)
        m_frame->UpdateAxisCaptions();
    // All fits are refit once the new one is in place.
    RefitAll(*manager);
    if (slot < 0)
        return;
    // The new fit's node goes under the fitted line's node, which is expanded. m_fitNode then
    // moves to the new node, and selecting it shows its parameters.
    QTreeWidgetItem* added = AddNode(slot, m_fitNode);
    m_fitNode->setExpanded(true);
    m_fitNode = added;
    tvLines->setCurrentItem(added);
    NodeClicked();
    // The frame is told whether this fit was made on a selection.
    if (m_frame)
        m_frame->SetFitFollowsSelection(selection);
}

void TFrm2DChartController::FitUserModelAction()
{
    TSerieManager* manager = Manager();
    QTreeWidgetItem* node = SelectedNode();
    if (!manager || !node || !manager->IsUsed(m_selectedSlot))
        return;
    // Points are chosen as in FitByKind but collected into plain vectors, and y is taken as it is
    // for every model.
    TRtSeries* series = manager->SeriesOf(m_selectedSlot);
    if (!series || !series->XData() || !series->YData())
        return;
    double from = 0, to = 0;
    const bool selection = SelectionShown();
    if (selection)
        SelectionValues(from, to);
    std::vector<double> xs, ys;
    const int n = std::min(series->XData()->Count(), series->YData()->Count());
    for (int i = 0; i < n; ++i) {
        const double x = series->XData()->GetValue(i), y = series->YData()->GetValue(i);
        if (selection && !(from < x && x < to))
            continue;
        if (std::isfinite(x) && std::isfinite(y)) {
            xs.push_back(x);
            ys.push_back(y);
        }
    }
    if (xs.size() < 2)
        return;
    if (!selection) {
        from = m_graph->PrimaryXAxis()->Start();
        to = m_graph->PrimaryXAxis()->Stop();
    }
    TFrmModelFit dialog(xs, ys, this);
    if (ExecModal(dialog) != QDialog::Accepted || !dialog.HasResult())
        return;
    const TFitResult& result = dialog.Result();
    const int count = int(result.values.size());
    // More parameters than kMaxUserModelParams are refused; otherwise they are copied to the front
    // of k.
    if (count > kMaxUserModelParams) {
        ShowWarning(LangTexts().cPARAM_ERROR);
        return;
    }
    TFitParams k{};
    std::copy(result.values.begin(), result.values.end(), k.begin());
    // Entries 8 and 9 carry the mean square and root mean square errors, which ShowFitParameters
    // shows as the two quality values. Example: an rmse of 0.2 stores 0.04 and 0.2.
    k[8] = result.rmse * result.rmse;
    k[9] = result.rmse;
    m_fitNode = node;
    m_fitSeries = series;
    const int slot = AddFitSeries(*manager, fkUserModel, count, selection, k, from, to, FitCurveName(fkUserModel, 0));
    if (slot < 0)
        return;
    manager->Setting(slot).Parent = m_selectedSlot;
    // The model text is kept so that ShowFitParameters can compile it for parameter names and show
    // it as the formula.
    manager->Setting(slot).FitModel = dialog.ModelText();
    manager->Setting(slot).FitUncertainties = result.uncertainties;
    if (m_frame)
        m_frame->UpdateAxisCaptions();
    RefitAll(*manager);
    QTreeWidgetItem* added = AddNode(slot, m_fitNode);
    m_fitNode->setExpanded(true);
    m_fitNode = added;
    tvLines->setCurrentItem(added);
    NodeClicked();
    if (m_frame)
        m_frame->SetFitFollowsSelection(selection);
}

void TFrm2DChartController::FitRangeChanged(int slot)
{
    TSerieManager* manager = Manager();
    // The frame reports the fit whose range moved, and its parameters are redrawn only if that fit
    // is the selected line.
    if (!manager || slot != m_selectedSlot || !manager->IsUsed(slot))
        return;
    ShowFitParameters(manager->Setting(slot));
}

int TFrm2DChartController::ManualModel()
{
    TSerieManager* manager = Manager();
    QTreeWidgetItem* node = SelectedNode();
    // The source slot is kept in a local, and the lambda below uses it to parent the new fit.
    const int source = m_selectedSlot;
    if (!manager || !node || !manager->IsUsed(source))
        return -1;
    TRtSeries* series = manager->SeriesOf(source);
    if (!series || !series->XData() || !series->YData())
        return -1;
    double from = 0, to = 0;
    const bool selection = SelectionShown();
    if (selection)
        SelectionValues(from, to);
    std::vector<double> xs, ys;
    const int n = std::min(series->XData()->Count(), series->YData()->Count());
    for (int i = 0; i < n; ++i) {
        const double x = series->XData()->GetValue(i), y = series->YData()->GetValue(i);
        if ((selection && !(from < x && x < to)) || !std::isfinite(x) || !std::isfinite(y))
            continue;
        xs.push_back(x);
        ys.push_back(y);
    }
    // Points are filtered as in the other fits, and the dialog gets them even when fewer than two
    // remain.
    TFrmManualModel dialog(xs, ys, this);
    int slot = -1;
    // The line follows the dialog: drawn across the chart, its error over the points.
    dialog.OnChanged = [&] {
        // A count outside 1 to kMaxUserModelParams leaves the preview as it is. The first valid
        // change creates the fit series under the source line. Each later change rewrites its
        // model, order and parameters, drops any uncertainties, clears its points and samples the
        // curve again.
        const int count = dialog.Count();
        if (count < 1 || count > kMaxUserModelParams)
            return;
        TFitParams k{};
        std::copy(dialog.Values().begin(), dialog.Values().end(), k.begin());
        k[8] = dialog.Rmse() * dialog.Rmse();
        k[9] = dialog.Rmse();
        if (slot < 0) {
            slot = AddFitSeries(*manager, fkUserModel, count, false, k, from, to, LangTexts().cManualModel);
            if (slot < 0)
                return;
            manager->Setting(slot).Parent = source;
        }
        TSerieSetting& record = manager->Setting(slot);
        record.FitModel = dialog.ModelText();
        record.Order = count;
        std::copy(k.begin(), k.end(), record.Params.begin());
        record.FitUncertainties.clear();
        manager->ClearSeriesData(slot, false);
        SampleFitCurve(*manager, slot, fkUserModel, k, false, from, to, count);
        if (m_frame)
            m_frame->UpdateFitMarks();
    };
    dialog.CompileModel();
    // Cancelling, or closing before any valid model made a series, returns -1. A preview series
    // made in the meantime is removed, through the frame when there is one so that the chart
    // updates.
    if (ExecModal(dialog) != QDialog::Accepted || slot < 0) {
        if (slot >= 0 && m_frame)
            m_frame->RemoveSeriesAndRefresh(slot);
        else if (slot >= 0)
            manager->RemoveSeries(slot);
        return -1;
    }
    if (m_frame)
        m_frame->UpdateAxisCaptions();
    RefitAll(*manager);
    // The tree is rebuilt rather than given one new node, and the new slot is then selected by
    // search.
    BuildTree();
    SelectSlot(slot);
    return slot;
}

int TFrm2DChartController::Straighten()
{
    TSerieManager* manager = Manager();
    TWorkBook* workbook = m_frame ? m_frame->Workbook() : nullptr;
    TView* view = m_frame ? m_frame->View() : nullptr;
    const int slot = m_selectedSlot;
    if (!manager || !workbook || !view || !manager->IsUsed(slot) || m_frame->FindViewIndex(slot) < 0)
        return -1;
    const TSerieSetting record = manager->Setting(slot);
    const TViewKey xKey = ParseViewKey(record.XKey), yKey = ParseViewKey(record.YKey);
    TStraightenSource source;
    source.XName = record.XName;
    source.XUnit = record.XUnit;
    // A time or row-number x has no variable to offer the dialog.
    if (!xKey.Time && !xKey.RowNumber)
        source.XVar = xKey.VarName;
    source.YName = record.YName;
    source.YUnit = record.YUnit;
    source.YVar = yKey.VarName;
    // Every workbook column is offered as a variable with its name and unit, and each name is also
    // passed to the dialog as taken.
    for (const TColumnListEntry& entry : workbook->Columns().GetColumnList()) {
        const TColumnPtr& column = entry.Column;
        TUnitVariable variable;
        variable.name = column->VarName().toStdString();
        variable.unit = column->UnitLocal().toStdString();
        // A value the column really takes: the formula is tried where it is defined.
        for (int i = 0; i < column->ItemCount(); ++i)
            if (const double v = column->GetItem(i).Value; std::isfinite(v) && v != 0) {
                // The first finite, nonzero item is used. A column without one adds its variable
                // with the value that TUnitVariable starts with.
                variable.value = v;
                break;
            }
        source.Variables.push_back(variable);
        source.TakenVarNames << column->VarName();
    }
    TFrmStraighten dialog(source, this);
    if (ExecModal(dialog) != QDialog::Accepted)
        return -1;
    TColumnInfo info;
    // The new column is calculated from the dialog's formula and shown with four decimals.
    info.Type = kColumnTypeCalculated;
    info.Name = dialog.ColumnName();
    info.UnitLocal = dialog.Unit();
    info.VarName = dialog.VarName();
    info.Formula = dialog.Formula();
    info.FormatStr = QStringLiteral("0.0000");
    info.CollectOrder = 1;
    if (!workbook->AddColumn(info, true))
        return -1;
    // The new column against the other coordinate, as the line had it.
    QString newX = record.XKey, newY = info.VarName;
    // When x is transformed, the new column becomes x and y keeps its key. Otherwise the new
    // column replaces y, and a time or row-number x is written against the new column's variable.
    if (dialog.TransformsX()) {
        newX = info.VarName;
        newY = record.YKey;
    } else if (xKey.Time) {
        newX = QStringLiteral("timestamp@") + info.VarName;
    } else if (xKey.RowNumber) {
        newX = QStringLiteral("count@") + info.VarName;
    }
    QString name = info.Name;
    // A taken name gets a suffix, "Name_1", then "Name_2", and so on until one is free.
    for (int n = 1; manager->NameExists(name); ++n)
        name = info.Name + QLatin1Char('_') + QString::number(n);
    TLineInfo line = InitLineInfo();
    line.LineColor = view->LineColors().CurrentColor();
    line.PointColor = line.LineColor;
    // The straightened line shows only points, in the view's current line color.
    line.LineVisible = false;
    line.PointVisible = true;
    line.Name = name;
    if (!workbook->AddLine(view->Name, name, line, newX, newY))
        return -1;
    // The color cycle advances only after the line has been added.
    view->LineColors().NextColor();
    int added = -1;
    // The manager is searched by name among the view's slots for the new line, and the last match
    // wins.
    for (int s = 0; s < TSerieManager::kSlots; ++s)
        if (manager->IsUsed(s) && manager->Setting(s).Name == name && m_frame->FindViewIndex(s) >= 0)
            added = s;
    if (added < 0)
        return -1;
    m_frame->FitToData();
    BuildTree();
    SelectSlot(added);
    // Its straight line over all of it: a selection made on the old x means nothing on the new one.
    const bool selection = m_graph->SelectVisible;
    if (dialog.TransformsX())
        m_graph->SelectVisible = false;
    // FitByKind works on the selected node, which SelectSlot has just made the new line. The
    // visibility flag is put back afterwards.
    FitByKind(fkLine, -1);
    m_graph->SelectVisible = selection;
    return added;
}

void TFrm2DChartController::ShowResiduals(bool shown)
{
    // -1 hides the residual chart.
    if (m_frame)
        m_frame->ShowResiduals(shown ? m_selectedSlot : -1);
}

void TFrm2DChartController::ExtendFit(bool extended)
{
    if (m_frame)
        m_frame->SetFitExtended(m_selectedSlot, extended);
}

void TFrm2DChartController::ShowFitParameters(const TSerieSetting& record)
{
    // All eight rows are hidden first, so a fit with fewer parameters leaves no rows over from the
    // one shown before.
    for (int i = 0; i < 8; ++i) {
        m_values[i]->hide();
        m_names[i]->hide();
    }
    for (int i = 0; i < 2; ++i) {
        m_qualityNames[i]->show();
        m_quality[i]->show();
        m_quality[i]->setText(FitValueText(record.Params[8 + static_cast<size_t>(i)]));
    }
    // For a user model, the names come from compiling its stored text. If it fails to compile, the
    // rows fall back to k0:, k1: and so on.
    const int count = FitParamCount(record.FitKind, record.Order);
    std::vector<std::string> names;
    if (record.FitKind == fkUserModel) {
        TUserModel model;
        std::string message;
        if (model.Compile(record.FitModel.toStdString(), message))
            names = model.ParameterNames();
    }
    for (int i = 0; i < count && i < 8; ++i) {
        double v = record.Params[static_cast<size_t>(i)];
        // The exponential was fitted on log y, so its k0 is shown as e raised to that value: a
        // stored 0.693 shows about 2.
        if (record.FitKind == fkExponential && i == 0)
            v = std::exp(v);
        m_names[i]->setText(std::size_t(i) < names.size() ? QString::fromStdString(names[std::size_t(i)]) + ':'
                                                          : QStringLiteral("k%1:").arg(i));
        m_names[i]->show();
        m_values[i]->show();
        // Example for the threshold below: a coefficient of 5 shows an uncertainty only if it
        // exceeds 5e-12. A NaN or missing entry shows none.
        QString text = FitValueText(v);
        // The uncertainty belongs to the coefficient as fitted; k0 of the
        // exponential is shown as e^k0 and so goes without one.
        const double u =
            std::size_t(i) < record.FitUncertainties.size() ? record.FitUncertainties[std::size_t(i)] : NAN;
        // An uncertainty at the rounding level of the value (exact data) is noise,
        // not a measurement, and is not shown.
        if (std::isfinite(u) && u > 1e-12 * std::fabs(v) && !(record.FitKind == fkExponential && i == 0))
            text += QStringLiteral(" ± ") + ShownNumber(QString::number(u, 'g', 3));
        m_values[i]->setText(text);
    }
    lblFormula->setText(record.FitKind == fkUserModel ? QStringLiteral("y = ") + record.FitModel
                                                      : FitFormula(record.FitKind, record.Order));
    // Only the polynomial's formula wraps, since it grows with the order.
    lblFormula->setWordWrap(record.FitKind == fkPolynomial);
    // Sine and cosine fits show no quality values.
    if (record.FitKind == fkSine || record.FitKind == fkCosine)
        for (int i = 0; i < 2; ++i) {
            m_qualityNames[i]->hide();
            m_quality[i]->hide();
        }
}

// ---------------------------------------------------------------- derived lines

void TFrm2DChartController::DifferentialLine()
{
    // The calculated line goes in as a child of the current node, which is expanded. Nothing is
    // added when AddCalculatedLine fails.
    TSerieManager* manager = Manager();
    QTreeWidgetItem* node = SelectedNode();
    int slot = -1;
    if (!manager || !node || !AddCalculatedLine(*manager, m_selectedSlot, 2, slot, true))
        return;
    AddNode(slot, node);
    node->setExpanded(true);
    if (m_frame)
        m_frame->UpdateAxisCaptions();
}

void TFrm2DChartController::Derivative()
{
    TSerieManager* manager = Manager();
    if (!manager || !SelectedNode())
        return;
    // The derivative becomes a sibling of the current line, not a child.
    const int slot = DerivativeSeries(*manager, m_selectedSlot);
    if (slot >= 0)
        AddSiblingNode(slot);
    if (slot >= 0 && m_frame)
        m_frame->UpdateAxisCaptions();
}

void TFrm2DChartController::Difference()
{
    TSerieManager* manager = Manager();
    QTreeWidgetItem* node = SelectedNode();
    // Only a node without children is differenced.
    if (!manager || !node || node->childCount() > 0)
        return;
    const int slot = DifferenceSeries(*manager, m_selectedSlot);
    if (slot >= 0)
        AddSiblingNode(slot);
}

void TFrm2DChartController::Fft()
{
    TSerieManager* manager = Manager();
    QTreeWidgetItem* node = SelectedNode();
    // Needs a leaf node and a graph. The selection is read even when it is not shown, and its ends
    // are truncated toward zero: 3.9 gives 3 and -2.7 gives -2.
    if (!manager || !node || node->childCount() > 0 || !m_graph)
        return;
    double from = 0, to = 0;
    SelectionValues(from, to);
    const int slot = FFTSeries(*manager, m_selectedSlot, static_cast<std::int64_t>(std::trunc(from)),
                               static_cast<std::int64_t>(std::trunc(to)));
    if (slot >= 0)
        AddSiblingNode(slot);
}

void TFrm2DChartController::OverlayCopy()
{
    TSerieManager* manager = Manager();
    if (!manager || !SelectedNode() || !manager->DataSeriesOf(m_selectedSlot))
        return;
    const int source = m_selectedSlot;
    const TSerieSetting record = manager->Setting(source);
    // Copy numbers start after the line's counter. With a counter of 2 and "A_3" taken, the copy
    // becomes "A_4" and the counter becomes 4. If no free name turns up below 100000, nothing is
    // copied.
    int k = record.CopyCounter + 1;
    QString name;
    for (; k < 100000; ++k) {
        name = record.Name + QLatin1Char('_') + QString::number(k);
        if (!manager->NameExists(name))
            break;
    }
    if (k >= 100000)
        return;
    manager->SetCopyCounter(source, k);
    TWorkBook* workbook = m_frame ? m_frame->Workbook() : nullptr;
    TView* view = m_frame ? m_frame->View() : nullptr;
    // A line of the view is duplicated in the workbook, and then the tree is rebuilt. Without a
    // workbook or view, or when duplication fails, the manager copies the series and the copy is
    // added beside the original.
    if (workbook && view && workbook->DuplicateSerie(view->Name, record.Name, name)) {
        manager->SetFrozenByName(name, false);
        BuildTree();
        return;
    }
    const int copy = CopySeries(*manager, source);
    if (copy < 0)
        return;
    manager->RenameSeries(copy, name);
    AddSiblingNode(copy);
}

void TFrm2DChartController::CleanData()
{
    TSerieManager* manager = Manager();
    QTreeWidgetItem* node = SelectedNode();
    if (!manager || !node)
        return;
    // Only a data series has its points cleared, but the node is removed for any line. The editors
    // then follow whichever node becomes current.
    if (manager->DataSeriesOf(m_selectedSlot))
        manager->ClearSeriesData(m_selectedSlot, true);
    m_nodeData.remove(node);
    delete node;
    ReselectNode();
}

void TFrm2DChartController::RemoveLine()
{
    TSerieManager* manager = Manager();
    QTreeWidgetItem* node = SelectedNode();
    // Only a leaf line can be removed. The graph's updates are held while the manager removes it.
    if (!manager || !node || node->childCount() > 0)
        return;
    if (m_graph)
        m_graph->BeginUpdate();
    const bool removed = manager->RemoveSeries(m_selectedSlot);
    if (m_graph)
        m_graph->EndUpdate();
    // The node is deleted only if the manager removed the series; the property page is shown
    // either way.
    if (removed) {
        m_nodeData.remove(node);
        delete node;
    }
    pgc1->setCurrentWidget(ts3);
    NodeClicked();
}

void TFrm2DChartController::Smooth()
{
    TSerieManager* manager = Manager();
    TRtSeries* series = manager && SelectedNode() ? manager->SeriesOf(m_selectedSlot) : nullptr;
    if (!series || !series->YData())
        return;
    // SmoothVector5 works on the y values and takes the series' breaks into account. The count of
    // smoothings goes up by one, and the table reloads with its captions and formats unchanged.
    SmoothVector5(*series->YData(), series->Breaks());
    ++manager->Setting(m_selectedSlot).Smoothings;
    series->InvalidateData();
    m_table->SetSeries(m_table->Series(), m_table->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                       m_table->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), m_table->XFormat(),
                       m_table->YFormat());
}

void TFrm2DChartController::Blink()
{
    TSerieManager* manager = Manager();
    TRtSeries* series = manager && SelectedNode() ? manager->SeriesOf(m_selectedSlot) : nullptr;
    if (!series || !m_graph)
        return;
    auto redraw = [this] {
        m_graph->update();
        m_graph->repaint();
    };
    auto* data = qobject_cast<TRtDataSeries*>(series);
    const bool line = series->LineStyle()->Visible();
    const bool points = data && data->PointStyle()->Visible();
    // A line with neither its line nor its points visible has nothing to blink.
    if (!line && !points)
        return;
    // Four steps, off, on, off, on, with a pause between them; the original visibility is then
    // restored. update and repaint paint at once, since Pause is the only place events are
    // processed here.
    for (int i = 0; i < 4; ++i) {
        const bool on = i % 2 == 1;
        if (line)
            series->LineStyle()->SetVisible(on);
        if (points)
            data->PointStyle()->SetVisible(on);
        redraw();
        if (i < 3)
            Pause();
    }
    series->LineStyle()->SetVisible(line);
    if (points)
        data->PointStyle()->SetVisible(points);
    redraw();
}

// ---------------------------------------------------------------- integral

int TFrm2DChartController::FindSegmentIndex(const TRtCustomRealVector& x, double value)
{
    // Finds the first interval [x[i], x[i+1]] that holds value, assuming x ascends, and returns
    // whichever of its ends is nearer. Example: with x = 0, 1, 2, 3, a value of 1.4 falls in
    // interval 1, and since 0.4 is less than 0.6 the result is 1; a value of 1.5 ties and gives 2.
    // A value outside x[0]..x[n-1], or fewer than two points, gives -1.
    const int n = x.Count();
    if (n < 2)
        return -1;
    // The first interval whose right end reaches the value.
    int lo = 0, hi = n - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (x.GetValue(mid + 1) >= value)
            hi = mid;
        else
            lo = mid + 1;
    }
    const int i = lo;
    if (i > n - 2 || !(x.GetValue(i) <= value && value <= x.GetValue(i + 1)))
        return -1;
    return value - x.GetValue(i) < x.GetValue(i + 1) - value ? i : i + 1;
}

void TFrm2DChartController::AddIntegral()
{
    // The integral runs between the selection's ends, each snapped to the nearest point. An end
    // beyond the data clamps to the first or last point, and a selection wholly on one side of the
    // data adds nothing.
    TSerieManager* manager = Manager();
    TRtSeries* series = manager && SelectedNode() ? manager->SeriesOf(m_selectedSlot) : nullptr;
    if (!series)
        return;
    // Without a selection there is no range to integrate over: say so.
    if (!SelectionShown()) {
        ShowWarning(LangTexts().UFrameGraph2D_IntegralNeedsSelection);
        return;
    }
    if (!series->XData() || series->XData()->Count() == 0)
        return;
    {
        const TSerieSetting& record = manager->Setting(m_selectedSlot);
        // The area's unit is derived from the Y and X units.
        series->IntegralArea().Unit = AreaUnit(record.YUnit, record.XUnit);
    }
    series->AreaStyle()->SetVisible(false);
    // The update handler is dropped while the range is being set and installed again afterwards.
    // It is then called once, so the area is computed now.
    series->OnDataChanged = nullptr;
    double a = 0, b = 0;
    SelectionValues(a, b);
    const TRtCustomRealVector& x = *series->XData();
    int c = FindSegmentIndex(x, a), d = FindSegmentIndex(x, b);
    const int last = x.Count() - 1;
    // Both ends lie outside the data. If they straddle it, for example a below the first x and b
    // above the last, the whole series is integrated.
    if (c == -1 && d == -1) {
        const double first = x.GetValue(0), end = x.GetValue(last);
        if ((a <= first && b <= first) || (end <= a && end <= b))
            return;
    }
    if (c == -1)
        c = 0;
    if (d == -1)
        d = last;
    series->IntegralArea().SetIndexRange(c, d);
    // The ends are remembered for UpdateIntegral.
    m_integralFirst = c;
    m_integralLast = d;
    // A light gray fill.
    series->AreaStyle()->SetColor(0xC0C0C0);
    series->AreaStyle()->SetVisible(true);
    series->OnDataChanged = [](TRtSeries* s) { s->IntegralArea().DataChanged(s); };
    series->OnDataChanged(series);
    m_integralShown = true;
    series->InvalidateData();
}

void TFrm2DChartController::UpdateIntegral()
{
    // Recomputes the snapped ends from the current selection. If either differs from the stored
    // pair, the area is hidden and its handler dropped, while m_integralShown stays set; if both
    // match, the area is refreshed.
    TSerieManager* manager = Manager();
    TRtSeries* series = manager && SelectedNode() ? manager->SeriesOf(m_selectedSlot) : nullptr;
    if (!m_integralShown || !series || !SelectionShown() || !series->XData() || series->XData()->Count() == 0)
        return;
    double a = 0, b = 0;
    SelectionValues(a, b);
    const TRtCustomRealVector& x = *series->XData();
    int c = FindSegmentIndex(x, a), d = FindSegmentIndex(x, b);
    const int last = x.Count() - 1;
    if (c == -1)
        c = 0;
    if (d == -1)
        d = last;
    if (c != m_integralFirst || d != m_integralLast) {
        series->AreaStyle()->SetVisible(false);
        series->OnDataChanged = nullptr;
        return;
    }
    series->IntegralArea().SetIndexRange(c, d);
    series->AreaStyle()->SetColor(0xC0C0C0);
    series->AreaStyle()->SetVisible(true);
    series->OnDataChanged = [](TRtSeries* s) { s->IntegralArea().DataChanged(s); };
    series->OnDataChanged(series);
}

void TFrm2DChartController::RemoveIntegral()
{
    TSerieManager* manager = Manager();
    TRtSeries* series = manager && SelectedNode() ? manager->SeriesOf(m_selectedSlot) : nullptr;
    if (!series)
        return;
    // The area is hidden, its handler dropped and its range set to 0..0.
    series->AreaStyle()->SetVisible(false);
    series->OnDataChanged = nullptr;
    series->IntegralArea().SetIndexRange(0, 0);
    m_integralShown = false;
}

} // namespace qlx
