// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sensorlib/GaugeApi.h"

#include <gtest/gtest.h>

#include <QLibrary>
#include <QString>

#include <stdexcept>

namespace gaugetest {

// The built sensor library, loaded once for the whole test program and never
// unloaded (the tests share its state and reset what they touch).
class GaugeLibrary {
public:
    static GaugeLibrary& Instance(const char* path)
    {
        static GaugeLibrary lib(path);
        return lib;
    }

    template <typename F>
    F get(const char* name)
    {
        auto f = reinterpret_cast<F>(m_lib.resolve(name));
        if (!f)
            throw std::runtime_error(std::string("entry point missing: ") + name);
        return f;
    }

    // Channel 1..6 cleared, Chinese, 25 deg C.
    void reset(int language = 0) { get<GaugeInit_Var>("Init_Var")(QStringLiteral("/nonexistent/Lang/CHS/"), language); }

    GaugeSetChannelSensorID setSensor = nullptr;
    GaugeMapRealValue map = nullptr;

private:
    explicit GaugeLibrary(const char* path)
        : m_lib(QString::fromUtf8(path))
    {
        if (!m_lib.load())
            throw std::runtime_error(m_lib.errorString().toStdString());
        setSensor = get<GaugeSetChannelSensorID>("SetChannelSensorID");
        map = get<GaugeMapRealValue>("MapRealValue");
    }
    QLibrary m_lib;
};

} // namespace gaugetest
