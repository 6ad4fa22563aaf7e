// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QPixmap>

#include "engine/core/TGlobals.h"
#include "engine/core/uSkins.h"
#include "tests/support/TestSupport.h"

using namespace qlx;

namespace {

// Collects the messages raised while a skin's sheet is applied. It is cleared before each skin, so
// a failure names only the warnings of the sheet being checked.
QStringList g_warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Debug and info messages are dropped. Warning, critical and fatal messages are kept, so a
    // sheet that Qt complains about fails the expectation below.
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings.append(message);
}

// Every skin's sheet ships, parses, and paints dialogs in the skin's background colour
// (kept as 0x00BBGGRR like every colour of the program).
TEST(Skins, EveryStyleSheetShipsParsesAndPaintsTheBackgroundColour)
{
    TGlobalsScope scope;
    scope.globals().AppDir = qlxtest::sourceDir() + QStringLiteral("/resources/");
    for (int index = 0; index <= 4; ++index) {
        SCOPED_TRACE(index);
        const QString path = SkinStyleSheetPath(index);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();

        g_warnings.clear();
        // The handler is installed only around applying the sheet and grabbing the dialog, and the
        // previous handler is back in place before any expectation can fail.
        const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
        qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
        QDialog dialog;
        dialog.resize(60, 40);
        const QImage image = dialog.grab().toImage();
        // The empty sheet undoes this skin before the next index is tried.
        qApp->setStyleSheet(QString());
        qInstallMessageHandler(previous);

        EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(u'\n').toStdString();
        const std::uint32_t bgr = SkinBackgroundColor(index);
        // The stored colour keeps red in the low byte. For example 0x00332211 gives red 0x11,
        // green 0x22 and blue 0x33.
        const QColor expected(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
        // Point (30, 20) is the centre of the 60×40 dialog, away from any border the sheet might
        // draw.
        EXPECT_EQ(image.pixelColor(30, 20), expected) << image.pixelColor(30, 20).name().toStdString();
    }
}

} // namespace
