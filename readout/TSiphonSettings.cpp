// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TSiphonSettings.h"

#include "base/TIniFile.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"

namespace qlx {

TSiphonSettings LoadSettings()
{
    TGlobals& g = Globals();
    const TIniFile ini(g.SetupIniPath());
    TSiphonSettings s;
    // -1 marks a missing key.
    s.InterfaceType = ini.ReadInteger(QStringLiteral("Config"), QStringLiteral("Interface"), -1);
    s.LanguageIndex = ini.ReadInteger(QStringLiteral("Language"), QStringLiteral("Active"), -1);
    s.SkinIndex = ini.ReadInteger(QStringLiteral("Config"), QStringLiteral("Skin"), 1);
    s.ThemeIndex = ini.ReadInteger(QStringLiteral("Config"), QStringLiteral("Theme"), 0);
    // A first start also forces Chinese, even when [Language] Active holds a value.
    if (s.InterfaceType == -1) {
        s.InterfaceType = 1;
        s.LanguageIndex = 0;
    }
    // No language chosen yet is the program's own language, not a table of blanks.
    if (s.LanguageIndex == -1)
        s.LanguageIndex = 0;
    // The folder follows the final index, so it is worked out only after both defaults have been
    // applied.
    s.LanguageDir = LanguageFolder(s.LanguageIndex);

    // Globals keeps the interface type as a byte.
    g.InterfaceType = static_cast<std::uint8_t>(s.InterfaceType);
    g.LanguageIndex = s.LanguageIndex;
    g.SkinIndex = s.SkinIndex;
    g.ThemeIndex = s.ThemeIndex;
    g.LanguageDir = s.LanguageDir;
    // The texts are loaded once the language index is final.
    LoadLanguageTexts(g.AppDir, s.LanguageIndex);
    return s;
}

int SiphonDispatcherLanguage(int languageIndex)
{
    // For example, index 1 and any unknown index such as 7 both give 2.
    switch (languageIndex) {
    case 0:
        return 1;
    case 2:
        return 3;
    default:
        return 2;
    }
}

} // namespace qlx
