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
};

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

// The frame as the page reads it, every line decimated to `width` columns, with the
// summaries of its lines by id where there are any.
QByteArray EncodeFrame(const TClassViewFrame& frame, int width,
                       const QHash<quint64, TLineSummary>* summaries = nullptr);

} // namespace qlx
