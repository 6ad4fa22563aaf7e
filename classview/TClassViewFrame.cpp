// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TClassViewFrame.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace qlx {

namespace {

const char* stateName(TClassRunState state)
{
    switch (state) {
    case TClassRunState::Recording:
        return "recording";
    case TClassRunState::Ended:
        return "ended";
    case TClassRunState::Waiting:
        break;
    }
    return "waiting";
}

// JSON has no NaN or infinity: such a value is sent as null.
QJsonValue number(double v)
{
    return std::isfinite(v) ? QJsonValue(v) : QJsonValue();
}

// A string as a JSON value, quotes and escapes included.
QByteArray jsonString(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// A finite value with seven significant digits; null for NaN and the infinities.
void appendNumber(QByteArray& out, double v)
{
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    // to_chars, not printf: a Russian or German locale writes a decimal comma.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 7);
    out.append(text, written.ptr - text);
}

// The points of one stretch without a pause. With a summary of the whole line
// (`base` its first point), the line is known to be in order and whole blocks of it
// are looked at through their lowest and highest point.
void decimateStretch(const QPointF* begin, const QPointF* end, double x0, double span, int width, QList<QPointF>& out,
                     const TLineSummary* summary, const QPointF* base)
{
    const qsizetype n = end - begin;
    if (n <= 4 * static_cast<qsizetype>(width)) {
        for (const QPointF* p = begin; p != end; ++p)
            out.append(*p);
        return;
    }
    auto columnOf = [&](double x) {
        if (!(span > 0) || !std::isfinite(x))
            return 0;
        const double c = std::floor((x - x0) / span * width);
        return c < 0 ? 0 : (c >= width ? width - 1 : static_cast<int>(c));
    };
    // A line against time, the usual case, has its x finite and in order: each
    // column's points are then found by halving, and only their y is looked at one by
    // one. Any other line is split column by column as it goes.
    bool ordered = true;
    for (const QPointF* p = begin; p != end && ordered && !summary; ++p)
        ordered = std::isfinite(p->x()) && (p == begin || p->x() >= (p - 1)->x());
    constexpr qsizetype block = TLineSummary::kBlock;
    const QPointF* p = begin;
    while (p != end) {
        const int column = columnOf(p->x());
        const QPointF* first = p;
        const QPointF* low = p;
        const QPointF* high = p;
        const QPointF* stop = end;
        if (ordered)
            stop = std::partition_point(p + 1, end, [&](const QPointF& q) { return columnOf(q.x()) == column; });
        if (summary) {
            // A stretch holds no pause, so neither does a block wholly inside it; a
            // block's first lowest point is where a scan of it would have stopped.
            qsizetype i = p + 1 - base;
            const qsizetype to = stop - base;
            const auto look = [&](const QPointF* q) {
                if (q->y() < low->y())
                    low = q;
                if (q->y() > high->y())
                    high = q;
            };
            for (; i < to && i % block != 0; ++i)
                look(base + i);
            for (; i + block <= to; i += block) {
                const QPointF* lowest = base + summary->Lowest(i / block);
                const QPointF* highest = base + summary->Highest(i / block);
                if (lowest->y() < low->y())
                    low = lowest;
                if (highest->y() > high->y())
                    high = highest;
            }
            for (; i < to; ++i)
                look(base + i);
            p = stop;
        } else {
            for (++p; p != stop && (ordered || columnOf(p->x()) == column); ++p) {
                if (p->y() < low->y())
                    low = p;
                if (p->y() > high->y())
                    high = p;
            }
        }
        const QPointF* last = p - 1;
        // In recorded order, each once.
        const QPointF* picks[4] = {first, low, high, last};
        std::sort(std::begin(picks), std::end(picks));
        const QPointF* previous = nullptr;
        for (const QPointF* pick : picks) {
            if (pick != previous)
                out.append(*pick);
            previous = pick;
        }
    }
}

// The first, first lowest, first highest and last of points [from, to) of a stretch
// without a pause, in recorded order, each once. With a summary of the whole line
// (`base` its first point), whole blocks are looked at through their lowest and
// highest point.
void appendPicks(const QPointF* base, qsizetype from, qsizetype to, const TLineSummary* summary, QList<QPointF>& out)
{
    constexpr qsizetype block = TLineSummary::kBlock;
    const QPointF* low = base + from;
    const QPointF* high = base + from;
    const auto look = [&](const QPointF* q) {
        if (q->y() < low->y())
            low = q;
        if (q->y() > high->y())
            high = q;
    };
    qsizetype i = from + 1;
    if (summary) {
        for (; i < to && i % block != 0; ++i)
            look(base + i);
        for (; i + block <= to; i += block) {
            const QPointF* lowest = base + summary->Lowest(i / block);
            const QPointF* highest = base + summary->Highest(i / block);
            if (lowest->y() < low->y())
                low = lowest;
            if (highest->y() > high->y())
                high = highest;
        }
    }
    for (; i < to; ++i)
        look(base + i);
    const QPointF* picks[4] = {base + from, low, high, base + to - 1};
    std::sort(std::begin(picks), std::end(picks));
    const QPointF* previous = nullptr;
    for (const QPointF* pick : picks) {
        if (pick != previous)
            out.append(*pick);
        previous = pick;
    }
}

// The smallest power of two as wide as columns from which fewer than 2 * `width` cover
// `span`; 0 for a line of one x.
double columnStep(double span, int width)
{
    if (!(span > 0))
        return 0;
    const double columns = 2.0 * width;
    double step = std::ldexp(1.0, std::ilogb(span / columns));
    if (!(step > 0))
        step = std::numeric_limits<double>::denorm_min();
    while (std::floor(span / step) >= columns)
        step *= 2;
    while (std::floor(span / (step / 2)) < columns)
        step /= 2;
    return step;
}

// Points [from, to) of a line in order, without a pause, column by column on the grid
// of `x0` and `step`. `lastStart` is set to the first point of the last column and
// `lastOut` to the size of `out` before its picks.
void thinOnGrid(const QPointF* base, qsizetype from, qsizetype to, double x0, double step, const TLineSummary* summary,
                QList<QPointF>& out, qsizetype& lastStart, qsizetype& lastOut)
{
    const auto columnOf = [&](double x) { return step > 0 ? std::floor((x - x0) / step) : 0.0; };
    qsizetype p = from;
    while (p < to) {
        const double column = columnOf(base[p].x());
        const auto same = [&](const QPointF& q) { return columnOf(q.x()) == column; };
        // Galloping, then halving: a column of one point costs little, a long one a few
        // looks.
        qsizetype reach = 1;
        while (p + reach < to && same(base[p + reach]))
            reach *= 2;
        const qsizetype end = std::min(p + reach, to);
        const qsizetype stop = std::partition_point(base + p + reach / 2 + 1, base + end, same) - base;
        lastStart = p;
        lastOut = out.size();
        appendPicks(base, p, stop, summary, out);
        p = stop;
    }
}

// Whether the frames differ in anything but their state, meter values, rows and points.
bool sameLayout(const TClassViewFrame& a, const TClassViewFrame& b)
{
    if (a.Title != b.Title || a.TableHeader != b.TableHeader || a.Meters.size() != b.Meters.size() ||
        a.Charts.size() != b.Charts.size())
        return false;
    for (qsizetype m = 0; m < a.Meters.size(); ++m)
        if (a.Meters[m].Name != b.Meters[m].Name || a.Meters[m].Unit != b.Meters[m].Unit)
            return false;
    for (qsizetype c = 0; c < a.Charts.size(); ++c) {
        const TClassViewChart& p = a.Charts[c];
        const TClassViewChart& q = b.Charts[c];
        if (p.Title != q.Title || p.XName != q.XName || p.XUnit != q.XUnit || p.YName != q.YName ||
            p.YUnit != q.YUnit || p.Lines.size() != q.Lines.size())
            return false;
        for (qsizetype l = 0; l < p.Lines.size(); ++l) {
            const TClassViewLine& u = p.Lines[l];
            const TClassViewLine& v = q.Lines[l];
            if (u.Id != v.Id || u.Name != v.Name || u.Color != v.Color)
                return false;
        }
    }
    return true;
}

// A meter's value as the page shows it: null without one.
double meterValue(const TClassViewMeter& m)
{
    return m.HasValue && std::isfinite(m.Value) ? m.Value : std::numeric_limits<double>::quiet_NaN();
}

void appendPoints(QByteArray& out, const QPointF* begin, const QPointF* end)
{
    // x and y interleaved, null for a pause.
    for (const QPointF* p = begin; p != end; ++p) {
        if (p != begin)
            out += ',';
        appendNumber(out, p->x());
        out += ',';
        appendNumber(out, p->y());
    }
}
} // namespace

bool OnlyClockMoved(const TClassViewFrame& before, const TClassViewFrame& after)
{
    const auto running = [](const TClassViewFrame& f) {
        return f.State == TClassRunState::Recording && f.ClockRunning;
    };
    if (!running(before) || !running(after) || before.TableReady != after.TableReady ||
        before.TableHeader != after.TableHeader || before.TableRows != after.TableRows || !sameLayout(before, after))
        return false;
    for (qsizetype m = 0; m < before.Meters.size(); ++m) {
        const double was = meterValue(before.Meters[m]);
        const double now = meterValue(after.Meters[m]);
        if (was != now && !(std::isnan(was) && std::isnan(now)))
            return false;
    }
    return true;
}

void MergeFrame(TClassViewFrame& held, TClassViewFrame update)
{
    QHash<quint64, QList<QPointF>*> previous;
    for (TClassViewChart& chart : held.Charts)
        for (TClassViewLine& line : chart.Lines)
            previous.insert(line.Id, &line.Points);
    for (TClassViewChart& chart : update.Charts) {
        for (TClassViewLine& line : chart.Lines) {
            QList<QPointF>* before = previous.value(line.Id);
            if (line.From > 0) {
                if (before && before->size() == line.From) {
                    // Moved, not copied: the held list is dropped with `held` below.
                    QList<QPointF> joined = std::move(*before);
                    joined.append(line.Points);
                    line.Points = std::move(joined);
                } else if (before && before->size() > line.From) {
                    QList<QPointF> joined = before->first(line.From);
                    joined.append(line.Points);
                    line.Points = std::move(joined);
                } else {
                    line.Points = before ? std::move(*before) : QList<QPointF>{};
                }
            }
            line.From = 0;
            // Taken once: two lines with one id cannot share a list that was moved.
            previous.remove(line.Id);
        }
    }
    held = std::move(update);
}

void TLineSummary::Update(const QList<QPointF>& points, qsizetype unchanged)
{
    const qsizetype n = points.size();
    unchanged = std::clamp<qsizetype>(unchanged, 0, std::min(m_size, n));
    const QPointF* data = points.constData();
    const auto blocks = static_cast<std::size_t>(n / kBlock);
    const auto kept = std::min(blocks, static_cast<std::size_t>(unchanged / kBlock));
    // Grown by push_back, which doubles: reserving exactly the blocks of each update
    // would move the whole summary to a new block of memory at every update, a cost
    // that grows with the run.
    m_low.resize(kept);
    m_high.resize(kept);
    for (std::size_t b = kept; b < blocks; ++b) {
        const auto from = static_cast<qsizetype>(b) * kBlock;
        qsizetype low = from;
        qsizetype high = from;
        for (qsizetype i = from + 1; i < from + kBlock; ++i) {
            if (data[i].y() < data[low].y())
                low = i;
            if (data[i].y() > data[high].y())
                high = i;
        }
        m_low.push_back(low);
        m_high.push_back(high);
    }
    m_ordered = std::min(m_ordered, unchanged);
    while (m_ordered < n && std::isfinite(data[m_ordered].x()) &&
           (m_ordered == 0 || data[m_ordered].x() >= data[m_ordered - 1].x()))
        ++m_ordered;
    m_size = n;
}

QList<QPointF> DecimateMinMax(const QList<QPointF>& points, int width, const TLineSummary* summary)
{
    if (width < 1)
        width = 1;
    if (summary && (summary->Size() != points.size() || !summary->Ordered()))
        summary = nullptr;
    double x0 = std::numeric_limits<double>::infinity();
    double x1 = -x0;
    if (summary && !points.isEmpty()) {
        // In order: the ends are the range.
        x0 = points.first().x();
        x1 = points.last().x();
    } else {
        for (const QPointF& p : points) {
            if (std::isfinite(p.x())) {
                x0 = std::min(x0, p.x());
                x1 = std::max(x1, p.x());
            }
        }
    }
    const double span = x1 - x0;
    QList<QPointF> out;
    const QPointF* data = points.constData();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= points.size(); ++i) {
        const bool gap = i == points.size() || std::isnan(data[i].y());
        if (!gap)
            continue;
        decimateStretch(data + start, data + i, x0, span, width, out, summary, data);
        if (i < points.size())
            out.append(data[i]);
        start = i + 1;
    }
    return out;
}

