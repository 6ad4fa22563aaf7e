// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TAcquireThread.h"

#include "ISensorLibrary.h"
#include "TFilter.h"
#include "base/TIniFile.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uPubFunction.h"
#include "engine/device/TProtocolParser.h"
#include "engine/device/TQLXComm.h"
#include "engine/sensors/SensorSlots.h"
#include "engine/sensors/TDataPool.h"
#include "engine/sensors/TVarNamesManager.h"
#include "engine/sensors/uSensorIDs.h"
#include "formula/TFormulaParser.h"

#include <QDebug>

#include <algorithm>
#include <array>
#include <exception>

namespace qlx {

namespace {

constexpr int kChannels = TFrameNodes::kChannels;
constexpr std::uint32_t kLevelBit = 0x80000000u;
// A stop request is answered within one poll; a read that hangs is cut off by the
// link's own read budget, so this is only a bound against a misbehaving link.
constexpr std::chrono::seconds kParkWait{5};
constexpr int kAnswerPollMs = 5;

std::size_t at(int index)
{
    return static_cast<std::size_t>(index);
}

std::uint64_t minusSaturated(std::uint64_t value, std::uint64_t amount)
{
    return value > amount ? value - amount : 0;
}

} // namespace

TAcquireThread::TAcquireThread(TCollaborators collaborators)
    : m_c(std::move(collaborators))
{
    RegisterHandlers();
    if (m_c.Link) {
        const std::uint64_t reportsBefore = m_sensorReports.load();
        m_c.Link->SendCommand(3);
        DelayWithMessages(static_cast<int>(m_c.CommandWait.count()));
        m_c.Link->Drain();
        const auto deadline = std::chrono::steady_clock::now() + m_c.AnswerWait;
        while (m_c.Link->Connected() && m_sensorReports.load() == reportsBefore &&
               std::chrono::steady_clock::now() < deadline) {
            DelayWithMessages(kAnswerPollMs);
            m_c.Link->Drain();
        }
    }
    if (m_c.Sensors && m_c.CalibrationLink)
        m_c.Sensors->SetQlxcomm(m_c.CalibrationLink);
    m_thread = std::thread([this] { execute(); });
}

TAcquireThread::~TAcquireThread()
{
    {
        std::lock_guard lock(m_gateLock);
        m_terminated = true;
    }
    m_gate.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    if (m_c.Parser) {
        m_c.Parser->SetOnData({});
        m_c.Parser->SetOnSensorInfo({});
    }
}

void TAcquireThread::RegisterHandlers()
{
    if (!m_c.Parser)
        return;
    m_c.Parser->SetOnData([this](TProtocolParser* sender, TCBDataItemArray& items) { OnFrameData(sender, items); });
    m_c.Parser->SetOnSensorInfo([this](TProtocolParser* sender, TSensorInfoList& list) { OnSensorInfo(sender, list); });
}

void TAcquireThread::execute()
{
    std::unique_lock lock(m_gateLock);
    for (;;) {
        m_parked = true;
        m_gate.notify_all();
        m_gate.wait(lock, [this] { return m_terminated || m_resumed; });
        if (m_terminated)
            return;
        m_parked = false;
        lock.unlock();
        runUntilStopped();
        lock.lock();
        m_resumed = false;
    }
}

void TAcquireThread::runUntilStopped()
{
    for (;;) {
        {
            std::lock_guard lock(m_gateLock);
            if (m_terminated)
                return;
        }
        const std::uint64_t before = m_activity.load(std::memory_order_relaxed);
        bool polled = true;
        // An exception ends the run (as a stop would), not the thread: the next run
        // must still receive data.
        try {
            if (m_c.Link)
                polled = m_c.Link->Poll();
        } catch (const std::exception& e) {
            setError(QString::fromLocal8Bit(e.what()));
            m_stopRequest.store(true);
        } catch (...) {
            setError(QStringLiteral("unknown exception in the acquisition"));
            m_stopRequest.store(true);
        }
        if (!polled && m_c.Link && !m_c.Link->Connected()) {
            // The line is gone: no stop command can reach the collector any more.
            setError(m_linkLostText);
            m_stopRequest.store(true);
            return;
        }
        if (m_stopRequest.exchange(false)) {
            endRun();
            return;
        }
        if (m_activity.load(std::memory_order_relaxed) == before)
            waitIdle();
    }
}

void TAcquireThread::endRun()
{
    m_stopRequest.store(true);
    if (!m_c.Link)
        return;
    try {
        m_c.Link->EndRun(m_c.StopQuiet, m_c.StopLimit, [this] { return m_sensorReports.load(); });
    } catch (const std::exception& e) {
        setError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        // The collector stops on its own when the line is gone.
    }
}

void TAcquireThread::setError(const QString& message)
{
    std::lock_guard lock(m_gateLock);
    if (m_lastError.isEmpty())
        m_lastError = message.isEmpty() ? QStringLiteral("the acquisition ended by an error") : message;
}

void TAcquireThread::waitIdle()
{
    std::unique_lock lock(m_gateLock);
    m_gate.wait_for(lock, m_c.PollPause, [this] { return m_terminated || m_stopRequest.load(); });
}

void TAcquireThread::RequestStop()
{
    {
        std::lock_guard lock(m_gateLock);
        m_stopRequest.store(true);
    }
    m_gate.notify_all();
}

void TAcquireThread::SendPrepare()
{
    awaitLinkOwnership();
    if (m_c.Link)
        m_c.Link->SendCommand(3);
}

void TAcquireThread::Start(int samplingIndex)
{
    awaitLinkOwnership();
    {
        std::lock_guard lock(m_gateLock);
        m_lastError.clear();
    }
    m_linkLostText = LangTexts().UUSBCOMM_LinkLostRun;
    m_stopRequest.store(false);
    m_currentTime.store(0);
    m_haveOrigin = false;
    m_origin = 0;
    // Room for the frames a trigger keeps from before it is made here, on the main
    // thread, so that holding them costs the acquisition no allocation.
    const TTriggerSettings trigger = m_c.Filter ? m_c.Filter->Trigger() : TTriggerSettings{};
    const int before = trigger.Enabled ? trigger.PointsBefore : 0;
    m_beforeTrigger.Reset(before);
    m_triggerShift = 0;
    const std::size_t nodes = static_cast<std::size_t>(before + 1) * TPreTriggerRing::kNodesPerFrame;
    if (m_accepted.capacity() < nodes)
        m_accepted.reserve(nodes);
    if (m_c.Parser)
        m_c.Parser->SetSamplingIndex(samplingIndex);
    if (m_c.Link) {
        bool sent = m_c.Link->SendCommand(4);
        std::this_thread::sleep_for(m_c.CommandWait);
        // A run holds only its own samples: whatever the last run left on the line
        // goes now, while a sensor report among it still reaches the slots.
        m_discardFrames.store(true);
        try {
            m_c.Link->Drain();
        } catch (...) {
            m_discardFrames.store(false);
            throw;
        }
        m_discardFrames.store(false);
        sent = m_c.Link->SendCommand(5) && sent;
        if (!sent) {
            setError(m_linkLostText);
            m_stopRequest.store(true);
        }
    }
}

void TAcquireThread::SendStop()
{
    m_stopRequest.store(true);
    if (m_c.Link)
        m_c.Link->SendCommand(10);
}

void TAcquireThread::Resume()
{
    {
        std::lock_guard lock(m_gateLock);
        m_resumed = true;
    }
    m_gate.notify_all();
}

bool TAcquireThread::WaitParked(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_gateLock);
    return m_gate.wait_for(lock, timeout, [this] { return m_parked && !m_resumed; });
}

