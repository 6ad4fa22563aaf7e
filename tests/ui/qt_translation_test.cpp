// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt's own dialog texts follow the chosen language: Chinese and Russian get the
// system's Qt translation, English none, and a change of language replaces it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>

#include "tests/support/Prerequisite.h"
#include "widgets/TQtTranslation.h"

namespace {

using namespace qlx;

QString cancelText()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

TEST(QtTranslation, DialogButtonsSpeakTheChosenLanguage)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(folder + QStringLiteral("/qtbase_ru.qm")) ||
        !QFile::exists(folder + QStringLiteral("/qtbase_zh_CN.qm")))
        QLX_PREREQUISITE_MISSING() << "Qt translations are not installed in " << folder.toStdString();

    TQtTranslation qt;
    ASSERT_TRUE(qt.Install(1));
    EXPECT_EQ(cancelText(), QString::fromUtf8("取消"));
    ASSERT_TRUE(qt.Install(3));
    EXPECT_EQ(cancelText(), QString::fromUtf8("Отмена"));
    ASSERT_TRUE(qt.Install(2));
    EXPECT_FALSE(qt.IsInstalled());
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));
    {
        TQtTranslation russian;
        ASSERT_TRUE(russian.Install(3));
    }
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel")) << "a translation goes when its owner does";
}

} // namespace
