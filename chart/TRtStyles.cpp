// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtStyles.h"

#include "chart/math/IRtUndoRecorder.h"
#include "chart/math/RtHelpers.h"

#include <QBrush>
#include <QPen>
#include <QWidget>

namespace qlx {

// Only an owner that implements IRtStyleOwner and returns a non-null recorder gets recorded.
// dynamic_cast is needed because the interface is not a QObject, and a plain widget owner is never
// recorded.
void SaveUndoState(QObject* owner)
{
    if (!owner || IsComponentLoading(owner))
        return;
    if (auto* styled = dynamic_cast<IRtStyleOwner*>(owner))
        if (IRtUndoRecorder* recorder = styled->StyleUndoRecorder())
            recorder->RecordComponent(owner);
}

// The interface takes precedence, so series and graphs do their own refresh. A plain QWidget is
// just updated, and any other QObject is left alone.
void RefreshOwner(QObject* owner)
{
    if (!owner)
        return;
    if (auto* styled = dynamic_cast<IRtStyleOwner*>(owner))
        styled->RefreshAfterStyleChange();
    else if (auto* widget = qobject_cast<QWidget*>(owner))
        widget->update();
}

// Solid and InsideFrame both fall through to Qt::SolidLine. So does any value outside the
// enumeration, since every other case returns directly.
Qt::PenStyle ToQtPenStyle(TRtPenStyle style)
{
    switch (style) {
    case TRtLineStyle::psDash:
        return Qt::DashLine;
    case TRtLineStyle::psDot:
        return Qt::DotLine;
    case TRtLineStyle::psDashDot:
        return Qt::DashDotLine;
    case TRtLineStyle::psDashDotDot:
        return Qt::DashDotDotLine;
    case TRtLineStyle::psClear:
        return Qt::NoPen;
    case TRtLineStyle::psSolid:
    case TRtLineStyle::psInsideFrame:
        break;
    }
    return Qt::SolidLine;
}

// bsSolid, and any out-of-range value, reaches the final return and yields Qt::SolidPattern.
Qt::BrushStyle ToQtBrushStyle(TRtBrushStyle style)
{
    switch (style) {
    case TRtAreaStyle::bsClear:
        return Qt::NoBrush;
    case TRtAreaStyle::bsHorizontal:
        return Qt::HorPattern;
    case TRtAreaStyle::bsVertical:
        return Qt::VerPattern;
    case TRtAreaStyle::bsFDiagonal:
        return Qt::FDiagPattern;
    case TRtAreaStyle::bsBDiagonal:
        return Qt::BDiagPattern;
    case TRtAreaStyle::bsCross:
        return Qt::CrossPattern;
    case TRtAreaStyle::bsDiagCross:
        return Qt::DiagCrossPattern;
    case TRtAreaStyle::bsSolid:
        break;
    }
    return Qt::SolidPattern;
}

// ---------------------------------------------------------------- line

TRtLineStyle::TRtLineStyle(QObject* owner)
    : QObject(owner)
    , m_owner(owner)
{ }

// The order matters. The undo snapshot is taken before the field changes so that it captures the
// old look, and the refresh comes after so that the repaint sees the new one. An equal value
// records and repaints nothing.
template <typename T>
void TRtLineStyle::Change(T& field, T value)
{
    if (field == value)
        return;
    SaveUndoState(m_owner);
    field = value;
    RefreshOwner(m_owner);
}

void TRtLineStyle::SetVisible(bool visible)
{
    Change(m_visible, visible);
}
void TRtLineStyle::SetColor(TRtColor color)
{
    Change(m_color, color);
}
void TRtLineStyle::SetStyle(TPenStyle style)
{
    Change(m_style, style);
}

// The first check compares the raw argument; the clamp happens afterwards. With width 2,
// SetWidth(-3) stores 0. With width already 0, SetWidth(-3) passes this check, but Change sees 0
// == 0 and does nothing.
void TRtLineStyle::SetWidth(int width)
{
    if (width == m_width)
        return;
    Change(m_width, std::max(width, 0));
}

QPen TRtLineStyle::Pen() const
{
    QPen pen(ToQColor(m_color), m_width, ToQtPenStyle(m_style));
    // Flat caps end the line exactly at its end points instead of extending it by half the pen
    // width.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// ---------------------------------------------------------------- area

TRtAreaStyle::TRtAreaStyle(QObject* owner)
    : QObject(owner)
    , m_owner(owner)
{ }

// This follows the same order as the line style's Change: snapshot, assign, refresh, and nothing
// at all for an equal value.
template <typename T>
void TRtAreaStyle::Change(T& field, T value)
{
    if (field == value)
        return;
    SaveUndoState(m_owner);
    field = value;
    RefreshOwner(m_owner);
}

void TRtAreaStyle::SetVisible(bool visible)
{
    Change(m_visible, visible);
}
void TRtAreaStyle::SetDrawXOred(bool drawXOred)
{
    Change(m_drawXOred, drawXOred);
}
void TRtAreaStyle::SetColor(TRtColor color)
{
    Change(m_color, color);
}
void TRtAreaStyle::SetStyle(TBrushStyle style)
{
    Change(m_style, style);
}

QBrush TRtAreaStyle::Brush() const
{
    return QBrush(ToQColor(m_color), ToQtBrushStyle(m_style));
}

// ---------------------------------------------------------------- point

TRtPointStyle::TRtPointStyle(QObject* owner)
    : QObject(owner)
    , m_owner(owner)
{ }

template <typename T>
void TRtPointStyle::Change(T& field, T value)
{
    if (field == value)
        return;
    SaveUndoState(m_owner);
    field = value;
    RefreshOwner(m_owner);
}

void TRtPointStyle::SetVisible(bool visible)
{
    Change(m_visible, visible);
}
void TRtPointStyle::SetColor(TRtColor color)
{
    Change(m_color, color);
}
void TRtPointStyle::SetStyle(TRtPointSymbol style)
{
    Change(m_style, style);
}

// Only negative sizes are replaced, and by 5 rather than 0, so SetSize(0) keeps 0. With size 8,
// SetSize(-1) gives 5; with size already 5, the same call is a no-op.
void TRtPointStyle::SetSize(int size)
{
    if (size == m_size)
        return;
    Change(m_size, size < 0 ? 5 : size);
}

void TRtPointStyle::SetWidth(int width)
{
    if (width == m_width)
        return;
    Change(m_width, std::max(width, 0));
}

} // namespace qlx
