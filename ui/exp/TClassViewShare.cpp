// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TClassViewShare.h"

#include "TfClassViewCode.h"
#include "base/TIniFile.h"
#include "chart/TRtAxis.h"
#include "chartview/frame/TFrame2DChart.h"
#include "engine/columns/TColumnManager.h"
#include "engine/core/TGlobals.h"
#include "engine/core/uMsgBox.h"
#include "engine/startup/TAppObjects.h"
#include "engine/viewdata/TViewData.h"
#include "engine/workbook/TView.h"
#include "engine/workbook/TWorkBook.h"
#include "ui/views/TFGridViewForm.h"
#include "ui/views/uGridExport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace qlx {

namespace {

constexpr quint16 kDefaultPort = 8390;
// Rows the page shows under its charts.
constexpr int kShownRows = 8;
// Looks (up to ten a second) between two searches of the window for its table.
constexpr int kLooksPerTableSearch = 20;

QString section()
{
    return QStringLiteral("ClassView");
}

QString number(double v)
{
    return std::isfinite(v) ? QString::number(v, 'g', 6) : QString();
}

} // namespace

TClassViewShare::TClassViewShare(QWidget& window, QStatusBar* statusBar)
    : m_window(window)
    , m_statusBar(statusBar)
{
    connect(&m_server, &TClassViewServerProxy::ViewersChanged, this, &TClassViewShare::viewersChanged);
    m_timer = new QTimer(this);
    m_timer->setInterval(m_options.UpdateIntervalFor(0));
    connect(m_timer, &QTimer::timeout, this, &TClassViewShare::Refresh);
}

TClassViewShare::~TClassViewShare()
{
    Stop();
    dropTableBuild();
}

quint16 TClassViewShare::SavedPort()
{
    TIniFile ini(Globals().SetupIniPath());
    const int port = ini.ReadInteger(section(), QStringLiteral("Port"), kDefaultPort);
    return port > 0 && port < 65536 ? static_cast<quint16>(port) : kDefaultPort;
}

void TClassViewShare::SavePort(quint16 port)
{
    TIniFile ini(Globals().SetupIniPath());
    ini.WriteInteger(section(), QStringLiteral("Port"), port);
}

bool TClassViewShare::Start(const QStringList& addresses, quint16 port)
{
    Stop();
    TClassViewSettings options;
    options.Port = port;
    const QString appDir = Globals().AppDir;
    options.PageDir =
        (appDir.isEmpty() ? QCoreApplication::applicationDirPath() + u'/' : appDir) + QStringLiteral("classview");
    if (!m_server.Start(options, addresses))
        return false;
    m_options = options;
    m_timer->setInterval(m_options.UpdateIntervalFor(0));
    m_address = m_server.ShownAddress();
    m_tableSent = false;
    m_state = TClassRunState::Waiting;
    forgetSent();
    Refresh();
    if (!m_code) {
        m_code = new TfClassViewCode(&m_window);
        m_code->setAttribute(Qt::WA_DeleteOnClose, false);
        connect(m_code, &TfClassViewCode::StopRequested, this, &TClassViewShare::Stop);
    }
    m_timer->start();
    m_code->SetAddress(m_address);
    m_code->SetViewers(0);
    m_code->show();
    if (m_statusBar && !m_count) {
        m_count = new QLabel(m_statusBar);
        m_count->setObjectName(QStringLiteral("lblClassViewers"));
        m_statusBar->addPermanentWidget(m_count);
    }
    viewersChanged(0);
    Q_EMIT RunningChanged(true);
    return true;
}

void TClassViewShare::Stop()
{
    // The table being written reads the run's columns: it ends before they can go.
    dropTableBuild();
    if (!m_server.IsRunning())
        return;
    m_server.Stop();
    m_timer->stop();
    if (m_code)
        m_code->hide();
    if (m_count) {
        if (m_statusBar)
            m_statusBar->removeWidget(m_count);
        delete m_count;
        m_count = nullptr;
    }
    m_address.clear();
    Q_EMIT RunningChanged(false);
}

void TClassViewShare::Toggle()
{
    if (m_server.IsRunning()) {
        Stop();
        return;
    }
    QString missing;
    IClassViewModule* module = ClassViewModule(&missing);
    if (!module) {
        ShowError(missing);
        return;
    }
    const quint16 port = SavedPort();
    if (Start(module->ShareableAddresses(), port)) {
        SavePort(port);
        return;
    }
    ShowError(tr("无法在端口 %1 上开始分享：端口可能已被占用。").arg(port));
}

void TClassViewShare::viewersChanged(int count)
{
    // The share looks as often as the server sends: a larger class is sent less often,
    // and a look nobody is sent would be lost work. Set only when it changes: setting
    // restarts the timer, and devices joining one after the other would put the next
    // look off again and again.
    if (const int interval = m_options.UpdateIntervalFor(count); interval != m_timer->interval())
        m_timer->setInterval(interval);
    if (m_count)
        m_count->setText(tr("课堂观看：%1").arg(count));
    if (m_code)
        m_code->SetViewers(count);
}

