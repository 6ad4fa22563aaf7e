// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uDerivedLines.h"

#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "chart/TRtInterpolatedLines.h"
#include "chart/math/RtHelpers.h"
#include "chart/math/RtUserMessage.h"
#include "chart/math/TRtLiveVector.h"
#include "chart/math/TRtRealVector.h"
#include "chartview/frame/TChartTangent.h"
#include "chartview/frame/TSerieManager.h"
#include "chartview/math/Complexs.h"
#include "chartview/math/FFTs.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/core/uPubFunction.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

namespace qlx {

namespace {

constexpr int kFftSize = 1024;

TRtDataSeries* SourceOf(TSerieManager& manager, int slot)
{
    return slot >= 0 && slot < TSerieManager::kSlots ? manager.DataSeriesOf(slot) : nullptr;
}

void CopyLooks(const TRtDataSeries& from, TRtDataSeries& to)
{
    to.SetXAxis(from.XAxis());
    to.SetYAxis(from.YAxis());
    to.LineStyle()->SetVisible(from.LineStyle()->Visible());
    to.LineStyle()->SetColor(from.LineStyle()->Color());
    to.LineStyle()->SetStyle(from.LineStyle()->Style());
    to.LineStyle()->SetWidth(from.LineStyle()->Width());
    to.PointStyle()->SetVisible(from.PointStyle()->Visible());
    to.PointStyle()->SetColor(from.PointStyle()->Color());
    to.PointStyle()->SetStyle(from.PointStyle()->Style());
    to.PointStyle()->SetSize(from.PointStyle()->Size());
    to.PointStyle()->SetWidth(from.PointStyle()->Width());
    to.AreaStyle()->SetVisible(from.AreaStyle()->Visible());
    to.AreaStyle()->SetColor(from.AreaStyle()->Color());
    to.AreaStyle()->SetStyle(from.AreaStyle()->Style());
    to.AreaStyle()->SetDrawXOred(from.AreaStyle()->DrawXOred());
}

// A new data series on the given vectors with the source's looks in a colour of
// its own, kept in a slot of its own; -1 (and nothing left behind) when no slot
// is free.
int AddCopy(TSerieManager& manager, int slot, TRtDataSeries& source, TRtRealVector* x, TRtRealVector* y,
            const QString& name)
{
    const int colour = DistinctLineColor(manager);
    TSerieSetting record = manager.Setting(slot);
    record.SetAllRights(true);
    record.LineColor = colour;
    record.PointColor = colour;
    // Names are keys: a copy never shares its source's name.
    QString unique = name;
    for (int k = 1; manager.NameExists(unique); ++k)
        unique = name + QLatin1Char('_') + QString::number(k);
    record.Name = unique;
    const TNewDataSeries made = manager.AddDataSeries(record, true, x, y);
    if (!made.Made())
        return -1;
    TRtDataSeries* series = made.Series;
    CopyLooks(source, *series);
    series->LineStyle()->SetColor(colour);
    series->PointStyle()->SetColor(colour);
    series->SetXData(x);
    series->SetYData(y);
    return made.Slot;
}

// The copy in `slot` named after its source with the suffix, kept unique.
void Rename(TSerieManager& manager, int slot, const QString& base, const QString& suffix)
{
    QString name = base + suffix;
    for (int k = 1; manager.NameExists(name); ++k)
        name = base + suffix + QLatin1Char('_') + QString::number(k);
    manager.RenameSeries(slot, name);
}

void SelectionValues(TSerieManager& manager, double& from, double& to)
{
    TRt2DGraph* graph = manager.Graph();
    TRtAxis* axis = graph->PrimaryXAxis();
    from = axis->PixelToValue(graph->SelectionRect.left());
    to = axis->PixelToValue(graph->SelectionRect.right());
}

// The copy's X and Y as plain vectors minus their last value.
void DropLast(TRtDataSeries& series)
{
    auto* x = RealVector(series.XData());
    auto* y = RealVector(series.YData());
    if (x && x->Count() > 0)
        x->Delete(x->Count() - 1);
    if (y && y->Count() > 0)
        y->Delete(y->Count() - 1);
    series.InvalidateData();
}

} // namespace

// An axis at the right for values of `unit`: the one a line of that unit already
// uses, else a new one.
TRtAxis* UnitAxis(TSerieManager& manager, const QString& unit)
{
    TRt2DGraph* graph = manager.Graph();
    for (int slot = 0; slot < TSerieManager::kSlots; ++slot) {
        TRtSeries* series = manager.IsUsed(slot) ? manager.SeriesOf(slot) : nullptr;
        TRtAxis* axis = series ? series->YAxis() : nullptr;
        if (axis && axis != graph->PrimaryYAxis() && manager.Setting(slot).YUnit == unit) {
            axis->show();
            return axis;
        }
    }
    // Made as the differential line's engine makes its axis: owned with the
    // graph's axes, numbered after the axes already there.
    auto* axis = new TRtAxis(graph);
    QObject* owner = ComponentOwner(graph->PrimaryXAxis());
    if (owner)
        SetComponentOwner(axis, owner);
    axis->setObjectName(UniqueComponentName(owner ? owner : graph, QStringLiteral("SecondaryAxis")));
    axis->SetPosition(AxRightPos);
    axis->SetIsSlaveAxis(false);
    axis->show();
    return axis;
}

// The axis names the line too (as the frame's captions do: each name once).
void NameAxis(TRtAxis* axis, const QString& name, const QString& unit)
{
    const QString line = CaptionWithUnit(name, unit, QString());
    QString caption = axis->ShowCaption() ? axis->Caption() : QString();
    if (!caption.contains(line))
        caption = (caption + QLatin1Char(' ') + line).trimmed();
    axis->SetCaption(caption);
    axis->SetShowCaption(!caption.isEmpty());
}

double LineColorDistance(int a, int b)
{
    // The "red mean" weighting: close to what the eye tells apart, cheap to compute
    // (colour values are blue, green, red from the high byte down).
    const auto channel = [](int colour, int shift) { return (colour >> shift) & 0xFF; };
    const double r1 = channel(a, 0), g1 = channel(a, 8), b1 = channel(a, 16);
    const double r2 = channel(b, 0), g2 = channel(b, 8), b2 = channel(b, 16);
    const double mean = (r1 + r2) / 2;
    const double dr = r1 - r2, dg = g1 - g2, db = b1 - b2;
    return std::sqrt((2 + mean / 256) * dr * dr + 4 * dg * dg + (2 + (255 - mean) / 256) * db * db);
}

int DistinctLineColor(const TSerieManager& manager)
{
    // Crimson, dark goldenrod, orange, purple, teal, brown, magenta, olive, royal blue,
    // grey. No green: the lines' own colours hold three greens already.
    static constexpr int kPalette[] = {0x3C14DC, 0x0B86B8, 0x0078E6, 0xB4288C, 0xA09600,
                                       0x145096, 0x9600C8, 0x00786E, 0xC83C1E, 0x5A5A5A};
    // Colours nearer than this to a line on the chart read as that line's.
    constexpr double kTooNear = 300;
    int uses[std::size(kPalette)] = {};
    bool near[std::size(kPalette)] = {};
    for (int slot = 0; slot < TSerieManager::kSlots; ++slot) {
        const TRtSeries* series = manager.IsUsed(slot) ? manager.SeriesOf(slot) : nullptr;
        if (!series)
            continue;
        const int colour = static_cast<int>(series->LineStyle()->Color()) & 0xFFFFFF;
        for (size_t k = 0; k < std::size(kPalette); ++k) {
            if (kPalette[k] == colour)
                ++uses[k];
            if (LineColorDistance(kPalette[k], colour) < kTooNear)
                near[k] = true;
        }
    }
    // The least used colour, one far from every line when there is such a colour.
    size_t best = std::size(kPalette);
    for (size_t k = 0; k < std::size(kPalette); ++k)
        if (!near[k] && (best == std::size(kPalette) || uses[k] < uses[best]))
            best = k;
    if (best == std::size(kPalette)) {
        best = 0;
        for (size_t k = 1; k < std::size(kPalette); ++k)
            if (uses[k] < uses[best])
                best = k;
    }
    return kPalette[best];
}

bool AddCalculatedLine(TSerieManager& manager, int source, int kind, int& outSlot, bool overSelection)
{
    TRtDataSeries* parent = SourceOf(manager, source);
    if (!parent || kind != 2)
        return false;
    TRt2DGraph* graph = manager.Graph();
    double from = 0, to = 0;
    if (overSelection && graph->SelectVisible) {
        SelectionValues(manager, from, to);
    } else {
        from = graph->PrimaryXAxis()->Start();
        to = graph->PrimaryXAxis()->Stop();
    }
    return AddDifferentialLine(manager, source, from, to, outSlot);
}

bool AddDifferentialLine(TSerieManager& manager, int source, double from, double to, int& outSlot)
{
    TRtDataSeries* parent = SourceOf(manager, source);
    if (!parent)
        return false;
    TRt2DGraph* graph = manager.Graph();
    const int kind = 2;
    // Not beyond the data: the spline's end pieces carried on past the last point
    // give slopes nothing was measured for (and swamp the line's own axis).
    double lo = 0, hi = 0;
    if (parent->XData() && VectorMinMax(*parent->XData(), lo, hi)) {
        from = std::max(from, lo);
        to = std::min(to, hi);
    }
    int slot = -1;
    for (int s = 0; s < TSerieManager::kSlots && slot < 0; ++s)
        if (!manager.IsUsed(s))
            slot = s;
    if (slot < 0)
        return false;
    auto* line = new TRtDifferential(graph);
    // No Y axis given: the line takes an axis of its own at the right, whose
    // caption carries the slope's unit.
    line->SetXAxis(graph->PrimaryXAxis());
    line->SetTag(0);
    line->SetParentSeries(parent);
    line->SetCalculationStart(from);
    line->SetCalculationStop(to);
    line->SetAutoStart(false);
    line->SetAutoStop(false);
    try {
        // One drawing calculates the line, so a failing calculation is met here.
        QImage scratch(std::max(1, graph->width()), std::max(1, graph->height()), QImage::Format_RGB32);
        QPainter painter(&scratch);
        line->Draw(painter);
    } catch (const std::exception& error) {
        graph->RemoveSeries(line);
        delete line;
        ShowInfo(UserMessageText(QString::fromUtf8(error.what())));
        return false;
    }
    line->LineStyle()->SetColor(DistinctLineColor(manager));
    line->LineStyle()->SetVisible(true);
    line->LineStyle()->SetWidth(1);
    line->LineStyle()->SetStyle(TRtLineStyle::psSolid);

    const TSerieSetting& src = manager.Setting(source);
    TSerieSetting& record = manager.Setting(slot);
    record = TSerieSetting{};
    record.HandDrawn = false;
    record.Removable = true;
    record.Parent = source;
    record.Name = LangTexts().cDifferential;
    for (int k = 1; manager.NameExists(record.Name); ++k)
        record.Name = LangTexts().cDifferential + QLatin1Char('_') + QString::number(k);
    record.XName = src.XName;
    record.XUnit = src.XUnit;
    record.XKey = src.XKey;
    record.YName = src.YName;
    record.YUnit = SlopeUnit(src.YUnit, src.XUnit);
    record.LineColor = static_cast<int>(line->LineStyle()->Color());
    record.FitKind = static_cast<std::uint8_t>(kind);
    record.TableAllowed = false;
    record.RangeLimited = false;
    record.SetAllRights(false);
    record.RightRemove = true;
    record.Series = line;
    record.Slot = slot;
    line->SetCaption(record.Name);
    line->setObjectName(UniqueComponentName(graph, QStringLiteral("line")));
    if (TRtAxis* axis = line->YAxis(); axis && axis != graph->PrimaryYAxis()) {
        NameAxis(axis, record.Name, record.YUnit);
        axis->show();
    }
    outSlot = slot;
    graph->update();
    return true;
}

int CopySeries(TSerieManager& manager, int slot)
{
    TRtDataSeries* source = SourceOf(manager, slot);
    if (!source || !source->XData() || !source->YData())
        return -1;
    auto* x = new TRtRealVector(manager.Graph());
    auto* y = new TRtRealVector(manager.Graph());
    const TRtCustomRealVector& sx = *source->XData();
    const TRtCustomRealVector& sy = *source->YData();
    x->SetCapacity(sx.Count());
    y->SetCapacity(sy.Count());
    for (int i = 0; i < sx.Count(); ++i)
        x->Add(sx.GetValue(i));
    for (int i = 0; i < sy.Count(); ++i)
        y->Add(sy.GetValue(i));
    const int copy = AddCopy(manager, slot, *source, x, y, manager.Setting(slot).Name);
    if (copy >= 0)
        manager.SeriesOf(copy)->SetBreaks(source->Breaks());
    return copy;
}

int CopySeriesRange(TSerieManager& manager, int slot, double xFrom, double xTo)
{
    TRtDataSeries* source = SourceOf(manager, slot);
    if (!source || !source->XData() || !source->YData())
        return -1;
    auto* x = new TRtRealVector(manager.Graph());
    auto* y = new TRtRealVector(manager.Graph());
    const TRtCustomRealVector& sx = *source->XData();
    const TRtCustomRealVector& sy = *source->YData();
    const int n = std::min(sx.Count(), sy.Count());
    std::vector<int> breaks;
    int previous = -1;
    for (int i = 0; i < n; ++i) {
        const double v = sx.GetValue(i);
        if (xFrom <= v && v <= xTo) {
            // A gap between two points taken stays between them.
            if (previous >= 0 && source->BrokenBetween(previous, i))
                breaks.push_back(x->Count());
            previous = i;
            x->Add(v);
            y->Add(sy.GetValue(i));
        }
    }
    const int copy = AddCopy(manager, slot, *source, x, y, manager.Setting(slot).Name);
    if (copy >= 0)
        manager.SeriesOf(copy)->SetBreaks(std::move(breaks));
    return copy;
}

int DerivativeSeries(TSerieManager& manager, int slot)
{
    int copy = -1;
    if (manager.Graph()->SelectVisible) {
        double from = 0, to = 0;
        SelectionValues(manager, from, to);
        copy = CopySeriesRange(manager, slot, from, to);
    } else {
        copy = CopySeries(manager, slot);
    }
    if (copy < 0)
        return -1;
    TRtDataSeries* series = manager.DataSeriesOf(copy);
    TRtCustomRealVector& x = *series->XData();
    TRtCustomRealVector& y = *series->YData();
    if (x.Count() == 0 || y.Count() == 0)
        return copy;
    Rename(manager, copy, manager.Setting(slot).Name, LangTexts().UFrameGraph2D_diff_quot);
    const int n = std::min(x.Count(), y.Count());
    for (int i = 0; i + 1 < n; ++i) {
        const double dx = x.GetValue(i + 1) - x.GetValue(i);
        // No quotient across a pause: the points either side were not measured
        // one after the other.
        const bool gap = series->BrokenBetween(i, i + 1);
        y.SetValue(i, dx != 0 && !gap ? (y.GetValue(i + 1) - y.GetValue(i)) / dx
                                      : std::numeric_limits<double>::quiet_NaN());
    }
    DropLast(*series);
    // Its values are slopes: on an axis of their own at the right, named with the
    // slope's unit, under the copy's own name.
    const TSerieSetting& source = manager.Setting(slot);
    const QString unit = SlopeUnit(source.YUnit, source.XUnit);
    TRtAxis* axis = UnitAxis(manager, unit);
    TSerieSetting& record = manager.Setting(copy);
    record.YUnit = unit;
    record.YName = record.Name;
    series->SetYAxis(axis);
    NameAxis(axis, record.Name, unit);
    return copy;
}

int DifferenceSeries(TSerieManager& manager, int slot)
{
    const int copy = CopySeries(manager, slot);
    if (copy < 0)
        return -1;
    Rename(manager, copy, manager.Setting(slot).Name, LangTexts().UFrameGraph2D_diff);
    TRtDataSeries* series = manager.DataSeriesOf(copy);
    TRtCustomRealVector& y = *series->YData();
    const int n = y.Count();
    if (n < 2)
        return copy;
    for (int i = 0; i + 1 < n; ++i)
        y.SetValue(i, y.GetValue(i + 1) - y.GetValue(i));
    DropLast(*series);
    return copy;
}

int CopyForFFT(TSerieManager& manager, int slot, std::int64_t first, std::int64_t end)
{
    TRtDataSeries* source = SourceOf(manager, slot);
    if (!source || !source->XData() || !source->YData())
        return -1;
    const TRtCustomRealVector& sx = *source->XData();
    const TRtCustomRealVector& sy = *source->YData();
    const std::int64_t count = std::min(sx.Count(), sy.Count());
    if (count < 2)
        return -1;
    auto clampIndex = [count](std::int64_t i) { return i < 0 ? 0 : (i >= count ? count - 1 : i); };
    first = clampIndex(first);
    // The end index is one past the last sample taken: the source's last point
    // belongs to a range that runs to its end.
    end = end < 0 ? 0 : std::min(end, count);
    const double dx = sx.GetValue(1) - sx.GetValue(0);
    auto* x = new TRtLiveVector(manager.Graph());
    auto* y = new TRtLiveVector(manager.Graph());
    x->SetCapacity(kFftSize);
    y->SetCapacity(kFftSize);
    const double x0 = sx.GetValue(static_cast<int>(first));
    for (int i = 0; i < kFftSize; ++i) {
        x->Add(x0 + i * dx);
        y->Add(first + i < end ? sy.GetValue(static_cast<int>(first + i)) : 0.0);
    }
    const QString name = manager.Setting(slot).Name + QString::number(manager.FftCounter);
    ++manager.FftCounter;
    return AddCopy(manager, slot, *source, x, y, name);
}

int FFTSeries(TSerieManager& manager, int slot, std::int64_t first, std::int64_t end)
{
    const int copy = CopyForFFT(manager, slot, first, end);
    if (copy < 0)
        return -1;
    Rename(manager, copy, manager.Setting(slot).Name + QString::number(manager.FftCounter - 1),
           QStringLiteral("[FFT]"));
    TRtDataSeries* series = manager.DataSeriesOf(copy);
    TRtCustomRealVector& y = *series->YData();
    std::vector<TSingleComplex> in(kFftSize), out(kFftSize);
    for (int i = 0; i < kFftSize; ++i) {
        in[static_cast<size_t>(i)].re = static_cast<float>(y.GetValue(i));
        in[static_cast<size_t>(i)].im = 0;
    }
    FFTTransform(in.data(), out.data(), kFftSize);
    for (int i = 0; i < kFftSize; ++i) {
        const double re = out[static_cast<size_t>(i)].re, im = out[static_cast<size_t>(i)].im;
        y.SetValue(i, std::sqrt(re * re + im * im) / kFftSize);
    }
    series->InvalidateData();
    return copy;
}

} // namespace qlx
