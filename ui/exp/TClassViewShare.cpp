// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TClassViewShare.h"

#include "TfClassViewCode.h"
#include "base/TIniFile.h"
#include "classview/TShareAddress.h"
#include "engine/core/TGlobals.h"
#include "engine/core/uMsgBox.h"
#include "engine/startup/TAppObjects.h"
#include "engine/viewdata/TViewData.h"
#include "engine/workbook/TWorkBook.h"
#include "ui/views/TFGridViewForm.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include <cmath>

namespace qlx {

namespace {

constexpr quint16 kDefaultPort = 8390;
// Rows the page shows under its charts.
constexpr int kShownRows = 8;
// The state is looked at ten times a second; the copy of the table for the pupils is
// made on every third look (and at once when the run starts or ends), which keeps the
// main thread's share of a long run small.
constexpr int kTicksPerFrame = 3;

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
    connect(&m_server, &TClassViewServer::ViewersChanged, this, &TClassViewShare::viewersChanged);
    m_timer = new QTimer(this);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &TClassViewShare::Refresh);
}

TClassViewShare::~TClassViewShare()
{
    Stop();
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

bool TClassViewShare::Start(const QList<QHostAddress>& addresses, quint16 port)
{
    Stop();
    TClassViewOptions options;
    options.Addresses = addresses;
    options.Port = port;
    const QString appDir = Globals().AppDir;
    options.PageDir =
        (appDir.isEmpty() ? QCoreApplication::applicationDirPath() + u'/' : appDir) + QStringLiteral("classview");
    if (!m_server.Start(options))
        return false;
    m_address = m_server.Address(AddressToShow(m_server.BoundAddresses()));
    m_tableSent = false;
    m_ticks = 0;
    m_state = TClassRunState::Waiting;
    Refresh();
    publish(m_state);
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
    const quint16 port = SavedPort();
    if (Start(ShareableAddresses(), port)) {
        SavePort(port);
        return;
    }
    ShowError(tr("无法在端口 %1 上开始分享：端口可能已被占用。").arg(port));
}

void TClassViewShare::viewersChanged(int count)
{
    if (m_count)
        m_count->setText(tr("课堂观看：%1").arg(count));
    if (m_code)
        m_code->SetViewers(count);
}

TFGridViewForm* TClassViewShare::table() const
{
    // The table of the page in view first, else any.
    TFGridViewForm* any = nullptr;
    for (TFGridViewForm* grid : m_window.findChildren<TFGridViewForm*>()) {
        if (grid->isVisible())
            return grid;
        if (!any)
            any = grid;
    }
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
        m_lastTable.clear();
        m_server.SetTable({});
    }
    if (state == TClassRunState::Recording && !paused && m_runClock.isValid())
        m_elapsed = m_runClock.elapsed() / 1000.0;
    const bool changed = state != m_state;
    m_state = state;
    if (!m_server.IsRunning())
        return;
    if (changed || ++m_ticks >= kTicksPerFrame) {
        m_ticks = 0;
        publish(state);
    }
}

void TClassViewShare::publish(TClassRunState state)
{
    TClassViewFrame frame;
    frame.State = state;
    frame.ElapsedSeconds = m_elapsed;
    frame.Title = QCoreApplication::applicationName();
    TFGridViewForm* grid = table();
    TWorkBook* workbook = CurrentWorkBook();
    QStringList keys;
    QStringList headers;
    QString timeHeader;
    if (grid && workbook && grid->TableColumns(keys, headers, timeHeader) && !keys.isEmpty()) {
        TMDRealArray rows;
        TViewData data(workbook->Columns());
        data.Bind(keys);
        data.GetRows(rows);
        frame.TableHeader = QStringList{timeHeader} + headers;
        const std::size_t first = rows.size() > kShownRows ? rows.size() - kShownRows : 0;
        for (std::size_t r = first; r < rows.size(); ++r) {
            QStringList cells;
            for (std::size_t c = 0; c < rows[r].size(); ++c)
                cells.append(number(c == 0 ? rows[r][c] / 1e6 : rows[r][c]));
            frame.TableRows.append(cells);
        }
        for (qsizetype c = 0; c < headers.size(); ++c) {
            TClassViewMeter meter;
            meter.Name = headers[c];
            // The newest row with a value.
            for (std::size_t r = rows.size(); r > 0; --r) {
                const auto& row = rows[r - 1];
                const std::size_t column = static_cast<std::size_t>(c) + 1;
                if (column < row.size() && std::isfinite(row[column])) {
                    meter.Value = row[column];
                    meter.HasValue = true;
                    break;
                }
            }
            frame.Meters.append(meter);
            TClassViewChart chart;
            chart.Title = headers[c];
            chart.XName = timeHeader;
            chart.YName = headers[c];
            TClassViewLine line;
            line.Name = headers[c];
            line.Color = 0x00B0501F;
            line.Points.reserve(static_cast<qsizetype>(rows.size()));
            for (const TMDReal& row : rows) {
                const std::size_t column = static_cast<std::size_t>(c) + 1;
                line.Points.append(QPointF(row[0] / 1e6, column < row.size() ? row[column] : std::nan("")));
            }
            chart.Lines = {line};
            frame.Charts.append(chart);
        }
    }
    // The last rows of a run reach the table shortly after it stopped: the table is
    // offered once two looks in a row find it the same.
    if (state == TClassRunState::Ended && grid && !m_tableSent) {
        QByteArray csv = grid->CsvBytes();
        m_tableSent = !csv.isEmpty() && csv == m_lastTable;
        if (m_tableSent)
            m_server.SetTable(csv);
        m_lastTable = std::move(csv);
    }
    frame.TableReady = m_tableSent;
    m_server.Publish(frame);
}

} // namespace qlx
