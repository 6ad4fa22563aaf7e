// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QToolBox>

#include <functional>

#include "TRecentHistory.h"

class QVBoxLayout;
class QPushButton;

namespace qlx {

// The bar of recent experiments on the left of the start window: one page
// "近期实验" with one button per recent file, newest first. A button's Tag is its
// position in the list.
class TRecentBar : public QToolBox {
    Q_OBJECT
public:
    explicit TRecentBar(QWidget* parent = nullptr);

    // `enabled` says whether a file of that kind can be opened now.
    void SetEntries(const QList<TRecentHistory::Entry>& entries, const std::function<bool(const QString&)>& enabled);
    const QList<TRecentHistory::Entry>& Entries() const { return m_entries; }
    QList<QPushButton*> Buttons() const { return m_buttons; }

Q_SIGNALS:
    void FileChosen(const QString& path);

private:
    // As wide as the captions need, within the bar's narrowest and widest.
    void fitToCaptions();

    QWidget* m_page;
    QVBoxLayout* m_layout;
    QList<TRecentHistory::Entry> m_entries;
    QList<QPushButton*> m_buttons;
};

} // namespace qlx