bool TAcquireThread::Parked() const
{
    std::lock_guard lock(m_gateLock);
    return m_parked && !m_resumed;
}

void TAcquireThread::awaitLinkOwnership()
{
    // A stop that the thread has not yet carried out would otherwise share the link
    // (which has no lock) between two threads.
    if (m_stopRequest.load() && !Parked())
        WaitParked(kParkWait);
}

QString TAcquireThread::LastError() const
{
    std::lock_guard lock(m_gateLock);
    return m_lastError;
}

void TAcquireThread::debugLine(int channel, const QString& line)
{
    if (channel != 1 && channel != 2)
        return;
    TGlobals& g = *m_c.Settings;
    std::lock_guard lock(g.DebugLinesLock);
    (channel == 1 ? g.DebugLinesCh1 : g.DebugLinesCh2).append(line);
}

void TAcquireThread::OnFrameData(TProtocolParser* sender, TCBDataItemArray& items)
{
    m_activity.fetch_add(1, std::memory_order_relaxed);
    if (m_discardFrames.load())
        return;
    TFrameNodes& frame = m_frame;
    frame.Clear();
    const auto first = std::find_if(items.begin(), items.end(), [](const TCBDataItem& i) { return i.SensorID != 0; });
    if (first == items.end())
        return;

    ISensorLibrary& sensors = *m_c.Sensors;
    const TSensorIDConstants& ids = SensorIDs();
    // Time keys in whole microseconds: counter x interval is exact for every index.
    m_intervalUs = SamplingIntervalMicroseconds(m_c.Settings->SamplingIndex.load());
    const std::uint64_t interval = static_cast<std::uint64_t>(m_intervalUs);
    const std::uint64_t runTime = static_cast<std::uint64_t>(first->Counter) * interval;

    // The channels' sensors, asked once: only a sensor report (never in the middle of
    // a data report) changes them, on this same thread.
    std::array<std::int32_t, kChannels + 1> channelSensor{};
    std::array<bool, kChannels + 1> special{};
    bool anySpecial = false;
    for (int ch = 1; ch <= kChannels; ++ch) {
        channelSensor[at(ch)] = sensors.GetChannelSensorID(ch);
        special[at(ch)] = IsSpecialSensorID(channelSensor[at(ch)]);
        anySpecial = anySpecial || special[at(ch)];
    }

    // Event sensors deliver through the library; a frame in which one of them has
    // nothing new is not a sample of all channels.
    bool allNew = true;
    if (anySpecial) {
        for (int ch = 1; ch <= kChannels; ++ch) {
            if (special[at(ch)] && !sensors.HaveNewData(ch)) {
                allNew = false;
                break;
            }
        }
    }
    m_currentTime.store(static_cast<std::uint32_t>(std::min(runTime, kMaxTimeKey)));

    const bool diagnostics = m_c.Settings->SaveTempDataOn;
    TProtocolParser* parser = sender ? sender : m_c.Parser;
    for (const TCBDataItem& item : items) {
        const int ch = item.Channel;
        if (item.SensorID == 0 || ch < 1 || ch > kChannels || item.SensorID != channelSensor[at(ch)])
            continue;
        if (diagnostics) {
            const QLatin1String flag(item.Flag ? "T" : "F");
            debugLine(ch, QStringLiteral("%1,%2,%3,%4").arg(ch).arg(item.Counter).arg(item.Value).arg(flag));
        }
        if (item.SensorID == ids.PhotogateSensorID) {
            // The gate timer's time of the edge, and the level after it.
            const std::uint32_t word = static_cast<std::uint32_t>(item.Value);
            const std::uint32_t eventTime = word & ~kLevelBit;
            const bool level = (word & kLevelBit) != 0;
            bool previous = false;
            if (parser) {
                TSensorInfoList& list = parser->SensorInfoList();
                if (list.size() < at(kSensorInfoListSize))
                    list.resize(at(kSensorInfoListSize));
                std::int32_t& last = list[at(ch)].LastLevel;
                previous = last != 0;
                last = level ? static_cast<std::int32_t>(kLevelBit) : 0;
            }
            frame.Fill(ch, item.SensorID, ch, eventTime, previous ? 1.0 : 0.0);
            frame.FillSecondRow(ch, item.SensorID, ch, eventTime, level ? 1.0 : 0.0);
        } else {
            const double value = sensors.MapRealValue(ch, static_cast<std::int32_t>(item.Value));
            frame.Fill(ch, item.SensorID, ch, 0, value);
            if (diagnostics)
                debugLine(ch, QStringLiteral("%1,%2").arg(ch).arg(QString::fromStdString(FloatToStr(value))));
        }
    }
    for (int ch = 1; ch <= kChannels; ++ch) {
        if (!TFrameNodes::IsFilled(frame.Node(ch)) && special[at(ch)])
            frame.Fill(ch, channelSensor[at(ch)], ch, 0, sensors.GetChannelLastValue(ch));
    }

    // The first frame after the event sensors deliver starts at time 0, and the
    // keys of the rest of the run count from there, pauses included. Keys are worked
    // out in 64 bits and never wrap below 0.
    if (anySpecial && !allNew)
        return;
    if (!m_haveOrigin) {
        m_haveOrigin = true;
        m_origin = anySpecial ? runTime : 0;
    }
    const std::uint64_t offset = m_origin;
    const std::uint64_t frameKey = minusSaturated(runTime, offset);
    // The run has outlived the 32-bit time keys: it ends as at a time limit.
    if (frameKey > kMaxTimeKey) {
        m_c.Filter->EndOfTimeRange();
        return;
    }
    for (int ch = 1; ch <= kChannels; ++ch) {
        TDataItemNode& node = frame.Node(ch);
        if (!TFrameNodes::IsFilled(node))
            continue;
        if (node.SensorID == ids.PhotogateSensorID) {
            node.Time = static_cast<std::uint32_t>(minusSaturated(node.Time, offset));
            frame.SecondRow(ch).Time = node.Time;
        } else {
            node.Time = static_cast<std::uint32_t>(frameKey);
        }
    }

    switch (m_c.Filter->Judge(frame)) {
    case TFilter::TVerdict::Keep:
        handOver(frame);
        break;
    case TFilter::TVerdict::BeforeTrigger:
        m_beforeTrigger.Push(frame, static_cast<std::uint32_t>(frameKey));
        break;
    case TFilter::TVerdict::Drop:
        break;
    }
}

