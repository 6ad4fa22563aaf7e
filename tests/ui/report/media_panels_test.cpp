// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QFile>
#include <QFrame>
#include <QImage>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include "AviFixture.h"

#include "engine/core/TGlobals.h"
#include "engine/core/uMsgBox.h"
#include "engine/workbook/TLayoutPanelInfo.h"
#include "ui/media/TMediaPanels.h"
#include "widgets/TScriptedSeams.h"

using namespace qlx;

namespace {

// Stands in for the player: it keeps the file it is given and logs each play, pause and stop in
// order. It hands out its own widget as the display; the tests raise its Progress and EndOfMedia
// signals themselves.
struct FakePlayer : IMediaPlayer {
    void SetFile(const QString& p) override { file = p; }
    QString File() const override { return file; }
    void Play() override { calls << "play"; }
    void Pause() override { calls << "pause"; }
    void Stop() override { calls << "stop"; }
    QWidget* Display() override { return &display; }
    QString file;
    QStringList calls;
    QWidget display;
};

// Stands in for the recorder: it offers no devices, records each path Start gets, and succeeds
// only when works is set.
struct FakeRecorder : IMediaRecorder {
    QStringList VideoDevices() const override { return {}; }
    QStringList AudioDevices() const override { return {}; }
    void SelectVideoDevice(int) override { }
    void SelectAudioDevice(int) override { }
    bool Start(const QString& path, QString*) override
    {
        paths << path;
        return works;
    }
    void Stop() override { }
    QWidget* Display() override { return &display; }
    bool works = false;
    QStringList paths;
    QWidget display;
};

// Registers itself as the media factory for its lifetime, so panels built while it lives get
// fakes. player and recorder point at the last ones made, which the panel owns, so they stay valid
// only while that panel lives. Each test therefore declares it before the panel.
struct FakeMedia : IMediaFactory {
    FakeMedia() { SetMediaFactory(this); }
    ~FakeMedia() override { SetMediaFactory(nullptr); }
    std::unique_ptr<IMediaPlayer> NewPlayer(QWidget*) override
    {
        auto p = std::make_unique<FakePlayer>();
        player = p.get();
        return p;
    }
    std::unique_ptr<IMediaRecorder> NewRecorder(QWidget*) override
    {
        auto r = std::make_unique<FakeRecorder>();
        // recorderWorks is copied when the recorder is made, so it must be set before the panel is
        // built.
        r->works = recorderWorks;
        recorder = r.get();
        return r;
    }
    FakePlayer* player = nullptr;
    FakeRecorder* recorder = nullptr;
    bool recorderWorks = false;
};

// Finds a push button by object name; it returns null when none matches.
QPushButton* button(QWidget& w, const char* name)
{
    return w.findChild<QPushButton*>(QString::fromLatin1(name));
}

// As the program does: the FFmpeg backend, unless the person running chose one.
const bool kBackendChosen = [] {
    // Runs during static initialisation, before any test builds a player. A backend the person
    // running already set is left alone.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    return true;
}();

} // namespace

// One case: the file name written, the format it is saved in, and the frame size and FileName
// expected after loading.
struct PictureCase {
    const char* name;
    const char* file;
    const char* format; // null: bytes that are no picture
    QSize frame;
    QString fileName;
};
class LoadPictureTable : public ::testing::TestWithParam<PictureCase> { };

// The frame starts at 300x240. A 640x480 picture that loads makes it 642x498 and gives the record
// a FileName made from the panel's name, "pic" and the lower-case extension. A failed load leaves
// both as they were.
TEST_P(LoadPictureTable, FrameWrapsThePictureOnlyWhenItLoads)
{
    const PictureCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(c.file));
    // Without a format the bytes are plain text under a .jpg name, so the extension passes but
    // decoding fails.
    if (c.format) {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(path, c.format));
    } else {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    QFrame frame;
    frame.resize(300, 240);
    TLayoutPanelInfo record;
    record.Name = QStringLiteral("pl_1_0");
    TFLayoutImagePanel panel(&frame, record);
    LoadPicture(panel, path);
    EXPECT_EQ(frame.size(), c.frame);
    EXPECT_EQ(record.FileName, c.fileName);
}

