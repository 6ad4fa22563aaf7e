// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Find and replace over the report editor's document, seeded with the selected text.
// Not modal: the person goes on editing while it is open.

#include <QDialog>
#include <QTextDocument>

class QCheckBox;
class QLineEdit;
class QTextEdit;

namespace qlx {

class TReportFindDialog : public QDialog {
    Q_OBJECT
public:
    TReportFindDialog(QTextEdit& editor, bool withReplace);

    void SetFindText(const QString& text);
    QString FindText() const;
    QTextDocument::FindFlags Flags() const;

    // Each returns whether something was found; a failed search tells the person.
    bool FindNext();
    bool ReplaceOne();
    int ReplaceAll();

private:
    void notFound();

    QTextEdit& m_editor;
    QLineEdit* m_find = nullptr;
    QLineEdit* m_replace = nullptr;
    QCheckBox* m_case = nullptr;
    QCheckBox* m_word = nullptr;
    QCheckBox* m_up = nullptr;
};

} // namespace qlx
