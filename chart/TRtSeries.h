// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "IRtAxisSeries.h"
#include "TRtStyles.h"
#include "chart/math/IRtUndoRecorder.h"
#include "chart/math/RtHelpers.h"
#include "chart/math/RtPixelDecimation.h"
#include "chart/math/TRtIniList.h"
#include "chart/math/TRtPlainVectors.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace qlx {

class TRt2DGraph;
class TRtAxis;
class TRtCustomRealVector;
class TRtSeries;

using TRtSeriesList = QList<TRtSeries*>;

// What OnGetPointStyle may change for one segment or symbol.
struct TRtStyleRec {
    bool LineVisible = true;
    TRtColor LineColor = RtColor::Red;
    TRtPenStyle LineStyle = TRtLineStyle::psSolid;
    int LineWidth = 1;
    bool PointVisible = true;
    TRtColor PointColor = RtColor::Blue;
    TRtPointSymbol PointStyle = TRtPointStyle::SyCircle;
    int PointSize = 5;
    int PointWidth = 1;
};

// The shaded integral under a series between two pixel points.
class TRtIntegralArea {
public:
    QString Caption;
    // The unit the value carries in the caption (Y unit times X unit); none: a bare number.
    QString Unit;
    int First = 0;
    int Last = 0;
    void SetIndexRange(int a, int b);
    // Caption = prefix + the trapezoid integral over First..Last, then the unit.
    void DataChanged(TRtSeries* series);
    void FillArea(QPainter& canvas, const TRtPointVector& points, int baseline, int last) const;
};

// Sum over a = first..last-1 of (X[a+1] - X[a]) (Y[a+1] + Y[a]) / 2; 0 when last <= first.
// No term for a pair broken apart (a + 1 among the sorted breaks).
double TrapezoidIntegral(const TRtCustomRealVector& x, const TRtCustomRealVector& y, int first, int last,
                         const std::vector<int>& breaks = {});

// One set of (x, y) data drawn into a graph against one X and one Y axis. The
// data stay in the bound vectors; the series keeps pixel points, ranges and
// change flags. Live vectors mark it; the graph's poll brings it up to date.
// Main thread only.
class TRtSeries : public QObject, public IRtAxisSeries, public IRtVectorUser, public IRtStyleOwner {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool IncludeInLegend READ IncludeInLegend WRITE SetIncludeInLegend)
    Q_PROPERTY(qlx::TRtLineStyle* LineStyle READ LineStyle)
    Q_PROPERTY(qlx::TRtAreaStyle* AreaStyle READ AreaStyle)
