// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRunList.h"

#include "engine/viewdata/TViewColumnReader.h"

#include <algorithm>
#include <limits>
#include <set>

namespace qlx {

namespace {

// Tag names are matched without case, so "run", "Run" and "RUN" are all read as a run element.
bool named(const TXmlElement* e, const char* name)
{
    return e->Name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The prefix of a view key ("timestamp@", "count@" or nothing).
QString keyPrefix(const QString& key)
{
    const TViewKey parsed = ParseViewKey(key);
    // Keeps the leading characters left after taking the parsed variable name off the end, so it
    // assumes the name ends the key; for "count@Temp" parsed as "Temp" (4 of 10 characters) it
    // keeps the first 6, "count@", and a key without a prefix gives an empty string.
    return key.left(key.size() - parsed.VarName.size());
}

} // namespace

QString TKeptRun::KeptName(const QString& varName) const
{
    // Linear search without case over the recorded names; if a name were listed twice, the first
    // pair wins.
    for (const auto& [from, to] : Columns)
        if (from.compare(varName, Qt::CaseInsensitive) == 0)
            return to;
    // Empty means the run kept no copy of this column; KeptKey depends on that to report "no such
    // column".
    return QString();
}

bool TKeptRun::Keeps(const QString& keptVarName) const
{
    // Same search as KeptName, but over the second, kept name of each pair.
    for (const auto& column : Columns)
        if (column.second.compare(keptVarName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TKeptRun::KeptKey(const QString& key) const
{
    // Only the variable-name part is mapped; the prefix is carried over unchanged, so "count@X"
    // becomes "count@" followed by X's kept name.
    const QString kept = KeptName(ParseViewKey(key).VarName);
    // Answers empty rather than the original key, so a caller can tell a line over a column the
    // run did not keep.
    return kept.isEmpty() ? QString() : keyPrefix(key) + kept;
}

TKeptRun* TRunList::Find(int number)
{
    const int i = IndexOf(number);
    // The pointer points into m_runs; Add, Remove, Clear or LoadFromXml can move or free the
    // vector's elements and leave it dangling.
    return i < 0 ? nullptr : &m_runs[static_cast<std::size_t>(i)];
}

const TKeptRun* TRunList::Find(int number) const
{
    const int i = IndexOf(number);
    return i < 0 ? nullptr : &m_runs[static_cast<std::size_t>(i)];
}

const TKeptRun* TRunList::RunOfColumn(const QString& varName) const
{
    // Returns the first run in list order whose pairs hold that kept name, compared without case.
    for (const TKeptRun& run : m_runs)
        if (run.Keeps(varName))
            return &run;
    return nullptr;
}

int TRunList::IndexOf(int number) const
{
    // Numbers need not be contiguous or sorted, so the search is linear and returns a position,
    // not a number.
    for (std::size_t i = 0; i < m_runs.size(); ++i)
        if (m_runs[i].Number == number)
            return static_cast<int>(i);
    return -1;
}

bool TRunList::Remove(int number)
{
    const int i = IndexOf(number);
    if (i < 0)
        return false;
    // erase shifts the later runs down, so the order the runs were kept in is preserved.
    m_runs.erase(m_runs.begin() + i);
    return true;
}

int TRunList::NextOrdinal(const QString& nameTemplate) const
{
    // Example with template "Run %1": runs "Run 2", "Run 3" and "Run 4" give Count() 3, so the
    // search starts at 4; "Run 4" is taken, so the answer is 5.
    int ordinal = Count() + 1;
    const auto taken = [&](int n) {
        const QString name = nameTemplate.arg(n);
        // Names are compared exactly, with case, unlike the column names above.
        return std::any_of(m_runs.begin(), m_runs.end(), [&](const TKeptRun& r) { return r.Name == name; });
    };
    // The loop ends, because at most Count() names can be taken.
    while (taken(ordinal))
        ++ordinal;
    return ordinal;
}

void TRunList::SaveToXml(TXML& xml, TXmlElement* element, bool withData)
{
    // Written before the withData check, so a template keeps the setting but no runs.
    xml.WriteBool(element, QStringLiteral("KeepEveryRun"), m_keepEveryRun);
    if (!withData)
        return;
    // Written only with data; the loader clamps a negative value to 0.
    xml.WriteInt(element, QStringLiteral("Current"), m_currentRun);
    for (const TKeptRun& run : m_runs) {
        // Each run writes its columns before its lines, but the loader sorts children by tag, so
        // their order does not matter.
        TXmlElement* e = xml.AddChild(element, QStringLiteral("Run"));
        xml.WriteInt(e, QStringLiteral("Number"), run.Number);
        xml.WriteString(e, QStringLiteral("Name"), run.Name);
        xml.WriteBool(e, QStringLiteral("Shown"), run.Shown);
        for (const auto& [from, to] : run.Columns) {
            TXmlElement* c = xml.AddChild(e, QStringLiteral("Column"));
            xml.WriteString(c, QStringLiteral("From"), from);
            xml.WriteString(c, QStringLiteral("To"), to);
        }
        for (const TRunLine& line : run.Lines) {
            TXmlElement* l = xml.AddChild(e, QStringLiteral("Line"));
            xml.WriteString(l, QStringLiteral("View"), line.View);
            xml.WriteString(l, QStringLiteral("Serie"), line.Serie);
            xml.WriteString(l, QStringLiteral("X"), line.XKey);
            xml.WriteString(l, QStringLiteral("Y"), line.YKey);
            // The loader detects a look by the presence of LineColor alone, so LineColor must
            // always be written together with the other look fields.
            if (line.HasLook) {
                const TLineInfo& look = line.Look;
                xml.WriteInt(l, QStringLiteral("LineColor"), look.LineColor);
                xml.WriteInt(l, QStringLiteral("LineWidth"), look.LineWidth);
                xml.WriteInt(l, QStringLiteral("PenStyle"), look.PenStyle);
                xml.WriteBool(l, QStringLiteral("LineVisible"), look.LineVisible);
                xml.WriteInt(l, QStringLiteral("PointColor"), look.PointColor);
                xml.WriteInt(l, QStringLiteral("PointSize"), look.PointSize);
                xml.WriteInt(l, QStringLiteral("PointSymbol"), look.PointSymbol);
                xml.WriteBool(l, QStringLiteral("PointVisible"), look.PointVisible);
            }
        }
    }
}

void TRunList::LoadFromXml(TXML& xml, TXmlElement* element, bool withData)
{
    // Cleared first, so a missing element or a template load leaves an empty list and run 0 rather
    // than the previous workbook's runs.
    m_runs.clear();
    m_currentRun = 0;
    // A null element gives false without ReadBool being called.
    m_keepEveryRun = element && xml.ReadBool(element, QStringLiteral("KeepEveryRun"), false);
    if (!element || !withData)
        return;
    m_currentRun = std::max(0, xml.ReadInt(element, QStringLiteral("Current"), 0));
    // insert() answers false for a number already taken, so the first run with a given number wins
    // and later ones are skipped.
    std::set<int> numbers;
    for (int i = 0; i < element->ChildCount(); ++i) {
        const TXmlElement* e = element->Child(i);
        if (!named(e, "Run"))
            continue;
        TKeptRun run;
        // -1 stands for a missing Number; it is rejected together with any negative number.
        run.Number = xml.ReadInt(e, QStringLiteral("Number"), -1);
        if (run.Number < 0 || !numbers.insert(run.Number).second)
            continue;
        run.Name = xml.ReadString(e, QStringLiteral("Name"), QString());
        run.Shown = xml.ReadBool(e, QStringLiteral("Shown"), true);
        for (int j = 0; j < e->ChildCount(); ++j) {
            const TXmlElement* c = e->Child(j);
            if (named(c, "Column")) {
                const QString from = xml.ReadString(c, QStringLiteral("From"), QString());
                const QString to = xml.ReadString(c, QStringLiteral("To"), QString());
                // A pair with either side empty is dropped.
                if (!from.isEmpty() && !to.isEmpty())
                    run.Columns.emplace_back(from, to);
            } else if (named(c, "Line")) {
                TRunLine line;
                line.View = xml.ReadString(c, QStringLiteral("View"), QString());
                line.Serie = xml.ReadString(c, QStringLiteral("Serie"), QString());
                line.XKey = xml.ReadString(c, QStringLiteral("X"), QString());
                line.YKey = xml.ReadString(c, QStringLiteral("Y"), QString());
                // A line stored with its look (its run was hidden) has every field of it.
                constexpr int kNone = std::numeric_limits<int>::min();
                const int lineColor = xml.ReadInt(c, QStringLiteral("LineColor"), kNone);
                if (lineColor != kNone) {
                    TLineInfo& look = line.Look;
                    line.HasLook = true;
                    look.LineColor = lineColor;
                    // A missing field falls back to TLineInfo's default, and that value is clamped
                    // too; a stored width of 35 becomes 20, and 0 becomes 1.
                    look.LineWidth = std::clamp(xml.ReadInt(c, QStringLiteral("LineWidth"), look.LineWidth), 1, 20);
                    look.PenStyle = std::clamp(xml.ReadInt(c, QStringLiteral("PenStyle"), look.PenStyle), 0, 6);
                    look.LineVisible = xml.ReadBool(c, QStringLiteral("LineVisible"), true);
                    // A missing PointColor takes the line's colour.
                    look.PointColor = xml.ReadInt(c, QStringLiteral("PointColor"), lineColor);
                    look.PointSize = std::clamp(xml.ReadInt(c, QStringLiteral("PointSize"), look.PointSize), 1, 20);
                    look.PointSymbol =
                        std::clamp(xml.ReadInt(c, QStringLiteral("PointSymbol"), look.PointSymbol), 0, 15);
                    look.PointVisible = xml.ReadBool(c, QStringLiteral("PointVisible"), true);
                }
                // A line without a view or without either key is dropped; Serie may be empty.
                if (!line.View.isEmpty() && !line.XKey.isEmpty() && !line.YKey.isEmpty())
                    run.Lines.push_back(std::move(line));
            }
        }
        // A run whose pairs were all rejected is dropped along with its lines.
        if (!run.Columns.empty())
            m_runs.push_back(std::move(run));
    }
}

} // namespace qlx
