// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// "模板选择": the buttons that create a new layout with its views. A button whose
// views this program cannot show yet stays disabled.

#include <QDialog>

class QPushButton;

namespace qlx {

class TLayoutPages;

class TTemplatePicker : public QDialog {
    Q_OBJECT
public:
    TTemplatePicker(QWidget* parent, TLayoutPages& pages);

private:
    QPushButton* addButton(QWidget* group, const QString& objectName, const QString& text, const QString& style,
                           const QString& variant, const QStringList& viewTypes);
    TLayoutPages& m_pages;
};

} // namespace qlx
