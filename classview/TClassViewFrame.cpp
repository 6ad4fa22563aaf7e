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

// The points of one stretch without a pause, x assumed non-decreasing as recorded.
void decimateStretch(const QPointF* begin, const QPointF* end, double x0, double span, int width, QList<QPointF>& out)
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
    for (const QPointF* p = begin; p != end && ordered; ++p)
        ordered = std::isfinite(p->x()) && (p == begin || p->x() >= (p - 1)->x());
    const QPointF* p = begin;
    while (p != end) {
        const int column = columnOf(p->x());
        const QPointF* first = p;
        const QPointF* low = p;
        const QPointF* high = p;
        const QPointF* stop = end;
        if (ordered)
            stop = std::partition_point(p + 1, end, [&](const QPointF& q) { return columnOf(q.x()) == column; });
        for (++p; p != stop && (ordered || columnOf(p->x()) == column); ++p) {
            if (p->y() < low->y())
                low = p;
            if (p->y() > high->y())
                high = p;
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

} // namespace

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

QList<QPointF> DecimateMinMax(const QList<QPointF>& points, int width)
{
    if (width < 1)
        width = 1;
    double x0 = std::numeric_limits<double>::infinity();
    double x1 = -x0;
    for (const QPointF& p : points) {
        if (std::isfinite(p.x())) {
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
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
        decimateStretch(data + start, data + i, x0, span, width, out);
        if (i < points.size())
            out.append(data[i]);
        start = i + 1;
    }
    return out;
}

QByteArray EncodeFrame(const TClassViewFrame& frame, int width)
{
    QJsonObject root;
    root.insert(QStringLiteral("state"), QString::fromLatin1(stateName(frame.State)));
    root.insert(QStringLiteral("elapsed"), number(frame.ElapsedSeconds));
    root.insert(QStringLiteral("title"), frame.Title);
    root.insert(QStringLiteral("tableReady"), frame.TableReady);
    QJsonArray meters;
    for (const TClassViewMeter& m : frame.Meters) {
        QJsonObject o;
        o.insert(QStringLiteral("name"), m.Name);
        o.insert(QStringLiteral("unit"), m.Unit);
        o.insert(QStringLiteral("value"), m.HasValue ? number(m.Value) : QJsonValue());
        meters.append(o);
    }
    root.insert(QStringLiteral("meters"), meters);
    root.insert(QStringLiteral("header"), QJsonArray::fromStringList(frame.TableHeader));
    QJsonArray rows;
    for (const QStringList& row : frame.TableRows)
        rows.append(QJsonArray::fromStringList(row));
    root.insert(QStringLiteral("rows"), rows);
    // The charts are written here rather than through QJsonArray: their points are
    // most of a frame, which goes to every viewer ten times a second, and seven
    // significant digits are far finer than a screen's pixels.
    QByteArray out = QJsonDocument(root).toJson(QJsonDocument::Compact);
    out.chop(1);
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
            // x and y interleaved, null for a pause.
            bool first = true;
            for (const QPointF& p : DecimateMinMax(l.Points, width)) {
                if (!first)
                    out += ',';
                first = false;
                appendNumber(out, p.x());
                out += ',';
                appendNumber(out, p.y());
            }
            out += "]}";
        }
        out += "]}";
    }
    out += "]}";
    return out;
}

} // namespace qlx
