// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LiveRig.h"

#include "engine/columns/TColumnManager.h"
#include "engine/core/TGlobals.h"
#include "engine/device/TCallDll.h"
#include "engine/device/TQLX_Ver35ProtocolParser.h"
#include "engine/device/TUSBComm.h"
#include "engine/journal/TJournalKeeper.h"
#include "engine/sensors/TCalibrationLinkAdapter.h"
#include "engine/sensors/TSensorDLLDeclare.h"
#include "engine/startup/TAppObjects.h"
#include "engine/views/TLineInfo.h"
#include "engine/workbook/TGridSerie.h"
#include "engine/workbook/TLayout.h"
#include "engine/workbook/TLayouts.h"
#include "engine/workbook/TSerieLineColor.h"
#include "engine/workbook/TView.h"
#include "engine/workbook/TViewKinds.h"
#include "engine/workbook/TWorkBook.h"
#include "tests/support/EventPump.h"
#include "tests/support/TestSupport.h"
#include "ui/exp/TExpWindowParts.h"
#include "ui/exp/TLayoutPages.h"
#include "ui/exp/TRunControl.h"
#include "ui/exp/TfMainExp.h"
#include "ui/views/TFrm1DView.h"

#include <QComboBox>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace qlxlive {

using namespace qlx;

namespace {

constexpr std::uint8_t kDataReport = 0x84;

// The real serial family, under the counting entry points below.
std::unique_ptr<TCallDll> g_real;
TTransportCount g_count;

// Passes the read through to the real library, then, only on success, scans the buffer in whole
// 64-byte slots up to the length asked for, not the length returned. For example, asked 200 gives
// slots at 0, 64 and 128; the last 8 bytes form no slot and are not looked at.
bool countedRead(std::int32_t index, void* buffer, std::int32_t* length)
{
    // Taken before the call, because the library gets the pointer and can overwrite *length with
    // the count it read.
    const std::int32_t asked = *length;
    const bool ok = g_real->EntryPoints().ReadData(index, buffer, length);
    if (ok) {
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        // The test at + 64 <= asked keeps each slot, and so its byte at + 1, inside the buffer the
        // caller sized by asked. Only slots whose second byte equals kDataReport are counted.
        for (std::int32_t at = 0; at + 64 <= asked; at += 64)
            if (bytes[at + 1] == kDataReport)
                ++g_count.dataReports;
    }
    return ok;
}

// Adds the reports still waiting upload to leftAtClose, and only when the query returns a positive
// number, before closing through the real library.
void countedClose(std::int32_t index)
{
    const std::int32_t waiting = g_real->EntryPoints().QueryBufUpload(0);
    if (waiting > 0)
        g_count.leftAtClose += waiting;
    g_real->EntryPoints().CloseDevice(index);
}

} // namespace

// Points XDG_DATA_HOME at the temporary folder, so the transport's settings come from there. The
// serial name is a path in that same folder, fixed for the rig's life, so RestartEmulator reuses
// it.
TLiveRig::TLiveRig()
{
    // The transport reads its own settings from the user's data folder: ours.
    qputenv("XDG_DATA_HOME", m_data.path().toLocal8Bit());
    m_port = m_data.filePath(QStringLiteral("ttyCollector"));
    // A new run over recorded rows asks whether to save them first: no.
    m_sink.saveAnswer = qlx::TSaveAnswer::DontSave;
}

// Undoes Start from the end: the journal (its callback reads the current workbook), the window's
// experiment, the application objects, the real library, the global paths, and last the port
// variable Start set.
TLiveRig::~TLiveRig()
{
    m_journal.reset();
    if (m_window) {
        m_window->DoneExperiment();
        m_window.reset();
    }
    // m_objects is set just before InitApplicationObjects, so the objects are freed even when
    // their start failed part way.
    if (m_objects)
        FreeApplicationObjects();
    // The link built in countTransport reaches g_real through countedRead and countedClose, so
    // g_real is freed only after the objects holding that link.
    g_real.reset();
    ReleaseGlobalPaths();
    qunsetenv("PORTLINK_SERIAL_PORT");
}

// Stores the reason for Error() and returns false, so each check can end with return fail(...).
bool TLiveRig::fail(const QString& why)
{
    m_error = why;
    return false;
}

