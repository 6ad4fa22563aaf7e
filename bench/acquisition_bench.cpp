// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Throughput of the acquisition path on one core: collector reports through the
// protocol parser, the acquisition handler with the sensor library's conversion,
// the sample filter and the data pool, then the column append with a formula
// column over two channels.
//
// Limit compared with: the collector's fastest sampling, 800 samples a second on
// each of six channels (4800 samples/s). items_per_second counts samples (one
// channel's value in one frame); the aim is two thousand times the collector's rate
// (9.6M samples/s) into the columns.

#include "engine/acquisition/ISensorLibrary.h"
#include "engine/acquisition/TAcquireThread.h"
#include "engine/acquisition/TFilter.h"
#include "engine/columns/TColumnManager.h"
#include "engine/columns/TColumnSlotSide.h"
#include "engine/core/TGlobals.h"
#include "engine/device/TQLX_Ver35ProtocolParser.h"
#include "engine/sensors/SyncSensorColumns.h"
#include "engine/sensors/TSensorDLLDeclare.h"
#include "engine/sensors/TSensorLibraryAdapter.h"
#include "engine/sensors/TVarNamesManager.h"
#include "engine/sensors/uSensorIDs.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>

using namespace qlx;

namespace {

using TReportBytes = std::array<std::uint8_t, 64>;

// Voltage, force, sound and temperature on channels 1..4.
constexpr std::array<std::uint8_t, 4> kSensors = {5, 3, 1, 2};
constexpr int kSamplesPerReport = 16; // four sample sets of four channels

QString ProgramFolder()
{
    const QString fromEnv = qEnvironmentVariable("QLX_BIN_DIR");
    return fromEnv.isEmpty() ? QCoreApplication::applicationDirPath() + "/../bin" : fromEnv;
}

TReportBytes SensorReport()
{
    TReportBytes r{};
    std::uint8_t* p = r.data() + 1;
    p[0] = 0x83;
    for (int ch = 1; ch <= 4; ++ch) {
        std::uint8_t* record = p + 15 * ch - 14;
        record[0] = kSensors[static_cast<std::size_t>(ch - 1)];
        for (int w = 0; w < 7; ++w) {
            const std::uint16_t word = w == 6 ? 0x5000 : 0x8000; // multiplier 1
            record[1 + 2 * w] = static_cast<std::uint8_t>(word & 0xFF);
            record[2 + 2 * w] = static_cast<std::uint8_t>(word >> 8);
        }
    }
    return r;
}

// A data report with four sample sets (counter, counter + 1 .. + 3).
TReportBytes DataReport(std::uint32_t counter)
{
    TReportBytes r{};
    std::uint8_t* p = r.data() + 1;
    p[0] = 0x84;
    for (int ch = 1; ch <= 4; ++ch)
        p[ch] = kSensors[static_cast<std::size_t>(ch - 1)];
    p[5] = 1;
    for (int ch = 1; ch <= 4; ++ch) {
        const std::int32_t v = static_cast<std::int32_t>((counter * 7 + static_cast<std::uint32_t>(ch) * 500) % 4096);
        std::memcpy(p + 4 * ch + 2, &v, 4);
    }
    for (int k = 0; k < 3; ++k) {
        std::uint8_t* set = p + 22 + 12 * k;
        const std::uint16_t a = static_cast<std::uint16_t>((counter + k) % 4096);
        const std::int32_t b = static_cast<std::int32_t>((counter * 3 + k) % 4096);
        std::memcpy(set, &a, 2);
        std::memcpy(set + 2, &a, 2);
        std::memcpy(set + 4, &b, 4);
        std::memcpy(set + 8, &b, 4);
    }
    std::memcpy(p + 59, &counter, 4);
    return r;
}

class Pipeline {
public:
    Pipeline()
        : m_dll(m_scope.globals().LanguageDir, 0, ProgramFolder() + "/libGaugeterm.so")
        , m_channels(m_dll)
        , m_side(m_columns)
    {
        TGlobals& g = m_scope.globals();
        g.InterfaceType = 1;
        g.LanguageDir = ProgramFolder() + "/Lang/CHS/";
        g.SamplingIndex = 0; // 1.25 ms: the filter averages, as in a fast run
        ResetSensorIDConstants();
        LoadSensorVarNames(m_dll, m_names);
        m_parser.SetSensorChannels(&m_channels);

        TFilterContext context;
        context.Settings = &g;
        context.Slots = &g.SensorSlots;
        context.Sensors = m_sensors;
        m_filter = std::make_unique<TFilter>(std::move(context));
        m_filter->SetActive(true);

        TAcquireThread::TCollaborators c;
        c.Parser = &m_parser;
        c.Sensors = m_sensors;
        c.Filter = m_filter.get();
        c.Pool = &g.DataPoolGlobal;
        c.Slots = &g.SensorSlots;
        c.VarNames = &m_names;
        c.Settings = &g;
        m_acquire = std::make_unique<TAcquireThread>(c);

        const TReportBytes sensors = SensorReport();
        m_parser.FeedPacket(TReport(sensors));
        SyncSensorColumns(g.SensorSlots, m_synced, m_side);
        TColumnInfo formula;
        formula.Type = kColumnTypeCalculated;
        formula.VarName = formula.Name = QStringLiteral("P");
        formula.Formula = QStringLiteral("U1*F1");
        m_columns.CreateColumn(formula);
    }

