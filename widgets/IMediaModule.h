// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the media module (Qt Multimedia: the video panels' player and recorder, the
// sound of a chart line) offers the program. The module is loaded on first use, so
// that a start that never plays or records does not load the media framework and
// its codecs. Plain interfaces with callbacks: the module shares no QObject classes
// with the program, only Qt itself.
//
// Threads: main thread only; callbacks come on the main thread.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtPlugin>

#include <functional>
#include <memory>

class QIODevice;
class QWidget;

namespace qlx {

struct TMediaPlayerEvents {
    std::function<void()> EndOfMedia;
    // Milliseconds; at most ten a second.
    std::function<void(qint64 position, qint64 maximum)> Progress;
    std::function<void(const QString& reason)> Failed;
};

class IMediaPlayerBackend {
public:
    virtual ~IMediaPlayerBackend() = default;
    virtual void SetFile(const QString& path) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    // Owned by the widget it was made in; the backend deletes it when it goes.
    virtual QWidget* Display() = 0;
};

class IMediaRecorderBackend {
public:
    virtual ~IMediaRecorderBackend() = default;
    virtual QStringList VideoDevices() const = 0;
    virtual QStringList AudioDevices() const = 0;
    virtual void SelectVideoDevice(int index) = 0;
    virtual void SelectAudioDevice(int index) = 0;
    virtual bool Start(const QString& path, QString* error) = 0;
    virtual void Stop() = 0;
    virtual QWidget* Display() = 0;
};

// The sound output's format as opened: samples are 16-bit integers unless Float.
struct TSoundFormat {
    int Rate = 22050;
    int Channels = 1;
    bool Float = false;
};

class ISoundSink {
public:
    virtual ~ISoundSink() = default;
    // Plays the bytes of `source` (in the opened format); false when the output refused.
    virtual bool Start(QIODevice* source) = 0;
    virtual void Stop() = 0;
};

class IMediaModule {
public:
    virtual ~IMediaModule() = default;
    virtual std::unique_ptr<IMediaPlayerBackend> NewPlayer(QWidget* displayParent, TMediaPlayerEvents events) = 0;
    // `failed`: a recording that broke off after it started.
    virtual std::unique_ptr<IMediaRecorderBackend> NewRecorder(QWidget* displayParent,
                                                               std::function<void(const QString&)> failed) = 0;
    // The default sound output, or nullptr when there is none. `drained` is called when
    // every sample was played or the device went away.
    virtual std::unique_ptr<ISoundSink> NewSoundSink(TSoundFormat* format, std::function<void()> drained) = 0;
};

// The media module, loaded on the first call; nullptr, and the message saying so in
// *why, when it cannot be.
IMediaModule* MediaModule(QString* why);

} // namespace qlx

#define QLX_MEDIA_MODULE_IID "org.qlx.MediaModule/1"
Q_DECLARE_INTERFACE(qlx::IMediaModule, QLX_MEDIA_MODULE_IID)
