// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Decoding the serial line's frames. Limit compared with: the collector's fastest
// interval sends 800 reports a second, 69 framed bytes each (55 KB/s), and a
// 921600-baud line carries at most 92 KB/s; the decoder must stay far above both
// so the reader thread never lags the line, even while it resynchronises.
#include "portlink/SerialFrame.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<std::uint8_t> Stream(int reports, int junkEvery)
{
    std::vector<std::uint8_t> out;
    std::uint8_t report[64];
    for (int n = 0; n < reports; ++n) {
        for (int i = 0; i < 64; ++i)
            report[i] = static_cast<std::uint8_t>(n * 7 + i);
        if (junkEvery > 0 && n % junkEvery == 0) {
            const std::uint8_t junk[] = {0x00, 0xA5, 0x5A, 0x40, 0x13};
            out.insert(out.end(), std::begin(junk), std::end(junk));
        }
        qlx::AppendFrame(out, report, sizeof report);
    }
    return out;
}

void DecodeReports(benchmark::State& state)
{
    const std::vector<std::uint8_t> stream = Stream(4096, static_cast<int>(state.range(0)));
    std::size_t frames = 0;
    for ([[maybe_unused]] auto _ : state) {
        qlx::TSerialFrameDecoder decoder;
        // Reads of 4096 bytes, as the transport's reader thread makes them.
        for (std::size_t at = 0; at < stream.size(); at += 4096)
            decoder.Feed(stream.data() + at, std::min<std::size_t>(4096, stream.size() - at),
                         [&](const std::uint8_t*, std::size_t) { ++frames; });
        benchmark::DoNotOptimize(frames);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
    state.counters["reports/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 4096, benchmark::Counter::kIsRate);
}
BENCHMARK(DecodeReports)->Arg(0)->Arg(10);

} // namespace

BENCHMARK_MAIN();
