// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TSerieManager.h"

#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "chart/math/RtHelpers.h"
#include "chart/math/TRtCustomRealVector.h"
#include "chart/math/TRtLiveVector.h"
#include "chart/math/TRtRealVector.h"
#include "engine/core/TGlobals.h"
#include "engine/views/TLineInfo.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qlx {

// Holds the graph pointer only; every slot record starts free (Slot -1) from its member defaults.
TSerieManager::TSerieManager(TRt2DGraph* graph)
    : m_graph(graph)
{ }

TSerieManager::~TSerieManager()
{
    // RemoveSeries refuses slots that are free or not Removable, so only used, removable slots
    // have their series freed here.
    for (int slot = 0; slot < kSlots; ++slot)
        RemoveSeries(slot);
}

TRtSeries* TSerieManager::SeriesOf(int slot) const
{
    // A slot counts as used while its record's Slot is not -1; an index outside 0..15 yields null
    // instead of reading past the array, and a used slot whose series object is already destroyed
    // also yields null through the QPointer.
    return ValidSlot(slot) && m_slots[static_cast<size_t>(slot)].Slot != -1
               ? m_slots[static_cast<size_t>(slot)].Series.data()
               : nullptr;
}

TRtDataSeries* TSerieManager::DataSeriesOf(int slot) const
{
    // Null both for an unused slot and for a series of a kind other than a data series.
    return qobject_cast<TRtDataSeries*>(SeriesOf(slot));
}

bool TSerieManager::IsUsed(int slot) const
{
    return ValidSlot(slot) && m_slots[static_cast<size_t>(slot)].Slot != -1;
}

int TSerieManager::AddSetting(const TSerieSetting& setting, bool removable)
{
    // Takes the lowest free slot; with all sixteen in use nothing is stored and -1 comes back.
    for (int slot = 0; slot < kSlots; ++slot) {
        TSerieSetting& record = m_slots[static_cast<size_t>(slot)];
        if (record.Slot != -1)
            continue;
        record = setting;
        // Parent, copy count and freeze come from here and never from the caller's setting, so a
        // copy of another slot's record starts as a top-level, unfrozen line.
        record.Parent = -99;
        record.Slot = slot;
        record.CopyCounter = 0;
        record.Removable = removable;
        record.Frozen = false;
        if (TRtSeries* series = record.Series.data()) {
            series->SetCaption(record.Name);
            // The series gets an object name from UniqueComponentName, based on "line" and the
            // series' parent.
            series->setObjectName(UniqueComponentName(series->parent(), QStringLiteral("line")));
        }
        return slot;
    }
    return -1;
}

TNewDataSeries TSerieManager::AddDataSeries(TSerieSetting setting, bool removable, TRtRealVector* x, TRtRealVector* y)
{
    TNewDataSeries made;
    made.X = x ? x : new TRtLiveVector(m_graph);
    made.Y = y ? y : new TRtLiveVector(m_graph);
    made.Series = new TRtDataSeries(m_graph);
    setting.Series = made.Series;
    made.Slot = AddSetting(setting, removable);
    // On failure everything made or passed in is deleted, the caller's x and y included, so the
    // caller must not use them afterwards.
    if (made.Made())
        return made;
    delete made.Series;
    // One vector given as both x and y is deleted once.
    if (made.X != made.Y)
        delete made.X;
    delete made.Y;
    return {};
}

void TSerieManager::FreeSeries(TRtSeries* series, bool plain)
{
    if (!series)
        return;
    // The vectors are read before the series is deleted, because they can no longer be asked for
    // afterwards. If deleting the series also destroys a vector, its QPointer turns null and the
    // vector is not deleted a second time.
    QPointer<TRtCustomRealVector> x = plain ? series->XData() : nullptr;
    QPointer<TRtCustomRealVector> y = plain ? series->YData() : nullptr;
    m_graph->RemoveSeries(series);
    delete series;
    // A vector shared by X and Y is deleted only once.
    if (x && x != y)
        delete x.data();
    if (y)
        delete y.data();
}

bool TSerieManager::RemoveSeries(int slot)
{
    if (!IsUsed(slot) || !Setting(slot).Removable)
        return false;
    TSerieSetting& record = Setting(slot);
    TRtSeries* series = record.Series.data();
    // Taken before FreeSeries, because IsPlainSeries looks at the series, which is deleted there.
    const bool plain = IsPlainSeries(slot);
    if (series && series == m_currentHandLine)
        m_currentHandLine = nullptr;
    FreeSeries(series, plain);
    // Only Slot and Series are reset; the name and the rest of the record stay, but every lookup
    // skips the slot because Slot is -1.
    record.Slot = -1;
    record.Series = nullptr;
    return true;
}