// Leaves out Confirm and SaveChanges messages, the questions the sink answers. Every other
// recorded kind is returned in the order shown, and SoakMain fails on any of them.
QStringList TLiveRig::Told() const
{
    QStringList texts;
    for (const auto& shown : m_sink.shown)
        if (shown.kind != TMsgKind::Confirm && shown.kind != TMsgKind::SaveChanges)
            texts << shown.text;
    return texts;
}

// The counter is one file-level object, so every rig in a process shares it.
TTransportCount& TLiveRig::Transport()
{
    return g_count;
}

// Valid only after Start has created the window; before that m_window is null.
TExpWindowParts& TLiveRig::Parts() const
{
    return m_window->Parts();
}

// Each step needs the one before it: the library files, the emulator on m_port, the port variable,
// setup.ini, the application objects, the counted transport, then the window. A failure returns
// false with a reason, and the destructor still undoes a partial start.
bool TLiveRig::Start(const QStringList& sensors, const QStringList& extraEmulatorArgs)
{
    if (!m_data.isValid())
        return fail(QStringLiteral("no temporary folder"));
    const QString bin = qlxtest::binDir();
    for (const char* file : {"/libPortlink.so", "/libGaugeterm.so", "/collector-emulator"})
        if (!QFile::exists(bin + QLatin1String(file)))
            return fail(QStringLiteral("missing %1 in %2").arg(QLatin1String(file), bin));
    for (const QString& s : sensors)
        m_emulatorArgs << QStringLiteral("--sensor") << s;
    // Kept in m_emulatorArgs so RestartEmulator starts it the same way. For sensors 1:2 and 2:3
    // with extra --progress 1, this gives --sensor 1:2 --sensor 2:3 --link <port> --progress 1.
    m_emulatorArgs << QStringLiteral("--link") << m_port << extraEmulatorArgs;
    if (!m_emulator.Start(m_emulatorArgs))
        return fail(QStringLiteral("the emulator did not start"));
    // The same name the emulator got as --link, set only once it has started.
    qputenv("PORTLINK_SERIAL_PORT", m_port.toLocal8Bit());

    const QString user = m_data.path() + QStringLiteral("/qlx");
    QDir().mkpath(user);
    // setup.ini gets its path from InitGlobalPaths, and it must be written before
    // InitApplicationObjects reads it.
    InitGlobalPaths(bin, user);
    QFile setup(Globals().SetupIniPath());
    if (!setup.open(QIODevice::WriteOnly) || setup.write("[Config]\r\nInterface=2\r\n") < 0)
        return fail(QStringLiteral("cannot write setup.ini"));
    setup.close();
    m_objects = true;
    if (InitApplicationObjects() != TStartupResult::Ready)
        return fail(QStringLiteral("the program's objects did not start"));
    // Replaces the link InitApplicationObjects built, so reads are counted from the first
    // connection on.
    countTransport();

    m_window = std::make_unique<TfMainExp>();
    m_window->resize(1024, 700);
    m_window->show();
    m_window->Setup();
    if (!CurrentWorkBook())
        return fail(QStringLiteral("no workbook"));
    if (!LinkUp())
        return fail(QStringLiteral("the link did not come up"));
    return true;
}

// The sensor library is detached and the calibration adapter dropped before the link itself, since
// both refer to it. Then a new link is built over a copy of the real entry points, with ReadData
// and CloseDevice replaced. The parser and adapter are attached again, and the link connects as
// start-up does.
void TLiveRig::countTransport()
{
    // The program's link again, over the same library with its reads and closes
    // counted on the way.
    TAppObjects& app = App();
    if (app.SensorDll && app.SensorDll->IsLoaded())
        app.SensorDll->SetQlxcomm(nullptr);
    app.CalibrationLink.reset();
    app.LinkObject.reset();
    g_real = std::make_unique<TCallDll>(TCallDll::DefaultLibraryPath(), Globals().InterfaceType);
    // A copy: the entries left alone still go straight to the library loaded in g_real.
    TPortlinkEntryPoints counted = g_real->EntryPoints();
    counted.ReadData = countedRead;
    counted.CloseDevice = countedClose;
    app.LinkObject = std::make_unique<TUSBComm>(std::make_unique<TCallDll>(counted), nullptr);
    app.LinkObject->SetParser(app.LinkParser.get());
    app.CalibrationLink = std::make_unique<TCalibrationLinkAdapter>(*app.LinkObject, *app.LinkParser);
    ConnectAtStartup(*app.LinkObject);
}

