// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The sensor-slot table: what feeds each of the 78 slots, a sensor on one of the
// six collector channels or a variable derived by a calculator.
//
// SlotLock comes first in the program's lock order (engine/core/LockOrder.h). It
// is not recursive: code that already holds it must not call into a handler that
// takes it again.

#include "engine/core/LockOrder.h"
#include "engine/device/TSensorInfo.h"

#include <array>
#include <shared_mutex>

namespace qlx {

inline constexpr int kSlotCount = 78;
// Slot ranges: collector channels, then the derived variables of the photogate,
// rotation and acceleration calculators.
inline constexpr int kFirstChannelSlot = 1;
inline constexpr int kLastChannelSlot = 6;
inline constexpr int kFirstPhotogateSlot = 7;
inline constexpr int kLastPhotogateSlot = 30;
inline constexpr int kFirstRotationSlot = 31;
inline constexpr int kLastRotationSlot = 54;
inline constexpr int kFirstAccelerationSlot = 55;
inline constexpr int kLastAccelerationSlot = 78;

// Slot records 1..78 (index 0 unused).
using TSlotRecords = std::array<TSensorInfo, kSlotCount + 1>;

struct TSensorIndicator {
    // Many readers or one writer. Writers (the sensor-information handler on the
    // acquisition thread, the derived-variable writers on the main thread, the
    // column synchronisation on the data-handling thread) hold it exclusively for
    // their whole pass; readers that copy a record hold it shared.
    mutable TRankedMutex<std::shared_mutex, TLockRank::SlotTable> SlotLock;
    TSlotRecords Slots;
    // Set by every writer of slot records, cleared by the column synchronisation.
    // Guarded by SlotLock.
    bool SlotsChanged = false;

    static bool IsValidSlot(int slot) { return slot >= 1 && slot <= kSlotCount; }

    // The caller holds SlotLock (shared for reading, exclusive for writing).
    TSensorInfo& Slot(int slot) { return Slots.at(static_cast<std::size_t>(slot)); }
    const TSensorInfo& Slot(int slot) const { return Slots.at(static_cast<std::size_t>(slot)); }

    // A copy of one record under the shared lock; an empty record for a bad index.
    TSensorInfo ReadSlot(int slot) const;
    // Sensor ID 0 in every slot (a new experiment), under the exclusive lock.
    void ClearSensorIDs();
};

} // namespace qlx
