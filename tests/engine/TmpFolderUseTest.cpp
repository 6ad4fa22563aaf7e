// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The temporary folder shared by every running QLX of one user: what earlier runs
// left goes when an instance starts alone, and nothing goes while another one holds
// the folder, neither at start nor at the end.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/TTmpFolderUse.h"
#include "tests/support/TestSupport.h"

using namespace qlx;

namespace {

class TmpFolderUseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        InitGlobalPaths(m_dir.filePath(QStringLiteral("app")), m_dir.filePath(QStringLiteral("user/qlx")));
        m_tmp = Globals().TmpDir;
        m_leftover = qlxtest::WriteFile(m_tmp + QStringLiteral("0F1E2D3C/Exp.xml"), "left over");
        qlxtest::WriteFile(m_tmp + QStringLiteral(".hidden"), "left over");
    }
    void TearDown() override { ResetLanguageTexts(); }

    QTemporaryDir m_dir;
    TGlobalsScope m_scope;
    QString m_tmp;
    QString m_leftover;
};

TEST_F(TmpFolderUseTest, AnInstanceAloneClearsWhatEarlierRunsLeft)
{
    TTmpFolderUse use(m_tmp);
    ASSERT_TRUE(use.Join(true));
    EXPECT_TRUE(QFileInfo(m_tmp).isDir());
    EXPECT_TRUE(QDir(m_tmp).isEmpty())
        << QDir(m_tmp).entryList(QDir::AllEntries | QDir::Hidden).join(u',').toStdString();
}

TEST_F(TmpFolderUseTest, WithoutTheInstanceLockNothingIsCleared)
{
    TTmpFolderUse use(m_tmp);
    ASSERT_TRUE(use.Join(false));
    EXPECT_TRUE(QFileInfo::exists(m_leftover));
}

TEST_F(TmpFolderUseTest, WhatAnotherRunningInstanceHoldsStaysAtStartAndAtTheEnd)
{
    TTmpFolderUse running(m_tmp);
    ASSERT_TRUE(running.Join(false));
    TTmpFolderUse starting(m_tmp);
    ASSERT_TRUE(starting.Join(true));
    EXPECT_TRUE(QFileInfo::exists(m_leftover));

    starting.Leave();
    EXPECT_TRUE(TTmpFolderUse::InUse(m_tmp));
    ReleaseGlobalPaths();
    EXPECT_TRUE(QFileInfo::exists(m_leftover));

    // The last one to end takes the folder with it.
    running.Leave();
    EXPECT_FALSE(TTmpFolderUse::InUse(m_tmp));
    InitGlobalPaths(m_dir.filePath(QStringLiteral("app")), m_dir.filePath(QStringLiteral("user/qlx")));
    ReleaseGlobalPaths();
    EXPECT_FALSE(QFileInfo::exists(m_tmp));
}

} // namespace
