// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The replay's run bar: one segment per recorded run (at most ten), sized by its
// share of the capacity, each labelled with its description.

#include <QWidget>

#include <vector>

namespace qlx {

class TRunBar : public QWidget {
    Q_OBJECT
public:
    struct TItem {
        QString Description;
        int Value = 0;
    };
    explicit TRunBar(QWidget* parent = nullptr);

    void Clear();
    void AddItem(const QString& description, int value);
    void SetCapacity(int capacity);
    void SetFreeDescription(const QString& text);

    const std::vector<TItem>& Items() const { return m_items; }
    int Capacity() const { return m_capacity; }
    QString FreeDescription() const { return m_free; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<TItem> m_items;
    int m_capacity = 0;
    QString m_free;
};

} // namespace qlx
