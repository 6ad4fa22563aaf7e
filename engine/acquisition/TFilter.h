// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The sample filter: the chain of per-frame decisions between the acquisition and
// the data pool. It removes channel zero offsets, smooths fast-sampled values, thins
// the sample rate, samples every channel at photogate events, waits for a threshold
// trigger, switches the collector's output by a threshold rule, takes single manual
// samples and ends the run at a point or time limit.
//
// Threads: Accept runs on the acquisition thread (on the main thread while stored
// data are imported); settings, Reset and the limit timer belong to the main thread.
// The switches that change during a run are atomic; the chain's own state is
// guarded by a lock that Accept and Reset hold. Events, the output command and the
// timer are dealt with after that lock is released, so an event receiver may call
// straight back into the filter.

#include "TFrameNodes.h"
#include "engine/core/LockOrder.h"
#include "engine/core/uAppXML.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QTimer;

namespace qlx {

class ISensorLibrary;
class TQLXComm;
struct TGlobals;

// The threshold rule of the trigger and of the output switching.
struct TTriggerSettings {
    bool Enabled = false;
    std::int32_t Channel = 0;  // 1..6
    std::int32_t SensorID = 0; // the sensor expected on the channel
    double Threshold = 0.0;
    std::int32_t Rule = 0; // 0: value >= threshold, 1: value <= threshold, other: never
    // Frames sampled before the condition was met that are kept, ahead of time zero
    // (0: recording starts at the trigger).
    std::int32_t PointsBefore = 0;
};

struct TOutputRule {
    std::int32_t Channel = 0; // 0 = off
    std::int32_t SensorID = 0;
    double Threshold = 0.0;
    std::int32_t Rule = 0;
};

// What the filter reads around it.
struct TFilterContext {
    // StoredDataOpen, SamplingIndex and the zero-offset table.
    TGlobals* Settings = nullptr;
    // Which slots hold a sensor (single shots wait for them).
    TSensorIndicator* Slots = nullptr;
    std::shared_ptr<ISensorLibrary> Sensors;
    // The output rule's command goes out through this link and its parser; null:
    // no command is sent.
    TQLXComm* Link = nullptr;
    // The photogate manager's trigger slot (0 = none); empty: none.
    std::function<int()> TriggerSocket;
};

class TFilter : public IXmlStorable {
public:
    using TEvent = std::function<void()>;

    // What becomes of a frame: dropped, kept, or, while a trigger that keeps the
    // points before it waits, held by the caller until the trigger comes.
    enum class TVerdict { Drop, Keep, BeforeTrigger };
    // The most points a trigger keeps from before it.
    static constexpr std::int32_t kMaxPointsBefore = 10000;

    // The collector's output commands of the output switching rule.
    static constexpr const char* kOutputOffCommand = "270229";
    static constexpr const char* kOutputOnCommand = "28022A";

    // Active, no limits, trigger off. Create on the main thread (the limit timer
    // lives there).
    explicit TFilter(TFilterContext context);
    ~TFilter() override;
    TFilter(const TFilter&) = delete;
    TFilter& operator=(const TFilter&) = delete;

    static QString ElementName() { return QStringLiteral("Filter"); }

    // Runs the chain over one frame, changing its nodes in place; true keeps it.
    bool Accept(TFrameNodes& frame) { return Judge(frame) == TVerdict::Keep; }
    // The same, telling a frame from before the trigger apart from a dropped one. A
    // frame from before the trigger keeps its run times; the frames kept from the
    // trigger on have the trigger's run time (TriggerBase) taken off theirs.
    TVerdict Judge(TFrameNodes& frame);
    // The run's time keys no longer fit in 32 bits: ends the run the way the time
    // limit does (the limit event, once, and the timer off).
    void EndOfTimeRange();

    // Before each run and at stop: every store and counter emptied, trigger not
    // triggered, inactive, single shot off, the limit timer off, then ResetSeen.
    void Reset();
    // A single shot waits for every collector channel that holds a sensor.
    void ResetSeen();

    void SetActive(bool active) { m_active.store(active); }
    // The user's pause: frames are dropped from now on, and the time of the first
    // one dropped is kept. Resume lets frames pass again and answers that time, or
    // nothing when the pause dropped no frame. Main thread.
    void Pause();
    std::optional<std::uint32_t> Resume();
    bool Active() const { return m_active.load(); }
    void SetSingleShot(bool singleShot) { m_singleShot.store(singleShot); }
    bool SingleShot() const { return m_singleShot.load(); }
    void SetPointLimit(int points) { m_pointLimit.store(points); }
    int PointLimit() const { return m_pointLimit.load(); }
    // Keeps one value in n (0: all).
    void SetDecimation(int n) { m_decimation.store(n); }
    int Decimation() const { return m_decimation.load(); }
    // Samples every channel at the photogate events of the photogate manager's
    // trigger slot, and at no other time.
    void SetGDMTrigger(bool on) { m_gdmTrigger.store(on); }
    bool GDMTrigger() const { return m_gdmTrigger.load(); }
    // Milliseconds (0 = none); also the limit timer's interval. Main thread.
    void SetTimeLimit(std::uint32_t ms);
    std::uint32_t TimeLimit() const { return m_timeLimit.load(); }

