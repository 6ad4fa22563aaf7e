// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The experiment report as the report button makes it, with five full-HD sheet
// pictures, written to and read from its RTF file.
//
// Limit compared with: writing and reading it back under 1 s together. Pictures
// are drawn like sheets (grid, curves, text: what a layout snapshot holds), as the
// worst case like noise that PNG cannot shrink, and as camera photographs inserted
// from JPEG files, which the file keeps as JPEG (pictures=2).

#include "QtBenchApp.h"

#include "engine/core/TGlobals.h"
#include "ui/report/TReportTextEdit.h"
#include "ui/report/TfReportEditor.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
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

// A full-HD camera photograph as a JPEG file holds it: smooth light with sensor noise.
QByteArray Photograph(int n)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    QRandomGenerator random(100 + n);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int noise = int(random.bounded(24u)) - 12;
            const int r = std::clamp(int(128 + 100 * std::sin((x + 40 * n) / 300.0)) + noise, 0, 255);
            const int g = std::clamp(int(128 + 100 * std::cos(y / 200.0 + n)) + noise, 0, 255);
            const int b = std::clamp((x + y) * 255 / 3000 + noise, 0, 255);
            line[x] = qRgb(r, g, b);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// What the report holds: 0 sheet pictures, 1 noise pictures (encoded as PNG),
// 2 JPEG photographs inserted as files (kept as their JPEG bytes).
struct TReport {
    explicit TReport(int kind)
        : editor(nullptr)
    {
        std::vector<QImage> pictures;
        for (int i = 0; kind != 2 && i < 5; ++i)
            pictures.push_back(Sheet(i, kind == 1));
        editor.SetPictures(std::move(pictures));
        editor.BuildReport();
        for (int i = 0; kind == 2 && i < 5; ++i) {
            const QByteArray jpeg = Photograph(i);
            editor.InsertImage(QImage::fromData(jpeg), jpeg, 600);
        }
        path = dir.filePath(QStringLiteral("Exp.rtf"));
    }
    QTemporaryDir dir;
    TfReportEditor editor;
    QString path;
};

void BM_ReportWrite(benchmark::State& state)
{
    TReport report(int(state.range(0)));
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(report.editor.SaveReportFile(report.path));
    state.counters["MB"] = double(QFileInfo(report.path).size()) / 1e6;
}
BENCHMARK(BM_ReportWrite)->Arg(0)->Arg(1)->Arg(2)->ArgName("pictures")->Unit(benchmark::kMillisecond);

void BM_ReportRead(benchmark::State& state)
{
    TReport report(int(state.range(0)));
    report.editor.SaveReportFile(report.path);
    TfReportEditor reader(nullptr);
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(reader.LoadReportFile(report.path));
}
BENCHMARK(BM_ReportRead)->Arg(0)->Arg(1)->Arg(2)->ArgName("pictures")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return QtBenchApp(argc, argv).Run();
}
