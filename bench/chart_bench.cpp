// Chart drawing against the peer Qt Charts 6.4 (QChart + QLineSeries rendered
// through QGraphicsScene into the same image size). Both draw one line of
// 1,000,000 points (X = i / 800, Y = two sines plus fixed-seed noise) into a
// 1200 x 800 image with antialiasing off:
//   full_draw_1M        a whole redraw of the line
//   poll_append_960     960 points appended to the line, then what the screen
//                       needs: ours draws the new segment on top, the peer
//                       renders again
//   zoom_middle_10pct   a redraw after zooming X to the middle 10 %
//   full_draw_6x2880k   ours only: six lines of an hour of the collector at
//                       its fastest (2.88 M points each)
// The set-up proves that the decimated drawing and the drawing of every point
// give the same pixels. Peak memory (VmHWM) is printed at the end.
#include "TRt2DGraph.h"
#include "TRtAxis.h"
#include "TRtLiveVector.h"
#include "TRtSeries.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChart>
#include <QFile>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <memory>
#include <vector>

using namespace qlx;

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 800;
constexpr int kPoints = 1000000;
constexpr int kAppend = 960;
constexpr int kAppendRounds = 40;

double YAt(int i, std::uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    const double noise = (static_cast<double>(seed >> 8) / 16777216.0 - 0.5) * 0.2;
    return std::sin(2 * M_PI * i / 8000.0) + 0.3 * std::sin(2 * M_PI * i / 97.0) + noise;
}

// Our side: a graph of the image's size with fixed axes and one line series.
struct OurChart {
    std::unique_ptr<QWidget> form;
    TRt2DGraph* graph = nullptr;
    std::vector<TRtLiveVector*> xs, ys;
    std::vector<TRtLineSeries*> series;
    std::uint32_t seed = 12345;

    OurChart(int lines, int points, double xStop)
    {
        form = std::make_unique<QWidget>();
        form->resize(kWidth, kHeight);
        graph = new TRt2DGraph(form.get());
        graph->setGeometry(0, 0, kWidth, kHeight);
        form->show();
        QApplication::processEvents();
        graph->EnsurePrimaryAxes();
        graph->repaint();
        for (TRtAxis* axis : {graph->PrimaryXAxis(), graph->PrimaryYAxis()}) {
            axis->SetStartEnd(AxFixed);
            axis->SetStopEnd(AxFixed);
        }
        graph->PrimaryXAxis()->SetStart(0);
        graph->PrimaryXAxis()->SetStop(xStop);
        graph->PrimaryYAxis()->SetStart(-1.5);
        graph->PrimaryYAxis()->SetStop(1.5);
        for (int l = 0; l < lines; ++l) {
            auto* x = new TRtLiveVector(form.get());
            auto* y = new TRtLiveVector(form.get());
            std::uint32_t s = seed + static_cast<std::uint32_t>(l);
            for (int i = 0; i < points; ++i) {
                x->SetValue(i, i / 800.0);
                y->SetValue(i, YAt(i, s) + 0.1 * l);
            }
            auto* line = new TRtLineSeries(form.get());
            line->SetXAxis(graph->PrimaryXAxis());
            line->SetYAxis(graph->PrimaryYAxis());
            line->SetXData(x);
            line->SetYData(y);
            xs.push_back(x);
            ys.push_back(y);
            series.push_back(line);
        }
        graph->repaint();
        graph->Poll()->Execute();
        QApplication::processEvents();
    }
    // Recompute and draw every series into the world image.
    void FullDraw()
    {
        for (TRtLineSeries* s : series)
            s->MarkRedraw();
        graph->DrawingWorld()->Invalidate();
        graph->DrawingWorld()->RenderNow();
    }
    void Append(int n)
    {
        TRtLiveVector* x = xs[0];
        TRtLiveVector* y = ys[0];
        for (int k = 0; k < n; ++k) {
            const int i = x->Count();
            x->SetValue(i, i / 800.0);
            y->SetValue(i, YAt(i, seed));
        }
    }
};

