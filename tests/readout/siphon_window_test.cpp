// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Siphon's window offscreen, with a fake collector under the transport.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "FakeCollector.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "readout/TFMain.h"
#include "tests/support/TestSupport.h"

using namespace qlx;
using namespace qlxtest;

namespace {

// The temporary folder holds the data folder and the "out" export folder. The fake collector
// answers whatever the window's transport sends.
class SiphonWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLanguageTexts();
        ASSERT_TRUE(tmp.isValid());
        // The export folder exists before any test runs, so a cancelled export can be checked by
        // its staying empty.
        QDir().mkpath(out());
    }
    void TearDown() override { ResetLanguageTexts(); }

    // Tests call init before window(), so the paths and setup ini are in place when TFMain is
    // built. The default Active=0 leaves the form in Chinese, and Truncate lets a later init
    // replace the ini.
    void init(const QString& appDir, const QByteArray& setupIni = "[Config]\nInterface=1\n[Language]\nActive=0\n")
    {
        InitGlobalPaths(appDir, tmp.filePath(QStringLiteral("data")));
        QFile ini(Globals().SetupIniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(setupIni);
    }

    QString out() const { return tmp.filePath(QStringLiteral("out")); }

    std::unique_ptr<TFMain> window()
    {
        auto w = std::make_unique<TFMain>(collector.Transport());
        // A zero start delay and a 300 ms USB idle timeout shorten the read's waits for the test.
        w->ReadData()->SetStartDelay(0);
        w->ReadData()->Usb().SetIdleTimeout(std::chrono::milliseconds(300));
        w->show();
        return w;
    }

    template <typename T>
    static T* child(QWidget& w, const char* name)
    {
        // A missing widget fails the test through EXPECT_NE, but null is still returned. Some
        // callers use child only to check that a widget exists.
        T* found = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Answers the folder dialog that the next click opens.
    void answerFolderDialog(const QString& folder)
    {
        // Queued before the click that opens the dialog, so it runs inside the dialog's modal
        // loop. An empty folder rejects the dialog; any other folder is made both the directory
        // and the selection before the dialog is accepted.
        QTimer::singleShot(0, [folder] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (folder.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->setDirectory(folder);
            dialog->selectFile(folder);
            QMetaObject::invokeMethod(dialog, "accept");
        });
    }

    TGlobalsScope scope;
    QTemporaryDir tmp;
    FakeCollector collector;
};

TEST_F(SiphonWindowTest, FormIsASmallBorderlessAlwaysOnTopWindow)
{
    init(tmp.filePath(QStringLiteral("app")));
    TRecordingMessageSink sink;
    auto w = window();
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->size(), QSize(TFMain::kWidth, TFMain::kHeight));
    // Resizing to 800 x 600 leaves the size unchanged, so the form is fixed at kWidth x kHeight.
    w->resize(800, 600);
    EXPECT_EQ(w->size(), QSize(TFMain::kWidth, TFMain::kHeight));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("导出向导"));
    EXPECT_EQ(child<QPushButton>(*w, "btnExport")->text(), QStringLiteral("导出"));
    EXPECT_EQ(child<QPushButton>(*w, "btnClear")->text(), QStringLiteral("清除"));
    EXPECT_EQ(child<QPushButton>(*w, "btnExit")->text(), QStringLiteral("退出"));
    EXPECT_EQ(child<QLabel>(*w, "Label2")->text(), QStringLiteral("文件名："));
    EXPECT_FALSE(child<QLabel>(*w, "lblTitle")->isVisible());
    child<QProgressBar>(*w, "bar");
    child<QToolButton>(*w, "suiImageButton5");
    child<QWidget>(*w, "RzPanel1");
    // This program folder has no form translations.
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].text,
              QStringLiteral("File Not Exist: ") + Globals().AppDir + QStringLiteral("Lang/readData.sib"));
}

TEST_F(SiphonWindowTest, FormTextsFollowTheLanguage)
{
    // binDir holds the real Lang files. Active=1 gives the English texts and Active=2 the Russian
    // ones.
    init(binDir(), "[Config]\nInterface=1\n[Language]\nActive=1\n");
    TRecordingMessageSink sink;
    {
        auto w = window();
        EXPECT_TRUE(sink.shown.isEmpty());
        EXPECT_EQ(child<QPushButton>(*w, "btnExport")->text(), QStringLiteral("&Export"));
        EXPECT_EQ(child<QLabel>(*w, "Label2")->text(), QStringLiteral("File name:"));
    }
    QFile::remove(Globals().SetupIniPath());
    init(binDir(), "[Config]\nInterface=1\n[Language]\nActive=2\n");
    auto w = window();
    EXPECT_EQ(child<QPushButton>(*w, "btnExit")->text(), QStringLiteral("&Выход"));
}

