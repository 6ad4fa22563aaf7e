// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TRtSeries.h"

#include <functional>

namespace qlx {

// Measured series drawn with shapes other than a polyline: arrows from each
// point, bars over category intervals, bubbles of a given radius, and
// open-high-low-close glyphs or candles. They always redraw whole.

// A measured series drawn from vectors beyond X and Y (arrow lengths, bubble radii,
// price ranges). Each is held weakly: one that goes away leaves the series drawn
// without it.
class TRtExtraVectorSeries : public TRtNotCalculatedSeries {
    Q_OBJECT
public:
    using TRtNotCalculatedSeries::TRtNotCalculatedSeries;

protected:
    // Puts v into slot as one undo step. joins says of a vector whether the series
    // registers as its user (the old one is let go only if it is not also bound as
    // X or Y); forget, if given, runs when the slot is emptied or its vector dies.
    void BindExtraVector(QPointer<TRtCustomRealVector>& slot, TRtCustomRealVector* v,
                         const std::function<bool(TRtCustomRealVector*)>& joins,
                         const std::function<void()>& forget = {});
};

// Arrow series: each point (X, Y) gets an arrow whose offset comes from the dX and dY vectors
// bound through SetdXData and SetdYData. TipLength and TipWidth shape the head and start at 10 and
// 3.
class TRtArrowSeries : public TRtExtraVectorSeries {
    Q_OBJECT
public:
    explicit TRtArrowSeries(QObject* owner = nullptr);
    QString CalculationID() const override { return QStringLiteral("Arrow-Series"); }
    int TipLength() const { return m_tipLength; }
    void SetTipLength(int v);
    int TipWidth() const { return m_tipWidth; }
    void SetTipWidth(int v);
    // These return null while no vector is bound, and also after the bound one is deleted, because
    // each slot is a QPointer; callers must allow for either case.
    TRtCustomRealVector* dXData() const { return m_dx.data(); }
    TRtCustomRealVector* dYData() const { return m_dy.data(); }
    void SetdXData(TRtCustomRealVector* v);
    void SetdYData(TRtCustomRealVector* v);
    // The tip vectors are handed out by const reference, so a caller sees whatever values m_tipX
    // and m_tipY hold at the time of reading and cannot change them.
    const TRtIntegerVector& TipX() const { return m_tipX; }
    const TRtIntegerVector& TipY() const { return m_tipY; }

    double dX(int i) const;
    double dY(int i) const;
    // The four extents run from the point to the far end of its offset, whichever way the offset
    // points. With X 3 and dX -2, XUpper is 3 + max(-2, 0) = 3 and XLower is 3 + min(-2, 0) = 1,
    // so the range 1..3 covers both ends of the arrow.
    double XUpper(int i) const override { return XValue(i) + std::max(dX(i), 0.0); }
    double XLower(int i) const override { return XValue(i) + std::min(dX(i), 0.0); }
    double YUpper(int i) const override { return YValue(i) + std::max(dY(i), 0.0); }
    double YLower(int i) const override { return YValue(i) + std::min(dY(i), 0.0); }
    // This returns false because the extents above reach past the point values themselves whenever
    // an offset is non-zero.
    bool ExtentsAreValues() const override { return false; }
    void CalcPoints() override;
    void Draw(QPainter& canvas) override;
    void SaveToIni(TRtIniList& list, const QString& section) override;
    void LoadFromIni(const QStringList& strings, const QString& section) override;

protected:
    bool DrawAppended(QPainter&) override { return false; }

private:
    void SetVector(QPointer<TRtCustomRealVector>& slot, TRtCustomRealVector* v, TRtIntegerVector& tips);
    int m_tipLength = 10;
    int m_tipWidth = 3;
    QPointer<TRtCustomRealVector> m_dx;
    QPointer<TRtCustomRealVector> m_dy;
    TRtIntegerVector m_tipX;
    TRtIntegerVector m_tipY;
};

// Bar series built on the line series, so it draws from its X and Y data alone. Each bar sits at a
// category and is sized by a value. Which of X and Y is the category depends on BarHorizontal.
class TRtBarSeries : public TRtLineSeries {
    Q_OBJECT
public:
    explicit TRtBarSeries(QObject* owner = nullptr);
    QString CalculationID() const override { return QStringLiteral("Bar-Series"); }
    bool Show3DBars() const { return m_show3D; }
    void SetShow3DBars(bool on);
    bool BarHorizontal() const { return m_horizontal; }
    void SetBarHorizontal(bool on);
    bool ShiftOverlays() const { return m_shift; }
    void SetShiftOverlays(bool on);
    bool StackOverlays() const { return m_stack; }
    void SetStackOverlays(bool on);
    double DepthPercent() const { return m_depthPercent; }
    void SetDepthPercent(double v);
    double BarsGapPercent() const { return m_gapPercent; }
    void SetBarsGapPercent(double v);
    // This is a read-only view of m_corners, the stored second corner of each bar.
    const TRtPointVector& SecondCorners() const { return m_corners; }
    // The value of bar i with the bars it stands on.
    double StackedValue(int i) const;
    // The category (X for vertical bars) at index i, the index itself beyond the data.
    double CategoryAt(int i) const;
    double ValueAt(int i) const;

