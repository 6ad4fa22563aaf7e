// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TLinePlayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include <algorithm>
#include <cstring>

namespace qlx {

TLinePlayer::TLinePlayer(QObject* parent)
    : QObject(parent)
{ }

TLinePlayer::~TLinePlayer()
{
    if (m_sink)
        m_sink->stop();
}

bool TLinePlayer::Open()
{
    if (m_opened)
        return m_usable;
    m_opened = true;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return false;
    QAudioFormat format;
    format.setSampleRate(22050);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        // The device's own format: its rate and channels, samples as it takes them.
        format = device.preferredFormat();
        if (format.sampleFormat() != QAudioFormat::Float) {
            format.setSampleFormat(QAudioFormat::Int16);
            if (!device.isFormatSupported(format))
                format.setSampleFormat(QAudioFormat::Float);
        }
    }
    m_rate = std::max(format.sampleRate(), 8000);
    m_channels = std::max(format.channelCount(), 1);
    m_float = format.sampleFormat() == QAudioFormat::Float;
    m_sink = std::make_unique<QAudioSink>(device, format);
    connect(m_sink.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        // Idle: every sample was played. Stopped with an error: the device went away.
        if (m_playing && (state == QAudio::IdleState || state == QAudio::StoppedState)) {
            m_playing = false;
            m_sink->stop();
            Q_EMIT Finished();
        }
    });
    m_usable = true;
    return true;
}

int TLinePlayer::SampleRate()
{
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
    const size_t bytes = frames * static_cast<size_t>(m_channels) * width;
    m_pcm.resize(static_cast<qsizetype>(bytes));
    char* out = m_pcm.data();
    for (const float sample : samples) {
        const float clipped = std::clamp(sample, -1.0f, 1.0f);
        for (int c = 0; c < m_channels; ++c) {
            if (m_float) {
                std::memcpy(out, &clipped, sizeof clipped);
            } else {
                const auto value = static_cast<qint16>(clipped * 32767.0f);
                std::memcpy(out, &value, sizeof value);
            }
            out += width;
        }
    }
    m_buffer.close();
    m_buffer.setData(m_pcm);
    m_buffer.open(QIODevice::ReadOnly);
    m_playing = true;
    m_sink->start(&m_buffer);
    if (m_sink->error() != QAudio::NoError) {
        m_playing = false;
        m_sink->stop();
        return false;
    }
    return true;
}

void TLinePlayer::Stop()
{
    if (!m_playing)
        return;
    m_playing = false;
    if (m_sink)
        m_sink->stop();
    Q_EMIT Finished();
}

} // namespace qlx
