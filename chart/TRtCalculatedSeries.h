// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TRtResultLabel.h"
#include "TRtSeries.h"
#include "chart/math/RtHelpers.h"

#include <QPointer>

#include <exception>
#include <functional>
#include <memory>

namespace qlx {

class TRtCalculatedSeries;
class TRtIndexer;
class TRtLiveVector;

// A series whose points are computed from its parent series. Phase one derives
// the parameters from the parent's points inside the calculation range, phase
// two samples the curve over the display range into the series' own vectors.
// Both run from Draw, and only when something they read has changed. It lives
// in its parent's list of children, never in the graph's list of series.
class TRtCalculatedSeries : public TRtSeries, public IRtResultSource {
    Q_OBJECT
    Q_PROPERTY(bool ParentWeight READ ParentWeight WRITE SetParentWeight)
    Q_PROPERTY(bool AutoStart READ AutoStart WRITE SetAutoStart)
    Q_PROPERTY(bool AutoStop READ AutoStop WRITE SetAutoStop)
    Q_PROPERTY(bool CoupleCalculationAndDisplay READ CoupleCalculationAndDisplay WRITE SetCoupleCalculationAndDisplay)
    Q_PROPERTY(double CalculationStart READ CalculationStart WRITE SetCalculationStart)
    Q_PROPERTY(double CalculationStop READ CalculationStop WRITE SetCalculationStop)
    Q_PROPERTY(double DisplayStart READ DisplayStart WRITE SetDisplayStart)
    Q_PROPERTY(double DisplayStop READ DisplayStop WRITE SetDisplayStop)
public:
    // The error carries the series caption and ": " before the original text.
    using TRtErrorEvent = std::function<void(TRtCalculatedSeries* sender, const std::exception& error)>;

    explicit TRtCalculatedSeries(QObject* owner = nullptr);
    ~TRtCalculatedSeries() override;

    bool IsCalculated() const override { return true; }
    // Drawn against a vertical axis of its own rather than the parent's.
    virtual bool OnSecondaryAxis() const { return false; }

    TRtNotCalculatedSeries* ParentSeries() const { return m_parent.data(); }
    virtual void SetParentSeries(TRtNotCalculatedSeries* parent);
    // Picks the data sources afresh and marks everything stale.
    void BindParentData();

    TRtCustomRealVector* GetWeight() const override;
    void SetWeight(TRtCustomRealVector* vector) override;
    bool ParentWeight() const { return m_parentWeight; }
    void SetParentWeight(bool on);

    bool AutoStart() const { return m_autoStart; }
    void SetAutoStart(bool on);
    bool AutoStop() const { return m_autoStop; }
    void SetAutoStop(bool on);
    bool DisplayAutoStart() const { return m_displayAutoStart; }
    void SetDisplayAutoStart(bool on) { m_displayAutoStart = on; }
    bool DisplayAutoStop() const { return m_displayAutoStop; }
    void SetDisplayAutoStop(bool on) { m_displayAutoStop = on; }
    bool CoupleCalculationAndDisplay() const { return m_couple; }
    void SetCoupleCalculationAndDisplay(bool on);
    double CalculationStart() const { return m_calcStart; }
    void SetCalculationStart(double value);
    double CalculationStop() const { return m_calcStop; }
    void SetCalculationStop(double value);
    double DisplayStart() const { return m_displayStart; }
    void SetDisplayStart(double value);
    double DisplayStop() const { return m_displayStop; }
    void SetDisplayStop(double value);

    // Saved and restored only.
    int FromXRef() const { return m_fromXRef; }
    int ToYRef() const { return m_toYRef; }

    TRtNotifyEvent OnCalculated;
    TRtErrorEvent OnError;

    // The data phase one reads: the parent's vectors, or point numbers where the
    // parent lacks one.
    TRtCustomRealVector* XSource() const { return m_xSource.data(); }
    TRtCustomRealVector* YSource() const { return m_ySource.data(); }
    bool ParametersStale() const { return m_parametersStale; }

    virtual QString FormulaText() const;
    virtual double FunctionValue(double x);
    virtual void WriteResults(TRtIniList& list, const QString& section);

    // Bounds update, phase one, phase two (or a re-sampling when nothing is
    // stale). Errors get the caption in front and go to OnError, or leave here.
    void Recalculate();

    void UpdateRanges(int first, int last) override;
    void Draw(QPainter& canvas) override;
    void WeightChanged() override;
    void SaveToIni(TRtIniList& list, const QString& section) override;
    void LoadFromIni(const QStringList& strings, const QString& section) override;

    // IRtResultSource
    QObject* ResultObject() override { return this; }
    QStringList ResultLines() const override;
    void AttachResultLabel(TRtResultLabel* label) override;
    void DetachResultLabel(TRtResultLabel* label) override;

protected:
    virtual void ComputeCurve();
    virtual void ComputeParameters();
    virtual void RecomputeCurve();

    // The X values of the default curve: one per pixel of the display range.
    TRtRealArray DisplayGrid() const;
    // Replaces the output curve.
    void SetCurve(const TRtRealArray& xs, const TRtRealArray& ys);
    void ClearCurve();
    bool XAxisLog() const;
    bool YAxisLog() const;

    // The steps of SetParentSeries, for kinds that join a parent their own way.
    void LeaveParent();
    void StoreParent(TRtNotCalculatedSeries* parent);
    void BindOutputVectors();
    void JoinParentChildren();

private:
    class ParentWatch;
    void UpdateBounds();
    void Watch();
    void Unwatch();
    void ParentDestroyed();
    bool SourcesOutdated() const;
    void Report(const std::exception& error);

    QPointer<TRtNotCalculatedSeries> m_parent;
    QMetaObject::Connection m_parentDestroyed;
    TRtLiveVector* m_outX;
    TRtLiveVector* m_outY;
    QPointer<TRtCustomRealVector> m_xSource;
    QPointer<TRtCustomRealVector> m_ySource;
    TRtIndexer* m_indexer = nullptr;
    // What the sources were taken from, to notice a parent that rebinds.
    QPointer<TRtCustomRealVector> m_boundParentX;
    QPointer<TRtCustomRealVector> m_boundParentY;
    std::unique_ptr<ParentWatch> m_watch;
    QList<QPointer<TRtResultLabel>> m_labels;
    bool m_parentWeight = true;
    bool m_autoStart = true;
    bool m_autoStop = true;
    bool m_displayAutoStart = true;
    bool m_displayAutoStop = true;
    bool m_couple = true;
    double m_calcStart = 0, m_calcStop = 0, m_displayStart = 0, m_displayStop = 0;
    bool m_curveStale = false;
    double m_lastCalcStart = 0, m_lastCalcStop = 0, m_lastDisplayStart = 0, m_lastDisplayStop = 0;
    bool m_parametersStale = false;
    int m_fromXRef = 0;
    int m_toYRef = 0;
};

// Extremum keys of an interpolated curve: "X-Minima(i)", "Y-Minima(i)" for list
// a, then "X-Maxima(i)", "Y-Maxima(i)" for list b.
void WriteExtremumKeys(TRtIniList& list, const QString& section, const TRtRealPosArray& a, const TRtRealPosArray& b);

} // namespace qlx
