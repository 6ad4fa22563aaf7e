// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uFirstPaintProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <link.h>

namespace qlx {

namespace {

class TFirstPaintFilter : public QObject {
public:
    explicit TFirstPaintFilter(const QString& windowName)
        : QObject(qApp)
        , m_windowName(windowName)
    { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_reported && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow() && watched->objectName() == m_windowName) {
            m_reported = true;
            // Queued: the paint this event starts is over when the call runs.
            QTimer::singleShot(0, this, [this] { report(); });
        }
        return false;
    }

private:
    void report()
    {
        const auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        std::printf("first-paint %lld\n", static_cast<long long>(ns));
        // What the start needed: every shared object loaded by now, after the time
        // was taken. Libraries loaded on first use must not be among them.
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void*) {
                if (info->dlpi_name && info->dlpi_name[0])
                    std::printf("loaded %s\n", info->dlpi_name);
                return 0;
            },
            nullptr);
        std::printf("loaded-end\n");
        std::fflush(stdout);
        // The window may paint while a step of the start-up still pumps events on its
        // own, outside any event loop: the program ends once its message loop runs.
        auto* ending = new QTimer(this);
        connect(ending, &QTimer::timeout, this, [] {
            if (QThread::currentThread()->loopLevel() > 0)
                QCoreApplication::exit(0);
        });
        ending->start(5);
    }

    QString m_windowName;
    bool m_reported = false;
};

} // namespace

bool WatchFirstPaint(const QString& windowName)
{
    if (qEnvironmentVariableIsEmpty(kFirstPaintProbeVariable) || !qApp)
        return false;
    qApp->installEventFilter(new TFirstPaintFilter(windowName));
    return true;
}

} // namespace qlx