TFGridViewForm* TClassViewShare::table()
{
    // Searching the whole window is most of a look's cost: the table found is kept
    // and looked for again only every couple of seconds (a page switched to shows
    // its own table soon enough) or when it is gone.
    if (m_grid && ++m_gridLooks < kLooksPerTableSearch)
        return m_grid;
    m_gridLooks = 0;
    // The table of the page in view first, else any.
    TFGridViewForm* any = nullptr;
    for (TFGridViewForm* grid : m_window.findChildren<TFGridViewForm*>()) {
        if (grid->isVisible()) {
            m_grid = grid;
            return grid;
        }
        if (!any)
            any = grid;
    }
    m_grid = any;
    return any;
}

void TClassViewShare::Refresh()
{
    const TRunFlags flags = m_runState ? m_runState() : TRunFlags{};
    const bool running = flags.Running;
    const bool paused = flags.Paused;
    const TClassRunState state =
        running ? TClassRunState::Recording : (flags.Ended ? TClassRunState::Ended : TClassRunState::Waiting);
    if (state == TClassRunState::Recording && m_state != TClassRunState::Recording) {
        m_runClock.start();
        m_elapsed = 0;
        m_tableSent = false;
        dropTableBuild();
        m_server.SetTable({});
        // A new run fills its columns and lines from the start: all is read again.
        m_rows.reset();
        m_lines.clear();
    }
    if (state == TClassRunState::Recording && !paused && m_runClock.isValid())
        m_elapsed = m_runClock.elapsed() / 1000.0;
    m_state = state;
    m_endedLooks = state == TClassRunState::Ended ? m_endedLooks + 1 : 0;
    if (!m_server.IsRunning())
        return;
    // Nobody follows: nothing is read or handed over. The first viewer's look reads
    // on from where the last one stopped.
    if (m_server.ViewerCount() == 0 && m_published)
        return;
    publish(state, state == TClassRunState::Recording && !paused);
}

void TClassViewShare::forgetSent()
{
    m_rows.reset();
    m_rowsBook = nullptr;
    m_rowKeys.clear();
    m_header.clear();
    m_tail.clear();
    m_meters.clear();
    m_lines.clear();
    m_charts.clear();
    m_chartsPage = nullptr;
    m_lastShape = TClassViewFrame();
    m_published = false;
}

QWidget* TClassViewShare::sheet()
{
    if (!m_pages)
        m_pages = m_window.findChild<QTabWidget*>(QStringLiteral("pgcLayouts"));
    QWidget* current = m_pages ? m_pages->currentWidget() : nullptr;
    return current ? current : &m_window;
}

bool TClassViewShare::takeNewRows(TFGridViewForm* grid, TClassViewFrame& frame)
{
    TWorkBook* workbook = CurrentWorkBook();
    QStringList keys;
    QStringList headers;
    QString timeHeader;
    if (!grid || !workbook || !grid->TableColumns(keys, headers, timeHeader) || keys.isEmpty()) {
        const bool had = !m_header.isEmpty();
        m_rows.reset();
        m_header.clear();
        m_tail.clear();
        m_meters.clear();
        return had;
    }
    bool changed = false;
    const QStringList header = QStringList{timeHeader} + headers;
    if (!m_rows || workbook != m_rowsBook || keys != m_rowKeys || header != m_header) {
        m_rows = std::make_unique<TViewData>(workbook->Columns());
        m_rows->Bind(keys);
        m_rowsBook = workbook;
        m_rowKeys = keys;
        m_header = header;
        m_tail.clear();
        m_meters.clear();
        for (const QString& name : headers) {
            TClassViewMeter meter;
            meter.Name = name;
            m_meters.append(meter);
        }
        changed = true;
    }
    // Read column by column: only the rows shown are laid out, and each meter finds
    // its number in its own column, however many rows came since the last look.
    TMergedRows rows;
    m_rows->GetMergedRows(rows);
    const std::size_t count = rows.Count();
    m_rowsArrived = count > 0;
    if (count > 0) {
        changed = true;
        const std::size_t first = count > kShownRows ? count - kShownRows : 0;
        const std::size_t width = rows.Width();
        std::vector<double> cells((count - first) * width);
        rows.Fill(first, count, cells.data());
        for (std::size_t r = 0; r < count - first; ++r) {
            QStringList line;
            line.reserve(static_cast<qsizetype>(width));
            for (std::size_t c = 0; c < width; ++c)
                line.append(number(cells[r * width + c]));
            m_tail.append(line);
        }
        if (m_tail.size() > kShownRows)
            m_tail.remove(0, m_tail.size() - kShownRows);
        // A column without a number in the new rows keeps the one its meter had.
        for (qsizetype c = 0; c < m_meters.size(); ++c) {
            double value = 0;
            if (rows.LastNumber(static_cast<std::size_t>(c), value)) {
                m_meters[c].Value = value;
                m_meters[c].HasValue = true;
            }
        }
    }
    frame.TableHeader = m_header;
    frame.TableRows = m_tail;
    frame.Meters = m_meters;
    return changed;
}

