// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Siphon's window and its folder dialog in Chinese, English and Russian on a
// 1024 x 768 screen: in English and Russian no text is left in Chinese, and in every
// language no text is cut or wider than its control.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "FakeCollector.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "readout/TFMain.h"
#include "tests/support/KeyboardWalk.h"
#include "tests/support/LanguageWindowAudit.h"
#include "tests/support/Prerequisite.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace qlx;
using namespace qlxtest;

// Each instance audits one entry of kTestLanguages. SetUp writes that language's index into the
// setup ini, so the window built in the test comes up in that language.
class SiphonLanguages : public ::testing::TestWithParam<TestLanguage> {
protected:
    void SetUp() override
    {
        const QString bin = binDir();
        // Every language needs the variables file, the form-translation list and both .qm files
        // from the build folder. If any is absent, its name and the folder are reported through
        // QLX_PREREQUISITE_MISSING.
        if (const QStringList missing = MissingFiles(
                bin, {"Lang/Variables.lag", "Lang/readData.sib", "Lang/readData_en.qm", "Lang/readData_ru.qm"});
            !missing.isEmpty())
            QLX_PREREQUISITE_MISSING() << "needs " << missing.join(u' ').toStdString() << " in " << bin.toStdString();
        // Called here and again in TearDown, so one language instance does not start from another
        // instance's texts.
        ResetLanguageTexts();
        ASSERT_TRUE(tmp.isValid());
        InitGlobalPaths(bin, tmp.filePath(QStringLiteral("data")));
        // The ini is written before the test builds TFMain, so the form reads GetParam().index as
        // its active language.
        WriteFile(
            Globals().SetupIniPath(),
            QStringLiteral("[Config]\r\nInterface=1\r\n[Language]\r\nActive=%1\r\n").arg(GetParam().index).toUtf8());
    }
    void TearDown() override { ResetLanguageTexts(); }

    void audit(QWidget* window, const QString& where, const WidgetTextAuditOptions& options = {})
    {
        // All problems come back as one text, and an empty text means none. The failure message
        // names the part audited and the language.
        const QString problems = AuditLanguageWindow(window, GetParam(), where, QStringLiteral("siphon-"), options);
        EXPECT_TRUE(problems.isEmpty()) << where.toStdString() << " in " << GetParam().name << ":\n"
                                        << problems.toStdString();
    }

    TGlobalsScope scope;
    QTemporaryDir tmp;
    FakeCollector collector;
};

TEST_P(SiphonLanguages, TheWindowAndItsFolderDialogShowEveryTextWhole)
{
    TRecordingMessageSink sink;
    TFMain window(collector.Transport());
    window.show();
    SettleEvents();
    EXPECT_TRUE(sink.shown.isEmpty());
    audit(&window, QStringLiteral("window"));
    // The keyboard alone reaches every control of the window, both ways.
    const KeyboardWalkResult walked = WalkWithTab(&window);
    EXPECT_TRUE(DescribeWalk(walked).isEmpty()) << GetParam().name << ":\n" << DescribeWalk(walked).toStdString();

    bool looked = false;
    // The zero-delay timer is queued before the click because click() does not return while the
    // modal folder dialog is open. The lambda therefore runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        WidgetTextAuditOptions options;
        // The folders listed are the user's own.
        options.userData = [](const QWidget* w) {
            for (const char* name : {"listView", "treeView", "sidebar", "lookInCombo", "fileNameEdit"})
                if (w->objectName() == QLatin1String(name))
                    return true;
            return false;
        };
        // The dialog is audited twice: once at the size it opened with and once resized to 1024 x
        // 768.
        for (const QSize size : {dialog->size(), QSize(1024, 768)}) {
            dialog->resize(size);
            audit(dialog, QStringLiteral("folder dialog %1x%2").arg(size.width()).arg(size.height()), options);
        }
        EXPECT_EQ(dialog->windowTitle(), LangTexts().Siphon_Export);
        // An ASSERT failing above only returns from the lambda, so looked stays false and the
        // check after the click fails.
        looked = true;
        // Rejecting closes the modal loop, and that lets the click return.
        dialog->reject();
    });
    window.findChild<QPushButton*>(QStringLiteral("btnExport"))->click();
    EXPECT_TRUE(looked);
}

// One instance per language in kTestLanguages, each named by TestLanguageName.
INSTANTIATE_TEST_SUITE_P(Languages, SiphonLanguages, ::testing::ValuesIn(kTestLanguages), TestLanguageName());

} // namespace
