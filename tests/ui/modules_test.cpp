// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The modules loaded on first use: they are found beside the program and give what
// they offer; when one is missing, every action that needs it says so (naming it)
// and the window stays usable.

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include "chartview/frame/TLinePlayer.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/workbook/TLayoutPanelInfo.h"
#include "tests/support/TestSupport.h"
#include "ui/media/TMediaPanels.h"
#include "ui/report/uReportServices.h"
#include "widgets/IMediaModule.h"
#include "widgets/IPrintModule.h"
#include "widgets/TModuleLoader.h"

#include <functional>

using namespace qlx;

namespace {

// Returns null when w has no push button with that object name, so each call below that
// dereferences the result depends on the panel having created that button.
QPushButton* button(QWidget& w, const char* name)
{
    return w.findChild<QPushButton*>(QString::fromLatin1(name));
}

TEST(Modules, AreFoundBesideTheProgramAndLoad)
{
    // why receives the loader's reason when a module cannot be loaded, and it is printed only if
    // an expectation fails.
    QString why;
    EXPECT_NE(MediaModule(&why), nullptr) << why.toStdString();
    EXPECT_NE(PrintModule(&why), nullptr) << why.toStdString();
    // Two lookups return the same pointer, so the module is loaded on the first call and the same
    // instance is handed out afterwards.
    EXPECT_EQ(MediaModule(nullptr), MediaModule(nullptr)) << "loaded once, kept";
}

// One row of the missing-module table: name becomes the test's suffix through the instantiation's
// name generator, and module is the text that the single message must equal and contain.
struct MissingCase {
    const char* name;
    const char* module;
    // Does what needs the module; answers whether the action still worked
    // (it must not: the module is missing).
    std::function<bool(QTemporaryDir&)> act;
};

// Without this, gtest would print the case as its raw bytes, which include a std::function;
// printing only the name keeps failure output readable.
void PrintTo(const MissingCase& c, std::ostream* os)
{
    *os << c.name;
}

class MissingModule : public ::testing::TestWithParam<MissingCase> {
protected:
    // Both the data folder and the module folder point at the empty temporary folder, so no module
    // can be found; the ASSERT stops the test before any path is set if the folder could not be
    // created.
    void SetUp() override
    {
        ASSERT_TRUE(empty.isValid());
        Globals().DataDir = empty.path() + QLatin1Char('/');
        SetModuleFolder(empty.path());
    }
    // Clearing the override lets later tests find the modules beside the program again.
    void TearDown() override { SetModuleFolder(QString()); }
    QTemporaryDir empty;
    // Members are destroyed in reverse order, so scope goes before the temporary folder is
    // removed.
    TGlobalsScope scope;
};

TEST_P(MissingModule, TheActionSaysSoAndNothingBreaks)
{
    const MissingCase& c = GetParam();
    // The sink collects every message shown while act runs; exactly one must appear, and it must
    // be ModuleMissingText for this case's module.
    TRecordingMessageSink sink;
    EXPECT_FALSE(c.act(empty));
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].text, ModuleMissingText(QString::fromLatin1(c.module)));
    EXPECT_TRUE(sink.shown[0].text.contains(QString::fromLatin1(c.module)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MissingModule,
    ::testing::Values(MissingCase{"video_play", "qlxmedia",
                                  [](QTemporaryDir& dir) {
                                      // An empty file named clip.avi is created so that SetFile is
                                      // given an existing file. Clicking start then needs the
                                      // media module. Because the module is missing, the start
                                      // button must become enabled again within 2 s, and the
                                      // negation turns that into "did not work".
                                      TLayoutPanelInfo record;
                                      record.Name = QStringLiteral("pl_2_1");
                                      TFLayoutVideoPanel panel(nullptr, record);
                                      const QString movie = dir.filePath(QStringLiteral("clip.avi"));
                                      QFile(movie).open(QIODevice::WriteOnly);
                                      panel.SetFile(movie);
                                      button(panel, "btnStart")->click();
                                      // Back to stopped: playing can be tried again.
                                      return !QTest::qWaitFor([&] { return button(panel, "btnStart")->isEnabled(); },
                                                              2000);
                                  }},
                      MissingCase{"capture_start", "qlxmedia",
                                  [](QTemporaryDir&) {
                                      // If the stop button is still disabled after start is
                                      // clicked, capture never began.
                                      TLayoutPanelInfo record;
                                      record.Name = QStringLiteral("pl_1_2");
                                      TFLayoutCapturePanel panel(nullptr, record);
                                      button(panel, "StartButton")->click();
                                      return button(panel, "StopButton")->isEnabled();
                                  }},
                      MissingCase{"line_sound", "qlxmedia",
                                  [](QTemporaryDir&) {
                                      // Play gets 100 samples of 0.5. When Missing() is not empty,
                                      // the lambda passes it to ShowWarning, which is how this
                                      // case's one message reaches the sink. Either Play's result
                                      // or Playing() counts as the action having worked.
                                      TLinePlayer player;
                                      const bool played = player.Play(std::vector<float>(100, 0.5f));
                                      if (!player.Missing().isEmpty())
                                          ShowWarning(player.Missing());
                                      return played || player.Playing();
                                  }},
                      MissingCase{"print_report", "qlxprint",
                                  [](QTemporaryDir&) {
                                      // The document is printed with no parent widget, and Print's
                                      // return value is the case's answer.
                                      QTextDocument document(QStringLiteral("报告"));
                                      return ReportPrinter().Print(nullptr, document, QStringLiteral("r"));
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// The message reads in each language of the program, naming the module.
TEST(Modules, MissingMessageIsInEachLanguage)
{
    QStringList texts;
    // For each language 0, 1 and 2, the text must contain the module name, have its %1 placeholder
    // filled, and differ from every earlier text, so no language falls back to another language's
    // text.
    for (int language : {0, 1, 2}) {
        LoadLanguageTexts(qlxtest::sourceDir() + QStringLiteral("/resources/"), language);
        const QString text = ModuleMissingText(QStringLiteral("qlxmedia"));
        EXPECT_TRUE(text.contains(QStringLiteral("qlxmedia"))) << language;
        EXPECT_FALSE(text.contains(QStringLiteral("%1"))) << language;
        EXPECT_FALSE(texts.contains(text)) << language;
        texts << text;
    }
    // Restores the default texts so later tests do not see the last language loaded.
    ResetLanguageTexts();
    // Language 1 is checked for an English word and language 2 for a Russian phrase.
    EXPECT_TRUE(texts[1].contains(QStringLiteral("missing")));
    EXPECT_TRUE(texts[2].contains(QStringLiteral("не найден")));
}

} // namespace
