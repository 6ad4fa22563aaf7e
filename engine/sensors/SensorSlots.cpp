// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SensorSlots.h"

#include <mutex>

namespace qlx {

TSensorInfo TSensorIndicator::ReadSlot(int slot) const
{
    // A bad index answers an empty record without taking the lock.
    if (!IsValidSlot(slot))
        return {};
    std::shared_lock lock(SlotLock);
    return Slots[static_cast<std::size_t>(slot)];
}

void TSensorIndicator::ClearSensorIDs()
{
    std::unique_lock lock(SlotLock);
    // Index 0 is unused; only SensorID is reset, and every other field of the record stays.
    for (int i = 1; i <= kSlotCount; ++i)
        Slots[static_cast<std::size_t>(i)].SensorID = 0;
}

} // namespace qlx
