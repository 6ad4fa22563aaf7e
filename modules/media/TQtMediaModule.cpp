// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TQtMediaModule.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioInput>
#include <QAudioOutput>
#include <QAudioSink>
#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaPlayer>
#include <QMediaRecorder>
#include <QUrl>
#include <QVideoWidget>

#include <algorithm>

namespace qlx {

std::unique_ptr<IMediaPlayerBackend> TQtMediaModule::NewPlayer(QWidget* displayParent, TMediaPlayerEvents events)
{
    return std::make_unique<TQtMediaPlayer>(displayParent, std::move(events));
}

std::unique_ptr<IMediaRecorderBackend> TQtMediaModule::NewRecorder(QWidget* displayParent,
                                                                   std::function<void(const QString&)> failed)
{
    return std::make_unique<TQtMediaRecorder>(displayParent, std::move(failed));
}

std::unique_ptr<ISoundSink> TQtMediaModule::NewSoundSink(TSoundFormat* opened, std::function<void()> drained)
{
    // With no default output, no sink is made and opened is left untouched.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return nullptr;
    // First choice: 22050 Hz mono signed 16-bit.
    QAudioFormat format;
    format.setSampleRate(22050);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        // The device's own format: its rate and channels, samples as it takes them.
        format = device.preferredFormat();
        // A preferred Float format is kept as is. Otherwise Int16 is tried at the device's rate
        // and channels, and Float is used if the device refuses it. For example, a preferred 48000
        // Hz stereo Int32 becomes 48000 Hz stereo Int16, or Float if Int16 is refused.
        if (format.sampleFormat() != QAudioFormat::Float) {
            format.setSampleFormat(QAudioFormat::Int16);
            if (!device.isFormatSupported(format))
                format.setSampleFormat(QAudioFormat::Float);
        }
    }
    // The reported rate and channels have floors of 8000 and 1, so a preferred format with a rate
    // of 0 is reported as 8000 Hz.
    opened->Rate = std::max(format.sampleRate(), 8000);
    opened->Channels = std::max(format.channelCount(), 1);
    opened->Float = format.sampleFormat() == QAudioFormat::Float;
    // The QAudioSink is owned by the returned TQtSoundSink and is destroyed with it.
    return std::make_unique<TQtSoundSink>(std::make_unique<QAudioSink>(device, format), std::move(drained));
}

TQtSoundSink::TQtSoundSink(std::unique_ptr<QAudioSink> sink, std::function<void()> drained)
    : m_sink(std::move(sink))
    , m_drained(std::move(drained))
{
    // Any move to StoppedState runs m_drained, including one that Stop causes.
    connect(m_sink.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        // Idle: every sample was played. Stopped with an error: the device went away.
        if (state == QAudio::IdleState || state == QAudio::StoppedState)
            m_drained();
    });
}

TQtSoundSink::~TQtSoundSink()
{
    // Disconnecting before stop keeps the stop made during destruction from calling m_drained on
    // an object being destroyed.
    m_sink->disconnect(this);
    m_sink->stop();
}

bool TQtSoundSink::Start(QIODevice* source)
{
    // The sink pulls samples from source and does not own it. Success is judged only by the error
    // state right after start.
    m_sink->start(source);
    return m_sink->error() == QAudio::NoError;
}

void TQtSoundSink::Stop()
{
    m_sink->stop();
}

// The player and audio output are children of this object. The display belongs to displayParent's
// widget tree, and the QPointer becomes null if that tree deletes it first.
TQtMediaPlayer::TQtMediaPlayer(QWidget* displayParent, TMediaPlayerEvents events)
    : m_events(std::move(events))
    , m_player(new QMediaPlayer(this))
    , m_audio(new QAudioOutput(this))
    , m_display(new QVideoWidget(displayParent))
{
    m_display->setAspectRatioMode(Qt::KeepAspectRatio);
    // Without a sound device the player would wait for one: play the pictures alone.
    if (!QMediaDevices::audioOutputs().isEmpty())
        m_player->setAudioOutput(m_audio);
    m_player->setVideoOutput(m_display);
    // Started here so the first unforced progress report waits until 100 ms have passed since
    // construction.
    m_lastProgress.start();
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia) {
            // The forced report with the full duration puts the track bar at the end before
            // EndOfMedia is sent.
            progress(m_player->duration(), true);
            m_events.EndOfMedia();
        }
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 at) { progress(at, false); });
    // A new duration is always reported, paired with the current position.
    connect(m_player, &QMediaPlayer::durationChanged, this, [this] { progress(m_player->position(), true); });
    connect(m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString& text) { m_events.Failed(text); });
}

TQtMediaPlayer::~TQtMediaPlayer()
{
    m_player->stop();
    // The display is not a child of this object, so it is deleted here. If its parent already
    // deleted it, the QPointer is null and the delete does nothing.
    delete m_display.data();
}

