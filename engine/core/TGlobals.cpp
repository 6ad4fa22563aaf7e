// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TGlobals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>

#include "TLanguageTexts.h"
#include "TTmpFolderUse.h"
#include "base/ShownNumber.h"
#include "base/TIniFile.h"
#include "engine/startup/TAppObjects.h"
#include "uPubFunction.h"

namespace qlx {

// Fallback for both PackagePassword and LogoPassword in ReadSettings when setup.ini has no value
// of its own.
const char* const kDefaultPackagePassword = "80264hjkmv";

namespace {

// The program's own set, built on first use and returned whenever no TGlobalsScope is active.
TGlobals& programGlobals()
{
    static TGlobals globals;
    return globals;
}

// Set by the innermost live TGlobalsScope; null means Globals() falls back to programGlobals().
TGlobals* g_current = nullptr;

// Turns native separators into "/" and adds one trailing "/" when absent, so "C:\qlx" becomes
// "C:/qlx/" while "/opt/qlx/" stays as it is.
QString withSlash(QString path)
{
    path = QDir::fromNativeSeparators(path);
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

} // namespace

// The separator lambda captures nothing and calls Globals() on each use, so it goes on working
// after this set is destroyed; LanguageIndex 2 gives ',' and any other gives '.'.
TGlobals::TGlobals()
    : Objects(std::make_unique<TAppObjects>())
{
    // Numbers on screen, the chart's own among them, follow the language of whichever
    // globals are current.
    SetShownDecimalSeparatorSource([] { return Globals().LanguageIndex == 2 ? QChar(u',') : QChar(u'.'); });
}

TGlobals::~TGlobals() = default;

TGlobals& Globals()
{
    return g_current ? *g_current : programGlobals();
}

// Scopes nest, each keeping the set that was current before it, so they have to end in reverse
// order of creation for the restore to be right.
TGlobalsScope::TGlobalsScope()
    : m_globals(std::make_unique<TGlobals>())
    , m_previous(g_current)
{
    g_current = m_globals.get();
}

TGlobalsScope::~TGlobalsScope()
{
    g_current = m_previous;
}

void InitGlobalPaths(const QString& appDir, const QString& dataDir)
{
    // Every text-number conversion relies on "." and the fixed date format, never the
    // user's locale.
    QLocale::setDefault(QLocale::c());

    TGlobals& g = Globals();
    g.AppDir = withSlash(appDir.isEmpty() ? QCoreApplication::applicationDirPath() : appDir);
    g.DataDir = withSlash(dataDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                                  QStringLiteral("/qlx")
                                            : dataDir);
    // DataDir already ends in "/", so the temporary folder lies inside it:
    // "/home/u/.local/share/qlx/" gives "/home/u/.local/share/qlx/_tmp/". DataDir also has to be
    // set before SetupIniPath() is used below.
    g.TmpDir = g.DataDir + QStringLiteral("_tmp/");

    // Read before setup.ini is copied, so a first run reads index 0.
    g.StartLanguageIndex = ReadLanguageIndex();
    g.LanguageIndex = g.StartLanguageIndex;
    g.LanguageName = LanguageName(g.StartLanguageIndex);
    g.LanguageDir = LanguageFolder(g.StartLanguageIndex);

    QDir().mkpath(g.DataDir);
    const QString shipped = g.AppDir + QStringLiteral("setup.ini");
    const QString user = g.SetupIniPath();
    // Copied only when the user has none, so an existing user copy keeps its settings.
    if (QFile::exists(shipped) && !QFile::exists(user))
        QFile::copy(shipped, user);
    QDir().mkpath(g.TmpDir);
}

void ReleaseGlobalPaths()
{
    TGlobals& g = Globals();
    // Another running QLX of this user may still use the folder.
    if (!g.TmpDir.isEmpty() && !TTmpFolderUse::InUse(g.TmpDir))
        DeleteFolder(g.TmpDir);
    g.AppDir.clear();
    g.DataDir.clear();
    g.TmpDir.clear();
    g.LanguageDir.clear();
    g.LanguageName.clear();
    ResetLanguageTexts();
}

bool ReadAndClearRestartFlag()
{
    TIniFile ini(Globals().SetupIniPath());
    const bool flag = ini.ReadBool(QStringLiteral("config"), QStringLiteral("ExitRunQLX"), false);
    // Clearing right after reading makes the flag count for one start only: a restart written by
    // WriteRestartKeys is seen once, and the next start reads false.
    ini.WriteBool(QStringLiteral("config"), QStringLiteral("ExitRunQLX"), false);
    return flag;
}

int ReadLanguageIndex()
{
    // "Setup.ini" and "setup.ini" were one file on Windows installations; here they
    // would be two, so every reader uses the one name.
    return TIniFile(Globals().SetupIniPath()).ReadInteger(QStringLiteral("Language"), QStringLiteral("Active"), 0);
}

QString LanguageName(int index)
{
    const QString names =
        TIniFile(Globals().SetupIniPath())
            .ReadString(QStringLiteral("Language"), QStringLiteral("Name"), QStringLiteral("Chinese"));
    const QStringList items = names.split(u'|');
    // Names are "|"-separated in index order: with "Chinese|English|Russian", index 2 gives
    // "Russian"; with the default "Chinese" alone, every index but 0 gives an empty name.
    return index >= 0 && index < items.size() ? items[index] : QString();
}

QString LanguageFolder(int index)
{
    const TGlobals& g = Globals();
    const QString direct =
        TIniFile(g.SetupIniPath()).ReadString(QStringLiteral("Language"), QStringLiteral("Direct"), QString());
    const QStringList items = direct.isEmpty() ? QStringList() : direct.split(u'|');
    // The 16-bit cast makes a negative index such as -1 read as 65535, past any list, so it falls
    // to the CHS folder just as an index beyond the list or an empty Direct value does.
    const auto unsignedIndex = static_cast<std::uint16_t>(index);
    if (unsignedIndex < items.size())
        return g.AppDir + QStringLiteral("Lang/") + items[unsignedIndex] + u'/';
    return g.AppDir + QStringLiteral("Lang/CHS/");
}

void ReadSettings()
{
    TGlobals& g = Globals();
    TIniFile ini(g.SetupIniPath());
    const QString config = QStringLiteral("Config");
    g.SmoothOn = ini.ReadBool(config, QStringLiteral("Smooth"), false);
    g.SaveTempDataOn = ini.ReadBool(config, QStringLiteral("SaveTempData"), false);
    g.InterfaceType = static_cast<std::uint8_t>(ini.ReadInteger(config, QStringLiteral("Interface"), 1));
    // Read again here and narrowed to 8 bits, so an Active of 258 would become 2.
    g.LanguageIndex =
        static_cast<std::uint8_t>(ini.ReadInteger(QStringLiteral("Language"), QStringLiteral("Active"), 0));
    g.SkinIndex = ini.ReadInteger(config, QStringLiteral("Skin"), 1);
    g.ThemeIndex = ini.ReadInteger(config, QStringLiteral("Theme"), 0);
    g.QlxExpFlag = ini.ReadBool(config, QStringLiteral("QlxExp"), false);
    // Cleared as soon as it is read, so a value written by WriteRestartKeys holds for one start.
    ini.WriteBool(config, QStringLiteral("QlxExp"), false);
    g.TabletMode = ini.ReadBool(config, QStringLiteral("Tablet"), false);
    g.PackagePassword =
        ini.ReadString(config, QStringLiteral("PackagePassword"), QString::fromLatin1(kDefaultPackagePassword));
    g.LogoPassword =
        ini.ReadString(config, QStringLiteral("LogoPassword"), QString::fromLatin1(kDefaultPackagePassword));
    g.CodePage = ini.ReadString(config, QStringLiteral("CodePage"), QStringLiteral("936"));
    // Slot 0 is never read and stays 0; slots 1..255 come from [PICShow] keyed by sensor ID, with
    // 0 for a missing key.
    g.PicShowTable.fill(0);
    for (int id = 1; id <= 255; ++id)
        g.PicShowTable[id] = ini.ReadInteger(QStringLiteral("PICShow"), QString::number(id), 0);
}

QString SkinName(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("Office2007Black");
    case 2:
        return QStringLiteral("Office2007Green");
    case 3:
        return QStringLiteral("Office2007Pink");
    case 4:
        return QStringLiteral("Office2007Silver");
    default:
        return QStringLiteral("Office2007Blue");
    }
}

std::uint32_t SkinBackgroundColor(int skinIndex)
{
    // Black and Silver share one background; index 1 and unknown indexes take the same default
    // branch as SkinName's blue.
    switch (skinIndex) {
    case 0:
    case 4:
        return 0xF2F1F0;
    case 2:
        return 0xE5EFDE;
    case 3:
        return 0xE2DEEE;
    default:
        return 0xFFEFE3;
    }
}

std::uint32_t SkinBackgroundColor()
{
    return SkinBackgroundColor(Globals().SkinIndex);
}

int FontCharset()
{
    // Uses StartLanguageIndex, which in this file only InitGlobalPaths sets, so a later
    // ReadSettings does not change the result; 2 or above gives 204.
    return Globals().StartLanguageIndex >= 2 ? 204 : 0;
}

bool CheckVarNameNotNumber(const QString& name, QString& message)
{
    message.clear();
    // Decimal numbers only: words such as "inf" or "nan" are fine variable names.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    // The name is trimmed first: " 42 ", "-3.5e2", ".5" and "1." are rejected, while "0x10", "1e"
    // and "inf" pass.
    if (number.match(name.trimmed()).hasMatch()) {
        message = LangTexts().UVarNameNotAllNumber;
        return false;
    }
    return true;
}

double ChannelZeroOffset(int channel)
{
    // Channels 1 to 6 map to slots 0 to 5; any other channel reads offset 0.
    if (channel < 1 || channel > 6)
        return 0.0;
    const TZeroOffsetEntry& e = Globals().ZeroOffsetTable[channel - 1];
    return e.Valid ? e.Offset : 0.0;
}

bool CheckZeroOffsetEntry(int channel, std::int32_t currentSensorId)
{
    if (channel < 1 || channel > 6)
        return false;
    TZeroOffsetEntry& e = Globals().ZeroOffsetTable[channel - 1];
    // An entry with SensorID 0 never matches; like an entry made for another sensor, it is reset
    // to the default and reported false.
    if (e.SensorID != 0 && e.SensorID == currentSensorId)
        return e.Valid;
    e = TZeroOffsetEntry{};
    return false;
}

void ClearZeroOffsets()
{
    Globals().ZeroOffsetTable.fill(TZeroOffsetEntry{});
}

void WriteRestartKeys(bool qlxExpFlag)
{
    TIniFile ini(Globals().SetupIniPath());
    ini.WriteBool(QStringLiteral("config"), QStringLiteral("ExitRunQLX"), true);
    ini.WriteBool(QStringLiteral("Config"), QStringLiteral("QlxExp"), qlxExpFlag);
}

} // namespace qlx