qsizetype TThinnedLine::Update(const QList<QPointF>& points, qsizetype unchanged, int width,
                               const TLineSummary* summary)
{
    width = std::max(width, 1);
    const qsizetype n = points.size();
    const qsizetype kept = std::clamp<qsizetype>(unchanged, 0, std::min(m_raw, n));
    if (kept == n && n == m_raw)
        return m_out.size();
    const QPointF* data = points.constData();
    m_ordered = std::min(m_ordered, kept);
    while (m_ordered < n && std::isfinite(data[m_ordered].x()) &&
           (m_ordered == 0 || data[m_ordered].x() >= data[m_ordered - 1].x()))
        ++m_ordered;
    m_raw = n;
    const double span = n > 0 ? data[n - 1].x() - data[0].x() : 0;
    if (m_ordered < n || !std::isfinite(span)) {
        m_out = DecimateMinMax(points, width, summary);
        m_step = -1;
        m_open = m_closed = 0;
        return 0;
    }
    if (summary && (summary->Size() != n || !summary->Ordered()))
        summary = nullptr;
    const double step = columnStep(span, width);
    qsizetype same = m_closed;
    if (kept == 0 || kept < m_open || step != m_step) {
        m_out.clear();
        m_open = m_closed = same = 0;
        m_step = step;
        m_x0 = n > 0 ? data[0].x() : 0;
    } else {
        m_out.resize(m_closed);
    }
    qsizetype i = m_open;
    while (i < n) {
        if (std::isnan(data[i].y())) {
            // A pause ends the column before it: nothing after it changes what came before.
            m_out.append(data[i]);
            m_closed = m_out.size();
            m_open = ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && !std::isnan(data[j].y()))
            ++j;
        qsizetype lastStart = i;
        qsizetype lastOut = m_out.size();
        thinOnGrid(data, i, j, m_x0, m_step, summary, m_out, lastStart, lastOut);
        if (j == n) {
            m_open = lastStart;
            m_closed = lastOut;
        }
        i = j;
    }
    return same;
}

