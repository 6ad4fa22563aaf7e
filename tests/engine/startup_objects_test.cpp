// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up as a whole, through the real sensor library and transport library against
// the collector emulator: the objects come up in their order, the collector's
// firmware text and sensors arrive during the connect sequence, and everything goes
// again at the end.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "engine/calc/TGDMManager.h"
#include "engine/calc/TZDManager.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uPubFunction.h"
#include "engine/device/TQLX_Ver35ProtocolParser.h"
#include "engine/device/TUSBComm.h"
#include "engine/sensors/TSensorDLLDeclare.h"
#include "engine/sensors/TVarNamesManager.h"
#include "engine/startup/TAppObjects.h"
#include "tests/support/EventPump.h"
#include "tests/support/PortlinkHarness.h"
#include "tests/support/Prerequisite.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace qlx;

class StartupObjectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bin = qlxtest::binDir();
        for (const char* file : {"libPortlink.so", "libGaugeterm.so", "collector-emulator"})
            if (!QFileInfo::exists(bin + "/" + file))
                QLX_PREREQUISITE_MISSING() << "needs " << file << " in " << bin.toStdString();
        ASSERT_TRUE(data.isValid());
        InitGlobalPaths(bin, data.path());
    }

    void writeSetup(const QByteArray& text)
    {
        QFile setup(Globals().SetupIniPath());
        ASSERT_TRUE(setup.open(QIODevice::WriteOnly));
        setup.write(text);
    }

    QString bin;
    QTemporaryDir data;
    TGlobalsScope scope;
};

TEST_F(StartupObjectsTest, SerialCollectorIsConnectedDuringStartup)
{
    qlxtest::Emulator emulator;
    ASSERT_TRUE(emulator.Start({"--firmware", "3.50 start-up", "--sensor", "1:2", "--sensor", "2:3"}));
    qputenv("PORTLINK_SERIAL_PORT", emulator.Path().toLocal8Bit());
    writeSetup("[Config]\r\nInterface=2\r\n[Language]\r\nActive=1\r\nDirect=CHS|ENG|RUS\r\n");

    ASSERT_EQ(InitApplicationObjects(), TStartupResult::Ready);
    TAppObjects& app = App();
    ASSERT_TRUE(app.SensorDll && app.SensorDll->IsLoaded());
    ASSERT_TRUE(app.LinkObject && app.LinkParser);
    EXPECT_TRUE(app.LinkObject->Connected());
    // The start goes on without waiting for the answer, which the event loop reads.
    ASSERT_TRUE(app.ConnectAnswer);
    EXPECT_TRUE(app.LinkParser->FirmwareVersion().isEmpty()) << "nothing read before the event loop runs";
    ASSERT_TRUE(qlxtest::pumpUntil([&] { return app.ConnectAnswer->Over(); }, 5000));
    EXPECT_EQ(TrimText(app.LinkParser->FirmwareVersion()), "3.50 start-up");
    EXPECT_EQ(Globals().LanguageDir, bin + "/Lang/ENG/");
    EXPECT_EQ(LangTexts().UMsgBox_Info, "Information") << "English texts from the shipped table";
    // The connect sequence told the sensor library what sits on each channel.
    EXPECT_EQ(app.SensorDll->GetChannelSensorID(1), 2);
    EXPECT_EQ(app.SensorDll->GetChannelSensorID(2), 3);
    ASSERT_TRUE(app.VarNamesManager && app.GdmManager && app.ZdManager && app.JsdManager);

    FreeApplicationObjects();
    EXPECT_FALSE(app.SensorDll || app.LinkObject || app.LinkParser || app.VarNamesManager || app.GdmManager ||
                 app.ConnectAnswer);
    qunsetenv("PORTLINK_SERIAL_PORT");
}

TEST_F(StartupObjectsTest, InterfacesWithoutALinkCreateNone)
{
    for (const char* setup : {"[Config]\r\nInterface=8\r\n", "[Config]\r\nInterface=6\r\n"}) {
        writeSetup(setup);
        const bool gauge30 = QByteArray(setup).contains("=6");
        if (gauge30 && !QFileInfo::exists(bin + "/libGauge30.so"))
            continue;
        ASSERT_EQ(InitApplicationObjects(), TStartupResult::Ready) << setup;
        EXPECT_FALSE(App().LinkObject) << setup;
        EXPECT_EQ(App().SensorDll->LibraryPath().endsWith("libGauge30.so"), gauge30) << setup;
        FreeApplicationObjects();
    }
}

} // namespace
