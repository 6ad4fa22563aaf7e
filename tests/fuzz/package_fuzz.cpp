// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Feeds arbitrary bytes to the opening of an experiment package: the bytes are the
// package file, unpacked (with the program's password and its own limits) into a
// fresh folder under the temporary folder, and its workbook is loaded (parsed while it
// is unpacked when it is in the program's own form, read from the folder otherwise). An
// unreadable package throws; nothing may be written outside the temporary folder.
#include "engine/core/TGlobals.h"
#include "engine/core/uAppXML.h"
#include "engine/core/uPubFunction.h"
#include "engine/core/uZipArchive.h"
#include "engine/workbook/TWorkBook.h"
#include "engine/workbook/TWorkBookDocument.h"
#include "ui/package/uPackageFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace qlx;

// libzip 1.7 loses the layers it stacked for a password-protected entry when opening
// that entry fails (a damaged header): the whole stack lies inside libzip, below our
// failed zip_fopen_index, whose archive handle is discarded as usual. Only leaks from
// within that one libzip function are left out; a leak in our own code still shows.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:zip_fopen_index_encrypted\n";
}

// libzip is built without frame pointers: only the slow unwinder reaches that
// function's frame, so that the suppression can name it.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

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
        TWorkBookDocument document;
        xml = ReadExperimentFile(package, document);
        TWorkBookSetup setup;
        setup.DefaultAcquisition = false;
        TWorkBook workbook(nullptr, std::move(setup));
        workbook.Load(document, true);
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
