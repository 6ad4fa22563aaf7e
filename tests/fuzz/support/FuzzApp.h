// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The program's own start-up for fuzz targets that reach the windows: an offscreen
// QApplication made once, a program folder in a temporary folder holding copies of
// the built resources and a link to the sensor library, a user folder with a
// settings file that makes no device link, and the application objects made by the
// program's own InitApplicationObjects. Message boxes go nowhere.

#include "engine/core/TGlobals.h"
#include "engine/core/uMsgBox.h"
#include "engine/startup/TAppObjects.h"
#include "ui/TfMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

// Fontconfig, which Qt's font database starts on the first window, keeps its pattern
// caches in memory the leak checker cannot reach once the frames that hold them
// return; the same shows with a bare QApplication and a QLabel. Only its own
// allocations are left out.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace qlxfuzz {

// Shows nothing and answers every question as a person who always goes on: OK, and
// Don't save for work that would be lost.
class TSilentSink : public qlx::IMessageSink {
public:
    bool ShowMessage(qlx::TMsgKind, const QString&, const QString&) override { return true; }
    qlx::TSaveAnswer AskSave(const QString&, const QString&) override { return qlx::TSaveAnswer::DontSave; }
};

// Copies the resource files of the build's program folder (not the programs).
inline void CopyProgramFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = QDir(from).relativeFilePath(file);
        if (relative.startsWith(QLatin1String("fuzz/")) || relative.endsWith(QLatin1String(".so")))
            continue;
        const QString target = to + u'/' + relative;
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
    for (const char* library : {"libGaugeterm.so", "libGauge30.so"})
        QFile::link(from + u'/' + QLatin1String(library), to + u'/' + QLatin1String(library));
}

struct TFuzzApp {
    QTemporaryDir root;
    QString appDir;
    QString dataDir;
    TSilentSink sink;

    TFuzzApp()
    {
        if (!root.isValid())
            std::abort();
        appDir = root.path() + QStringLiteral("/bin/");
        dataDir = root.path() + QStringLiteral("/data/");
        CopyProgramFolder(QStringLiteral(QLX_FUZZ_BIN_DIR), appDir);
        QDir().mkpath(dataDir);
        QFile setup(dataDir + QStringLiteral("setup.ini"));
        if (!setup.open(QIODevice::WriteOnly))
            std::abort();
        setup.write("[Config]\r\nInterface=8\r\n");
        setup.close();
        qlx::SetMessageSink(&sink);
        qlx::InitGlobalPaths(appDir, dataDir);
        if (qlx::InitApplicationObjects() != qlx::TStartupResult::Ready)
            std::abort();
    }
};

// The QApplication and the application objects, made on first use and kept for the
// whole run (libFuzzer never returns from its loop to tear them down).
inline TFuzzApp& FuzzApp()
{
    static int argc = 1;
    static char arg0[] = "qlx_fuzz";
    static char* argv[] = {arg0, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;
    static TFuzzApp* fuzzApp = new TFuzzApp();
    return *fuzzApp;
}

// The start window, made once after the application objects and shown offscreen.
inline qlx::TfMain& StartWindow()
{
    static qlx::TfMain* main = [] {
        FuzzApp();
        auto* window = new qlx::TfMain();
        window->resize(1024, 768);
        window->show();
        return window;
    }();
    return *main;
}

// What the windows posted while the input was taken in.
inline void Pump()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The input as the file the program reads.
inline void WriteInput(const QString& path, const std::uint8_t* data, std::size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

} // namespace qlxfuzz
