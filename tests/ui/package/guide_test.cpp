// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The experiment guide's conversion through an office suite run headless: a fake
// converter script stands in for it, and a real one is used where it is installed.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "base/TIniFile.h"
#include "engine/core/TGlobals.h"
#include "tests/support/Prerequisite.h"
#include "tests/support/TestSupport.h"
#include "ui/package/TGuideConverter.h"

namespace qlxtest {
namespace {

using namespace qlx;

// Behaves as the converter: writes "<doc>.html" and a picture into --outdir, or fails
// the way FAKE_MODE says. Its arguments go to args.txt beside it.
const char kFakeConverter[] = R"(#!/bin/sh
here=$(dirname "$0")
printf '%s\n' "$@" > "$here/args.txt"
out=""; prev=""
for a in "$@"; do [ "$prev" = "--outdir" ] && out="$a"; prev="$a"; doc="$a"; done
case "$FAKE_MODE" in
  fail) exit 1 ;;
  slow) sleep 10 ;;
  silent) exit 0 ;;
esac
base=$(basename "$doc"); base=${base%.*}
printf '<html><body><img src="%s_html_1.png">guide</body></html>' "$base" > "$out/$base.html"
printf 'png' > "$out/${base}_html_1.png"
)";

class GuideConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        InitGlobalPaths(QString(), data.path());
        script = data.filePath("fake-office");
        WriteFile(script, kFakeConverter);
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        TIniFile(Globals().SetupIniPath()).WriteString("Config", "GuideConverter", script);
        document = WriteFile(data.filePath("-x.doc"), "document");
    }
    void TearDown() override { qunsetenv("FAKE_MODE"); }

    QTemporaryDir data;
    TGlobalsScope scope;
    QString script;
    QString document;
};

TEST_F(GuideConverterTest, PageBecomesExpHtmWithItsPicturesAndAPrivateProfile)
{
    const TGuideConverter::TResult result = TGuideConverter(20000).Convert(document);
    ASSERT_EQ(result.Status, TGuideConverter::TStatus::Converted);
    ASSERT_EQ(result.Files.size(), 2);
    EXPECT_EQ(result.Files[0], result.Folder + "Exp.htm");
    EXPECT_EQ(QFileInfo(result.Files[1]).fileName(), "-x_html_1.png");
    EXPECT_TRUE(QFileInfo(result.Files[0]).isFile());
    EXPECT_TRUE(result.Folder.startsWith(Globals().TmpDir));
    const QStringList args = QString::fromUtf8(ReadFile(data.filePath("args.txt"))).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(args.isEmpty());
    EXPECT_TRUE(args.contains("--headless"));
    EXPECT_EQ(args.filter("-env:UserInstallation=file://").size(), 1);
    EXPECT_EQ(args.last(), QFileInfo(document).absoluteFilePath());
    // The profile folder is gone afterwards.
    EXPECT_TRUE(QDir(Globals().TmpDir).entryList({"office-profile-*"}, QDir::Dirs).isEmpty());
}

struct TFailure {
    const char* name;
    const char* mode;
    bool missingProgram;
    TGuideConverter::TStatus status;
};

class GuideConverterFailureTest : public GuideConverterTest, public ::testing::WithParamInterface<TFailure> { };

TEST_P(GuideConverterFailureTest, GivesTheRightStatusAndLeavesNoFolder)
{
    const TFailure& f = GetParam();
    qputenv("FAKE_MODE", f.mode);
    if (f.missingProgram)
        TIniFile(Globals().SetupIniPath()).WriteString("Config", "GuideConverter", data.filePath("no-such-office"));
    const TGuideConverter::TResult result = TGuideConverter(1000).Convert(document);
    EXPECT_EQ(result.Status, f.status);
    EXPECT_TRUE(result.Files.isEmpty());
    EXPECT_TRUE(QDir(Globals().TmpDir).entryList({"guide-*", "office-profile-*"}, QDir::Dirs).isEmpty());
}

const TFailure kFailures[] = {
    {"ExitsWithAnError", "fail", false, TGuideConverter::TStatus::Failed},
    {"RunsPastTheTimeout", "slow", false, TGuideConverter::TStatus::Failed},
    {"WritesNothing", "silent", false, TGuideConverter::TStatus::Failed},
    {"IsNotInstalled", "", true, TGuideConverter::TStatus::NotInstalled},
};
INSTANTIATE_TEST_SUITE_P(Converter, GuideConverterFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// The real office suite, where it is installed: a document (rich text, as word
// processors accept under ".doc") becomes a page holding its text.
TEST(GuideConverterOffice, ConvertsARealDocument)
{
    if (QStandardPaths::findExecutable("soffice").isEmpty())
        QLX_PREREQUISITE_MISSING() << "soffice is not installed";
    QTemporaryDir data;
    TGlobalsScope scope;
    InitGlobalPaths(QString(), data.path());
    const QString doc = WriteFile(data.filePath("guide.doc"), "{\\rtf1\\ansi {\\b Measure} the falling time.\\par}");
    const TGuideConverter::TResult result = TGuideConverter(180000).Convert(doc);
    ASSERT_EQ(result.Status, TGuideConverter::TStatus::Converted);
    EXPECT_TRUE(QString::fromUtf8(ReadFile(result.Files[0])).contains("falling time"));
}

} // namespace
} // namespace qlxtest