// a.BMP still yields pl_1_0pic.bmp, so the extension's case does not matter. The PNG decodes fine
// but is not taken.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadPictureTable,
    ::testing::Values(PictureCase{"jpg", "a.jpg", "JPEG", QSize(642, 498), QStringLiteral("pl_1_0pic.jpg")},
                      PictureCase{"bmp_upper_case", "a.BMP", "BMP", QSize(642, 498), QStringLiteral("pl_1_0pic.bmp")},
                      PictureCase{"png_is_not_taken", "a.png", "PNG", QSize(300, 240), QString()},
                      PictureCase{"corrupt_jpg", "b.jpg", nullptr, QSize(300, 240), QString()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VideoPanel, ButtonsFollowStartPauseStopAndTheEndOfTheFile)
{
    FakeMedia media;
    QTemporaryDir dir;
    const QString movie = dir.filePath(QStringLiteral("m.avi"));
    // An empty file is enough, because the fake player never reads it.
    QFile(movie).open(QIODevice::WriteOnly);
    TLayoutPanelInfo record;
    record.Name = QStringLiteral("pl_1_1");
    TFLayoutVideoPanel panel(nullptr, record);
    // Found by object name; the later track-bar checks need it to be there.
    auto* track = panel.findChild<QSlider*>(QStringLiteral("RzTrackBar1"));
    {
        // No file: the chooser; cancelled, the player stays stopped, the track bar on.
        TScriptedSeams seams;
        button(panel, "btnStart")->click();
        EXPECT_EQ(seams.asked.size(), 1);
        EXPECT_TRUE(media.player->calls.isEmpty());
        EXPECT_TRUE(track->isEnabled());
        EXPECT_TRUE(button(panel, "btnStart")->isEnabled());
    }
    // From here on the chooser answers with the movie, so btnFile loads it and starts playing.
    TScriptedSeams seams;
    seams.files = {movie};
    button(panel, "btnFile")->click();
    EXPECT_EQ(record.FileName, movie);
    EXPECT_EQ(media.player->calls.last(), QStringLiteral("play"));
    EXPECT_FALSE(button(panel, "btnStart")->isEnabled());
    EXPECT_FALSE(button(panel, "btnFile")->isEnabled());
    button(panel, "btnPause")->click();
    EXPECT_TRUE(button(panel, "btnStart")->isEnabled());
    EXPECT_FALSE(button(panel, "btnPause")->isEnabled());
    button(panel, "btnStart")->click(); // resumes
    // The fake does no playback, so progress is sent by hand: 500 of 2000 sets the track bar's
    // range and value.
    Q_EMIT media.player->Progress(500, 2000);
    EXPECT_EQ(track->maximum(), 2000);
    EXPECT_EQ(track->value(), 500);
    // The end of the file makes the panel stop the player and return to idle: Stop and the track
    // bar go off, File comes on.
    Q_EMIT media.player->EndOfMedia();
    EXPECT_EQ(media.player->calls.last(), QStringLiteral("stop"));
    EXPECT_FALSE(button(panel, "btnStop")->isEnabled());
    EXPECT_TRUE(button(panel, "btnFile")->isEnabled());
    EXPECT_FALSE(track->isEnabled());
}

// Points the data folder at a fresh temporary folder before each panel is built, so recordings
// land there. scope is a member, so it lasts the whole test.
class CapturePanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The trailing slash lets the panel append a bare file name, as the CapturedVideo.avi
        // check shows.
        Globals().DataDir = dir.path() + QLatin1Char('/');
    }
    QTemporaryDir dir;
    TGlobalsScope scope;
};

// Without a camera: the message, and the panel back to idle.
TEST_F(CapturePanelTest, FailedStartWarnsAndReturnsToIdle)
{
    // recorderWorks stays false, so Start fails as it would with no camera.
    FakeMedia media;
    TRecordingMessageSink sink;
    TLayoutPanelInfo record;
    record.Name = QStringLiteral("pl_1_2");
    TFLayoutCapturePanel panel(nullptr, record);
    // The capture path is read after construction: the data folder plus CapturedVideo.avi.
    EXPECT_EQ(Globals().CurrentVideoFile, dir.path() + QStringLiteral("/CapturedVideo.avi"));
    button(panel, "StartButton")->click();
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("请选择视频和音频输入设备。"));
    EXPECT_TRUE(button(panel, "StartButton")->isEnabled());
    EXPECT_FALSE(button(panel, "StopButton")->isEnabled());
    EXPECT_FALSE(button(panel, "btnSave")->isEnabled()) << "nothing recorded to save";
}

