// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "chart/TRtSeries.h"
#include "chart/math/TRtLiveVector.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>

// A form holding one graph with fixed axes X 0..10 and Y 0..10, shown
// offscreen and laid out.
class GraphFixture : public ::testing::Test {
protected:
    // Builds the form, its 600 × 400 graph and the fixed axes. The form owns the graph and every
    // vector and series the tests add, and the unique_ptr deletes them all at teardown.
    void SetUp() override
    {
        form = std::make_unique<QWidget>();
        form->setObjectName(QStringLiteral("Form1"));
        form->resize(640, 440);
        graph = new qlx::TRt2DGraph(form.get());
        graph->setObjectName(QStringLiteral("Graph2D"));
        graph->setGeometry(0, 0, 600, 400);
        form->show();
        Settle();
        x = graph->PrimaryXAxis();
        y = graph->PrimaryYAxis();
        for (qlx::TRtAxis* a : {x, y}) {
            // Fixed ends keep both axes at 0..10 whatever data the tests add.
            a->SetStartEnd(qlx::AxFixed);
            a->SetStopEnd(qlx::AxFixed);
            a->SetStart(0);
            a->SetStop(10);
        }
        // Settles again so the new axis ranges take effect before a test starts.
        Settle();
    }
    void Settle()
    {
        // Runs the event loop several times, forces a synchronous repaint, then runs it once more
        // so pending layout and deferred work are done.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        graph->repaint();
        QApplication::processEvents();
    }
    // A live data series on new vectors owned by the form.
    qlx::TRtDataSeries* AddSeries(const std::vector<double>& xs, const std::vector<double>& ys,
                                  const QString& name = {})
    {
        // Both vectors are filled by writing at index Count, which appends.
        auto* vx = new qlx::TRtLiveVector(form.get());
        auto* vy = new qlx::TRtLiveVector(form.get());
        for (double v : xs)
            vx->SetValue(vx->Count(), v);
        for (double v : ys)
            vy->SetValue(vy->Count(), v);
        auto* s = new qlx::TRtDataSeries(form.get());
        // Object names are set only when a name is given: the series takes the name, and the
        // vectors take it with X or Y appended.
        if (!name.isEmpty()) {
            s->setObjectName(name);
            vx->setObjectName(name + QStringLiteral("X"));
            vy->setObjectName(name + QStringLiteral("Y"));
        }
        s->SetXAxis(x);
        s->SetYAxis(y);
        s->SetXData(vx);
        s->SetYData(vy);
        return s;
    }
    // The image of the drawing world after a full redraw.
    QImage World()
    {
        // Invalidating before RenderNow forces a full redraw, and calculated series compute during
        // that redraw; the image is copied before it is returned.
        graph->DrawingWorld()->Invalidate();
        graph->DrawingWorld()->RenderNow();
        return graph->DrawingWorld()->Image().copy();
    }

    // The form owns the graph and all test objects; graph, x and y are plain pointers into it,
    // valid from SetUp until teardown.
    std::unique_ptr<QWidget> form;
    qlx::TRt2DGraph* graph = nullptr;
    qlx::TRtAxis* x = nullptr;
    qlx::TRtAxis* y = nullptr;
};
