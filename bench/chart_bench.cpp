// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Chart drawing against the peer Qt Charts 6.4 (QChart + QLineSeries rendered
// through QGraphicsScene into the same image size). Both draw one line of
// 1,000,000 points (X = i / 800, Y = two sines plus fixed-seed noise) into a
// 1200 x 800 image with antialiasing off:
//   first_draw_1M            the first draw after the line's data arrive: ours
//                            polls (the series' ranges over the new points),
//                            sums the new values up into its min/max summary
//                            and draws the line's pixel columns from it; the
//                            peer takes the points (replace(), where it maps
//                            them) and renders. The data themselves are written
//                            outside timing on both sides.
//   redraw_from_summary_1M   a redraw of data already drawn once: ours reads
//                            the pixel columns' extremes from the kept summary
//                            (a few thousand points reach the painter), the
//                            peer renders from the geometry it keeps
//   every_point_drawn_1M     ours with the summary switched off, every point
//                            mapped and given to the painter; the peer's render
//   poll_append_960          960 points appended to the line, then what the
//                            screen needs: ours draws the new segment on top,
//                            the peer renders again
//   zoom_middle_10pct        a redraw after zooming X to the middle 10 %
//   range_change_1M          the X range changed (two ranges in turn), then a
//                            redraw: both sides map every column anew
//   first_draw_10M           ours only: first_draw_1M with ten million points
//                            (left out in the short mode)
//   redraw_from_summary_6x2880k  ours only: six lines of an hour of the
//                            collector at its fastest (2.88 M points each)
// A "draw" paints the whole chart (axes and labels too) into a 1200 x 800 image
// on both sides.
// Both charts are built, filled and drawn once before anything is timed; the
// peer runs with OpenGL off or on, whichever draws the line into an offscreen
// image faster (the set-up tries both and says which). The set-up proves that
// our drawing from the summary gives the pixels of the drawing of every point
// (also with gaps at pauses), and compares the two pictures: per stretch of X,
// the line's extent in Y must agree within four pixels. Each case runs three
// times (once in the short mode); the ratios come from the medians and are
// printed as pairs, of the wall clock and of the drawing thread's processor
// time. Peak memory (VmHWM) is printed at the end.
#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "chart/TRtSeries.h"
#include "chart/math/TRtLiveVector.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChart>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace qlx;

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 800;
constexpr int kPoints = 1000000;
constexpr int kAppend = 960;
constexpr int kAppendRounds = 40;

bool ShortMode()
{
    return std::getenv("QLX_BENCH_SHORT") != nullptr;
}

int Repetitions()
{
    return ShortMode() ? 1 : 3;
}

// Room on X for every append of every repetition: the axes stay put.
double XStop()
{
    return (kPoints + kAppend * (kAppendRounds * 3 + 5)) / 800.0;
}

double YAt(int i, std::uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    const double noise = (static_cast<double>(seed >> 8) / 16777216.0 - 0.5) * 0.2;
    return std::sin(2 * M_PI * i / 8000.0) + 0.3 * std::sin(2 * M_PI * i / 97.0) + noise;
}

