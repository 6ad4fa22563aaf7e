// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A check of an installed copy without a person at the screen: with QLX_SELF_CHECK
// set, the program starts as usual and, once the collector is connected and has
// reported a sensor, prints what it found (its folders, the libraries it loaded, the
// sensor strip's captions) to standard output and ends with exit code 0. When no
// sensor arrives in time it says so on standard error and ends with exit code 1.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace qlx {

class TfMain;

class TSelfCheck : public QObject {
    Q_OBJECT
public:
    static bool Requested();

    explicit TSelfCheck(TfMain& main, int limitMs = 60000);

private:
    void poll();
    void finish(int exitCode);

    TfMain& m_main;
    int m_limitMs;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

} // namespace qlx
