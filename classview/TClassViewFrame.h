// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <vector>

namespace qlx {

// What the pupils' page shows of the run at one moment. The experiment window fills
// it on the main thread from copies it already holds for its own views; the class
// view's thread turns it into the page's JSON, so that the main thread does no
// encoding and the acquisition never waits for a viewer.
enum class TClassRunState { Waiting, Recording, Ended };

struct TClassViewMeter {
    QString Name;
    QString Unit;
    double Value = 0;
    bool HasValue = false;
};

struct TClassViewLine {
    QString Name;
    quint32 Color = 0; // 0x00BBGGRR, as the chart keeps it
    // In the order recorded; a point whose y is NaN marks a pause (the line breaks).
    QList<QPointF> Points;
    // Which line of the sheet this is, the same from one update to the next.
    quint64 Id = 0;
    // In an update: the index in the whole line of Points' first point. 0 hands over
    // the whole line; more appends to what the server holds, so that a long run's
    // points cross between the threads once each.
    qsizetype From = 0;
};

struct TClassViewChart {
    QString Title;
    QString XName;
    QString XUnit;
    QString YName;
    QString YUnit;
    QList<TClassViewLine> Lines;
};

struct TClassViewFrame {
    TClassRunState State = TClassRunState::Waiting;
    double ElapsedSeconds = 0;
    QString Title;
    QList<TClassViewMeter> Meters;
    QStringList TableHeader;
    // The last rows of the current table, already written as the table shows them.
    QList<QStringList> TableRows;
    QList<TClassViewChart> Charts;
    // A finished run can be downloaded.
    bool TableReady = false;
    // The run's clock goes on at the pace of the wall clock (recording, not paused):
    // the page moves ElapsedSeconds on by itself between two frames.
    bool ClockRunning = false;
};

// True when `after` differs from `before` in nothing a page shows but the elapsed
// time, and the clock runs in both: a page that keeps its own clock needs no frame
// for it. The lines' points are not looked at.
bool OnlyClockMoved(const TClassViewFrame& before, const TClassViewFrame& after);

// `update` laid over `held`: everything but the lines' points is taken as it comes;
// a line's points go on from where `held`'s line of the same id stands when the
// update starts there, and replace them otherwise (From 0, or a line that was edited
// and sent again). An update that starts beyond what is held cannot be joined to it:
// the line keeps what it has until the whole of it is sent again.
void MergeFrame(TClassViewFrame& held, TClassViewFrame update);

// What thinning a line looks up again at every update of a growing run, kept from one
// update to the next so that an update costs what it added rather than the whole
// line: how far the line's x stays finite and in order, and each whole block of
// kBlock points' first lowest and first highest point.
class TLineSummary {
public:
    static constexpr qsizetype kBlock = 16;

    // Brings the summary up to `points`, whose first `unchanged` points are the ones
    // it was last brought up to (fewer when the line was cut back or sent again).
    void Update(const QList<QPointF>& points, qsizetype unchanged);
    qsizetype Size() const { return m_size; }
    // Every x finite and none below the one before: a line against time.
    bool Ordered() const { return m_ordered == m_size; }
    // Indices of the first lowest and first highest point of block `block`.
    qsizetype Lowest(qsizetype block) const { return m_low[static_cast<std::size_t>(block)]; }
    qsizetype Highest(qsizetype block) const { return m_high[static_cast<std::size_t>(block)]; }

private:
    qsizetype m_size = 0;
    qsizetype m_ordered = 0;
    std::vector<qsizetype> m_low;
    std::vector<qsizetype> m_high;
};

// Per pixel column the first, lowest, highest and last point, in recorded order, so
// that the line drawn through them covers the same pixels as one through all of them.
// A NaN y (a pause) is kept as a break between the columns' points. The columns span
// the points' x range in `width` equal parts. A summary brought up to `points` gives
// the same points sooner; one that is not (or none) is not used.
QList<QPointF> DecimateMinMax(const QList<QPointF>& points, int width, const TLineSummary* summary = nullptr);

// A line thinned for one width as the run grows it. A line against time is cut into
// columns of x a power of two wide, counted from its first point, as narrow as leaves
// fewer than twice `width` of them across it (so none is wider than a pixel), and each
// column gives its first, lowest, highest and last point. Points added later fall
// into the last column or new ones: what the earlier columns gave stays, and a page
// that holds the thinned line needs only the points from the last column on. When
// the line grows past its columns they double and the whole line changes. Any other
// line (x out of order or not finite) is thinned as DecimateMinMax() thins it, whole.
class TThinnedLine {
public:
    // Brings it up to `points`, whose first `unchanged` are those it was last brought
    // up to. Returns how many thinned points at the start stayed as they were.
    qsizetype Update(const QList<QPointF>& points, qsizetype unchanged, int width,
                     const TLineSummary* summary = nullptr);
    const QList<QPointF>& Points() const { return m_out; }

private:
    qsizetype m_raw = 0;
    // How far the points' x stays finite and in order.
    qsizetype m_ordered = 0;
    // The first point of the last column, which later points may still change, and
    // the thinned points before it, which stay.
    qsizetype m_open = 0;
    qsizetype m_closed = 0;
    // The columns' origin and width; 0 wide: every point in one column, -1: the line
    // is not in order and was thinned whole.
    double m_x0 = 0;
    double m_step = 0;
    QList<QPointF> m_out;
};

// What the viewers at one width were shown of the run, kept from update to update, so
// that a viewer who has the last update needs only what changed since.
class TFrameEncoder {
public:
    explicit TFrameEncoder(int width);

    // Brings it up to `frame`. `unchanged` holds, by line id, how many of a line's
    // points are those of the frame it was last brought up to; a line not in it is
    // thinned anew. The summaries of the lines by id where there are any.
    void Update(const TClassViewFrame& frame, const QHash<quint64, qsizetype>& unchanged = {},
                const QHash<quint64, TLineSummary>* summaries = nullptr);
    // The whole frame as the page reads it, numbered `seq`.
    QByteArray Full(quint64 seq) const;
    // Whether Delta() can tell the last update: there was one before it, with the same
    // title, meters, table columns, charts and lines.
    bool HasDelta() const { return m_hasDelta; }
    // What a page that shows the frame before the last update (numbered `base`) needs
    // to show the last one (numbered `seq`): the state, the changed meter values, the
    // rows that went and came, and each changed line's thinned points from where it
    // changed. Empty without HasDelta().
    QByteArray Delta(quint64 base, quint64 seq) const;

private:
    int m_width;
    bool m_started = false;
    bool m_hasDelta = false;
    // The frames without their points: the last one and the one before.
    TClassViewFrame m_shape;
    TClassViewFrame m_previous;
    QList<QList<TThinnedLine>> m_lines;
    // Per line: thinned points the page keeps, or -1 when the line did not change.
    QList<QList<qsizetype>> m_keep;
};

// The frame as the page reads it, every line thinned for `width` as TThinnedLine
// thins it, with the summaries of its lines by id where there are any.
QByteArray EncodeFrame(const TClassViewFrame& frame, int width,
                       const QHash<quint64, TLineSummary>* summaries = nullptr);

} // namespace qlx