// The peer: a QChart with a QLineSeries of the same points.
struct PeerChart {
    QGraphicsScene scene;
    QChart* chart = new QChart;
    QLineSeries* line = new QLineSeries;
    QValueAxis* ax = new QValueAxis;
    QValueAxis* ay = new QValueAxis;
    QImage image{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
    std::uint32_t seed = 12345;
    int count = 0;

    PeerChart(int points, double xStop)
    {
        QList<QPointF> data;
        data.reserve(points);
        for (int i = 0; i < points; ++i)
            data.append(QPointF(i / 800.0, YAt(i, seed)));
        count = points;
        line->replace(data);
        this->points = data;
        chart->addSeries(line);
        ax->setRange(0, xStop);
        ay->setRange(-1.5, 1.5);
        chart->addAxis(ax, Qt::AlignBottom);
        chart->addAxis(ay, Qt::AlignLeft);
        line->attachAxis(ax);
        line->attachAxis(ay);
        chart->legend()->hide();
        chart->setAnimationOptions(QChart::NoAnimation);
        chart->resize(kWidth, kHeight);
        scene.addItem(chart);
        QPen pen(Qt::red);
        pen.setWidth(1);
        pen.setCosmetic(true);
        line->setPen(pen);
    }
    void Render()
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        scene.render(&painter, QRectF(0, 0, kWidth, kHeight), QRectF(0, 0, kWidth, kHeight));
    }
    // QLineSeries::append of a list adds the points one at a time and
    // updates the chart for each; with a million points that runs for
    // minutes. The peer's fast path is replace() with the whole list, the way
    // its own examples feed live data.
    void Append(int n)
    {
        for (int k = 0; k < n; ++k, ++count)
            points.append(QPointF(count / 800.0, YAt(count, seed)));
        line->replace(points);
    }
    QList<QPointF> points;
};

// Built on first use, freed before the application object goes.
std::unique_ptr<OurChart> g_ours;
std::unique_ptr<PeerChart> g_peer;
std::unique_ptr<OurChart> g_hour;

OurChart& Ours()
{
    if (!g_ours)
        g_ours = std::make_unique<OurChart>(1, kPoints, (kPoints + kAppend * (kAppendRounds + 5)) / 800.0);
    return *g_ours;
}

PeerChart& Peer()
{
    if (!g_peer)
        g_peer = std::make_unique<PeerChart>(kPoints, (kPoints + kAppend * (kAppendRounds + 5)) / 800.0);
    return *g_peer;
}

void RestoreOurs()
{
    OurChart& c = Ours();
    c.graph->PrimaryXAxis()->RestoreZoom();
    c.graph->PrimaryXAxis()->SetStart(0);
    c.graph->PrimaryXAxis()->SetStop((kPoints + kAppend * (kAppendRounds + 5)) / 800.0);
    c.graph->repaint();
    QApplication::processEvents();
}

void full_draw_1M_qlx(benchmark::State& state)
{
    RestoreOurs();
    for (auto _ : state)
        Ours().FullDraw();
}

void full_draw_1M_qtcharts(benchmark::State& state)
{
    for (auto _ : state)
        Peer().Render();
}

void poll_append_960_qlx(benchmark::State& state)
{
    RestoreOurs();
    Ours().FullDraw();
    TRtSeriesPoll* poll = Ours().graph->Poll();
    for (auto _ : state) {
        Ours().Append(kAppend);
        poll->Execute();
    }
}

void poll_append_960_qtcharts(benchmark::State& state)
{
    for (auto _ : state) {
        Peer().Append(kAppend);
        Peer().Render();
    }
}

void zoom_middle_10pct_qlx(benchmark::State& state)
{
    RestoreOurs();
    TRtAxis* x = Ours().graph->PrimaryXAxis();
    const double span = kPoints / 800.0;
    x->SetZoomRange(0.45 * span, 0.55 * span);
    Ours().graph->repaint();
    for (auto _ : state)
        Ours().FullDraw();
}

void zoom_middle_10pct_qtcharts(benchmark::State& state)
{
    const double span = kPoints / 800.0;
    Peer().ax->setRange(0.45 * span, 0.55 * span);
    for (auto _ : state)
        Peer().Render();
}

void full_draw_6x2880k_qlx(benchmark::State& state)
{
    if (!g_hour)
        g_hour = std::make_unique<OurChart>(6, 2880000, 3600.0);
    for (auto _ : state)
        g_hour->FullDraw();
}

