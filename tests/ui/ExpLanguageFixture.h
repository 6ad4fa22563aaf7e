// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The experiment window in one of the program's languages, with the windows' own
// translations installed before it is built, as the program does at start-up.

#include "ExpWindowFixture.h"
#include "ui/TdmLanguages.h"

namespace qlxtest {

class ExpLanguageTest : public ExpWindowTest {
protected:
    void TearDown() override
    {
        window.reset();
        languages.reset();
        ExpWindowTest::TearDown();
    }

    // The program's start-up in language `language` (0 Chinese, 1 English,
    // 2 Russian) against the emulator, then a new experiment window.
    void openInLanguage(int language, const QStringList& emulatorArgs)
    {
        const QByteArray setup =
            QStringLiteral("[Config]\r\nInterface=2\r\n[Language]\r\nActive=%1\r\nName=%2\r\nDirect=CHS|ENG|RUS\r\n")
                .arg(language)
                .arg(QString::fromUtf8("\u4e2d\u6587|English|\u0420\u0443\u0441\u0441\u043a\u0438\u0439"))
                .toUtf8();
        ASSERT_TRUE(emulator.Start(emulatorArgs));
        qputenv("PORTLINK_SERIAL_PORT", emulator.Path().toLocal8Bit());
        QFile file(Globals().SetupIniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(setup);
        file.close();
        ASSERT_EQ(InitApplicationObjects(), TStartupResult::Ready);
        ASSERT_EQ(Globals().LanguageIndex, language);
        languages = std::make_unique<TdmLanguages>();
        languages->SetActiveLanguage(TdmLanguages::DispatcherLanguage(language));
        window = std::make_unique<TfMainExp>();
        window->resize(1100, 700);
        window->show();
        window->Setup();
        ASSERT_TRUE(CurrentWorkBook());
        ASSERT_TRUE(pumpUntil([&] { return !CurrentWorkBook()->Columns().GetColumnList().empty(); }, 5000));
    }

    std::unique_ptr<TdmLanguages> languages;
};

} // namespace qlxtest
