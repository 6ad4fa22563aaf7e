// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The 2-D chart of a "2D" view: the graph with its live series, the tool bar and
// status bar, and the tools the user works with directly on the chart. Main thread
// only; the view wrapper hands it every point on the main thread.

#include "TCaptionMarker.h"
#include "TChartTangent.h"
#include "TSerieManager.h"
#include "chart/math/RtPixelDecimation.h"
#include "chart/math/TRtCustomRealVector.h"
#include "chartview/math/TLineSonifier.h"
#include "chartview/math/TPredictionStroke.h"
#include "engine/views/TChartAnalysis.h"
#include "engine/views/TLineInfo.h"

#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QPainter;
class QTimer;
class QToolButton;

namespace qlx {

class TCaptionMarker;
class TChartOverlay;
class TFrm2DChartController;
class TLinePlayer;
class TRTErrorDataSeriesManager;
class TResidualChart;
class TRt2DGraph;
class TRtAxis;
class TRtCrossHair;
class TRtHorizontalMarker;
class TRtLegend;
class TRtVerticalMarker;
class TView;
class TWorkBook;
class T2DSerie;

// The status panel: a click steps through the statistics lines. A line wider than
// the bar ends in an ellipsis at a whole character (its hint holds every line), and
// the bar never widens the chart to make room for it.
class TStatPanel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    std::function<void()> OnClick;
    int Tag = 0;
    QSize minimumSizeHint() const override;
    // The text as painted at the panel's present width.
    QString ShownText() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

class TFrame2DChart : public QWidget {
    Q_OBJECT
public:
    enum TToolMode : unsigned char {
        tmPointer = 0,
        tmDragZoom = 1,
        tmPan = 2,
        tmMoveH = 3,
        tmMoveV = 4,
        tmSelect = 5,
        tmMoveSelection = 6,
        tmXAxisDrag = 7,
        tmYAxisDrag = 8,
        tmPlaceMarker = 9,
        tmDraw = 10,
        tmEditHand = 11,
        tmMoveHand = 12,
        tmScaleHand = 13,
        // The tangent at the point nearest the mouse, and zooming to a dragged box.
        tmTangent = 14,
        tmBoxZoom = 15,
        // Drawing the expected curve before the run.
        tmPredict = 16,
    };
    // One zoom step changes the zoom factor by this much (dimensionless: a tenth of
    // the remembered width comes off each side).
    static constexpr double kZoomStep = 0.1;

    explicit TFrame2DChart(QWidget* parent = nullptr);
    ~TFrame2DChart() override;

    // ---- what the view wrapper calls
    void Setup();
    void SetViewAndWorkbook(TView* view, TWorkBook* workbook);
    void SetEditable(bool editable);
    int AddLine(const T2DSerie& serie);
    void AddPoint(int viewIndex, double x, double y);
    // The run was paused before the next point of the view series: its line is
    // broken there.
    void AddBreak(int viewIndex);
    void RemoveLine(int viewIndex);
    // The view's line of `viewIndex` under a new name, in its place, with its look
    // and whatever was made from it.
    void RenameLine(int viewIndex, const QString& name);
    // The view's lines take the places of view lines in the legend in the order of
    // the view's series (a line drawn again goes back where it stood); lines made
    // from them keep theirs.
    void FollowSeriesOrder();
    void ReloadSeries();
    // Every view line empties but those of the view series in `kept`.
    void ReloadSeriesExcept(const std::vector<int>& kept);
    void SmoothSeries();
    void StoreAxisRanges();
    void SetXMin(double v);
    void SetXMax(double v);
    void SetYMin(double v);
    void SetYMax(double v);
    double GetXMin() const;
    double GetXMax() const;
    double GetYMin() const;
    double GetYMax() const;
    QImage GetPicture();
    // What the user added to the view's lines, for the workbook; and rebuilt from it.
    void StoreAnalysis(TChartAnalysis& analysis) const;
    void RestoreAnalysis(const TChartAnalysis& analysis);

