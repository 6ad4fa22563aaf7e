// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The test side of the seams: answers given in advance, asks recorded. Installs
// itself for its lifetime and puts the previous seams back afterwards (like
// TRecordingMessageSink). An ask with no answer left gets the cancel answer.

#include <QList>

#include "uSeams.h"

namespace qlx {

class TScriptedSeams : public IFileDialogs, public IInputBoxes, public IModalDialogs {
public:
    TScriptedSeams();
    ~TScriptedSeams() override;
    TScriptedSeams(const TScriptedSeams&) = delete;
    TScriptedSeams& operator=(const TScriptedSeams&) = delete;

    struct Ask {
        QString kind;        // "open", "openMany", "save", "dir", "color", "text", "int", "item", "modal"
        QString caption;     // the dialog's object name for "modal"
        QString dir = {};    // the folder a file chooser starts in (with a proposed name)
        QString filter = {}; // a file chooser's filter
    };
    QList<Ask> asked;

    // File choosers take paths ("" is cancel); GetOpenFileNames takes them in turn
    // as one-element lists unless `fileLists` holds an answer.
    QList<QString> files;
    QList<QStringList> fileLists;
    QList<QColor> colors;
    QList<std::optional<QString>> texts; // text and item boxes
    QList<std::optional<int>> ints;
    // Called with each modal dialog; returns its result code. Without it, modal
    // dialogs are rejected.
    std::function<int(QDialog&)> onModal;

    QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                            const QString& filter) override;
    QStringList GetOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) override;
    QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                            const QString& filter) override;
    QString GetExistingDirectory(QWidget* parent, const QString& caption, const QString& dir) override;
    QColor GetColor(QWidget* parent, const QColor& initial, const QString& caption) override;
    std::optional<QString> GetText(QWidget* parent, const QString& caption, const QString& prompt,
                                   const QString& initial) override;
    std::optional<int> GetInt(QWidget* parent, const QString& caption, const QString& prompt, int initial, int min,
                              int max) override;
    std::optional<QString> GetItem(QWidget* parent, const QString& caption, const QString& prompt,
                                   const QStringList& items, int current) override;
    int Exec(QDialog& dialog) override;

private:
    IFileDialogs* m_prevFiles;
    IInputBoxes* m_prevInputs;
    IModalDialogs* m_prevModal;
};

} // namespace qlx