    void RefreshCount() override;
    void CalcPoints() override;
    void UpdateRanges(int first, int last) override;
    int HitTest(int x, int y, int tolerance) const override;
    void Draw(QPainter& canvas) override;
    void SaveToIni(TRtIniList& list, const QString& section) override;
    void LoadFromIni(const QStringList& strings, const QString& section) override;

protected:
    bool DrawAppended(QPainter&) override { return false; }

private:
    QList<TRtBarSeries*> ShiftGroup() const;
    TRtAxis* CategoryAxis() const;
    TRtAxis* ValueAxis() const;

    // All four layout switches start off, so a new bar series draws flat, vertical bars that are
    // neither shifted nor stacked.
    bool m_show3D = false;
    bool m_horizontal = false;
    bool m_shift = false;
    bool m_stack = false;
    double m_depthPercent = 50;
    double m_gapPercent = 0;
    TRtPointVector m_corners{50};
    // The series this bar stands on are held as QPointer. An entry turns null when that series is
    // deleted, so any code that walks this list has to skip null entries.
    QList<QPointer<TRtBarSeries>> m_stackBelow;
    int m_depthX = 0;
    int m_depthY = 0;
};

// Bubble series: each point is drawn as a bubble sized by the matching entry of the radius vector.
// Because that vector is held weakly, RadiusData returns null once it is unbound or deleted.
class TRtBubbleSeries : public TRtExtraVectorSeries {
    Q_OBJECT
public:
    explicit TRtBubbleSeries(QObject* owner = nullptr);
    QString CalculationID() const override { return QStringLiteral("Bubble-Series"); }
    TRtCustomRealVector* RadiusData() const { return m_radius.data(); }
    void SetRadiusData(TRtCustomRealVector* v);
    bool Elliptical() const { return m_elliptical; }
    void SetElliptical(bool on);
    const TRtPointVector& SecondCorners() const { return m_corners; }

    void RefreshCount() override;
    void CalcPoints() override;
    void UpdateRanges(int first, int last) override;
    int HitTest(int x, int y, int tolerance) const override;
    void Draw(QPainter& canvas) override;
    void SaveToIni(TRtIniList& list, const QString& section) override;
    void LoadFromIni(const QStringList& strings, const QString& section) override;

protected:
    bool DrawAppended(QPainter&) override { return false; }

private:
    double CentreX(int i) const;
    QPointer<TRtCustomRealVector> m_radius;
    bool m_elliptical = false;
    TRtPointVector m_corners{50};
};

// Common base of the price series. Close is the series' own Y vector, while Low, Open and High are
// extra vectors held weakly. AllVectors reports whether all four are present.
class TRtCustomOHLCSeries : public TRtExtraVectorSeries {
    Q_OBJECT
public:
    explicit TRtCustomOHLCSeries(QObject* owner = nullptr);
    TRtCustomRealVector* LowData() const { return m_low.data(); }
    TRtCustomRealVector* OpenData() const { return m_open.data(); }
    TRtCustomRealVector* HighData() const { return m_high.data(); }
    // Close has no slot of its own: it is the Y vector, so it is bound and read the same way as Y.
    TRtCustomRealVector* CloseData() const { return YData(); }
    void SetLowData(TRtCustomRealVector* v);
    void SetOpenData(TRtCustomRealVector* v);
    void SetHighData(TRtCustomRealVector* v);
    int BarWidth() const { return m_barWidth; }
    void SetBarWidth(int v);
    const TRtIntegerVector& LowPixels() const { return m_lowY; }
    const TRtIntegerVector& OpenPixels() const { return m_openY; }
    const TRtIntegerVector& HighPixels() const { return m_highY; }

