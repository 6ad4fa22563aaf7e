// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The picture, video and capture panels that fill free panels of "NORMAL" pages.
// Each is linked to its panel record; the record keeps what a package stores.
// Main thread only.

#include "IMediaDevices.h"

#include <QByteArray>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class QSlider;

namespace qlx {

struct TLayoutPanelInfo;

// A picture (".bmp" or ".jpg") centred on white.
class TFLayoutImagePanel : public QWidget {
    Q_OBJECT
public:
    TFLayoutImagePanel(QWidget* frame, TLayoutPanelInfo& record);

    QLabel* Image() const { return m_image; }
    // The lower-case extension and the file's own bytes of the picture loaded last.
    QString Extension() const { return m_extension; }
    QByteArray PictureBytes() const { return m_bytes; }
    bool ChoosePicture();

    // The open dialog's filter, in the chosen language.
    static QString PictureFilter();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend QSize LoadPicture(TFLayoutImagePanel& panel, const QString& path);
    QWidget* m_frame;
    TLayoutPanelInfo& m_record;
    QLabel* m_image;
    QString m_extension;
    QByteArray m_bytes;
};

// Loads a picture into a picture panel and wraps its free panel round it; returns the
// picture's size (the frame's inner size when nothing was loaded). A file that is not
// a readable ".bmp" or ".jpg" changes nothing.
QSize LoadPicture(TFLayoutImagePanel& panel, const QString& path);

// The buttons and the display shared by video playback and the capture's replay.
class TPlaybackControls : public QObject {
    Q_OBJECT
public:
    TPlaybackControls(IMediaPlayer& player, QPushButton* start, QPushButton* pause, QPushButton* stop, QSlider* track,
                      QPushButton* file);
    void StartClicked();
    void PauseClicked();
    void StopClicked();
    bool Paused() const { return m_paused; }
    // Called by btnStart when there is no file to play; returns whether one was chosen.
    std::function<bool()> ChooseFile;

private:
    IMediaPlayer& m_player;
    QPushButton* m_start;
    QPushButton* m_pause;
    QPushButton* m_stop;
    QSlider* m_track;
    QPushButton* m_file;
    bool m_paused = false;
};

class TFLayoutVideoPanel : public QWidget {
    Q_OBJECT
public:
    static QString VideoFilter();

    TFLayoutVideoPanel(QWidget* parent, TLayoutPanelInfo& record);
    ~TFLayoutVideoPanel() override;

    // The file of a stored panel: ready to play, stopped.
    void SetFile(const QString& path);
    void StopIfPlaying();
    IMediaPlayer& Player() const { return *m_player; }
    TPlaybackControls& Controls() const { return *m_controls; }

private:
    bool chooseFile();

    TLayoutPanelInfo& m_record;
    std::unique_ptr<IMediaPlayer> m_player;
    std::unique_ptr<TPlaybackControls> m_controls;
    QLabel* m_caption = nullptr;
};

class TFLayoutCapturePanel : public QWidget {
    Q_OBJECT
public:
    static const QString kCapturedVideoName;

    TFLayoutCapturePanel(QWidget* parent, TLayoutPanelInfo& record);
    ~TFLayoutCapturePanel() override;

    void VideoDeviceClicked(bool audio);
    void StartClicked();
    void StopClicked();
    void SaveClicked();
    // Copies the recording to `target`, never losing it; shows the outcome.
    bool SaveRecordingAs(const QString& target);
    void ToReplay();
    void ToCapture();

    IMediaRecorder& Recorder() const { return *m_recorder; }
    IMediaPlayer& Player() const { return *m_player; }
    TPlaybackControls& Controls() const { return *m_controls; }

private:
    void idle();

    TLayoutPanelInfo& m_record;
    std::unique_ptr<IMediaRecorder> m_recorder;
    std::unique_ptr<IMediaPlayer> m_player;
    std::unique_ptr<TPlaybackControls> m_controls;
    QFrame* m_captureBar = nullptr;
    QFrame* m_replayBar = nullptr;
    bool m_recording = false;
};

} // namespace qlx
