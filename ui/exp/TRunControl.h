// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The experiment window's lower bar: sampling interval and limit, start, pause and
// resume, manual single samples, stop, the limit event, and replay of recorded runs.
//
// Threads: the handlers run on the main thread. The filter raises its limit and
// single-shot events on the acquisition thread; they are posted to the main thread
// with the run serial they belong to, and dropped when that run is over.

#include "uSamplingTables.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <vector>

namespace qlx {

class TExpWindowParts;
class TWorkBook;
struct TaReplayInfo;

class TRunControl : public QObject {
    Q_OBJECT
public:
    explicit TRunControl(TExpWindowParts& parts);
    ~TRunControl() override;

    void FillIntervalList();
    const QStringList& Intervals() const { return m_intervals; }

    // Mode radio buttons, limit and interval lists.
    void TimeModeClicked();
    void CountModeClicked();
    void RuleChanged();
    void IntervalChanged();
    void ApplySampling(const QString& intervalText);
    void UpdateButtons();
    void ApplyStoredSampling();

    void StartClicked();
    void PauseClicked();
    void HandClicked();
    void StopClicked();

    void ToReplayClicked();
    void ToCollectClicked();
    void ReplayStartClicked();
    void ReplayPauseClicked();
    void ReplayStopClicked();
    void ReplayTimerTick();
    void SpeedChanged();

    // The run serial events are checked against (it changes at every start and stop).
    int RunSerial() const { return m_runSerial.load(); }
    // The run ended without the user (the line to the collector went, or the
    // acquisition could not go on): stops it as the stop button does and says why,
    // with the acquisition's own error or else `fallback`. Nothing while idle.
    void RunEndedByItself(const QString& fallback);

    // Called on the main thread with the serial of the run that raised them.
    void LimitReached(int runSerial);
    void SingleShotDone(int runSerial);

    int TimeLimitSeconds() const { return m_timeLimitSeconds; }
    int CountLimit() const { return m_countLimit; }
    TGatherMode Mode() const;
    std::int64_t ReplayTotalMs() const { return m_replayTotal; }
    double ReplayRate() const { return m_replayRate; }
    QString SpeedHint() const;

private:
    bool connected() const;
    // The collector-model and sensor checks shared by start and manual sampling.
    bool refusedByCollectorOrSensors() const;
    void refuseWithoutLink() const;
    bool checkCalculators() const;
    // True when a new run may clear the recorded rows: when there are any, the person
    // is told and may save first (Save / Don't save / Cancel).
    bool confirmReplaceRows();
    void installFilterEvents();
    void writeDiagnosticDumps();
    // Samples with a typed value: the value of the sample just asked for, put beside
    // it once its rows are in (the sensor columns then hold more than `rowsBefore`).
    void askTypedValue(int rowsBefore);
    // The most rows any sensor column holds.
    int sampleRows() const;
    // The sampling button's caption for the mode in force.
    void showSamplingMode();
    void rebuildRule(const QStringList& rows);
    TWorkBook* workbook() const;

    TExpWindowParts& m_p;
    QStringList m_intervals;
    QString m_handCaption;
    int m_timeLimitSeconds = 0;
    int m_countLimit = 0;
    std::atomic<int> m_runSerial{0};
    std::vector<TaReplayInfo> m_replayRuns;
    std::int64_t m_replayTotal = 0;
    double m_replayRate = 1.0;
    bool m_replayEnding = false;

    // A start runs events while its commands go out (the link lets the windows
    // breathe): a stop, or the news that the run cannot go on, that comes meanwhile
    // waits until the start is through, so that it ends the whole run.
    class TStarting;
    bool m_starting = false;
    bool m_stopPending = false;
    bool m_endedPending = false;
    QString m_endedFallback;
};

} // namespace qlx
