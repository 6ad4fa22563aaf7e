// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The language table "Lang/Variables.lag" through its loader, in each of the three
// languages: whatever the file holds, every key gets a text of bounded length
// without a line break, and the texts the program fills with numbers take them.
#include "engine/core/TLanguageTexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

using namespace qlx;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A text without its "%1" makes Qt warn on every input; the warning is no finding.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir appDir;
    static const bool ready = QDir().mkpath(appDir.path() + QStringLiteral("/Lang"));
    if (!ready)
        std::abort();
    {
        QFile file(appDir.path() + QStringLiteral("/Lang/Variables.lag"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    for (int language = 0; language < 3; ++language) {
        LoadLanguageTexts(appDir.path() + u'/', language);
        TLanguageTexts& texts = LangTexts();
        for (const QString& key : LanguageTextKeys()) {
            const QString* text = LanguageTextByKey(texts, key);
            if (!text || text->size() > 255 || text->contains(u'\n'))
                std::abort();
        }
        (void)texts.UGrid_RowsCut.arg(100000);
        (void)texts.UGrid_SavedRows.arg(12);
        (void)texts.UImportRowsOutOfRange.arg(3);
    }
    ResetLanguageTexts();
    return 0;
}