namespace {

bool samePoint(QPointF a, QPointF b)
{
    auto same = [](double u, double v) { return u == v || (std::isnan(u) && std::isnan(v)); };
    return same(a.x(), b.x()) && same(a.y(), b.y());
}

// Points from..to-1 of the series, a NaN y before each point a pause comes before.
void appendPoints(const TRtSeries& series, int from, int to, QList<QPointF>& out)
{
    const std::vector<int>& breaks = series.Breaks();
    auto next = std::lower_bound(breaks.begin(), breaks.end(), from);
    out.reserve(out.size() + (to - from));
    for (int i = from; i < to; ++i) {
        const double x = series.XValue(i);
        if (next != breaks.end() && *next == i) {
            if (i > 0)
                out.append(QPointF(x, std::numeric_limits<double>::quiet_NaN()));
            ++next;
        }
        out.append(QPointF(x, series.YValue(i)));
    }
}

bool sameShape(const TClassViewFrame& a, const TClassViewFrame& b)
{
    if (a.State != b.State || a.ElapsedSeconds != b.ElapsedSeconds || a.ClockRunning != b.ClockRunning ||
        a.TableReady != b.TableReady || a.Title != b.Title || a.Charts.size() != b.Charts.size())
        return false;
    for (qsizetype c = 0; c < a.Charts.size(); ++c) {
        const TClassViewChart& p = a.Charts[c];
        const TClassViewChart& q = b.Charts[c];
        if (p.Title != q.Title || p.XName != q.XName || p.XUnit != q.XUnit || p.YName != q.YName ||
            p.YUnit != q.YUnit || p.Lines.size() != q.Lines.size())
            return false;
        for (qsizetype l = 0; l < p.Lines.size(); ++l) {
            const TClassViewLine& u = p.Lines[l];
            const TClassViewLine& v = q.Lines[l];
            if (u.Id != v.Id || u.Name != v.Name || u.Color != v.Color)
                return false;
        }
    }
    return true;
}

} // namespace

bool TClassViewShare::takeCharts(TClassViewFrame& frame)
{
    bool changed = false;
    std::unordered_map<const TRtSeries*, TSentLine> kept;
    QWidget* page = sheet();
    // As with the table, searching the sheet is most of a look's cost: the charts found
    // are kept, and looked for again every couple of seconds, when the sheet changed,
    // or when one of them is gone.
    const bool gone = std::any_of(m_charts.cbegin(), m_charts.cend(), [](const auto& c) { return c.isNull(); });
    if (page != m_chartsPage || gone || ++m_chartLooks >= kLooksPerTableSearch) {
        m_chartLooks = 0;
        m_chartsPage = page;
        QList<TFrame2DChart*> found = page->findChildren<TFrame2DChart*>();
        // In reading order, as the teacher's sheet shows them: top to bottom, left to right.
        std::stable_sort(found.begin(), found.end(), [page](const QWidget* a, const QWidget* b) {
            const QPoint p = a->mapTo(page, QPoint(0, 0));
            const QPoint q = b->mapTo(page, QPoint(0, 0));
            return p.y() != q.y() ? p.y() < q.y() : p.x() < q.x();
        });
        m_charts.clear();
        for (TFrame2DChart* chart : std::as_const(found))
            m_charts.append(chart);
    }
    for (const QPointer<TFrame2DChart>& chart : std::as_const(m_charts)) {
        TSerieManager* manager = chart->Manager();
        if (!manager)
            continue;
        TClassViewChart out;
        if (chart->View())
            out.Title = chart->View()->Caption;
        bool first = true;
        bool sameY = true;
        for (int slot = 0; slot < TSerieManager::kSlots; ++slot) {
            if (!manager->IsUsed(slot))
                continue;
            const TSerieSetting& setting = manager->Setting(slot);
            TRtSeries* series = setting.Series.data();
            if (!series || !series->XData() || !series->YData() || !series->IsDrawable())
                continue;
            if (first) {
                out.XName = setting.XName;
                out.XUnit = setting.XUnit;
                out.YName = setting.YName;
                out.YUnit = setting.YUnit;
                first = false;
            } else if (setting.YName != out.YName || setting.YUnit != out.YUnit) {
                sameY = false;
            }
            const int count = std::min(series->XData()->Count(), series->YData()->Count());
            TSentLine sent;
            const auto it = m_lines.find(series);
            const bool known = it != m_lines.end() && it->second.Series == series;
            if (known)
                sent = it->second;
            else
                sent.Id = m_nextLineId++;
            sent.Series = series;
            const std::vector<int>& breaks = series->Breaks();
            const auto breaksBefore = [&](int n) {
                return static_cast<std::size_t>(std::lower_bound(breaks.begin(), breaks.end(), n) - breaks.begin());
            };
            // A line edited where it was already handed over (points deleted,
            // smoothed, a pause put in, a fit drawn anew) goes again whole.
            const bool edited =
                count < sent.Points ||
                (sent.Points > 0 &&
                 (sent.Smoothings != setting.Smoothings || breaksBefore(sent.Points) != sent.Breaks ||
                  !samePoint(sent.Last, QPointF(series->XValue(sent.Points - 1), series->YValue(sent.Points - 1)))));
            const bool whole = !known || edited;
            TClassViewLine line;
            line.Name = setting.Name;
            line.Color = static_cast<quint32>(setting.LineVisible ? setting.LineColor : setting.PointColor);
            line.Id = sent.Id;
            if (whole) {
                line.From = 0;
                appendPoints(*series, 0, count, line.Points);
                sent.Entries = line.Points.size();
                changed = true;
            } else {
                line.From = sent.Entries;
                appendPoints(*series, sent.Points, count, line.Points);
                sent.Entries += line.Points.size();
                changed = changed || !line.Points.isEmpty();
            }
            sent.Points = count;
            sent.Breaks = breaksBefore(count);
            sent.Smoothings = setting.Smoothings;
            if (count > 0)
                sent.Last = QPointF(series->XValue(count - 1), series->YValue(count - 1));
            kept[series] = sent;
            out.Lines.append(line);
        }
        if (!sameY && chart->YAxis()) {
            // Lines of different quantities: the axis says what the sheet's axis says.
            out.YName = chart->YAxis()->Caption();
            out.YUnit.clear();
        }
        frame.Charts.append(out);
    }
    m_lines = std::move(kept);
    return changed;
}

