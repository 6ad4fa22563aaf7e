// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uGridCellEdit.h"

#include "engine/columns/TColumnObject.h"
#include "ui/dialogs/uNumberText.h"

#include <cmath>
#include <optional>

namespace qlx {

TCellEdit CommitCellValue(TColumnObject& column, std::uint32_t key, const QString& text)
{
    const QString trimmed = text.trimmed();
    // A linear scan over the items read from row 0 finds the item with this key; the first match
    // wins.
    const std::vector<TDataItem> items = column.ReadRows(0);
    int found = -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].TimeKey == key) {
            found = static_cast<int>(i);
            break;
        }
    }
    if (trimmed.isEmpty()) {
        // An empty text on a missing item, or on one already NaN, reports Nothing rather than
        // deleting.
        if (found < 0 || std::isnan(items[static_cast<std::size_t>(found)].Value))
            return TCellEdit::Nothing;
        column.DeleteItem(found);
        return TCellEdit::Deleted;
    }
    const std::optional<double> value = ParseStrictNumber(trimmed);
    if (!value)
        return TCellEdit::Nothing;
    // A new item gets row number 0; an existing item keeps its own.
    const TDataItem item{key, *value, 0};
    if (found >= 0) {
        column.SetItem(found, TDataItem{key, *value, items[static_cast<std::size_t>(found)].RowNumber});
        return TCellEdit::Stored;
    }
    // A key past the last item's is appended without a scan; otherwise the scan stops at the first
    // larger key, since equal keys were handled above: keys 10 and 30 put key 20 at index 1.
    if (items.empty() || key > column.LastItem().TimeKey) {
        column.AddItem(item);
        return TCellEdit::Stored;
    }
    int at = 0;
    while (at < static_cast<int>(items.size()) && items[static_cast<std::size_t>(at)].TimeKey < key)
        ++at;
    column.InsertItem(at, item);
    return TCellEdit::Stored;
}

} // namespace qlx