void TQtMediaPlayer::progress(qint64 position, bool force)
{
    // The track bar needs no more than ten updates a second.
    if (!force && m_lastProgress.elapsed() < 100)
        return;
    m_lastProgress.restart();
    m_events.Progress(position, m_player->duration());
}

void TQtMediaPlayer::SetFile(const QString& path)
{
    // An empty path clears the source with an empty QUrl.
    m_player->setSource(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
}

void TQtMediaPlayer::Play()
{
    m_player->play();
}
void TQtMediaPlayer::Pause()
{
    m_player->pause();
}
void TQtMediaPlayer::Stop()
{
    m_player->stop();
}
QWidget* TQtMediaPlayer::Display()
{
    return m_display;
}

// The session ties the recorder and display together now. The camera and microphone are attached
// only in Start, once the chosen devices are known.
TQtMediaRecorder::TQtMediaRecorder(QWidget* displayParent, std::function<void(const QString&)> failed)
    : m_failed(std::move(failed))
    , m_session(new QMediaCaptureSession(this))
    , m_recorder(new QMediaRecorder(this))
    , m_display(new QVideoWidget(displayParent))
{
    m_display->setAspectRatioMode(Qt::KeepAspectRatio);
    m_session->setRecorder(m_recorder);
    m_session->setVideoOutput(m_display);
    // Motion-JPEG at the best quality, 30 frames a second, with uncompressed sound.
    QMediaFormat format(QMediaFormat::AVI);
    format.setVideoCodec(QMediaFormat::VideoCodec::MotionJPEG);
    format.setAudioCodec(QMediaFormat::AudioCodec::Wave);
    m_recorder->setMediaFormat(format);
    m_recorder->setQuality(QMediaRecorder::VeryHighQuality);
    m_recorder->setVideoFrameRate(30);
    // Mono sound.
    m_recorder->setAudioChannelCount(1);
    connect(m_recorder, &QMediaRecorder::errorOccurred, this,
            [this](QMediaRecorder::Error, const QString& text) { m_failed(text); });
}

TQtMediaRecorder::~TQtMediaRecorder()
{
    Stop();
    delete m_display.data();
}

// Names come in QMediaDevices order. Start reads the same list, so an index into this list picks
// the same device as long as the list has not changed in between.
QStringList TQtMediaRecorder::VideoDevices() const
{
    QStringList names;
    for (const QCameraDevice& d : QMediaDevices::videoInputs())
        names << d.description();
    return names;
}

QStringList TQtMediaRecorder::AudioDevices() const
{
    QStringList names;
    for (const QAudioDevice& d : QMediaDevices::audioInputs())
        names << d.description();
    return names;
}

// Only stored. Start checks it, and -1 or any index outside the current list means the default
// device.
void TQtMediaRecorder::SelectVideoDevice(int index)
{
    m_videoIndex = index;
}
void TQtMediaRecorder::SelectAudioDevice(int index)
{
    m_audioIndex = index;
}

bool TQtMediaRecorder::Start(const QString& path, QString* error)
{
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    if (cameras.isEmpty()) {
        if (error)
            *error = QStringLiteral("no camera");
        return false;
    }
    const QCameraDevice camera =
        m_videoIndex >= 0 && m_videoIndex < cameras.size() ? cameras[m_videoIndex] : QMediaDevices::defaultVideoInput();
    // Each Start replaces the camera, so a newly selected device takes effect. The first time
    // m_camera is null and the delete does nothing.
    delete m_camera;
    m_camera = new QCamera(camera, this);
    m_session->setCamera(m_camera);
    const QList<QAudioDevice> microphones = QMediaDevices::audioInputs();
    delete m_audio;
    m_audio = nullptr;
    // Without any microphone the audio input stays null and only video is recorded.
    if (!microphones.isEmpty()) {
        m_audio =
            new QAudioInput(m_audioIndex >= 0 && m_audioIndex < microphones.size() ? microphones[m_audioIndex]
                                                                                   : QMediaDevices::defaultAudioInput(),
                            this);
    }
    m_session->setAudioInput(m_audio);
    m_camera->start();
    // Camera and recorder errors are checked right after each call. The first error found fails
    // Start and, when error is given, is written to it.
    if (m_camera->error() != QCamera::NoError) {
        if (error)
            *error = m_camera->errorString();
        return false;
    }
    m_recorder->setOutputLocation(QUrl::fromLocalFile(path));
    m_recorder->record();
    if (m_recorder->error() != QMediaRecorder::NoError) {
        if (error)
            *error = m_recorder->errorString();
        return false;
    }
    return true;
}

void TQtMediaRecorder::Stop()
{
    // Stops the recorder only while it is not already stopped, then the camera if one exists. This
    // lets the destructor call it when nothing was started.
    if (m_recorder->recorderState() != QMediaRecorder::StoppedState)
        m_recorder->stop();
    if (m_camera)
        m_camera->stop();
}

QWidget* TQtMediaRecorder::Display()
{
    return m_display;
}

} // namespace qlx