    bool Ready() const { return m_dll.IsLoaded() && m_columns.ColumnCount() == 5; }

    // One data-handling tick's worth: the reports, then the pooled batch appended
    // (or only taken, to see the acquisition's share).
    void Tick(int reports, bool append = true)
    {
        for (int i = 0; i < reports; ++i) {
            const TReportBytes r = DataReport(m_counter);
            m_parser.FeedPacket(TReport(r));
            m_counter += 4;
        }
        m_scope.globals().DataPoolGlobal.TakeAll(m_batch);
        if (append)
            m_columns.AppendPooled(m_batch);
    }

    // A new run: the columns emptied, the counter back to 0.
    void NewRun()
    {
        m_columns.ClearAll();
        m_filter->Reset();
        m_filter->SetActive(true);
        m_counter = 0;
    }

    std::uint32_t Counter() const { return m_counter; }
    int Rows(const char* var) const
    {
        const TColumnPtr c = m_columns.FindColumn(var);
        return c ? c->ItemCount() : -1;
    }

private:
    TGlobalsScope m_scope;
    TSensorDLLDeclare m_dll;
    TSensorLibraryAdapter m_channels;
    std::shared_ptr<TDllSensorLibrary> m_sensors = std::make_shared<TDllSensorLibrary>(&m_dll);
    TVarNamesManager m_names;
    TQLX_Ver35ProtocolParser m_parser;
    std::unique_ptr<TFilter> m_filter;
    std::unique_ptr<TAcquireThread> m_acquire;
    TColumnManager m_columns;
    TColumnSlotSide m_side;
    TSlotRecords m_synced{};
    TDataObject m_batch;
    std::uint32_t m_counter = 0;
};

void Run(benchmark::State& state, bool append)
{
    const int reports = static_cast<int>(state.range(0));
    Pipeline pipeline;
    if (!pipeline.Ready()) {
        state.SkipWithError("needs libGaugeterm.so in the program folder (QLX_BIN_DIR)");
        return;
    }
    for ([[maybe_unused]] auto _ : state) {
        pipeline.Tick(reports, append);
        // Bounded memory and time keys: a new run every 250000 frames (312 s).
        if (pipeline.Counter() >= 250000) {
            state.PauseTiming();
            pipeline.NewRun();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * reports * kSamplesPerReport);
    if (append)
        state.counters["formula_rows"] = pipeline.Rows("P");
}

void BM_ReportsToColumns(benchmark::State& state)
{
    Run(state, true);
}

// The same without the column append: parser, conversion, filter and pool.
void BM_ReportsToPool(benchmark::State& state)
{
    Run(state, false);
}

} // namespace

// 20 reports = 80 frames: one 100 ms tick at the fastest interval; 2000: a backlog.
// Rates are by the wall clock: the pipeline's other threads and waits count.
BENCHMARK(BM_ReportsToColumns)->Arg(20)->Arg(2000)->UseRealTime();
BENCHMARK(BM_ReportsToPool)->Arg(20)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
