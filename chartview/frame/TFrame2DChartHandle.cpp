// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrame2DChartHandle.h"

#include <QLayout>
#include <QVBoxLayout>

namespace qlx {

// The frame is made without a parent and held in a QPointer, so if the panel it is later docked in
// deletes it, m_frame turns null and every forwarder below quietly does nothing.
TFrame2DChartHandle::TFrame2DChartHandle(const QString& name)
    : m_frame(new TFrame2DChart)
{
    m_frame->setObjectName(name);
}

TFrame2DChartHandle::~TFrame2DChartHandle()
{
    // If the frame's parent already destroyed it, the QPointer yields null and deleting null does
    // nothing, so the frame is never freed twice.
    delete m_frame.data();
}

void TFrame2DChartHandle::Dock(QObject* parent)
{
    // Only a QWidget can take the frame; a null or non-widget parent leaves it undocked.
    auto* widget = qobject_cast<QWidget*>(parent);
    if (!m_frame || !widget)
        return;
    // From here the panel owns the frame as its child, the case in which the handle's pointer may
    // go null first.
    m_frame->setParent(widget);
    QLayout* layout = widget->layout();
    // An existing layout is reused and the frame is appended after what it holds; only a bare
    // panel gets a margin-free vertical layout filled by the frame alone.
    if (!layout) {
        layout = new QVBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(m_frame);
    // A widget given a new parent is hidden by Qt, so it must be shown again.
    m_frame->show();
}

void TFrame2DChartHandle::Setup()
{
    if (m_frame)
        m_frame->Setup();
}

void TFrame2DChartHandle::SetViewAndWorkbook(TView* view, TWorkBook* workbook)
{
    if (m_frame)
        m_frame->SetViewAndWorkbook(view, workbook);
}

void TFrame2DChartHandle::SetEditable(bool editable)
{
    if (m_frame)
        m_frame->SetEditable(editable);
}

int TFrame2DChartHandle::AddLine(const T2DSerie& serie)
{
    // With the frame gone no line can be added, and -1 is returned in place of a line index.
    return m_frame ? m_frame->AddLine(serie) : -1;
}

void TFrame2DChartHandle::AddBreak(int seriesIndex)
{
    if (m_frame)
        m_frame->AddBreak(seriesIndex);
}

void TFrame2DChartHandle::AddPoint(int seriesIndex, double x, double y)
{
    if (m_frame)
        m_frame->AddPoint(seriesIndex, x, y);
}

void TFrame2DChartHandle::RemoveLine(int seriesIndex)
{
    if (m_frame)
        m_frame->RemoveLine(seriesIndex);
}

void TFrame2DChartHandle::RenameLine(int seriesIndex, const QString& name)
{
    if (m_frame)
        m_frame->RenameLine(seriesIndex, name);
}

void TFrame2DChartHandle::FollowSeriesOrder()
{
    if (m_frame)
        m_frame->FollowSeriesOrder();
}

void TFrame2DChartHandle::ReloadSeries()
{
    if (m_frame)
        m_frame->ReloadSeries();
}

void TFrame2DChartHandle::ReloadSeriesExcept(const std::vector<int>& kept)
{
    if (m_frame)
        m_frame->ReloadSeriesExcept(kept);
}

void TFrame2DChartHandle::SmoothSeries()
{
    if (m_frame)
        m_frame->SmoothSeries();
}

void TFrame2DChartHandle::StoreAxisRanges()
{
    if (m_frame)
        m_frame->StoreAxisRanges();
}

void TFrame2DChartHandle::SetXMax(double value)
{
    if (m_frame)
        m_frame->SetXMax(value);
}

void TFrame2DChartHandle::SetXMin(double value)
{
    if (m_frame)
        m_frame->SetXMin(value);
}

void TFrame2DChartHandle::SetYMax(double value)
{
    if (m_frame)
        m_frame->SetYMax(value);
}

void TFrame2DChartHandle::SetYMin(double value)
{
    if (m_frame)
        m_frame->SetYMin(value);
}

QVariant TFrame2DChartHandle::GetPicture()
{
    // An empty QVariant when the frame is gone.
    return m_frame ? QVariant(m_frame->GetPicture()) : QVariant();
}

void TFrame2DChartHandle::FitToData()
{
    if (m_frame)
        m_frame->FitToData();
}

void TFrame2DChartHandle::StoreAnalysis(TChartAnalysis& analysis)
{
    if (m_frame)
        m_frame->StoreAnalysis(analysis);
}

void TFrame2DChartHandle::RestoreAnalysis(const TChartAnalysis& analysis)
{
    if (m_frame)
        m_frame->RestoreAnalysis(analysis);
}

// The frame exists from here on but stays unparented and hidden until Dock is called.
std::unique_ptr<IChartFrame2D> CreateChartFrame2D(const QString& name)
{
    return std::make_unique<TFrame2DChartHandle>(name);
}

} // namespace qlx
