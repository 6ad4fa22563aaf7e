// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Plays rendered samples on the default sound output. The sound system (with the
// media module) is loaded on the first sound, not when a chart is made: a lesson that
// never listens to a line never pays for it.
//
// Threads: main thread only.

#include <QBuffer>
#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace qlx {

class ISoundSink;

class TLinePlayer : public QObject {
    Q_OBJECT
public:
    explicit TLinePlayer(QObject* parent = nullptr);
    ~TLinePlayer() override;

    // The sample rate to render at for the output; opens the sound system.
    int SampleRate();
    // Plays mono samples in [-1, 1] at SampleRate(), stopping what played before;
    // false when there is no sound output.
    bool Play(const std::vector<float>& samples);
    void Stop();
    bool Playing() const { return m_playing; }
    // Why there is no sound at all when the media module is missing, else empty.
    QString Missing() const { return m_missing; }

Q_SIGNALS:
    void Finished();

private:
    bool Open();

    bool m_opened = false;
    bool m_usable = false;
    bool m_playing = false;
    int m_rate = 22050;
    int m_channels = 1;
    bool m_float = false;
    QString m_missing;
    std::unique_ptr<ISoundSink> m_sink;
    QByteArray m_pcm;
    QBuffer m_buffer;
};

} // namespace qlx
