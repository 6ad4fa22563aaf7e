// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RtColors.h"

#include <QObject>
#include <QPointer>

class QBrush;
class QPen;

namespace qlx {

class IRtUndoRecorder;

// What a style asks of the object it belongs to. Series, graphs and legends
// snapshot themselves for undo before their look changes; every owner repaints
// (and a graph relayouts) after. An owner that is a plain widget without this
// interface is just repainted.
class IRtStyleOwner {
public:
    virtual ~IRtStyleOwner() = default;
    virtual IRtUndoRecorder* StyleUndoRecorder() const { return nullptr; }
    virtual void RefreshAfterStyleChange() = 0;
};

// Records the owner for undo unless it is being loaded.
void SaveUndoState(QObject* owner);
void RefreshOwner(QObject* owner);

// Look of a line: graph frame and grids, series lines, marker lines, legend frame.
class TRtLineStyle : public QObject {
    Q_OBJECT
public:
    enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
    Q_ENUM(TPenStyle)
private:
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(TPenStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
public:
    explicit TRtLineStyle(QObject* owner);

    QObject* Owner() const { return m_owner.data(); }
    bool Visible() const { return m_visible; }
    TRtColor Color() const { return m_color; }
    TPenStyle Style() const { return m_style; }
    int Width() const { return m_width; }
    void SetVisible(bool visible);
    void SetColor(TRtColor color);
    void SetStyle(TPenStyle style);
    // Negative widths become 0.
    void SetWidth(int width);

    // The pen for drawing (width as stored; FixPenWidth is the drawer's business).
    QPen Pen() const;

private:
    template <typename T>
    void Change(T& field, T value);

    QPointer<QObject> m_owner;
    bool m_visible = true;
    TRtColor m_color = RtColor::Red;
    TPenStyle m_style = psSolid;
    int m_width = 1;
};

// Look of the area under a series.
class TRtAreaStyle : public QObject {
    Q_OBJECT
public:
    enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
    Q_ENUM(TBrushStyle)
private:
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool DrawXOred READ DrawXOred WRITE SetDrawXOred)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(TBrushStyle Style READ Style WRITE SetStyle)
public:
    explicit TRtAreaStyle(QObject* owner);

    QObject* Owner() const { return m_owner.data(); }
    bool Visible() const { return m_visible; }
    bool DrawXOred() const { return m_drawXOred; }
    TRtColor Color() const { return m_color; }
    TBrushStyle Style() const { return m_style; }
    void SetVisible(bool visible);
    void SetDrawXOred(bool drawXOred);
    void SetColor(TRtColor color);
    void SetStyle(TBrushStyle style);

    QBrush Brush() const;

private:
    template <typename T>
    void Change(T& field, T value);

    QPointer<QObject> m_owner;
    bool m_visible = true;
    bool m_drawXOred = true;
    TRtColor m_color = RtColor::Gray;
    TBrushStyle m_style = bsSolid;
};

// Look of the point symbols of a data series.
class TRtPointStyle : public QObject {
    Q_OBJECT
public:
    enum TRtPointSymbol {
        SyPoint,
        SyCross,
        SyX,
        SyStar,
        Sy5Star,
        Sy5StarFilled,
        SyCircle,
        SyCircleFilled,
        SySquare,
        SySquareFilled,
        SyDiamond,
        SyDiamondFilled,
        SyDelta,
        SyDeltaFilled,
        SyNabla,
        SyNablaFilled
    };
    Q_ENUM(TRtPointSymbol)
private:
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(TRtPointSymbol Style READ Style WRITE SetStyle)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
public:
    explicit TRtPointStyle(QObject* owner);

    QObject* Owner() const { return m_owner.data(); }
    bool Visible() const { return m_visible; }
    TRtColor Color() const { return m_color; }
    TRtPointSymbol Style() const { return m_style; }
    int Size() const { return m_size; }
    int Width() const { return m_width; }
    void SetVisible(bool visible);
    void SetColor(TRtColor color);
    void SetStyle(TRtPointSymbol style);
    // Negative sizes become 5.
    void SetSize(int size);
    // Negative widths become 0.
    void SetWidth(int width);

private:
    template <typename T>
    void Change(T& field, T value);

    QPointer<QObject> m_owner;
    bool m_visible = true;
    TRtColor m_color = RtColor::Blue;
    TRtPointSymbol m_style = SyCircle;
    int m_size = 5;
    int m_width = 1;
};

using TRtPointSymbol = TRtPointStyle::TRtPointSymbol;
using TRtPenStyle = TRtLineStyle::TPenStyle;
using TRtBrushStyle = TRtAreaStyle::TBrushStyle;

Qt::PenStyle ToQtPenStyle(TRtPenStyle style);
Qt::BrushStyle ToQtBrushStyle(TRtBrushStyle style);

} // namespace qlx
