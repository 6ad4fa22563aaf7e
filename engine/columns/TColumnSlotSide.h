// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TColumnInfo.h"
#include "engine/sensors/SyncSensorColumns.h"

namespace qlx {

class TColumnManager;

// The column manager as the sensor-column synchronisation sees it. Each call takes
// the manager's lock inside, after the slot lock that the synchronisation holds.
class TColumnSlotSide : public ISensorColumnSide {
public:
    explicit TColumnSlotSide(TColumnManager& manager)
        : m_manager(manager)
    { }

    // The settings of a RAW column made from slot record `record` of `slot`.
    static TColumnInfo SlotColumnInfo(int slot, const TSensorInfo& record);

    TColumnRef FindColumn(const QString& varName) override;
    TColumnObject* CreateRawColumn(int slot, const TSensorInfo& record) override;
    void AdoptSlotRecord(TColumnObject* column, int slot, const TSensorInfo& record) override;
    void MapSlot(TColumnObject* column, int slot) override;
    void DetachSlot(int slot) override;

private:
    TColumnManager& m_manager;
};

} // namespace qlx
