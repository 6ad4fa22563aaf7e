// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RtIniStyles.h"

#include "TRt2DGraph.h"
#include "TRtAxis.h"
#include "TRtSeries.h"
#include "chart/math/IRtUndoRecorder.h"
#include "chart/math/TRtLiveVector.h"

#include <QPainter>

#include <cmath>

namespace qlx {

namespace {
// Element k is the INI key for kind k, because LoadFromIni casts k to TErrorKind. The order must
// therefore match the enum values.
const char* const kErrorKeys[4] = {"dXPlus", "dXMinus", "dYPlus", "dYMinus"};
}

TRtDataWithErrorSeries::TRtDataWithErrorSeries(QObject* owner)
    : TRtDataSeries(owner)
{ }

// Returns 0 when point symbols are hidden, when there is no vector, or when i is past the vector's
// end. A NaN value also gives 0, and a negative value gives its magnitude: a stored −0.3 yields
// 0.3.
double TRtDataWithErrorSeries::ErrorAmount(TErrorKind kind, int i) const
{
    const TRtCustomRealVector* v = m_errors[kind].data();
    if (!PointStyle()->Visible() || !v || i >= v->Count())
        return 0;
    const double e = v->StoredValue(i);
    return std::isnan(e) ? 0 : std::abs(e);
}

void TRtDataWithErrorSeries::SetErrorData(TErrorKind kind, TRtCustomRealVector* vector)
{
    // Assigning the same vector again does nothing and records no undo step.
    if (vector == m_errors[kind])
        return;
    SaveUndo();
    if (TRtCustomRealVector* old = m_errors[kind].data()) {
        bool still = BindsVector(old);
        // The old vector keeps its series-user registration while another binding or another error
        // slot still uses it. For example, one vector in both dXPlus and dXMinus stays registered
        // when only dXPlus is replaced.
        for (int k = 0; k < 4; ++k)
            still = still || (k != kind && m_errors[k] == old);
        if (!still)
            old->RemoveSeriesUser(this);
        if (qobject_cast<TRtLiveVector*>(old))
            m_errorPixels[kind].Clear();
    }
    m_errors[kind] = vector;
    if (vector) {
        // When the bound vector is deleted, its bar ends are dropped and the graph is laid out
        // again, so no stale pixels are drawn.
        connect(vector, &QObject::destroyed, this, [this, kind] {
            m_errorPixels[kind].Clear();
            InvalidateData();
            if (Graph())
                Graph()->Relayout();
        });
        if (qobject_cast<TRtLiveVector*>(vector))
            vector->AddSeriesUser(this);
    }
    InvalidateData();
}

void TRtDataWithErrorSeries::SetErrorIndicatorsColor(TRtColor color)
{
    // The world view is only invalidated when SetWithUndo returns true.
    if (!SetWithUndo(m_errorColor, color, [this] { SaveUndo(); }))
        return;
    InvalidateWorld();
}

void TRtDataWithErrorSeries::ClearPoints()
{
    TRtSeries::ClearPoints();
    // The four lists of bar ends are cleared together with the base pixel points, so their entries
    // stay aligned with PixelPoints.
    for (auto& pixels : m_errorPixels)
        pixels.Clear();
}

int TRtDataWithErrorSeries::AddPoint(int i)
{
    const int n = TRtSeries::AddPoint(i);
    const double x = XValue(i), y = YValue(i);
    // Each kind with a value at i stores the pixel of its bar end on the matching axis. For
    // example, y = 10 with dYMinus = −2 stores ValueToPixel(8). A NaN error stores the point's own
    // pixel, which draws a bar of zero length.
    for (int k = 0; k < 4; ++k) {
        const TRtCustomRealVector* v = m_errors[k].data();
        if (!v || i >= v->Count())
            continue;
        const bool isX = k == dXPlus || k == dXMinus;
        const double e = v->StoredValue(i);
        TRtAxis* axis = isX ? XAxis() : YAxis();
        const double base = isX ? x : y;
        int pixel = 0;
        if (std::isnan(e))
            pixel = axis->ValueToPixel(base);
        else
            pixel = axis->ValueToPixel((k == dXPlus || k == dYPlus) ? base + std::abs(e) : base - std::abs(e));
        m_errorPixels[k].Add(pixel);
    }
    return n;
}

void TRtDataWithErrorSeries::CalcPoints()
{
    RefreshCount();
    ClearPoints();
    // Points with NaN in X or Y are skipped, so every list of bar ends only holds entries for
    // plotted points.
    for (int i = 0; i < PointCount(); ++i) {
        if (std::isnan(XValue(i)) || std::isnan(YValue(i)))
            continue;
        AddPoint(i);
    }
    m_lastDrawnIndex = PointCount() - 1;
    // Clearing the changed flag keeps Draw from rebuilding the pixels until the data changes
    // again.
    SetChanged(false);
}

void TRtDataWithErrorSeries::RefreshCount()
{
    TRtSeries::RefreshCount();
    // An error value that arrives after its data point moves the start of the
    // appended recomputation back to that point.
    int previous = PreviousCount();
    for (int k = 0; k < 4; ++k) {
        const TRtCustomRealVector* v = m_errors[k].data();
        if (!v)
            continue;
        int& c = m_errorCounts[k];
        if (v->Count() > previous || v->Count() == c) {
            c = previous;
        } else {
            previous = c;
            c = v->Count();
        }
    }
    (void)previous;
}

void TRtDataWithErrorSeries::Draw(QPainter& canvas)
{
    // Pixels are rebuilt only when the data changed and both axes exist.
    if (Changed() && XAxis() && YAxis())
        CalcPoints();
    TRt2DGraph* graph = Graph();
    // Bars are skipped while the graph is inside an update batch or while point symbols are
    // hidden.
    if (graph && graph->UpdateCount() == 0 && PointStyle()->Visible()) {
        canvas.save();
        ClipToVisibleData(canvas);
        QPen pen(ToQColor(m_errorColor));
        pen.setWidth(1);
        canvas.setPen(pen);
        const int size = PointStyle()->Size();
        const QPoint* p = PixelPoints().Items();
        // Each bar is a line from the point to its end, plus a cap of ±size across it. For
        // example, a point (100, 50) with a dXPlus end at 130 and size 3 draws (100,50)–(130,50)
        // and (130,47)–(130,53).
        for (int k = 0; k < PixelPoints().Count(); ++k) {
            for (int e = 0; e < 4; ++e) {
                // A list of bar ends can be shorter than PixelPoints when its vector is shorter,
                // so points past its end get no bar.
                if (k >= m_errorPixels[e].Count())
                    continue;
                const int end = m_errorPixels[e].Items()[k];
                if (e == dXPlus || e == dXMinus) {
                    canvas.drawLine(p[k].x(), p[k].y(), end, p[k].y());
                    canvas.drawLine(end, p[k].y() - size, end, p[k].y() + size);
                } else {
                    canvas.drawLine(p[k].x(), p[k].y(), p[k].x(), end);
                    canvas.drawLine(p[k].x() - size, end, p[k].x() + size, end);
                }
            }
        }
        canvas.restore();
    }
    // The base class draws after the bars, so the symbols lie on top of them.
    TRtDataSeries::Draw(canvas);
}

void TRtDataWithErrorSeries::SaveToIni(TRtIniList& list, const QString& section)
{
    TRtDataSeries::SaveToIni(list, section);
    list.WriteComponent(section, QStringLiteral("dXMinus"), m_errors[dXMinus].data());
    list.WriteComponent(section, QStringLiteral("dXPlus"), m_errors[dXPlus].data());
    list.WriteComponent(section, QStringLiteral("dYMinus"), m_errors[dYMinus].data());
    list.WriteComponent(section, QStringLiteral("dYPlus"), m_errors[dYPlus].data());
    list.WriteInteger(section, QStringLiteral("ErrorBars.Color"), m_errorColor);
}

void TRtDataWithErrorSeries::LoadFromIni(const QStringList& strings, const QString& section)
{
    TRtDataSeries::LoadFromIni(strings, section);
    for (int k = 0; k < 4; ++k) {
        const auto kind = static_cast<TErrorKind>(k);
        // The current vector and colour are passed as defaults, so a missing key keeps them. A
        // component that is not a real vector casts to null and clears that slot. Going through
        // the setters also applies registration and undo.
        SetErrorData(kind, qobject_cast<TRtCustomRealVector*>(IniReadComponent(
                               strings, section, QString::fromLatin1(kErrorKeys[k]), m_errors[k].data())));
    }
    SetErrorIndicatorsColor(IniReadInteger(strings, section, QStringLiteral("ErrorBars.Color"), m_errorColor));
}

} // namespace qlx
