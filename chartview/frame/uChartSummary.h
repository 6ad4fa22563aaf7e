// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What a screen reader says about a chart instead of showing it: the axes with their
// captions, units and shown ranges, each line's number of points, its minimum,
// maximum and last value, and the fitted curves with their parameters. Numbers are
// written as the chart's data table writes them, so a pupil who hears the summary
// and one who reads the table hear and see the same figures.

#include <QString>

#include <vector>

namespace qlx {

class TFrame2DChart;

struct TLineFigures {
    QString Caption;
    int Points = 0; // points with a value
    QString Min, Max, Last;
    // A fitted curve: its name, formula and parameters instead of the figures.
    bool Fit = false;
    QString FitText;
};

struct TChartFigures {
    QString XCaption, YCaption;
    QString XFrom, XTo, YFrom, YTo;
    std::vector<TLineFigures> Lines;
};

TChartFigures ChartFigures(const TFrame2DChart& chart);
// The figures as sentences in the chosen language, one a line.
QString ChartSummaryText(const TChartFigures& figures);

// Makes every chart graph read its summary as its accessible description; once per
// application.
void InstallChartAccessibility();

} // namespace qlx