// Our side: a graph of the image's size with fixed axes and line series.
struct OurChart {
    std::unique_ptr<QWidget> form;
    TRt2DGraph* graph = nullptr;
    std::vector<TRtLiveVector*> xs, ys;
    std::vector<TRtLineSeries*> series;
    QImage rendered{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
    // The first line's generator, where its appends go on.
    std::uint32_t seed = 12345;
    int initialPoints = 0;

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
        initialPoints = points;
        for (int l = 0; l < lines; ++l) {
            auto* x = new TRtLiveVector(form.get());
            auto* y = new TRtLiveVector(form.get());
            std::uint32_t s = seed + static_cast<std::uint32_t>(l);
            Fill(x, y, points, s, l);
            if (l == 0)
                seed = s;
            auto* line = new TRtLineSeries(form.get());
            line->LineStyle()->SetColor(RtColor::Red);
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
        FullDraw();
    }
    static void Fill(TRtLiveVector* x, TRtLiveVector* y, int points, std::uint32_t& s, int l)
    {
        for (int i = 0; i < points; ++i) {
            x->SetValue(i, i / 800.0);
            y->SetValue(i, YAt(i, s) + 0.1 * l);
        }
    }
    // New data for the first line, as a new run brings them: the vectors
    // emptied and written again point by point (the same points, so that the
    // picture stays the same).
    void Refill()
    {
        xs[0]->Clear();
        ys[0]->Clear();
        std::uint32_t s = 12345;
        Fill(xs[0], ys[0], initialPoints, s, 0);
        seed = s;
    }
    // Every series mapped and drawn anew, and the whole graph (axes and
    // labels too) painted into an image of its size, as the peer's scene is.
    void FullDraw()
    {
        for (TRtLineSeries* s : series)
            s->MarkRedraw();
        graph->DrawingWorld()->Invalidate();
        graph->render(&rendered);
    }
    // What reaches the screen after a poll drew on top of the world: the
    // world's data rectangle.
    void ShowWorld() { graph->DrawingWorld()->render(&rendered); }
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
    const QImage& Picture() { return graph->DrawingWorld()->Image(); }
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
    QList<QPointF> points;

    PeerChart(int n, double xStop)
    {
        points.reserve(n + kAppend * (kAppendRounds * 3 + 5));
        for (int i = 0; i < n; ++i)
            points.append(QPointF(i / 800.0, YAt(i, seed)));
        count = n;
        line->replace(points);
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
    // The first n points again, as a list ready to be handed over.
    QList<QPointF> Fresh(int n) const { return points.mid(0, n); }
};

// Built and warmed in main() before any timing, freed before the application.
std::unique_ptr<OurChart> g_ours;
std::unique_ptr<PeerChart> g_peer;
std::unique_ptr<OurChart> g_hour;
std::unique_ptr<OurChart> g_ten;

void RestoreOurs()
{
    OurChart& c = *g_ours;
    c.graph->PrimaryXAxis()->RestoreZoom();
    c.graph->PrimaryXAxis()->SetStart(0);
    c.graph->PrimaryXAxis()->SetStop(XStop());
    c.graph->repaint();
    QApplication::processEvents();
}

void redraw_from_summary_1M_qlx(benchmark::State& state)
{
    RestoreOurs();
    for ([[maybe_unused]] auto _ : state)
        g_ours->FullDraw();
}

void redraw_from_summary_1M_qtcharts(benchmark::State& state)
{
    g_peer->ax->setRange(0, XStop());
    for ([[maybe_unused]] auto _ : state)
        g_peer->Render();
}

// New data, then what the screen gets: the poll that follows new data (the
// series' ranges over the new points), the summary of the new values built and
// the line drawn from it.
void FirstDraw(benchmark::State& state, OurChart& chart)
{
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        chart.Refill();
        state.ResumeTiming();
        chart.graph->Poll()->Execute();
        chart.FullDraw();
    }
}

void first_draw_1M_qlx(benchmark::State& state)
{
    RestoreOurs();
    FirstDraw(state, *g_ours);
}

void first_draw_1M_qtcharts(benchmark::State& state)
{
    g_peer->ax->setRange(0, XStop());
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        g_peer->line->clear();
        QList<QPointF> points = g_peer->Fresh(kPoints);
        state.ResumeTiming();
        g_peer->line->replace(points);
        g_peer->Render();
    }
    g_peer->line->replace(g_peer->points);
}

void first_draw_10M_qlx(benchmark::State& state)
{
    FirstDraw(state, *g_ten);
}

void every_point_drawn_1M_qlx(benchmark::State& state)
{
    RestoreOurs();
    TRtSeries::SetDecimation(false);
    for ([[maybe_unused]] auto _ : state)
        g_ours->FullDraw();
    TRtSeries::SetDecimation(true);
}

void every_point_drawn_1M_qtcharts(benchmark::State& state)
{
    g_peer->ax->setRange(0, XStop());
    for ([[maybe_unused]] auto _ : state)
        g_peer->Render();
}

void poll_append_960_qlx(benchmark::State& state)
{
    RestoreOurs();
    g_ours->FullDraw();
    TRtSeriesPoll* poll = g_ours->graph->Poll();
    for ([[maybe_unused]] auto _ : state) {
        g_ours->Append(kAppend);
        poll->Execute();
        g_ours->ShowWorld();
    }
}

void poll_append_960_qtcharts(benchmark::State& state)
{
    for ([[maybe_unused]] auto _ : state) {
        g_peer->Append(kAppend);
        g_peer->Render();
    }
}

