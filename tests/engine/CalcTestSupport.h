// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "engine/calc/ICalcSensorSource.h"
#include "engine/calc/TGDMCalculator.h"
#include "engine/calc/TZDCalculators.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>

namespace calctest {

// Sensors on the collector's channels as a test sets them.
class FakeSensors : public qlx::ICalcSensorSource {
public:
    int GetChannelSensorID(int channel) const override
    {
        return channel >= 1 && channel <= 6 ? ids[static_cast<size_t>(channel)] : 0;
    }
    qlx::TCalcSensorIDs SensorIDs() const override { return constants; }
    void Put(int channel, int id) { ids[static_cast<size_t>(channel)] = id; }

    std::array<int, 7> ids{};
    qlx::TCalcSensorIDs constants;
};

inline QString languageDir(const QString& folder = QStringLiteral("CHS"))
{
    return qlxtest::sourceDir() + QStringLiteral("/resources/Lang/") + folder + u'/';
}

// Fresh settings with the shipped definitions, default texts, registered kinds and a
// message sink that records instead of showing.
class CalcTest : public ::testing::Test {
protected:
    CalcTest()
    {
        scope.globals().LanguageDir = languageDir();
        qlx::ResetLanguageTexts();
        qlx::RegisterGDMCalcClasses();
        qlx::RegisterZDCalcClasses();
    }
    ~CalcTest() override
    {
        qlx::UnregisterGDMCalcClasses();
        qlx::UnregisterZDCalcClasses();
    }

    qlx::TGlobalsScope scope;
    qlx::TRecordingMessageSink messages;
    FakeSensors sensors;
};

} // namespace calctest
