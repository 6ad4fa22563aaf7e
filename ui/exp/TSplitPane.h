// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The two-panel splitter of "LR" and "TB" pages. The first panel keeps its size when
// the splitter grows or shrinks (the second takes the difference), and its size is set
// against the splitter's own length, frame and handle excluded, so a stored size comes
// back exactly. A size set before the splitter was ever shown is kept until it is.

#include <QSplitter>

namespace qlx {

class TSplitPane : public QSplitter {
    Q_OBJECT
public:
    // `first` and `second` become the two panels.
    TSplitPane(Qt::Orientation orientation, QWidget* parent, QWidget* first, QWidget* second);

    void SetFirstSize(int size);
    // The first panel's size as shown, or as it will be shown once the splitter is.
    int FirstSize() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int room() const;
    void apply(int size);
    void applyPending();

    int m_pending = -1;
};

} // namespace qlx