void TClassViewShare::dropTableBuild()
{
    if (m_tableBuild.valid())
        m_tableBuild.wait();
    m_tableBuild = {};
}

void TClassViewShare::offerTable(TFGridViewForm* grid)
{
    if (m_tableBuild.valid()) {
        if (m_tableBuild.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        const QByteArray csv = m_tableBuild.get();
        // Written once: a run without rows has nothing to download.
        m_tableSent = true;
        if (!csv.isEmpty())
            m_server.SetTable(csv);
        return;
    }
    // The last rows of a run reach the columns shortly after it stopped: the table is
    // written once a look after the end found none arriving.
    TWorkBook* workbook = CurrentWorkBook();
    if (m_endedLooks < 2 || m_rowsArrived || !workbook)
        return;
    QStringList keys;
    QStringList headers;
    QString timeHeader;
    if (!grid->TableColumns(keys, headers, timeHeader) || keys.isEmpty())
        return;
    // The columns are found here and held by the reader; the writing reads them under
    // their own locks, far from the window's work.
    auto rows = std::make_shared<TViewData>(workbook->Columns());
    TColumnManager& columns = workbook->Columns();
    rows->BindUnderManagerLock(keys, [&columns](const QString& name) { return columns.FindColumn(name); });
    const TCsvFormat format = grid->CsvFormat();
    QThread* mainThread = thread();
    m_tableBuild = std::async(std::launch::async, [this, rows, timeHeader, headers, format, mainThread] {
        ++m_tableBuilds;
        if (QThread::currentThread() == mainThread)
            ++m_tableBuildsOnMain;
        return BoundTableAsCsv(*rows, timeHeader, headers, format);
    });
}

void TClassViewShare::publish(TClassRunState state, bool clockRunning)
{
    TClassViewFrame frame;
    frame.State = state;
    frame.ElapsedSeconds = m_elapsed;
    frame.ClockRunning = clockRunning && m_runClock.isValid();
    frame.Title = QCoreApplication::applicationName();
    TFGridViewForm* grid = table();
    bool changed = takeNewRows(grid, frame);
    changed = takeCharts(frame) || changed;
    if (state == TClassRunState::Ended && grid && !m_tableSent)
        offerTable(grid);
    frame.TableReady = m_tableSent;
    if (m_published && !changed && sameShape(frame, m_lastShape))
        return;
    m_server.Publish(frame);
    m_published = true;
    m_lastShape = frame;
    // Let go rather than cleared: clearing a list still shared with the frame handed
    // over would allocate a new one as large.
    for (TClassViewChart& chart : m_lastShape.Charts)
        for (TClassViewLine& line : chart.Lines)
            line.Points = {};
}

} // namespace qlx
