// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the chart frame reaches its controller: the button that shows it, the
// tree after series come and go, the table and integral after live points, and
// the fitted curves after every move of the view.

#include "TFrm2DChartController.h"
#include "chartview/frame/TFrame2DChart.h"
#include "chartview/frame/TResidualChart.h"
#include "uControllerFits.h"

#include <QBoxLayout>
#include <QToolButton>

#include <algorithm>

namespace qlx {

void TFrame2DChart::RefitAll()
{
    if (m_manager)
        qlx::RefitAll(*m_manager);
    UpdateFitMarks();
}

void TFrame2DChart::FitRangeChanged()
{
    Q_EMIT FitRangeMoved(m_activeFit);
}

TFrm2DChartController* TFrame2DChart::Controller() const
{
    return static_cast<TFrm2DChartController*>(m_controller.data());
}

void TFrame2DChart::AttachController()
{
    QToolButton* config = Button(QStringLiteral("sbConfig"));
    if (!config || config->property("controllerAttached").toBool())
        return;
    config->setProperty("controllerAttached", true);
    config->setEnabled(true);
    connect(config, &QToolButton::clicked, this, [this] {
        if (Controller() && Controller()->isVisible())
            Controller()->hide();
        else
            ShowController();
    });
}

void TFrame2DChart::ShowController()
{
    if (!m_controller) {
        auto* controller = new TFrm2DChartController(this, Panel1);
        controller->SetDataTableAllowed(m_dataTableAllowed);
        controller->SetEditable(m_editable);
        // The graph and the controller side by side, the controller on the right; it
        // gives way so that the graph keeps half the page (FitControllerWidth).
        Panel1->installEventFilter(this);
        auto* column = static_cast<QBoxLayout*>(Panel1->layout());
        column->removeWidget(Graph2D);
        column->removeWidget(m_residuals);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // The residuals stay under the graph whose x axis they share.
        auto* charts = new QVBoxLayout;
        charts->setContentsMargins(0, 0, 0, 0);
        charts->addWidget(Graph2D, 1);
        charts->addWidget(m_residuals);
        row->addLayout(charts, 1);
        row->addWidget(controller);
        column->addLayout(row);
        m_controller = controller;
    }
    Controller()->BuildTree();
    FitControllerWidth();
    Controller()->show();
}

void TFrame2DChart::FitControllerWidth()
{
    if (TFrm2DChartController* controller = Controller())
        controller->setFixedWidth(std::clamp(Panel1->width() / 2, 0, controller->PreferredWidth()));
}

void TFrame2DChart::ControllerSeriesChanged()
{
    if (TFrm2DChartController* controller = Controller()) {
        const int slot = controller->SelectedSlot();
        controller->BuildTree();
        controller->SelectSlot(slot);
    }
}

void TFrame2DChart::ControllerPointsChanged()
{
    if (TFrm2DChartController* controller = Controller())
        controller->ReselectNode();
}

void TFrame2DChart::ControllerPointAdded(int slot, double x, double y)
{
    if (TFrm2DChartController* controller = Controller()) {
        controller->AddGridRow(slot, x, y);
        if (controller->IntegralShown())
            controller->UpdateIntegral();
    }
}

} // namespace qlx