void zoom_middle_10pct_qlx(benchmark::State& state)
{
    RestoreOurs();
    TRtAxis* x = g_ours->graph->PrimaryXAxis();
    const double span = kPoints / 800.0;
    x->SetZoomRange(0.45 * span, 0.55 * span);
    g_ours->graph->repaint();
    for ([[maybe_unused]] auto _ : state)
        g_ours->FullDraw();
}

void zoom_middle_10pct_qtcharts(benchmark::State& state)
{
    const double span = kPoints / 800.0;
    g_peer->ax->setRange(0.45 * span, 0.55 * span);
    for ([[maybe_unused]] auto _ : state)
        g_peer->Render();
}

// Both sides change the X range (two ranges in turn), map every point anew
// and draw.
void range_change_1M_qlx(benchmark::State& state)
{
    RestoreOurs();
    TRtAxis* x = g_ours->graph->PrimaryXAxis();
    int turn = 0;
    for ([[maybe_unused]] auto _ : state) {
        x->SetStop(++turn % 2 ? 0.9 * XStop() : XStop());
        g_ours->graph->render(&g_ours->rendered);
    }
    RestoreOurs();
}

void range_change_1M_qtcharts(benchmark::State& state)
{
    int turn = 0;
    for ([[maybe_unused]] auto _ : state) {
        g_peer->ax->setRange(0, ++turn % 2 ? 0.9 * XStop() : XStop());
        g_peer->Render();
    }
    g_peer->ax->setRange(0, XStop());
}

void redraw_from_summary_6x2880k_qlx(benchmark::State& state)
{
    for ([[maybe_unused]] auto _ : state)
        g_hour->FullDraw();
}

// Decimated and full drawing must give the same pixels: the whole line, a
// zoomed stretch, and the whole line with gaps at pauses (breaks inside pixel
// columns, next to each other, on mapping pieces' ends).
bool ProveSamePixels()
{
    OurChart& c = *g_ours;
    RestoreOurs();
    bool same = true;
    const char* names[] = {"whole", "zoomed", "with gaps"};
    for (int check = 0; check < 3; ++check) {
        if (check == 1)
            c.graph->PrimaryXAxis()->SetZoomRange(600, 640);
        if (check == 2) {
            RestoreOurs();
            std::vector<int> gaps = {65536, 65537, 131072};
            for (int b = 1; b < 20; ++b)
                gaps.push_back(b * 50000 + 17 * b);
            c.series[0]->SetBreaks(gaps);
        }
        c.graph->repaint();
        TRtSeries::SetDecimation(true);
        c.FullDraw();
        const QImage decimated = c.Picture().copy();
        const int kept = c.series[0]->DrawnCount();
        TRtSeries::SetDecimation(false);
        c.FullDraw();
        const QImage full = c.Picture().copy();
        TRtSeries::SetDecimation(true);
        std::printf("pixel check %s: %d of %d points drawn, images %s\n", names[check], kept, c.series[0]->PointCount(),
                    decimated == full ? "equal" : "DIFFER");
        if (decimated != full) {
            int differ = 0;
            for (int r = 0; r < full.height(); ++r)
                for (int col = 0; col < full.width(); ++col)
                    if (full.pixel(col, r) != decimated.pixel(col, r) && ++differ < 4)
                        std::printf("  differs at %d,%d: %08x full, %08x decimated\n", col, r, full.pixel(col, r),
                                    decimated.pixel(col, r));
            std::printf("  %d pixels differ\n", differ);
            if (qEnvironmentVariableIsSet("QLX_BENCH_DUMP")) {
                full.save(QStringLiteral("/tmp/chart_full.png"));
                decimated.save(QStringLiteral("/tmp/chart_decimated.png"));
            }
        }
        std::fflush(stdout);
        same = same && decimated == full;
    }
    c.series[0]->ClearBreaks();
    RestoreOurs();
    return same;
}

bool IsLineColour(QRgb p)
{
    return qRed(p) > 160 && qGreen(p) < 100 && qBlue(p) < 100;
}

// The Y extent of the line's pixels over the X values a..b of a picture, given
// how that picture maps values to pixels and back.
struct TLineExtent {
    bool Found = false;
    double Low = 0, High = 0;
};

template <typename ToPixel, typename RowToY>
TLineExtent LineExtent(const QImage& image, const QRect& plot, double a, double b, ToPixel toPixel, RowToY rowToY)
{
    TLineExtent e;
    const int c0 = std::max(plot.left(), toPixel(a)), c1 = std::min(plot.right(), toPixel(b));
    for (int col = c0; col <= c1; ++col)
        for (int row = plot.top(); row <= plot.bottom(); ++row)
            if (IsLineColour(image.pixel(col, row))) {
                const double y = rowToY(row);
                e.Low = e.Found ? std::min(e.Low, y) : y;
                e.High = e.Found ? std::max(e.High, y) : y;
                e.Found = true;
            }
    return e;
}

