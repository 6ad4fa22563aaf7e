// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TProjectorMode.h"

#include "TExpWindowParts.h"
#include "TLayoutPages.h"
#include "TfMainExp.h"
#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "ui/views/TFGridViewForm.h"
#include "ui/views/TFrm1DView.h"

#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace qlx {

namespace {

bool showsChartOrMeter(QWidget* widget)
{
    return qobject_cast<TRt2DGraph*>(widget) || qobject_cast<TFrm1DView*>(widget) ||
           !widget->findChildren<TRt2DGraph*>().isEmpty() || !widget->findChildren<TFrm1DView*>().isEmpty();
}

} // namespace

TProjectorMode::TProjectorMode(TExpWindowParts& parts)
    : m_p(parts)
{ }

TProjectorMode::~TProjectorMode()
{
    Leave();
}

void TProjectorMode::Toggle()
{
    if (m_active)
        Leave();
    else
        Enter();
    // A click that could not enter leaves the button as the mode is.
    m_p.btnProjector->setChecked(m_active);
}

void TProjectorMode::hide(QWidget* widget)
{
    if (!widget || widget->isHidden())
        return;
    widget->hide();
    m_hidden.emplace_back(widget);
}

void TProjectorMode::enlargeButton(QWidget* button, double scale)
{
    if (!button)
        return;
    m_buttons.push_back({button, button->font(), button->minimumHeight(), button->maximumHeight()});
    QFont font = button->font();
    if (font.pixelSize() > 0)
        font.setPixelSize(static_cast<int>(std::lround(font.pixelSize() * scale)));
    else
        font.setPointSizeF(font.pointSizeF() * scale);
    button->setFont(font);
    const int height = static_cast<int>(std::lround(std::max(30, button->minimumHeight()) * scale));
    button->setMinimumHeight(height);
    if (button->maximumHeight() < height)
        button->setMaximumHeight(height);
}

void TProjectorMode::Enter()
{
    if (m_active || m_p.replayMode || !m_p.setUp)
        return;
    QWidget& window = m_p.Window;
    m_top = window.window();
    m_topState = m_top->windowState();
    m_topGeometry = m_top->saveGeometry();
    m_active = true;
    // A splitter shares a new size out by its own rule, which need not lead back to
    // where the person had put it.
    for (QSplitter* splitter : m_top->findChildren<QSplitter*>())
        m_splits.push_back({splitter, splitter->sizes()});

    // Whatever the start window shows around the experiment (title, menus, status
    // bar) goes for the time being.
    for (QWidget* w = &window; w != m_top && w->parentWidget(); w = w->parentWidget())
        for (QObject* child : w->parentWidget()->children()) {
            auto* sibling = qobject_cast<QWidget*>(child);
            if (sibling && sibling != w && !sibling->isWindow())
                hide(sibling);
        }
    hide(m_p.PnlSensors);
    hide(m_p.PnlReplayPanel);
    for (const char* group : {"LayoutButtons", "ResultButtons", "SamplingControls"})
        hide(m_p.PnlControlPanel->findChild<QWidget*>(QLatin1String(group)));
    // The two modes set before a run stand in the bar outside its groups.
    hide(m_p.btnPredict);
    hide(m_p.btnTyped);
    hide(m_p.pgcLayouts->tabBar());

    const int screenHeight = (m_top->screen() ? m_top->screen() : window.screen())->geometry().height();
    if (QWidget* page = m_p.pgcLayouts->currentWidget(); page && showsChartOrMeter(page)) {
        // Tables make room for the charts and meters on the same sheet.
        for (TFGridViewForm* grid : page->findChildren<TFGridViewForm*>()) {
            QWidget* cell = grid;
            while (cell->parentWidget() && cell->parentWidget() != page &&
                   !qobject_cast<QSplitter*>(cell->parentWidget()))
                cell = cell->parentWidget();
            if (!showsChartOrMeter(cell))
                hide(cell);
        }
        for (TRt2DGraph* graph : page->findChildren<TRt2DGraph*>()) {
            graph->SetEnlargement(kLineScale, kTextScale);
            m_graphs.emplace_back(graph);
        }
        for (TFrm1DView* meter : page->findChildren<TFrm1DView*>()) {
            meter->SetMinimumDigitHeight(static_cast<int>(std::ceil(kDigitShare * screenHeight)));
            m_meters.emplace_back(meter);
        }
    }
    for (QWidget* button : std::initializer_list<QWidget*>{m_p.btnStart, m_p.btnPause, m_p.btnHand,
                                                           m_p.btnPause->parentWidget(), m_p.BtnStop, m_p.btnProjector})
        enlargeButton(button, 1.6);
    m_p.btnProjector->setChecked(true);
    m_top->showFullScreen();
}

void TProjectorMode::Leave()
{
    if (!m_active)
        return;
    m_active = false;
    for (const QPointer<TRt2DGraph>& graph : m_graphs)
        if (graph)
            graph->SetEnlargement(1, 1.0);
    m_graphs.clear();
    for (const QPointer<TFrm1DView>& meter : m_meters)
        if (meter)
            meter->SetMinimumDigitHeight(0);
    m_meters.clear();
    // Newest first, by index: clang's ranges stumble over libstdc++'s.
    for (std::size_t i = m_buttons.size(); i > 0; --i)
        if (const TButtonLook& look = m_buttons[i - 1]; look.button) {
            look.button->setFont(look.font);
            look.button->setMinimumHeight(look.minimumHeight);
            look.button->setMaximumHeight(look.maximumHeight);
        }
    m_buttons.clear();
    for (std::size_t i = m_hidden.size(); i > 0; --i)
        if (const QPointer<QWidget>& widget = m_hidden[i - 1])
            widget->show();
    m_hidden.clear();
    if (m_p.btnProjector)
        m_p.btnProjector->setChecked(false);
    if (m_top) {
        m_top->setWindowState(m_topState);
        m_top->restoreGeometry(m_topGeometry);
    }
    // The panes follow the window's size once its layouts have taken it, as they did
    // when it got that size first; then the splitters go back where they were.
    QTimer::singleShot(0, &m_p.Window, [&parts = m_p, splits = std::move(m_splits)] {
        if (parts.Pages)
            parts.Pages->ResizeSplitPanels();
        for (const TSplit& split : splits)
            if (split.splitter)
                split.splitter->setSizes(split.sizes);
    });
    m_splits.clear();
    m_top = nullptr;
}

} // namespace qlx
