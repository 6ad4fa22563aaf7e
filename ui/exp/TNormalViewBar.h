// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The icon bar of a "NORMAL" page: each button adds a free panel (and its view).

#include <QWidget>

namespace qlx {

class TLayout;
class TLayoutPages;

class TNormalViewBar : public QWidget {
    Q_OBJECT
public:
    TNormalViewBar(QWidget* parent, TLayoutPages& pages, TLayout& layout);

private:
    void addButton(const QString& objectName, const QString& hint, int width, int height, const QString& style,
                   const QString& viewType, bool available);
    TLayoutPages& m_pages;
    TLayout& m_layout;
};

} // namespace qlx
