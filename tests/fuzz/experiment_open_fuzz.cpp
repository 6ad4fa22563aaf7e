// The whole opening of an experiment: the input is the workbook XML of a package.
// It is packed into a package with the program's password as the save does, and
// opened by the start window's own open command into a fresh experiment window shown
// offscreen, which builds its layouts, panels, views, chart frames, meters and
// tables from it; then the experiment is closed as the close command does.
#include "support/FuzzApp.h"

#include "uGlobal.h"
#include "uMain.h"
#include "uMainExp.h"
#include "uPackageActions.h"
#include "uZipArchive.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdint>
#include <cstdlib>

using namespace qlx;

namespace {

struct TOpenBench {
    TfMain* main = nullptr;
    QString xml;
    QString package;

    TOpenBench()
    {
        qlxfuzz::TFuzzApp& app = qlxfuzz::FuzzApp();
        InstallExperimentPackage();
        main = new TfMain();
        main->resize(1024, 768);
        main->show();
        QDir().mkpath(app.root.path() + QStringLiteral("/input"));
        xml = app.root.path() + QStringLiteral("/input/Exp.xml");
        package = app.root.path() + QStringLiteral("/package.vkp");
    }
};

void pump()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TOpenBench bench;
    {
        QFile file(bench.xml);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    QFile::remove(bench.package);
    ZipFiles(bench.package, Globals().PackagePassword, {bench.xml});
    bench.main->OpenExperimentFile(bench.package);
    pump();
    if (!bench.main->CloseExperiment())
        std::abort();
    pump();
    qlxfuzz::ClearTmpFolder();
    return 0;
}