    // ---- inside the workspace
    int AddDataLine(const QString& name, const QString& xName, const QString& xUnit, const QString& xKey,
                    const QString& yName, const QString& yUnit, const QString& yKey, const TLineInfo& info);
    void AppendPoint(int slot, double x, double y);
    void RemoveSeriesAndRefresh(int slot);
    void UpdateAxisCaptions();
    void PublishLineStyles();
    void ApplyLineStyle(const TLineInfo& info);
    int FindViewIndex(int slot) const;
    // The slot a view index maps to, -1 when none.
    int MappedSlot(int viewIndex) const { return m_map.value(viewIndex, -1); }
    using TStyleCallback = std::function<void(const TLineInfo&)>;
    void SetStyleCallback(TStyleCallback callback) { m_styleCallback = std::move(callback); }
    void SetDataTableAllowed(bool allowed) { m_dataTableAllowed = allowed; }
    void SetConfigButtonVisible(bool visible);
    // The side panel of series, styles, data table and fits (made on first use).
    void ShowController();
    TFrm2DChartController* Controller() const;

    TSerieManager* Manager() const { return m_manager.get(); }
    TRt2DGraph* Graph() const { return Graph2D; }
    TRtAxis* XAxis() const;
    TRtAxis* YAxis() const;
    TView* View() const { return m_view; }
    TWorkBook* Workbook() const { return m_workbook; }
    bool Editable() const { return m_editable; }

    // ---- tools
    void SetMode(int mode);
    void RestoreMode();
    int Mode() const { return m_mode; }
    int PreviousMode() const { return m_previousMode; }
    void RememberView();
    void ZoomStep(bool in);
    void ShowAll();
    // Both primary axes fitted to the data of their lines, 5 % of the span free
    // at each end.
    void FitToData();
    void UpdateSelectionStats(bool show, double xFrom, double xTo);
    QString SeriesRangeStats(TRtSeries* series, const QString& yKey, const QString& yUnit, double xFrom,
                             double xTo) const;
    void StatClick();
    void DeletePoints();
    // Puts the points of the last deletion back; false when there is none.
    bool UndoDeletion();
    int DeletionCount() const { return static_cast<int>(m_deletions.size()); }
    // The prediction: before a run the pupil draws the curve they expect, freehand
    // on the empty chart; on release it is smoothed to a line, drawn dashed and
    // kept beside the data (with the view's other additions). A new drawing
    // replaces it.
    void BeginPrediction();
    bool HasPrediction() const { return PredictionSlot() >= 0; }
    int PredictionSlot() const;
    void RemovePrediction();
    // Its points, empty without one.
    std::vector<TStrokePoint> PredictionPoints() const;
    static constexpr std::int32_t kPredictionColor = 0x505050; // 0x00BBGGRR
    void BeginHandLine();
    void EndHandLine();
    void HandTimerTick();
    void Undo();
    void SelectCaptionMarker(TCaptionMarker* marker);
    void EditCaptionMarker(TCaptionMarker* marker);
    void DeleteSelectedMarker();
    // Opens the marker editor for a click at the graph pixel `at`.
    void PlaceMarkerAt(QPoint at);
    bool SaveJpeg(const QString& fileName);
    // Writes Snap.bmp and sends the message; false when nothing was sent.
    bool Snapshot();
    void SetAxisRangeDialog();
    void SaveJpegDialog();
    struct THandHit {
        bool Hit = false;
        bool OnPoint = false;
        int Index = -1;
        TRtSeries* Line = nullptr;
    };
    THandHit HitTestHandLine(int mx, int my);
    static double PointSegmentDistance(QPointF p, QPointF a, QPointF b);
    // The tangent tool at the graph pixel `at`, and the box zoom to a pixel box.
    void UpdateTangent(QPoint at);
    const TChartTangent& Tangent() const { return m_tangent; }
    QString TangentText() const;
    void BoxZoom(const QRect& box);
    // The box whose opposite corners are a and b, both corners inside.
    static QRect BoxOf(QPoint a, QPoint b);
    TChartOverlay* Overlay() const { return m_overlay; }
    // The legend goes to the corner of the plot holding the fewest points, none
    // at all, or beside the plot when every corner holds some. A legend the user
    // dragged stays where it was put.
    void PlaceLegend();
    int PointsInside(const QRect& area) const;
    // Bit k set: areas[k] holds a point or a line of the legend's lines (the
    // first 32 areas).
    unsigned AreasHit(const QRect* areas, int count) const;
    TRtLegend* Legend() const { return RtLegend1; }
    void EnsurePointMarker();

