// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TChartAnalysis.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qlx {

namespace {

// Values as text that reads back to the same double, NaN included (a derivative
// has none where two points share their X).
QString NumbersText(const std::vector<double>& values)
{
    // Writes the values separated by single spaces, with 17 significant digits so that the text
    // parses back to the same double; 0.1, for example, is written as 0.10000000000000001. An
    // empty vector gives an empty string.
    QStringList parts;
    parts.reserve(static_cast<qsizetype>(values.size()));
    for (const double v : values)
        parts << (std::isnan(v) ? QStringLiteral("nan") : QString::number(v, 'g', 17));
    return parts.join(QLatin1Char(' '));
}

// Splits on spaces and skips empty parts, so an empty or absent attribute gives an empty vector. A
// part that does not parse becomes NaN rather than being skipped, so each value keeps its
// position; the "nan" that NumbersText writes comes back as NaN either way.
std::vector<double> ReadNumbers(const QString& text)
{
    std::vector<double> values;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double v = part.toDouble(&ok);
        values.push_back(ok ? v : std::numeric_limits<double>::quiet_NaN());
    }
    return values;
}

QString IndexesText(const std::vector<int>& values)
{
    QStringList parts;
    for (const int v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(' '));
}

// Keeps only the parts that parse as positive integers. For example, "3 0 -2 x 5" gives {3, 5},
// because zero, negatives and text that does not parse are all dropped.
std::vector<int> ReadIndexes(const QString& text)
{
    std::vector<int> values;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = part.toInt(&ok);
        if (ok && v > 0)
            values.push_back(v);
    }
    return values;
}

// The style of the line and of its points, and each axis, go into child elements of their own.
// Flags that are off and texts that are empty are left out, so that an ordinary line writes
// nothing a reader without those fields would meet.
void SaveLine(TXML& xml, TXmlElement* e, const TAnalysisLine& l)
{
    xml.WriteString(e, QStringLiteral("Kind"), l.Kind);
    xml.WriteString(e, QStringLiteral("Name"), l.Name);
    xml.WriteInt(e, QStringLiteral("source-index"), l.SourceIndex);
    xml.WriteString(e, QStringLiteral("source-name"), l.SourceName);
    TXmlElement* line = xml.AddChild(e, QStringLiteral("Line"));
    xml.WriteBool(line, QStringLiteral("Visible"), l.LineVisible);
    xml.WriteInt(line, QStringLiteral("Style"), l.PenStyle);
    xml.WriteInt(line, QStringLiteral("Color"), l.LineColor);
    xml.WriteInt(line, QStringLiteral("Weight"), l.LineWidth);
    TXmlElement* point = xml.AddChild(e, QStringLiteral("datapoint"));
    xml.WriteBool(point, QStringLiteral("Visible"), l.PointVisible);
    xml.WriteInt(point, QStringLiteral("Style"), l.PointSymbol);
    xml.WriteInt(point, QStringLiteral("Color"), l.PointColor);
    xml.WriteInt(point, QStringLiteral("Size"), l.PointSize);
    TXmlElement* x = xml.AddChild(e, QStringLiteral("x-axis"));
    xml.WriteString(x, QStringLiteral("name"), l.XName);
    xml.WriteString(x, QStringLiteral("unit-local"), l.XUnit);
    xml.WriteString(x, QStringLiteral("data-column"), l.XKey);
    TXmlElement* y = xml.AddChild(e, QStringLiteral("y-axis"));
    xml.WriteString(y, QStringLiteral("name"), l.YName);
    xml.WriteString(y, QStringLiteral("unit-local"), l.YUnit);
    xml.WriteString(y, QStringLiteral("data-column"), l.YKey);
    xml.WriteBool(y, QStringLiteral("own-axis"), l.OwnAxis);
    xml.WriteFloat(y, QStringLiteral("axis-start"), l.AxisStart);
    xml.WriteFloat(y, QStringLiteral("axis-stop"), l.AxisStop);
    xml.WriteBool(e, QStringLiteral("hand-drawn"), l.HandDrawn);
    // Written only when true; LoadLine honours it only together with "hand-drawn".
    if (l.Prediction)
        xml.WriteBool(e, QStringLiteral("prediction"), true);
    xml.WriteInt(e, QStringLiteral("fit-kind"), l.FitKind);
    xml.WriteInt(e, QStringLiteral("order"), l.Order);
    xml.WriteBool(e, QStringLiteral("range-limited"), l.RangeLimited);
    xml.WriteFloat(e, QStringLiteral("from"), l.From);
    xml.WriteFloat(e, QStringLiteral("to"), l.To);
    // All ten parameters are written, the unused ones as 0, because the fixed array is copied into
    // a vector for NumbersText.
    xml.WriteString(e, QStringLiteral("params"), NumbersText({l.Params.begin(), l.Params.end()}));
    if (!l.Model.isEmpty())
        xml.WriteString(e, QStringLiteral("model"), l.Model);
    if (!l.Uncertainties.empty())
        xml.WriteString(e, QStringLiteral("uncertainties"), NumbersText(l.Uncertainties));
    if (l.Extended)
        xml.WriteBool(e, QStringLiteral("extended"), true);
    if (l.InLegend)
        xml.WriteBool(e, QStringLiteral("in-legend"), true);
    // X, Y and the breaks are written together once either list holds values, so LoadLine always
    // finds the pair and can trim it to equal lengths.
    if (!l.X.empty() || !l.Y.empty()) {
        xml.WriteString(e, QStringLiteral("x-values"), NumbersText(l.X));
        xml.WriteString(e, QStringLiteral("y-values"), NumbersText(l.Y));
        xml.WriteString(e, QStringLiteral("breaks"), IndexesText(l.Breaks));
    }
}

