// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The residuals of one fit, a small chart under the main one: each point the fit
// was made on, less the model's value there, over the same X axis as the chart
// above (its pixel columns are the chart's), with the zero line and the largest
// residual as the scale. It follows the fit when the fit changes.

#include <QPointer>
#include <QWidget>

#include <vector>

namespace qlx {

class TFrame2DChart;
class TRtSeries;

class TResidualChart : public QWidget {
    Q_OBJECT
public:
    TResidualChart(TFrame2DChart* frame, QWidget* parent);

    // Shows the residuals of the fit in `slot`; -1 hides the chart.
    void SetFit(int slot);
    int Fit() const { return m_slot; }
    // Computes the residuals again and repaints (after the fit or the view moved);
    // hides the chart when its fit is gone.
    void Refresh();
    const std::vector<double>& Xs() const { return m_x; }
    const std::vector<double>& Residuals() const { return m_r; }
    // The scale: the plot runs from −Scale() at its foot to +Scale() at its top.
    double Scale() const { return m_scale; }
    // The plot's rectangle in this widget's pixels, and a residual's pixel there.
    QRect PlotRect() const;
    QPoint PixelOf(double x, double residual) const;
    QSize sizeHint() const override { return {300, kHeight}; }
    QSize minimumSizeHint() const override { return {100, kHeight}; }

    static constexpr int kHeight = 120;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TFrame2DChart* m_frame;
    int m_slot = -1;
    // The fit's curve: a slot freed and taken again is another fit.
    QPointer<TRtSeries> m_series;
    std::vector<double> m_x, m_r;
    double m_scale = 1.0;
    QString m_unit;
};

} // namespace qlx
