// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the teacher added to a chart beyond the view's own lines: differential
// lines, fitted curves, copies (derivatives, differences, spectra, hand lines),
// integral areas and smoothing of the view's lines. The chart frame writes it at
// save and rebuilds it from here once the view's data are back; the workbook keeps
// it in the view's element, so that readers which do not know it pass it by.

#include "engine/core/uAppXML.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace qlx {

struct TAnalysisLine {
    // "differential", "fit" or "copy".
    QString Kind;
    QString Name;
    // The line it was made from: a view series index, else the name of another
    // analysis line (-1 and empty: none).
    std::int32_t SourceIndex = -1;
    QString SourceName;
    bool LineVisible = true;
    std::int32_t PenStyle = 0;
    std::int32_t LineColor = 0;
    std::int32_t LineWidth = 1;
    bool PointVisible = false;
    std::int32_t PointSymbol = 0;
    std::int32_t PointColor = 0;
    std::int32_t PointSize = 1;
    QString XName, XUnit, XKey, YName, YUnit, YKey;
    bool HandDrawn = false;
    // The curve the pupil drew before the run (a hand-drawn copy); written only
    // when set.
    bool Prediction = false;
    // On a vertical axis of its own at the right, with the limits it showed.
    bool OwnAxis = false;
    double AxisStart = 0.0, AxisStop = 0.0;
    // Fitted curves: model, order, range and parameters k0..k9; differential lines:
    // the X range they were calculated over.
    std::int32_t FitKind = 0;
    std::int32_t Order = 0;
    bool RangeLimited = false;
    double From = 0.0, To = 0.0;
    std::array<double, 10> Params{};
    // A user model's text and the coefficients' standard uncertainties; written
    // only when present, so older readers meet nothing new on other fits.
    QString Model;
    std::vector<double> Uncertainties;
    // A fit over part of its line, drawn on beyond it (dashed); written only when set.
    bool Extended = false;
    // Its results shown in the legend; written only when set.
    bool InLegend = false;
    // Copies: their points, and the indexes their line is broken before.
    std::vector<double> X, Y;
    std::vector<int> Breaks;
};

// Done to a view series in place.
struct TAnalysisMark {
    std::int32_t SourceIndex = -1;
    // Times the five-point smoothing ran over the line.
    std::int32_t Smoothings = 0;
    // The shaded integral between two point indexes (First < Last).
    bool Integral = false;
    std::int32_t First = 0, Last = 0;
};

struct TChartAnalysis {
    std::vector<TAnalysisLine> Lines;
    std::vector<TAnalysisMark> Marks;

    bool Empty() const { return Lines.empty() && Marks.empty(); }
    // Writes an "analysis" element under `parent` (none when empty).
    void SaveToXml(TXML& xml, TXmlElement* parent) const;
    // Reads the "analysis" element under `parent`; entries it cannot read are left out.
    void LoadFromXml(TXML& xml, const TXmlElement* parent);
};

} // namespace qlx
