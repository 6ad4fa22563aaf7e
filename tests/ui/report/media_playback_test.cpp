// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Playback through the real media framework, in a program of its own: after FFmpeg's
// plugins are loaded, clang 14's leak checker reads a garbage range from the main
// thread's dynamic TLS at exit and faults in its own tracer ("Tracer caught signal
// 11", after the test has passed, every time). Leaving the thread-local blocks out
// of its roots (use_tls=0) stops the fault but reports what glib, PulseAudio and the
// loader keep per thread, whose only names would hide our own losses under the event
// loop. So this one program runs without the leak check; AddressSanitizer and UBSan
// still watch every access, and the media panels' other tests keep theirs.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include "AviFixture.h"

#include "engine/workbook/TLayoutPanelInfo.h"
#include "ui/media/TMediaPanels.h"

using namespace qlx;

extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "detect_leaks=0";
}

namespace {

QPushButton* button(QWidget& w, const char* name)
{
    return w.findChild<QPushButton*>(QString::fromLatin1(name));
}

// As the program does: the FFmpeg backend, unless the person running chose one.
const bool kBackendChosen = [] {
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    return true;
}();

} // namespace

// The real player (FFmpeg backend) plays an AVI like the ones the capture panel
// records: the track bar follows, and the end of the file stops the panel.
TEST(VideoPanel, PlaysAnAviThroughTheMediaFramework)
{
    QTemporaryDir dir;
    const QString movie = dir.filePath(QStringLiteral("clip.avi"));
    ASSERT_TRUE(qlx::test::WriteTestAvi(movie));
    TLayoutPanelInfo record;
    record.Name = QStringLiteral("pl_2_1");
    TFLayoutVideoPanel panel(nullptr, record);
    panel.resize(404, 370);
    panel.show();
    panel.SetFile(movie);
    auto* track = panel.findChild<QSlider*>(QStringLiteral("RzTrackBar1"));
    bool ended = false;
    QObject::connect(&panel.Player(), &IMediaPlayer::EndOfMedia, [&] { ended = true; });
    QString failure;
    QObject::connect(&panel.Player(), &IMediaPlayer::Failed, [&](const QString& why) { failure = why; });
    button(panel, "btnStart")->click();
    EXPECT_FALSE(button(panel, "btnStart")->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended || !failure.isEmpty(); }, 15000));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_NEAR(track->maximum(), 1500, 150);
    EXPECT_GT(track->value(), 1000);
    EXPECT_TRUE(button(panel, "btnStart")->isEnabled());
    EXPECT_FALSE(button(panel, "btnStop")->isEnabled());
}
