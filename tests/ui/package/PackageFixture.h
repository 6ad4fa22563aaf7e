// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// An experiment window over the program's own start-up without a collector (the
// six-channel setting makes no device link): enough for saving, opening and importing.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include "engine/core/TGlobals.h"
#include "engine/core/uMsgBox.h"
#include "engine/startup/TAppObjects.h"
#include "tests/support/EventPump.h"
#include "tests/support/Prerequisite.h"
#include "tests/support/TestSupport.h"
#include "ui/exp/TfMainExp.h"
#include "ui/package/TExperimentPackage.h"

namespace qlxtest {

using namespace qlx;

// The members of a package as "unzip -Z1" lists them, in archive order.
inline QStringList unzipList(const QString& package)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), package});
    if (!unzip.waitForFinished(20000) || unzip.exitCode() != 0)
        return {QStringLiteral("<unzip failed>")};
    return QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// "unzip -P" extracts every member into folder; true when it succeeded.
inline bool unzipExtract(const QString& package, const QString& password, const QString& folder)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-o"), QStringLiteral("-P"), password, package, QStringLiteral("-d"), folder});
    return unzip.waitForFinished(20000) && unzip.exitCode() == 0;
}

class PackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bin = qlxtest::binDir();
        if (!QFileInfo::exists(bin + "/libGaugeterm.so"))
            QLX_PREREQUISITE_MISSING() << "needs libGaugeterm.so in " << bin.toStdString();
        ASSERT_TRUE(data.isValid());
        InitGlobalPaths(bin, data.path());
        QFile file(Globals().SetupIniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(setupIni());
        file.close();
        ASSERT_EQ(InitApplicationObjects(), TStartupResult::Ready);
    }

    void TearDown() override
    {
        window.reset();
        FreeApplicationObjects();
        SetPackageHooks({});
    }

    virtual QByteArray setupIni() const { return "[Config]\r\nInterface=8\r\n"; }

    // A fresh experiment window, the previous one freed first.
    TfMainExp& freshWindow()
    {
        window.reset();
        window = std::make_unique<TfMainExp>();
        window->resize(1100, 700);
        window->show();
        window->Setup();
        return *window;
    }

    TExperimentPackage& package() { return TExperimentPackage::Of(*window); }

    bool shownStartingWith(const QString& text) const
    {
        for (const auto& s : sink.shown)
            if (s.text.startsWith(text))
                return true;
        return false;
    }

    // Folders left under the temporary folder by saves and failed opens.
    QStringList leftoverFolders() const { return QDir(Globals().TmpDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }

    QString bin;
    QTemporaryDir data;
    TGlobalsScope scope;
    TRecordingMessageSink sink;
    std::unique_ptr<TfMainExp> window;
};

} // namespace qlxtest