// Decimated and full drawing must give the same pixels.
bool ProveSamePixels()
{
    OurChart& c = Ours();
    RestoreOurs();
    bool same = true;
    for (int zoom = 0; zoom < 2; ++zoom) {
        if (zoom == 1)
            c.graph->PrimaryXAxis()->SetZoomRange(600, 640);
        c.graph->repaint();
        TRtSeries::SetDecimation(true);
        c.FullDraw();
        const QImage decimated = c.graph->DrawingWorld()->Image().copy();
        const int kept = c.series[0]->DrawnCount();
        TRtSeries::SetDecimation(false);
        c.FullDraw();
        const QImage full = c.graph->DrawingWorld()->Image().copy();
        TRtSeries::SetDecimation(true);
        std::printf("pixel check %s: %d of %d points drawn, images %s\n", zoom ? "zoomed" : "whole", kept,
            c.series[0]->PointCount(), decimated == full ? "equal" : "DIFFER");
        if (decimated != full) {
            int differ = 0;
            for (int r = 0; r < full.height(); ++r)
                for (int col = 0; col < full.width(); ++col)
                    if (full.pixel(col, r) != decimated.pixel(col, r) && ++differ < 4) {
                        std::printf("  differs at %d,%d: %08x full, %08x decimated\n", col, r, full.pixel(col, r),
                            decimated.pixel(col, r));
                        const QRgb bg = full.pixel(c.graph->DataRect.left() + 1, c.graph->DataRect.top() + 1);
                        for (int yy = r - 4; yy <= r + 4; ++yy) {
                            for (const QImage* im : {&full, &decimated}) {
                                for (int xx = col - 6; xx <= col + 6; ++xx)
                                    std::printf("%c", im->valid(xx, yy) && im->pixel(xx, yy) != bg ? '#' : '.');
                                std::printf("   ");
                            }
                            std::printf("\n");
                        }
                    }
            std::printf("  %d pixels differ\n", differ);
            if (qEnvironmentVariableIsSet("QLX_BENCH_DUMP")) {
                full.save(QStringLiteral("/tmp/chart_full.png"));
                decimated.save(QStringLiteral("/tmp/chart_decimated.png"));
            }
        }
        std::fflush(stdout);
        same = same && decimated == full;
    }
    RestoreOurs();
    return same;
}

long PeakKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// The console report, and the time of each case kept for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

} // namespace

BENCHMARK(full_draw_1M_qlx)->Name("full_draw_1M/qlx")->Unit(benchmark::kMillisecond);
BENCHMARK(full_draw_1M_qtcharts)->Name("full_draw_1M/qtcharts")->Unit(benchmark::kMillisecond);
BENCHMARK(poll_append_960_qlx)->Name("poll_append_960/qlx")->Unit(benchmark::kMillisecond)->Iterations(kAppendRounds);
BENCHMARK(poll_append_960_qtcharts)->Name("poll_append_960/qtcharts")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(zoom_middle_10pct_qlx)->Name("zoom_middle_10pct/qlx")->Unit(benchmark::kMillisecond);
BENCHMARK(zoom_middle_10pct_qtcharts)->Name("zoom_middle_10pct/qtcharts")->Unit(benchmark::kMillisecond);
BENCHMARK(full_draw_6x2880k_qlx)->Name("full_draw_6x2880k/qlx")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!ProveSamePixels()) {
        std::fprintf(stderr, "decimated drawing differs from the full drawing\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"full_draw_1M", "poll_append_960", "zoom_middle_10pct"}) {
        const auto ours = reporter.times.find(std::string(name) + "/qlx");
        const auto peer = reporter.times.find(std::string(name) + "/qtcharts");
        if (ours != reporter.times.end() && peer != reporter.times.end() && ours->second > 0)
            std::printf("%s: Qt Charts takes %.1f times as long\n", name, peer->second / ours->second);
    }
    benchmark::Shutdown();
    g_hour.reset();
    g_ours.reset();
    g_peer.reset();
    std::printf("peak memory (VmHWM, both sides in this process): %ld MiB\n", PeakKiB() / 1024);
    return 0;
}
