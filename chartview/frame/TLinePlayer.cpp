// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TLinePlayer.h"

#include "widgets/IMediaModule.h"

#include <algorithm>
#include <cstring>

namespace qlx {

TLinePlayer::TLinePlayer(QObject* parent)
    : QObject(parent)
{ }

TLinePlayer::~TLinePlayer()
{
    // Stops the sink directly instead of calling Stop(), so destruction never emits Finished.
    if (m_sink)
        m_sink->Stop();
}

bool TLinePlayer::Open()
{
    // Setup runs only once: later calls return the cached result, so a missing module or a failed
    // sink is not retried.
    if (m_opened)
        return m_usable;
    m_opened = true;
    IMediaModule* module = MediaModule(&m_missing);
    if (!module)
        return false;
    TSoundFormat format;
    // Clears m_playing before emitting Finished, so a handler that calls Stop() or Play() sees
    // nothing playing.
    m_sink = module->NewSoundSink(&format, [this] {
        if (m_playing) {
            m_playing = false;
            m_sink->Stop();
            Q_EMIT Finished();
        }
    });
    if (!m_sink)
        return false;
    // The sink's own rate, channel count and sample type replace the defaults, as NewSoundSink
    // left them in format.
    m_rate = format.Rate;
    m_channels = format.Channels;
    m_float = format.Float;
    m_usable = true;
    return true;
}

int TLinePlayer::SampleRate()
{
    // Without a sound output this stays the default of 22050.
    Open();
    return m_rate;
}

bool TLinePlayer::Play(const std::vector<float>& samples)
{
    Stop();
    if (!Open())
        return false;
    const size_t frames = samples.size();
    const size_t width = m_float ? sizeof(float) : sizeof(qint16);
    // For example, 1000 samples at two channels of 16 bits need 1000 * 2 * 2 = 4000 bytes.
    const size_t bytes = frames * static_cast<size_t>(m_channels) * width;
    m_pcm.resize(static_cast<qsizetype>(bytes));
    char* out = m_pcm.data();
    for (const float sample : samples) {
        const float clipped = std::clamp(sample, -1.0f, 1.0f);
        // Each mono sample is copied into every channel of its frame.
        for (int c = 0; c < m_channels; ++c) {
            if (m_float) {
                std::memcpy(out, &clipped, sizeof clipped);
            } else {
                // Full scale maps to ±32767; the cast truncates toward zero.
                const auto value = static_cast<qint16>(clipped * 32767.0f);
                std::memcpy(out, &value, sizeof value);
            }
            out += width;
        }
    }
    // QBuffer::setData does nothing while the buffer is open, so it is closed first.
    m_buffer.close();
    m_buffer.setData(m_pcm);
    m_buffer.open(QIODevice::ReadOnly);
    // Set before Start, so a callback fired during Start finds the sound playing.
    m_playing = true;
    // A failed start resets the state without emitting Finished.
    if (!m_sink->Start(&m_buffer)) {
        m_playing = false;
        m_sink->Stop();
        return false;
    }
    return true;
}

void TLinePlayer::Stop()
{
    // Finished is emitted only when something was actually playing.
    if (!m_playing)
        return;
    m_playing = false;
    if (m_sink)
        m_sink->Stop();
    Q_EMIT Finished();
}

} // namespace qlx
