// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The frame's bookkeeping of the series it shows: sixteen slots, each with the
// record the controller, the tools and the view write-back read. Main thread only.

#include "chart/TRtSeries.h"

#include <QPointer>
#include <QSet>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace qlx {

class TRt2DGraph;
class TRtCustomRealVector;

struct TSerieSetting {
    bool HandDrawn = false;
    // The curve the pupil drew before the run, as expected.
    bool Prediction = false;
    bool Removable = false;
    bool Frozen = false;
    std::int32_t Slot = -1;
    std::int32_t Parent = -99;
    std::int32_t CopyCounter = 0;
    QString Name;
    bool LineVisible = true;
    std::int32_t PenStyle = 0;
    std::int32_t LineColor = 0;
    std::int32_t LineWidth = 1;
    bool PointVisible = true;
    std::int32_t PointSymbol = 0;
    std::int32_t PointColor = 0;
    std::int32_t PointSize = 1;
    QString XUnit, XName, YUnit, YName;
    QString XKey, YKey;
    std::array<double, 10> Params{};
    std::uint8_t FitKind = 0;
    QPointer<TRtSeries> Series;
    std::int32_t Order = 0;
    double FitFrom = 0, FitTo = 0;
    // A user model's text; each coefficient's standard uncertainty where the
    // fit gives one (empty: unknown).
    QString FitModel;
    std::vector<double> FitUncertainties;
    bool TableAllowed = false;
    bool RangeLimited = false;
    // A fit over part of its line drawn on, dashed, beyond that part.
    bool FitExtended = false;
    // The fit's results (coefficients with their uncertainties, RMSE) follow its
    // name in the chart's legend, and so in the report's picture.
    bool FitInLegend = false;
    // Times the user smoothed the line's values in place.
    std::int32_t Smoothings = 0;
    // Menu rights: fits, smooth, integral, differential line, derivative, overlay
    // copy, clean data, remove line.
    bool RightFits = false, RightSmooth = false, RightIntegral = false, RightDifferential = false;
    bool RightDerivative = false, RightOverlay = false, RightClean = false, RightRemove = false;

    void SetAllRights(bool on)
    {
        RightFits = RightSmooth = RightIntegral = RightDifferential = on;
        RightDerivative = RightOverlay = RightClean = RightRemove = on;
    }
};

using TSerieArray = std::vector<TSerieSetting>;

class TRtRealVector;

// A data series made for a slot, with the two vectors it is to be given.
struct TNewDataSeries {
    int Slot = -1;
    TRtDataSeries* Series = nullptr;
    TRtRealVector* X = nullptr;
    TRtRealVector* Y = nullptr;
    bool Made() const { return Slot >= 0; }
};

class TSerieManager {
public:
    static constexpr int kSlots = 16;
    // Series tags with a meaning for data resets.
    static constexpr int kViewSeriesTag = -1;
    static constexpr int kFittedTag = 1205;

    explicit TSerieManager(TRt2DGraph* graph);
    ~TSerieManager();
    TSerieManager(const TSerieManager&) = delete;
    TSerieManager& operator=(const TSerieManager&) = delete;

    TRt2DGraph* Graph() const { return m_graph; }

    int AddSetting(const TSerieSetting& setting, bool removable);
    // A new data series of the graph in a new slot described by setting (the series
    // stands in its Series), with x and y as its vectors-to-be (two new live vectors
    // when null; attaching them, after the axes, is the caller's). Without a free
    // slot nothing would ever manage or remove them: the series and both vectors are
    // freed and the result is not Made().
    TNewDataSeries AddDataSeries(TSerieSetting setting, bool removable, TRtRealVector* x = nullptr,
                                 TRtRealVector* y = nullptr);
    void ClearSeriesData(int slot, bool remove);
    bool RemoveSeries(int slot);
    void RemoveSeriesTree(int slot);
    void GetSettings(TSerieArray& out) const;
    bool FindSetting(int slot, TSerieSetting& out) const;
    bool IsPlainSeries(int slot) const;
    bool IsUsed(int slot) const;
    bool NameExists(const QString& name) const;
    void RenameSeries(int slot, const QString& name);
    void SetSeriesStyle(int slot, const TSerieSetting& setting);
    void SetCopyCounter(int slot, int value);
    void SetFrozenByName(const QString& name, bool active);
    void SetCurrentHandLine(int slot);
    // Empties every line but those of the slots in `kept`, whose points stay.
    void ReloadAll(const QSet<int>& kept = {});
    void SmoothAll();
    // Deletes the points with from < X < to of a used data series.
    // What a deletion took from a series, enough to put it back.
    struct TDeletedPoints {
        QPointer<TRtSeries> Series;
        // Original indexes, ascending, with their values.
        std::vector<int> Indexes;
        std::vector<double> X, Y;
        std::vector<int> Breaks;
        bool Empty() const { return Indexes.empty(); }
    };
    TDeletedPoints DeletePointsInRange(int slot, double from, double to);
    // Puts deleted points back where they were, breaks included; false when the
    // series is gone.
    static bool RestorePoints(const TDeletedPoints& deleted);

    // Direct access for the frame and its tools.
    TSerieSetting& Setting(int slot) { return m_slots[static_cast<size_t>(slot)]; }
    const TSerieSetting& Setting(int slot) const { return m_slots[static_cast<size_t>(slot)]; }
    TRtSeries* SeriesOf(int slot) const;
    TRtDataSeries* DataSeriesOf(int slot) const;
    TRtSeries* CurrentHandLine() const { return m_currentHandLine.data(); }
    void SetCurrentHandLineSeries(TRtSeries* series) { m_currentHandLine = series; }
    // The hand-drawn line being edited and its point, and the point marker.
    QPointer<TRtSeries> EditedLine;
    int EditedIndex = -1;
    QPointer<TRtDataSeries> PointMarker;
    int FftCounter = 0;

private:
    bool ValidSlot(int slot) const { return slot >= 0 && slot < kSlots; }
    void FreeSeries(TRtSeries* series, bool plain);

    TRt2DGraph* m_graph;
    std::array<TSerieSetting, kSlots> m_slots;
    QPointer<TRtSeries> m_currentHandLine;
};

class TRtRealVector;
// The vector of a series as the editable kind it is (null for other kinds).
TRtRealVector* RealVector(TRtCustomRealVector* vector);

// The five-point running mean, in place; ends keep their values, fewer than five
// values stay as they are.
void SmoothVector5(TRtCustomRealVector& vector);
// The same over each stretch between the breaks (indexes a new stretch starts at).
void SmoothVector5(TRtCustomRealVector& vector, const std::vector<int>& breaks);

} // namespace qlx
