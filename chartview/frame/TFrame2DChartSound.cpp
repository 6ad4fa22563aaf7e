// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The chart's line heard as sound: the line of the read-out cursor (or the first
// line) over the selection, or else over the X range shown, with a tick at each
// label of the X axis. Space plays and stops, Esc stops, Alt with Left or Right
// steps the cursor one point and sounds that point's note.

#include "TFrame2DChart.h"
#include "TLinePlayer.h"
#include "chart/TRt2DGraph.h"
#include "chart/TRtAxis.h"
#include "chart/TRtSeries.h"
#include "chart/math/TRtAxisScale.h"
#include "chart/math/TRtCustomRealVector.h"
#include "engine/core/uMsgBox.h"

#include <algorithm>
#include <cmath>

namespace qlx {

namespace {

constexpr double kStepNoteSeconds = 0.18;

} // namespace

TRtSeries* TFrame2DChart::SoundSeries() const
{
    if (TRtSeries* series = CursorSeries())
        return series;
    const int slot = NextCursorSlot(-1, 1);
    return slot < 0 ? nullptr : m_manager->Setting(slot).Series.data();
}

TLineSonifier TFrame2DChart::LineSound(int sampleRate) const
{
    TSonifyOptions options;
    options.SampleRate = sampleRate;
    TLineSonifier sound(options);
    TRtSeries* series = SoundSeries();
    if (!series || !series->XData() || !series->YData())
        return sound;
    const int count = std::min(series->XData()->Count(), series->YData()->Count());
    std::vector<double> x(static_cast<size_t>(count));
    std::vector<double> y(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        x[static_cast<size_t>(i)] = series->XData()->GetValue(i);
        y[static_cast<size_t>(i)] = series->YData()->GetValue(i);
    }
    sound.SetLine(std::move(x), std::move(y));

    double from = XAxis()->Start();
    double to = XAxis()->Stop();
    if (Graph2D->SelectVisible) {
        const QRect r = Graph2D->SelectionRect;
        from = XAxis()->PixelToValue(r.left());
        to = XAxis()->PixelToValue(r.right());
    }
    sound.SetRange(from, to);

    // The labels as the axis writes them at its present range.
    TRtAxisScale scale = XAxis()->Scale();
    TRtTickOptions ticks;
    const TRtTickPlan plan = BuildScaleTicks(scale, ticks);
    std::vector<double> labels;
    for (const TRtPlannedLabel& label : plan.Labels)
        labels.push_back(label.Value);
    sound.SetTicks(std::move(labels));
    return sound;
}

TLinePlayer* TFrame2DChart::Player()
{
    if (!m_player) {
        m_player = new TLinePlayer(this);
        connect(m_player, &TLinePlayer::Finished, this, [this] {
            if (NSpeak)
                NSpeak->setChecked(false);
        });
    }
    return m_player;
}

bool TFrame2DChart::PlayLine()
{
    TLinePlayer* player = Player();
    const TLineSonifier sound = LineSound(player->SampleRate());
    if (!SoundSeries())
        return false;
    const bool playing = player->Play(sound.Render());
    // Without the media module no line can ever sound: say so rather than do nothing.
    if (!playing && !player->Missing().isEmpty())
        ShowWarning(player->Missing());
    if (NSpeak)
        NSpeak->setChecked(playing);
    return playing;
}

void TFrame2DChart::StopLine()
{
    if (m_player)
        m_player->Stop();
    if (NSpeak)
        NSpeak->setChecked(false);
}

bool TFrame2DChart::LinePlaying() const
{
    return m_player && m_player->Playing();
}

void TFrame2DChart::StepLine(int direction)
{
    TRtSeries* before = CursorSeries();
    GraphKey(direction < 0 ? Qt::Key_Left : Qt::Key_Right, Qt::NoModifier);
    TRtSeries* series = CursorSeries();
    if (!series || m_cursorIndex < 0 || (before && before != series))
        return;
    TLinePlayer* player = Player();
    const TLineSonifier sound = LineSound(player->SampleRate());
    player->Play(sound.RenderNote(series->YData()->GetValue(m_cursorIndex), kStepNoteSeconds));
}

} // namespace qlx
