// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSize>
#include <QTableView>

#include <optional>

namespace qlx {

// The data table's grid. Rows appended at the end leave every row already shown as
// it was: a live run then repaints only the rows that came into view and the
// scroll bar, not every shown cell as a plain table view does on each new row. (A
// table scrolled to its end holds its last row at the bottom edge; the first rows
// after that align it to its top row once, as a fresh layout shows it.) Any other
// change of the model lays the table out and repaints it in full.
//
// Threads: main thread only.
class TGridTableView : public QTableView {
    Q_OBJECT
public:
    explicit TGridTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    void doItemsLayout() override;
    void updateGeometries() override;

protected:
    bool event(QEvent* event) override;

private:
    void rowsAppended(int first, int last);
    void fullLayoutDue();
    // The cheap layout after rows were appended below the shown ones; false when the
    // table must be laid out again.
    bool growScrollRange();

    // The first row appended since the last layout (-1: none), and whether anything
    // else changed meanwhile.
    int m_appendedFrom = -1;
    bool m_fullLayoutDue = false;
    // What the last cheap layout left behind: a view asked to scroll at once lays
    // itself out and then asks for the geometries again, which would restack and
    // repaint both bars for nothing. Good only until anything else happens.
    struct TCheapLayout {
        int Rows;
        QSize Viewport;
        int ColumnsLength;
        int Columns;
        int HeaderHeight;
        bool operator==(const TCheapLayout&) const = default;
    };
    std::optional<TCheapLayout> m_cheapLayout;
    TCheapLayout currentLayout() const;
};

} // namespace qlx
