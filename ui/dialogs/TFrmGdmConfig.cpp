// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrmGdmConfig.h"

#include "TFrmGdmAB.h"
#include "base/TIniFile.h"
#include "engine/acquisition/ISensorLibrary.h"
#include "engine/acquisition/TFilter.h"
#include "engine/calc/TGDMManager.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/core/uStrictNumber.h"
#include "engine/sensors/uSensorIDs.h"
#include "ui/rtf/uPictureFile.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qlx {

namespace {

// The object name is set from Latin-1, so the constructor's Enter handler can find the button by
// that name with findChild.
QPushButton* PageButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The leading stretch pushes the buttons right; the row has no parent until a page layout adds it.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

// Up to 15 significant digits in 'g' form: 0.1 gives "0.1" and 0.00001 gives "1e-05".
QString ParamValueText(double value)
{
    return QString::number(value, 'g', 15);
}

} // namespace

// Finds the file whatever its case, so "gdmwizard.ini" in the language folder is used; with no
// match it returns the path with the default spelling, which need not exist.
QString GdmWizardIniPath(const QString& languageDir)
{
    const QString wanted = QStringLiteral("GDMWizard.INI");
    const QDir dir(languageDir);
    for (const QString& name : dir.entryList(QDir::Files)) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return dir.filePath(wanted);
}

// Adds the missing slash: id 12 with AppDir "/app" gives "/app/ParamImage/12.bmp"; an empty AppDir
// gives the relative "ParamImage/12.bmp".
QString ParamImagePath(int id)
{
    QString appDir = Globals().AppDir;
    if (!appDir.isEmpty() && !appDir.endsWith(u'/'))
        appDir += u'/';
    return appDir + QStringLiteral("ParamImage/") + QString::number(id) + QStringLiteral(".bmp");
}

// m_gdmTriggerAtOpen holds the filter's trigger state from before any change, so Exit can put it
// back.
TFrmGdmConfig::TFrmGdmConfig(TGDMManager& manager, TFilter& filter, const ISensorLibrary& sensors, QWidget* parent)
    : TButtonClosedDialog(parent)
    , m_manager(manager)
    , m_filter(filter)
    , m_sensors(sensors)
    , m_wizardIni(std::make_unique<TIniFile>(GdmWizardIniPath(Globals().LanguageDir)))
    , m_gdmTriggerAtOpen(filter.GDMTrigger())
{
    setObjectName(QStringLiteral("FrmGdmConfig"));
    setWindowTitle(tr("光电门、滴定设置"));
    // The gate chooser is a member function object; NextFromTypes calls it only when it is not
    // empty.
    m_gateChooser = [this](int& a, int& b) { return TFrmGdmAB::Choose(m_sensors, this, a, b); };

    m_pages = new QStackedWidget(this);
    // Page order is index 0 types, 1 quantities, 2 parameters; Page() reports them as 1 to 3.
    m_pages->addWidget(BuildTypesPage());
    m_pages->addWidget(BuildQuantitiesPage());
    m_pages->addWidget(BuildParamsPage());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    resize(520, 400);

    // Enter goes on: the shown page's next or finish button.
    const auto forward = [this](int page) {
        // names[page] is the forward button of that page; making it the default lets Enter press
        // it.
        static const char* const names[] = {"t1Next", "t2Right", "t3Right"};
        if (page >= 0 && page < 3)
            if (auto* b = findChild<QPushButton*>(QString::fromLatin1(names[page])))
                b->setDefault(true);
    };
    connect(m_pages, &QStackedWidget::currentChanged, this, forward);
    // The stacked widget does not emit currentChanged for the page it starts on, so page 0 is set
    // up directly.
    forward(0);

    // Leaving the grid brings back the stored value of every cell that is no number.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Fires only when focus goes from inside the grid to outside it; moving between a cell and
        // its editor, both inside, does not count.
        if (old && m_sgParam->isAncestorOf(old) && !(now && m_sgParam->isAncestorOf(now)))
            RevertBadParams();
    });
}

TFrmGdmConfig::~TFrmGdmConfig()
{
    // The grid goes before this object stops receiving: focus moving off it then must
    // not reach the handler.
    disconnect(m_focusWatch);
}

