// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The experiment window shown on a classroom projector: the current sheet's charts
// and meters fill the screen, their lines, axis texts and digits large enough to be
// read from the back of the room, and only the run's buttons and the way out remain.
// Leaving gives back the window, its size and place and every control as they were.
// Main thread only.

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QSplitter>
#include <QWidget>

#include <vector>

namespace qlx {

class TExpWindowParts;

class TFrm1DView;
class TRt2DGraph;

class TProjectorMode {
public:
    // A meter's digits stand at least this share of the screen's height.
    static constexpr double kDigitShare = 0.08;
    static constexpr int kLineScale = 3;
    static constexpr double kTextScale = 2.0;

    explicit TProjectorMode(TExpWindowParts& parts);
    // Leaves the mode, so that the start window gets its bars back.
    ~TProjectorMode();

    bool Active() const { return m_active; }
    // Not in replay mode, nor before the window is set up.
    void Enter();
    void Leave();
    void Toggle();

private:
    void hide(QWidget* widget);
    void enlargeButton(QWidget* button, double scale);

    TExpWindowParts& m_p;
    bool m_active = false;
    QPointer<QWidget> m_top;
    QByteArray m_topGeometry;
    Qt::WindowStates m_topState;
    std::vector<QPointer<QWidget>> m_hidden;
    struct TButtonLook {
        QPointer<QWidget> button;
        QFont font;
        int minimumHeight = 0;
        int maximumHeight = 0;
    };
    std::vector<TButtonLook> m_buttons;

    struct TSplit {
        QPointer<QSplitter> splitter;
        QList<int> sizes;
    };
    std::vector<TSplit> m_splits;
    std::vector<QPointer<TRt2DGraph>> m_graphs;
    std::vector<QPointer<TFrm1DView>> m_meters;
};

} // namespace qlx