public:
    using TRtGetPointStyleEvent = std::function<void(TRtSeries* sender, int index, TRtStyleRec& style)>;
    using TRtNotifyEvent = std::function<void(TRtSeries* sender)>;

    explicit TRtSeries(QObject* owner = nullptr);
    ~TRtSeries() override;

    // ---- binding
    TRtAxis* XAxis() const;
    TRtAxis* YAxis() const;
    virtual void SetXAxis(TRtAxis* axis);
    virtual void SetYAxis(TRtAxis* axis);
    TRtCustomRealVector* XData() const { return m_xData.data(); }
    TRtCustomRealVector* YData() const { return m_yData.data(); }
    virtual void SetXData(TRtCustomRealVector* vector);
    virtual void SetYData(TRtCustomRealVector* vector);
    virtual void SetWeight(TRtCustomRealVector* vector);
    virtual TRtCustomRealVector* GetWeight() const { return m_weight.data(); }
    TRt2DGraph* Graph() const;
    TRtColor DataColor() const { return m_dataColor; }

    // ---- looks and captions
    TRtLineStyle* LineStyle() const { return m_lineStyle; }
    TRtAreaStyle* AreaStyle() const { return m_areaStyle; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    QString UserCaption() const { return m_userCaption; }
    void SetUserCaption(const QString& caption);
    QString AutoCaption() const { return m_autoCaption; }
    void SetAutoCaption(const QString& caption);
    bool DoUserCaption() const { return m_doUserCaption; }
    void SetDoUserCaption(bool on);
    bool IncludeInLegend() const { return m_includeInLegend; }
    void SetIncludeInLegend(bool on);
    IRtUndoRecorder* UndoStack() const { return m_undoStack.data(); }
    void SetUndoStack(IRtUndoRecorder* undoStack) { m_undoStack = undoStack; }
    TRtIniList& Results() { return m_results; }
    TRtIntegralArea& IntegralArea() { return m_integralArea; }
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    TRtSeriesList& Children() { return m_children; }
    const TRtSeriesList& Children() const { return m_children; }
    virtual bool IsCalculated() const { return false; }

    TRtGetPointStyleEvent OnGetPointStyle;
    TRtNotifyEvent OnDataChanged;

    // ---- data
    int PointCount() const { return m_pointCount; }
    int PreviousCount() const { return m_previousCount; }
    const TRtPointVector& PixelPoints() const { return m_pixelPoints; }
    const TRtIntegerVector& PointIndexes() const { return m_pointIndexes; }
    double XValue(int i) const;
    double YValue(int i) const;
    const TRange& XRange() const override { return *m_xRange; }
    const TRange& YRange() const override { return *m_yRange; }
    bool Changed() const { return m_changed; }
    bool FullPending() const { return m_fullPending; }
    bool AppendPending() const { return m_appendPending; }

    // ---- the slots
    virtual void CalcPoints();
    virtual void ClearPoints();
    virtual int AddPoint(int i);
    virtual void RefreshCount();
    virtual double XUpper(int i) const { return XValue(i); }
    virtual double XLower(int i) const { return XValue(i); }
    virtual double YUpper(int i) const { return YValue(i); }
    virtual double YLower(int i) const { return YValue(i); }
    // Whether XLower..YUpper are the point's own values (no error bars or
    // shapes around it): the ranges are then read from the values directly.
    virtual bool ExtentsAreValues() const { return true; }
    virtual void UpdateRanges(int first, int last);
    virtual QString CalculationID() const { return QStringLiteral("No Calculation-ID defined"); }
    bool IsDrawable() const override;
    // Draws onto the canvas of the graph's drawing world.
    virtual void Draw(QPainter& canvas);
    void WeightChanged() override;
    virtual void SaveToIni(TRtIniList& list, const QString& section);
    virtual void LoadFromIni(const QStringList& strings, const QString& section);
    virtual int HitTest(int x, int y, int tolerance) const;

    // ---- change handling
    void SaveUndo();
    void InvalidateData();
    void MarkRedraw();
    void InvalidateWorld();
    void MarkSeriesChanged(bool full) override;
    void UpdateStaleRanges() override;
    void RecomputeAll();
    void RecomputeAppended();
    // UpdateRanges over a long stretch of plain values, read straight from the
    // vectors on the mapping threads; false when the stretch does not qualify.
    bool UpdateRangesFromValues(int first, int last, double& xlo, double& xhi, double& ylo, double& yhi);
    void UpdateFromPoll();
    void RefreshLegends();
    void BindToGraph();
    // ---- gaps: no line between the points on either side of a break (break b lies
    // before data point b, so the line from the last point before b to the first
    // one at or after it is left out); the points themselves stay.
    const std::vector<int>& Breaks() const { return m_breaks; }
    void AddBreak(int index);
    void SetBreaks(std::vector<int> breaks);
    void ClearBreaks();
    // The breaks stay with their points when point `index` is deleted, or when a
    // point is inserted at `index` (a break there stays before the point it was
    // before).
    void BreaksAfterDelete(int index);
    void BreaksAfterInsert(int index);
    // Whether a break lies in (a, b].
    bool BrokenBetween(int a, int b) const;

    // How many pixel points (of the drawn polyline) the last CalcPoints kept.
    int DrawnCount() const { return m_pixelPoints.Count(); }

    // Polyline chunks: at most this many points, consecutive chunks sharing one.
    static constexpr int kChunkPoints = 2000;
    // Decimation is switched off to prove it changes no pixel.
    static void SetDecimation(bool on);
    static bool Decimation();
    // Symbols of one colour written straight into the image; switched off to
    // prove they change no pixel.
    static void SetSymbolStamps(bool on);

    // IRtStyleOwner
    IRtUndoRecorder* StyleUndoRecorder() const override { return m_undoStack.data(); }
    void RefreshAfterStyleChange() override;

protected:
    // Whether data point i counts for the X (Y) range under fixed windows of the
    // other axis.
    bool CountsForXRange(int i) const;
    bool CountsForYRange(int i) const;
    // Clips the canvas as the series' clip rule says; false leaves it unclipped.
    void ClipToVisibleData(QPainter& canvas) const;
    QRect VisibleClip(const QPainter& canvas, bool& clipped) const;
    // A one-pixel solid line is written straight into the image, which also
    // lets the points be reduced per pixel column.
    bool RasterLine() const;
    // The width a line is drawn with: its own, times the graph's enlargement.
    int ShownLineWidth(int width) const;
    void DrawLinePoints(QPainter& canvas, const QPoint* points, int count) const;
    // The kept points as one polyline per stretch between breaks (`indexes` are
    // their data indexes).
    void DrawLineRuns(QPainter& canvas, const QPoint* points, const int* indexes, int count) const;
    // The index range of data that can show, for data with non-decreasing X.
    void VisibleIndexRange(int& first, int& last) const;
    void DrawLineAndArea(QPainter& canvas);
    void DrawPolyline(QPainter& canvas, const QPoint* points, int count) const;
    // Appended points only: the new segment on top of what is drawn.
    virtual bool DrawAppended(QPainter& canvas);
    void ResetStyleRec(TRtStyleRec& rec) const;
    bool XMonotonic() const { return m_xMonotonic; }
    void SetPointCount(int n) { m_pointCount = n; }
    void SetChanged(bool changed) { m_changed = changed; }
    TRtPointVector& MutablePixelPoints() { return m_pixelPoints; }
    TRtIntegerVector& MutablePointIndexes() { return m_pointIndexes; }
    void BindVectorUser(TRtCustomRealVector* vector, bool join);
    void ReplaceDataVector(QPointer<TRtCustomRealVector>& slot, TRtCustomRealVector* vector, TRtAxis* axis, bool xData);
    bool BindsVector(const TRtCustomRealVector* vector) const;
    // Data index of the last appended point drawn, -1 before the first draw.
    int m_lastDrawnIndex = -1;

private:
    void DropAxis(TRtAxis* axis);
    void UpdateMonotonic();
    void WriteResultCaption();

    QPointer<TRtAxis> m_xAxis;
    QPointer<TRtAxis> m_yAxis;
    QPointer<TRtCustomRealVector> m_xData;
    QPointer<TRtCustomRealVector> m_yData;
    QPointer<TRtCustomRealVector> m_weight;
    QPointer<TRt2DGraph> m_graph;
    QPointer<IRtUndoRecorder> m_undoStack;
    TRtLineStyle* m_lineStyle;
    TRtAreaStyle* m_areaStyle;
    TRange* m_xRange;
    TRange* m_yRange;
    TRtPointVector m_pixelPoints{50};
    TRtIntegerVector m_pointIndexes{50};
    TRtIniList m_results;
    TRtIntegralArea m_integralArea;
    TRtSeriesList m_children;
    std::vector<int> m_breaks;
    QString m_caption;
    QString m_userCaption;
    QString m_autoCaption;
    bool m_doUserCaption = false;
    bool m_includeInLegend = true;
    bool m_appendPending = false;
    bool m_fullPending = false;
    bool m_changed = true;
    bool m_destroying = false;
    int m_pointCount = 0;
    int m_previousCount = 0;
    int m_tag = 0;
    TRtColor m_dataColor = RtColor::White;
    // X never decreases over the counted points (checked on the appended part).
    bool m_xMonotonic = true;
    int m_monotonicChecked = 0;

protected:
    // The symbol places of a whole redraw, found while CalcPoints maps the
    // points, so the symbols need not map them again. Valid for the maps, data
    // rectangle and index range they were found with, until the data change.
    virtual bool CollectsSymbols() const { return false; }
    struct TRtSymbolPlaces {
        bool Valid = false;
        QRect Rect;
        int First = 0, Last = -1;
        std::vector<QPoint> Points;
    };
    TRtSymbolPlaces m_symbolPlaces;
    // Whether the places hold for these maps, rectangle and range.
    bool SymbolPlacesHold(const TRtPixelMap& mapX, const TRtPixelMap& mapY, const QRect& rect, int first,
                          int last) const;

private:
    std::unique_ptr<TRtPixelMap> m_placesMapX, m_placesMapY;
};