TFrameEncoder::TFrameEncoder(int width)
    : m_width(std::max(width, 1))
{ }

void TFrameEncoder::Update(const TClassViewFrame& frame, const QHash<quint64, qsizetype>& unchanged,
                           const QHash<quint64, TLineSummary>* summaries)
{
    TClassViewFrame shape = frame;
    for (TClassViewChart& chart : shape.Charts)
        for (TClassViewLine& line : chart.Lines) {
            line.Points = {};
            line.From = 0;
        }
    m_hasDelta = m_started && sameLayout(m_shape, shape);
    m_previous = std::move(m_shape);
    m_shape = std::move(shape);
    m_started = true;
    if (!m_hasDelta) {
        m_lines.clear();
        for (const TClassViewChart& chart : frame.Charts)
            m_lines.append(QList<TThinnedLine>(chart.Lines.size()));
    }
    // Two lines under one id cannot tell which of them kept its points: both are thinned anew.
    QHash<quint64, int> ids;
    for (const TClassViewChart& chart : frame.Charts)
        for (const TClassViewLine& line : chart.Lines)
            ++ids[line.Id];
    m_keep.clear();
    for (qsizetype c = 0; c < frame.Charts.size(); ++c) {
        QList<qsizetype>& keep = m_keep.emplace_back();
        for (qsizetype l = 0; l < frame.Charts[c].Lines.size(); ++l) {
            const TClassViewLine& line = frame.Charts[c].Lines[l];
            TThinnedLine& thinned = m_lines[c][l];
            const bool single = ids.value(line.Id) == 1;
            const TLineSummary* summary = nullptr;
            if (summaries && single) {
                const auto found = summaries->constFind(line.Id);
                if (found != summaries->cend())
                    summary = &found.value();
            }
            const qsizetype before = thinned.Points().size();
            const qsizetype same =
                thinned.Update(line.Points, single ? unchanged.value(line.Id, 0) : 0, m_width, summary);
            keep.append(same == before && same == thinned.Points().size() ? -1 : same);
        }
    }
}

