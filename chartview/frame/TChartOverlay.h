// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the tangent and box-zoom tools draw over the chart while they are used:
// the tangent line with its point and slope, or the rubber band of the box. It
// covers the graph, lets the mouse through and is part of the chart's picture.

#include <QLineF>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

namespace qlx {

class TChartOverlay : public QWidget {
    Q_OBJECT
public:
    explicit TChartOverlay(QWidget* graph);

    // The tangent from `from` to `to` (graph pixels, drawn inside `clip`) through
    // the point `at`, with its text.
    void ShowTangent(const QLineF& line, QPointF at, const QString& text, const QRect& clip);
    void HideTangent();
    bool TangentShown() const { return m_tangent; }
    QString TangentText() const { return m_text; }
    QLineF TangentLine() const { return m_line; }

    // What the chart draws over its curves as long as it has any (the range of a
    // fit and its dashed extension): painted first, under the tools' marks.
    void SetMarks(std::function<void(QPainter&)> paint);
    bool MarksShown() const { return bool(m_marks); }

    void ShowBand(const QRect& band);
    void HideBand();
    bool BandShown() const { return m_band; }
    QRect Band() const { return m_bandRect; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Follow();

    bool m_tangent = false;
    QLineF m_line;
    QPointF m_at;
    QString m_text;
    QRect m_clip;
    std::function<void(QPainter&)> m_marks;
    bool m_band = false;
    QRect m_bandRect;
};

} // namespace qlx
