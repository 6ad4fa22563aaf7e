// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TMediaPanels.h"

#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/workbook/TLayoutPanelInfo.h"
#include "ui/exp/uExpHelpers.h"
#include "ui/rtf/uPictureFile.h"
#include "widgets/TWrapLayout.h"
#include "widgets/uFileFolders.h"
#include "widgets/uSeams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <filesystem>

namespace qlx {

namespace {

// The bar must already have a layout, as newBar and newWrappingBar give it. Buttons appear in the
// order this is called, and the capture panel's idle and StartClicked find them again by the name
// given here.
QPushButton* barButton(QWidget* bar, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedHeight(22);
    bar->layout()->addWidget(b);
    return b;
}

// A bar with a single row of fixed height. Its QHBoxLayout is what barButton and the video panel's
// caption are added to.
QFrame* newBar(QWidget* parent, const char* name)
{
    auto* bar = new QFrame(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setFixedHeight(25);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(1);
    return bar;
}

// A bar of buttons only, which goes onto a second row in a narrow panel rather than
// squeezing its buttons below their texts.
QFrame* newWrappingBar(QWidget* parent, const char* name)
{
    // Unlike newBar, this sets only a minimum height, so a second row of buttons has room. The
    // vertical Fixed policy makes the bar take the height its layout asks for rather than
    // stretching.
    auto* bar = new QFrame(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setMinimumHeight(25);
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* rows = new TWrapLayout(bar);
    rows->setContentsMargins(1, 1, 1, 1);
    rows->setSpacing(1);
    return bar;
}

QSlider* newTrackBar(QWidget* parent)
{
    auto* track = new QSlider(Qt::Horizontal, parent);
    // ToReplay and ToCapture look the slider up by this name.
    track->setObjectName(QStringLiteral("RzTrackBar1"));
    // It shows where the playback is; it does not seek.
    track->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Disabled until TPlaybackControls::StartClicked enables it; StopClicked disables it again.
    track->setEnabled(false);
    return track;
}

} // namespace

// ---- picture panel ---------------------------------------------------------------------

QString TFLayoutImagePanel::PictureFilter()
{
    return tr("All (*.jpg *.bmp);;JPEG Image File (*.jpg);;Bitmaps (*.bmp)");
}

TFLayoutImagePanel::TFLayoutImagePanel(QWidget* frame, TLayoutPanelInfo& record)
    : QWidget(frame)
    , m_frame(frame)
    , m_record(record)
{
    // LoadPicture builds the stored file name from this object name. For example, a record named
    // "P1" gives "P1pic", and a JPEG gives "P1pic.jpg".
    setObjectName(record.Name + QStringLiteral("pic"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image"));
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setScaledContents(false);
    // The label has no size until the first resizeEvent sets it to the panel's inner rectangle.
    m_image->setGeometry(1, 1, 0, 0);
}

// Cancelling the dialog gives an empty path: false, and the experiment is not marked changed.
// Otherwise the result is true whether or not LoadPicture could decode the file.
bool TFLayoutImagePanel::ChoosePicture()
{
    const QString path = ChooseOpenFile(this, TFileKind::Picture, tr("打开图片"), PictureFilter());
    if (path.isEmpty())
        return false;
    LoadPicture(*this, path);
    MarkExperimentChanged();
    return true;
}

void TFLayoutImagePanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only a left-button double-click opens the chooser.
    if (event->button() == Qt::LeftButton)
        ChoosePicture();
}

void TFLayoutImagePanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The label is inset by 1 pixel on each side. The size is clamped at 0, so a panel 1 pixel
    // wide gives max(0, -1) = 0 rather than a negative size.
    m_image->setGeometry(1, 1, std::max(0, width() - 2), std::max(0, height() - 2));
}

QSize LoadPicture(TFLayoutImagePanel& panel, const QString& path)
{
    QSize size(panel.m_frame->width() - 2, panel.m_frame->height() - 18);
    // The suffix is lower-cased, so "PHOTO.JPG" is accepted; ".jpeg" and other spellings are not.
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension != QLatin1String("bmp") && extension != QLatin1String("jpg"))
        return size;
    TPictureRead how;
    // The reader is told the format from the extension alone.
    how.Format = extension == QLatin1String("bmp") ? "BMP" : "JPEG";
    // The stored size, as the file says, whatever a camera's orientation tag claims.
    how.AutoTransform = false;
    QByteArray bytes;
    const QImage image = ReadPictureFile(path, how, &bytes);
    // A file that does not decode leaves the record naming what is really shown.
    if (image.isNull())
        return size;
    // The extension, bytes and record file name change only after a successful decode, so they
    // always describe the same picture.
    panel.m_extension = QLatin1Char('.') + extension;
    panel.m_bytes = bytes;
    // The stored name is the panel's own name, not the source path. The package keeps the bytes
    // under this name.
    panel.m_record.FileName = panel.objectName() + panel.m_extension;
    panel.m_image->setPixmap(QPixmap::fromImage(image));
    panel.m_image->raise();
    panel.m_image->show();
    size = image.size();
    // For example, a 320x240 picture makes the frame 322x258.
    panel.m_frame->resize(size.width() + 2, size.height() + 18);
    return size;
}

// ---- playback buttons ------------------------------------------------------------------

TPlaybackControls::TPlaybackControls(IMediaPlayer& player, QPushButton* start, QPushButton* pause, QPushButton* stop,
                                     QSlider* track, QPushButton* file)
    : m_player(player)
    , m_start(start)
    , m_pause(pause)
    , m_stop(stop)
    , m_track(track)
    , m_file(file)
{
    // Nothing plays yet, so only Start (and the file button) can be used. Start's own enabled
    // state is left as the caller set it.
    m_pause->setEnabled(false);
    m_stop->setEnabled(false);
    connect(m_start, &QPushButton::clicked, this, &TPlaybackControls::StartClicked);
    connect(m_pause, &QPushButton::clicked, this, &TPlaybackControls::PauseClicked);
    connect(m_stop, &QPushButton::clicked, this, &TPlaybackControls::StopClicked);
    // End of media takes the same path as a user's Stop, so the buttons, the track and the pause
    // flag all reset.
    connect(&m_player, &IMediaPlayer::EndOfMedia, this, &TPlaybackControls::StopClicked);
    connect(&m_player, &IMediaPlayer::Progress, this, [this](qint64 position, qint64 maximum) {
        // QSlider works in int, so both values are clamped to INT_MAX milliseconds, about 24.8
        // days. The range is reset on every report, because the length may be known only after
        // playback starts.
        m_track->setRange(0, int(std::min<qint64>(maximum, INT_MAX)));
        m_track->setValue(int(std::min<qint64>(position, INT_MAX)));
    });
}

void TPlaybackControls::StartClicked()
{
    // Resuming from a pause skips the file check and plays the current file on.
    if (m_paused) {
        m_paused = false;
        m_player.Play();
        m_start->setEnabled(false);
        m_pause->setEnabled(true);
        m_stop->setEnabled(true);
    } else {
        // When there is no file or it has vanished, the panel is asked for one if it gave a
        // chooser. The capture panel's replay gives none, so a missing recording just plays
        // nothing.
        if ((m_player.File().isEmpty() || !QFileInfo::exists(m_player.File())) && ChooseFile)
            ChooseFile();
        // The file is checked again because cancelling the chooser leaves it empty; in that case
        // the buttons stay as they were.
        if (!m_player.File().isEmpty() && QFileInfo::exists(m_player.File())) {
            m_player.Play();
            m_start->setEnabled(false);
            m_pause->setEnabled(true);
            m_stop->setEnabled(true);
            // There is no file button in the capture panel's replay.
            if (m_file)
                m_file->setEnabled(false);
        }
    }
    m_track->setEnabled(true);
}

// Stop stays enabled so a paused playback can still be stopped. m_paused makes the next Start
// resume rather than check the file.
void TPlaybackControls::PauseClicked()
{
    m_player.Pause();
    m_paused = true;
    m_pause->setEnabled(false);
    m_start->setEnabled(true);
}

// This is also reached from EndOfMedia, ToReplay, ToCapture and StopIfPlaying. A paused player is
// played again before it is stopped, and the pause flag is cleared, so the next Start goes through
// the file check.
void TPlaybackControls::StopClicked()
{
    if (m_paused) {
        m_paused = false;
        m_player.Play();
    }
    m_player.Stop();
    m_stop->setEnabled(false);
    m_pause->setEnabled(false);
    m_start->setEnabled(true);
    if (m_file)
        m_file->setEnabled(true);
    m_track->setEnabled(false);
}

// ---- video panel -----------------------------------------------------------------------

QString TFLayoutVideoPanel::VideoFilter()
{
    return tr("All Movies (*.avi *.asf *.wmv *.mpg *.dat *.mov);;AVI Files(*.avi);;Windows Media Files(*.asf *.wmv);;"
              "Mpeg Files(*.mpg);;Video CD Files(*.dat);;Quick Time Files(*.mov);;All Files(*)");
}

TFLayoutVideoPanel::TFLayoutVideoPanel(QWidget* parent, TLayoutPanelInfo& record)
    : QWidget(parent)
    , m_record(record)
{
    setObjectName(record.Name + QStringLiteral("video"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QFrame* bar = newBar(this, "RzPanel1");
    QPushButton* file = barButton(bar, "btnFile", tr("打开"));
    QPushButton* start = barButton(bar, "btnStart", tr("播放"));
    QPushButton* pause = barButton(bar, "btnPause", tr("暂停"));
    QPushButton* stop = barButton(bar, "btnStop", tr("停止"));
    m_caption = new QLabel(bar);
    m_caption->setObjectName(QStringLiteral("lblCaption"));
    m_caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The stretch pushes the caption to the right end of the bar. The cast holds because newBar
    // gives the bar a QHBoxLayout.
    static_cast<QHBoxLayout*>(bar->layout())->addWidget(m_caption, 1);
    column->addWidget(bar);
    m_player = MediaFactory().NewPlayer(this);
    m_player->Display()->setObjectName(QStringLiteral("VLDSImageDisplay1"));
    column->addWidget(m_player->Display(), 1);
    QSlider* track = newTrackBar(this);
    column->addWidget(track);
    // The controls keep a reference to the player. m_controls is declared after m_player, so it is
    // destroyed first and the reference never outlives the player.
    m_controls = std::make_unique<TPlaybackControls>(*m_player, start, pause, stop, track, file);
    m_controls->ChooseFile = [this] { return chooseFile(); };
    // Playback is stopped before the dialog. A chosen file is started through the Start button so
    // the buttons change exactly as for a click.
    connect(file, &QPushButton::clicked, this, [this, start] {
        m_player->Stop();
        if (chooseFile())
            start->click();
    });
}

TFLayoutVideoPanel::~TFLayoutVideoPanel()
{
    // This runs before the members are destroyed, so the controls can still reset through the
    // player.
    StopIfPlaying();
}

bool TFLayoutVideoPanel::chooseFile()
{
    const QString path = ChooseOpenFile(this, TFileKind::Video, tr("打开"), VideoFilter());
    if (path.isEmpty())
        return false;
    m_player->SetFile(path);
    m_caption->setText(QFileInfo(path).fileName() + QLatin1Char(' '));
    // The video record keeps the full path, unlike the picture panel, which stores its own name.
    m_record.FileName = path;
    return true;
}

void TFLayoutVideoPanel::SetFile(const QString& path)
{
    m_player->SetFile(path);
    m_caption->setText(QFileInfo(path).fileName() + QLatin1Char(' '));
    // m_record is not written here; the buttons are not touched, only the player is stopped.
    m_player->Stop();
}

void TFLayoutVideoPanel::StopIfPlaying()
{
    // The stop goes through the controls so the buttons reset too. Nothing happens when no
    // existing file is set.
    if (m_player && !m_player->File().isEmpty() && QFileInfo::exists(m_player->File()))
        m_controls->StopClicked();
}

// ---- capture panel ---------------------------------------------------------------------

const QString TFLayoutCapturePanel::kCapturedVideoName = QStringLiteral("CapturedVideo.avi");

TFLayoutCapturePanel::TFLayoutCapturePanel(QWidget* parent, TLayoutPanelInfo& record)
    : QWidget(parent)
    , m_record(record)
{
    setObjectName(record.Name + QStringLiteral("capture"));
    setWindowTitle(tr("视频采集"));
    // Every capture panel created resets this shared path. StartClicked records into whatever it
    // names then, and the destructor removes it.
    Globals().CurrentVideoFile = Globals().DataDir + kCapturedVideoName;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_captureBar = newWrappingBar(this, "pnlcapture");
    QPushButton* video = barButton(m_captureBar, "btnVideo", tr("视频"));
    QPushButton* audio = barButton(m_captureBar, "btnAudio", tr("音频"));
    QPushButton* start = barButton(m_captureBar, "StartButton", tr("开始"));
    QPushButton* stop = barButton(m_captureBar, "StopButton", tr("停止"));
    QPushButton* save = barButton(m_captureBar, "btnSave", tr("保存"));
    QPushButton* toReplay = barButton(m_captureBar, "btntoreplay", tr("回放"));
    // Stop and Save have nothing to act on until a recording exists.
    stop->setEnabled(false);
    save->setEnabled(false);
    m_replayBar = newWrappingBar(this, "pnlreplay");
    QPushButton* play = barButton(m_replayBar, "btnStart", tr("播放"));
    QPushButton* pause = barButton(m_replayBar, "btnPause", tr("暂停"));
    QPushButton* halt = barButton(m_replayBar, "btnStop", tr("停止"));
    QPushButton* toCapture = barButton(m_replayBar, "btntocapture", tr("采集"));
    // ToReplay and ToCapture swap the two bars and the two displays; only one pair is shown at a
    // time.
    m_replayBar->hide();
    column->addWidget(m_captureBar);
    column->addWidget(m_replayBar);

    m_recorder = MediaFactory().NewRecorder(this);
    m_recorder->Display()->setObjectName(QStringLiteral("VLIPCapture"));
    column->addWidget(m_recorder->Display(), 1);
    m_player = MediaFactory().NewPlayer(this);
    m_player->Display()->setObjectName(QStringLiteral("vldsreplay"));
    m_player->Display()->hide();
    column->addWidget(m_player->Display(), 1);
    QSlider* track = newTrackBar(this);
    track->hide();
    column->addWidget(track);
    // With no file button and no ChooseFile, replay plays only the recording that is already
    // there.
    m_controls = std::make_unique<TPlaybackControls>(*m_player, play, pause, halt, track, nullptr);

    connect(video, &QPushButton::clicked, this, [this] { VideoDeviceClicked(false); });
    connect(audio, &QPushButton::clicked, this, [this] { VideoDeviceClicked(true); });
    connect(start, &QPushButton::clicked, this, &TFLayoutCapturePanel::StartClicked);
    connect(stop, &QPushButton::clicked, this, &TFLayoutCapturePanel::StopClicked);
    connect(save, &QPushButton::clicked, this, &TFLayoutCapturePanel::SaveClicked);
    connect(toReplay, &QPushButton::clicked, this, &TFLayoutCapturePanel::ToReplay);
    connect(toCapture, &QPushButton::clicked, this, &TFLayoutCapturePanel::ToCapture);
    // A failure reported while not recording is ignored; the bar is already idle.
    connect(m_recorder.get(), &IMediaRecorder::Failed, this, [this] {
        if (!m_recording)
            return;
        m_recorder->Stop();
        idle();
        ShowWarning(LangTexts().USelectVideoAndAudio);
    });
}

TFLayoutCapturePanel::~TFLayoutCapturePanel()
{
    // The player is stopped and cleared of the file before the file is removed. The path removed
    // is whatever the shared global names now.
    m_recorder->Stop();
    m_player->Stop();
    m_player->SetFile(QString());
    const QString path = Globals().CurrentVideoFile;
    if (!path.isEmpty() && QFileInfo::exists(path))
        QFile::remove(path);
}

void TFLayoutCapturePanel::VideoDeviceClicked(bool audio)
{
    const QStringList devices = audio ? m_recorder->AudioDevices() : m_recorder->VideoDevices();
    if (devices.isEmpty()) {
        // Nothing to choose from: say what is missing rather than show an empty list.
        ShowWarning(m_recorder->Missing().isEmpty() ? LangTexts().USelectVideoAndAudio : m_recorder->Missing());
        return;
    }
    const std::optional<QString> choice = InputBoxes().GetItem(
        this, audio ? LangTexts().UMedia_AudioDevice : LangTexts().UMedia_VideoDevice, QString(), devices, 0);
    // An empty optional means the user cancelled the choice.
    if (!choice)
        return;
    // The device is found by its text in the list just read, so with duplicate names the first is
    // chosen. A text that is not in the list changes nothing.
    const int index = int(devices.indexOf(*choice));
    if (index < 0)
        return;
    if (audio)
        m_recorder->SelectAudioDevice(index);
    else
        m_recorder->SelectVideoDevice(index);
}

// Start and Stop change the bar; the others follow Stop's state.
void TFLayoutCapturePanel::idle()
{
    m_recording = false;
    const auto button = [this](const char* name) {
        // The buttons are found by the object names given in the constructor. Renaming one there
        // without renaming it here leaves findChild returning null.
        return m_captureBar->findChild<QPushButton*>(QString::fromLatin1(name));
    };
    button("StopButton")->setEnabled(false);
    button("StartButton")->setEnabled(true);
    // Save and Replay are enabled here even without a file; StartClicked's failure path narrows
    // them afterwards.
    for (const char* name : {"btnSave", "btntoreplay", "btnVideo", "btnAudio"})
        button(name)->setEnabled(true);
}

void TFLayoutCapturePanel::StartClicked()
{
    const auto button = [this](const char* name) {
        return m_captureBar->findChild<QPushButton*>(QString::fromLatin1(name));
    };
    // The recording goes where the experiment keeps it now (an opened package moves it).
    QString why;
    if (!m_recorder->Start(Globals().CurrentVideoFile, &why)) {
        // After a failed start, the recorder and the bar are reset as after a normal stop.
        m_recorder->Stop();
        idle();
        // Nothing was recorded: there is nothing to save or replay yet.
        const bool recorded = QFileInfo::exists(Globals().CurrentVideoFile);
        button("btnSave")->setEnabled(recorded);
        button("btntoreplay")->setEnabled(recorded);
        ShowWarning(m_recorder->Missing().isEmpty() ? LangTexts().USelectVideoAndAudio : m_recorder->Missing());
        return;
    }
    m_recording = true;
    button("StopButton")->setEnabled(true);
    // While recording, only Stop is usable.
    for (const char* name : {"StartButton", "btnSave", "btntoreplay", "btnVideo", "btnAudio"})
        button(name)->setEnabled(false);
}

void TFLayoutCapturePanel::StopClicked()
{
    m_recorder->Stop();
    idle();
}

void TFLayoutCapturePanel::SaveClicked()
{
    QString target = ChooseSaveFile(this, TFileKind::Video, tr("保存"), ExperimentFileName(QStringLiteral("avi")),
                                    tr("AVI Files(*.avi)"));
    if (target.isEmpty())
        return;
    // A name without a suffix gets ".avi": "take1" becomes "take1.avi", while "take1.mp4" is kept
    // as given.
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".avi");
    SaveRecordingAs(target);
}

bool TFLayoutCapturePanel::SaveRecordingAs(const QString& target)
{
    const QString source = Globals().CurrentVideoFile;
    const QFileInfo from(source);
    const QFileInfo to(target);
    bool ok = false;
    // With no recording there is nothing to copy, so the error is shown.
    if (!from.exists()) {
        ok = false;
    } else if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath()) {
        // Saving the recording onto itself: it is already there.
        ok = true;
    } else {
        // Copied beside the target first, so a failed copy leaves the old file alone.
        QTemporaryFile temp(to.absolutePath() + QStringLiteral("/.qlxcopy-XXXXXX"));
        if (temp.open()) {
            QFile in(source);
            ok = in.open(QIODevice::ReadOnly);
            while (ok && !in.atEnd()) {
                // The file is copied in 1 MiB chunks (1048576 bytes). A short write ends the loop
                // with ok false.
                const QByteArray chunk = in.read(1 << 20);
                ok = temp.write(chunk) == chunk.size();
            }
            ok = ok && temp.flush();
            if (ok) {
                std::error_code error;
                // std::filesystem::rename replaces an existing target, which QFile::rename refuses
                // to do.
                std::filesystem::rename(temp.fileName().toStdString(), to.absoluteFilePath().toStdString(), error);
                ok = !error;
                // The temporary name no longer exists after the rename; on any failure the
                // temporary file's destructor deletes the partial copy.
                if (ok)
                    temp.setAutoRemove(false);
            }
        }
    }
    if (ok)
        ShowInfo(LangTexts().USaveOK);
    else
        ShowError(LangTexts().USaveError);
    return ok;
}

void TFLayoutCapturePanel::ToReplay()
{
    m_captureBar->hide();
    m_recorder->Display()->hide();
    m_replayBar->show();
    m_player->Display()->show();
    // This is the panel's single slider, named by newTrackBar.
    findChild<QSlider*>(QStringLiteral("RzTrackBar1"))->show();
    m_player->SetFile(Globals().CurrentVideoFile);
    // The controls are put into the stopped state with the pause flag cleared, ready for Play.
    m_controls->StopClicked();
}

void TFLayoutCapturePanel::ToCapture()
{
    // Replay is stopped first so nothing keeps playing behind the hidden display.
    m_controls->StopClicked();
    m_replayBar->hide();
    m_player->Display()->hide();
    findChild<QSlider*>(QStringLiteral("RzTrackBar1"))->hide();
    m_captureBar->show();
    m_recorder->Display()->show();
}

} // namespace qlx
