// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The media module: the media panels' player and recorder and the chart's sound
// output on Qt Multimedia (its FFmpeg backend reads and writes AVI with Motion-JPEG
// video and PCM sound). Built as a plug-in the program loads on first use.

#include "widgets/IMediaModule.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QAudioInput;
class QAudioOutput;
class QAudioSink;
class QCamera;
class QMediaCaptureSession;
class QMediaPlayer;
class QMediaRecorder;
class QVideoWidget;

namespace qlx {

class TQtMediaPlayer : public QObject, public IMediaPlayerBackend {
    Q_OBJECT
public:
    TQtMediaPlayer(QWidget* displayParent, TMediaPlayerEvents events);
    ~TQtMediaPlayer() override;
    void SetFile(const QString& path) override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    QWidget* Display() override;

private:
    void progress(qint64 position, bool force);

    TMediaPlayerEvents m_events;
    QMediaPlayer* m_player;
    QAudioOutput* m_audio;
    QPointer<QVideoWidget> m_display;
    QElapsedTimer m_lastProgress;
};

// Final: its destructor stops the recording through its own Stop.
class TQtMediaRecorder final : public QObject, public IMediaRecorderBackend {
    Q_OBJECT
public:
    TQtMediaRecorder(QWidget* displayParent, std::function<void(const QString&)> failed);
    ~TQtMediaRecorder() override;
    QStringList VideoDevices() const override;
    QStringList AudioDevices() const override;
    void SelectVideoDevice(int index) override;
    void SelectAudioDevice(int index) override;
    bool Start(const QString& path, QString* error) override;
    void Stop() override;
    QWidget* Display() override;

private:
    std::function<void(const QString&)> m_failed;
    QMediaCaptureSession* m_session;
    QMediaRecorder* m_recorder;
    QCamera* m_camera = nullptr;
    QAudioInput* m_audio = nullptr;
    QPointer<QVideoWidget> m_display;
    int m_videoIndex = -1;
    int m_audioIndex = -1;
};

class TQtSoundSink final : public QObject, public ISoundSink {
    Q_OBJECT
public:
    TQtSoundSink(std::unique_ptr<QAudioSink> sink, std::function<void()> drained);
    ~TQtSoundSink() override;
    bool Start(QIODevice* source) override;
    void Stop() override;

private:
    std::unique_ptr<QAudioSink> m_sink;
    std::function<void()> m_drained;
};

class TQtMediaModule : public QObject, public IMediaModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QLX_MEDIA_MODULE_IID)
    Q_INTERFACES(qlx::IMediaModule)
public:
    std::unique_ptr<IMediaPlayerBackend> NewPlayer(QWidget* displayParent, TMediaPlayerEvents events) override;
    std::unique_ptr<IMediaRecorderBackend> NewRecorder(QWidget* displayParent,
                                                       std::function<void(const QString&)> failed) override;
    std::unique_ptr<ISoundSink> NewSoundSink(TSoundFormat* format, std::function<void()> drained) override;
};

} // namespace qlx
