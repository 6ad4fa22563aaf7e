// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uSeams.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>

#include "TFrmPrompt.h"
#include "uFileDialogLook.h"

namespace qlx {

namespace {

// Each chooser runs one QFileDialog through run, which returns a list; the single-file calls take
// its first entry, and value(0) on the empty list of a cancel gives an empty string.
class TQtFileDialogs : public IFileDialogs {
public:
    QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) override
    {
        return run(parent, caption, dir, filter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen).value(0);
    }
    QStringList GetOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) override
    {
        return run(parent, caption, dir, filter, QFileDialog::ExistingFiles, QFileDialog::AcceptOpen);
    }
    QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) override
    {
        return run(parent, caption, dir, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave).value(0);
    }
    QString GetExistingDirectory(QWidget* parent, const QString& caption, const QString& dir) override
    {
        // Directory mode with ShowDirsOnly lets only folders be picked and hides the files.
        return run(parent, caption, dir, QString(), QFileDialog::Directory, QFileDialog::AcceptOpen).value(0);
    }
    QColor GetColor(QWidget* parent, const QColor& initial, const QString& caption) override
    {
        // QColorDialog::getColor returns an invalid colour when cancelled, as IFileDialogs
        // promises.
        return QColorDialog::getColor(initial, parent, caption);
    }

private:
    // As the static choosers of Qt do, with the list of places shown whole.
    static QStringList run(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                           QFileDialog::FileMode mode, QFileDialog::AcceptMode accept)
    {
        QFileDialog dialog(parent, caption, dir, filter);
        dialog.setFileMode(mode);
        dialog.setAcceptMode(accept);
        if (mode == QFileDialog::Directory)
            dialog.setOption(QFileDialog::ShowDirsOnly, true);
        // The places list is widened before exec, while the dialog is not yet shown.
        FitFileDialogPlaces(dialog);
        // Any result other than Accepted, such as a closed window, counts as a cancel.
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return dialog.selectedFiles();
    }
};

class TQtInputBoxes : public IInputBoxes {
public:
    // Text and whole numbers go through the program's own prompt (trimmed text,
    // bounds only when min < max).
    std::optional<QString> GetText(QWidget* parent, const QString& caption, const QString& prompt,
                                   const QString& initial) override
    {
        QString text = initial;
        // The text is returned as `text` stands after InputText, and only when InputText reports
        // acceptance.
        return InputText(caption, prompt, text, parent) ? std::optional<QString>(text) : std::nullopt;
    }
    std::optional<int> GetInt(QWidget* parent, const QString& caption, const QString& prompt, int initial, int min,
                              int max) override
    {
        int value = 0;
        // `value` is read only when InputInteger reports acceptance, so its starting 0 never
        // reaches the caller.
        return InputInteger(caption, prompt, initial, min, max, value, parent) ? std::optional<int>(value)
                                                                               : std::nullopt;
    }
    std::optional<QString> GetItem(QWidget* parent, const QString& caption, const QString& prompt,
                                   const QStringList& items, int current) override
    {
        bool ok = false;
        // Passing false keeps the list uneditable, so the person can only pick among `items`.
        const QString item = QInputDialog::getItem(parent, caption, prompt, items, current, false, &ok);
        return ok ? std::optional<QString>(item) : std::nullopt;
    }
};

class TQtModalDialogs : public IModalDialogs {
public:
    int Exec(QDialog& dialog) override { return dialog.exec(); }
};

// The Qt implementations live for the whole program, so the getters can return references to them
// when no test seam is set.
TQtFileDialogs g_qtFiles;
TQtInputBoxes g_qtInputs;
TQtModalDialogs g_qtModal;
IFileDialogs* g_files = nullptr;
IInputBoxes* g_inputs = nullptr;
IModalDialogs* g_modal = nullptr;

} // namespace

// The pointer is only stored, not owned, so the caller must keep the object alive until it sets
// nullptr again.
void SetFileDialogs(IFileDialogs* dialogs)
{
    g_files = dialogs;
}
void SetInputBoxes(IInputBoxes* boxes)
{
    g_inputs = boxes;
}
void SetModalDialogs(IModalDialogs* dialogs)
{
    g_modal = dialogs;
}
IFileDialogs& FileDialogs()
{
    // A null seam, which is the starting state, falls back to the Qt implementation.
    return g_files ? *g_files : g_qtFiles;
}
IInputBoxes& InputBoxes()
{
    return g_inputs ? *g_inputs : g_qtInputs;
}
IModalDialogs& ModalDialogs()
{
    return g_modal ? *g_modal : g_qtModal;
}

} // namespace qlx
