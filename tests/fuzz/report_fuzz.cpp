// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A package whose report and guide come from elsewhere: the input holds the report
// ("Exp.rtf") and, after a line "=====", the guide page ("Exp.htm"); without that
// line both are the whole input. They are packed beside a plain workbook as the save
// does, with a picture the page may name, and the package is opened into the
// experiment window of the start window shown offscreen: the guide goes into the
// guide tab's browser, the report into the report tab's editor.
#include "tests/fuzz/support/FuzzApp.h"

#include "engine/core/TGlobals.h"
#include "engine/core/uZipArchive.h"
#include "ui/TfMain.h"
#include "ui/exp/TfMainExp.h"
#include "ui/package/TExperimentPackage.h"
#include "ui/package/uPackageActions.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <cstdint>
#include <cstdlib>

using namespace qlx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TfMain& main = []() -> TfMain& {
        InstallExperimentPackage();
        return qlxfuzz::StartWindow();
    }();
    static const QString root = qlxfuzz::FuzzApp().root.path();
    static const QString input = [] {
        const QString folder = root + QStringLiteral("/report-input/");
        QDir().mkpath(folder);
        QFile::remove(folder + QStringLiteral("Exp.xml"));
        if (!QFile::copy(QStringLiteral(QLX_FUZZ_REPORT_WORKBOOK), folder + QStringLiteral("Exp.xml")))
            std::abort();
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        if (!picture.save(folder + QStringLiteral("x_html_1.png")))
            std::abort();
        return folder;
    }();
    static const QString package = root + QStringLiteral("/report.vkp");

    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static const QByteArray separator = QByteArrayLiteral("\n=====\n");
    const qsizetype cut = bytes.indexOf(separator);
    const QByteArray report = cut < 0 ? bytes : bytes.left(cut);
    const QByteArray guide = cut < 0 ? bytes : bytes.mid(cut + separator.size());
    qlxfuzz::WriteInput(input + QStringLiteral("Exp.rtf"), reinterpret_cast<const std::uint8_t*>(report.constData()),
                        static_cast<std::size_t>(report.size()));
    qlxfuzz::WriteInput(input + QStringLiteral("Exp.htm"), reinterpret_cast<const std::uint8_t*>(guide.constData()),
                        static_cast<std::size_t>(guide.size()));
    QFile::remove(package);
    ZipFiles(package, Globals().PackagePassword,
             {input + QStringLiteral("Exp.xml"), input + QStringLiteral("Exp.rtf"), input + QStringLiteral("Exp.htm"),
              input + QStringLiteral("x_html_1.png")});
    if (!main.ExperimentWindow() && !main.NewExperimentWindow())
        std::abort();
    TExperimentPackage::Of(*main.ExperimentWindow()).Open(package);
    qlxfuzz::Pump();
    return 0;
}
