// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The files Siphon and the transport read at start. The first byte chooses the file,
// the rest is its content:
//   even  setup.ini     Siphon's settings (interface, language, skin) and the
//                       transport's serial line and speed, then Siphon's window made
//                       from them
//   odd   readData.sib  the list of form translations, loaded by Siphon's window in
//                       the language the next bits of the first byte choose
// The language folder is always one of the program's own.
#include "tests/fuzz/support/FuzzApp.h"

#include "engine/core/TGlobals.h"
#include "engine/device/TCallDll.h"
#include "portlink/PortlinkSettings.h"
#include "readout/TFMain.h"
#include "readout/TSiphonSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace qlx;

namespace {

// A transport with no entry point: the window's read-out finds no collector.
std::unique_ptr<TCallDll> noTransport()
{
    return std::make_unique<TCallDll>(TPortlinkEntryPoints{});
}

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(content);
}

void setupIni(const QByteArray& content)
{
    const QString appDir = Globals().AppDir;
    writeFile(Globals().SetupIniPath(), content);
    writeFile(PortlinkSetupIniPath(), content);
    const TSiphonSettings settings = LoadSettings();
    if (!settings.LanguageDir.startsWith(appDir + QStringLiteral("Lang/")) || !settings.LanguageDir.endsWith(u'/'))
        std::abort();
    const int dispatcher = SiphonDispatcherLanguage(settings.LanguageIndex);
    if (dispatcher < 1 || dispatcher > 3)
        std::abort();
    (void)PortlinkSerialPortName();
    (void)PortlinkSerialBaud();
    TFMain window(noTransport());
    QCoreApplication::processEvents();
}

void readDataSib(int language, const QByteArray& content)
{
    writeFile(Globals().SetupIniPath(),
              QByteArrayLiteral("[Config]\r\nInterface=8\r\n[Language]\r\nActive=") + QByteArray::number(language));
    writeFile(Globals().AppDir + QStringLiteral("Lang/readData.sib"), content);
    TFMain window(noTransport());
    QCoreApplication::processEvents();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        // The transport's settings live in the user's data folder: one of this run's.
        static QTemporaryDir xdg;
        if (!xdg.isValid())
            std::abort();
        qputenv("XDG_DATA_HOME", QFile::encodeName(xdg.path()));
        qlxfuzz::FuzzApp();
        // Translations that load, under the names the shipped list gives.
        const QString qt = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        for (const char* name : {"readData_en.qm", "readData_ru.qm"})
            QFile::copy(qt + QStringLiteral("/qtbase_ru.qm"), Globals().AppDir + QStringLiteral("Lang/") + name);
        return true;
    }();
    (void)ready;
    if (size == 0)
        return 0;
    const QByteArray content(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    if (data[0] % 2 == 0)
        setupIni(content);
    else
        readDataSib((data[0] >> 1) % 3, content);
    return 0;
}
