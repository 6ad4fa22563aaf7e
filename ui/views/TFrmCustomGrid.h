// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QCheckBox;
class QListWidget;

namespace qlx {

// The column chooser "列选择": a check list of columns (text, variable) with "全选".
class TFrmCustomGrid : public QDialog {
    Q_OBJECT
public:
    struct Entry {
        QString Text;
        QString VarName;
    };
    explicit TFrmCustomGrid(QWidget* parent = nullptr);

    // Lists the entries; `allTicked` opens with "全选" and every entry ticked.
    void SetEntries(const std::vector<Entry>& entries, bool allTicked);
    // Ticks the entries of these variables as well.
    void Tick(const QStringList& varNames);
    // The ticked variables, in list order.
    QStringList Ticked() const;

    QListWidget* List() const { return m_list; }
    QCheckBox* AllBox() const { return m_all; }

private:
    void TickAll(bool ticked);

    QListWidget* m_list;
    QCheckBox* m_all;
    std::vector<Entry> m_entries;
};

} // namespace qlx
