// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Where a file chooser starts: in the folder the user last took a file of that kind
// from or put one into (the user's documents the first time), with the experiment's
// name proposed as the file's name. The folders are kept in the user's setup.ini.

#include <QString>

class QWidget;

namespace qlx {

enum class TFileKind { Experiment, Report, Picture, Video, Table, Document, Object };

// The folder to start in, with `fileName` appended when one is given.
QString FileDialogStart(TFileKind kind, const QString& fileName = QString());
// Notes the folder of a chosen file (an empty choice, a cancel, changes nothing).
void RememberFileFolder(TFileKind kind, const QString& chosenPath);

// The current experiment's name as a file name with `suffix` ("vkp", "rtf", ...):
// characters no file name may hold become "_"; without a name, `fallback` is used.
QString ExperimentFileName(const QString& suffix, const QString& fallback = QString());

// The file choosers through the seams, starting where FileDialogStart says and noting
// the folder chosen.
QString ChooseOpenFile(QWidget* parent, TFileKind kind, const QString& caption, const QString& filter);
QString ChooseSaveFile(QWidget* parent, TFileKind kind, const QString& caption, const QString& fileName,
                       const QString& filter);
QString SafeFileName(const QString& name);

} // namespace qlx
