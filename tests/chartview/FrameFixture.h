// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A set-up chart frame shown offscreen at a fixed size, with fresh globals in a
// temporary user folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>
#include <utility>
#include <vector>

#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "chart/math/TRtCustomRealVector.h"
#include "chartview/frame/TFrame2DChart.h"
#include "chartview/frame/TSerieManager.h"
#include "engine/core/TGlobals.h"
#include "engine/views/TLineInfo.h"

// Gives each test a fresh globals scope and temporary data folder. Members are built in
// declaration order (globals, data, frame) and destroyed in reverse, so the frame goes before the
// folder and the globals scope.
class FrameFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        // If the temporary folder could not be made, the test stops here, before DataDir is
        // pointed at it.
        ASSERT_TRUE(data.isValid());
        // DataDir is set before the frame is constructed, so Setup already sees the temporary
        // folder.
        qlx::Globals().DataDir = data.path() + QLatin1Char('/');
        frame = std::make_unique<qlx::TFrame2DChart>();
        frame->Setup();
        frame->resize(700, 500);
        frame->show();
        // Lets the resize and show events run, so the frame has its final size before a test maps
        // values to pixels.
        Settle();
    }
    // Clears a flag a test may have set, so the next test starts with replay off.
    void TearDown() override { qlx::Globals().ReplayActive = false; }
    void Settle()
    {
        // Five rounds, so events posted while handling earlier events are handled too.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // Adds a line whose X key is "timestamp@" plus the Y key and returns what AddDataLine returns,
    // which Fill takes as the slot.
    int Line(const QString& name, const QString& xName = QStringLiteral("Time"),
             const QString& xUnit = QStringLiteral("s"), const QString& yName = QStringLiteral("V"),
             const QString& yUnit = QStringLiteral("V"), const QString& yKey = QStringLiteral("V1"))
    {
        return frame->AddDataLine(name, xName, xUnit, QStringLiteral("timestamp@") + yKey, yName, yUnit, yKey,
                                  qlx::InitLineInfo());
    }
    // Repainting and settling before RememberView means the remembered view holds the limits just
    // set, already applied to the axes.
    void SetRanges(double x0, double x1, double y0, double y1)
    {
        frame->SetXMin(x0);
        frame->SetXMax(x1);
        frame->SetYMin(y0);
        frame->SetYMax(y1);
        frame->Graph()->repaint();
        Settle();
        frame->RememberView();
    }
    // Appends the points to the data series in the slot.
    qlx::TRtDataSeries* Fill(int slot, const std::vector<std::pair<double, double>>& points)
    {
        auto* series = frame->Manager()->DataSeriesOf(slot);
        // X and Y are appended pair by pair, so the two vectors stay the same length.
        for (auto [x, y] : points) {
            series->XData()->Add(x);
            series->YData()->Add(y);
        }
        return series;
    }
    qlx::TRtAxis* X() const { return frame->XAxis(); }
    qlx::TRtAxis* Y() const { return frame->YAxis(); }

    qlx::TGlobalsScope globals;
    QTemporaryDir data;
    std::unique_ptr<qlx::TFrame2DChart> frame;
};
