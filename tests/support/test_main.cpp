// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QtGlobal>
#ifdef QLX_TEST_CORE_APP
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif

#ifdef QLX_TEST_CLASSROOM_SCREEN
#include <QByteArray>
#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {

// The offscreen platform's one screen, 1024 x 768 at 96 dpi, described in a file the
// platform reads; the file goes when the test ends. Under QT_SCALE_FACTOR the screen
// has as many more pixels, so that the windows still get 1024 x 768 of room, drawn
// larger: a 150 % or 200 % desktop of the same size.
QByteArray classroomScreenPlatform(QString* configPath)
{
    *configPath = QDir::tempPath() + QStringLiteral("/qlx-classroom-screen-%1.json").arg(::getpid());
    QFile config(*configPath);
    if (!config.open(QIODevice::WriteOnly))
        return "offscreen";
    bool scaled = false;
    double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&scaled);
    if (!scaled || scale < 1.0)
        scale = 1.0;
    const auto pixels = [scale](int size) { return QByteArray::number(qRound(size * scale)); };
    const QByteArray classroom = R"({"name": "classroom", "x": 0, "y": 0, "width": )" + pixels(1024) +
                                 R"(, "height": )" + pixels(768) +
                                 R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})";
#ifdef QLX_TEST_FULL_HD_SCREEN
    // And a full-HD screen to its right.
    config.write(R"({"screens": [)" + classroom + R"(, {"name": "fullhd", "x": )" + pixels(1024) +
                 R"(, "y": 0, "width": )" + pixels(1920) + R"(, "height": )" + pixels(1080) +
                 R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
#else
    config.write(R"({"screens": [)" + classroom + "]}");
#endif
    return "offscreen:configfile=" + configPath->toLocal8Bit();
}

} // namespace
#endif

int main(int argc, char** argv)
{
    // gtest_discover_tests runs the binary without the test environment, so the
    // platform must be chosen here or discovery aborts without a display.
#ifdef QLX_TEST_CLASSROOM_SCREEN
    QString screenConfig;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", classroomScreenPlatform(&screenConfig));
#else
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // Every test runs with the lock order checked (engine/core/LockOrder.h): a lock
    // taken against the order aborts the test binary with both locks named.
    if (qEnvironmentVariableIsEmpty("QLX_LOCK_ORDER_CHECK"))
        qputenv("QLX_LOCK_ORDER_CHECK", "1");
    ::testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        TestApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
#ifdef QLX_TEST_CLASSROOM_SCREEN
    if (!screenConfig.isEmpty())
        QFile::remove(screenConfig);
#endif
    return result;
}
