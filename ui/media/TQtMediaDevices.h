// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The media panels' player and recorder on Qt Multimedia (its FFmpeg backend reads
// and writes AVI with Motion-JPEG video and PCM sound).

#include "IMediaDevices.h"

#include <QElapsedTimer>
#include <QMediaDevices>
#include <QPointer>
#include <QVideoWidget>

class QAudioInput;
class QAudioOutput;
class QCamera;
class QMediaCaptureSession;
class QMediaPlayer;
class QMediaRecorder;
class QVideoWidget;

namespace qlx {

class TQtMediaPlayer : public IMediaPlayer {
    Q_OBJECT
public:
    explicit TQtMediaPlayer(QWidget* displayParent);
    ~TQtMediaPlayer() override;
    void SetFile(const QString& path) override;
    QString File() const override { return m_file; }
    void Play() override;
    void Pause() override;
    void Stop() override;
    QWidget* Display() override;
    QMediaPlayer* Player() const { return m_player; }

private:
    void progress(qint64 position, bool force);

    QString m_file;
    QMediaPlayer* m_player;
    QAudioOutput* m_audio;
    QPointer<QVideoWidget> m_display;
    QElapsedTimer m_lastProgress;
};

// Final: its destructor stops the recording through its own Stop.
class TQtMediaRecorder final : public IMediaRecorder {
    Q_OBJECT
public:
    explicit TQtMediaRecorder(QWidget* displayParent);
    ~TQtMediaRecorder() override;
    QStringList VideoDevices() const override;
    QStringList AudioDevices() const override;
    void SelectVideoDevice(int index) override;
    void SelectAudioDevice(int index) override;
    bool Start(const QString& path, QString* error) override;
    void Stop() override;
    QWidget* Display() override;

private:
    QMediaCaptureSession* m_session;
    QMediaRecorder* m_recorder;
    QCamera* m_camera = nullptr;
    QAudioInput* m_audio = nullptr;
    QPointer<QVideoWidget> m_display;
    int m_videoIndex = -1;
    int m_audioIndex = -1;
};

} // namespace qlx
