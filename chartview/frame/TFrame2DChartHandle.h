// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the engine holds of a chart frame. The frame belongs to the panel it is
// docked in and may go first; the handle then forwards nothing, and otherwise frees
// the frame with itself.

#include "TFrame2DChart.h"
#include "engine/views/IViewWindows.h"

#include <QPointer>

#include <memory>

namespace qlx {

class TFrame2DChartHandle final : public IChartFrame2D {
public:
    explicit TFrame2DChartHandle(const QString& name);
    ~TFrame2DChartHandle() override;
    TFrame2DChart* Frame() const { return m_frame.data(); }

    void Dock(QObject* parent) override;
    void Setup() override;
    void SetViewAndWorkbook(TView* view, TWorkBook* workbook) override;
    void SetEditable(bool editable) override;
    int AddLine(const T2DSerie& serie) override;
    void AddPoint(int seriesIndex, double x, double y) override;
    void AddBreak(int seriesIndex) override;
    void RemoveLine(int seriesIndex) override;
    void RenameLine(int seriesIndex, const QString& name) override;
    void FollowSeriesOrder() override;
    void ReloadSeries() override;
    void ReloadSeriesExcept(const std::vector<int>& kept) override;
    void SmoothSeries() override;
    void StoreAxisRanges() override;
    void SetXMax(double value) override;
    void SetXMin(double value) override;
    void SetYMax(double value) override;
    void SetYMin(double value) override;
    QVariant GetPicture() override;
    void StoreAnalysis(TChartAnalysis& analysis) override;
    void FitToData() override;
    void RestoreAnalysis(const TChartAnalysis& analysis) override;

private:
    QPointer<TFrame2DChart> m_frame;
};

// The chart frame for the experiment window's view-window factory.
std::unique_ptr<IChartFrame2D> CreateChartFrame2D(const QString& name);

} // namespace qlx
