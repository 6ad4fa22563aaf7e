// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TVIewXYData.h"

#include "engine/columns/TColumnManager.h"
#include "engine/core/TLanguageTexts.h"

#include <algorithm>

namespace qlx {

TVIewXYData::TVIewXYData(TColumnManager& manager)
    : m_manager(manager)
{ }

bool TVIewXYData::Bind(const QString& xKey, const QString& yKey)
{
    // One finder serves both readers, so X and Y are looked up by name the same way; each reader's
    // Bind also restarts its Position at row 0.
    const TColumnFinder find = [this](const QString& name) { return m_manager.FindColumn(name); };
    m_x.Bind(ParseViewKey(xKey), find);
    m_y.Bind(ParseViewKey(yKey), find);
    return m_x.Column && m_y.Column;
}

void TVIewXYData::ReadNew(TXYRealArray& pairs)
{
    pairs.clear();
    if (!m_x.Column || !m_y.Column)
        return;
    // Each column is copied under its own lock; two column locks are never held together.
    const std::vector<TDataItem> xs = m_x.Column->ReadRows(m_x.Position);
    // Each copy starts at its reader's Position, so it holds only rows not yet paired or passed
    // over.
    const std::vector<TDataItem> ys = m_y.Column->ReadRows(m_y.Position);
    std::vector<std::uint32_t> marks;
    if (!xs.empty() && !ys.empty())
        marks = m_manager.PauseMarks(m_y.Column->CollectOrder());
    std::size_t i = 0;
    std::size_t j = 0;
    // The side with the smaller key steps on alone. With X keys 1,2,4 and Y keys 2,3,4, X1 is
    // passed over, 2 pairs, Y3 is passed over and 4 pairs; when either side runs out, the other's
    // remaining rows wait for the next call.
    while (i < xs.size() && j < ys.size()) {
        const TDataItem& x = xs[i];
        const TDataItem& y = ys[j];
        if (x.TimeKey == y.TimeKey) {
            // A mark in (previous pair, this pair] means a pause lies between them.
            bool gap = false;
            // m_paired keeps the first pair after a bind or rewind from being a break. With the
            // last pair at 100, marks {50,120,300} and this pair at 150, upper_bound finds 120,
            // which is at most 150, so a gap is marked.
            if (m_paired && !marks.empty() && x.TimeKey > m_lastPairTime) {
                const auto mark = std::upper_bound(marks.begin(), marks.end(), m_lastPairTime);
                gap = mark != marks.end() && *mark <= x.TimeKey;
            }
            pairs.push_back({m_x.Cell(x, x.RowNumber), m_y.Cell(y, y.RowNumber), gap});
            m_paired = true;
            m_lastPairTime = x.TimeKey;
            ++i;
            ++j;
        } else if (x.TimeKey < y.TimeKey) {
            ++i;
        } else {
            ++j;
        }
    }
    // Only consumed rows (paired or passed over) count, so rows past the stop are read again next
    // call.
    m_x.Position += static_cast<int>(i);
    m_y.Position += static_cast<int>(j);
}

void TVIewXYData::Rewind()
{
    m_x.Position = 0;
    m_y.Position = 0;
    // Cleared so that the first pair after a rewind is not marked as a break.
    m_paired = false;
    m_lastPairTime = 0;
}

QString TVIewXYData::AxisName(const TViewColumnReader& reader)
{
    // Time is checked before row number, and either one names the axis with a language text
    // instead of the column.
    if (reader.Time)
        return LangTexts().U2dSerieADD_Time;
    if (reader.RowNumber)
        return LangTexts().U2dSerieADD_Index;
    return reader.Column ? reader.Column->Name() : QString();
}

QString TVIewXYData::AxisUnit(const TViewColumnReader& reader)
{
    if (reader.Time)
        return LangTexts().Unit_Second;
    // Without a column the unit is empty.
    return reader.Column ? reader.Column->UnitLocal() : QString();
}

} // namespace qlx
