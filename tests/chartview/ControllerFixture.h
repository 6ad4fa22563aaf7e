// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A chart frame with its controller beside it, and helpers to fill series.

#include "FrameFixture.h"
#include "chart/math/TRtRealVector.h"
#include "chartview/controller/TFrm2DChartController.h"
#include "chartview/frame/TSerieManager.h"

#include <QTreeWidget>

#include <vector>

class ControllerFixture : public FrameFixture {
public:
    void SetUp() override
    {
        FrameFixture::SetUp();
        frame->setObjectName(QStringLiteral("ChartWindow"));
        // The controller is built on the frame, and each style it publishes through OnStyleChanged
        // is appended to published in order.
        ctrl = std::make_unique<qlx::TFrm2DChartController>(frame.get());
        ctrl->OnStyleChanged = [this](const qlx::TLineInfo& info) { published.push_back(info); };
        ctrl->show();
    }
    void TearDown() override
    {
        // The controller goes first, while the frame it was built on still exists.
        ctrl.reset();
        FrameFixture::TearDown();
    }
    qlx::TSerieManager& M() { return *frame->Manager(); }
    // Fill adds xs[i] and ys[i] as pairs, so ys must be at least as long as xs; the series is then
    // invalidated so it takes in the new points.
    void Fill(int slot, const std::vector<double>& xs, const std::vector<double>& ys)
    {
        auto* s = M().DataSeriesOf(slot);
        for (size_t i = 0; i < xs.size(); ++i) {
            s->XData()->Add(xs[i]);
            s->YData()->Add(ys[i]);
        }
        s->InvalidateData();
    }
    // Reads a slot back through SeriesOf, one value for each index below the vector's own Count.
    std::vector<double> Xs(int slot)
    {
        std::vector<double> v;
        auto* s = M().SeriesOf(slot);
        for (int i = 0; i < s->XData()->Count(); ++i)
            v.push_back(s->XData()->GetValue(i));
        return v;
    }
    std::vector<double> Ys(int slot)
    {
        std::vector<double> v;
        auto* s = M().SeriesOf(slot);
        for (int i = 0; i < s->YData()->Count(); ++i)
            v.push_back(s->YData()->GetValue(i));
        return v;
    }
    // Shows a selection between two X values.
    void Select(double from, double to)
    {
        // The selection is a pixel rectangle: its left and right edges come from the two X values,
        // and its height is a fixed band from 10 to 50.
        auto* g = frame->Graph();
        g->SelectionRect = QRect(QPoint(X()->ValueToPixel(from), 10), QPoint(X()->ValueToPixel(to), 50));
        g->SelectVisible = true;
    }
    std::unique_ptr<qlx::TFrm2DChartController> ctrl;
    std::vector<qlx::TLineInfo> published;
};
