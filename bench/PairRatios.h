// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The console report of a benchmark program whose cases come in pairs,
// "<case>/<ours>" and "<case>/<peer>": the time of each run is kept (the median
// aggregate when the runs are repeated, otherwise the single run) and, at the end,
// one line per pair says how the two compare.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace qlx::bench {

class TPairRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") {
                    m_median[name] = run.GetAdjustedRealTime();
                    m_unit[name] = run.time_unit;
                }
            } else if (run.repetitions <= 1) {
                m_single[name] = run.GetAdjustedRealTime();
                m_unit[name] = run.time_unit;
            }
        }
    }

    // Time per iteration in seconds, from the median when there is one.
    bool Seconds(const std::string& name, double& seconds) const
    {
        const auto median = m_median.find(name);
        const auto single = m_single.find(name);
        const auto unit = m_unit.find(name);
        if (unit == m_unit.end())
            return false;
        const double value = median != m_median.end() ? median->second : single->second;
        seconds = value / benchmark::GetTimeUnitMultiplier(unit->second);
        return true;
    }

    // "ratio <case>: <ours>/<peer> = x (ours a, peer b, medians)" for every pair
    // that ran; `goal` > 0 adds whether ours is within that factor of the peer.
    void PrintRatio(const std::string& pair, const std::string& ours, const std::string& peer, double goal = 0)
    {
        // The console report leaves its colour reset at the start of the next line.
        if (!m_printed)
            std::printf("\n");
        m_printed = true;
        double a = 0, b = 0;
        if (!Seconds(pair + "/" + ours, a) || !Seconds(pair + "/" + peer, b) || a <= 0)
            return;
        const bool median = m_median.count(pair + "/" + ours) > 0;
        std::printf("ratio %s: %s/%s = %.2f (%s %.4g ns, %s %.4g ns, %s)", pair.c_str(), ours.c_str(), peer.c_str(),
                    a / b, ours.c_str(), a * 1e9, peer.c_str(), b * 1e9, median ? "medians" : "single runs");
        if (goal > 0)
            std::printf(" goal: %s at most %.1fx %s: %s", ours.c_str(), goal, peer.c_str(),
                        a <= goal * b ? "met" : "NOT met");
        std::printf("\n");
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> m_median;
    std::map<std::string, double> m_single;
    std::map<std::string, benchmark::TimeUnit> m_unit;
    bool m_printed = false;
};

} // namespace qlx::bench
