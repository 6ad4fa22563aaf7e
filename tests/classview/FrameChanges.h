// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The pupils' page's way of taking a frame, for the tests that read the feed as the
// page does: a whole frame replaces what is held; changes are laid over the frame
// they start from.
#include <QJsonArray>
#include <QJsonObject>

namespace qlxtest {

// False (and `held` as it was) when the changes do not start from what is held or do
// not fit it: the page then asks for the whole run again.
inline bool ApplyFrame(QJsonObject& held, const QJsonObject& frame)
{
    if (!frame.contains(QStringLiteral("base"))) {
        held = frame;
        return true;
    }
    if (held.isEmpty() || held[QStringLiteral("seq")] != frame[QStringLiteral("base")])
        return false;
    QJsonObject next = held;
    for (const char* key : {"seq", "state", "elapsed", "clock", "tableReady"})
        next.insert(QLatin1String(key), frame[QLatin1String(key)]);
    if (frame.contains(QStringLiteral("meters"))) {
        QJsonArray meters = next[QStringLiteral("meters")].toArray();
        for (const QJsonValue& change : frame[QStringLiteral("meters")].toArray()) {
            const int i = change[0].toInt(-1);
            if (i < 0 || i >= meters.size())
                return false;
            QJsonObject meter = meters[i].toObject();
            meter.insert(QStringLiteral("value"), change[1]);
            meters[i] = meter;
        }
        next.insert(QStringLiteral("meters"), meters);
    }
    if (frame.contains(QStringLiteral("rows"))) {
        const QJsonArray was = next[QStringLiteral("rows")].toArray();
        const int drop = frame[QStringLiteral("rows")][0].toInt(-1);
        if (drop < 0 || drop > was.size())
            return false;
        QJsonArray rows;
        for (qsizetype r = drop; r < was.size(); ++r)
            rows.append(was[r]);
        for (const QJsonValue& row : frame[QStringLiteral("rows")][1].toArray())
            rows.append(row);
        next.insert(QStringLiteral("rows"), rows);
    }
    QJsonArray charts = next[QStringLiteral("charts")].toArray();
    for (const QJsonValue& change : frame[QStringLiteral("lines")].toArray()) {
        const int c = change[0].toInt(-1);
        const int l = change[1].toInt(-1);
        const int keep = change[2].toInt(-1);
        if (c < 0 || c >= charts.size())
            return false;
        QJsonObject chart = charts[c].toObject();
        QJsonArray lines = chart[QStringLiteral("lines")].toArray();
        if (l < 0 || l >= lines.size())
            return false;
        QJsonObject line = lines[l].toObject();
        const QJsonArray was = line[QStringLiteral("xy")].toArray();
        if (keep < 0 || 2 * keep > was.size())
            return false;
        QJsonArray xy;
        for (qsizetype k = 0; k < 2 * keep; ++k)
            xy.append(was[k]);
        for (const QJsonValue& v : change[3].toArray())
            xy.append(v);
        line.insert(QStringLiteral("xy"), xy);
        lines[l] = line;
        chart.insert(QStringLiteral("lines"), lines);
        charts[c] = chart;
    }
    next.insert(QStringLiteral("charts"), charts);
    held = next;
    return true;
}

} // namespace qlxtest
