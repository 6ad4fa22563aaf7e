// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrmCustomGrid.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qlx {

// The OK and Cancel buttons close the dialog through accept and reject, and the caller then reads
// the choice through Ticked(). A list item's own check box changes only that item.
TFrmCustomGrid::TFrmCustomGrid(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmCustomGrid"));
    setWindowTitle(tr("列选择"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("cklColumns"));
    layout->addWidget(m_list);
    m_all = new QCheckBox(tr("全选"), this);
    m_all->setObjectName(QStringLiteral("cbAll"));
    layout->addWidget(m_all);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    QPushButton* cancel = buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A click on "全选" (not a programmatic tick) sets every entry.
    connect(m_all, &QCheckBox::clicked, this, &TFrmCustomGrid::TickAll);
    resize(320, 360);
}

void TFrmCustomGrid::SetEntries(const std::vector<Entry>& entries, bool allTicked)
{
    // The copy keeps entry i and list row i together, because Tick and Ticked index both with the
    // same i. A later call replaces both the entries and the rows.
    m_entries = entries;
    m_list->clear();
    for (const Entry& entry : entries) {
        auto* item = new QListWidgetItem(entry.Text, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(allTicked ? Qt::Checked : Qt::Unchecked);
    }
    // setChecked does not emit clicked, so this only shows the opening state and does not run
    // TickAll again.
    m_all->setChecked(allTicked);
}

void TFrmCustomGrid::Tick(const QStringList& varNames)
{
    // This only adds ticks and never clears one. Names match regardless of case, so "v1" ticks the
    // entry whose VarName is "V1"; a name that is not in the list is ignored.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (varNames.contains(m_entries[i].VarName, Qt::CaseInsensitive))
            m_list->item(static_cast<int>(i))->setCheckState(Qt::Checked);
    }
}

QStringList TFrmCustomGrid::Ticked() const
{
    QStringList ticked;
    // Only fully Checked items count. The result follows m_entries order, so it is empty when no
    // entry is ticked.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_list->item(static_cast<int>(i))->checkState() == Qt::Checked)
            ticked << m_entries[i].VarName;
    }
    return ticked;
}

void TFrmCustomGrid::TickAll(bool ticked)
{
    // This runs over every row the list holds, whatever "全选" showed before the click.
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

} // namespace qlx
