// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sensorlib/GaugeApi.h"

namespace qlx {

class TQLXComm;
class TProtocolParser;

// What the sensor library's calibration dialog reaches of the program's device link
// and protocol parser: the parser's channel records and pending fields, numbered
// commands and drains of the link, and the values reports.
class TCalibrationLinkAdapter : public ISensorCalibrationLink {
public:
    TCalibrationLinkAdapter(TQLXComm& link, TProtocolParser& parser);
    ~TCalibrationLinkAdapter() override;

    bool Connected() const override;
    bool ReadSensorInfo(std::int32_t channel, TCalibrationSensorInfo& info) const override;
    void SetPendingSensorInfo(const TCalibrationSensorInfo& info) override;
    void SetChannelSetting(std::int32_t channel, std::int32_t value) override;
    bool SendCommand(std::int32_t number) override;
    void Drain() override;
    void SetValueHandler(std::function<void(std::int32_t channel, std::int64_t value)> handler) override;

private:
    TQLXComm& m_link;
    TProtocolParser& m_parser;
};

} // namespace qlx