void TAcquireThread::handOver(TFrameNodes& frame)
{
    m_accepted.clear();
    if (!m_beforeTrigger.Empty()) {
        // The trigger has come: the frames held before it open the run. Their keys
        // count from the first of them, and the trigger's frame lies that much later.
        const std::uint32_t first = m_beforeTrigger.OldestTime();
        const std::uint32_t trigger = m_c.Filter->TriggerBase();
        m_triggerShift = trigger > first ? trigger - first : 0;
        m_beforeTrigger.ForEach([&](const TDataItemNode& node) {
            // A photogate edge from before the first frame is outside the recording.
            if (node.Time < first)
                return;
            m_accepted.push_back(node);
            m_accepted.back().Time = node.Time - first;
        });
        m_beforeTrigger.Clear();
        // Handed over ahead of the rows, so no view shows them from the wrong zero.
        m_c.Pool->SetTimeOrigin(static_cast<std::uint32_t>(m_triggerShift));
    }
    bool outOfRange = false;
    frame.ForEachFilled([&](int, const TDataItemNode& node) {
        const std::uint64_t key = node.Time + m_triggerShift;
        if (key > kMaxTimeKey) {
            outOfRange = true;
            return;
        }
        m_accepted.push_back(node);
        m_accepted.back().Time = static_cast<std::uint32_t>(key);
    });
    // One hand-over per frame keeps the pool's lock out of the per-value path.
    if (!m_accepted.empty())
        m_c.Pool->Add(m_accepted);
    if (outOfRange)
        m_c.Filter->EndOfTimeRange();
}

