// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// qlx-unplug-campaign: runs of QLX against the collector emulator, each cut at a
// random moment from its start: the line pulled, the line garbled and then pulled,
// or the emulator killed (then started again on the same serial name). Each time
// the program must neither crash nor hang, must keep exactly the data reports that
// reached it before the cut, must tell the user, and must take the collector up
// again by itself when it returns.
//
// Exit code 0 when every run kept to that.

#include "LiveRig.h"

#include "engine/core/TLanguageTexts.h"
#include "ui/exp/TExpWindowParts.h"
#include "ui/exp/TfMainExp.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <thread>

using namespace qlxlive;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kNoLimitRow = 13;
// 1.25 ms, 10 ms and 100 ms: reads in blocks of 64, of 16 and one by one.
constexpr int kIntervals[] = {0, 3, 6};
constexpr int kSerialUp = 1;
// The longest a cut may go unnoticed, and the collector's return may go untaken,
// before the run counts as hung.
constexpr int kNoticeLimitMs = 15000;
constexpr int kReturnLimitMs = 15000;

enum class Cut { Pulled, Garbled, Killed };
const char* const kCutNames[] = {"line pulled", "garbled, pulled", "emulator killed"};

double percentile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
}

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    const std::vector<int> values =
        ParseNumberOptions(app, QStringLiteral("Runs of QLX cut at random moments by the collector emulator."),
                           {{QStringLiteral("runs"), QStringLiteral("Number of runs."), 100},
                            {QStringLiteral("seed"), QStringLiteral("Seed of the random cuts."), 1},
                            {QStringLiteral("longest"), QStringLiteral("Latest cut after the start, in ms."), 1500}});
    const int runs = std::max(1, values[0]);
    const int longest = std::max(0, values[2]);
    std::mt19937 random(static_cast<unsigned>(values[1]));

    TLiveRig rig;
    if (!rig.Start({QStringLiteral("1:2"), QStringLiteral("2:3")})) {
        std::fprintf(stderr, "qlx-unplug-campaign: %s\n", qPrintable(rig.Error()));
        return 2;
    }
    qlx::TExpWindowParts& p = rig.Parts();
    const QString told = qlx::LangTexts().UUSBCOMM_LinkLostRun;
    const auto linkBack = [&] { return rig.LinkUp() && p.imgPort->property("PortState").toInt() == kSerialUp; };

    int failures = 0;
    int kinds[3] = {0, 0, 0};
    long long rowsKept = 0;
    std::vector<double> noticeMs;
    std::vector<double> returnMs;
    std::uniform_int_distribution<int> delay(0, longest);
    std::uniform_int_distribution<int> kindOf(0, 2);
    std::uniform_int_distribution<int> intervalOf(0, 2);
    std::uniform_int_distribution<int> awayMs(0, 500);
    for (int run = 1; run <= runs; ++run) {
        const auto failed = [&](const QString& why) {
            std::printf("run %3d: FAIL: %s\n", run, qPrintable(why));
            ++failures;
        };
        if (!rig.ChooseSampling(kNoLimitRow, kIntervals[intervalOf(random)])) {
            failed(rig.Error());
            break;
        }
        const Cut cut = static_cast<Cut>(kindOf(random));
        ++kinds[static_cast<int>(cut)];
        const int cutAfter = delay(random);
        rig.Transport().Reset();
        rig.Messages().shown.clear();

        // The cut comes from another thread at its moment, whatever the program's
        // main thread is doing then (the start included).
        const int pid = rig.Emulator().Pid();
        Clock::time_point cutAt;
        std::thread cutter([&, pid] {
            std::this_thread::sleep_for(std::chrono::milliseconds(cutAfter));
            cutAt = Clock::now();
            ::kill(pid, cut == Cut::Pulled ? SIGUSR1 : cut == Cut::Garbled ? SIGUSR2 : SIGKILL);
        });
        p.btnStart->click();
        const bool started = rig.Window().Running();
        const bool ended = TLiveRig::PumpUntil([&] { return !rig.Window().Running() && !rig.Told().isEmpty(); },
                                               cutAfter + kNoticeLimitMs);
        cutter.join();
        if (!ended) {
            failed(QStringLiteral("%1 after %2 ms at interval %3 was not noticed (started %4, running %5, "
                                  "%6 reports received, %7 messages; start button %8, busy %9)")
                       .arg(QLatin1String(kCutNames[static_cast<int>(cut)]))
                       .arg(cutAfter)
                       .arg(p.cbShowFreq->currentText())
                       .arg(started)
                       .arg(rig.Window().Running())
                       .arg(rig.Transport().dataReports.load())
                       .arg(rig.Told().size())
                       .arg(p.btnStart->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"))
                       .arg(qlx::TfMainExp::Busy()));
            // The campaign goes on (the collector brought back) unless the program is
            // stuck in a run.
            if (rig.Window().Running())
                break;
        }
        std::vector<long long> rows;
        if (ended) {
            noticeMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - cutAt).count());
            rows = rig.SettledRows(300);
            const long long received = rig.Transport().dataReports.load();
            const long long left = rig.Transport().leftAtClose.load();
            const QStringList shown = rig.Told();
            if (shown != QStringList{told})
                failed(QStringLiteral("told \"%1\"").arg(shown.join(QStringLiteral("\", \""))));
            for (const long long r : rows) {
                if (r != received)
                    failed(QStringLiteral("%1 rows kept of %2 data reports received").arg(r).arg(received));
            }
            if (left != 0)
                failed(QStringLiteral("%1 reports left unread when the line was closed").arg(left));
            rowsKept += rows.empty() ? 0 : rows.front();
        }

        const Clock::time_point away = Clock::now();
        if (cut == Cut::Killed) {
            std::this_thread::sleep_for(std::chrono::milliseconds(awayMs(random)));
            if (!rig.RestartEmulator()) {
                failed(QStringLiteral("the emulator did not start again"));
                break;
            }
        }
        if (!TLiveRig::PumpUntil(linkBack, kReturnLimitMs)) {
            failed(QStringLiteral("the link did not come back"));
            break;
        }
        returnMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - away).count());
        if (!ended)
            continue;
        std::printf("run %3d: %-16s after %4d ms: %6lld rows, told after %5.0f ms, back after %5.0f ms\n", run,
                    kCutNames[static_cast<int>(cut)], cutAfter, rows.empty() ? 0 : rows.front(), noticeMs.back(),
                    returnMs.back());
        std::fflush(stdout);
    }
    std::printf("qlx-unplug-campaign: %zu runs (%d pulled, %d garbled, %d killed), %lld rows kept per column; "
                "told after median %.0f ms, at most %.0f ms; link back after median %.0f ms, at most %.0f ms; "
                "%d failures\n",
                noticeMs.size(), kinds[0], kinds[1], kinds[2], rowsKept, percentile(noticeMs, 0.5),
                percentile(noticeMs, 1.0), percentile(returnMs, 0.5), percentile(returnMs, 1.0), failures);
    const bool ok = failures == 0 && static_cast<int>(returnMs.size()) == runs;
    std::printf("qlx-unplug-campaign: %s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
