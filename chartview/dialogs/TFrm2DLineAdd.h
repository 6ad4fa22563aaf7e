// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The line editor: the lines of each 2-D view handed in, a line added for a chosen
// pair of variables, or one removed.

#include <QDialog>

#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace qlx {

class TView;
class TWorkBook;

class TFrm2DLineAdd : public QDialog {
    Q_OBJECT
public:
    explicit TFrm2DLineAdd(TWorkBook* workbook, QWidget* parent = nullptr);

    using TViewItems = std::vector<std::pair<QString, TView*>>;
    void SetViews(const TViewItems& views);
    void SetViewList(const TViewItems& views);
    void RefreshColumns();
    void ShowViewLines();
    void SuggestName();
    void AddClick();
    void DeleteClick();
    int LineColor() const { return m_lineColor; }
    void SetLineColor(int color);
    TView* SelectedView() const;

    QTableWidget* RzDBGrid1;
    QComboBox* cbViews;
    QLineEdit* EdtName;
    QComboBox* cbx;
    QComboBox* cby;
    QPushButton* cbLineColor;
    QCheckBox* ckLine;
    QCheckBox* ckPoint;
    QPushButton* btnAdd;
    QPushButton* btnDelete;
    QPushButton* btnExit;
    QTimer* Timer1;

private:
    int NextLineNumber() const;
    void ChooseColor();
    TWorkBook* m_workbook;
    TViewItems m_views;
    int m_lineColor = 0xFF0000;
};

} // namespace qlx