// Both pictures show the same line: per stretch of 1 % of the X range, the
// line's lowest and highest Y agree within four pixels of either picture.
bool ComparePictures()
{
    RestoreOurs();
    g_ours->FullDraw();
    g_peer->ax->setRange(0, XStop());
    g_peer->Render();
    const QImage& ours = g_ours->Picture();
    const QImage& peer = g_peer->image;
    TRtAxis* ox = g_ours->graph->PrimaryXAxis();
    TRtAxis* oy = g_ours->graph->PrimaryYAxis();
    const QRect ourPlot = g_ours->graph->DataRect;
    const QRect peerPlot = g_peer->chart->plotArea().toAlignedRect().adjusted(1, 1, -1, -1);
    const double span = (kPoints - 1) / 800.0;
    // Four pixels: the peer leaves out points close to the ones it draws, which
    // takes up to three pixels off a stretch's extremes.
    const double tolerance = 4 * std::max(3.0 / ourPlot.height(), 3.0 / peerPlot.height());
    double worst = 0;
    int compared = 0;
    for (int k = 1; k < 99; ++k) {
        const double a = span * k / 100.0, b = span * (k + 1) / 100.0;
        const TLineExtent o = LineExtent(
            ours, ourPlot, a, b, [&](double v) { return ox->ValueToPixel(v); },
            [&](int row) { return oy->PixelToValue(row); });
        const TLineExtent p = LineExtent(
            peer, peerPlot, a, b,
            [&](double v) { return int(std::lround(g_peer->chart->mapToPosition(QPointF(v, 0), g_peer->line).x())); },
            [&](int row) { return g_peer->chart->mapToValue(QPointF(peerPlot.center().x(), row), g_peer->line).y(); });
        if (!o.Found || !p.Found) {
            std::printf("pictures compared: no line between X %.1f and %.1f (ours %d, peer %d)\n", a, b, o.Found,
                        p.Found);
            return false;
        }
        worst = std::max({worst, std::abs(o.Low - p.Low), std::abs(o.High - p.High)});
        ++compared;
    }
    std::printf("pictures compared: %d stretches, line extents agree within %.4f (tolerance %.4f) in Y\n", compared,
                worst, tolerance);
    return worst <= tolerance;
}

// Whether the peer's picture holds the line over the X range of the data.
bool PeerDrawsTheLine()
{
    const QRect plot = g_peer->chart->plotArea().toAlignedRect().adjusted(1, 1, -1, -1);
    const double lastX = (g_peer->count - 1) / 800.0;
    const int from = std::max(plot.left(), int(g_peer->chart->mapToPosition(QPointF(0, 0), g_peer->line).x()));
    const int to = std::min(plot.right(), int(g_peer->chart->mapToPosition(QPointF(lastX, 0), g_peer->line).x()));
    int columns = 0;
    for (int col = from; col <= to; ++col)
        for (int row = plot.top(); row <= plot.bottom(); ++row)
            if (IsLineColour(g_peer->image.pixel(col, row))) {
                ++columns;
                break;
            }
    return to > from && columns >= (to - from + 1) * 9 / 10;
}

// The peer's best offscreen setting: OpenGL off or on, whichever draws the
// line, and faster (median of three renders).
void ChoosePeerSetting()
{
    double best = -1;
    bool bestGl = false;
    for (bool gl : {false, true}) {
        g_peer->line->setUseOpenGL(gl);
        g_peer->Render();
        if (!PeerDrawsTheLine()) {
            std::printf("Qt Charts with OpenGL %s: the line does not reach an offscreen image\n", gl ? "on" : "off");
            continue;
        }
        std::vector<double> ms;
        for (int r = 0; r < 3; ++r) {
            QElapsedTimer t;
            t.start();
            g_peer->Render();
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        std::printf("Qt Charts with OpenGL %s: %.1f ms a render\n", gl ? "on" : "off", ms[1]);
        if (best < 0 || ms[1] < best) {
            best = ms[1];
            bestGl = gl;
        }
    }
    g_peer->line->setUseOpenGL(bestGl);
    g_peer->Render();
    std::printf("Qt Charts peer runs with OpenGL %s\n", bestGl ? "on" : "off");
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

// The console report, and the median of each case kept for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration ? Repetitions() == 1 : run.aggregate_name == "median") {
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
                cpuTimes[run.run_name.function_name] = run.GetAdjustedCPUTime();
            }
    }
    std::map<std::string, double> times;
    // The drawing thread's own processor time: on a busy machine the wall
    // clock also counts the waits for a core.
    std::map<std::string, double> cpuTimes;
};

