// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Everything that waits for a person, file choosers, input boxes and modal dialogs,
// goes through these seams, so that a test answers instead of a person (as the
// message sink does for message boxes). The Qt implementation is the default.

#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace qlx {

class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    // Each returns an empty result when the person cancels.
    virtual QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter) = 0;
    virtual QStringList GetOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                         const QString& filter) = 0;
    virtual QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter) = 0;
    virtual QString GetExistingDirectory(QWidget* parent, const QString& caption, const QString& dir) = 0;
    // An invalid colour when cancelled.
    virtual QColor GetColor(QWidget* parent, const QColor& initial, const QString& caption) = 0;
};

class IInputBoxes {
public:
    virtual ~IInputBoxes() = default;
    // Each returns std::nullopt when the person cancels. Text comes back trimmed.
    virtual std::optional<QString> GetText(QWidget* parent, const QString& caption, const QString& prompt,
                                           const QString& initial) = 0;
    virtual std::optional<int> GetInt(QWidget* parent, const QString& caption, const QString& prompt, int initial,
                                      int min, int max) = 0;
    virtual std::optional<QString> GetItem(QWidget* parent, const QString& caption, const QString& prompt,
                                           const QStringList& items, int current) = 0;
};

// Runs a modal dialog; returns its QDialog::DialogCode. A test implementation may
// fill the dialog's controls (found by object name) and accept it.
class IModalDialogs {
public:
    virtual ~IModalDialogs() = default;
    virtual int Exec(QDialog& dialog) = 0;
};

// The seams are not owned; nullptr goes back to the Qt implementation.
void SetFileDialogs(IFileDialogs* dialogs);
void SetInputBoxes(IInputBoxes* boxes);
void SetModalDialogs(IModalDialogs* dialogs);
IFileDialogs& FileDialogs();
IInputBoxes& InputBoxes();
IModalDialogs& ModalDialogs();

// Shorthand: every modal dialog in the program runs through this.
inline int ExecModal(QDialog& dialog)
{
    return ModalDialogs().Exec(dialog);
}

} // namespace qlx