QByteArray TFrameEncoder::Full(quint64 seq) const
{
    const TClassViewFrame& frame = m_shape;
    QJsonObject root;
    root.insert(QStringLiteral("seq"), static_cast<double>(seq));
    root.insert(QStringLiteral("state"), QString::fromLatin1(stateName(frame.State)));
    root.insert(QStringLiteral("elapsed"), number(frame.ElapsedSeconds));
    root.insert(QStringLiteral("clock"), frame.ClockRunning);
    root.insert(QStringLiteral("title"), frame.Title);
    root.insert(QStringLiteral("tableReady"), frame.TableReady);
    QJsonArray meters;
    for (const TClassViewMeter& m : frame.Meters) {
        QJsonObject o;
        o.insert(QStringLiteral("name"), m.Name);
        o.insert(QStringLiteral("unit"), m.Unit);
        o.insert(QStringLiteral("value"), number(meterValue(m)));
        meters.append(o);
    }
    root.insert(QStringLiteral("meters"), meters);
    root.insert(QStringLiteral("header"), QJsonArray::fromStringList(frame.TableHeader));
    QJsonArray rows;
    for (const QStringList& row : frame.TableRows)
        rows.append(QJsonArray::fromStringList(row));
    root.insert(QStringLiteral("rows"), rows);
    // The charts are written here rather than through QJsonArray: their points are
    // most of a frame, and seven significant digits are far finer than a screen's
    // pixels.
    QByteArray out = QJsonDocument(root).toJson(QJsonDocument::Compact);
    out.chop(1);
    qsizetype points = 0;
    for (const QList<TThinnedLine>& chart : m_lines)
        for (const TThinnedLine& line : chart)
            points += line.Points().size();
    // Room for every number, so that they are written without the array growing under them.
    out.reserve(out.size() + 1024 + 256 * frame.Charts.size() + points * 2 * 16);
    out += ",\"charts\":[";
    for (qsizetype ci = 0; ci < frame.Charts.size(); ++ci) {
        const TClassViewChart& c = frame.Charts[ci];
        if (ci > 0)
            out += ',';
        out += "{\"title\":" + jsonString(c.Title) + ",\"xName\":" + jsonString(c.XName) +
               ",\"xUnit\":" + jsonString(c.XUnit) + ",\"yName\":" + jsonString(c.YName) +
               ",\"yUnit\":" + jsonString(c.YUnit) + ",\"lines\":[";
        for (qsizetype li = 0; li < c.Lines.size(); ++li) {
            const TClassViewLine& l = c.Lines[li];
            if (li > 0)
                out += ',';
            char color[8];
            std::snprintf(color, sizeof color, "#%02x%02x%02x", l.Color & 0xff, (l.Color >> 8) & 0xff,
                          (l.Color >> 16) & 0xff);
            out += "{\"name\":" + jsonString(l.Name) + R"(,"color":")" + color + R"(","xy":[)";
            const QList<QPointF>& thinned = m_lines[ci][li].Points();
            appendPoints(out, thinned.constData(), thinned.constData() + thinned.size());
            out += "]}";
        }
        out += "]}";
    }
    out += "]}";
    return out;
}