    void RefreshCount() override;
    void CalcPoints() override;
    void UpdateRanges(int first, int last) override;
    int HitTest(int x, int y, int tolerance) const override;
    void SaveToIni(TRtIniList& list, const QString& section) override;
    void LoadFromIni(const QStringList& strings, const QString& section) override;

protected:
    bool DrawAppended(QPainter&) override { return false; }
    // The half-width is virtual so that a subclass can widen it. The base returns BarWidth
    // unchanged, and TRtOHLCSeries adds its indicator length.
    virtual int HalfWidth() const { return m_barWidth; }
    // A QPointer slot reads false once its vector is deleted. So a deleted low, open or high
    // vector makes this false, just like an unbound one.
    bool AllVectors() const { return m_low && m_open && m_high && YData(); }

    // The low, open and high pixel rows are protected so that subclasses can use them directly.
    // Other code reads them only through LowPixels, OpenPixels and HighPixels.
    TRtIntegerVector m_lowY{50};
    TRtIntegerVector m_openY{50};
    TRtIntegerVector m_highY{50};

private:
    // This binds v into one of the three price slots. Here joins is a plain flag, not the
    // per-vector test that BindExtraVector takes.
    void SetVector(QPointer<TRtCustomRealVector>& slot, TRtCustomRealVector* v, bool joins);
    QPointer<TRtCustomRealVector> m_low;
    QPointer<TRtCustomRealVector> m_open;
    QPointer<TRtCustomRealVector> m_high;
    int m_barWidth = 2;
};

// Open-high-low-close glyph series. Its only extra setting is the indicator length, which also
// widens HalfWidth.
class TRtOHLCSeries : public TRtCustomOHLCSeries {
    Q_OBJECT
public:
    using TRtCustomOHLCSeries::TRtCustomOHLCSeries;
    QString CalculationID() const override { return QStringLiteral("OHLC-Series"); }
    int IndicatorLength() const { return m_indicatorLength; }
    void SetIndicatorLength(int v);
    void Draw(QPainter& canvas) override;
    void SaveToIni(TRtIniList& list, const QString& section) override;
    void LoadFromIni(const QStringList& strings, const QString& section) override;

protected:
    // With BarWidth 2 and indicator length 5, the half-width is 2 + 5 = 7.
    int HalfWidth() const override { return BarWidth() + m_indicatorLength; }

private:
    int m_indicatorLength = 5;
};

// Candlestick series with separate bull and bear colours. It keeps the base HalfWidth, so its
// width comes from BarWidth alone.
class TRtCandleStickSeries : public TRtCustomOHLCSeries {
    Q_OBJECT
public:
    explicit TRtCandleStickSeries(QObject* owner = nullptr);
    QString CalculationID() const override { return QStringLiteral("Candlestick-Series"); }
    TRtColor BullColor() const { return m_bull; }
    void SetBullColor(TRtColor c);
    TRtColor BearColor() const { return m_bear; }
    void SetBearColor(TRtColor c);
    void Draw(QPainter& canvas) override;
    void SaveToIni(TRtIniList& list, const QString& section) override;
    void LoadFromIni(const QStringList& strings, const QString& section) override;

private:
    TRtColor m_bull = RtColor::Green;
    TRtColor m_bear = RtColor::Red;
};

} // namespace qlx
