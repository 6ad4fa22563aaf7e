// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sensorlib/GaugeApi.h"

#include <map>
#include <optional>
#include <vector>

namespace gaugetest {

// Stands in for the program's link and parser: records what the library sends and
// delivers queued values reports when drained.
class FakeCalibrationLink : public qlx::ISensorCalibrationLink {
public:
    bool connected = true;
    std::vector<std::int32_t> commands;
    std::optional<qlx::TCalibrationSensorInfo> pending;
    std::optional<std::pair<std::int32_t, std::int32_t>> channelSetting;
    std::map<std::int32_t, qlx::TCalibrationSensorInfo> reported; // by channel
    std::map<std::int32_t, std::int64_t> values;                  // sent at every drain
    std::function<void(std::int32_t, std::int64_t)> handler;
    int handlerSets = 0;

    bool Connected() const override { return connected; }
    bool ReadSensorInfo(std::int32_t channel, qlx::TCalibrationSensorInfo& info) const override
    {
        const auto it = reported.find(channel);
        if (it == reported.end())
            return false;
        info = it->second;
        return true;
    }
    void SetPendingSensorInfo(const qlx::TCalibrationSensorInfo& info) override { pending = info; }
    void SetChannelSetting(std::int32_t channel, std::int32_t value) override { channelSetting = {channel, value}; }
    bool SendCommand(std::int32_t number) override
    {
        commands.push_back(number);
        return connected;
    }
    void Drain() override
    {
        if (!handler)
            return;
        for (const auto& [channel, value] : values)
            handler(channel, value);
    }
    void SetValueHandler(std::function<void(std::int32_t, std::int64_t)> h) override
    {
        handler = std::move(h);
        ++handlerSets;
    }

    // Commands other than the value requests, in order.
    std::vector<std::int32_t> actions() const
    {
        std::vector<std::int32_t> out;
        for (std::int32_t c : commands)
            if (c != 13)
                out.push_back(c);
        return out;
    }
};

} // namespace gaugetest
