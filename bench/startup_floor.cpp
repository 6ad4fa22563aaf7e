// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The floor of the start-up benchmark: a Qt program that shows one empty main window
// and reports its first paint the way QLX does.

#include "ui/main/uFirstPaintProbe.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    qlx::WatchFirstPaint(QStringLiteral("fMain"));
    QMainWindow window;
    window.setObjectName(QStringLiteral("fMain"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