void TLiveRig::KeepJournal()
{
    // The lambda calls CurrentWorkBook each time, so the keeper follows whichever workbook is
    // current instead of holding one pointer.
    m_journal = std::make_unique<TJournalKeeper>(m_data.filePath(QStringLiteral("state/qlx/experiment.journal")),
                                                 [] { return CurrentWorkBook(); });
}

// Kills first, so the new emulator can take the same serial name from m_emulatorArgs.
bool TLiveRig::RestartEmulator()
{
    m_emulator.Kill();
    return m_emulator.Start(m_emulatorArgs);
}

bool TLiveRig::PumpUntil(const std::function<bool()>& done, int ms)
{
    return qlxtest::pumpUntil(done, ms);
}

void TLiveRig::Pump(int ms)
{
    // A condition that never holds makes pumpUntil run the event loop for the full ms.
    qlxtest::pumpUntil([] { return false; }, ms);
}

bool TLiveRig::LinkUp() const
{
    return App().LinkObject && App().LinkObject->Connected();
}

// Waits up to 5 s for two columns, since the table, both chart lines and both meters use columns 0
// and 1. It then adds a FOUR layout with four views, plots each column against its timestamp,
// gives each meter one column and brings the page to the front.
bool TLiveRig::ShowTableChartAndMeters()
{
    TWorkBook* wb = CurrentWorkBook();
    if (!wb)
        return fail(QStringLiteral("no workbook"));
    if (!PumpUntil([wb] { return wb->Columns().GetColumnList().size() >= 2; }, 5000))
        return fail(QStringLiteral("the sensors did not become columns"));
    const std::vector<TColumnListEntry> columns = wb->Columns().GetColumnList();

    auto layout = std::make_unique<TLayout>();
    // Read before the layout is moved into the workbook, because each view refers to the layout by
    // this index.
    layout->Index = wb->Layouts().NextIndex();
    layout->Name = QStringLiteral("Live");
    layout->Type = QStringLiteral("FOUR");
    const int index = layout->Index;
    wb->AddLayout(std::move(layout));
    const std::pair<QString, const char*> views[] = {{kViewTypeGrid, "LEFTTOP"},
                                                     {kViewType2D, "LEFTBOTTOM"},
                                                     {QStringLiteral("DIGITAL"), "RIGHTTOP"},
                                                     {QStringLiteral("ANGLE"), "RIGHTBOTTOM"}};
    QString chart;
    for (const auto& [type, place] : views) {
        std::unique_ptr<TView> view = wb->NewView();
        view->Type = type;
        view->LayoutIndex = index;
        view->Position = QLatin1String(place);
        // The name joins type and place, e.g. DIGITALRIGHTTOP. The chart's name is kept for
        // AddLine.
        view->Name = type + QLatin1String(place);
        if (type == kViewType2D)
            chart = view->Name;
        // The table lists the two sensor columns, as a teacher's table of the run does.
        if (type == kViewTypeGrid) {
            auto serie = std::make_unique<TGridSerie>(wb->Columns());
            for (std::size_t i = 0; i < 2; ++i)
                serie->GridColumns.append(columns[i].Column->VarName());
            view->AddSerie(std::move(serie));
        }
        if (!wb->AddView(std::move(view)))
            return fail(QStringLiteral("the %1 view was not added").arg(type));
    }
    // The colour advances after each line, so the two lines differ.
    TSerieLineColor colors;
    for (int i = 0; i < 2; ++i) {
        const QString var = columns[static_cast<std::size_t>(i)].Column->VarName();
        TLineInfo line = InitLineInfo();
        line.LineColor = line.PointColor = colors.CurrentColor();
        colors.NextColor();
        line.Name = QStringLiteral("t-") + var;
        // For a column named a, the line is named t-a and plots a against timestamp@a.
        if (!wb->AddLine(chart, line.Name, line, QStringLiteral("timestamp@") + var, var))
            return fail(QStringLiteral("no chart line for %1").arg(var));
    }
    // The meters are found among the window's child widgets, and exactly two are required.
    const QList<TFrm1DView*> meters = m_window->findChildren<TFrm1DView*>();
    if (meters.size() != 2)
        return fail(QStringLiteral("%1 meters instead of two").arg(meters.size()));
    meters[0]->SelectColumn(0);
    meters[1]->SelectColumn(1);
    // The page is brought forward only if the window has one for this layout. The 300 ms pump then
    // lets the views draw.
    if (QWidget* page = Parts().Pages->PageOf(index))
        Parts().pgcLayouts->setCurrentWidget(page);
    Pump(300);
    return true;
}

