// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Stand-ins for the acquisition's collaborators: a sensor library whose channels a
// test sets, and a device link that records its commands and polls through a
// test's function.

#include "engine/acquisition/ISensorLibrary.h"
#include "engine/acquisition/TFrameNodes.h"
#include "engine/device/TProtocolParser.h"
#include "engine/device/TQLXComm.h"
#include "engine/sensors/TDataPool.h"

#include <QMap>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace qlxtest {

// Channels 1 to 6 index arrays of seven, and entry 0 is unused; reads outside that range give 0 or
// false. The three arrays share one mutex so a test can change them while another thread reads,
// but the name, unit and format maps are plain members outside the lock.
class FakeSensors : public qlx::ISensorLibrary {
public:
    std::int32_t GetChannelSensorID(int channel) const override
    {
        std::lock_guard lock(m_lock);
        return valid(channel) ? ids[static_cast<std::size_t>(channel)] : 0;
    }
    double GetChannelLastValue(int channel) const override
    {
        std::lock_guard lock(m_lock);
        return valid(channel) ? lastValues[static_cast<std::size_t>(channel)] : 0.0;
    }
    // Raw readings become tenths.
    double MapRealValue(int, std::int32_t raw) override { return raw / 10.0; }
    bool HaveNewData(int channel) override
    {
        std::lock_guard lock(m_lock);
        return valid(channel) && newData[static_cast<std::size_t>(channel)];
    }
    // An unknown ID gives an empty QString, the default of QMap::value.
    QString SensorVarName(std::int32_t id) const override { return varNames.value(id); }
    QString FormatString(std::int32_t id) const override { return formats.value(id); }
    QString SensorName(std::int32_t id) const override { return names.value(id); }
    QString SensorUnitName(std::int32_t id) const override { return units.value(id); }
    // Keeps the pointer only, so a test can read calibrationLink to see what was handed over.
    void SetQlxcomm(qlx::ISensorCalibrationLink* link) override { calibrationLink = link; }

    // The setters index without a range check, so channel must be 0 to 6.
    void Plug(int channel, std::int32_t id)
    {
        std::lock_guard lock(m_lock);
        ids[static_cast<std::size_t>(channel)] = id;
    }
    void SetNewData(int channel, bool value)
    {
        std::lock_guard lock(m_lock);
        newData[static_cast<std::size_t>(channel)] = value;
    }
    void SetLastValue(int channel, double value)
    {
        std::lock_guard lock(m_lock);
        lastValues[static_cast<std::size_t>(channel)] = value;
    }

    QMap<std::int32_t, QString> varNames;
    QMap<std::int32_t, QString> formats;
    QMap<std::int32_t, QString> names;
    QMap<std::int32_t, QString> units;
    qlx::ISensorCalibrationLink* calibrationLink = nullptr;

private:
    static bool valid(int channel) { return channel >= 1 && channel <= 6; }
    mutable std::mutex m_lock;
    std::array<std::int32_t, 7> ids{};
    std::array<double, 7> lastValues{};
    std::array<bool, 7> newData{};
};

class FakeLink : public qlx::TQLXComm {
public:
    // Connecting is recorded as command 2, so it also succeeds or fails with writeResult.
    bool SendConnect() override { return SendCommand(2); }
    bool ReleasePort() override { return true; }
    // Each poll is counted and runs the test's hook, if any, on the caller's thread before
    // answering with pollResult.
    bool Poll() override
    {
        ++polls;
        if (onPoll)
            onPoll();
        return pollResult.load();
    }
    bool Drain() override
    {
        ++drains;
        if (onDrain)
            onDrain();
        return true;
    }
    // Every command number is recorded under the lock; for command 20 the parser's PresetCommand
    // at that moment is kept too, when a parser is set.
    bool SendCommand(std::uint8_t number) override
    {
        std::lock_guard lock(m_lock);
        m_commands.push_back(number);
        if (number == 20 && Parser())
            m_presets.push_back(Parser()->PresetCommand);
        return writeResult.load();
    }
    void SetLinkUp(bool up) { SetConnected(up); }
    // Returns a copy taken under the lock, so a test can read it while the link is in use.
    std::vector<int> Commands() const
    {
        std::lock_guard lock(m_lock);
        return m_commands;
    }
    std::vector<QString> Presets() const
    {
        std::lock_guard lock(m_lock);
        return m_presets;
    }
    void ClearCommands()
    {
        std::lock_guard lock(m_lock);
        m_commands.clear();
    }

    std::function<void()> onPoll;
    std::function<void()> onDrain;
    // Results and counters are atomics, so a test may flip or read them while another thread
    // polls.
    std::atomic<bool> pollResult{true};
    std::atomic<bool> writeResult{true};
    std::atomic<int> polls{0};
    std::atomic<int> drains{0};

private:
    mutable std::mutex m_lock;
    std::vector<int> m_commands;
    std::vector<QString> m_presets;
};

// One filled node for a frame.
struct NodeSpec {
    int slot;
    std::int32_t id;
    std::uint32_t time;
    double value;
};

// Fills one node per spec; the slot is passed to Fill in two argument positions.
inline qlx::TFrameNodes MakeFrame(std::initializer_list<NodeSpec> nodes)
{
    qlx::TFrameNodes frame;
    for (const NodeSpec& n : nodes)
        frame.Fill(n.slot, n.id, n.slot, n.time, n.value);
    return frame;
}

// Empties the pool into a fresh batch and returns the batch's items.
inline std::vector<qlx::TDataItemNode> TakePool(qlx::TDataPool& pool)
{
    qlx::TDataObject batch;
    pool.TakeAll(batch);
    return batch.Items;
}

} // namespace qlxtest