    void SetOnSingleShotDone(TEvent handler);
    void SetOnLimitReached(TEvent handler);

    // Switches the limit timer on when a time limit is set and only event sensors
    // are connected (no regular frames would measure the run's length). Main thread.
    void StartLimitTimer();
    bool LimitTimerActive() const;
    // The limit timer's tick: switches it off and raises the limit event when only
    // event sensors are connected.
    void OnLimitTimer();

    // The trigger dialog's settings; a channel outside 1..6 or a threshold that is
    // not a number switches the trigger off. Clears the triggered state.
    void SetTrigger(const TTriggerSettings& trigger);
    TTriggerSettings Trigger() const;
    bool Triggered() const;
    // The run time of the frame that met the trigger's condition.
    std::uint32_t TriggerBase() const;
    // The output switching rule; a channel outside 0..6 switches it off. The output
    // state becomes off.
    void SetOutputRule(const TOutputRule& rule);
    TOutputRule OutputRule() const;
    bool OutputState() const;

    // The "Filter" section of the workbook file: the trigger settings and the
    // photogate trigger. Reading a missing section changes nothing.
    void SaveToXml(TXML& xml, TXmlElement* element, bool withData) override;
    void LoadFromXml(TXML& xml, TXmlElement* element, bool withData) override;

private:
    // What the chain leaves to be done once its lock is released.
    struct TAfterChain {
        bool stopTimer = false;
        bool limitReached = false;
        bool singleShotDone = false;
        QString outputCommand;
    };

    // Five-point smoothing keeps the last five raw values and first-stage averages;
    // the averages never look further back.
    struct TFivePointStore {
        std::array<double, 5> raw{};
        std::array<double, 5> firstStage{};
        std::int64_t count = 0;
        void Clear() { count = 0; }
    };

    TVerdict chain(TFrameNodes& frame, TAfterChain& after);
    void subtractZeroOffsets(TFrameNodes& frame) const;
    void smooth(TFrameNodes& frame);
    void fivePointSmooth(TFrameNodes& frame);
    void decimate(TFrameNodes& frame);
    void markDelivered(const TFrameNodes& frame, TAfterChain& after);
    void syncToPhotogate(TFrameNodes& frame);
    bool photogateEventTime(const TFrameNodes& frame, int socket, std::uint32_t& time) const;
    TVerdict checkTrigger(TFrameNodes& frame);
    void applyOutputRule(const TFrameNodes& frame, TAfterChain& after);
    bool checkPointLimit(const TFrameNodes& frame, TAfterChain& after);
    bool checkTimeLimit(const TFrameNodes& frame, TAfterChain& after);
    // Latches the limit: true only the first time since Reset.
    bool latchLimit();
    void finish(const TAfterChain& after);
    void stopLimitTimer();
    void raise(const TEvent& event);
    std::int32_t channelSensor(int channel) const;

    TFilterContext m_context;

    std::atomic<bool> m_active{true};
    std::atomic<bool> m_singleShot{false};
    std::atomic<int> m_pointLimit{0};
    std::atomic<int> m_decimation{0};
    std::atomic<bool> m_gdmTrigger{false};
    std::atomic<std::uint32_t> m_timeLimit{0};
    // The run's limit event has been raised (point limit, time limit, timer or the
    // end of the time range): it is raised once per run.
    std::atomic<bool> m_limitRaised{false};

    // The chain's state. Only the main thread's mailbox is taken after it
    // (engine/core/LockOrder.h).
    mutable TRankedMutex<std::mutex, TLockRank::FilterChain> m_chainLock;
    std::array<bool, kSlotCount + 1> m_delivered{};
    std::array<std::int32_t, kSlotCount + 1> m_pointCounts{};
    std::array<std::int32_t, TFrameNodes::kChannels + 1> m_decimationCounts{};
    std::array<double, TFrameNodes::kChannels + 1> m_lastValue{};
    std::array<bool, TFrameNodes::kChannels + 1> m_seenValue{};
    // The sensor each channel's smoothing state belongs to: another sensor on the
    // channel starts from its own first value.
    std::array<std::int32_t, TFrameNodes::kChannels + 1> m_stateSensor{};
    std::array<TFivePointStore, TFrameNodes::kChannels + 1> m_fivePoint{};
    TTriggerSettings m_trigger;
    bool m_triggered = false;
    std::uint32_t m_triggerBase = 0;
    TOutputRule m_output;
    bool m_outputState = false;
    // The photogate event the channels were last sampled at.
    bool m_synced = false;
    std::uint32_t m_lastSyncTime = 0;
    // The user's pause and the time of the first frame it dropped.
    bool m_pausing = false;
    bool m_pauseDropped = false;
    std::uint32_t m_pauseTime = 0;

    mutable std::mutex m_eventLock; // leaf lock
    TEvent m_onSingleShotDone;
    TEvent m_onLimitReached;

    std::unique_ptr<QTimer> m_limitTimer;
};

} // namespace qlx
