// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The experiment window over the program's own start-up against the collector
// emulator: the fixture the experiment-window tests share.

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>

#include "engine/acquisition/TFilter.h"
#include "engine/columns/TColumnManager.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/device/TUSBComm.h"
#include "engine/sensors/TSensorDLLDeclare.h"
#include "engine/startup/TAppObjects.h"
#include "engine/workbook/TLayout.h"
#include "engine/workbook/TLayouts.h"
#include "engine/workbook/TView.h"
#include "engine/workbook/TWorkBook.h"
#include "tests/support/EventPump.h"
#include "tests/support/PortlinkHarness.h"
#include "tests/support/Prerequisite.h"
#include "tests/support/TestSupport.h"
#include "ui/exp/TExpWindowParts.h"
#include "ui/exp/TFreePanel.h"
#include "ui/exp/TLayoutPages.h"
#include "ui/exp/TRunBar.h"
#include "ui/exp/TRunControl.h"
#include "ui/exp/TSensorStrip.h"
#include "ui/exp/TfMainExp.h"
#include "ui/exp/uSamplingTables.h"

namespace qlxtest {

using namespace qlx;

using Rows = std::vector<std::vector<TDataItem>>;

inline void pumpFor(int ms)
{
    pumpUntil([] { return false; }, ms);
}

class ExpWindowTest : public ::testing::Test {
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

    void TearDown() override
    {
        window.reset();
        FreeApplicationObjects();
        qunsetenv("PORTLINK_SERIAL_PORT");
    }

    // The program's start-up against the emulator, then a new experiment window.
    void open(const QStringList& emulatorArgs, const QByteArray& setup = "[Config]\r\nInterface=2\r\n")
    {
        ASSERT_TRUE(emulator.Start(emulatorArgs));
        qputenv("PORTLINK_SERIAL_PORT", (serialPort.isEmpty() ? emulator.Path() : serialPort).toLocal8Bit());
        QFile file(Globals().SetupIniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(setup);
        file.close();
        ASSERT_EQ(InitApplicationObjects(), TStartupResult::Ready);
        if (afterStartup) {
            ASSERT_NO_FATAL_FAILURE(afterStartup());
        }
        window = std::make_unique<TfMainExp>();
        window->resize(1100, 700);
        if (showWindow)
            window->show();
        window->Setup();
        ASSERT_TRUE(CurrentWorkBook());
    }

    TExpWindowParts& p() { return window->Parts(); }

    // Runs between the application objects and the experiment window, as the start
    // window's first paint does.
    std::function<void()> afterStartup;

    // The serial port the program opens; empty: the emulator's terminal itself.
    QString serialPort;

    // Painting hands image conversions to Qt's own pooled threads, whose locks the
    // thread sanitizer cannot see; the thread tests leave the window unpainted.
    bool showWindow = true;

    void chooseLimit(bool timeMode, int row, const QString& interval)
    {
        (timeMode ? p().rbTime : p().rbCount)->click();
        p().cbRule->setCurrentIndex(row);
        p().Run->RuleChanged();
        const int i = p().cbShowFreq->findText(interval);
        ASSERT_GE(i, 0) << interval.toStdString();
        p().cbShowFreq->setCurrentIndex(i);
        p().Run->IntervalChanged();
    }

    Rows rows() const
    {
        Rows all;
        for (const TColumnPtr& c : CurrentWorkBook()->Columns().Columns())
            all.push_back(c->ReadRows(0, true));
        return all;
    }

    static std::size_t totalRows(const Rows& r)
    {
        std::size_t n = 0;
        for (const auto& c : r)
            n += c.size();
        return n;
    }

    bool shown(const QString& text) const
    {
        for (const auto& s : sink.shown)
            if (s.text == text)
                return true;
        return false;
    }

    QString bin;
    QTemporaryDir data;
    TGlobalsScope scope;
    TRecordingMessageSink sink;
    qlxtest::Emulator emulator;
    std::unique_ptr<TfMainExp> window;
};

} // namespace qlxtest