QWidget* TFrmGdmConfig::BuildTypesPage()
{
    const TLanguageTexts& t = LangTexts();
    auto* page = new QWidget(this);
    auto* rbExprType = new QGroupBox(tr("选择实验类型"), page);
    rbExprType->setObjectName(QStringLiteral("rbExprType"));
    m_exprGroup = new QButtonGroup(this);
    auto* exprLayout = new QVBoxLayout(rbExprType);
    const QStringList exprTexts{t.UGDMExpType1, t.UGDMExpType2, t.UGDMExpType3, t.UGDMExpType4};
    for (int i = 0; i < exprTexts.size(); ++i) {
        auto* r = new QRadioButton(exprTexts[i], rbExprType);
        // Button IDs 1 to 4 are the values stored in m_exprType and handed to the manager.
        m_exprGroup->addButton(r, i + 1);
        exprLayout->addWidget(r);
    }
    exprLayout->addStretch(1);
    m_exprGroup->button(1)->setChecked(true);

    m_rbTestType = new QGroupBox(tr("选择测量方式"), page);
    m_rbTestType->setObjectName(QStringLiteral("rbTestType"));
    m_testGroup = new QButtonGroup(this);
    auto* testLayout = new QVBoxLayout(m_rbTestType);
    const QStringList testTexts{t.UGDMTestType1, t.UGDMTestType2};
    for (int i = 0; i < testTexts.size(); ++i) {
        auto* r = new QRadioButton(testTexts[i], m_rbTestType);
        m_testGroup->addButton(r, i + 1);
        testLayout->addWidget(r);
    }
    m_testGroup->button(1)->setChecked(true);
    testLayout->addStretch(1);

    connect(m_exprGroup, &QButtonGroup::idClicked, this, [this](int id) {
        m_exprType = id;
        // The measurement choice is offered only for experiment types 1 and 2.
        m_rbTestType->setEnabled(id <= 2);
        // A mode forced to one gate earlier follows the group's choice again.
        if (id <= 2)
            m_testType = m_testGroup->checkedId();
    });
    connect(m_testGroup, &QButtonGroup::idClicked, this, [this](int id) { m_testType = id; });

    auto* next = PageButton(page, "t1Next", tr("下一步"));
    auto* exit = PageButton(page, "t1exit", tr("退出"));
    connect(next, &QPushButton::clicked, this, [this] { NextFromTypes(); });
    connect(exit, &QPushButton::clicked, this, [this] { Exit(); });

    auto* groups = new QHBoxLayout;
    groups->addWidget(rbExprType, 1);
    groups->addWidget(m_rbTestType, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(groups, 1);
    layout->addLayout(ButtonRow({next, exit}));
    return page;
}

QWidget* TFrmGdmConfig::BuildQuantitiesPage()
{
    auto* page = new QWidget(this);
    m_clTestValue = new QGroupBox(tr("选择被测物理量"), page);
    m_clTestValue->setObjectName(QStringLiteral("clTestValue"));
    m_quantityLayout = new QGridLayout(m_clTestValue);
    m_clBlockType = new QGroupBox(tr("选择挡光片类型"), page);
    m_clBlockType->setObjectName(QStringLiteral("clBlockType"));
    m_shadeLayout = new QVBoxLayout(m_clBlockType);
    m_shadeLayout->addStretch(1);
    m_shadeGroup = new QButtonGroup(this);

    auto* left = PageButton(page, "t2Left", tr("上一步"));
    auto* right = PageButton(page, "t2Right", tr("下一步"));
    auto* exit = PageButton(page, "t2Exit", tr("退出"));
    connect(left, &QPushButton::clicked, this, [this] { Back(); });
    connect(right, &QPushButton::clicked, this, [this] { NextFromQuantities(); });
    connect(exit, &QPushButton::clicked, this, [this] { Exit(); });

    auto* groups = new QHBoxLayout;
    groups->addWidget(m_clTestValue, 2);
    groups->addWidget(m_clBlockType, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(groups, 1);
    layout->addLayout(ButtonRow({left, right, exit}));
    return page;
}

QWidget* TFrmGdmConfig::BuildParamsPage()
{
    auto* page = new QWidget(this);
    m_cbGDMTrigger = new QCheckBox(tr("光电门传感器、滴定传感器触发采集"), page);
    m_cbGDMTrigger->setObjectName(QStringLiteral("cbGDMTrigger"));
    m_cbTrigger = new QComboBox(page);
    m_cbTrigger->setObjectName(QStringLiteral("cbTrigger"));
    m_cbTrigger->setEnabled(false);
    m_cbAllSync = new QCheckBox(tr("同一光电门数据时间同步"), page);
    m_cbAllSync->setObjectName(QStringLiteral("cbAllSync"));
    m_cbSyncTime = new QComboBox(page);
    m_cbSyncTime->setObjectName(QStringLiteral("cbSyncTime"));
    m_cbSyncTime->setEnabled(false);

    m_pnlParam = new QWidget(page);
    m_pnlParam->setObjectName(QStringLiteral("pnlParam"));
    m_sgParam = new QTableWidget(0, 2, m_pnlParam);
    // Arrows move between cells, Tab on to the next control.
    m_sgParam->setTabKeyNavigation(false);
    m_sgParam->setObjectName(QStringLiteral("sgParam"));
    m_sgParam->horizontalHeader()->hide();
    m_sgParam->verticalHeader()->hide();
    m_sgParam->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_sgParam->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_sgParam->setSelectionMode(QAbstractItemView::SingleSelection);
    m_image = new QLabel(m_pnlParam);
    m_image->setObjectName(QStringLiteral("Image"));
    m_image->setFixedSize(150, 150);
    m_image->setAlignment(Qt::AlignCenter);
    auto* paramLayout = new QHBoxLayout(m_pnlParam);
    paramLayout->setContentsMargins(0, 0, 0, 0);
    paramLayout->addWidget(m_sgParam, 1);
    paramLayout->addWidget(m_image, 0, Qt::AlignTop);

    connect(m_cbGDMTrigger, &QCheckBox::toggled, this, [this](bool on) {
        m_filter.SetGDMTrigger(on);
        m_cbTrigger->setEnabled(on);
    });
    connect(m_cbAllSync, &QCheckBox::toggled, m_cbSyncTime, &QComboBox::setEnabled);
    connect(m_sgParam, &QTableWidget::currentCellChanged, this, [this] { ShowParamPicture(); });

    auto* left = PageButton(page, "t3Left", tr("上一步"));
    auto* right = PageButton(page, "t3Right", tr("完成"));
    auto* exit = PageButton(page, "t3Exit", tr("退出"));
    connect(left, &QPushButton::clicked, this, [this] { Back(); });
    connect(right, &QPushButton::clicked, this, [this] { Finish(); });
    connect(exit, &QPushButton::clicked, this, [this] { Exit(); });

    auto* options = new QGridLayout;
    options->addWidget(m_cbGDMTrigger, 0, 0);
    options->addWidget(m_cbTrigger, 0, 1);
    options->addWidget(m_cbAllSync, 1, 0);
    options->addWidget(m_cbSyncTime, 1, 1);
    options->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(options);
    layout->addWidget(m_pnlParam, 1);
    layout->addStretch(0);
    layout->addLayout(ButtonRow({left, right, exit}));
    return page;
}

int TFrmGdmConfig::Page() const
{
    return m_pages->currentIndex() + 1;
}

void TFrmGdmConfig::Back()
{
    if (m_pages->currentIndex() > 0)
        m_pages->setCurrentIndex(m_pages->currentIndex() - 1);
}

bool TFrmGdmConfig::NextFromTypes()
{
    // Types 3 and 4 always use the single-gate mode 1.
    if (m_exprType > 2)
        m_testType = 1;
    // Mode 2 needs both gate channels; if the chooser is empty or cancelled, the wizard stays on
    // page 1 and the manager's channels are left unchanged.
    if (m_testType == 2) {
        int gateA = 0;
        int gateB = 0;
        if (!m_gateChooser || !m_gateChooser(gateA, gateB))
            return false;
        m_manager.SetGateAChannel(gateA);
        m_manager.SetGateBChannel(gateB);
    }
    // The page is switched first and then filled for the types just chosen.
    m_pages->setCurrentIndex(1);
    BuildQuantities();
    return true;
}

void TFrmGdmConfig::BuildQuantities()
{
    m_manager.SetExprType(m_exprType);
    // The quantity boxes are rebuilt each time page 2 is entered, so earlier ticks are lost; row
    // stretches are reset because a grid layout's row count never shrinks.
    qDeleteAll(m_quantityBoxes);
    m_quantityBoxes.clear();
    for (int row = 0; row < m_quantityLayout->rowCount(); ++row)
        m_quantityLayout->setRowStretch(row, 0);
    m_shadeLists.clear();

    // For example, type 2 with mode 1 reads section "2.1", and quantity k's shades come from
    // section "2.1.k".
    const QString section = QStringLiteral("%1.%2").arg(m_exprType).arg(m_testType);
    // The count is clamped to 0 to kMaxWizardQuantities; a missing key gives 0 and no boxes.
    const int count =
        std::clamp(m_wizardIni->ReadInteger(section, QStringLiteral("Count"), 0), 0, kMaxWizardQuantities);
    // One column below seven quantities, two from seven on.
    const int columns = count >= 7 ? 2 : 1;
    // For example, 9 quantities give 2 columns of 5 rows: boxes 1 to 5 fill column 0 and boxes 6
    // to 9 fill rows 0 to 3 of column 1.
    const int rows = (count + columns - 1) / std::max(columns, 1);
    for (int k = 1; k <= count; ++k) {
        auto* box =
            new QCheckBox(m_wizardIni->ReadString(section, QStringLiteral("v%1").arg(k), QString()), m_clTestValue);
        m_quantityLayout->addWidget(box, (k - 1) % rows, (k - 1) / rows);
        m_quantityBoxes.append(box);
        connect(box, &QCheckBox::toggled, this, [this] { QuantitiesChanged(); });

        const QString shadeSection = section + QStringLiteral(".%1").arg(k);
        QStringList shades;
        const int shadeCount =
            std::clamp(m_wizardIni->ReadInteger(shadeSection, QStringLiteral("Count"), 0), 0, kMaxWizardShades);
        for (int j = 1; j <= shadeCount; ++j)
            shades.append(m_wizardIni->ReadString(shadeSection, QStringLiteral("P%1").arg(j), QString()));
        // m_shadeLists[k - 1] belongs to m_quantityBoxes[k - 1]; QuantitiesChanged relies on that
        // pairing.
        m_shadeLists.append(shades);
    }
    // The stretch row below the last box keeps the boxes at the top; with no quantities, rows is 0
    // and row 0 stretches.
    m_quantityLayout->setRowStretch(rows, 1);
    QuantitiesChanged();
}

void TFrmGdmConfig::QuantitiesChanged()
{
    // Deleting the radio buttons also takes them out of m_shadeGroup.
    qDeleteAll(m_shadeButtons);
    m_shadeButtons.clear();

    // Keeps only the shades every ticked quantity offers, in the order of the first ticked one:
    // {a, b, c} and {c, a} give {a, c}; with nothing ticked the list is empty.
    QStringList common;
    bool first = true;
    for (int k = 0; k < m_quantityBoxes.size(); ++k) {
        if (!m_quantityBoxes[k]->isChecked())
            continue;
        if (first) {
            common = m_shadeLists[k];
            first = false;
        } else {
            QStringList kept;
            for (const QString& shade : common)
                if (m_shadeLists[k].contains(shade))
                    kept.append(shade);
            common = kept;
        }
    }
    common.removeDuplicates();
    for (const QString& shade : common) {
        auto* r = new QRadioButton(shade, m_clBlockType);
        m_shadeGroup->addButton(r);
        // Inserted before the trailing stretch, which stays last and keeps the buttons at the top.
        m_shadeLayout->insertWidget(m_shadeLayout->count() - 1, r);
        m_shadeButtons.append(r);
    }
    // The first shade is checked, so a shade is chosen whenever any is offered.
    if (!m_shadeButtons.isEmpty())
        m_shadeButtons.first()->setChecked(true);
}

QString TFrmGdmConfig::SelectedShade() const
{
    for (QRadioButton* r : m_shadeButtons)
        if (r->isChecked())
            return r->text();
    // Empty only when no shade button exists.
    return QString();
}

QString TFrmGdmConfig::Trans(const QString& caption) const
{
    // Looks the caption up in the wizard INI's [Trans] section; a missing key gives an empty
    // string.
    return m_wizardIni->ReadString(QStringLiteral("Trans"), caption, QString());
}

bool TFrmGdmConfig::NextFromQuantities()
{
    const TLanguageTexts& t = LangTexts();
    QStringList ticked;
    for (QCheckBox* box : m_quantityBoxes)
        if (box->isChecked())
            ticked.append(box->text());
    if (ticked.isEmpty()) {
        ShowInfo(t.UGDMWizard_Select);
        return false;
    }

    const TSensorIDConstants& ids = SensorIDs();
    // Type 4 needs the drop-counter sensor; every other type needs photogates.
    const std::int32_t need = m_exprType == 4 ? ids.DropCounterSensorID : ids.PhotogateSensorID;
    m_manager.SetNeedSensorID(need);
    bool any = false;
    // All six channels are checked and each one's flag is set in the manager, whatever the
    // interface type and even where the result is false.
    for (int channel = 1; channel <= 6; ++channel) {
        const bool has = m_sensors.GetChannelSensorID(channel) == need;
        m_manager.SetChannelHasSensor(channel, has);
        any = any || has;
    }
    // With no matching sensor on any channel, the wizard stays on page 2.
    if (!any) {
        ShowWarning(m_exprType == 4 ? t.UGDMWizard_LinkDrop : t.UGDMWizard_LinkPhotoGate);
        return false;
    }

    const QString shade = SelectedShade();
    if (shade.isEmpty()) {
        ShowError(t.UGDMWizard_SelectBlock);
        return false;
    }
    const QString mode = m_testType == 2 ? QStringLiteral("AB") : QStringLiteral("A");
    m_manager.SetAtoB(m_testType == 2);
    TGDMCalcRecordList records;
    for (const QString& caption : ticked) {
        const bool blockedTime = caption.toUpper() == t.UGDMWizard_BrockTime.toUpper();
        // Each record holds the mode ("A" or "AB"), the translated caption and the translated
        // shade; the blocked-time quantity, compared without case, always gets "Normal".
        records.append({mode, Trans(caption), blockedTime ? QStringLiteral("Normal") : Trans(shade)});
    }
    m_manager.SetBlockType(shade);
    // SetCalcRecords may throw; its message is shown and the wizard stays on page 2.
    try {
        m_manager.SetCalcRecords(records);
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }

    m_image->clear();
    const QVector<TGDMParam>& params = m_manager.Params();
    m_sgParam->setRowCount(static_cast<int>(params.size()));
    for (int i = 0; i < params.size(); ++i) {
        // The caption cell reads "Caption[Unit]" and cannot be edited; only the value column can.
        auto* caption = new QTableWidgetItem(params[i].Caption + u'[' + params[i].UnitName + u']');
        caption->setFlags(caption->flags() & ~Qt::ItemIsEditable);
        m_sgParam->setItem(i, 0, caption);
        m_sgParam->setItem(i, 1, new QTableWidgetItem(ParamValueText(params[i].value)));
    }
    // With no parameters the grid and picture panel are hidden.
    m_pnlParam->setVisible(!params.isEmpty());
    if (!params.isEmpty()) {
        // Makes the first value cell current and shows its picture.
        m_sgParam->setCurrentCell(0, 1);
        ShowParamPicture();
    }

    m_cbTrigger->clear();
    for (const TGDMCalcListEntry& entry : m_manager.GetCalculatorList())
        m_cbTrigger->addItem(entry.Text);
    // No trigger is chosen at first; Finish asks for one if the trigger box is ticked.
    m_cbTrigger->setCurrentIndex(-1);
    // Syncing all times is offered only in single-gate mode and is reset to off each time page 3
    // is built, matching the manager's setting below.
    m_cbAllSync->setEnabled(m_testType == 1);
    m_cbAllSync->setChecked(false);
    m_cbSyncTime->setEnabled(false);
    m_cbSyncTime->clear();
    for (const TGDMSync& sync : m_manager.SyncList())
        m_cbSyncTime->addItem(sync.Caption);
    m_cbSyncTime->setCurrentIndex(-1);
    m_manager.SetSyncAllTime(false);

    m_pages->setCurrentIndex(2);
    return true;
}

void TFrmGdmConfig::ShowParamPicture()
{
    const int row = m_sgParam->currentRow();
    // No current row, or a row past the manager's parameters, clears the picture.
    if (row < 0 || row >= m_manager.ParamCount()) {
        m_image->clear();
        return;
    }
    const QString file = ParamImagePath(m_manager.GetParam(row).id);
    // A missing or unreadable file gives a null image, and the picture is cleared.
    const QImage picture = QFileInfo::exists(file) ? ReadPictureFile(file) : QImage();
    if (!picture.isNull())
        m_image->setPixmap(
            QPixmap::fromImage(picture).scaled(m_image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        m_image->clear();
}

void TFrmGdmConfig::RevertBadParams()
{
    // Stops at the shorter of the grid and the parameter list; a cell such as "abc" gets back the
    // stored value's text.
    for (int i = 0; i < m_sgParam->rowCount() && i < m_manager.ParamCount(); ++i) {
        QTableWidgetItem* cell = m_sgParam->item(i, 1);
        if (cell && !ParseStrictNumber(cell->text()))
            cell->setText(ParamValueText(m_manager.GetParam(i).value));
    }
}

bool TFrmGdmConfig::Finish()
{
    const TLanguageTexts& t = LangTexts();
    // An open cell editor hands its text over first.
    QWidget* focused = QApplication::focusWidget();
    // The grid itself holding focus means no editor is open, so only a focused child of the grid
    // leads to this step.
    if (focused && focused != m_sgParam && m_sgParam->isAncestorOf(focused))
        m_sgParam->setCurrentCell(-1, -1);

    // The sync-all flag reaches the manager before the checks below, so it stays set even when
    // they return false and the dialog stays open.
    m_manager.SetSyncAllTime(m_cbAllSync->isChecked());
    if (m_cbAllSync->isChecked()) {
        const int index = m_cbSyncTime->currentIndex();
        if (index < 0 || index >= m_manager.SyncList().size()) {
            ShowWarning(t.UGDMSYNC);
            m_cbSyncTime->setFocus();
            return false;
        }
        // The manager gets the Slot of the chosen sync entry, not the box index.
        m_manager.SetSyncAllTimeIndex(m_manager.SyncList()[index].Slot);
    }
    if (m_cbGDMTrigger->isChecked()) {
        const QList<TGDMCalcListEntry> calculators = m_manager.GetCalculatorList();
        const int index = m_cbTrigger->currentIndex();
        if (index < 0 || index >= calculators.size()) {
            ShowWarning(t.UGDMWizard_Trigger);
            m_cbTrigger->setFocus();
            return false;
        }
        // The list is fetched again; index i of the box matches calculator i only while the
        // manager's list is in the order it had when NextFromQuantities filled the box.
        m_manager.SetTriggerSocket(calculators[index].Calculator->Socket());
    }
    // The filter follows the box; the box's toggled handler has already set it each time the box
    // changed.
    m_filter.SetGDMTrigger(m_cbGDMTrigger->isChecked());

    // A cell that is no finite number keeps the stored value.
    RevertBadParams();
    // After the revert, a cell that still does not parse leaves its parameter's value as it was;
    // SetParam is called for every row.
    for (int i = 0; i < m_sgParam->rowCount() && i < m_manager.ParamCount(); ++i) {
        TGDMParam param = m_manager.GetParam(i);
        if (const std::optional<double> value = ParseStrictNumber(m_sgParam->item(i, 1)->text()))
            param.value = *value;
        m_manager.SetParam(i, param);
    }
    closeWith(QDialog::Accepted);
    return true;
}

void TFrmGdmConfig::Exit()
{
    // Drops the calculators that SetCalcRecords built, so a cancelled wizard leaves none behind.
    m_manager.ClearCalculators();
    // A cancelled wizard leaves the sampling as it found it.
    m_filter.SetGDMTrigger(m_gdmTriggerAtOpen);
    closeWith(QDialog::Rejected);
}

} // namespace qlx
