// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace qlx {

class TRange;

// A series bound to an axis, as the axis's automatic range sees it.
class IRtAxisSeries {
public:
    virtual ~IRtAxisSeries() = default;

    virtual bool IsDrawable() const = 0;
    // Recomputes stale ranges: everything when fully stale, else the appended part.
    virtual void UpdateStaleRanges() = 0;
    virtual const TRange& XRange() const = 0;
    virtual const TRange& YRange() const = 0;
};

} // namespace qlx
