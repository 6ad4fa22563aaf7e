// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RtSecondaryAxis.h"

#include "TRt2DGraph.h"
#include "TRtAxis.h"
#include "TRtCalculatedSeries.h"

#include <cmath>

namespace qlx {

namespace {

// A free-floating axis counts as vertical here, so it can be picked as a secondary axis.
bool IsVerticalPosition(TRtAxisPos position)
{
    return position == AxLeftPos || position == AxRightPos || position == AxFreeFloating;
}

// The last vertical axis of the graph among owner's components other than the
// parent's Y axis; every one found is shown.
TRtAxis* FindVerticalAxis(QObject* owner, QWidget* graph, TRtAxis* parentY)
{
    if (!owner)
        return nullptr;
    TRtAxis* found = nullptr;
    for (QObject* component : OwnedComponents(owner)) {
        auto* axis = qobject_cast<TRtAxis*>(component);
        // Skips axes of other graphs, the parent's own Y axis and horizontal axes.
        if (!axis || axis->parentWidget() != graph || axis == parentY || !IsVerticalPosition(axis->Position()))
            continue;
        // The loop does not stop at a match, so the last match is returned, but every match is
        // made visible on the way.
        axis->setVisible(true);
        found = axis;
    }
    return found;
}

} // namespace

TRtAxis* AssignSecondaryAxis(TRtCalculatedSeries* series, QObject* firstOwner, bool recordUndo, bool& wasSlave)
{
    TRtNotCalculatedSeries* parent = series->ParentSeries();
    if (!parent || !parent->XAxis())
        return nullptr;
    QWidget* graph = parent->XAxis()->parentWidget();
    TRtAxis* parentY = parent->YAxis();
    TRtAxis* axis = nullptr;
    // Only a TRt2DGraph with ZeroOrigin set shares the parent's Y axis; any other parent widget
    // falls through to the searches.
    if (auto* g = qobject_cast<TRt2DGraph*>(graph); g && g->ZeroOrigin())
        axis = parentY;
    if (!axis)
        axis = FindVerticalAxis(firstOwner, graph, parentY);
    if (!axis)
        axis = FindVerticalAxis(ComponentOwner(parent->XAxis()), graph, parentY);
    // A new axis needs the graph as its parent widget; without a graph the function returns null
    // and leaves wasSlave untouched.
    if (!axis && graph) {
        QObject* owner = ComponentOwner(series);
        axis = new TRtAxis(graph);
        if (owner)
            SetComponentOwner(axis, owner);
        axis->setObjectName(UniqueComponentName(owner ? owner : graph, QStringLiteral("SecondaryAxis")));
        axis->SetPosition(AxRightPos);
        axis->show();
        if (recordUndo && series->UndoStack())
            series->UndoStack()->RecordAxis(axis);
    }
    if (!axis)
        return nullptr;
    series->SetYAxis(axis);
    // wasSlave reports the state from before this call, because the next line clears it.
    wasSlave = axis->IsSlaveAxis();
    axis->SetIsSlaveAxis(false);
    return axis;
}

void WidenYRange(const TRtSeries& series, int first, int last, const TRange& range)
{
    // The range starts from its current ends, so it can only grow. For example, 0..10 and a
    // counted point with YLower -2 and YUpper 5 give -2..10.
    double lo = range.Start(), hi = range.Stop();
    for (int i = first; i <= last; ++i) {
        const double x = series.XValue(i), y = series.YValue(i);
        if (std::isnan(x) || std::isnan(y))
            continue;
        if (const TRtAxis* xAxis = series.XAxis()) {
            // Points beyond a fixed end of the X axis are skipped; an automatic end lets every X
            // count.
            if (xAxis->StartEnd() == AxFixed && x < xAxis->Start())
                continue;
            if (xAxis->StopEnd() == AxFixed && x > xAxis->Stop())
                continue;
        }
        // Each point contributes its lower and upper Y, not only YValue.
        lo = std::min(lo, series.YLower(i));
        hi = std::max(hi, series.YUpper(i));
    }
    // The range belongs to the series; only its ends move.
    const_cast<TRange&>(range).SetRange(lo, hi);
}

} // namespace qlx