void TSerieManager::RemoveSeriesTree(int slot)
{
    if (!IsUsed(slot))
        return;
    // Children, the used slots whose Parent is this slot, go first and recursively, so a whole
    // chain is freed. Unlike RemoveSeries, this ignores Removable.
    for (int child = 0; child < kSlots; ++child)
        if (child != slot && IsUsed(child) && Setting(child).Parent == slot)
            RemoveSeriesTree(child);
    TSerieSetting& record = Setting(slot);
    FreeSeries(record.Series.data(), IsPlainSeries(slot));
    record.Slot = -1;
    // The name and HandDrawn are also cleared, which RemoveSeries leaves in place.
    record.Name.clear();
    record.HandDrawn = false;
    record.Series = nullptr;
}

void TSerieManager::ClearSeriesData(int slot, bool remove)
{
    TRtDataSeries* series = DataSeriesOf(slot);
    if (!series)
        return;
    // A frozen line keeps its data, except while a replay runs.
    if (!Globals().ReplayActive.load() && Setting(slot).Frozen)
        return;
    // The vectors are emptied before the slot is removed, so a non-removable slot, which
    // RemoveSeries refuses, still ends up empty. Vectors that are not TRtRealVector are left as
    // they are.
    if (remove) {
        if (series->XData())
            if (TRtRealVector* v = RealVector(series->XData()))
                v->Clear();
        if (series->YData())
            if (TRtRealVector* v = RealVector(series->YData()))
                v->Clear();
        RemoveSeries(slot);
        return;
    }
    // Without removal, only view series (tag -1) and fitted series (tag 1205) are emptied, along
    // with their breaks and smoothing count; series with any other tag keep their points.
    if (series->Tag() == kViewSeriesTag || series->Tag() == kFittedTag) {
        Setting(slot).Smoothings = 0;
        series->ClearBreaks();
        if (series->XData())
            if (TRtRealVector* v = RealVector(series->XData()))
                v->Clear();
        if (series->YData())
            if (TRtRealVector* v = RealVector(series->YData()))
                v->Clear();
    }
}

void TSerieManager::GetSettings(TSerieArray& out) const
{
    out.clear();
    // Copies of the used records, in slot order.
    for (const TSerieSetting& record : m_slots)
        if (record.Slot != -1)
            out.push_back(record);
}

bool TSerieManager::FindSetting(int slot, TSerieSetting& out) const
{
    for (const TSerieSetting& record : m_slots)
        if (record.Slot != -1 && record.Slot == slot) {
            out = record;
            return true;
        }
    return false;
}

bool TSerieManager::IsPlainSeries(int slot) const
{
    TRtSeries* series = SeriesOf(slot);
    // A not-calculated series that is not calculated counts as plain; FreeSeries deletes the
    // vectors of such a series along with it.
    return series && qobject_cast<TRtNotCalculatedSeries*>(series) && !series->IsCalculated();
}

