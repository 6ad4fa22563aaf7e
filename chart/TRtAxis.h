// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RtColors.h"
#include "RtMarkup.h"
#include "TRtLabel.h"
#include "chart/math/IRtUndoRecorder.h"
#include "chart/math/RtHelpers.h"
#include "chart/math/TRtAxisKinds.h"
#include "chart/math/TRtAxisScale.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

namespace qlx {

// Forward declarations are enough for these three types here: the class uses them only through
// pointers, references and unique_ptr.
class IRtAxisHost;
class IRtAxisSeries;
class TRtRealVector;

// One axis of a graph: the range it shows, the scaling and automatic range
// modes, the mapping between values and pixels, the zoom history, the coupling
// to a master axis, and its ticks, labels and caption. The scale arithmetic is
// TRtAxisScale's; this widget holds the published settings and paints.
// Main thread only.
class TRtAxis : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int ExtraDigits READ ExtraDigits WRITE SetExtraDigits)
    Q_PROPERTY(QStringList Rubrics READ Rubrics WRITE SetRubrics)
    Q_PROPERTY(bool VerticalRubrics READ VerticalRubrics WRITE SetVerticalRubrics)
    Q_PROPERTY(bool HorizontalCaptionOnVerticalAxis READ HorizontalCaptionOnVerticalAxis WRITE
                   SetHorizontalCaptionOnVerticalAxis)
    Q_PROPERTY(qlx::TRtLabel::TAlignment CaptionAlignment READ CaptionAlignment WRITE SetCaptionAlignment)
    Q_PROPERTY(int RangeExponent READ RangeExponent)
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)
    Q_PROPERTY(qlx::IRtUndoRecorder* UndoStack READ UndoStack WRITE SetUndoStack)
    Q_PROPERTY(double SlaveOffset READ SlaveOffset WRITE SetSlaveOffset)
    Q_PROPERTY(double SlaveSlope READ SlaveSlope WRITE SetSlaveSlope)
    Q_PROPERTY(qlx::TRtAxisKinds::TRtAxEndRounding EndRounding READ EndRounding WRITE SetEndRounding)
    Q_PROPERTY(bool ShowCaption READ ShowCaption WRITE SetShowCaption)
    Q_PROPERTY(bool ShowScaleLabels READ ShowScaleLabels WRITE SetShowScaleLabels)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool AutoTicks READ AutoTicks WRITE SetAutoTicks)
    Q_PROPERTY(qlx::TRtAxisKinds::TRtAxisPos Position READ Position WRITE SetPosition)
    Q_PROPERTY(qlx::TRtAxisKinds::TRtAxScaling Scaling READ Scaling WRITE SetScaling)
    Q_PROPERTY(bool Twisted READ Twisted WRITE SetTwisted)
    Q_PROPERTY(int BorderCaptionGap READ BorderCaptionGap WRITE SetBorderCaptionGap)
    Q_PROPERTY(int CaptionScalingsGap READ CaptionScalingsGap WRITE SetCaptionScalingsGap)
    Q_PROPERTY(int ScalingsTicksGap READ ScalingsTicksGap WRITE SetScalingsTicksGap)
    Q_PROPERTY(int ExponentScalingsGap READ ExponentScalingsGap WRITE SetExponentScalingsGap)
    Q_PROPERTY(int ValuesTicksGap READ ValuesTicksGap WRITE SetValuesTicksGap)
    Q_PROPERTY(int MajorTickLength READ MajorTickLength WRITE SetMajorTickLength)
    Q_PROPERTY(int TickLength READ TickLength WRITE SetTickLength)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(QFont CaptionFont READ CaptionFont WRITE SetCaptionFont)
    Q_PROPERTY(int AxisColor READ AxisColor WRITE SetAxisColor)
    Q_PROPERTY(int TickColor READ TickColor WRITE SetTickColor)
    Q_PROPERTY(int MajorTickColor READ MajorTickColor WRITE SetMajorTickColor)
    Q_PROPERTY(int AxisThicknes READ AxisThicknes WRITE SetAxisThicknes)
    Q_PROPERTY(int TickThicknes READ TickThicknes WRITE SetTickThicknes)
    Q_PROPERTY(int MajorTickThicknes READ MajorTickThicknes WRITE SetMajorTickThicknes)
    Q_PROPERTY(qlx::TRtAxisKinds::TRtAxEnd StartEnd READ StartEnd WRITE SetStartEnd)
    Q_PROPERTY(qlx::TRtAxisKinds::TRtAxEnd StopEnd READ StopEnd WRITE SetStopEnd)
    Q_PROPERTY(double LabelPart READ LabelPart WRITE SetLabelPart)
    Q_PROPERTY(double TickPart READ TickPart WRITE SetTickPart)
    Q_PROPERTY(double MajorTickPart READ MajorTickPart WRITE SetMajorTickPart)
    Q_PROPERTY(int MaxExpForScaleExp READ MaxExpForScaleExp WRITE SetMaxExpForScaleExp)
    Q_PROPERTY(int MinExpForScaleExp READ MinExpForScaleExp WRITE SetMinExpForScaleExp)
    Q_PROPERTY(double Start READ Start WRITE SetStart)
    Q_PROPERTY(double Stop READ Stop WRITE SetStop)
    Q_PROPERTY(bool IsSlaveAxis READ IsSlaveAxis WRITE SetIsSlaveAxis)
    Q_PROPERTY(qlx::TRtAxis* MasterAxis READ MasterAxis WRITE SetMasterAxis)
    Q_PROPERTY(double MovingSlitWidth READ MovingSlitWidth WRITE SetMovingSlitWidth)
    Q_PROPERTY(double MovingSlitIncrement READ MovingSlitIncrement WRITE SetMovingSlitIncrement)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Color READ Color WRITE SetColor)

