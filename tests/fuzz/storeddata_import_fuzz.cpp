// The import of a stored run: the input is the text of a ".zqv" file, imported by the
// start window's own import command, which decodes it and builds an experiment
// window offscreen whose workbook columns hold its rows; then the experiment is
// closed as the close command does.
#include "support/FuzzApp.h"

#include "uImportActions.h"
#include "uMain.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdint>
#include <cstdlib>

using namespace qlx;

namespace {

struct TImportBench {
    TfMain* main = nullptr;
    QString file;

    TImportBench()
    {
        qlxfuzz::TFuzzApp& app = qlxfuzz::FuzzApp();
        InstallStoredDataImport();
        main = new TfMain();
        main->resize(1024, 768);
        main->show();
        file = app.root.path() + QStringLiteral("/run.zqv");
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
    static TImportBench bench;
    {
        QFile file(bench.file);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    bench.main->ImportDataFile(bench.file);
    pump();
    if (!bench.main->CloseExperiment())
        std::abort();
    pump();
    qlxfuzz::ClearTmpFolder();
    return 0;
}