void Register()
{
    const int reps = Repetitions();
    auto add = [&](const char* name, void (*fn)(benchmark::State&)) {
        return benchmark::RegisterBenchmark(name, fn)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(reps)
            ->DisplayAggregatesOnly(reps > 1);
    };
    add("first_draw_1M/qlx", first_draw_1M_qlx)->Iterations(ShortMode() ? 2 : 10);
    add("first_draw_1M/qtcharts", first_draw_1M_qtcharts)->Iterations(ShortMode() ? 1 : 3);
    add("redraw_from_summary_1M/qlx", redraw_from_summary_1M_qlx);
    add("redraw_from_summary_1M/qtcharts", redraw_from_summary_1M_qtcharts);
    add("every_point_drawn_1M/qlx", every_point_drawn_1M_qlx);
    add("every_point_drawn_1M/qtcharts", every_point_drawn_1M_qtcharts);
    add("poll_append_960/qlx", poll_append_960_qlx)->Iterations(kAppendRounds);
    add("poll_append_960/qtcharts", poll_append_960_qtcharts)->Iterations(2);
    add("zoom_middle_10pct/qlx", zoom_middle_10pct_qlx);
    add("zoom_middle_10pct/qtcharts", zoom_middle_10pct_qtcharts);
    add("range_change_1M/qlx", range_change_1M_qlx);
    add("range_change_1M/qtcharts", range_change_1M_qtcharts);
    add("redraw_from_summary_6x2880k/qlx", redraw_from_summary_6x2880k_qlx);
    if (g_ten)
        add("first_draw_10M/qlx", first_draw_10M_qlx)->Iterations(3);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Every chart is built, filled and drawn once here, outside timing.
    g_ours = std::make_unique<OurChart>(1, kPoints, XStop());
    g_peer = std::make_unique<PeerChart>(kPoints, XStop());
    ChoosePeerSetting();
    g_hour = std::make_unique<OurChart>(6, 2880000, 3600.0);
    if (!ShortMode())
        g_ten = std::make_unique<OurChart>(1, 10 * kPoints, 10 * kPoints / 800.0);
    if (!ProveSamePixels()) {
        std::fprintf(stderr, "decimated drawing differs from the full drawing\n");
        return 1;
    }
    if (!ComparePictures()) {
        std::fprintf(stderr, "our picture and the peer's show different lines\n");
        return 1;
    }
    Register();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nmedians of %d run(s), ours against Qt Charts:\n", Repetitions());
    for (const auto* table : {&reporter.times, &reporter.cpuTimes}) {
        std::printf("  %s\n", table == &reporter.times ? "wall clock:" : "processor time of the drawing thread:");
        for (const char* name : {"first_draw_1M", "redraw_from_summary_1M", "every_point_drawn_1M", "poll_append_960",
                                 "zoom_middle_10pct", "range_change_1M"}) {
            const auto ours = table->find(std::string(name) + "/qlx");
            const auto peer = table->find(std::string(name) + "/qtcharts");
            if (ours != table->end() && peer != table->end() && ours->second > 0)
                std::printf("  %-22s qlx %9.3f ms   Qt Charts %9.1f ms   ratio %6.1f\n", name, ours->second,
                            peer->second, peer->second / ours->second);
        }
    }
    for (const char* name : {"redraw_from_summary_6x2880k", "first_draw_10M"}) {
        const auto alone = reporter.times.find(std::string(name) + "/qlx");
        if (alone != reporter.times.end())
            std::printf("  %-22s qlx %9.3f ms wall, %.3f ms processor   (no peer)\n", name, alone->second,
                        reporter.cpuTimes[std::string(name) + "/qlx"]);
    }
    benchmark::Shutdown();
    g_ten.reset();
    g_hour.reset();
    g_ours.reset();
    g_peer.reset();
    std::printf("peak memory (VmHWM, both sides in this process): %ld MiB\n", PeakKiB() / 1024);
    return 0;
}