bool TSerieManager::NameExists(const QString& name) const
{
    for (const TSerieSetting& record : m_slots)
        if (record.Slot != -1 && record.Name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TSerieManager::RenameSeries(int slot, const QString& name)
{
    for (TSerieSetting& record : m_slots)
        if (record.Slot != -1 && record.Slot == slot) {
            record.Name = name;
            if (record.Series)
                record.Series->SetCaption(name);
        }
}

void TSerieManager::SetSeriesStyle(int slot, const TSerieSetting& setting)
{
    if (!IsUsed(slot))
        return;
    // Only the look fields are copied, through CopyLineLook, and only into a used slot.
    CopyLineLook(setting, Setting(slot));
}

void TSerieManager::SetCopyCounter(int slot, int value)
{
    if (IsUsed(slot))
        Setting(slot).CopyCounter = value;
}

// Only a used slot takes the freeze: a freed slot may still carry the name of the
// copy that is meant.
void TSerieManager::SetFrozenByName(const QString& name, bool active)
{
    for (TSerieSetting& record : m_slots)
        if (record.Slot != -1 && record.Name.compare(name, Qt::CaseInsensitive) == 0) {
            record.Frozen = !active;
            return;
        }
}

void TSerieManager::SetCurrentHandLine(int slot)
{
    // Null unless the slot is used and hand-drawn.
    m_currentHandLine = IsUsed(slot) && Setting(slot).HandDrawn ? Setting(slot).Series.data() : nullptr;
}

void TSerieManager::ReloadAll(const QSet<int>& kept)
{
    for (int slot = 0; slot < kSlots; ++slot) {
        if (kept.contains(slot))
            continue;
        // A data series is emptied the way ClearSeriesData does it (view and fitted tags only,
        // frozen lines kept); any other series is removed if its slot is removable.
        if (DataSeriesOf(slot))
            ClearSeriesData(slot, false);
        else
            RemoveSeries(slot);
    }
}

void TSerieManager::SmoothAll()
{
    for (int slot = 0; slot < kSlots; ++slot) {
        TRtSeries* series = SeriesOf(slot);
        // Only lines that allow smoothing are smoothed, and each stretch between breaks is
        // smoothed on its own. The Smoothings count is not touched here.
        if (!series || !Setting(slot).RightSmooth || !series->YData())
            continue;
        SmoothVector5(*series->YData(), series->Breaks());
        series->InvalidateData();
    }
}

TSerieManager::TDeletedPoints TSerieManager::DeletePointsInRange(int slot, double from, double to)
{
    TDeletedPoints deleted;
    TRtDataSeries* series = DataSeriesOf(slot);
    if (!series || !series->XData() || !series->YData())
        return deleted;
    deleted.Series = series;
    // The breaks are saved before any deletion changes them, so RestorePoints can set them back
    // exactly.
    deleted.Breaks = series->Breaks();
    TRtCustomRealVector& x = *series->XData();
    TRtCustomRealVector& y = *series->YData();
    // Walking down from the end means deleting index i never shifts the indexes still to be
    // visited. For example, with X 1,2,3,4 and the range 1.5 to 3.5, index 2 goes first and then
    // index 1.
    for (int i = x.Count() - 1; i >= 0; --i) {
        const double v = x.GetValue(i);
        // The bounds are excluded: a point at exactly from or to stays.
        if (v > from && v < to) {
            TRtRealVector* rx = RealVector(&x);
            TRtRealVector* ry = RealVector(&y);
            // Only a point that really goes from both vectors can be put back.
            if (!rx || !ry || i >= y.Count())
                continue;
            deleted.Indexes.push_back(i);
            deleted.X.push_back(v);
            deleted.Y.push_back(y.GetValue(i));
            rx->Delete(i);
            ry->Delete(i);
            // The series is told of each deleted index so it can update its breaks.
            series->BreaksAfterDelete(i);
        }
    }
    // Indexes were collected in descending order; reversing gives ascending order, so [2,1]
    // becomes [1,2] and X and Y stay aligned with them.
    std::reverse(deleted.Indexes.begin(), deleted.Indexes.end());
    std::reverse(deleted.X.begin(), deleted.X.end());
    std::reverse(deleted.Y.begin(), deleted.Y.end());
    series->InvalidateData();
    return deleted;
}

bool TSerieManager::RestorePoints(const TDeletedPoints& deleted)
{
    // The function is static: it needs only the series recorded in deleted, which reads null once
    // that series has been destroyed.
    TRtSeries* series = deleted.Series.data();
    if (!series)
        return false;
    TRtRealVector* x = RealVector(series->XData());
    TRtRealVector* y = RealVector(series->YData());
    if (!x || !y)
        return false;
    // Ascending: every point goes back in front of the ones that followed it.
    for (size_t k = 0; k < deleted.Indexes.size(); ++k) {
        const int i = deleted.Indexes[k];
        for (auto [vector, value] : {std::pair{x, deleted.X[k]}, std::pair{y, deleted.Y[k]}}) {
            // An index at or past the end is written at Count(), the next free position.
            if (i < vector->Count())
                vector->Insert(i, value);
            else
                vector->SetValue(vector->Count(), value);
        }
    }
    series->SetBreaks(deleted.Breaks);
    series->InvalidateData();
    return true;
}

TRtRealVector* RealVector(TRtCustomRealVector* vector)
{
    // Null both for another vector kind and for a null vector.
    return dynamic_cast<TRtRealVector*>(vector);
}

void SmoothVector5(TRtCustomRealVector& vector)
{
    SmoothVector5(vector, {});
}

void SmoothVector5(TRtCustomRealVector& vector, const std::vector<int>& breaks)
{
    const int count = vector.Count();
    std::vector<double> old(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        old[static_cast<size_t>(i)] = vector.GetValue(i);
    // The means read from old, so each one uses the unsmoothed neighbours and not values already
    // smoothed in this pass.
    std::vector<double> result = old;
    // Each unbroken stretch on its own: a mean never takes points across a gap.
    std::vector<int> bounds = {0};
    // Only ascending breaks that lie inside the vector become bounds. For example, with count 12
    // and breaks {5, 3, 12}, the bounds are {0, 5, 12}.
    for (const int b : breaks)
        if (b > bounds.back() && b < count)
            bounds.push_back(b);
    bounds.push_back(count);
    for (size_t k = 0; k + 1 < bounds.size(); ++k) {
        const int first = bounds[k];
        const int n = bounds[k + 1] - first;
        // A stretch of fewer than five points is left unchanged.
        if (n < 5)
            continue;
        auto at = [&](int i) { return old[static_cast<size_t>(first) + static_cast<size_t>(i)]; };
        auto put = [&](int i, double v) { result[static_cast<size_t>(first) + static_cast<size_t>(i)] = v; };
        // The second point and the second-to-last point take three-point means, and both end
        // points keep their values. For example, with n = 5, index 1 averages indexes 0..2, index
        // 3 averages 2..4, and only index 2 takes the five-point mean.
        put(1, (at(0) + at(1) + at(2)) / 3.0);
        put(n - 2, (at(n - 3) + at(n - 2) + at(n - 1)) / 3.0);
        for (int j = 2; j < n - 2; ++j)
            put(j, (at(j - 2) + at(j - 1) + at(j) + at(j + 1) + at(j + 2)) / 5.0);
    }
    for (int i = 0; i < count; ++i)
        vector.SetValue(i, result[static_cast<size_t>(i)]);
}

} // namespace qlx
