// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrmRuns.h"

#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/workbook/TRunList.h"
#include "engine/workbook/TWorkBook.h"
#include "widgets/uSeams.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace qlx {

namespace {

// Item data role that carries each row's run number, so a row can be matched back to its workbook
// run whatever its text says; chosenRun and itemChanged read it back.
constexpr int kNumberRole = Qt::UserRole + 1;

// A swatch of the run's colour family beside its name.
QIcon familySwatch(int number)
{
    // The swatch is 24 by 12 pixels cut into three 8-pixel bands, one for each
    // RunLineColor(number, i) with i from 0 to 2.
    QPixmap pixmap(24, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    for (int i = 0; i < 3; ++i) {
        const std::int32_t bgr = RunLineColor(number, i);
        // The colour is packed with red in the low byte and blue in bits 16 to 23; for example
        // 0x00FF00 gives pure green and 0xFF0000 gives pure blue.
        p.fillRect(i * 8, 0, 8, 12, QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
    }
    return QIcon(pixmap);
}

QPushButton* addButton(QWidget* parent, QVBoxLayout* column, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // With autoDefault off, pressing Enter in the dialog does not press whichever button has
    // focus.
    button->setAutoDefault(false);
    column->addWidget(button);
    return button;
}

} // namespace

TFrmRuns::TFrmRuns(TWorkBook& workbook, std::function<bool()> save, QWidget* parent)
    : QDialog(parent)
    , m_workbook(workbook)
    , m_save(std::move(save))
{
    setObjectName(QStringLiteral("FrmRuns"));
    setWindowTitle(tr("各次数据"));
    auto* row = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    lstRuns = new QListWidget(this);
    lstRuns->setObjectName(QStringLiteral("lstRuns"));
    lstRuns->setMinimumSize(260, 220);
    lstRuns->setToolTip(tr("勾选的数据显示在图表中；双击可重命名。"));
    left->addWidget(lstRuns, 1);
    chkKeepEvery = new QCheckBox(tr("每次采集的数据都自动保留"), this);
    chkKeepEvery->setObjectName(QStringLiteral("chkKeepEvery"));
    left->addWidget(chkKeepEvery);
    row->addLayout(left, 1);
    auto* buttons = new QVBoxLayout;
    btnKeep = addButton(this, buttons, "btnKeep", tr("保留本次数据"));
    btnRename = addButton(this, buttons, "btnRename", tr("重命名"));
    btnDelete = addButton(this, buttons, "btnDelete", tr("删除"));
    buttons->addStretch(1);
    btnClose = addButton(this, buttons, "btnClose", tr("关闭"));
    row->addLayout(buttons);

    connect(btnKeep, &QPushButton::clicked, this, &TFrmRuns::KeepClicked);
    connect(btnRename, &QPushButton::clicked, this, &TFrmRuns::RenameClicked);
    connect(btnDelete, &QPushButton::clicked, this, &TFrmRuns::DeleteClicked);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(lstRuns, &QListWidget::itemChanged, this, &TFrmRuns::itemChanged);
    connect(lstRuns, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    connect(lstRuns, &QListWidget::itemDoubleClicked, this, [this] { RenameClicked(); });
    // The workbook is written and marked modified only when the box differs from the stored
    // setting, so setting the box to the value it already holds leaves the experiment unmodified.
    connect(chkKeepEvery, &QCheckBox::toggled, this, [this](bool on) {
        if (m_workbook.Runs().KeepEveryRun() != on) {
            m_workbook.Runs().SetKeepEveryRun(on);
            m_workbook.MarkModified();
        }
    });
    Reload();
}

void TFrmRuns::Reload(int number)
{
    // Blocking the list's signals while it is cleared and refilled keeps setCheckState from
    // calling itemChanged, and so ShowRun, for every row, and keeps currentRowChanged quiet as
    // rows come and go.
    const QSignalBlocker block(lstRuns);
    lstRuns->clear();
    for (const TKeptRun& run : m_workbook.Runs().Items()) {
        auto* item = new QListWidgetItem(familySwatch(run.Number), run.Name, lstRuns);
        item->setData(kNumberRole, run.Number);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(run.Shown ? Qt::Checked : Qt::Unchecked);
        if (run.Number == number)
            lstRuns->setCurrentItem(item);
    }
    // When no row matches `number`, the last row becomes current; with three runs and the default
    // -1, row 2 is chosen.
    if (!lstRuns->currentItem() && lstRuns->count() > 0)
        lstRuns->setCurrentRow(lstRuns->count() - 1);
    {
        // Blocked so the toggled handler cannot write the value it was just given back to the
        // workbook.
        const QSignalBlocker blockBox(chkKeepEvery);
        chkKeepEvery->setChecked(m_workbook.Runs().KeepEveryRun());
    }
    // Needed here because currentRowChanged was blocked while the rows were set.
    updateButtons();
}

int TFrmRuns::chosenRun() const
{
    const QListWidgetItem* item = lstRuns->currentItem();
    // -1 stands for no current row; updateButtons and the Find lookups treat it as no choice.
    return item ? item->data(kNumberRole).toInt() : -1;
}

void TFrmRuns::updateButtons()
{
    // Keep depends only on whether the workbook holds rows of a run, not on which row of the list
    // is current.
    btnKeep->setEnabled(m_workbook.HoldsRunRows());
    btnRename->setEnabled(chosenRun() >= 0);
    btnDelete->setEnabled(chosenRun() >= 0);
}

void TFrmRuns::KeepClicked()
{
    // The number KeepCurrentRun returns becomes the current row; if no row carries it, Reload
    // falls back to the last row.
    Reload(m_workbook.KeepCurrentRun());
}

void TFrmRuns::RenameClicked()
{
    const int number = chosenRun();
    const TKeptRun* run = m_workbook.Runs().Find(number);
    // Find gives null both for -1 and for a number the workbook no longer holds, so nothing is
    // asked.
    if (!run)
        return;
    const std::optional<QString> name = InputBoxes().GetText(this, tr("重命名"), tr("数据名称："), run->Name);
    // An empty optional means the input box was cancelled; the list is rebuilt only when RenameRun
    // reports success, with the renamed run kept current.
    if (name && m_workbook.RenameRun(number, *name))
        Reload(number);
}

void TFrmRuns::DeleteClicked()
{
    const int number = chosenRun();
    const TKeptRun* run = m_workbook.Runs().Find(number);
    if (!run)
        return;
    switch (AskSaveChanges(LangTexts().Runs_DeleteAsk.arg(run->Name))) {
    case TSaveAnswer::Cancel:
        return;
    case TSaveAnswer::Save:
        // A save the person cancels, or one that fails, keeps the run.
        if (!m_save || !m_save())
            return;
        break;
    case TSaveAnswer::DontSave:
        break;
    }
    m_workbook.DeleteRun(number);
    // Reload with no number leaves the last remaining row current.
    Reload();
}

void TFrmRuns::itemChanged(QListWidgetItem* item)
{
    if (!item)
        return;
    // Rows cannot be edited, so a change here comes from the person ticking or clearing a row, and
    // it is passed straight on as that run's shown state.
    m_workbook.ShowRun(item->data(kNumberRole).toInt(), item->checkState() == Qt::Checked);
}

} // namespace qlx
