// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TReportFindDialog.h"

#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace qlx {

// The dialog is a child of the editor and is deleted with it; m_replace stays null when replacing
// is off, which the replace methods treat as an empty replacement.
TReportFindDialog::TReportFindDialog(QTextEdit& editor, bool withReplace)
    : QDialog(&editor)
    , m_editor(editor)
{
    setObjectName(withReplace ? QStringLiteral("ReplaceDialog") : QStringLiteral("FindDialog"));
    setWindowTitle(withReplace ? LangTexts().UReport_Replace : LangTexts().UReport_Find);
    auto* form = new QFormLayout;
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("edtFind"));
    form->addRow(LangTexts().UReport_FindWhat, m_find);
    if (withReplace) {
        m_replace = new QLineEdit(this);
        m_replace->setObjectName(QStringLiteral("edtReplace"));
        form->addRow(LangTexts().UReport_ReplaceWith, m_replace);
    }
    m_case = new QCheckBox(LangTexts().UReport_MatchCase, this);
    m_word = new QCheckBox(LangTexts().UReport_WholeWord, this);
    m_up = new QCheckBox(LangTexts().UReport_Up, this);
    form->addRow(m_case);
    form->addRow(m_word);
    form->addRow(m_up);

    auto* buttons = new QVBoxLayout;
    auto* next = new QPushButton(LangTexts().UReport_FindNext, this);
    next->setObjectName(QStringLiteral("btnFindNext"));
    next->setDefault(true);
    buttons->addWidget(next);
    // The bool result is dropped; a miss is already shown by notFound.
    connect(next, &QPushButton::clicked, this, [this] { FindNext(); });
    if (withReplace) {
        auto* one = new QPushButton(LangTexts().UReport_Replace, this);
        one->setObjectName(QStringLiteral("btnReplace"));
        auto* all = new QPushButton(LangTexts().UReport_ReplaceAll, this);
        all->setObjectName(QStringLiteral("btnReplaceAll"));
        buttons->addWidget(one);
        buttons->addWidget(all);
        connect(one, &QPushButton::clicked, this, [this] { ReplaceOne(); });
        connect(all, &QPushButton::clicked, this, [this] { ReplaceAll(); });
    }
    auto* close = new QPushButton(LangTexts().UMsgBox_Cancel, this);
    buttons->addWidget(close);
    buttons->addStretch(1);
    // Closing emits finished, which hands the focus back to the editor.
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* row = new QHBoxLayout(this);
    row->addLayout(form, 1);
    row->addLayout(buttons);
    // Closing gives the text back its focus.
    connect(this, &QDialog::finished, &m_editor, [this] { m_editor.setFocus(); });
}

void TReportFindDialog::SetFindText(const QString& text)
{
    m_find->setText(text);
}
QString TReportFindDialog::FindText() const
{
    return m_find->text();
}

// Built from the check boxes on each call, so a changed option applies to the next search.
QTextDocument::FindFlags TReportFindDialog::Flags() const
{
    QTextDocument::FindFlags flags;
    if (m_case->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (m_word->isChecked())
        flags |= QTextDocument::FindWholeWords;
    if (m_up->isChecked())
        flags |= QTextDocument::FindBackward;
    return flags;
}

void TReportFindDialog::notFound()
{
    // The message is fixed English text, unlike the dialog's labels.
    ShowInfo(QStringLiteral("Text \"%1\" not found.").arg(FindText()));
}

// An empty search text returns false without a message. QTextEdit::find searches from the current
// cursor and selects the match, which is the selection ReplaceOne checks next.
bool TReportFindDialog::FindNext()
{
    if (FindText().isEmpty())
        return false;
    if (m_editor.find(FindText(), Flags()))
        return true;
    notFound();
    return false;
}

bool TReportFindDialog::ReplaceOne()
{
    if (FindText().isEmpty())
        return false;
    QTextCursor cursor = m_editor.textCursor();
    // Only a selection equal to the search text under the check box's case rule is replaced, so
    // the first press only finds and the next one replaces; whole words are not checked again
    // here.
    const Qt::CaseSensitivity cs = m_case->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The found text is selected: replace it, then look for the next one.
    if (cursor.hasSelection() && cursor.selectedText().compare(FindText(), cs) == 0) {
        cursor.insertText(m_replace ? m_replace->text() : QString());
        // Setting the cursor back leaves the caret after the inserted text, so FindNext continues
        // from there.
        m_editor.setTextCursor(cursor);
    }
    return FindNext();
}

int TReportFindDialog::ReplaceAll()
{
    if (FindText().isEmpty())
        return 0;
    QTextDocument& doc = *m_editor.document();
    QTextCursor edit(&doc);
    // One edit block makes the whole run undo in one step.
    edit.beginEditBlock();
    int count = 0;
    QTextCursor at(&doc);
    // Backward is dropped so the scan runs once from the document start to its end, whatever the
    // caret and direction.
    const QTextDocument::FindFlags flags = Flags() & ~QTextDocument::FindBackward;
    for (;;) {
        at = doc.find(FindText(), at, flags);
        if (at.isNull())
            break;
        // After insertion the cursor sits past the new text and the next search starts there, so a
        // replacement containing the search text is not matched again: "a" to "aa" on "aba" gives
        // "aabaa" with a count of 2.
        at.insertText(m_replace ? m_replace->text() : QString());
        ++count;
    }
    edit.endEditBlock();
    if (count == 0)
        notFound();
    return count;
}

} // namespace qlx
