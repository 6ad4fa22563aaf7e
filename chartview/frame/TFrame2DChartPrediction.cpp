// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The prediction: the curve a pupil expects, drawn freehand on the chart before the
// run and kept, dashed, beside the data.

#include "TFrame2DChart.h"

#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "chart/math/TRtRealVector.h"
#include "engine/workbook/TWorkBook.h"

namespace qlx {

// Only switches the tool; no prediction line exists until a stroke is drawn.
void TFrame2DChart::BeginPrediction()
{
    if (!m_manager)
        return;
    SetMode(tmPredict);
}

// The lowest used slot flagged as a prediction and holding a series wins, so at most one
// prediction is ever worked on.
int TFrame2DChart::PredictionSlot() const
{
    if (!m_manager)
        return -1;
    for (int slot = 0; slot < TSerieManager::kSlots; ++slot)
        if (m_manager->IsUsed(slot) && m_manager->Setting(slot).Prediction && m_manager->SeriesOf(slot))
            return slot;
    return -1;
}

void TFrame2DChart::RemovePrediction()
{
    const int slot = PredictionSlot();
    if (slot < 0)
        return;
    // The workbook is marked so that the removal is saved.
    RemoveSeriesAndRefresh(slot);
    if (m_workbook)
        m_workbook->MarkModified();
}

// Copies as many points as the shorter of the X and Y data holds; empty when there is no
// prediction.
std::vector<TStrokePoint> TFrame2DChart::PredictionPoints() const
{
    std::vector<TStrokePoint> points;
    const int slot = PredictionSlot();
    TRtSeries* series = slot >= 0 ? m_manager->SeriesOf(slot) : nullptr;
    if (!series || !series->XData() || !series->YData())
        return points;
    const int n = std::min(series->XData()->Count(), series->YData()->Count());
    for (int i = 0; i < n; ++i)
        points.push_back({series->XData()->GetValue(i), series->YData()->GetValue(i)});
    return points;
}

// The first call makes the prediction's slot; each call then replaces its whole curve. Returns
// false when the slot cannot be made or its data are not real vectors that can be rewritten.
bool TFrame2DChart::showPrediction(const std::vector<TStrokePoint>& points)
{
    int slot = PredictionSlot();
    if (slot < 0) {
        TSerieSetting record;
        record.HandDrawn = true;
        record.Prediction = true;
        record.Parent = -99;
        record.Name = tr("预测");
        // Removable like any added line; nothing to fit or smooth on a guess.
        record.RightRemove = true;
        record.PenStyle = TRtLineStyle::psDash;
        record.LineColor = kPredictionColor;
        record.LineWidth = 2;
        record.PointVisible = false;
        record.PointColor = kPredictionColor;
        const TNewDataSeries made = m_manager->AddDataSeries(record, true);
        if (!made.Made())
            return false;
        TRtDataSeries* series = made.Series;
        // Tagged with its own slot, as RestoreAnalysis also does for hand-drawn copies.
        series->SetTag(made.Slot);
        series->SetCaption(record.Name);
        series->LineStyle()->SetColor(kPredictionColor);
        series->LineStyle()->SetVisible(true);
        series->LineStyle()->SetStyle(TRtLineStyle::psDash);
        series->LineStyle()->SetWidth(2);
        series->PointStyle()->SetColor(kPredictionColor);
        series->PointStyle()->SetVisible(false);
        series->SetXAxis(XAxis());
        series->SetYAxis(YAxis());
        series->SetXData(made.X);
        series->SetYData(made.Y);
        slot = made.Slot;
    }
    TRtSeries* series = m_manager->SeriesOf(slot);
    auto* x = qobject_cast<TRtRealVector*>(series->XData());
    auto* y = qobject_cast<TRtRealVector*>(series->YData());
    if (!x || !y)
        return false;
    // Cleared and refilled, so during a drag every mouse move rewrites all points drawn so far.
    x->Clear();
    y->Clear();
    for (const TStrokePoint& p : points) {
        x->Add(p.X);
        y->Add(p.Y);
    }
    series->InvalidateData();
    Graph2D->update();
    return true;
}

void TFrame2DChart::predictionPress(QPoint at)
{
    m_stroke.Clear();
    // Points are kept as axis values, not pixels, so the stroke stays on the data when the view
    // zooms or scrolls.
    m_stroke.Add(XAxis()->PixelToValue(at.x()), YAxis()->PixelToValue(at.y()));
}

void TFrame2DChart::predictionMove(QPoint at)
{
    m_stroke.Add(XAxis()->PixelToValue(at.x()), YAxis()->PixelToValue(at.y()));
    // The stroke shows as it is drawn; the line it becomes replaces it on release.
    if (m_stroke.Points().size() >= 2)
        showPrediction(m_stroke.Points());
}

void TFrame2DChart::predictionRelease()
{
    const std::vector<TStrokePoint> line = m_stroke.Smoothed();
    m_stroke.Clear();
    if (line.empty()) {
        // A click, or a stroke straight up: nothing to expect along x.
        if (PredictionSlot() >= 0 && PredictionPoints().size() < 2)
            RemoveSeriesAndRefresh(PredictionSlot());
    } else {
        showPrediction(line);
        // Marked modified only when a line was kept.
        if (m_workbook)
            m_workbook->MarkModified();
    }
    // The tool always returns to the pointer after one stroke, so another prediction needs
    // BeginPrediction again.
    SetMode(tmPointer);
}

} // namespace qlx
