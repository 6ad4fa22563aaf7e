// The experiment report as the report button makes it, with five full-HD sheet
// pictures, written to and read from its RTF file.
//
// Limit compared with: writing and reading it back under 1 s together. Pictures
// are drawn like sheets (grid, curves, text: what a layout snapshot holds) and, as
// the worst case, like camera photographs (noise that PNG cannot shrink).

#include "QtBenchApp.h"

#include "TReportTextEdit.h"
#include "TfReportEditor.h"
#include "uGlobal.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace qlx;

namespace {

QImage Sheet(int n, bool photo)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    if (photo) {
        QRandomGenerator random(n);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = random.generate() | 0xFF000000u;
        }
        return image;
    }
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(220, 220, 220));
    for (int x = 0; x < 1920; x += 60)
        p.drawLine(x, 0, x, 1080);
    for (int y = 0; y < 1080; y += 60)
        p.drawLine(0, y, 1920, y);
    for (int c = 0; c < 3; ++c) {
        p.setPen(QPen(QColor::fromHsv(c * 120, 255, 200), 2));
        QPointF last(0, 540);
        for (int x = 1; x < 1920; x += 2) {
            const QPointF next(x, 540 + 300 * std::sin(x / (80.0 + 40 * c + n)) * std::exp(-x / 2400.0));
            p.drawLine(last, next);
            last = next;
        }
    }
    p.setPen(Qt::black);
    p.setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 16));
    for (int i = 0; i < 20; ++i)
        p.drawText(40, 40 + i * 50, QStringLiteral("活页夹%1  时间(s)  电压(V)  %2").arg(n).arg(i * 0.125, 0, 'f', 3));
    return image;
}

struct TReport {
    explicit TReport(bool photo) : editor(nullptr)
    {
        std::vector<QImage> pictures;
        for (int i = 0; i < 5; ++i)
            pictures.push_back(Sheet(i, photo));
        editor.SetPictures(std::move(pictures));
        editor.BuildReport();
        path = dir.filePath(QStringLiteral("Exp.rtf"));
    }
    QTemporaryDir dir;
    TfReportEditor editor;
    QString path;
};

void BM_ReportWrite(benchmark::State& state)
{
    TReport report(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(report.editor.SaveReportFile(report.path));
    state.counters["MB"] = double(QFileInfo(report.path).size()) / 1e6;
}
BENCHMARK(BM_ReportWrite)->Arg(0)->Arg(1)->ArgName("photo")->Unit(benchmark::kMillisecond);

void BM_ReportRead(benchmark::State& state)
{
    TReport report(state.range(0) != 0);
    report.editor.SaveReportFile(report.path);
    TfReportEditor reader(nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.LoadReportFile(report.path));
}
BENCHMARK(BM_ReportRead)->Arg(0)->Arg(1)->ArgName("photo")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return QtBenchApp(argc, argv).Run();
}
