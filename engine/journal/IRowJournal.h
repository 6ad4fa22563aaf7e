// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the data-handling thread tells the run journal: the rows of each batch it
// appended, and which column each sensor slot fed then.

#include "engine/sensors/TDataPool.h"

#include <QString>

#include <mutex>
#include <utility>
#include <vector>

namespace qlx {

class IRowJournal {
public:
    virtual ~IRowJournal() = default;
    // Held around the append of a batch and the post of its rows, so that a picture
    // of the experiment taken under it holds each batch whole or not at all, and its
    // rows reach the journal on the same side of the picture as in the columns. The
    // first lock a thread takes: nothing of the workbook may be held when taking it.
    virtual std::unique_lock<std::mutex> HoldBatches() = 0;
    // The slots' columns by variable name (empty: the slot feeds none), when they
    // changed since the last post, then the batch. Only copies: the writing is the
    // journal's own thread's.
    virtual void PostSlotColumns(std::vector<std::pair<int, QString>> map) = 0;
    virtual void PostRows(const TDataObject& batch) = 0;
};

} // namespace qlx