QByteArray TFrameEncoder::Delta(quint64 base, quint64 seq) const
{
    if (!m_hasDelta)
        return {};
    const TClassViewFrame& frame = m_shape;
    QJsonObject root;
    root.insert(QStringLiteral("seq"), static_cast<double>(seq));
    root.insert(QStringLiteral("base"), static_cast<double>(base));
    root.insert(QStringLiteral("state"), QString::fromLatin1(stateName(frame.State)));
    root.insert(QStringLiteral("elapsed"), number(frame.ElapsedSeconds));
    root.insert(QStringLiteral("clock"), frame.ClockRunning);
    root.insert(QStringLiteral("tableReady"), frame.TableReady);
    // Meters whose value changed, as [index, value].
    QJsonArray meters;
    for (qsizetype m = 0; m < frame.Meters.size(); ++m) {
        const double now = meterValue(frame.Meters[m]);
        const double was = meterValue(m_previous.Meters[m]);
        if (now == was || (std::isnan(now) && std::isnan(was)))
            continue;
        meters.append(QJsonArray{static_cast<double>(m), number(now)});
    }
    if (!meters.isEmpty())
        root.insert(QStringLiteral("meters"), meters);
    // The rows as [how many go from the top, rows added at the bottom]: the fewest
    // that go such that the rows left are the first of the new ones.
    const QList<QStringList>& was = m_previous.TableRows;
    const QList<QStringList>& now = frame.TableRows;
    if (was != now) {
        qsizetype drop = 0;
        for (; drop < was.size(); ++drop) {
            const qsizetype left = was.size() - drop;
            if (left <= now.size() && std::equal(was.begin() + drop, was.end(), now.begin()))
                break;
        }
        QJsonArray added;
        for (qsizetype r = was.size() - drop; r < now.size(); ++r)
            added.append(QJsonArray::fromStringList(now[r]));
        root.insert(QStringLiteral("rows"), QJsonArray{static_cast<double>(drop), added});
    }
    QByteArray out = QJsonDocument(root).toJson(QJsonDocument::Compact);
    out.chop(1);
    // Each changed line as [chart, line, thinned points kept, the points after them].
    out += ",\"lines\":[";
    bool first = true;
    for (qsizetype c = 0; c < m_keep.size(); ++c) {
        for (qsizetype l = 0; l < m_keep[c].size(); ++l) {
            const qsizetype keep = m_keep[c][l];
            if (keep < 0)
                continue;
            if (!first)
                out += ',';
            first = false;
            out += '[' + QByteArray::number(c) + ',' + QByteArray::number(l) + ',' + QByteArray::number(keep) + ",[";
            const QList<QPointF>& thinned = m_lines[c][l].Points();
            appendPoints(out, thinned.constData() + keep, thinned.constData() + thinned.size());
            out += "]]";
        }
    }
    out += "]}";
    return out;
}

QByteArray EncodeFrame(const TClassViewFrame& frame, int width, const QHash<quint64, TLineSummary>* summaries)
{
    TFrameEncoder encoder(width);
    encoder.Update(frame, {}, summaries);
    return encoder.Full(0);
}

} // namespace qlx