public:
    // OnGetScaleLabel may change the text of each scale label (the exponent
    // label included, whose value is the exponent).
    using TRtOnGetScaleLabelEvent = std::function<void(TRtAxis* axis, double value, QString& text)>;
    using TRtNotifyEvent = std::function<void(TRtAxis* axis)>;

    explicit TRtAxis(QWidget* parent = nullptr);
    // Defined out of line so that the two unique_ptr<TRtRealVector> members are destroyed where
    // TRtRealVector is a complete type. An inline or defaulted destructor in this header would
    // need its full definition.
    ~TRtAxis() override;

    // ---- published settings
    int ExtraDigits() const { return m_scale.ExtraDigits; }
    // Several getters read m_scale's fields directly: ExtraDigits, RangeExponent, EndRounding,
    // AutoTicks, Scaling, Twisted, the two ends, the three parts, the exponent limits, and Start
    // and Stop. The rest read this widget's own members. So TRtAxisScale holds the value the
    // arithmetic uses, and no copy here can drift from it.
    void SetExtraDigits(int digits);
    // Returns the list by value. Qt's implicit sharing keeps this cheap, and editing the returned
    // list never reaches the axis; only SetRubrics changes it.
    QStringList Rubrics() const { return m_rubrics; }
    void SetRubrics(const QStringList& rubrics);
    bool VerticalRubrics() const { return m_verticalRubrics; }
    void SetVerticalRubrics(bool on);
    bool HorizontalCaptionOnVerticalAxis() const { return m_horizontalCaption; }
    void SetHorizontalCaptionOnVerticalAxis(bool on);
    TRtLabel::TAlignment CaptionAlignment() const { return m_captionAlignment; }
    void SetCaptionAlignment(TRtLabel::TAlignment alignment);
    // Read-only as a property, with no setter. The exponent is whatever the scale last stored.
    int RangeExponent() const { return m_scale.RangeExponent; }
    // Reads QWidget's own font, and the caption keeps a separate m_captionFont. SetFont is a
    // method of its own and not QWidget::setFont, so calling setFont directly never runs it.
    QFont Font() const { return font(); }
    void SetFont(const QFont& font);
    // The recorder is held in a QPointer, so this returns nullptr once the recorder object is
    // destroyed. The setter only stores the pointer: no repaint and no undo step.
    IRtUndoRecorder* UndoStack() const { return m_undoStack.data(); }
    void SetUndoStack(IRtUndoRecorder* undoStack) { m_undoStack = undoStack; }
    double SlaveOffset() const { return m_slaveOffset; }
    void SetSlaveOffset(double offset);
    double SlaveSlope() const { return m_slaveSlope; }
    void SetSlaveSlope(double slope);
    TRtAxEndRounding EndRounding() const { return m_scale.EndRounding; }
    void SetEndRounding(TRtAxEndRounding rounding);
    bool ShowCaption() const { return m_showCaption; }
    void SetShowCaption(bool on);
    bool ShowScaleLabels() const { return m_showScaleLabels; }
    void SetShowScaleLabels(bool on);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    bool AutoTicks() const { return m_scale.AutoTicks; }
    void SetAutoTicks(bool on);
    TRtAxisPos Position() const { return m_position; }
    void SetPosition(TRtAxisPos position);
    TRtAxScaling Scaling() const { return m_scale.Scaling; }
    void SetScaling(TRtAxScaling scaling);
    bool Twisted() const { return m_scale.Twisted; }
    void SetTwisted(bool on);
    int BorderCaptionGap() const { return m_borderCaptionGap; }
    void SetBorderCaptionGap(int gap);
    int CaptionScalingsGap() const { return m_captionScalingsGap; }
    void SetCaptionScalingsGap(int gap);
    int ScalingsTicksGap() const { return m_scalingsTicksGap; }
    void SetScalingsTicksGap(int gap);
    int ExponentScalingsGap() const { return m_exponentScalingsGap; }
    void SetExponentScalingsGap(int gap);
    int ValuesTicksGap() const { return m_valuesTicksGap; }
    void SetValuesTicksGap(int gap);
    int MajorTickLength() const { return m_majorTickLength; }
    void SetMajorTickLength(int length);
    int TickLength() const { return m_tickLength; }
    void SetTickLength(int length);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);
    QFont CaptionFont() const { return m_captionFont; }
    void SetCaptionFont(const QFont& font);
    // Both fonts for a passing enlargement of the whole graph: no undo step.
    void ShowFonts(const QFont& labels, const QFont& caption);
    TRtColor AxisColor() const { return m_axisColor; }
    void SetAxisColor(TRtColor color);
    TRtColor TickColor() const { return m_tickColor; }
    void SetTickColor(TRtColor color);
    TRtColor MajorTickColor() const { return m_majorTickColor; }
    void SetMajorTickColor(TRtColor color);
    int AxisThicknes() const { return m_axisThicknes; }
    void SetAxisThicknes(int width);
    int TickThicknes() const { return m_tickThicknes; }
    void SetTickThicknes(int width);
    int MajorTickThicknes() const { return m_majorTickThicknes; }
    void SetMajorTickThicknes(int width);
    TRtAxEnd StartEnd() const { return m_scale.StartEnd; }
    void SetStartEnd(TRtAxEnd end);
    TRtAxEnd StopEnd() const { return m_scale.StopEnd; }
    void SetStopEnd(TRtAxEnd end);
    double LabelPart() const { return m_scale.LabelPart; }
    void SetLabelPart(double part);
    double TickPart() const { return m_scale.TickPart; }
    void SetTickPart(double part);
    double MajorTickPart() const { return m_scale.MajorTickPart; }
    void SetMajorTickPart(double part);
    int MaxExpForScaleExp() const { return m_scale.MaxExpForScaleExp; }
    void SetMaxExpForScaleExp(int exponent);
    int MinExpForScaleExp() const { return m_scale.MinExpForScaleExp; }
    void SetMinExpForScaleExp(int exponent);
    // The range on screen, read from the scale. Zoom and the automatic range move it through
    // SetRangeDirectly, so it can differ from StartAsSet/StopAsSet.
    double Start() const { return m_scale.Start; }
    void SetStart(double start);
    double Stop() const { return m_scale.Stop; }
    void SetStop(double stop);
    bool IsSlaveAxis() const { return m_isSlaveAxis; }
    void SetIsSlaveAxis(bool on);
    // Held in a QPointer: after the master axis is destroyed this returns nullptr rather than a
    // dangling pointer.
    TRtAxis* MasterAxis() const { return m_masterAxis.data(); }
    void SetMasterAxis(TRtAxis* master);
    double MovingSlitWidth() const { return m_movingSlitWidth; }
    void SetMovingSlitWidth(double width);
    double MovingSlitIncrement() const { return m_movingSlitIncrement; }
    void SetMovingSlitIncrement(double increment);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    TRtColor Color() const { return m_color; }
    void SetColor(TRtColor color);

    // All three handlers are std::function and empty until assigned. Invoking an empty one throws
    // std::bad_function_call, so callers test them first. OnGetScaleLabel receives the text by
    // non-const reference and edits it in place.
    TRtOnGetScaleLabelEvent OnGetScaleLabel;
    TRtNotifyEvent OnGetTicks;
    TRtNotifyEvent OnCalculated;

    // ---- mapping
    int ValueToPixel(double x) const { return m_scale.ValueToPixel(x); }
    // Raises EConvertError "Axis scaling not supportet" for an unknown scaling.
    double PixelToValue(int pixel) const { return m_scale.PixelToValue(pixel); }

    // ---- ranges and zoom
    void SetZoomRange(double start, double stop);
    bool IsZoomed() const;
    void ClearZoomHistory();
    void RestoreZoom();
    // Both dereference the owned vectors. The references stay valid only while this axis lives.
    // The history is two separate vectors, one of starts and one of stops.
    const TRtRealVector& ZoomStarts() const { return *m_zoomStarts; }
    const TRtRealVector& ZoomStops() const { return *m_zoomStops; }
    // The extent of the bound series' data; true when it changed or the axis is
    // zoomed.
    bool CollectDataRange();
    // A calculated series' Recalculate calls this for its X and Y axes only when RangeStale() is
    // true.
    void UpdateAutoRange();
    // A calculated series runs RecomputeAll after a new curve only when neither of its axes
    // reports hidden data.
    bool HasHiddenData() const;
    // Both ends are in/out parameters and may be changed in place. Pass copies to keep the
    // originals.
    void PrepareScale(double& start, double& stop);
    // The layout's scale step: PrepareScale on Start and Stop in place.
    void PrepareOwnScale();
    // The layout's coupling of a slave to its master: the master's range
    // converted by slope and offset, with tick steps of the slave's own.
    void CoupleToMaster();

    void Relayout();
    void InvalidateSeries();
    // A bound series' range changed.
    void MarkRangeStale() { m_rangeStale = true; }

    // Series bound to this axis; a series adds and removes itself.
    void AddSeries(IRtAxisSeries* series);
    void RemoveSeries(IRtAxisSeries* series);
    const QList<IRtAxisSeries*>& SeriesList() const { return m_seriesList; }

    // ---- ticks and labels
    void BuildTicks();
    // Measures and stores a label anchored at (x, y).
    void AddScaleLabel(double value, QString text, QPoint anchor);

    // ---- state the layout, grids and series share
    bool Vertical() const { return m_scale.Vertical; }
    // These getters and setters touch the scale's fields directly. The setters trigger no repaint,
    // no undo step and no staleness flag. The layout must store origin and length before
    // ValueToPixel/PixelToValue give meaningful answers.
    int OriginX() const { return m_scale.OriginX; }
    int OriginY() const { return m_scale.OriginY; }
    int PixelLength() const { return m_scale.PixelLength; }
    void SetOriginX(int x) { m_scale.OriginX = x; }
    void SetOriginY(int y) { m_scale.OriginY = y; }
    void SetPixelLength(int length) { m_scale.PixelLength = length; }
    // ValuePerPixel, LogStart and LogStop are read-only views of values the scale derives.
    double ValuePerPixel() const { return m_scale.ValuePerPixel; }
    double LogStart() const { return m_scale.LogStart; }
    double LogStop() const { return m_scale.LogStop; }
    // Before any data is collected, DataMin is the largest float and DataMax its negative, so
    // DataMin > DataMax marks "no data yet". The first value taken with min/max replaces both.
    double DataMin() const { return m_dataMin; }
    double DataMax() const { return m_dataMax; }
    void SetDataRange(double dataMin, double dataMax);
    // The ends as last set by hand, default 0 and 100. Automatic range and zoom leave these two
    // alone and change only Start()/Stop().
    double StartAsSet() const { return m_startAsSet; }
    double StopAsSet() const { return m_stopAsSet; }
    // Default 0 and 100, the same as the hand-set defaults.
    double LastAutoStart() const { return m_lastAutoStart; }
    double LastAutoStop() const { return m_lastAutoStop; }
    double SlitStop() const { return m_slitStop; }
    // Plain public fields with no setter and no notification, both 0 at construction. Whoever
    // writes them must trigger any redraw itself.
    double ScrollMin = 0;
    double ScrollMax = 0;

    // The whole scale object, read-only, for readers that need more than the forwarded fields (for
    // example LabelExponent, LabelDecimals and DatePlan below).
    const TRtAxisScale& Scale() const { return m_scale; }
    int LabelExponent() const { return m_scale.LabelExponent; }
    int LabelDecimals() const { return m_scale.LabelDecimals; }
    bool UseExponentLabel() const { return m_scale.UseExponentLabel; }
    const TRtDatePlan& DatePlan() const { return m_scale.DatePlan; }

    // TickPixels and TickIsMajor are read together per tick. TickCount is stored on its own rather
    // than taken from the arrays' sizes.
    const TRtIntegerArray& TickPixels() const { return m_tickPixels; }
    const TRtBooleanArray& TickIsMajor() const { return m_tickIsMajor; }
    int TickCount() const { return m_tickCount; }
    // Plain public flags, true at construction, with no setter or notification.
    bool FirstTickDrawn = true;
    bool LastTickDrawn = true;
    const std::vector<TRtCaptionRec>& ScaleLabels() const { return m_scaleLabels; }
    int MaxLabelHeight() const { return m_maxLabelHeight; }
    int MaxLabelWidth() const { return m_maxLabelWidth; }
    int CaptionHeight() const { return m_captionHeight; }
    int CaptionWidth() const { return m_captionWidth; }
    int ExponentLabelWidth() const { return m_exponentLabelWidth; }
    // The caption label (on the axis's parent); hidden until placed.
    TRtLabel* CaptionLabel() const;

    // A plain flag with no side effects. Setting it schedules nothing; the code that reads it
    // decides.
    bool RelayoutPending() const { return m_relayoutPending; }
    void SetRelayoutPending(bool pending) { m_relayoutPending = pending; }
    bool RangeStale() const { return m_rangeStale; }
    bool TicksStale() const { return m_ticksStale; }
    bool ScaleStale() const { return m_scaleStale; }

    // Not hidden on purpose: an axis on a graph that is not shown yet counts as
    // visible.
    bool Visible() const;
    // Overrides QWidget's virtual setVisible, while Visible() is a separate non-virtual query with
    // its own rule for graphs not yet shown.
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    IRtAxisHost* Host() const;
    void SaveUndoState();
    // Start and Stop as the automatic range or the zoom sets them: no undo, no
    // change of StartAsSet/StopAsSet.
    void SetRangeDirectly(double start, double stop);
    void ApplyCaptionText();
    QPoint LabelAnchor(int pixel, int lineHeight) const;
    void AddExponentLabel(const TRtTickPlan& plan, int lineHeight);
    // On an axis too short for all its labels, every k-th stays, k as small as keeps
    // them apart.
    void ThinOverlappingLabels(int lineHeight);
    void PlaceAxisCaption();
    void DrawTicks(QPainter& painter);

    // The single holder of range, scaling, rounding, tick settings and pixel mapping state; many
    // published getters read from it.
    TRtAxisScale m_scale;
    QStringList m_rubrics;
    bool m_verticalRubrics = false;
    bool m_horizontalCaption = false;
    TRtLabel::TAlignment m_captionAlignment = TRtLabel::taCenter;
    // Becomes null automatically when the recorder object is destroyed.
    QPointer<IRtUndoRecorder> m_undoStack;
    double m_slaveOffset = 0;
    // Slope 1 with offset 0 is the default coupling.
    double m_slaveSlope = 1;
    bool m_showCaption = false;
    bool m_showScaleLabels = true;
    bool m_autoSize = true;
    // New axes stand at the left.
    TRtAxisPos m_position = AxLeftPos;
    int m_borderCaptionGap = 0;
    int m_captionScalingsGap = 0;
    int m_scalingsTicksGap = 1;
    // Gaps in pixels: 10 between exponent and scale labels, 1 between scale labels and ticks, 0
    // for the rest.
    int m_exponentScalingsGap = 10;
    int m_valuesTicksGap = 0;
    // Major ticks default to 10 pixels and minor ticks to 6.
    int m_majorTickLength = 10;
    int m_tickLength = 6;
    bool m_transparent = true;
    QFont m_captionFont;
    TRtColor m_axisColor = RtColor::Black;
    TRtColor m_tickColor = RtColor::Black;
    TRtColor m_majorTickColor = RtColor::Black;
    int m_axisThicknes = 1;
    int m_tickThicknes = 1;
    int m_majorTickThicknes = 1;
    bool m_isSlaveAxis = false;
    // QPointer, so a destroyed master reads as nullptr.
    QPointer<TRtAxis> m_masterAxis;
    double m_movingSlitWidth = 0;
    double m_movingSlitIncrement = 0;
    QString m_caption;
    TRtColor m_color = RtColor::BtnFace;

    // Start inverted so that an empty series set leaves min above max.
    double m_dataMin = kRtMaxFloat;
    double m_dataMax = -kRtMaxFloat;
    // Hand-set ends default to 0..100; the last automatic ends below start the same.
    double m_startAsSet = 0;
    double m_stopAsSet = 100;
    double m_lastAutoStart = 0;
    double m_lastAutoStop = 100;
    double m_slitStop = 0;
    // Owned here and released in the out-of-line destructor.
    std::unique_ptr<TRtRealVector> m_zoomStarts;
    std::unique_ptr<TRtRealVector> m_zoomStops;
    // Non-owning; series add and remove themselves.
    QList<IRtAxisSeries*> m_seriesList;

    TRtIntegerArray m_tickPixels;
    TRtBooleanArray m_tickIsMajor;
    // Kept beside the tick arrays rather than derived from their sizes.
    int m_tickCount = 0;
    std::vector<TRtCaptionRec> m_scaleLabels;
    std::vector<QPoint> m_labelAnchors;
    // The labels come back with every layout and every paint; a zoom or pan brings
    // mostly the same texts again.
    TRtMarkupCache m_labelMarkup;
    int m_maxLabelHeight = 0;
    int m_maxLabelWidth = 0;
    int m_captionHeight = 0;
    int m_captionWidth = 0;
    int m_exponentLabelWidth = 0;
    // QPointer, so a caption label deleted with the parent reads as nullptr here.
    QPointer<TRtLabel> m_captionLabel;

    bool m_relayoutPending = false;
    // The range and the ticks start stale, so the first use computes both. The scale does not
    // start stale.
    bool m_rangeStale = true;
    bool m_ticksStale = true;
    bool m_scaleStale = false;
};

} // namespace qlx
