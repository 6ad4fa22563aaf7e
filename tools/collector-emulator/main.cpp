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
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <unistd.h>

using namespace qlx::emu;

namespace {

const char kDescription[] = R"(Emulates the six-channel data collector on a pseudo-terminal: live sensors
on channels 1 to 4, stored runs of four or six channels.

Once ready it prints the terminal's path as the first line of standard output;
point the transport library at it with PORTLINK_SERIAL_PORT=<path>. Later lines
of standard output report events, one per line:
  connected | sensor channel=C id=I | started index=N interval_us=U |
  stopped samples=N packets=P faulted=F | readout runs=N | cleared |
  defined channel=C id=I | output on|off | disconnected
Commands received are logged on standard error.

The scenario is a JSON file:
  {
    "firmware": "3.50 emulator",
    "packSamples": false,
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
Times are seconds since the path was printed; file names are relative to the
scenario. Shapes and their settings: constant (value), sine (offset, amplitude,
period, phase in degrees), ramp (from, to, period), noise (offset, amplitude),
step (low, high, at), photogate (period, blocked, delay), rotation (rate in
pulses per second); "noise" adds uniform noise to the first five. "words" are
the sensor-information record words as sent (default: range from rangeMin and
rangeMax, multiplier 1). Faults count the data reports of each stream.)";

void PrintEvent(const std::string& line)
{
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

int Fail(const QString& message)
{
    std::fprintf(stderr, "collector-emulator: %s\n", qPrintable(message));
    return 2;
}

} // namespace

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
                                            QStringLiteral("Also write the terminal's path to this file."), QStringLiteral("file"));
    const QCommandLineOption sensorOption(QStringLiteral("sensor"),
                                          QStringLiteral("Plug sensor ID into channel 1..4 from the start, with a waveform "
                                                         "shape (default sine). Repeatable."),
                                          QStringLiteral("ch:id[:shape]"));
    const QCommandLineOption storedOption(QStringLiteral("stored"), QStringLiteral("A stored run (.zqv). Repeatable."),
                                          QStringLiteral("file"));
    const QCommandLineOption firmwareOption(QStringLiteral("firmware"), QStringLiteral("Firmware version text."),
                                            QStringLiteral("text"));
    const QCommandLineOption verboseOption({QStringLiteral("v"), QStringLiteral("verbose")},
                                           QStringLiteral("Log every report sent on standard error."));
    options.addOptions({scenarioOption, pathFileOption, sensorOption, storedOption, firmwareOption, verboseOption});
    options.process(app);
    if (!options.positionalArguments().isEmpty())
        return Fail(QStringLiteral("unexpected argument %1 (see --help)").arg(options.positionalArguments().first()));

    TScenario scenario;
    QString error;
    if (options.isSet(scenarioOption) && !LoadScenario(options.value(scenarioOption), &scenario, &error))
        return Fail(error);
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
    if (!ValidateScenario(scenario, &error))
        return Fail(error);

    // Signals arrive as readable data, so the loop ends cleanly between two steps.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGHUP);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    const int signalFd = ::signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signalFd < 0)
        return Fail(QStringLiteral("signalfd failed"));
    std::signal(SIGPIPE, SIG_IGN);

    TPtyLine line(scenario.faults);
    std::string openError;
    if (!line.Open(&openError))
        return Fail(QString::fromStdString(openError));
    if (options.isSet(pathFileOption)) {
        QSaveFile file(options.value(pathFileOption));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::fromStdString(line.Path() + "\n")) < 0 || !file.commit())
            return Fail(options.value(pathFileOption) + QStringLiteral(": cannot write the path"));
    }
    TCollector collector(scenario, line, PrintEvent, options.isSet(verboseOption));
    // The path goes out only now: the terminal is raw and the collector ready.
    PrintEvent(line.Path());
    collector.Begin(Clock::now());

    for (;;) {
        Clock::time_point now = Clock::now();
        if (collector.DisconnectDue(now)) {
            line.Close();
            PrintEvent("disconnected");
            return 0;
        }
        collector.Tick(now);
        line.Flush();

        now = Clock::now();
        const Clock::time_point wake = collector.NextWake(now);
        timespec timeout{};
        timespec* timeoutPtr = nullptr;
        if (wake != Clock::time_point::max()) {
            const auto ns = std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(wake - now).count());
            timeout.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
            timeout.tv_nsec = static_cast<long>(ns % 1'000'000'000);
            timeoutPtr = &timeout;
        }
        pollfd fds[2] = {{line.Fd(), static_cast<short>(POLLIN | (line.Backlog() > 0 ? POLLOUT : 0)), 0},
                         {signalFd, POLLIN, 0}};
        if (::ppoll(fds, 2, timeoutPtr, nullptr) < 0 && errno != EINTR)
            return Fail(QStringLiteral("poll failed"));
        if (fds[1].revents & POLLIN)
            break;
        if (fds[0].revents & POLLIN) {
            const Clock::time_point at = Clock::now();
            line.ReadCommands([&](const std::uint8_t* bytes, std::size_t size) { collector.OnCommand(bytes, size, at); });
        }
    }
    line.Close();
    return 0;
}
