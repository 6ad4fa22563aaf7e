// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The experiment's runs side by side: which of the kept runs the charts show, their
// names, keeping the latest run and deleting a kept one, and whether every run is
// kept by itself when the next one starts. Each change goes to the workbook at once.
// Main thread only.

#include <QDialog>

#include <functional>

class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace qlx {

class TWorkBook;

class TFrmRuns : public QDialog {
    Q_OBJECT

public:
    // `save` saves the experiment when the person wants it saved before a run is
    // deleted; it answers false when the save was cancelled or failed.
    TFrmRuns(TWorkBook& workbook, std::function<bool()> save, QWidget* parent = nullptr);

    QListWidget* lstRuns;
    QPushButton* btnKeep;
    QPushButton* btnRename;
    QPushButton* btnDelete;
    QCheckBox* chkKeepEvery;
    QPushButton* btnClose;

    // The list again from the workbook, the run of `number` chosen when it is there.
    void Reload(int number = -1);
    void KeepClicked();
    void RenameClicked();
    // Asks first (save, don't save, cancel).
    void DeleteClicked();

private:
    void itemChanged(QListWidgetItem* item);
    int chosenRun() const;
    void updateButtons();

    TWorkBook& m_workbook;
    std::function<bool()> m_save;
};

} // namespace qlx
