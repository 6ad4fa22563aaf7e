// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

namespace qlx {

// The part of the sensor library the protocol parser talks to: it tells the library
// which sensor each channel now holds. The sensor-library bridge implements it in
// the program; tests use a recording fake.
class ISensorChannels {
public:
    virtual ~ISensorChannels() = default;
    virtual void SetChannelSensorID(std::int32_t channel, std::int32_t sensorId) = 0;
};

} // namespace qlx