    // The mouse, in graph pixels (the frame's handlers and tests).
    void GraphMouseDown(QPoint at, Qt::MouseButton button, QObject* source = nullptr);
    void GraphMouseMove(QPoint at, bool pressed);
    void GraphMouseUp(QPoint at);
    void GraphClick(QPoint at);
    bool Pressed() const { return m_pressed; }

    QToolButton* Button(const QString& name) const;
    TStatPanel* StatPanel() const { return pnlStat; }
    QLabel* XYPanel() const { return pnlXY; }
    QWidget* ChartPanel() const { return Panel1; }
    QStringList StatLines() const { return m_statLines; }
    TCaptionMarker* SelectedMarker() const { return m_selectedMarker.data(); }
    TRtSeries* UndoTarget() const { return m_undoTarget.data(); }
    TRtCrossHair* CrossHair() const { return RtCrossLine; }
    QMenu* PopupMenu() const { return suiPopupMenu1; }
    QAction* DeletePredictionAction() const { return NDelPrediction; }

    // ---- the range of a fit: the fit chosen in the line list (or just made) has its
    // range marked by two lines on the chart; dragging one fits it again over the
    // new range. A fit made on the selection follows the selection while it stays,
    // so the keyboard moves its range too. A fit over part of its line may be
    // extended: the model is then drawn dashed beyond the range it was fitted on.
    void SetActiveFit(int slot);
    int ActiveFit() const;
    void SetFitFollowsSelection(bool follows) { m_fitFollowsSelection = follows; }
    bool FitFollowsSelection() const { return m_fitFollowsSelection; }
    // The bound of the active fit under the pixel: 0 its start, 1 its end, -1 none.
    int FitBoundAt(QPoint at) const;
    void SetFitExtended(int slot, bool extended);
    // The fit's results after its name in the legend (and the report's picture).
    void SetFitInLegend(int slot, bool shown);
    // Shows the marks of the fits again (after a fit or the view changed).
    void UpdateFitMarks();
    // The residuals of the fit in `slot` in a small chart under this one (-1: none).
    void ShowResiduals(int slot);
    TResidualChart* Residuals() const { return m_residuals; }
    // Pixels from a bound within which a press takes it.
    static constexpr int kBoundReach = 5;

    // ---- the keyboard on the graph: Left/Right step the read-out cursor from point
    // to point of a line (Ctrl, PageUp/PageDown: ten points), Home/End go to its ends,
    // Up/Down change the line, Shift grows a selection from where the cursor was, +/-
    // zoom around the cursor, Esc leaves the tool and the selection. False for a key
    // the graph does not use.
    bool GraphKey(int key, Qt::KeyboardModifiers modifiers);
    int CursorSlot() const { return m_cursorSlot; }
    int CursorIndex() const { return m_cursorIndex; }
    // "X:... Y:..." of the cursor while it shows, as the status bar writes it.
    QString CursorText() const;

    // ---- the line heard as sound (Space plays and stops, Esc stops, Alt+Left and
    // Alt+Right step one point and sound it)
    TLineSonifier LineSound(int sampleRate = TSonifyOptions().SampleRate) const;
    // False when there is no line or no sound output.
    bool PlayLine();
    void StopLine();
    bool LinePlaying() const;
    void StepLine(int direction);
    QAction* SpeakAction() const { return NSpeak; }
Q_SIGNALS:
    // The fit in `slot` was made again over a new range on the chart.
    void FitRangeMoved(int slot);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildToolBar();
    void BuildMenu();
    void BuildAnalysisTools();
    void ButtonClicked(QToolButton* button);
    void GroupOneDown(QToolButton* button, int mode);
    void ClearSelection();
    void SelectionRefresh();
    // The statistics of the visible selection, again (after its points changed).
    void RefreshSelectionStats();
    void SetCursorForMode();
    bool SetRangeChecked(TRtAxis* axis, double start, double stop);
    void CrossHairMoved();
    TRtSeries* CursorSeries() const;
    int NextCursorSlot(int from, int direction) const;
    void MoveCursorTo(int index, bool growSelection);
    void ZoomAroundCursor(bool in);
    TRtSeries* SoundSeries() const;
    TLinePlayer* Player();
    // Resamples the fitted curves across the view after every move of it.
    void RefitAll();
    void AttachController();
    void PaintFitMarks(QPainter& painter) const;
    void DragFitBound(QPoint at);
    // The controller shows the fit's new coefficients.
    void FitRangeChanged();
    // The line manager never takes more than half the page from the graph.
    void FitControllerWidth();
    void ControllerSeriesChanged();
    void ControllerPointAdded(int slot, double x, double y);
    void predictionPress(QPoint at);
    void predictionMove(QPoint at);
    void predictionRelease();
    // The prediction's line with the points given, made when there is none.
    bool showPrediction(const std::vector<TStrokePoint>& points);
    // Points of a line went or came back: its data table shows the line as it is.
    void ControllerPointsChanged();

