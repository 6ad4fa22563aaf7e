// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up: from the process start to the first paint of the start window, the real
// program on the offscreen platform, each start in a fresh user folder of its own.
//
// Limits compared with: 1 s (the median of five starts), and the start window within
// 2.5x the floor's start in the same run (the ratio lines at the end). The program reports the
// paint itself (QLX_EXIT_AFTER_FIRST_PAINT) and ends. Two setups: no collector
// plugged (the USB interface finds no device) and the collector emulator on the
// serial interface, which answers the connect command with its firmware. Floor:
// a bare Qt program that shows one empty main window the same way, started the same
// way: what the process, the libraries and the platform cost before QLX does anything.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "PairRatios.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

QString ProgramFolder()
{
    const QString fromEnv = qEnvironmentVariable("QLX_BIN_DIR");
    return fromEnv.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : fromEnv;
}

bool ShortMode()
{
    return !qEnvironmentVariableIsEmpty("QLX_BENCH_SHORT");
}

// A child with its standard output on a pipe. Started with posix_spawn, the
// cheapest way to start a program, so that the figure is the program's own.
class TChild {
public:
    TChild(const QString& program, const QStringList& arguments, const std::vector<QByteArray>& environment,
           bool quiet = false)
    {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0)
            return;
        std::vector<QByteArray> args{program.toLocal8Bit()};
        for (const QString& a : arguments)
            args.push_back(a.toLocal8Bit());
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (QByteArray& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<QByteArray> env = environment;
        std::vector<char*> envp;
        envp.reserve(env.size() + 1);
        for (QByteArray& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (quiet)
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        Started = std::chrono::steady_clock::now();
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        m_out = out[0];
    }
    ~TChild()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0)
            ::close(m_out);
    }
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

    bool Running() const { return m_pid > 0; }

    // The first line that begins with `prefix`, or an empty one when the child ends
    // or the limit passes first.
    QByteArray Line(const QByteArray& prefix, std::chrono::seconds limit = std::chrono::seconds(60))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            for (qsizetype newline = m_pending.indexOf('\n'); newline >= 0; newline = m_pending.indexOf('\n')) {
                QByteArray line = m_pending.left(newline).trimmed();
                m_pending.remove(0, newline + 1);
                if (line.startsWith(prefix))
                    return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || m_out < 0)
                return {};
            pollfd p{m_out, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(m_out, buffer, sizeof buffer);
            if (n <= 0)
                return {};
            m_pending.append(buffer, n);
        }
    }

    // Waits for the child to end by itself; answers its exit code (-1 otherwise).
    int Wait()
    {
        int status = 0;
        const pid_t pid = m_pid;
        m_pid = -1;
        if (pid <= 0 || ::waitpid(pid, &status, 0) != pid)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::chrono::steady_clock::time_point Started;

private:
    pid_t m_pid = -1;
    int m_out = -1;
    QByteArray m_pending;
};

// This process's environment with the given variables replaced or added.
std::vector<QByteArray> Environment(const std::vector<std::pair<QByteArray, QByteArray>>& changes)
{
    std::vector<QByteArray> env;
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        bool replaced = false;
        for (const auto& [name, value] : changes)
            replaced = replaced || entry.startsWith(name + '=');
        if (!replaced)
            env.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        env.push_back(name + '=' + value);
    return env;
}

// One start in a fresh user folder; answers the seconds to the first paint, or a
// negative number (with the reason in `error`) when it never came.
double StartOnce(const QString& program, const std::vector<std::pair<QByteArray, QByteArray>>& extra, int interface,
                 QString& error)
{
    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("data"));
    const QString tmp = root.filePath(QStringLiteral("tmp"));
    const QString runtime = root.filePath(QStringLiteral("runtime"));
    QDir().mkpath(data + QStringLiteral("/qlx"));
    QDir().mkpath(tmp);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString setup = data + QStringLiteral("/qlx/setup.ini");
    QFile::copy(ProgramFolder() + QStringLiteral("/setup.ini"), setup);
    QFile::setPermissions(setup, QFile::ReadOwner | QFile::WriteOwner);
    if (interface >= 0) {
        // The program's own setup.ini with the collector's line changed, the rest kept
        // byte for byte (the language names among it).
        QFile file(setup);
        file.open(QIODevice::ReadOnly);
        QByteArray text = file.readAll();
        file.close();
        text.replace(QByteArray("Interface=1"), "Interface=" + QByteArray::number(interface));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text);
    }
    std::vector<std::pair<QByteArray, QByteArray>> changes = {
        {"QT_QPA_PLATFORM", "offscreen"}, {"XDG_DATA_HOME", data.toLocal8Bit()},
        {"TMPDIR", tmp.toLocal8Bit()},    {"XDG_RUNTIME_DIR", runtime.toLocal8Bit()},
        {"QLX_NONINTERACTIVE", "1"},      {"QLX_EXIT_AFTER_FIRST_PAINT", "1"},
    };
    changes.insert(changes.end(), extra.begin(), extra.end());
    TChild child(program, {}, Environment(changes));
    if (!child.Running()) {
        error = QStringLiteral("cannot start %1").arg(program);
        return -1;
    }
    const QByteArray line = child.Line("first-paint ");
    bool ok = false;
    const long long paintedNs = line.mid(12).toLongLong(&ok);
    if (!ok) {
        error = QStringLiteral("%1 never reported its first paint").arg(program);
        return -1;
    }
    const int code = child.Wait();
    if (code != 0) {
        error = QStringLiteral("%1 ended with %2").arg(program).arg(code);
        return -1;
    }
    const long long startedNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(child.Started.time_since_epoch()).count();
    return double(paintedNs - startedNs) / 1e9;
}