class TRtNotCalculatedSeries : public TRtSeries {
    Q_OBJECT
public:
    using TRtSeries::TRtSeries;
};

// The plain line.
class TRtLineSeries : public TRtNotCalculatedSeries {
    Q_OBJECT
public:
    using TRtNotCalculatedSeries::TRtNotCalculatedSeries;
    QString CalculationID() const override { return QStringLiteral("Line-Series"); }
};

// A line with point symbols: the kind the chart workspace creates.
class TRtDataSeries : public TRtLineSeries {
    Q_OBJECT
    Q_PROPERTY(qlx::TRtPointStyle* PointStyle READ PointStyle)
public:
    explicit TRtDataSeries(QObject* owner = nullptr);
    TRtPointStyle* PointStyle() const { return m_pointStyle; }
    TRtGetPointStyleEvent OnGetSymbolStyle;

    QString CalculationID() const override { return QStringLiteral("Series with Point Symbols"); }
    bool IsDrawable() const override;
    void Draw(QPainter& canvas) override;
    void SaveToIni(TRtIniList& list, const QString& section) override;
    void LoadFromIni(const QStringList& strings, const QString& section) override;
    int HitTest(int x, int y, int tolerance) const override;

protected:
    bool CollectsSymbols() const override;
    void DrawSymbols(QPainter& canvas, int firstIndex);
    bool DrawAppended(QPainter& canvas) override;

private:
    TRtPointStyle* m_pointStyle;
};