// Any attribute or child that is absent takes the default given here. Kind is lowered so that
// LoadFromXml compares it case-insensitively, and "Fit" counts as "fit".
TAnalysisLine LoadLine(TXML& xml, const TXmlElement* e)
{
    TAnalysisLine l;
    l.Kind = xml.ReadString(e, QStringLiteral("Kind"), QString()).toLower();
    l.Name = xml.ReadString(e, QStringLiteral("Name"), QString());
    l.SourceIndex = xml.ReadInt(e, QStringLiteral("source-index"), -1);
    l.SourceName = xml.ReadString(e, QStringLiteral("source-name"), QString());
    const TXmlElement* line = xml.FindChild(e, QStringLiteral("Line"));
    l.LineVisible = xml.ReadBool(line, QStringLiteral("Visible"), true);
    l.PenStyle = xml.ReadInt(line, QStringLiteral("Style"), 0);
    l.LineColor = xml.ReadInt(line, QStringLiteral("Color"), 0);
    l.LineWidth = xml.ReadInt(line, QStringLiteral("Weight"), 1);
    const TXmlElement* point = xml.FindChild(e, QStringLiteral("datapoint"));
    l.PointVisible = xml.ReadBool(point, QStringLiteral("Visible"), false);
    l.PointSymbol = xml.ReadInt(point, QStringLiteral("Style"), 0);
    // Defaults to the line colour read three lines above, so this read must stay after LineColor
    // is set.
    l.PointColor = xml.ReadInt(point, QStringLiteral("Color"), l.LineColor);
    l.PointSize = xml.ReadInt(point, QStringLiteral("Size"), 1);
    const TXmlElement* x = xml.FindChild(e, QStringLiteral("x-axis"));
    l.XName = xml.ReadString(x, QStringLiteral("name"), QString());
    l.XUnit = xml.ReadString(x, QStringLiteral("unit-local"), QString());
    l.XKey = xml.ReadString(x, QStringLiteral("data-column"), QString());
    const TXmlElement* y = xml.FindChild(e, QStringLiteral("y-axis"));
    l.YName = xml.ReadString(y, QStringLiteral("name"), QString());
    l.YUnit = xml.ReadString(y, QStringLiteral("unit-local"), QString());
    l.YKey = xml.ReadString(y, QStringLiteral("data-column"), QString());
    l.OwnAxis = xml.ReadBool(y, QStringLiteral("own-axis"), false);
    l.AxisStart = xml.ReadFloat(y, QStringLiteral("axis-start"), 0.0);
    l.AxisStop = xml.ReadFloat(y, QStringLiteral("axis-stop"), 0.0);
    l.HandDrawn = xml.ReadBool(e, QStringLiteral("hand-drawn"), false);
    // A prediction flag on a line that is not hand-drawn is ignored.
    l.Prediction = l.HandDrawn && xml.ReadBool(e, QStringLiteral("prediction"), false);
    l.FitKind = xml.ReadInt(e, QStringLiteral("fit-kind"), 0);
    l.Order = xml.ReadInt(e, QStringLiteral("order"), 0);
    l.RangeLimited = xml.ReadBool(e, QStringLiteral("range-limited"), false);
    l.From = xml.ReadFloat(e, QStringLiteral("from"), 0.0);
    l.To = xml.ReadFloat(e, QStringLiteral("to"), 0.0);
    // Only as many parameters as both lists hold are taken. Extra numbers in the text are ignored,
    // and missing ones leave the default 0.
    const std::vector<double> k = ReadNumbers(xml.ReadString(e, QStringLiteral("params"), QString()));
    for (size_t i = 0; i < l.Params.size() && i < k.size(); ++i)
        l.Params[i] = k[i];
    l.Model = xml.ReadString(e, QStringLiteral("model"), QString());
    l.Uncertainties = ReadNumbers(xml.ReadString(e, QStringLiteral("uncertainties"), QString()));
    l.Extended = xml.ReadBool(e, QStringLiteral("extended"), false);
    l.InLegend = xml.ReadBool(e, QStringLiteral("in-legend"), false);
    // At most one uncertainty per parameter is kept; with ten parameters, a twelfth value would be
    // cut off.
    if (l.Uncertainties.size() > l.Params.size())
        l.Uncertainties.resize(l.Params.size());
    l.X = ReadNumbers(xml.ReadString(e, QStringLiteral("x-values"), QString()));
    l.Y = ReadNumbers(xml.ReadString(e, QStringLiteral("y-values"), QString()));
    // A copy is a pair of equal lengths; a damaged one keeps what pairs up.
    const size_t n = std::min(l.X.size(), l.Y.size());
    l.X.resize(n);
    l.Y.resize(n);
    l.Breaks = ReadIndexes(xml.ReadString(e, QStringLiteral("breaks"), QString()));
    // Breaks that point past the points kept are dropped. For example, with n = 4, breaks {2, 4,
    // 7} become {2}.
    std::erase_if(l.Breaks, [n](int b) { return b >= static_cast<int>(n); });
    return l;
}

} // namespace

