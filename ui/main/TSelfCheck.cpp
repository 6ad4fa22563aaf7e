// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TSelfCheck.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStringList>

#include <cstdio>

#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/device/TCallDll.h"
#include "engine/device/TUSBComm.h"
#include "engine/sensors/TSensorDLLDeclare.h"
#include "engine/startup/TAppObjects.h"
#include "ui/TfMain.h"
#include "ui/exp/TExpWindowParts.h"
#include "ui/exp/TSensorStrip.h"
#include "ui/exp/TfMainExp.h"

namespace qlx {

namespace {

// The text is written as UTF-8 with a trailing newline to a C stream. stdout is flushed only after
// the whole report has been written.
void printLine(FILE* stream, const QString& text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fputc('\n', stream);
}

} // namespace

bool TSelfCheck::Requested()
{
    // The check is requested when QLX_SELF_CHECK is set to a non-empty value.
    return !qEnvironmentVariableIsEmpty("QLX_SELF_CHECK");
}

TSelfCheck::TSelfCheck(TfMain& main, int limitMs)
    : QObject(&main)
    , m_main(main)
    , m_limitMs(limitMs)
{
    // The clock runs from construction, so the time limit counts startup too. Polling happens
    // every 100 ms until finish stops it.
    m_clock.start();
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &TSelfCheck::poll);
    m_timer.start();
}

void TSelfCheck::poll()
{
    const TGlobals& g = Globals();
    // g.Objects is checked before App() is touched, so a poll that comes before the application
    // objects exist finds no link.
    TUSBComm* link = g.Objects ? App().LinkObject.get() : nullptr;
    TSensorDLLDeclare* dll = g.Objects ? App().SensorDll.get() : nullptr;
    TfMainExp* exp = m_main.ExperimentWindow();
    // A missing link or an unloaded sensor library ends the check at once with exit code 1,
    // without waiting for the limit.
    if (!link || !dll || !dll->IsLoaded()) {
        printLine(stderr, QStringLiteral("QLX self-check: no collector link or no sensor library"));
        finish(1);
        return;
    }
    // An interface type of 8 reads six channels; any other type reads four.
    const int channels = g.InterfaceType == 8 ? 6 : 4;
    QStringList sensors;
    if (link->Connected() && exp && exp->Parts().Strip) {
        const TSensorStrip& strip = *exp->Parts().Strip;
        for (int n = 1; n <= channels; ++n) {
            // As the person reads it: without the invisible break before the unit.
            const QString caption = strip.Channel(n).name->text().remove(QChar(0x200B));
            // A channel counts only when the library reports a non-zero sensor ID and its caption
            // is neither empty nor the no-sensor text.
            if (dll->GetChannelSensorID(n) != 0 && !caption.isEmpty() && caption != LangTexts().frmMain_NoSensor)
                sensors.append(QStringLiteral("channel %1: %2").arg(n).arg(caption));
        }
    }
    if (sensors.isEmpty()) {
        // With the default limit of 60000 ms, the first poll after 60 s fails with "60 s". The
        // seconds shown come from integer division.
        if (m_clock.elapsed() > m_limitMs) {
            printLine(stderr, QStringLiteral("QLX self-check: no sensor reported within %1 s").arg(m_limitMs / 1000));
            finish(1);
        }
        return;
    }
    printLine(stdout, QStringLiteral("QLX %1 self-check").arg(QStringLiteral(QLX_VERSION_TEXT)));
    printLine(stdout, QStringLiteral("program folder: ") + g.AppDir);
    printLine(stdout, QStringLiteral("user folder: ") + g.DataDir);
    printLine(stdout, QStringLiteral("language folder: ") + g.LanguageDir);
    printLine(stdout, QStringLiteral("sensor library: ") + SensorLibraryPath());
    printLine(stdout, QStringLiteral("transport library: ") + TCallDll::DefaultLibraryPath());
    for (const QString& line : sensors)
        printLine(stdout, line);
    std::fflush(stdout);
    finish(0);
}

void TSelfCheck::finish(int exitCode)
{
    // Stopping the timer keeps another poll from running before the event loop returns with the
    // exit code.
    m_timer.stop();
    QCoreApplication::exit(exitCode);
}

} // namespace qlx