// A data series with error bars in X and Y.
class TRtDataWithErrorSeries : public TRtDataSeries {
    Q_OBJECT
public:
    explicit TRtDataWithErrorSeries(QObject* owner = nullptr);
    enum TErrorKind { dXPlus, dXMinus, dYPlus, dYMinus };
    TRtCustomRealVector* ErrorData(TErrorKind kind) const { return m_errors[kind].data(); }
    void SetErrorData(TErrorKind kind, TRtCustomRealVector* vector);
    TRtColor ErrorIndicatorsColor() const { return m_errorColor; }
    void SetErrorIndicatorsColor(TRtColor color);
    const TRtIntegerVector& ErrorPixels(TErrorKind kind) const { return m_errorPixels[kind]; }

    QString CalculationID() const override { return QStringLiteral("Series with Error Bars"); }
    void ClearPoints() override;
    int AddPoint(int i) override;
    void RefreshCount() override;
    double XUpper(int i) const override { return XValue(i) + ErrorAmount(dXPlus, i); }
    double XLower(int i) const override { return XValue(i) - ErrorAmount(dXMinus, i); }
    double YUpper(int i) const override { return YValue(i) + ErrorAmount(dYPlus, i); }
    double YLower(int i) const override { return YValue(i) - ErrorAmount(dYMinus, i); }
    bool ExtentsAreValues() const override { return false; }
    void Draw(QPainter& canvas) override;
    void SaveToIni(TRtIniList& list, const QString& section) override;
    void LoadFromIni(const QStringList& strings, const QString& section) override;
    // Every point has a pixel point of its own here: the bars need them.
    void CalcPoints() override;

protected:
    bool DrawAppended(QPainter&) override { return false; }

private:
    double ErrorAmount(TErrorKind kind, int i) const;

    QPointer<TRtCustomRealVector> m_errors[4];
    TRtIntegerVector m_errorPixels[4];
    int m_errorCounts[4] = {0, 0, 0, 0};
    TRtColor m_errorColor = RtColor::Black;
};

// "Series(%u)" of a child: "<formula> from Series(<parent number>)".
QString ChildCaption(TRtSeries* child, int parentNumber);
// The series named in [section] "Name" when it exists, else a new one of the
// class "Calculation" names (exact match); nothing for an unknown identifier.
TRtSeries* CreateSeriesFromIni(QObject* owner, const QStringList& strings, const QString& section, int number);

} // namespace qlx