// RuleChanged is called before the interval is looked up. intervalIndex indexes Run->Intervals(),
// not the combo box, and its text is searched for in cbShowFreq. An index past that list yields an
// empty text, and a text not found fails.
bool TLiveRig::ChooseSampling(int limitRow, int intervalIndex)
{
    TExpWindowParts& p = Parts();
    p.rbTime->click();
    p.cbRule->setCurrentIndex(limitRow);
    p.Run->RuleChanged();
    const int row = p.cbShowFreq->findText(p.Run->Intervals().value(intervalIndex));
    if (row < 0)
        return fail(QStringLiteral("interval %1 is not offered").arg(intervalIndex));
    p.cbShowFreq->setCurrentIndex(row);
    p.Run->IntervalChanged();
    return true;
}

// One entry per column of the current workbook, in column order; empty without a workbook.
std::vector<long long> TLiveRig::SensorRows() const
{
    std::vector<long long> rows;
    if (TWorkBook* wb = CurrentWorkBook())
        for (const TColumnListEntry& entry : wb->Columns().GetColumnList())
            rows.push_back(entry.Column->ItemCount());
    return rows;
}

// Polls every 20 ms, and any change in the counts restarts the quiet timer. It returns once the
// counts have held for quietMs, or after limitMs in all. With the defaults, rows changing for 2 s
// return about 2.4 s after the call.
std::vector<long long> TLiveRig::SettledRows(int quietMs, int limitMs) const
{
    QElapsedTimer total;
    total.start();
    std::vector<long long> last = SensorRows();
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < quietMs && total.elapsed() < limitMs) {
        Pump(20);
        std::vector<long long> now = SensorRows();
        if (now != last) {
            last = std::move(now);
            quiet.restart();
        }
    }
    return last;
}

// The second field of /proc/self/statm is the resident page count, multiplied here by the page
// size, e.g. 25000 pages of 4096 bytes give 102400000. The result is -1 if the file cannot be read
// or has fewer than two fields.
long long TLiveRig::ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return -1;
    return fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE);
}

// Counts the emulator's stopped events before the click, so only a newer one answers this stop;
// the newest is taken. Without one within limitMs, EventValue gets an empty text.
long long TLiveRig::StopRun(int limitMs)
{
    // The emulator's "stopped" reports so far.
    const auto stops = [this] {
        QStringList found;
        for (const QString& e : m_emulator.Events())
            if (e.startsWith(QLatin1String("stopped")))
                found << e;
        return found;
    };
    const qsizetype before = stops().size();
    Parts().BtnStop->click();
    QString stopped;
    PumpUntil(
        [&] {
            const QStringList found = stops();
            if (found.size() > before)
                stopped = found.back();
            return !stopped.isEmpty();
        },
        limitMs);
    return qlxtest::EventValue(stopped, QStringLiteral("samples"));
}

// A local loop ended by a single-shot timer. A due time already passed gives a 0 ms timer, which
// fires as soon as the loop runs.
void RunEventLoopUntil(const QElapsedTimer& clock, qint64 dueMs)
{
    QEventLoop loop;
    QTimer wake;
    wake.setSingleShot(true);
    QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
    wake.start(static_cast<int>(std::max<qint64>(0, dueMs - clock.elapsed())));
    loop.exec();
}

// User plus system time, each timeval turned into seconds.
double ProcessCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Divides by 1048576, so 1048576 bytes give 1.0.
double Mib(long long bytes)
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

void UseOffscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Each option takes a value n that defaults to its fallback, and the fallback also appears in its
// help. Values are read back through added in the options' order; toInt turns a value that is not
// a whole number into 0. process ends the program for --help and for unknown options.
std::vector<int> ParseNumberOptions(const QCoreApplication& app, const QString& description,
                                    const std::vector<TNumberOption>& options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    std::vector<QCommandLineOption> added;
    for (const TNumberOption& o : options) {
        added.emplace_back(o.name, o.help + QStringLiteral(" (default %1)").arg(o.fallback), QStringLiteral("n"),
                           QString::number(o.fallback));
        parser.addOption(added.back());
    }
    parser.process(app);
    std::vector<int> values;
    values.reserve(added.size());
    for (const QCommandLineOption& o : added)
        values.push_back(parser.value(o).toInt());
    return values;
}

