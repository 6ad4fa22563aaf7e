// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The media panels' player and recorder on the media module, loaded when the first
// of them is made. Without the module they still give a display, and playing or
// recording says that the module is missing.

#include "IMediaDevices.h"
#include "widgets/IMediaModule.h"

#include <QPointer>

namespace qlx {

class TModuleMediaPlayer : public IMediaPlayer {
    Q_OBJECT
public:
    explicit TModuleMediaPlayer(QWidget* displayParent);
    ~TModuleMediaPlayer() override;
    void SetFile(const QString& path) override;
    QString File() const override { return m_file; }
    void Play() override;
    void Pause() override;
    void Stop() override;
    QWidget* Display() override;

private:
    QString m_file;
    QString m_missing;
    std::unique_ptr<IMediaPlayerBackend> m_backend;
    QPointer<QWidget> m_blank;
};

class TModuleMediaRecorder final : public IMediaRecorder {
    Q_OBJECT
public:
    explicit TModuleMediaRecorder(QWidget* displayParent);
    ~TModuleMediaRecorder() override;
    QStringList VideoDevices() const override;
    QStringList AudioDevices() const override;
    void SelectVideoDevice(int index) override;
    void SelectAudioDevice(int index) override;
    bool Start(const QString& path, QString* error) override;
    void Stop() override;
    QWidget* Display() override;
    QString Missing() const override { return m_missing; }

private:
    QString m_missing;
    std::unique_ptr<IMediaRecorderBackend> m_backend;
    QPointer<QWidget> m_blank;
};

} // namespace qlx
