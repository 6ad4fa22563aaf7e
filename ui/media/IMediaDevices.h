// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The player and the recorder of the media panels, behind a small interface: the
// program uses Qt Multimedia through the media module, tests fake end of media, progress and failures.
// Main thread only; the media framework streams on its own threads.

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace qlx {

class IMediaPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void SetFile(const QString& path) = 0;
    virtual QString File() const = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    // Where the pictures go; owned by the widget it was made in.
    virtual QWidget* Display() = 0;

Q_SIGNALS:
    void EndOfMedia();
    // Milliseconds; at most ten a second.
    void Progress(qint64 position, qint64 maximum);
    void Failed(const QString& reason);
};

class IMediaRecorder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QStringList VideoDevices() const = 0;
    virtual QStringList AudioDevices() const = 0;
    virtual void SelectVideoDevice(int index) = 0;
    virtual void SelectAudioDevice(int index) = 0;
    // Shows the camera and records into `path`; false (and why) when it cannot.
    virtual bool Start(const QString& path, QString* error) = 0;
    virtual void Stop() = 0;
    virtual QWidget* Display() = 0;
    // Why nothing can be recorded at all (the media framework is not there), or empty.
    virtual QString Missing() const { return {}; }

Q_SIGNALS:
    // A recording that broke off after it started.
    void Failed(const QString& reason);
};

class IMediaFactory {
public:
    virtual ~IMediaFactory() = default;
    virtual std::unique_ptr<IMediaPlayer> NewPlayer(QWidget* displayParent) = 0;
    virtual std::unique_ptr<IMediaRecorder> NewRecorder(QWidget* displayParent) = 0;
};

// Not owned; nullptr goes back to the media module.
void SetMediaFactory(IMediaFactory* factory);
IMediaFactory& MediaFactory();

} // namespace qlx
