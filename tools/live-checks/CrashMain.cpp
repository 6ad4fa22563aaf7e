// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// qlx-crash-campaign: runs of QLX against the collector emulator, each killed with
// SIGKILL at a random moment of its run, as a crash or a power cut ends it. After
// each, the experiment is recovered from the run journal the killed program left:
// it must hold at least every row received up to a second before the kill, each
// row as the program held it (nothing torn, nothing changed). The journal is also
// cut at random byte offsets: it must give every whole block before the cut, the
// same as before, and nothing else.
//
// The program runs in a child process of this tool (the same executable with
// --child); every 20 ms it prints how many data reports it has received and, for
// each sensor column, how many rows it holds with a checksum of them. Those lines
// are what the killed program had; the tool compares the recovered experiment with
// the last of them taken a second before the kill.
//
// Exit code 0 when every run kept to that.

#include "LiveRig.h"

#include "engine/columns/TColumnManager.h"
#include "engine/core/TGlobals.h"
#include "engine/journal/TJournalFile.h"
#include "engine/journal/TJournalKeeper.h"
#include "engine/journal/TJournalRecovery.h"
#include "engine/sensors/SensorSlots.h"
#include "engine/sensors/TDataPool.h"
#include "engine/startup/TAppObjects.h"
#include "engine/workbook/TWorkBook.h"
#include "ui/exp/TExpWindowParts.h"
#include "ui/exp/TfMainExp.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <random>
#include <unistd.h>
#include <zlib.h>

using namespace qlxlive;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kNoLimitRow = 13;
// 1.25 ms, 10 ms and 100 ms.
constexpr int kIntervals[] = {0, 3, 6};
const char* const kIntervalNames[] = {"1.25 ms", "10 ms", "100 ms"};
constexpr int kReportEveryMs = 20;
constexpr int kCutsPerJournal = 8;

// What a column holds: its rows and the CRC-32 of their time keys and values.
struct TColumnDigest {
    long long rows = 0;
    unsigned long crc = 0;
};

unsigned long digestRows(unsigned long crc, const std::vector<qlx::TDataItem>& rows, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i) {
        const std::uint32_t key = rows[i].TimeKey;
        const double value = rows[i].Value;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(&key), sizeof key);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(&value), sizeof value);
    }
    return crc;
}

// ---- the child: the program, killed by the parent --------------------------------------

int runChild(QApplication& app, int interval, const QString& journalPath)
{
    TLiveRig rig;
    if (!rig.Start({QStringLiteral("1:2"), QStringLiteral("2:3")}) || !rig.ChooseSampling(kNoLimitRow, interval)) {
        std::printf("error %s\n", qPrintable(rig.Error()));
        return 2;
    }
    qlx::TJournalKeeper keeper(journalPath, [] { return qlx::CurrentWorkBook(); });
    rig.Transport().Reset();
    rig.Parts().btnStart->click();
    if (!rig.Window().Running()) {
        std::printf("error the run did not start\n");
        return 2;
    }
    std::printf("started\n");
    std::fflush(stdout);
    // Each column's digest grows with the rows it gains; the report is one line, so a
    // kill cannot cut it short on its way to the parent.
    std::vector<TColumnDigest> digests;
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&] {
        const long long received = rig.Transport().dataReports.load();
        qlx::TWorkBook* wb = qlx::CurrentWorkBook();
        if (!wb)
            return;
        QByteArray line = "at " + QByteArray::number(received);
        std::size_t c = 0;
        for (const qlx::TColumnListEntry& entry : wb->Columns().GetColumnList()) {
            if (entry.Column->Slot() < 1)
                continue;
            if (digests.size() <= c)
                digests.resize(c + 1);
            const std::vector<qlx::TDataItem> all = entry.Column->ReadRows(0, true);
            digests[c].crc = digestRows(digests[c].crc, all, std::size_t(digests[c].rows), all.size());
            digests[c].rows = static_cast<long long>(all.size());
            line += ' ' + entry.Column->VarName().toUtf8() + ' ' + QByteArray::number(digests[c].rows) + ' ' +
                    QByteArray::number(qulonglong(digests[c].crc));
            ++c;
        }
        line += '\n';
        [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, line.constData(), std::size_t(line.size()));
    });
    report.start(kReportEveryMs);
    return app.exec();
}

// ---- the parent ----------------------------------------------------------------------

struct TReport {
    Clock::time_point at;
    long long received = 0;
    std::vector<std::pair<QString, TColumnDigest>> columns;
};

bool parseReport(const QByteArray& line, TReport& report)
{
    const QList<QByteArray> f = line.trimmed().split(' ');
    if (f.size() < 2 || f[0] != "at" || (f.size() - 2) % 3 != 0)
        return false;
    report.received = f[1].toLongLong();
    for (qsizetype i = 2; i + 2 < f.size(); i += 3)
        report.columns.push_back({QString::fromUtf8(f[i]), {f[i + 1].toLongLong(), f[i + 2].toULong()}});
    return true;
}

