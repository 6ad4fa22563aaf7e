// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TBaseSerie.h"

#include "engine/columns/TColumnManager.h"
#include "engine/viewdata/TViewColumnReader.h"

namespace qlx {

bool TBaseSerie::IsTempKey(const QString& key, bool lowerFirst) const
{
    // When lowerFirst is set the key is lower-cased, its prefix is stripped, and its VarName is
    // looked up; a column that is not found is not TEMP.
    const TColumnPtr column = m_columns.FindColumn(ParseViewKey(lowerFirst ? key.toLower() : key).VarName);
    return column && column->Type() == kColumnTypeTemp;
}

} // namespace qlx