// Nothing is written when the analysis is empty, so a view without analysis gets no "analysis"
// element. All lines come before all marks.
void TChartAnalysis::SaveToXml(TXML& xml, TXmlElement* parent) const
{
    if (Empty() || !parent)
        return;
    TXmlElement* root = xml.AddChild(parent, QStringLiteral("analysis"));
    for (const TAnalysisLine& line : Lines)
        SaveLine(xml, xml.AddChild(root, QStringLiteral("analysis-line")), line);
    for (const TAnalysisMark& mark : Marks) {
        TXmlElement* e = xml.AddChild(root, QStringLiteral("analysis-mark"));
        xml.WriteInt(e, QStringLiteral("source-index"), mark.SourceIndex);
        xml.WriteInt(e, QStringLiteral("smoothings"), mark.Smoothings);
        xml.WriteBool(e, QStringLiteral("integral"), mark.Integral);
        xml.WriteInt(e, QStringLiteral("first"), mark.First);
        xml.WriteInt(e, QStringLiteral("last"), mark.Last);
    }
}

// Clears both lists first, so an absent "analysis" element leaves an empty analysis rather than
// the previous one. Children are read in document order, which keeps the saved order of lines and
// of marks.
void TChartAnalysis::LoadFromXml(TXML& xml, const TXmlElement* parent)
{
    Lines.clear();
    Marks.clear();
    const TXmlElement* root = xml.FindChild(parent, QStringLiteral("analysis"));
    if (!root)
        return;
    for (int i = 0; i < root->ChildCount(); ++i) {
        const TXmlElement* e = root->Child(i);
        if (e->Name() == QLatin1String("analysis-line")) {
            TAnalysisLine line = LoadLine(xml, e);
            // A line of any other kind is dropped.
            if (line.Kind == QLatin1String("differential") || line.Kind == QLatin1String("fit") ||
                line.Kind == QLatin1String("copy"))
                Lines.push_back(std::move(line));
        } else if (e->Name() == QLatin1String("analysis-mark")) {
            TAnalysisMark mark;
            mark.SourceIndex = xml.ReadInt(e, QStringLiteral("source-index"), -1);
            // Clamped, so that a damaged file cannot demand endless smoothing passes: 5000 becomes
            // 1000, and -3 becomes 0.
            mark.Smoothings = std::clamp(xml.ReadInt(e, QStringLiteral("smoothings"), 0), 0, 1000);
            mark.Integral = xml.ReadBool(e, QStringLiteral("integral"), false);
            mark.First = xml.ReadInt(e, QStringLiteral("first"), 0);
            mark.Last = xml.ReadInt(e, QStringLiteral("last"), 0);
            // A mark without a source series (a negative index, or -1 when absent) is dropped.
            if (mark.SourceIndex >= 0)
                Marks.push_back(mark);
        }
        // Anything else is from a later version: passed by.
    }
}

} // namespace qlx