TEST_F(SiphonWindowTest, CancelledFolderDialogChangesNothing)
{
    init(tmp.filePath(QStringLiteral("app")));
    TRecordingMessageSink sink;
    auto w = window();
    answerFolderDialog(QString());
    child<QPushButton>(*w, "btnExport")->click();
    // Cancelling sends no command to the collector, leaves every button enabled and writes nothing
    // to the export folder.
    EXPECT_TRUE(collector.commands.isEmpty());
    EXPECT_TRUE(w->isVisible());
    for (const char* name : {"btnExport", "btnClear", "btnExit"})
        EXPECT_TRUE(child<QPushButton>(*w, name)->isEnabled()) << name;
    EXPECT_TRUE(QDir(out()).isEmpty());
}

TEST_F(SiphonWindowTest, ButtonsAreDisabledDuringAReadAndTheToolEndsAfterTheExport)
{
    init(tmp.filePath(QStringLiteral("app")));
    TZqvHeader h;
    // The header name is padded with spaces to eight characters. The export file is named WIN.zqv,
    // while Label2 shows the padded name as " WIN     .zqv".
    h.Name = "WIN     ";
    h.IndexField = 4;
    QByteArray rows;
    // Twenty four-channel rows, the last value running from 0 to 19.
    for (int i = 0; i < 20; ++i)
        AppendZqvRow(rows, {1, 2, 3, static_cast<std::uint16_t>(i)});
    // Only "020A" queues anything: a run-count report of 1 followed by the reports of that one
    // run. Any other command gets no reply.
    collector.OnCommand = [&](const QByteArray& command) {
        if (command == "020A")
            collector.Queue(QList<Report>{FakeCollector::RunCountReport(1)} +
                            FakeCollector::RunReports(h, TZqvVariant::FourChannel, rows));
    };
    auto w = window();
    TRecordingMessageSink sink;
    int checks = 0;
    // Runs while the read is in progress. Every button must be disabled, and the slots called
    // directly, together with close(), must leave the window open.
    collector.OnRead = [&] {
        ++checks;
        for (const char* name : {"btnExport", "btnClear", "btnExit"}) {
            auto* button = child<QPushButton>(*w, name);
            EXPECT_FALSE(button->isEnabled()) << name;
        }
        EXPECT_FALSE(child<QToolButton>(*w, "suiImageButton5")->isEnabled());
        // Whatever reaches the window meanwhile starts nothing and closes nothing.
        w->btnExportClick();
        w->btnClearClick();
        w->btnExitClick();
        w->close();
        EXPECT_TRUE(w->isVisible());
    };
    answerFolderDialog(out());
    child<QPushButton>(*w, "btnExport")->click();

    // A count above zero shows that OnRead ran during the read. The single "020A" shows that the
    // calls made meanwhile sent no second command.
    EXPECT_GT(checks, 0);
    EXPECT_EQ(collector.commands, QStringList{QStringLiteral("020A")});
    EXPECT_TRUE(sink.shown.isEmpty());
    EXPECT_TRUE(QFile::exists(out() + QStringLiteral("/WIN.zqv")));
    EXPECT_EQ(child<QLabel>(*w, "Label2")->text(), QStringLiteral(" WIN     .zqv"));
    for (const char* name : {"btnExport", "btnClear", "btnExit"})
        EXPECT_TRUE(child<QPushButton>(*w, name)->isEnabled()) << name;
    // The export ends the tool once the read loop has returned.
    QApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(SiphonWindowTest, ClearAsksFirst)
{
    init(tmp.filePath(QStringLiteral("app")));
    auto w = window();
    {
        // A sink built with false answers the confirmation with no. It goes out of scope before
        // the sink that answers yes is built.
        TRecordingMessageSink cancel(false);
        child<QPushButton>(*w, "btnClear")->click();
        ASSERT_EQ(cancel.shown.size(), 1);
        EXPECT_EQ(cancel.shown[0].kind, TMsgKind::Confirm);
        EXPECT_EQ(cancel.shown[0].text, QStringLiteral("是否清除数据？"));
        EXPECT_TRUE(collector.commands.isEmpty());
    }
    TRecordingMessageSink ok(true);
    child<QPushButton>(*w, "btnClear")->click();
    // Only the confirmed clear sends "020B". Unlike an export, it leaves the window open and the
    // button enabled.
    EXPECT_EQ(collector.commands, QStringList{QStringLiteral("020B")});
    EXPECT_TRUE(child<QPushButton>(*w, "btnClear")->isEnabled());
    EXPECT_TRUE(w->isVisible());
}

TEST_F(SiphonWindowTest, ExitAndTheCloseButtonCloseTheWindow)
{
    init(tmp.filePath(QStringLiteral("app")));
    TRecordingMessageSink sink;
    for (const char* name : {"btnExit", "suiImageButton5"}) {
        // A fresh window for each button, since the previous one has just been closed.
        auto w = window();
        ASSERT_TRUE(w->isVisible());
        QAbstractButton* button = w->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_FALSE(w->isVisible()) << name;
    }
}

// A form translation named in readData.sib is taken from the language folder only:
// a name that climbs out of it leaves the form in Chinese, as without a translation.
struct TSibName {
    // label names the test instance, name is written into readData.sib as the translation file,
    // and exportText is the Export button text expected with that name.
    const char* label;
    const char* name;
    const char* exportText;
};

// Lets gtest print the parameter by its file name in failure messages.
void PrintTo(const TSibName& name, std::ostream* out)
{
    *out << name.name;
}

// Reuses the window fixture, with one TSibName per instance.
class SiphonSibNames : public SiphonWindowTest, public ::testing::WithParamInterface<TSibName> { };

TEST_P(SiphonSibNames, TranslationComesFromTheLanguageFolderOnly)
{
    const QString app = tmp.filePath(QStringLiteral("app"));
    ASSERT_TRUE(QDir().mkpath(app + QStringLiteral("/Lang/forms")));
    ASSERT_TRUE(QDir().mkpath(tmp.filePath(QStringLiteral("elsewhere"))));
    const QString english = binDir() + QStringLiteral("/Lang/readData_en.qm");
    ASSERT_TRUE(QFile::exists(english)) << english.toStdString();
    // The same English translation inside the folder, in a folder below it, beside
    // the folder and outside the program folder.
    for (const QString& copy :
         {app + QStringLiteral("/Lang/readData_en.qm"), app + QStringLiteral("/Lang/forms/readData_en.qm"),
          app + QStringLiteral("/readData_en.qm"), tmp.filePath(QStringLiteral("elsewhere/readData_en.qm"))})
        ASSERT_TRUE(QFile::copy(english, copy)) << copy.toStdString();
    // The [Translations] entry keyed 2 names the parameter's file, written relative to the Lang
    // folder.
    WriteFile(app + QStringLiteral("/Lang/readData.sib"),
              QByteArray("[Translations]\n2=") + GetParam().name + QByteArray("\n"));
    init(app, "[Config]\nInterface=1\n[Language]\nActive=1\n");
    TRecordingMessageSink sink;
    auto w = window();
    EXPECT_TRUE(sink.shown.isEmpty());
    EXPECT_EQ(child<QPushButton>(*w, "btnExport")->text(), QString::fromUtf8(GetParam().exportText));
}

// Names that resolve inside Lang expect "&Export": for example, "forms/../readData_en.qm" resolves
// to Lang/readData_en.qm. Names that resolve outside it expect the Chinese "导出":
// "forms/../../readData_en.qm" resolves to app/readData_en.qm, beside Lang.
INSTANTIATE_TEST_SUITE_P(Names, SiphonSibNames,
                         ::testing::Values(TSibName{"InTheFolder", "readData_en.qm", "&Export"},
                                           TSibName{"InAFolderBelow", "forms/readData_en.qm", "&Export"},
                                           TSibName{"DownAndBackUp", "forms/../readData_en.qm", "&Export"},
                                           TSibName{"BesideTheFolder", "../readData_en.qm", "导出"},
                                           TSibName{"DownAndOut", "forms/../../readData_en.qm", "导出"},
                                           TSibName{"HereAndOut", "./../readData_en.qm", "导出"},
                                           TSibName{"OutsideTheProgram", "../../elsewhere/readData_en.qm", "导出"},
                                           TSibName{"TheParentItself", "..", "导出"}),
                         [](const ::testing::TestParamInfo<TSibName>& info) { return std::string(info.param.label); });

} // namespace
