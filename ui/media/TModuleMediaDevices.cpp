// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TModuleMediaDevices.h"

#include "engine/core/uMsgBox.h"

#include <QWidget>

namespace qlx {

namespace {

// The factory used when none is set; it builds the module-backed player and recorder.
class TModuleMediaFactory : public IMediaFactory {
public:
    std::unique_ptr<IMediaPlayer> NewPlayer(QWidget* parent) override
    {
        return std::make_unique<TModuleMediaPlayer>(parent);
    }
    std::unique_ptr<IMediaRecorder> NewRecorder(QWidget* parent) override
    {
        return std::make_unique<TModuleMediaRecorder>(parent);
    }
};

// Null means MediaFactory falls back to the module factory.
IMediaFactory* g_factory = nullptr;

// A black widget that stands in for the display when there is no media module, so panels still
// have something to lay out.
QWidget* blankDisplay(QWidget* parent)
{
    auto* display = new QWidget(parent);
    display->setAutoFillBackground(true);
    QPalette palette = display->palette();
    palette.setColor(QPalette::Window, Qt::black);
    display->setPalette(palette);
    return display;
}

} // namespace

void SetMediaFactory(IMediaFactory* factory)
{
    g_factory = factory;
}

IMediaFactory& MediaFactory()
{
    // Created on the first call and used whenever no factory is set.
    static TModuleMediaFactory modules;
    return g_factory ? *g_factory : modules;
}

TModuleMediaPlayer::TModuleMediaPlayer(QWidget* displayParent)
{
    // A null module fills m_missing with the reason, which Play, Start and the panels' warnings
    // show.
    if (IMediaModule* module = MediaModule(&m_missing)) {
        TMediaPlayerEvents events;
        // The backend's callbacks are forwarded as this object's signals.
        events.EndOfMedia = [this] { Q_EMIT EndOfMedia(); };
        events.Progress = [this](qint64 position, qint64 maximum) { Q_EMIT Progress(position, maximum); };
        events.Failed = [this](const QString& reason) { Q_EMIT Failed(reason); };
        m_backend = module->NewPlayer(displayParent, std::move(events));
    } else {
        m_blank = blankDisplay(displayParent);
    }
}

TModuleMediaPlayer::~TModuleMediaPlayer()
{
    // The backend is released before the blank display is deleted.
    m_backend.reset();
    delete m_blank.data();
}

void TModuleMediaPlayer::SetFile(const QString& path)
{
    m_file = path;
    if (m_backend)
        m_backend->SetFile(path);
}

void TModuleMediaPlayer::Play()
{
    if (m_backend) {
        m_backend->Play();
        return;
    }
    // The user learns why nothing plays, and the buttons go back to stopped once the
    // click that started this has set them to playing.
    Q_EMIT Failed(m_missing);
    ShowWarning(m_missing);
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT EndOfMedia(); }, Qt::QueuedConnection);
}

void TModuleMediaPlayer::Pause()
{
    if (m_backend)
        m_backend->Pause();
}

void TModuleMediaPlayer::Stop()
{
    if (m_backend)
        m_backend->Stop();
}

QWidget* TModuleMediaPlayer::Display()
{
    // Without a backend, the display is the blank widget made in the constructor.
    return m_backend ? m_backend->Display() : m_blank.data();
}

TModuleMediaRecorder::TModuleMediaRecorder(QWidget* displayParent)
{
    if (IMediaModule* module = MediaModule(&m_missing))
        m_backend = module->NewRecorder(displayParent, [this](const QString& reason) { Q_EMIT Failed(reason); });
    else
        m_blank = blankDisplay(displayParent);
}

TModuleMediaRecorder::~TModuleMediaRecorder()
{
    m_backend.reset();
    delete m_blank.data();
}

QStringList TModuleMediaRecorder::VideoDevices() const
{
    return m_backend ? m_backend->VideoDevices() : QStringList();
}

QStringList TModuleMediaRecorder::AudioDevices() const
{
    return m_backend ? m_backend->AudioDevices() : QStringList();
}

void TModuleMediaRecorder::SelectVideoDevice(int index)
{
    if (m_backend)
        m_backend->SelectVideoDevice(index);
}

void TModuleMediaRecorder::SelectAudioDevice(int index)
{
    if (m_backend)
        m_backend->SelectAudioDevice(index);
}

bool TModuleMediaRecorder::Start(const QString& path, QString* error)
{
    // Without a backend, Start fails and reports the missing-module reason through `error` when
    // the caller asks for it.
    if (m_backend)
        return m_backend->Start(path, error);
    if (error)
        *error = m_missing;
    return false;
}

void TModuleMediaRecorder::Stop()
{
    if (m_backend)
        m_backend->Stop();
}

QWidget* TModuleMediaRecorder::Display()
{
    // This mirrors the player: the backend's display, or the blank one.
    return m_backend ? m_backend->Display() : m_blank.data();
}

} // namespace qlx
