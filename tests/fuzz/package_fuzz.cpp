// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Feeds arbitrary bytes to the opening of an experiment package: the bytes are the
// package file, unpacked (with the program's password and its own limits) into a
// fresh folder under the temporary folder, and a workbook found there is loaded. An
// unreadable package throws; nothing may be written outside the temporary folder.
#include "engine/core/TGlobals.h"
#include "engine/core/uAppXML.h"
#include "engine/core/uPubFunction.h"
#include "engine/core/uZipArchive.h"
#include "engine/workbook/TWorkBook.h"
#include "ui/package/uPackageFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace qlx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char arg0[] = "package_fuzz";
    static char* argv[] = {arg0, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir root;
    static const bool ready = [] {
        InitGlobalPaths(QString(), root.path() + QStringLiteral("/data"));
        Globals().PackagePassword = QString::fromLatin1(kDefaultPackagePassword);
        return true;
    }();
    (void)ready;

    const QString package = root.path() + QStringLiteral("/input.vkp");
    {
        QFile file(package);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QString xml;
    try {
        xml = UnpackExperimentFile(package);
        TWorkBookSetup setup;
        setup.DefaultAcquisition = false;
        TWorkBook workbook(nullptr, std::move(setup));
        workbook.LoadFromFile(xml, true);
    } catch (const EZipError&) {
    } catch (const EXmlError&) { }
    // Only the input and the data folder may exist beside each other.
    const QStringList top = QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : top)
        if (name != QLatin1String("input.vkp") && name != QLatin1String("data"))
            std::abort();
    const QStringList inData =
        QDir(root.path() + QStringLiteral("/data")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString& name : inData)
        if (name != QLatin1String("_tmp") && name != QLatin1String("setup.ini"))
            std::abort();
    if (!xml.isEmpty())
        DeleteFolder(UnpackedFolderOf(xml));
    return 0;
}
