// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The chart's analysis as the workbook keeps it: what the user added to the view's
// own lines, written at save and rebuilt when the saved experiment is opened.

#include "TFrame2DChart.h"

#include "TChartTangent.h"
#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "chart/TRtInterpolatedLines.h"
#include "chart/math/TRtCustomRealVector.h"
#include "chart/math/TRtRealVector.h"
#include "chartview/controller/uControllerFits.h"
#include "chartview/controller/uDerivedLines.h"
#include "engine/views/TLineInfo.h"
#include "uLineLook.h"

#include <QHash>

#include <algorithm>

namespace qlx {

namespace {

// Copies name, look and axis names, units and keys from the slot into the saved line; ApplyLooks
// does the reverse on restore.
void StoreLooks(const TSerieSetting& record, const TRtSeries& series, TAnalysisLine& line)
{
    line.Name = record.Name;
    ReadLineLook(series, line);
    line.XName = record.XName;
    line.XUnit = record.XUnit;
    line.XKey = record.XKey;
    line.YName = record.YName;
    line.YUnit = record.YUnit;
    line.YKey = record.YKey;
}

void ApplyLooks(const TAnalysisLine& line, TRtSeries& series, TSerieSetting& record)
{
    ShowLineLook(line, series, TLookBounds::ListsAndSizes);
    CopyLineLook(line, record);
    record.XName = line.XName;
    record.XUnit = line.XUnit;
    record.XKey = line.XKey;
    record.YName = line.YName;
    record.YUnit = line.YUnit;
    record.YKey = line.YKey;
}

void ApplyAxisRange(TRtAxis* axis, const TAnalysisLine& line)
{
    // The range is applied only when start is below stop; an equal or reversed pair leaves the
    // axis as it is.
    if (axis && line.AxisStart < line.AxisStop) {
        axis->SetStart(line.AxisStart);
        axis->SetStop(line.AxisStop);
    }
}

} // namespace

// Starts from an empty analysis and walks every slot: the view's own lines give marks, other lines
// are saved by kind (differential, fit or copy), and any other series is skipped.
void TFrame2DChart::StoreAnalysis(TChartAnalysis& analysis) const
{
    analysis = {};
    if (!m_manager)
        return;
    for (int slot = 0; slot < TSerieManager::kSlots; ++slot) {
        TRtSeries* series = m_manager->SeriesOf(slot);
        if (!series)
            continue;
        const TSerieSetting& record = m_manager->Setting(slot);
        const int viewIndex = FindViewIndex(slot);
        if (viewIndex >= 0) {
            TAnalysisMark mark;
            mark.SourceIndex = viewIndex;
            mark.Smoothings = record.Smoothings;
            const TRtIntegralArea& area = series->IntegralArea();
            // An area counts only if visible and spanning at least two points; First 5 and Last 5
            // is no integral.
            mark.Integral = series->AreaStyle()->Visible() && area.Last > area.First;
            mark.First = area.First;
            mark.Last = area.Last;
            // A view line with neither smoothing nor integral leaves nothing behind.
            if (mark.Smoothings > 0 || mark.Integral)
                analysis.Marks.push_back(mark);
            continue;
        }
        TAnalysisLine line;
        StoreLooks(record, *series, line);
        // A Y axis other than the chart's main one is flagged, with its range, so that
        // RestoreAnalysis can rebuild and set it.
        if (TRtAxis* axis = series->YAxis(); axis && axis != YAxis()) {
            line.OwnAxis = true;
            line.AxisStart = axis->Start();
            line.AxisStop = axis->Stop();
        }
        if (auto* differential = qobject_cast<TRtDifferential*>(series)) {
            line.Kind = QStringLiteral("differential");
            // When the source is not one of the view's lines, its name is saved instead and
            // resolved on restore among lines restored by then.
            line.SourceIndex = FindViewIndex(record.Parent);
            if (line.SourceIndex < 0 && m_manager->IsUsed(record.Parent))
                line.SourceName = m_manager->Setting(record.Parent).Name;
            line.From = differential->CalculationStart();
            line.To = differential->CalculationStop();
        } else if (series->Tag() == TSerieManager::kFittedTag && IsFitKind(record.FitKind)) {
            line.Kind = QStringLiteral("fit");
            line.SourceIndex = FindViewIndex(record.Parent);
            // A fit whose parent is itself saves no source name.
            if (line.SourceIndex < 0 && record.Parent != slot && m_manager->IsUsed(record.Parent))
                line.SourceName = m_manager->Setting(record.Parent).Name;
            line.Extended = record.FitExtended;
            line.InLegend = record.FitInLegend;
            line.FitKind = record.FitKind;
            line.Order = record.Order;
            line.RangeLimited = record.RangeLimited;
            line.From = record.FitFrom;
            line.To = record.FitTo;
            line.Params = record.Params;
            line.Model = record.FitModel;
            line.Uncertainties = record.FitUncertainties;
        } else if (qobject_cast<TRtDataSeries*>(series) && series->XData() && series->YData()) {
            line.Kind = QStringLiteral("copy");
            line.HandDrawn = record.HandDrawn;
            line.Prediction = record.Prediction;
            const int n = std::min(series->XData()->Count(), series->YData()->Count());
            line.X.reserve(static_cast<size_t>(n));
            line.Y.reserve(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                line.X.push_back(series->XData()->GetValue(i));
                line.Y.push_back(series->YData()->GetValue(i));
            }
            line.Breaks = series->Breaks();
        } else {
            continue;
        }
        analysis.Lines.push_back(std::move(line));
    }
}

// Order matters: smoothing first, then copies, then differentials and fits that may be made from
// them, and integrals last, once all lines exist.
void TFrame2DChart::RestoreAnalysis(const TChartAnalysis& analysis)
{
    if (!m_manager)
        return;
    // Smoothing first: lines derived from a smoothed line were derived from its
    // smoothed values.
    for (const TAnalysisMark& mark : analysis.Marks) {
        const int slot = MappedSlot(mark.SourceIndex);
        TRtSeries* series = m_manager->SeriesOf(slot);
        if (!series || !series->YData() || mark.Smoothings <= 0)
            continue;
        // Each pass smooths the previous pass's result in place; Smoothings 3 runs three passes.
        for (int k = 0; k < mark.Smoothings; ++k)
            SmoothVector5(*series->YData(), series->Breaks());
        m_manager->Setting(slot).Smoothings = mark.Smoothings;
        series->InvalidateData();
    }
    QHash<QString, int> restored;
    // A view index maps straight to its slot; a name is looked up only among lines restored so
    // far, so a source listed later gives -1.
    auto sourceSlot = [&](const TAnalysisLine& line) {
        if (line.SourceIndex >= 0)
            return MappedSlot(line.SourceIndex);
        return restored.value(line.SourceName, -1);
    };
    // Copies hold their own points; the other kinds may be made from them.
    for (const TAnalysisLine& line : analysis.Lines) {
        if (line.Kind != QLatin1String("copy"))
            continue;
        auto* x = new TRtRealVector(Graph2D);
        auto* y = new TRtRealVector(Graph2D);
        x->SetCapacity(static_cast<int>(line.X.size()));
        y->SetCapacity(static_cast<int>(line.Y.size()));
        // Stops at the shorter of the saved X and Y lists.
        for (size_t i = 0; i < line.X.size() && i < line.Y.size(); ++i) {
            x->Add(line.X[i]);
            y->Add(line.Y[i]);
        }
        TSerieSetting record;
        record.HandDrawn = line.HandDrawn;
        record.Prediction = line.Prediction;
        record.Name = line.Name;
        record.TableAllowed = true;
        record.SetAllRights(true);
        const TNewDataSeries made = m_manager->AddDataSeries(record, true, x, y);
        if (!made.Made())
            continue;
        const int slot = made.Slot;
        TRtDataSeries* series = made.Series;
        ApplyLooks(line, *series, m_manager->Setting(slot));
        series->SetXAxis(XAxis());
        series->SetYAxis(YAxis());
        series->SetXData(x);
        series->SetYData(y);
        series->SetBreaks(line.Breaks);
        if (line.HandDrawn)
            series->SetTag(slot);
        if (line.OwnAxis) {
            TRtAxis* axis = UnitAxis(*m_manager, line.YUnit);
            series->SetYAxis(axis);
            NameAxis(axis, line.Name, line.YUnit);
            ApplyAxisRange(axis, line);
        }
        // A later line of the same name replaces the earlier one in the map, so name lookups reach
        // the last restored.
        restored.insert(line.Name, slot);
    }
    // Second pass, in saved order, over differentials and fits; copies were all restored above.
    for (const TAnalysisLine& line : analysis.Lines) {
        int slot = -1;
        if (line.Kind == QLatin1String("differential")) {
            const int source = sourceSlot(line);
            if (source < 0 || !AddDifferentialLine(*m_manager, source, line.From, line.To, slot))
                continue;
        } else if (line.Kind == QLatin1String("fit")) {
            if (!IsFitKind(line.FitKind))
                continue;
            TFitParams k{};
            // Parameters not saved stay zero from the value-initialised array.
            std::copy(line.Params.begin(), line.Params.end(), k.begin());
            // The order is held to 0..8; a saved 12 becomes 8.
            slot = AddFitSeries(*m_manager, line.FitKind, std::clamp(line.Order, 0, 8), line.RangeLimited, k, line.From,
                                line.To, line.Name);
            if (slot < 0)
                continue;
            m_manager->Setting(slot).FitModel = line.Model;
            m_manager->Setting(slot).FitUncertainties = line.Uncertainties;
            m_manager->Setting(slot).FitExtended = line.Extended;
            m_manager->Setting(slot).FitInLegend = line.InLegend;
            // The line it was fitted on, so that its range can move again.
            int source = sourceSlot(line);
            // As a last resort the first used slot, in slot order, bearing the source's name is
            // taken, the fit itself excluded.
            for (int other = 0; source < 0 && !line.SourceName.isEmpty() && other < TSerieManager::kSlots; ++other)
                if (other != slot && m_manager->IsUsed(other) && m_manager->Setting(other).Name == line.SourceName)
                    source = other;
            m_manager->Setting(slot).Parent = source >= 0 ? source : -99;
        } else {
            continue;
        }
        TSerieSetting& record = m_manager->Setting(slot);
        TRtSeries* series = record.Series.data();
        // ApplyLooks overwrites YUnit with the saved one, so the differential's own unit is kept
        // aside and wins unless it is empty.
        const QString yUnit = record.YUnit;
        ApplyLooks(line, *series, record);
        if (line.Kind == QLatin1String("differential"))
            record.YUnit = yUnit.isEmpty() ? line.YUnit : yUnit;
        m_manager->RenameSeries(slot, line.Name);
        if (TRtAxis* axis = series->YAxis(); axis && axis != YAxis()) {
            NameAxis(axis, record.Name, record.YUnit);
            ApplyAxisRange(axis, line);
        }
        if (line.Kind == QLatin1String("fit")) {
            TFitParams k{};
            std::copy(record.Params.begin(), record.Params.end(), k.begin());
            // Only the parameters were saved, not points, so the curve is sampled afresh from
            // them.
            SampleFitCurve(*m_manager, slot, record.FitKind, k, record.RangeLimited, record.FitFrom, record.FitTo,
                           record.Order);
        }
        // Derived lines are registered by name too, so a later line can be derived from them.
        restored.insert(record.Name, slot);
    }
    for (const TAnalysisMark& mark : analysis.Marks) {
        const int slot = MappedSlot(mark.SourceIndex);
        TRtSeries* series = m_manager->SeriesOf(slot);
        if (!mark.Integral || !series || !series->XData())
            continue;
        // Saved bounds are checked against the line's current point count; out-of-range or empty
        // spans are dropped.
        const int last = series->XData()->Count() - 1;
        if (mark.First < 0 || mark.Last > last || mark.First >= mark.Last)
            continue;
        const TSerieSetting& record = m_manager->Setting(slot);
        series->IntegralArea().Unit = AreaUnit(record.YUnit, record.XUnit);
        series->IntegralArea().SetIndexRange(mark.First, mark.Last);
        series->AreaStyle()->SetColor(0xC0C0C0);
        series->AreaStyle()->SetVisible(true);
        // The area is recomputed whenever the line's data change; the call right after computes it
        // once now.
        series->OnDataChanged = [](TRtSeries* s) { s->IntegralArea().DataChanged(s); };
        series->OnDataChanged(series);
        series->InvalidateData();
    }
    // Captions, controllers, fit marks and the graph are refreshed once, after every line is in
    // place.
    UpdateAxisCaptions();
    ControllerSeriesChanged();
    UpdateFitMarks();
    Graph2D->update();
}

} // namespace qlx
