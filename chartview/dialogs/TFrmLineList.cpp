// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrmLineList.h"

#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qlx {

TFrmLineList::TFrmLineList(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmLineList"));
    setWindowTitle(tr("曲线选择"));
    lbLines = new QListWidget(this);
    lbLines->setObjectName(QStringLiteral("lbLines"));
    auto* ok = new QPushButton(tr("确定"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbLines);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFrmLineList::OkClick);
    connect(cancel, &QPushButton::clicked, this, &TFrmLineList::CancelClick);
}

void TFrmLineList::AddLine(const QString& text, int value, bool checked)
{
    // The list is the item's parent, so each item is appended to lbLines. It is made tickable and
    // carries the caller's value under UserRole, which CheckedValues reads back.
    auto* item = new QListWidgetItem(text, lbLines);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::UserRole, value);
}

QList<int> TFrmLineList::CheckedValues() const
{
    QList<int> values;
    for (int i = 0; i < lbLines->count(); ++i)
        if (lbLines->item(i)->checkState() == Qt::Checked)
            values.append(lbLines->item(i)->data(Qt::UserRole).toInt());
    return values;
}

void TFrmLineList::OkClick()
{
    // OK closes only with at least one line ticked; otherwise it warns and the dialog stays open.
    m_mayClose = !CheckedValues().isEmpty();
    if (!m_mayClose) {
        ShowWarning(LangTexts().USelectOneLineAtLeast);
        return;
    }
    accept();
}

void TFrmLineList::CancelClick()
{
    // Sets the flag as well, so the rejection passes through done.
    m_mayClose = true;
    reject();
}

// Only a choice needs the flag: giving up (Cancel, Escape, the window's close)
// leaves the lines as they were.
void TFrmLineList::done(int result)
{
    // An Accepted result passes only after OkClick found a tick. For example, an accept() reached
    // while m_mayClose is still false leaves the dialog open. A rejection always closes.
    if (m_mayClose || result == QDialog::Rejected)
        QDialog::done(result);
}

} // namespace qlx
