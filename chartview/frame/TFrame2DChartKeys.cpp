// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The chart by keyboard alone: a read-out cursor that steps from point to point of a
// line, zoom around it, and a selection grown from it, so that fits, tangents and
// integrals over a range need no mouse.

#include "TFrame2DChart.h"
#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "chart/TRtMovable.h"
#include "chart/TRtSeries.h"
#include "chart/math/TRtCustomRealVector.h"

#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace qlx {

namespace {

constexpr int kSelectedColor = 15780518;

int pointCount(const TRtSeries* series)
{
    if (!series || !series->XData() || !series->YData())
        return 0;
    return std::min(series->XData()->Count(), series->YData()->Count());
}

} // namespace

TRtSeries* TFrame2DChart::CursorSeries() const
{
    if (!m_manager || !m_manager->IsUsed(m_cursorSlot))
        return nullptr;
    return m_manager->Setting(m_cursorSlot).Series.data();
}

// The next line with points after `from` in `direction`, wrapping; -1 when none has any.
int TFrame2DChart::NextCursorSlot(int from, int direction) const
{
    if (!m_manager)
        return -1;
    for (int step = 1; step <= TSerieManager::kSlots; ++step) {
        const int slot =
            ((from + direction * step) % TSerieManager::kSlots + TSerieManager::kSlots) % TSerieManager::kSlots;
        if (m_manager->IsUsed(slot) && pointCount(m_manager->Setting(slot).Series.data()) > 0)
            return slot;
    }
    return -1;
}

bool TFrame2DChart::GraphKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ten = (modifiers & Qt::ControlModifier) || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    if ((modifiers & Qt::AltModifier) && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        StepLine(key == Qt::Key_Left ? -1 : 1);
        return true;
    }
    switch (key) {
    case Qt::Key_Space:
        if (LinePlaying())
            StopLine();
        else
            PlayLine();
        return true;
    case Qt::Key_Escape:
        // The sound stops first, before anything else Esc leaves.
        if (LinePlaying()) {
            StopLine();
            return true;
        }
        // Leaves the tool and drops the selection; a second Esc goes on to the window.
        if (m_mode == tmPointer && !Graph2D->SelectVisible && m_cursorAnchor < 0)
            return false;
        m_cursorAnchor = -1;
        if (Graph2D->SelectVisible)
            ClearSelection();
        if (m_mode != tmPointer)
            SetMode(tmPointer);
        return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus:
        ZoomAroundCursor(key != Qt::Key_Minus);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int slot = NextCursorSlot(m_cursorSlot < 0 ? -1 : m_cursorSlot, key == Qt::Key_Down ? 1 : -1);
        if (slot < 0)
            return true;
        m_cursorSlot = slot;
        m_cursorAnchor = -1;
        MoveCursorTo(m_cursorIndex < 0 ? 0 : m_cursorIndex, false);
        return true;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: {
        if (!CursorSeries() || pointCount(CursorSeries()) == 0) {
            m_cursorSlot = NextCursorSlot(-1, 1);
            m_cursorIndex = -1;
        }
        TRtSeries* series = CursorSeries();
        const int count = pointCount(series);
        if (count == 0)
            return true;
        int index = m_cursorIndex;
        if (key == Qt::Key_Home)
            index = 0;
        else if (key == Qt::Key_End)
            index = count - 1;
        else if (index < 0)
            index = key == Qt::Key_Left || key == Qt::Key_PageUp ? count - 1 : 0;
        else
            index += (key == Qt::Key_Left || key == Qt::Key_PageUp ? -1 : 1) * (ten ? 10 : 1);
        MoveCursorTo(index, shift);
        return true;
    }
    default:
        return false;
    }
}

void TFrame2DChart::MoveCursorTo(int index, bool growSelection)
{
    TRtSeries* series = CursorSeries();
    const int count = pointCount(series);
    if (count == 0)
        return;
    const int previous = std::clamp(m_cursorIndex, 0, count - 1);
    index = std::clamp(index, 0, count - 1);
    // Points without a value (the gap of a pause) are stepped over.
    const int direction = index >= previous ? 1 : -1;
    while (index >= 0 && index < count &&
           !(std::isfinite(series->XData()->GetValue(index)) && std::isfinite(series->YData()->GetValue(index))))
        index += direction;
    if (index < 0 || index >= count)
        return;
    if (growSelection && m_cursorAnchor < 0) {
        m_cursorAnchor = m_cursorIndex < 0 ? index : previous;
        // A new selection lets go of the fit made on the old one.
        m_fitFollowsSelection = false;
    }
    if (!growSelection)
        m_cursorAnchor = -1;
    m_cursorIndex = index;

    const double x = series->XData()->GetValue(index);
    const double y = series->YData()->GetValue(index);
    RtCrossLine->setVisible(true);
    RtCrossLine->SetX(x);
    RtCrossLine->SetY(y);
    if (QToolButton* cross = Button(QStringLiteral("sbCrossBoth")); cross && cross->isCheckable())
        cross->setChecked(true);
    // A point outside the shown range brings the range along.
    const double xs = XAxis()->Start(), xe = XAxis()->Stop();
    if (x < std::min(xs, xe) || x > std::max(xs, xe)) {
        const double half = (xe - xs) / 2;
        SetRangeChecked(XAxis(), x - half, x + half);
    }
    CrossHairMoved();

    if (m_cursorAnchor >= 0) {
        const double from = series->XData()->GetValue(m_cursorAnchor);
        const QRect world = Graph2D->DrawingWorld()->geometry();
        const int a = XAxis()->ValueToPixel(from);
        const int b = XAxis()->ValueToPixel(x);
        Graph2D->SelectVisible = true;
        Graph2D->SelectedColor = kSelectedColor;
        Graph2D->SetSelectRect(QPoint(std::min(a, b), world.top()), QPoint(std::max(a, b), world.bottom()));
        SelectionRefresh();
    }
}

void TFrame2DChart::ZoomAroundCursor(bool in)
{
    RememberView();
    ZoomStep(in);
    TRtSeries* series = CursorSeries();
    if (!series || m_cursorIndex < 0 || m_cursorIndex >= pointCount(series))
        return;
    const double x = series->XData()->GetValue(m_cursorIndex);
    const double half = (XAxis()->Stop() - XAxis()->Start()) / 2;
    SetRangeChecked(XAxis(), x - half, x + half);
}

QString TFrame2DChart::CursorText() const
{
    return RtCrossLine && RtCrossLine->isVisible() ? pnlXY->text() : QString();
}

} // namespace qlx