    // controls
    QWidget* pnlControlBtn = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* pnlStatBar = nullptr;
    TStatPanel* pnlStat = nullptr;
    QLabel* pnlXY = nullptr;
    TRt2DGraph* Graph2D = nullptr;
    TRtLegend* RtLegend1 = nullptr;
    TRtCrossHair* RtCrossLine = nullptr;
    TRtHorizontalMarker* RtHLine = nullptr;
    TRtVerticalMarker* RtVLine = nullptr;
    QMenu* suiPopupMenu1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N6 = nullptr;
    QAction* NConfig = nullptr;
    QAction* NDelPrediction = nullptr;
    QAction* NSpeak = nullptr;
    // Made on the first sound.
    TLinePlayer* m_player = nullptr;
    QTimer* tmrDrawByHand = nullptr;
    QHash<QString, QToolButton*> m_buttons;
    // The keyboard's read-out cursor: its line, its point, and where a selection
    // grown by Shift began (-1: none).
    int m_cursorSlot = -1;
    int m_cursorIndex = -1;
    int m_cursorAnchor = -1;

    std::unique_ptr<TSerieManager> m_manager;
    std::unique_ptr<TRTErrorDataSeriesManager> m_errorSeries;
    // view series index -> slot; any index the workbook holds.
    QHash<int, int> m_map;
    TStyleCallback m_styleCallback;
    TView* m_view = nullptr;
    TWorkBook* m_workbook = nullptr;
    bool m_editable = false;
    bool m_dataTableAllowed = true;
    bool m_configVisible = true;
    bool m_axisDragAllowed = false;
    bool m_popupSwitching = false;

    // tool state
    int m_mode = tmPointer;
    int m_previousMode = tmPointer;
    bool m_pressed = false;
    QPoint m_pressPos;
    QPoint m_lastMovePos;
    struct TViewMemory {
        double W = 1, H = 1, X0 = 0, Y0 = 0, X1 = 1, Y1 = 1;
    } m_memory;
    double m_zoomFactor = 1.0;
    bool m_drawing = false;
    TPredictionStroke m_stroke;
    double m_drawX = 0, m_drawY = 0;
    double m_lastX = 0, m_lastY = 0;
    QPointer<TRtSeries> m_undoTarget;
    // Deletions of points, newest last, and the order of undoable actions.
    struct TDeletion {
        std::vector<TSerieManager::TDeletedPoints> Series;
        quint64 Stamp = 0;
    };
    std::vector<TDeletion> m_deletions;
    quint64 m_actionStamp = 0;
    quint64 m_handStamp = 0;
    std::vector<double> m_savedX, m_savedY;
    double m_leastX = 0, m_leastY = 0;
    QPointer<TCaptionMarker> m_selectedMarker;
    QStringList m_statLines;
    QPointer<QWidget> m_controller;
    TChartOverlay* m_overlay = nullptr;
    TChartTangent m_tangent;
    QTimer* m_legendTimer = nullptr;
    // Per line, the areas its points hit and what that answer was found for: a
    // line whose data, axes, look and areas are as they were (a kept run's, as a
    // rule) is not looked at again twice a second.
    struct TLegendLineMemo {
        TRtCustomRealVector::TStamp X, Y;
        int Count = 0;
        bool Joined = false;
        std::vector<QRect> Areas;
        std::optional<TRtPixelMap> MapX, MapY;
        unsigned Hit = 0;
    };
    mutable QHash<const TRtSeries*, TLegendLineMemo> m_legendMemo;
    bool m_legendPlaced = false;
    bool m_legendUserPlaced = false;
    QPoint m_legendAt;
    TResidualChart* m_residuals = nullptr;
    int m_activeFit = -1;
    bool m_fitFollowsSelection = false;
    // The bound being dragged (0 start, 1 end), -1 none.
    int m_boundDrag = -1;
};

} // namespace qlx
