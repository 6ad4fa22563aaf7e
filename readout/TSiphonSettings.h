// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace qlx {

// Siphon's reading of the user's setup.ini.
struct TSiphonSettings {
    int InterfaceType = 1;
    int LanguageIndex = 0; // 0 Chinese, 1 English, 2 Russian
    int SkinIndex = 1;
    int ThemeIndex = 0; // [Config] Theme, the colour theme QLX's settings chose
    QString LanguageDir;
};

// Reads [Config] Interface, [Language] Active, [Config] Skin and Theme, works out the
// language folder and loads the language texts; the values also go to Globals().
// A file without [Config] Interface is a first start: interface 1 and Chinese.
TSiphonSettings LoadSettings();

// Dispatcher language of a language index: 0 -> 1 (Chinese), 2 -> 3 (Russian), any
// other -> 2 (English).
int SiphonDispatcherLanguage(int languageIndex);

} // namespace qlx
