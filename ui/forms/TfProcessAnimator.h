// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

class QTimer;

namespace qlx {

// The busy animation: a small turning wheel, always on top, centred on the screen,
// turning from the moment it is created until it is freed.
class TfProcessAnimator : public QWidget {
    Q_OBJECT
public:
    explicit TfProcessAnimator(QWidget* parent = nullptr);

    int Frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* m_timer;
    int m_frame = 0;
};

} // namespace qlx