TMeasuredApplication::TMeasuredApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{ }

// Times only outermost events on the main thread. Nested deliveries already fall inside the outer
// one's time, and other threads' events pass straight through.
bool TMeasuredApplication::notify(QObject* receiver, QEvent* event)
{
    // Events of other threads (the class view's server, the data threads) come here
    // too: they are not the main thread's work, and the counters are the main
    // thread's alone.
    if (m_depth > 0 || QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    // Taken first: the event may free its receiver (a deferred delete).
    const int type = event->type();
    // Read before delivery for the same reason as the type.
    const char* receiverClass = receiver->metaObject()->className();
    QElapsedTimer clock;
    clock.start();
    ++m_depth;
    // The guard lowers m_depth on the way out, even when notify throws.
    struct TDepth {
        int& depth;
        ~TDepth() { --depth; }
    } depth{m_depth};
    const bool result = QApplication::notify(receiver, event);
    // A 3 ms handler adds 3000000 to m_busyNs, and it also counts as the longest if it beats
    // m_longestNs.
    const std::int64_t ns = clock.nsecsElapsed();
    m_busyNs += ns;
    if (ns > m_longestNs) {
        m_longestNs = ns;
        m_longestWhat = QStringLiteral("%1, event type %2").arg(QLatin1String(receiverClass)).arg(type);
    }
    return result;
}

// Returns the longest handler in ms with its description and clears both, so the next call covers
// only later events.
std::pair<double, QString> TMeasuredApplication::TakeLongestEvent()
{
    const double ms = static_cast<double>(std::exchange(m_longestNs, 0)) / 1e6;
    return {ms, std::exchange(m_longestWhat, QString())};
}

// app is held by reference, so the application must outlive the meter.
struct TStallMeter::Impl {
    explicit Impl(const TMeasuredApplication& application)
        : app(application)
    { }
    const TMeasuredApplication& app;
    QTimer timer;
    QElapsedTimer clock;
    std::int64_t intervalNs = 0;
    std::int64_t lastNs = 0;
    std::int64_t lastBusyNs = 0;
    TStalls stalls;
};

// On each tick, the time past the interval is the lateness, and the program's own part is the busy
// time added since the last tick, capped at the lateness. With a 10 ms interval, a tick 35 ms
// after the last is 25 ms late. Handlers that ran 8 ms make 8 ms its own, and handlers that ran 40
// ms make 25 ms.
TStallMeter::TStallMeter(const TMeasuredApplication& app, int intervalMs)
    : m_impl(std::make_unique<Impl>(app))
{
    Impl& m = *m_impl;
    m.intervalNs = static_cast<std::int64_t>(intervalMs) * 1000000;
    m.timer.setTimerType(Qt::PreciseTimer);
    m.timer.setInterval(intervalMs);
    QObject::connect(&m.timer, &QTimer::timeout, [&m] {
        const std::int64_t now = m.clock.nsecsElapsed();
        const std::int64_t busy = m.app.BusyNs();
        const std::int64_t late = now - m.lastNs - m.intervalNs;
        if (late > 0) {
            const std::int64_t own = std::min(late, busy - m.lastBusyNs);
            m.stalls.longestMs = std::max(m.stalls.longestMs, static_cast<double>(late) / 1e6);
            m.stalls.ownMs = std::max(m.stalls.ownMs, static_cast<double>(own) / 1e6);
        }
        m.lastNs = now;
        m.lastBusyNs = busy;
    });
    // The clock starts here at zero, matching lastNs, so the first tick is measured from
    // construction.
    m.clock.start();
    m.lastBusyNs = app.BusyNs();
    m.timer.start();
}

// Defined here, where Impl is complete, so the unique_ptr can delete it.
TStallMeter::~TStallMeter() = default;

// Returns both maxima since the last call and resets them to zero.
TStallMeter::TStalls TStallMeter::Take()
{
    return std::exchange(m_impl->stalls, TStalls{});
}

} // namespace qlxlive