// The recovered experiment's rows of each sensor column.
struct TRecovered {
    bool ok = false;
    std::map<QString, std::vector<qlx::TDataItem>> columns;
};

TRecovered recover(const QString& journal, const QString& folder)
{
    TRecovered r;
    const QString xml = folder + QStringLiteral("/recovered.xml");
    if (!qlx::WriteRecoveredExperiment(journal, xml))
        return r;
    qlx::TSensorIndicator slots;
    qlx::TDataPool pool;
    qlx::TWorkBookSetup setup;
    setup.Slots = &slots;
    setup.Pool = &pool;
    setup.DefaultAcquisition = false;
    qlx::TWorkBook wb(nullptr, std::move(setup));
    try {
        wb.LoadFromFile(xml, true);
    } catch (const std::exception&) {
        return r;
    }
    for (const qlx::TColumnPtr& column : wb.Columns().Columns())
        r.columns[column->VarName()] = column->ReadRows(0, true);
    r.ok = true;
    return r;
}

// Every cut of the journal gives the whole blocks before it, as the whole file does.
QString checkCuts(const QString& journal, std::mt19937& random)
{
    QFile file(journal);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("no journal to cut");
    const QByteArray bytes = file.readAll();
    const qlx::TJournalRead whole = qlx::journal::ReadBlocks(bytes);
    if (whole.WholeBytes != bytes.size())
        return QStringLiteral("the journal holds %1 bytes after its last whole block")
            .arg(bytes.size() - whole.WholeBytes);
    std::vector<qint64> ends;
    qint64 at = qlx::journal::kSignatureBytes;
    for (const qlx::TJournalBlock& b : whole.Blocks)
        ends.push_back(at += qlx::journal::kHeaderBytes + b.Payload.size());
    std::uniform_int_distribution<qint64> offset(0, bytes.size());
    for (int i = 0; i < kCutsPerJournal; ++i) {
        const qint64 cut = offset(random);
        const qlx::TJournalRead read = qlx::journal::ReadBlocks(bytes.left(cut));
        const std::size_t expected = std::size_t(std::upper_bound(ends.begin(), ends.end(), cut) - ends.begin());
        if (read.Blocks.size() != expected)
            return QStringLiteral("cut at %1 of %2 bytes gave %3 blocks, not %4")
                .arg(cut)
                .arg(bytes.size())
                .arg(read.Blocks.size())
                .arg(expected);
        for (std::size_t b = 0; b < expected; ++b)
            if (read.Blocks[b].Kind != whole.Blocks[b].Kind || read.Blocks[b].Payload != whole.Blocks[b].Payload)
                return QStringLiteral("cut at %1 changed block %2").arg(cut).arg(b);
    }
    return {};
}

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
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--child"))
        return runChild(app, args[2].toInt(), args[3]);

    const std::vector<int> values =
        ParseNumberOptions(app, QStringLiteral("Runs of QLX killed at random moments, recovered from the journal."),
                           {{QStringLiteral("runs"), QStringLiteral("Number of runs."), 100},
                            {QStringLiteral("seed"), QStringLiteral("Seed of the random kills."), 1},
                            {QStringLiteral("longest"), QStringLiteral("Latest kill after the start, in ms."), 3000}});
    const int runs = std::max(1, values[0]);
    const int longest = std::max(0, values[2]);
    std::mt19937 random(static_cast<unsigned>(values[1]));
    std::uniform_int_distribution<int> delay(0, longest);
    std::uniform_int_distribution<int> intervalOf(0, 2);

    QTemporaryDir work;
    if (!work.isValid()) {
        std::fprintf(stderr, "qlx-crash-campaign: no temporary folder\n");
        return 2;
    }
    int failures = 0;
    long long rowsRecovered = 0;
    std::vector<double> marginMs;
    for (int run = 1; run <= runs; ++run) {
        const auto failed = [&](const QString& why) {
            std::printf("run %3d: FAIL: %s\n", run, qPrintable(why));
            std::fflush(stdout);
            ++failures;
        };
        const QString folder = work.filePath(QString::number(run));
        QDir().mkpath(folder + QStringLiteral("/tmp"));
        const QString journal = folder + QStringLiteral("/state/qlx/experiment.journal");
        const int interval = intervalOf(random);
        const int killAfter = delay(random);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // What the killed program leaves in temporary folders stays in the run's.
        env.insert(QStringLiteral("TMPDIR"), folder + QStringLiteral("/tmp"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), QString::number(kIntervals[interval]), journal});
        std::vector<TReport> reports;
        QByteArray pending;
        bool started = false;
        QString childError;
        Clock::time_point startedAt;
        const auto readChild = [&] {
            pending += child.readAllStandardOutput();
            for (qsizetype nl; (nl = pending.indexOf('\n')) >= 0;) {
                const QByteArray line = pending.left(nl);
                pending.remove(0, nl + 1);
                TReport r;
                r.at = Clock::now();
                if (line == "started") {
                    started = true;
                    startedAt = r.at;
                } else if (line.startsWith("error ")) {
                    childError = QString::fromUtf8(line.mid(6));
                } else if (parseReport(line, r)) {
                    reports.push_back(std::move(r));
                }
            }
        };
        QElapsedTimer limit;
        limit.start();
        while (!started && childError.isEmpty() && child.state() != QProcess::NotRunning && limit.elapsed() < 30000) {
            child.waitForReadyRead(50);
            readChild();
        }
        if (!started) {
            failed(QStringLiteral("the program did not start its run: %1").arg(childError));
            child.kill();
            child.waitForFinished(5000);
            continue;
        }
        while (Clock::now() < startedAt + std::chrono::milliseconds(killAfter)) {
            child.waitForReadyRead(5);
            readChild();
        }
        const Clock::time_point killedAt = Clock::now();
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        child.waitForFinished(10000);
        readChild();

        // The last report that reached us a second before the kill, and the last of all.
        const TReport* due = nullptr;
        for (const TReport& r : reports)
            if (r.at <= killedAt - std::chrono::seconds(1))
                due = &r;
        const TRecovered recovered = recover(journal, folder);
        const long long dueRows = due ? due->received : 0;
        if (!recovered.ok) {
            // Nothing to recover is right only when nothing was due.
            if (due && due->received > 0)
                failed(QStringLiteral("no experiment recovered; %1 rows were due").arg(dueRows));
        } else {
            // Every report whose rows the recovery holds must match it row for row.
            long long least = -1;
            for (const TReport& r : reports) {
                for (const auto& [name, digest] : r.columns) {
                    const auto found = recovered.columns.find(name);
                    if (found == recovered.columns.end()) {
                        failed(QStringLiteral("column %1 was not recovered").arg(name));
                        continue;
                    }
                    const std::vector<qlx::TDataItem>& rows = found->second;
                    if (&r == due && static_cast<long long>(rows.size()) < r.received)
                        failed(QStringLiteral("%1: %2 rows recovered of %3 received a second before the kill")
                                   .arg(name)
                                   .arg(rows.size())
                                   .arg(r.received));
                    if (static_cast<long long>(rows.size()) >= digest.rows &&
                        digestRows(crc32(0L, Z_NULL, 0), rows, 0, std::size_t(digest.rows)) != digest.crc)
                        failed(QStringLiteral("%1: the first %2 rows differ from the program's")
                                   .arg(name)
                                   .arg(digest.rows));
                    least = least < 0 ? static_cast<long long>(rows.size())
                                      : std::min(least, static_cast<long long>(rows.size()));
                }
            }
            if (least > 0)
                rowsRecovered += least;
        }
        if (QFile::exists(journal)) {
            const QString cuts = checkCuts(journal, random);
            if (!cuts.isEmpty())
                failed(cuts);
        }
        // How far behind the kill the recovered rows reach: the latest report they cover.
        if (recovered.ok && !reports.empty()) {
            Clock::time_point covered = startedAt;
            for (const TReport& r : reports) {
                bool all = true;
                for (const auto& [name, digest] : r.columns) {
                    const auto found = recovered.columns.find(name);
                    all = all && found != recovered.columns.end() &&
                          static_cast<long long>(found->second.size()) >= r.received;
                }
                if (all)
                    covered = r.at;
            }
            marginMs.push_back(std::chrono::duration<double, std::milli>(killedAt - covered).count());
        }
        std::printf("run %3d: %-7s killed after %4d ms: %6lld rows due, %6zu recovered (first column)%s\n", run,
                    kIntervalNames[interval], killAfter, dueRows,
                    recovered.columns.empty() ? std::size_t(0) : recovered.columns.begin()->second.size(),
                    recovered.ok ? "" : ", no journal");
        std::fflush(stdout);
        QDir(folder).removeRecursively();
    }
    std::printf("qlx-crash-campaign: %d runs, %lld rows recovered; rows recovered up to median %.0f ms, at most "
                "%.0f ms before the kill; %d failures\n",
                runs, rowsRecovered, percentile(marginMs, 0.5), percentile(marginMs, 1.0), failures);
    std::printf("qlx-crash-campaign: %s\n", failures == 0 ? "PASS" : "FAIL");
    return failures == 0 ? 0 : 1;
}
