// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

namespace qlx {

// The texts that code builds (messages, captions set at run time). Each starts with
// its Chinese default and is replaced from the language table at start-up.
struct TLanguageTexts {
#define QLX_TEXT(key, chineseDefault) QString key = QString::fromUtf8(chineseDefault);
#include "uLanguageKeys.inc"
#undef QLX_TEXT
};

// The process's texts. Reset() brings back the built-in defaults.
TLanguageTexts& LangTexts();
void ResetLanguageTexts();

// Every key in load order, and access by key name (exact case) for the loader and tests.
const QStringList& LanguageTextKeys();
QString* LanguageTextByKey(TLanguageTexts& texts, const QString& key);

// Replaces the texts from AppDir + "Lang/Variables.lag" in the given language
// (0 Chinese, 1 English, 2 Russian). A missing file keeps the current texts; a key
// the present file lacks gets the empty text; an unknown index reads Chinese.
void LoadLanguageTexts(const QString& appDir, int languageIndex);

// Floors above the engine that keep texts of their own (the chart's caption
// prefixes) are told after every load and reset. Adding a listener twice adds it
// once. Texts are loaded on the main thread, so listeners are called there.
using TLanguageTextsListener = void (*)(const TLanguageTexts& texts);
void AddLanguageTextsListener(TLanguageTextsListener listener);

} // namespace qlx
