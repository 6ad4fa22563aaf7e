// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TViewXData.h"

#include "engine/columns/TColumnManager.h"

namespace qlx {

TViewXData::TViewXData(TColumnManager& manager)
    : m_manager(manager)
{ }

bool TViewXData::Bind(const QString& key)
{
    // The key's prefix sets what Cell delivers; Bind also resets Position to 0.
    m_reader.Bind(ParseViewKey(key), [this](const QString& name) { return m_manager.FindColumn(name); });
    return m_reader.Column != nullptr;
}

void TViewXData::ReadLatest(TMDReal& values) const
{
    values.clear();
    if (!m_reader.Column)
        return;
    // Only the last added row is read and Position is neither used nor moved, so repeated calls
    // return the same value until a row is added.
    const TDataItem last = m_reader.Column->LastAdded();
    values.push_back(m_reader.Cell(last, last.RowNumber));
}

double TViewXData::Max() const
{
    // Both bounds are 0.0 without a column.
    return m_reader.Column ? m_reader.Column->Max() : 0.0;
}

double TViewXData::Min() const
{
    return m_reader.Column ? m_reader.Column->Min() : 0.0;
}

} // namespace qlx