void TAcquireThread::OnSensorInfo(TProtocolParser*, TSensorInfoList& list)
{
    m_activity.fetch_add(1, std::memory_order_relaxed);
    m_sensorReports.fetch_add(1);
    // Read before the lock: the file does not change with the slots.
    const TIniFile ini(m_c.Settings->LanguageDir + QStringLiteral("Sensors.ini"));
    const int channels = m_c.Settings->InterfaceType == 8 ? 6 : 4;

    std::unique_lock lock(m_c.Slots->SlotLock);
    m_c.Slots->SlotsChanged = true;
    for (int ch = 1; ch <= channels && at(ch) < list.size(); ++ch) {
        TSensorInfo& entry = list[at(ch)];
        if (!entry.IsPresent())
            continue;
        TSensorInfo& slot = m_c.Slots->Slot(ch);
        const std::int32_t id = entry.SensorID;
        if (id == slot.SensorID)
            continue;
        m_c.VarNames->ReleaseChannel(ch);
        if (id == 0) {
            slot.SensorID = 0;
            slot.Name.clear();
            slot.Description.clear();
            slot.Unit.clear();
            slot.VarName.clear();
            slot.FormatText.clear();
            continue;
        }
        const QString section = QStringLiteral("Sensor%1").arg(id);
        slot.RangeMax = ini.ReadInteger(section, QStringLiteral("MaxVal"), 3);
        slot.RangeMin = ini.ReadInteger(section, QStringLiteral("MinVal"), 0);
        slot.SensorID = id;
        slot.Name = ini.ReadString(section, QStringLiteral("SensorName"), QString());
        slot.Description.clear();
        slot.Unit = CanonicalUnitText(ini.ReadString(section, QStringLiteral("SensorUnitName"), QString()));
        // Channel variable names are numbered base variable names ("Temp" -> "Temp1").
        slot.VarName = m_c.VarNames->AssignChannelName(m_c.Sensors->SensorVarName(id), ch);
        // A format belongs here ("0.00"), not the unit.
        slot.FormatText = m_c.Sensors->FormatString(id);
        // The calibration table holds 12 points; more in the file are cut off.
        const int declared = ini.ReadInteger(section, QStringLiteral("transPointNumber"), 0);
        const int points = std::clamp(declared, 0, kMaxTransPoints);
        entry.TransPointCount = points;
        for (int i = 1; i <= points; ++i) {
            entry.TransPointAD[at(i)] = ini.ReadFloat(section, QStringLiteral("transPointAD%1").arg(i), 0.0);
            entry.TransPointValue[at(i)] = ini.ReadFloat(section, QStringLiteral("transPointValue%1").arg(i), 0.0);
        }
    }
}

} // namespace qlx
