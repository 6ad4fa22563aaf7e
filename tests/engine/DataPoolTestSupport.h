// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "engine/sensors/TDataPool.h"

#include <cstdint>

namespace pooltest {

// One item as the acquisition side pools it: sensor ID, slot, time key in
// microseconds, value.
inline qlx::TDataItemNode Node(std::int32_t id, std::int32_t position, std::uint32_t time, double value)
{
    qlx::TDataItemNode n;
    n.SensorID = id;
    n.Position = position;
    n.Time = time;
    n.Value = value;
    return n;
}

} // namespace pooltest