void Measure(benchmark::State& state, const QString& program,
             const std::vector<std::pair<QByteArray, QByteArray>>& extra, int interface)
{
    if (!QFile::exists(program)) {
        state.SkipWithError(qPrintable(QStringLiteral("%1 is not built").arg(program)));
        return;
    }
    for ([[maybe_unused]] auto _ : state) {
        QString error;
        const double seconds = StartOnce(program, extra, interface, error);
        if (seconds < 0) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_StartWindowNoCollector(benchmark::State& state)
{
    Measure(state, ProgramFolder() + QStringLiteral("/qlx"), {}, 1);
}

// The emulator answers on a serial line of its own for as long as it lives: a
// plugged-in collector. Null, with the reason in `error`, when it did not start.
std::unique_ptr<TChild> StartEmulator(QByteArray& port, QString& error)
{
    auto emulator = std::make_unique<TChild>(ProgramFolder() + QStringLiteral("/collector-emulator"),
                                             QStringList{QStringLiteral("--sensor"), QStringLiteral("1:5"),
                                                         QStringLiteral("--firmware"), QStringLiteral("3.5.1")},
                                             Environment({}), true);
    port = emulator->Line("/", std::chrono::seconds(20));
    if (port.isEmpty()) {
        error = QStringLiteral("the collector emulator did not start");
        return nullptr;
    }
    return emulator;
}

void BM_StartWindowEmulator(benchmark::State& state)
{
    QByteArray port;
    QString error;
    const std::unique_ptr<TChild> emulator = StartEmulator(port, error);
    if (!emulator) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    Measure(state, ProgramFolder() + QStringLiteral("/qlx"), {{"PORTLINK_SERIAL_PORT", port}}, 2);
}

QString FloorProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/startup_floor");
}

void BM_FloorBareQtWindow(benchmark::State& state)
{
    Measure(state, FloorProgram(), {}, -1);
}

void Register()
{
    const int repetitions = ShortMode() ? 1 : 5;
    for (auto [name, function] : {std::pair{"StartWindow/no_collector", &BM_StartWindowNoCollector},
                                  std::pair{"StartWindow/emulator", &BM_StartWindowEmulator},
                                  std::pair{"StartWindow/floor_bare_qt", &BM_FloorBareQtWindow}}) {
        benchmark::RegisterBenchmark(name, function)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(repetitions)
            ->ReportAggregatesOnly(repetitions > 1)
            ->Unit(benchmark::kMillisecond);
    }
}

// The program and the floor started in turns, the order swapped at every other pair:
// a load that rises or falls while the benchmark runs weighs on both alike, where the
// blocks of starts above each meet the load of their own moment. Prints the median of
// the pairs' ratios against `goal`.
void PrintAlternatedPairs(const char* setup, int pairs, double goal)
{
    std::unique_ptr<TChild> emulator;
    std::vector<std::pair<QByteArray, QByteArray>> extra;
    int interface = 1;
    QString error;
    if (std::string_view(setup) == "emulator") {
        QByteArray port;
        emulator = StartEmulator(port, error);
        if (!emulator) {
            std::printf("pairs StartWindow: %s: %s\n", setup, qPrintable(error));
            return;
        }
        extra = {{"PORTLINK_SERIAL_PORT", port}};
        interface = 2;
    }
    const QString program = ProgramFolder() + QStringLiteral("/qlx");
    std::vector<double> ratios;
    std::vector<double> ours;
    std::vector<double> floors;
    for (int pair = 0; pair < pairs; ++pair) {
        double programSeconds = -1;
        double floorSeconds = -1;
        if (pair % 2 == 0) {
            programSeconds = StartOnce(program, extra, interface, error);
            floorSeconds = programSeconds < 0 ? -1 : StartOnce(FloorProgram(), {}, -1, error);
        } else {
            floorSeconds = StartOnce(FloorProgram(), {}, -1, error);
            programSeconds = floorSeconds < 0 ? -1 : StartOnce(program, extra, interface, error);
        }
        if (programSeconds < 0 || floorSeconds <= 0) {
            std::printf("pairs StartWindow: %s: %s\n", setup, qPrintable(error));
            return;
        }
        ratios.push_back(programSeconds / floorSeconds);
        ours.push_back(programSeconds);
        floors.push_back(floorSeconds);
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    };
    const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
    const double ratio = median(ratios);
    std::printf("pairs StartWindow: %s/floor_bare_qt = %.2f (the median of %d alternated pairs, %.2f to %.2f; "
                "%s %.1f ms, floor_bare_qt %.1f ms, medians) goal: %s at most %.1fx floor_bare_qt: %s\n",
                setup, ratio, pairs, *lowest, *highest, setup, median(ours) * 1e3, median(floors) * 1e3, setup, goal,
                ratio <= goal ? "met" : "NOT met");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Register();
    benchmark::Initialize(&argc, argv);
    qlx::bench::TPairRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* setup : {"no_collector", "emulator"})
        reporter.PrintRatio("StartWindow", setup, "floor_bare_qt", 2.5);
    for (const char* setup : {"no_collector", "emulator"})
        PrintAlternatedPairs(setup, ShortMode() ? 1 : 9, 2.5);
    benchmark::Shutdown();
    return 0;
}
