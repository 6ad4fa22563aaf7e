// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLayout>
#include <QList>

namespace qlx {

// A bar of controls that wraps onto further rows when its width does not hold them
// all, so that no control is squeezed below the size its text needs (a 1024 x 768
// screen in Russian). Each item keeps its preferred width; an item added with a right
// alignment, and the items after it on its row, go to the right end of the row. Rows
// are as high as their highest item and are centred in the height the bar is given;
// the bar's height follows its width.
class TWrapLayout : public QLayout {
public:
    explicit TWrapLayout(QWidget* parent = nullptr);
    ~TWrapLayout() override;
    TWrapLayout(const TWrapLayout&) = delete;
    TWrapLayout& operator=(const TWrapLayout&) = delete;

    // Adds a widget that goes to the right end of its row.
    void addRightWidget(QWidget* widget);
    // Puts a widget before the item at `index` (at the end when out of range).
    void insertWidget(int index, QWidget* widget);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

    // The rows the items fall into at a width (tests and the bars' owners).
    int RowCount(int width) const;

private:
    struct TRow {
        int first = 0; // item indices [first, last)
        int last = 0;
        int height = 0;
    };
    QList<TRow> rows(int innerWidth) const;
    int itemWidth(const QLayoutItem* item, int innerWidth) const;
    int rowsHeight(const QList<TRow>& rows) const;

    QList<QLayoutItem*> m_items;
};

} // namespace qlx
