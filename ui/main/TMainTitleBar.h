// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

class QLabel;
class QMenu;
class QPushButton;

namespace qlx {

// The start window's own title bar: the title picture, the maker's logo, the
// experiment name, the four menu buttons and the minimise, maximise and close
// buttons. Dragging it (or the picture or the name) moves the window; a double
// click on it or on the picture maximises or restores the window.
class TMainTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit TMainTitleBar(QWidget* parent = nullptr);

    // Each menu button drops its menu just below itself.
    void SetMenus(QMenu* file, QMenu* settings, QMenu* view, QMenu* help);

    QLabel* Image = nullptr;
    QLabel* imgCorvel = nullptr;
    QLabel* lblexprname = nullptr;
    QPushButton* btnFile = nullptr;
    QPushButton* btnSettings = nullptr;
    QPushButton* btnView = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* btnMinimized = nullptr;
    QPushButton* btnMaximized = nullptr;
    QPushButton* btnSystem = nullptr;

Q_SIGNALS:
    void ExperimentNameDoubleClicked();
    void CloseRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void toggleMaximized();
    void startMove();
};

} // namespace qlx