// The recorder takes the capture path at every start (an opened package moves it);
// closing the panel deletes the recording.
TEST_F(CapturePanelTest, EachStartRecordsIntoTheCurrentPathAndClosingDeletesIt)
{
    FakeMedia media;
    // Set before the panel is built, since the factory copies it into the recorder it makes.
    media.recorderWorks = true;
    TLayoutPanelInfo record;
    record.Name = QStringLiteral("pl_1_3");
    auto panel = std::make_unique<TFLayoutCapturePanel>(nullptr, record);
    button(*panel, "StartButton")->click();
    EXPECT_TRUE(button(*panel, "StopButton")->isEnabled());
    EXPECT_FALSE(button(*panel, "btnSave")->isEnabled());
    button(*panel, "StopButton")->click();
    EXPECT_TRUE(button(*panel, "btnSave")->isEnabled());
    const QString opened = dir.filePath(QStringLiteral("Exp.avi"));
    // Changing the global between starts shows whether the panel reads the path at every Start
    // rather than once at construction.
    Globals().CurrentVideoFile = opened;
    button(*panel, "StartButton")->click();
    ASSERT_EQ(media.recorder->paths.size(), 2);
    EXPECT_EQ(media.recorder->paths[1], opened);
    // The fake recorder writes nothing, so the file is made here; destroying the panel must remove
    // it.
    QFile(opened).open(QIODevice::WriteOnly);
    panel.reset();
    EXPECT_FALSE(QFile::exists(opened));
}

// sameFile saves onto the recording itself, targetExists first puts an "old" file at the target,
// and targetFolderMissing aims into a folder that does not exist. ok is the expected result.
struct SaveCase {
    const char* name;
    bool sameFile;
    bool targetExists;
    bool targetFolderMissing;
    bool ok;
};
class CaptureSave : public CapturePanelTest, public ::testing::WithParamInterface<SaveCase> { };

TEST_P(CaptureSave, SavingNeverLosesTheRecordingOrTheOldFile)
{
    const SaveCase& c = GetParam();
    FakeMedia media;
    TRecordingMessageSink sink;
    TLayoutPanelInfo record;
    record.Name = QStringLiteral("pl_1_4");
    TFLayoutCapturePanel panel(nullptr, record);
    const QString recording = Globals().CurrentVideoFile;
    QFile r(recording);
    ASSERT_TRUE(r.open(QIODevice::WriteOnly));
    r.write("RIFF-recording");
    r.close();
    QString target = c.sameFile ? recording : dir.filePath(QStringLiteral("copy.avi"));
    // A missing folder replaces whatever target was chosen above.
    if (c.targetFolderMissing)
        target = dir.filePath(QStringLiteral("none/copy.avi"));
    if (c.targetExists && !c.sameFile) {
        QFile t(target);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("old");
    }
    // Success or failure, exactly one message is shown, and the recording must come through
    // unchanged either way.
    EXPECT_EQ(panel.SaveRecordingAs(target), c.ok);
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].text, c.ok ? QStringLiteral("保存成功。") : QStringLiteral("保存失败。"));
    QFile in(recording);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "the recording is kept";
    EXPECT_EQ(in.readAll(), QByteArray("RIFF-recording"));
    if (c.ok) {
        QFile out(target);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        EXPECT_EQ(out.readAll(), QByteArray("RIFF-recording"));
    }
}

// onto_itself sets targetExists but no "old" file is written, since the target is the recording.
INSTANTIATE_TEST_SUITE_P(Table, CaptureSave,
                         ::testing::Values(SaveCase{"onto_itself", true, true, false, true},
                                           SaveCase{"new_file", false, false, false, true},
                                           SaveCase{"replaces_an_existing_file", false, true, false, true},
                                           SaveCase{"folder_missing", false, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });
