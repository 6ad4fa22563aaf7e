// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFilter.h"

#include "ISensorLibrary.h"
#include "engine/core/TGlobals.h"
#include "engine/device/TProtocolParser.h"
#include "engine/device/TQLXComm.h"
#include "engine/sensors/uSensorIDs.h"

#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <numeric>

namespace qlx {

namespace {

constexpr int kChannels = TFrameNodes::kChannels;

bool filled(const TDataItemNode& node)
{
    return TFrameNodes::IsFilled(node);
}

// Converts a channel or slot number to an array subscript without checking it, so callers keep the
// number within the array they index.
std::size_t at(int index)
{
    return static_cast<std::size_t>(index);
}

// Sensors whose values are counts, events or already smooth: never averaged.
bool unsmoothedSensor(std::int32_t id)
{
    const TSensorIDConstants& s = SensorIDs();
    return id == s.PhotogateSensorID || id == s.DropCounterSensorID || id == s.SensorID67 || id == s.SensorID8 ||
           id == s.SensorID6 || id == s.SensorID9 || id == s.SensorID37 || id == s.RotationSensorID ||
           id == s.SensorID5;
}

// Counting sensors keep every value: thinning would lose counts.
bool undecimatedSensor(std::int32_t id)
{
    const TSensorIDConstants& s = SensorIDs();
    return id == s.PhotogateSensorID || id == s.DropCounterSensorID || id == s.SensorID67;
}

// The comparison is made on the values scaled by 1000 in extended precision, as
// the trigger dialog's thresholds were always compared.
bool ruleMet(std::int32_t rule, double value, double threshold)
{
    // Rule 0 means "at or above" and rule 1 means "at or below". For example, a value of 2.5
    // against a threshold of 2.5 gives 2500 against 2500, so either rule is met.
    const long double v = static_cast<long double>(value) * 1000.0L;
    const long double t = static_cast<long double>(threshold) * 1000.0L;
    if (rule == 0)
        return v >= t;
    if (rule == 1)
        return v <= t;
    // Any other rule value is never met, so a trigger with that rule never fires and an output
    // rule with it never switches on.
    return false;
}

// Averages all five entries. The callers call it only once five values have been written since the
// store was last cleared.
double mean(const std::array<double, 5>& values)
{
    return std::accumulate(values.begin(), values.end(), 0.0) / 5.0;
}

} // namespace

// The timer belongs to the thread that builds the filter. Its timeout runs OnLimitTimer there, and
// stopLimitTimer compares the calling thread against that thread.
TFilter::TFilter(TFilterContext context)
    : m_context(std::move(context))
    , m_limitTimer(std::make_unique<QTimer>())
{
    QObject::connect(m_limitTimer.get(), &QTimer::timeout, m_limitTimer.get(), [this] { OnLimitTimer(); });
}

TFilter::~TFilter() = default;

// Without a sensor library every channel reads as sensor 0, which syncToPhotogate treats as an
// empty channel.
std::int32_t TFilter::channelSensor(int channel) const
{
    return m_context.Sensors ? m_context.Sensors->GetChannelSensorID(channel) : 0;
}

// chain runs under m_chainLock and only records its side effects in after. finish then acts on
// them after the lock is released, because finish calls ResetSeen, which takes m_chainLock itself,
// and because the event handlers may call back into the filter.
TFilter::TVerdict TFilter::Judge(TFrameNodes& frame)
{
    TAfterChain after;
    TVerdict verdict = TVerdict::Drop;
    {
        std::lock_guard lock(m_chainLock);
        verdict = chain(frame, after);
    }
    finish(after);
    return verdict;
}

TFilter::TVerdict TFilter::chain(TFrameNodes& frame, TAfterChain& after)
{
    // Imported stored data were filtered by the collector when it recorded them.
    if (m_context.Settings && m_context.Settings->StoredDataOpen.load())
        return TVerdict::Keep;
    // These three steps and decimation run even while the filter is inactive, so the running
    // averages, the five-point stores and the decimation counters keep following the signal
    // through a pause.
    subtractZeroOffsets(frame);
    smooth(frame);
    fivePointSmooth(frame);
    if (m_decimation.load() > 0)
        decimate(frame);
    if (!m_active.load()) {
        // Only the first frame dropped after Pause records its latest node time. Resume hands that
        // time back, and later dropped frames leave it unchanged.
        if (m_pausing && !m_pauseDropped) {
            m_pauseDropped = true;
            m_pauseTime = 0;
            frame.ForEachFilled(
                [this](int, const TDataItemNode& node) { m_pauseTime = std::max(m_pauseTime, node.Time); });
        }
        return TVerdict::Drop;
    }
    if (m_gdmTrigger.load())
        syncToPhotogate(frame);
    if (m_trigger.Enabled) {
        const TVerdict verdict = checkTrigger(frame);
        if (verdict != TVerdict::Keep)
            return verdict;
    }
    // The limits count from the trigger: what was kept from before it comes on top.
    applyOutputRule(frame, after);
    // A frame that fails the point limit also deactivates the filter. A frame that fails the time
    // limit leaves the filter active.
    if (m_pointLimit.load() > 0 && !checkPointLimit(frame, after))
        return TVerdict::Drop;
    if (m_timeLimit.load() > 0 && !checkTimeLimit(frame, after))
        return TVerdict::Drop;
    // A single shot counts what actually reaches the columns, so a frame that a
    // later step drops does not end the shot without a point.
    if (m_singleShot.load())
        markDelivered(frame, after);
    return TVerdict::Keep;
}

// Offsets are indexed from 0 while channels count from 1. An entry that is invalid or zero is
// skipped. For example, an offset of 0.2 turns 1.5 into 1.3 in both rows.
void TFilter::subtractZeroOffsets(TFrameNodes& frame) const
{
    if (!m_context.Settings)
        return;
    for (int ch = 1; ch <= kChannels; ++ch) {
        const TZeroOffsetEntry& entry = m_context.Settings->ZeroOffsetTable[at(ch - 1)];
        if (!entry.Valid || entry.Offset == 0.0)
            continue;
        if (filled(frame.Node(ch)))
            frame.Node(ch).Value -= entry.Offset;
        if (filled(frame.SecondRow(ch)))
            frame.SecondRow(ch).Value -= entry.Offset;
    }
}

// Applies a running average that weights the history 9 to 1. For example, a last value of 10 and a
// new reading of 20 give (90 + 20) / 10 = 11. Without Settings the index reads as 0, so averaging
// applies.
void TFilter::smooth(TFrameNodes& frame)
{
    const int index = m_context.Settings ? m_context.Settings->SamplingIndex.load() : 0;
    for (int ch = 1; ch <= kChannels; ++ch) {
        TDataItemNode& node = frame.Node(ch);
        if (!filled(node))
            continue;
        // A different sensor on the channel starts a fresh history, so the old sensor's level does
        // not bleed into the new one's values.
        if (node.SensorID != m_stateSensor[at(ch)]) {
            m_stateSensor[at(ch)] = node.SensorID;
            m_seenValue[at(ch)] = false;
        }
        // Intervals of 0.1 s and longer are not averaged.
        if (index < 6 && !unsmoothedSensor(node.SensorID)) {
            // The first reading seeds the history, so the first averaged value equals the reading
            // itself.
            if (!m_seenValue[at(ch)]) {
                m_seenValue[at(ch)] = true;
                m_lastValue[at(ch)] = node.Value;
            }
            node.Value = (m_lastValue[at(ch)] * 9.0 + node.Value) / 10.0;
        }
        // A photogate's latest level is the one after its edge.
        const TDataItemNode& second = frame.SecondRow(ch);
        // The stored level is kept for every filled channel, averaged or not, because
        // syncToPhotogate fills channels with it.
        m_lastValue[at(ch)] = filled(second) ? second.Value : node.Value;
    }
}

// The stores are keyed by the node's Position, not by the channel. Until five values have arrived
// a value passes unchanged. On the fifth value, firstStage[4] becomes the mean of raw values 1 to
// 5, and the output is the mean of raw values 1 to 4 and that mean. From then on, every firstStage
// slot holds a mean.
void TFilter::fivePointSmooth(TFrameNodes& frame)
{
    for (int ch = 1; ch <= kChannels; ++ch) {
        TDataItemNode& node = frame.Node(ch);
        const int p = node.Position;
        if (!filled(node) || p < 1 || p > kChannels)
            continue;
        TFivePointStore& store = m_fivePoint[at(p)];
        // Any other sensor at that position empties the store, so a SensorID17 that is plugged in
        // again starts over from five fresh values.
        if (node.SensorID != SensorIDs().SensorID17) {
            store.Clear();
            continue;
        }
        const std::size_t slot = static_cast<std::size_t>(store.count % 5);
        store.raw[slot] = node.Value;
        store.firstStage[slot] = node.Value;
        ++store.count;
        if (store.count >= 5) {
            store.firstStage[slot] = mean(store.raw);
            node.Value = mean(store.firstStage);
        }
    }
}

// Keeps every n-th node of each channel. With n = 3 the counter goes 1 (emptied), 2 (emptied), 3
// and back to 0 (kept), so the third node is the first one kept. Nodes at time 0 are always kept
// and do not advance the counter.
void TFilter::decimate(TFrameNodes& frame)
{
    const int n = m_decimation.load();
    for (int ch = 1; ch <= kChannels; ++ch) {
        TDataItemNode& node = frame.Node(ch);
        if (!filled(node) || undecimatedSensor(node.SensorID) || node.Time == 0)
            continue;
        if (++m_decimationCounts[at(ch)] >= n)
            m_decimationCounts[at(ch)] = 0;
        else
            TFrameNodes::Empty(node);
    }
}

// Slot 0 is not checked. Once every slot has delivered, the filter stops itself and reports the
// shot. finish then re-arms the slots through ResetSeen for the next shot.
void TFilter::markDelivered(const TFrameNodes& frame, TAfterChain& after)
{
    frame.ForEachFilled([this](int slot, const TDataItemNode&) { m_delivered[at(slot)] = true; });
    if (std::all_of(m_delivered.begin() + 1, m_delivered.end(), [](bool seen) { return seen; })) {
        m_active.store(false);
        after.singleShotDone = true;
    }
}

// A node at the socket itself gives the time directly. Otherwise, for socket 13, the ordinal is 12
// / 6 = 2. The loop skips the first channel whose library sensor is a gate and answers from the
// second one. This succeeds only if that channel's node is filled and is itself a gate.
bool TFilter::photogateEventTime(const TFrameNodes& frame, int socket, std::uint32_t& time) const
{
    const TDataItemNode& node = frame.Node(socket);
    if (filled(node)) {
        time = node.Time;
        return true;
    }
    if (socket < kFirstPhotogateSlot || socket > kLastPhotogateSlot)
        return false;
    // A photogate slot belongs to the n-th photogate on the collector (slots 7..12
    // the first, 13..18 the second ...): its events are that channel's edges.
    const int ordinal = (socket - 1) / 6;
    int seen = 0;
    for (int ch = 1; ch <= kChannels; ++ch) {
        if (!IsGateSensorID(channelSensor(ch)) || ++seen < ordinal)
            continue;
        const TDataItemNode& gate = frame.Node(ch);
        if (!filled(gate) || !IsGateSensorID(gate.SensorID))
            return false;
        time = gate.Time;
        return true;
    }
    return false;
}

// Without a valid trigger socket the frame passes unchanged. Otherwise the frame is reduced to one
// sample per new gate event.
void TFilter::syncToPhotogate(TFrameNodes& frame)
{
    const int socket = m_context.TriggerSocket ? m_context.TriggerSocket() : 0;
    if (!TSensorIndicator::IsValidSlot(socket))
        return;
    std::uint32_t eventTime = 0;
    // A collector that repeats its latest edge in every frame still gives one
    // sample per event.
    if (!photogateEventTime(frame, socket, eventTime) || (m_synced && eventTime == m_lastSyncTime)) {
        // With no new event the whole frame is emptied, so the later steps see nothing to keep.
        for (int ch = 1; ch <= kChannels; ++ch) {
            TFrameNodes::Empty(frame.Node(ch));
            TFrameNodes::Empty(frame.SecondRow(ch));
        }
        return;
    }
    m_synced = true;
    m_lastSyncTime = eventTime;
    // Each channel with a sensor gets a node at the event time. The value is the level that smooth
    // stored earlier in this same chain: the current value if the channel delivered in this frame,
    // otherwise its latest earlier one.
    for (int ch = 1; ch <= kChannels; ++ch) {
        const std::int32_t id = channelSensor(ch);
        if (id == 0)
            continue;
        const TDataItemNode& node = frame.Node(ch);
        // The gate's own rows are already at the event time.
        if (filled(node) && node.SensorID == id && node.Time == eventTime)
            continue;
        frame.Fill(ch, id, ch, eventTime, m_lastValue[at(ch)]);
        TFrameNodes::Empty(frame.SecondRow(ch));
    }
}

// Until a frame meets the rule, frames are dropped or, with points before requested, returned as
// BeforeTrigger for the caller to hold. After that, every frame's times are made relative to the
// triggering node. For example, with the trigger at 2,500,000 µs, a row at 2,600,000 becomes
// 100,000 and a row at 2,499,000 is emptied.
TFilter::TVerdict TFilter::checkTrigger(TFrameNodes& frame)
{
    // m_triggered stays set until Reset or SetTrigger, so only the first frame that meets the rule
    // is tested.
    if (!m_triggered) {
        const int ch = m_trigger.Channel;
        // Another sensor on the channel never triggers: nothing is worth holding.
        if (ch < 1 || ch > kChannels || channelSensor(ch) != m_trigger.SensorID)
            return TVerdict::Drop;
        const TDataItemNode& node = frame.Node(ch);
        // An empty node (the channel delivered nothing, or decimation removed it) is
        // no reading to compare.
        if (!filled(node) || !ruleMet(m_trigger.Rule, node.Value, m_trigger.Threshold)) {
            // A single shot is one reading at the moment asked for: no history.
            const bool hold = m_trigger.PointsBefore > 0 && !m_singleShot.load();
            return hold ? TVerdict::BeforeTrigger : TVerdict::Drop;
        }
        m_triggered = true;
        m_triggerBase = node.Time;
    }
    // The triggering frame starts at time 0; a row from before the trigger (a
    // photogate edge time) is outside the recording.
    frame.ForEachFilled([this](int, TDataItemNode& node) {
        if (node.Time < m_triggerBase)
            TFrameNodes::Empty(node);
        else
            node.Time -= m_triggerBase;
    });
    return TVerdict::Keep;
}

// The command is chosen by the old state and is sent only on a change. Because the state starts
// off, a first frame that does not meet the rule sends nothing. Channel 0 turns the rule off.
void TFilter::applyOutputRule(const TFrameNodes& frame, TAfterChain& after)
{
    const int ch = m_output.Channel;
    if (ch < 1 || ch > kChannels || channelSensor(ch) != m_output.SensorID)
        return;
    const TDataItemNode& node = frame.Node(ch);
    if (!filled(node))
        return;
    const bool state = ruleMet(m_output.Rule, node.Value, m_output.Threshold);
    if (state == m_outputState)
        return;
    after.outputCommand = QString::fromLatin1(m_outputState ? kOutputOffCommand : kOutputOnCommand);
    m_outputState = state;
}

// Counts per slot only the nodes of sensors that are not event sensors. With a limit of 100, the
// frame that carries a slot's 101st node is dropped and stops the filter. Once the limit is
// passed, the remaining slots of that frame are not counted.
bool TFilter::checkPointLimit(const TFrameNodes& frame, TAfterChain& after)
{
    const int limit = m_pointLimit.load();
    bool exceeded = false;
    frame.ForEachFilled([&](int slot, const TDataItemNode& node) {
        if (!exceeded && !IsEventSensorID(node.SensorID) && ++m_pointCounts[at(slot)] > limit)
            exceeded = true;
    });
    if (!exceeded)
        return true;
    m_active.store(false);
    after.stopTimer = true;
    after.limitReached = latchLimit();
    return false;
}

// Times are in microseconds and are truncated to milliseconds. With a limit of 5000 ms, a node at
// 5,000,999 µs passes and one at 5,001,000 µs is dropped.
bool TFilter::checkTimeLimit(const TFrameNodes& frame, TAfterChain& after)
{
    std::uint32_t latest = 0;
    frame.ForEachFilled([&latest](int, const TDataItemNode& node) {
        if (node.SensorID > 0)
            latest = std::max(latest, node.Time);
    });
    if (latest / 1000 <= m_timeLimit.load())
        return true;
    // The filter stays active: the receiver's stop resets it. Frames that arrive
    // before that are dropped without a second event.
    after.stopTimer = true;
    after.limitReached = latchLimit();
    return false;
}

// Returns true only to the first caller after Reset, so the point limit, the time limit,
// EndOfTimeRange and the timer together raise the limit event at most once per run.
bool TFilter::latchLimit()
{
    return !m_limitRaised.exchange(true);
}

void TFilter::finish(const TAfterChain& after)
{
    // The output command needs a link. Without one the output state still changes, but nothing is
    // sent.
    if (!after.outputCommand.isEmpty() && m_context.Link) {
        if (TProtocolParser* parser = m_context.Link->Parser())
            parser->SetPresetCommand(after.outputCommand);
        m_context.Link->SendCommand(20);
    }
    if (after.stopTimer)
        stopLimitTimer();
    if (after.limitReached) {
        // Each handler is copied under m_eventLock and called after the lock is released, so a
        // handler may install a new handler without blocking on the same lock.
        std::unique_lock lock(m_eventLock);
        const TEvent event = m_onLimitReached;
        lock.unlock();
        raise(event);
    }
    if (after.singleShotDone) {
        std::unique_lock lock(m_eventLock);
        const TEvent event = m_onSingleShotDone;
        lock.unlock();
        raise(event);
        ResetSeen();
    }
}

void TFilter::raise(const TEvent& event)
{
    if (event)
        event();
}

// Ends the run the same way a reached limit does, from outside the chain. It neither takes
// m_chainLock nor changes m_active.
void TFilter::EndOfTimeRange()
{
    TAfterChain after;
    after.stopTimer = true;
    after.limitReached = latchLimit();
    finish(after);
}

// Clears only per-run state. The trigger and output settings, the output state, the decimation
// factor and the limit values are left as they are. The filter is left inactive, so Resume must
// follow before frames are kept.
void TFilter::Reset()
{
    {
        std::lock_guard lock(m_chainLock);
        m_lastValue.fill(0.0);
        m_seenValue.fill(false);
        m_stateSensor.fill(0);
        m_decimationCounts.fill(0);
        for (TFivePointStore& store : m_fivePoint)
            store.Clear();
        m_triggerBase = 0;
        m_triggered = false;
        m_pointCounts.fill(0);
        m_synced = false;
        m_lastSyncTime = 0;
        m_pausing = false;
        m_pauseDropped = false;
        m_active.store(false);
        m_singleShot.store(false);
        m_limitRaised.store(false);
    }
    stopLimitTimer();
    ResetSeen();
}

// From here on every frame is dropped until Resume, and the first dropped frame's time is
// recorded.
void TFilter::Pause()
{
    std::lock_guard lock(m_chainLock);
    m_active.store(false);
    m_pausing = true;
    m_pauseDropped = false;
}

// Returns the recorded time only if a frame was actually dropped since Pause, and nothing when
// Resume follows no Pause.
std::optional<std::uint32_t> TFilter::Resume()
{
    // Under the chain's lock: a frame is either dropped before the answer is taken
    // or passes after it, so the answer never misses a dropped frame.
    std::lock_guard lock(m_chainLock);
    const bool dropped = m_pausing && m_pauseDropped;
    m_pausing = false;
    m_pauseDropped = false;
    m_active.store(true);
    if (!dropped)
        return std::nullopt;
    return m_pauseTime;
}

// The slot table is read under its own lock, which is released before m_chainLock is taken, so the
// two locks are never held together. Slot 0 and any slot above the collector channels stay marked
// as delivered.
void TFilter::ResetSeen()
{
    // Only the collector channels deliver during a run: a derived slot that holds a
    // calculator's variable receives no node, and waiting for it would never end
    // the shot.
    std::array<bool, kSlotCount + 1> delivered;
    delivered.fill(true);
    if (m_context.Slots) {
        std::shared_lock guard(m_context.Slots->SlotLock);
        for (int ch = 1; ch <= kChannels; ++ch)
            if (m_context.Slots->Slot(ch).SensorID != 0)
                delivered[at(ch)] = false;
    }
    std::lock_guard lock(m_chainLock);
    m_delivered = delivered;
}

void TFilter::SetTimeLimit(std::uint32_t ms)
{
    m_timeLimit.store(ms);
    // QTimer takes an int interval, so the value is capped at INT_MAX. 0 is stored as no time
    // limit.
    m_limitTimer->setInterval(static_cast<int>(std::min<std::uint32_t>(ms, INT_MAX)));
}

void TFilter::SetOnSingleShotDone(TEvent handler)
{
    std::lock_guard lock(m_eventLock);
    m_onSingleShotDone = std::move(handler);
}

void TFilter::SetOnLimitReached(TEvent handler)
{
    std::lock_guard lock(m_eventLock);
    m_onLimitReached = std::move(handler);
}

// The timer runs only when event sensors alone are connected. Otherwise checkTimeLimit enforces
// the limit from the frame times.
void TFilter::StartLimitTimer()
{
    // An interval of 0 is no time limit: the timer never fires.
    if (m_timeLimit.load() == 0)
        return;
    if (m_context.Sensors && OnlyEventSensorsConnected(*m_context.Sensors))
        m_limitTimer->start();
}

bool TFilter::LimitTimerActive() const
{
    return m_limitTimer->isActive();
}

// The timer stops itself, so it fires at most once per start. The sensors are checked again in
// case they have changed. The latch is taken only when a handler exists, so with no handler a
// later limit can still be reported.
void TFilter::OnLimitTimer()
{
    m_limitTimer->stop();
    if (!m_context.Sensors || !OnlyEventSensorsConnected(*m_context.Sensors))
        return;
    std::unique_lock lock(m_eventLock);
    const TEvent event = m_onLimitReached;
    lock.unlock();
    if (event && latchLimit())
        event();
}

// On another thread, such as the acquisition thread, the stop is posted to the timer's thread
// instead.
void TFilter::stopLimitTimer()
{
    QTimer* timer = m_limitTimer.get();
    if (QThread::currentThread() == timer->thread()) {
        timer->stop();
        return;
    }
    // The timer belongs to the main thread; a queued call dies with the timer.
    QMetaObject::invokeMethod(
        timer, [timer] { timer->stop(); }, Qt::QueuedConnection);
}

// An out-of-range channel or a threshold that is not finite disables the trigger with channel 0.
// PointsBefore is clamped, so -3 becomes 0. Any new setting re-arms the trigger.
void TFilter::SetTrigger(const TTriggerSettings& trigger)
{
    TTriggerSettings checked = trigger;
    if (checked.Channel < 1 || checked.Channel > kChannels || !std::isfinite(checked.Threshold)) {
        checked.Enabled = false;
        checked.Channel = 0;
    }
    checked.PointsBefore = std::clamp(checked.PointsBefore, 0, kMaxPointsBefore);
    std::lock_guard lock(m_chainLock);
    m_trigger = checked;
    m_triggered = false;
}

TTriggerSettings TFilter::Trigger() const
{
    std::lock_guard lock(m_chainLock);
    return m_trigger;
}

bool TFilter::Triggered() const
{
    std::lock_guard lock(m_chainLock);
    return m_triggered;
}

std::uint32_t TFilter::TriggerBase() const
{
    std::lock_guard lock(m_chainLock);
    return m_triggerBase;
}

// An invalid channel or threshold becomes channel 0, which switches the rule off. The output state
// is set back to off, so the next frame that meets the rule sends the on command again.
void TFilter::SetOutputRule(const TOutputRule& rule)
{
    TOutputRule checked = rule;
    if (checked.Channel < 0 || checked.Channel > kChannels || !std::isfinite(checked.Threshold))
        checked.Channel = 0;
    std::lock_guard lock(m_chainLock);
    m_output = checked;
    m_outputState = false;
}

TOutputRule TFilter::OutputRule() const
{
    std::lock_guard lock(m_chainLock);
    return m_output;
}

bool TFilter::OutputState() const
{
    std::lock_guard lock(m_chainLock);
    return m_outputState;
}

// Writes the photogate-sync flag and the trigger, taken under the chain lock through Trigger(),
// under the keys that LoadFromXml reads. The output rule and the limits are not written.
void TFilter::SaveToXml(TXML& xml, TXmlElement* element, bool)
{
    if (!element)
        return;
    const TTriggerSettings trigger = Trigger();
    xml.WriteBool(element, QStringLiteral("FilterGDMTrigger"), GDMTrigger());
    xml.WriteBool(element, QStringLiteral("Trigger_bFilter"), trigger.Enabled);
    xml.WriteInt(element, QStringLiteral("Trigger_Channel"), trigger.Channel);
    xml.WriteInt(element, QStringLiteral("Trigger_SensorID"), trigger.SensorID);
    xml.WriteFloat(element, QStringLiteral("Trigger_Value"), trigger.Threshold);
    xml.WriteInt(element, QStringLiteral("Trigger_Rule"), trigger.Rule);
    xml.WriteInt(element, QStringLiteral("Trigger_PointsBefore"), trigger.PointsBefore);
}

// Missing keys read as a disabled trigger on channel 0. Loading goes through SetTrigger, so the
// values are checked and the trigger is re-armed.
void TFilter::LoadFromXml(TXML& xml, TXmlElement* element, bool)
{
    if (!element)
        return;
    SetGDMTrigger(xml.ReadBool(element, QStringLiteral("FilterGDMTrigger"), false));
    TTriggerSettings trigger;
    trigger.Enabled = xml.ReadBool(element, QStringLiteral("Trigger_bFilter"), false);
    trigger.Channel = xml.ReadInt(element, QStringLiteral("Trigger_Channel"), 0);
    trigger.SensorID = xml.ReadInt(element, QStringLiteral("Trigger_SensorID"), 0);
    trigger.Threshold = xml.ReadFloat(element, QStringLiteral("Trigger_Value"), 0.0);
    trigger.Rule = xml.ReadInt(element, QStringLiteral("Trigger_Rule"), 0);
    trigger.PointsBefore = xml.ReadInt(element, QStringLiteral("Trigger_PointsBefore"), 0);
    SetTrigger(trigger);
}

} // namespace qlx
