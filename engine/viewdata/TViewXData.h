// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TViewColumnReader.h"

namespace qlx {

class TColumnManager;

// A meter's reader: the newest value of one column.
class TViewXData {
public:
    explicit TViewXData(TColumnManager& manager);

    // The key's prefix chooses what is read; true when its column exists.
    bool Bind(const QString& key);
    // One value from the column's last added row (time in seconds, row number or
    // value); nothing without a column. A cleared column gives 0.
    void ReadLatest(TMDReal& values) const;
    double Max() const;
    double Min() const;
    void Rewind() { m_reader.Position = 0; }
    const TColumnPtr& Column() const { return m_reader.Column; }

private:
    TColumnManager& m_manager;
    TViewColumnReader m_reader;
};

} // namespace qlx
