// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the tangent and box-zoom tools draw over the chart while they are used:
// the tangent line with its point and slope, or the rubber band of the box. It
// covers the graph, lets the mouse through and is part of the chart's picture.

#include <QLineF>
#include <QRect>
#include <QString>
#include <QWidget>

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

    void ShowBand(const QRect& band);
    void HideBand();
    bool BandShown() const { return m_band; }
    QRect Band() const { return m_bandRect; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Follow();

    bool m_tangent = false;
    QLineF m_line;
    QPointF m_at;
    QString m_text;
    QRect m_clip;
    bool m_band = false;
    QRect m_bandRect;
};

} // namespace qlx
