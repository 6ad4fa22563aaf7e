// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// collector-emulator: behaves as the six-channel data collector on a
// pseudo-terminal, for running QLX and Siphon without hardware and as the peer of
// the integration tests.

#include "Collector.h"
#include "PtyLine.h"
#include "Scenario.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <system_error>
#include <unistd.h>

using namespace qlx::emu;

namespace {

// The event lines listed here are what a driving program reads from standard output, one per line,
// each flushed as it happens.
const char kDescription[] = R"(Emulates the six-channel data collector on a pseudo-terminal: live sensors
on channels 1 to 4, stored runs of four or six channels.

Once ready it prints the terminal's path as the first line of standard output;
point the transport library at it with PORTLINK_SERIAL_PORT=<path>. Later lines
of standard output report events, one per line:
  connected | sensor channel=C id=I | started index=N interval_us=U |
  stopped samples=N packets=P faulted=F | readout runs=N | cleared |
  defined channel=C id=I | output on|off | disconnected [samples=N [garbled]] |
  line PATH | progress samples=N | held samples=N
Commands received are logged on standard error.

SIGUSR1 pulls the line: the terminal closes in the middle of whatever it carries
("disconnected samples=N", the samples of the stream it cut). SIGUSR2 first sends
a burst of random bytes. With --link the line comes back after 0.3 s on a fresh
terminal under the same link ("line PATH"); without, the emulator ends.

The scenario is a JSON file:
  {
    "firmware": "3.50 emulator",
    "packSamples": false,
    "clockFromStream": false,
    "holdAt": [25, 35],
    "valuesFromStream": false,
    "sensors": [
      { "channel": 1, "id": 1, "plugAt": 0, "unplugAt": 30,
        "rangeMin": 0, "rangeMax": 100,
        "words": [w1, w2, w3, w4, w5, w6, w7],
        "wave": { "shape": "sine", "offset": 2048, "amplitude": 1000,
                  "period": 5, "phase": 0, "noise": 10 } }
    ],
    "storedRuns": ["run1.zqv"],
    "faults": { "dropReportEvery": 0, "garbleReportEvery": 0,
                "dropByteEvery": 0, "junkEvery": 0, "disconnectAt": 0 }
  }
Times are seconds since the path was printed, or with "clockFromStream" since
the first stream started; file names are relative to the scenario. A stream
halts when it has sent as many samples as the next count of "holdAt" ("held
samples=N") and goes on, from where its clock stood, when the line "release"
arrives on standard input. With "valuesFromStream" the values asked for outside a
stream are the last streamed sample's instead of the clock's. Shapes and their settings: constant (value), sine (offset, amplitude,
period, phase in degrees), ramp (from, to, period), noise (offset, amplitude),
step (low, high, at), photogate (period, blocked, delay), rotation (rate in
pulses per second); "noise" adds uniform noise to the first five. "words" are
the sensor-information record words as sent (default: range from rangeMin and
rangeMax, multiplier 1). Faults count the data reports of each stream.)";

// Flushes after each line: standard output into a pipe is block-buffered, and a reader waiting for
// one event would otherwise stall.
void PrintEvent(const std::string& line)
{
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

// A pulled line stays away this long before a fresh terminal takes its name.
constexpr std::chrono::milliseconds kLineAway{300};
// A garbled line: this much noise, and the time the other end has to take it.
constexpr std::size_t kNoiseBytes = 700;
constexpr useconds_t kNoiseLingerUs = 30'000;

// Points the link at the terminal in one step, so a reader never finds it missing
// or half made.
bool PointLink(const std::string& link, const std::string& target, std::string* error)
{
    // A stale temporary from an earlier run is removed first, since symlink fails when its path
    // exists; rename then replaces the old link in one step. errno comes from whichever call
    // failed.
    const std::string temporary = link + ".new";
    ::unlink(temporary.c_str());
    if (::symlink(target.c_str(), temporary.c_str()) != 0 || ::rename(temporary.c_str(), link.c_str()) != 0) {
        *error = link + ": " + std::generic_category().message(errno);
        return false;
    }
    return true;
}

// Exit status 2 for every startup failure; failures inside the loop store it in status instead.
int Fail(const QString& message)
{
    std::fprintf(stderr, "collector-emulator: %s\n", qPrintable(message));
    return 2;
}

} // namespace

// Sets up the scenario, the terminal and signal handling, then runs one loop that waits in ppoll
// on the terminal, a signal descriptor and standard input, acting on whichever is ready or on the
// next due time.
int main(int argc, char** argv)
{
    // Started by a test or a script: do not outlive it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("collector-emulator"));
    QCommandLineParser options;
    options.setApplicationDescription(QString::fromLatin1(kDescription));
    options.addHelpOption();
    const QCommandLineOption scenarioOption({QStringLiteral("s"), QStringLiteral("scenario")},
                                            QStringLiteral("Scenario file (JSON, see above)."), QStringLiteral("file"));
    const QCommandLineOption pathFileOption({QStringLiteral("p"), QStringLiteral("path-file")},
                                            QStringLiteral("Also write the terminal's path to this file."),
                                            QStringLiteral("file"));
    const QCommandLineOption sensorOption(
        QStringLiteral("sensor"),
        QStringLiteral("Plug sensor ID into channel 1..4 from the start, with a waveform "
                       "shape (default sine). Repeatable."),
        QStringLiteral("ch:id[:shape]"));
    const QCommandLineOption storedOption(QStringLiteral("stored"), QStringLiteral("A stored run (.zqv). Repeatable."),
                                          QStringLiteral("file"));
    const QCommandLineOption firmwareOption(QStringLiteral("firmware"), QStringLiteral("Firmware version text."),
                                            QStringLiteral("text"));
    const QCommandLineOption verboseOption({QStringLiteral("v"), QStringLiteral("verbose")},
                                           QStringLiteral("Log every report sent on standard error."));
    const QCommandLineOption linkOption(QStringLiteral("link"),
                                        QStringLiteral("Also reach the terminal through a symbolic link at this path, "
                                                       "which a pulled line takes away and its return puts back."),
                                        QStringLiteral("path"));
    const QCommandLineOption progressOption(QStringLiteral("progress"),
                                            QStringLiteral("While streaming, report the samples sent so far every so "
                                                           "many seconds (\"progress samples=N\")."),
                                            QStringLiteral("seconds"));
    options.addOptions({scenarioOption, pathFileOption, sensorOption, storedOption, firmwareOption, verboseOption,
                        linkOption, progressOption});
    // process prints help or an error and exits on --help or unknown options; positional arguments
    // are refused just below.
    options.process(app);
    if (!options.positionalArguments().isEmpty())
        return Fail(QStringLiteral("unexpected argument %1 (see --help)").arg(options.positionalArguments().first()));

    TScenario scenario;
    QString error;
    // Without -s the default TScenario stands: no sensors, no stored runs, all fault counts 0.
    if (options.isSet(scenarioOption) && !LoadScenario(options.value(scenarioOption), &scenario, &error))
        return Fail(error);
    // Command-line sensors are appended after the scenario's own.
    for (const QString& text : options.values(sensorOption)) {
        TSensorPlug plug;
        if (!ParseSensorOption(text, &plug, &error))
            return Fail(error);
        scenario.sensors.push_back(plug);
    }
    for (const QString& path : options.values(storedOption)) {
        TStoredRun run;
        if (!LoadStoredRun(path, &run, &error))
            return Fail(error);
        scenario.storedRuns.push_back(std::move(run));
    }
    if (options.isSet(firmwareOption))
        scenario.firmware = options.value(firmwareOption);
    // Validation comes after every addition, so a --sensor that overlaps a scenario plug on its
    // channel is refused as well.
    if (!ValidateScenario(scenario, &error))
        return Fail(error);

    // Signals arrive as readable data, so the loop ends cleanly between two steps.
    // SIGUSR1 pulls the line, SIGUSR2 garbles it first.
    sigset_t caught;
    sigemptyset(&caught);
    for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2})
        sigaddset(&caught, sig);
    // Blocking is what lets signalfd take them: an unblocked signal would still run its default
    // action and end the process.
    pthread_sigmask(SIG_BLOCK, &caught, nullptr);
    const int signalFd = ::signalfd(-1, &caught, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signalFd < 0)
        return Fail(QStringLiteral("signalfd failed"));
    // A write to a terminal or pipe whose other end has gone then fails with EPIPE instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    const std::string linkPath = options.value(linkOption).toStdString();
    TPtyLine line(scenario.faults);
    std::string openError;
    // The terminal exists, and the link points at it, before its path is published anywhere.
    if (!line.Open(&openError))
        return Fail(QString::fromStdString(openError));
    if (!linkPath.empty() && !PointLink(linkPath, line.Path(), &openError))
        return Fail(QString::fromStdString(openError));
    if (options.isSet(pathFileOption)) {
        // QSaveFile writes to a temporary and renames it on commit, so a reader polling the file
        // never finds a partial path.
        QSaveFile file(options.value(pathFileOption));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::fromStdString(line.Path() + "\n")) < 0 ||
            !file.commit())
            return Fail(options.value(pathFileOption) + QStringLiteral(": cannot write the path"));
    }
    TCollector collector(scenario, line, PrintEvent, options.isSet(verboseOption));
    // The path goes out only now: the terminal is raw and the collector ready.
    PrintEvent(line.Path());
    // The scenario's clock starts here, right after the path went out, which is what the help
    // text's times count from.
    collector.Begin(Clock::now());

    // A pulled line: the terminal and its name go, and with a name to come back
    // under, a fresh terminal appears there after a while, as a cable plugged in again.
    bool lineDown = false;
    Clock::time_point lineBack{};
    // An absent or unparsable --progress gives 0, which turns progress reports off.
    const double progressSeconds = options.value(progressOption).toDouble();
    const auto progressEvery =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(progressSeconds));
    // time_point::max() means no report is scheduled; it then drops out of the wake-up minimum
    // below.
    Clock::time_point nextProgress = Clock::time_point::max();
    // Noise goes first and is flushed, with a pause so the other end can read it before the close.
    // LineDropped is asked before Close, so it reports the samples of the stream being cut;
    // removing the link makes the name vanish as an unplugged cable's would.
    const auto pullLine = [&](bool garbled) {
        if (garbled) {
            line.SendNoise(kNoiseBytes);
            line.Flush();
            ::usleep(kNoiseLingerUs);
        }
        const std::uint64_t samples = collector.LineDropped();
        line.Close();
        if (!linkPath.empty())
            ::unlink(linkPath.c_str());
        PrintEvent(std::string("disconnected samples=") + std::to_string(samples) + (garbled ? " garbled" : ""));
        lineDown = true;
        lineBack = Clock::now() + kLineAway;
    };

    // Releases of a held stream come in as lines on standard input, read only when
    // the scenario holds streams at all.
    int commandFd = scenario.holdAt.empty() ? -1 : STDIN_FILENO;
    std::string commandText;
    const auto readCommands = [&] {
        char buffer[256];
        const ssize_t n = ::read(commandFd, buffer, sizeof buffer);
        // End of input or a real error stops polling standard input for good; EINTR and EAGAIN
        // only mean nothing is there now.
        if (n <= 0) {
            if (n == 0 || (errno != EINTR && errno != EAGAIN))
                commandFd = -1;
            return;
        }
        // Bytes without a newline yet stay in commandText until the rest of their line arrives.
        commandText.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = commandText.find('\n')) != std::string::npos;) {
            const std::string command = commandText.substr(0, end);
            commandText.erase(0, end + 1);
            // Matched exactly: "release" with a trailing carriage return or space is reported as
            // unknown input.
            if (command == "release")
                collector.Release(Clock::now());
            else
                std::fprintf(stderr, "collector-emulator: unknown input ignored: %s\n", command.c_str());
        }
    };

    int status = 0;
    for (;;) {
        Clock::time_point now = Clock::now();
        // A disconnect the collector reports as due ends the emulator with status 0, even with
        // --link; only a pulled line comes back.
        if (collector.DisconnectDue(now)) {
            line.Close();
            PrintEvent("disconnected");
            status = 0;
            break;
        }
        // Reached only with --link, since a pulled line without one breaks out of the loop at
        // once; a failed reopen or relink ends with status 2.
        if (lineDown && now >= lineBack) {
            if (!line.Open(&openError) || !PointLink(linkPath, line.Path(), &openError)) {
                status = Fail(QString::fromStdString(openError));
                break;
            }
            lineDown = false;
            PrintEvent("line " + line.Path());
        }
        // While the line is down the collector is not ticked at all.
        if (!lineDown) {
            collector.Tick(now);
            line.Flush();
        }
        // The first report comes one interval after the loop first sees the stream, later ones on
        // a fixed cadence: with --progress 2, at 2 s, 4 s, 6 s. When streaming stops the schedule
        // is cleared, so the next stream starts its own.
        if (progressSeconds > 0 && collector.Streaming()) {
            if (nextProgress == Clock::time_point::max())
                nextProgress = now + progressEvery;
            if (now >= nextProgress) {
                PrintEvent("progress samples=" + std::to_string(collector.SamplesSent()));
                nextProgress += progressEvery;
            }
        } else {
            nextProgress = Clock::time_point::max();
        }

        now = Clock::now();
        // While the line is down, only its return and progress can wake the loop; max() in both
        // means waiting with no timeout.
        Clock::time_point wake = std::min(lineDown ? lineBack : collector.NextWake(now), nextProgress);
        timespec timeout{};
        timespec* timeoutPtr = nullptr;
        if (wake != Clock::time_point::max()) {
            // A wake already past gives a zero timeout; one 1.5 s ahead gives tv_sec 1 and tv_nsec
            // 500000000.
            const auto ns =
                std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(wake - now).count());
            timeout.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
            timeout.tv_nsec = static_cast<long>(ns % 1'000'000'000);
            timeoutPtr = &timeout;
        }
        // The terminal is skipped while down; POLLOUT is asked only while bytes wait in the
        // backlog, so a writable terminal does not wake the loop for nothing.
        pollfd fds[3] = {
            {lineDown ? -1 : line.Fd(), static_cast<short>(POLLIN | (line.Backlog() > 0 ? POLLOUT : 0)), 0},
            {signalFd, POLLIN, 0},
            {commandFd, POLLIN, 0}};
        // An interrupted wait is not an error; any other poll failure ends with status 2.
        if (::ppoll(fds, 3, timeoutPtr, nullptr) < 0 && errno != EINTR) {
            status = Fail(QStringLiteral("poll failed"));
            break;
        }
        // Signals are handled before anything else in the pass, and continue leaves the terminal
        // and standard input for the next pass.
        if (fds[1].revents & POLLIN) {
            signalfd_siginfo info{};
            // A short read is skipped; the descriptor is non-blocking, so an empty queue cannot
            // hang here.
            if (::read(signalFd, &info, sizeof info) != static_cast<ssize_t>(sizeof info))
                continue;
            // SIGTERM, SIGINT and SIGHUP end the loop with status 0 through the cleanup below.
            if (info.ssi_signo != SIGUSR1 && info.ssi_signo != SIGUSR2)
                break;
            // A pull while the line is already down is ignored.
            if (!lineDown) {
                pullLine(info.ssi_signo == SIGUSR2);
                // Without a name to come back under, a pulled line ends the collector.
                if (linkPath.empty())
                    break;
            }
            continue;
        }
        // Hang-up and error are read too, so the read sees end of input and stops polling;
        // otherwise ppoll would report them on every pass.
        if (commandFd >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR)))
            readCommands();
        if (!lineDown && (fds[0].revents & POLLIN)) {
            // One time stamp for every command read in this pass.
            const Clock::time_point at = Clock::now();
            line.ReadCommands(
                [&](const std::uint8_t* bytes, std::size_t size) { collector.OnCommand(bytes, size, at); });
        }
    }
    // Each break out of the loop ends here, removing the link along with the terminal.
    line.Close();
    if (!linkPath.empty())
        ::unlink(linkPath.c_str());
    return status;
}
