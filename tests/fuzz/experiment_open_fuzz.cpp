// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The whole opening of an experiment: the input is the workbook XML of a package.
// It is packed into a package with the program's password as the save does, and
// opened by the package opening the open command uses, into the experiment window of
// the start window shown offscreen, which builds its layouts, panels, views, chart
// frames, meters and tables from it.
//
// A fresh experiment window waits a second for the collector's sensors, so most
// inputs open into the window the previous one left (the opening replaces the whole
// workbook, as it does in a fresh window). The first input of a run, and every 16th
// after it, goes the whole way of the open command: the package read and checked,
// the open experiment closed, a fresh window, the opening; so a single input
// replayed from a finding takes that way.
#include "tests/fuzz/support/FuzzApp.h"

#include "engine/core/TGlobals.h"
#include "engine/core/uZipArchive.h"
#include "ui/TfMain.h"
#include "ui/exp/TfMainExp.h"
#include "ui/package/TExperimentPackage.h"
#include "ui/package/uPackageActions.h"

#include <QDir>
#include <QFile>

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
    static const QString xml = [] {
        QDir().mkpath(root + QStringLiteral("/input"));
        return root + QStringLiteral("/input/Exp.xml");
    }();
    static const QString package = root + QStringLiteral("/package.vkp");
    qlxfuzz::WriteInput(xml, data, size);
    QFile::remove(package);
    ZipFiles(package, Globals().PackagePassword, {xml});
    if (!main.ExperimentWindow() && !main.NewExperimentWindow())
        std::abort();
    static unsigned inputs = 0;
    if (inputs++ % 16 == 0)
        main.OpenExperimentFile(package);
    else
        TExperimentPackage::Of(*main.ExperimentWindow()).Open(package);
    qlxfuzz::Pump();
    return 0;
}
