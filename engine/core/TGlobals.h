// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "engine/sensors/SensorSlots.h"
#include "engine/sensors/TDataPool.h"

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace qlx {

// One channel's zero offset. Nothing in the program sets an entry (the table is only
// cleared), so every offset reads 0; the filter and the sensor strip still ask.
struct TZeroOffsetEntry {
    std::int32_t SensorID = 0;
    double Offset = 0.0;
    bool Valid = false;
};

// The paths, settings and module values of the running program. They are gathered
// here (rather than left as free globals) so that a test can build a fresh set in a
// temporary folder with TGlobalsScope.
struct TAppObjects;

struct TGlobals {
    TGlobals();
    ~TGlobals();
    TGlobals(const TGlobals&) = delete;
    TGlobals& operator=(const TGlobals&) = delete;

    // Folders, each with a trailing "/".
    QString AppDir;      // the program folder
    QString DataDir;     // the user folder, holds setup.ini
    QString TmpDir;      // DataDir + "_tmp/"
    QString LanguageDir; // AppDir + "Lang/<language folder>/"
    QString LanguageName;
    int StartLanguageIndex = 0; // read at module start (fonts follow it)
    int LanguageIndex = 0;      // read again by the settings load

    // Settings from setup.ini.
    std::uint8_t InterfaceType = 1;
    bool SmoothOn = false;
    bool SaveTempDataOn = false;
    int SkinIndex = 1;
    int ThemeIndex = 0; // [Config] Theme: 0 light, 1 dark, 2 high contrast
    bool QlxExpFlag = false;
    bool TabletMode = false;
    std::array<int, 256> PicShowTable{}; // index = sensor ID 1..255
    QString PackagePassword;             // [Config] PackagePassword
    QString LogoPassword;                // [Config] LogoPassword
    QString CodePage;                    // [Config] CodePage: bytes 128..255 of workbook XML

    // Values other parts of the program set and read.
    std::atomic<int> SamplingIndex{0};
    std::atomic<bool> StoredDataOpen{false};
    std::atomic<bool> CollectorModelFlag{false};
    std::atomic<bool> ReplayActive{false};
    QString CurrentVideoFile;
    std::uint8_t AskSaveBeforeStart = 0;
    bool RestartRequested = false;

    std::array<TZeroOffsetEntry, 6> ZeroOffsetTable{};

    // The sensor-slot table and the data pool between acquisition and columns. The
    // program-wide lock order is stated in LockOrder.h.
    TSensorIndicator SensorSlots;
    TDataPool DataPoolGlobal;

    // Raw values of the first two channels, kept when SaveTempData is set. Filled by
    // the acquisition thread, read on the main thread at Stop.
    std::mutex DebugLinesLock;
    QStringList DebugLinesCh1;
    QStringList DebugLinesCh2;

    // The objects that live for the whole process (see TAppObjects.h).
    std::unique_ptr<TAppObjects> Objects;

    QString SetupIniPath() const { return DataDir + QStringLiteral("setup.ini"); }
};

// The current set. There is always one: the program's own, or a test's scope.
TGlobals& Globals();

// Installs a fresh TGlobals for its lifetime (tests), restoring the previous one after.
class TGlobalsScope {
public:
    TGlobalsScope();
    ~TGlobalsScope();
    TGlobalsScope(const TGlobalsScope&) = delete;
    TGlobalsScope& operator=(const TGlobalsScope&) = delete;
    TGlobals& globals() { return *m_globals; }

private:
    std::unique_ptr<TGlobals> m_globals;
    TGlobals* m_previous;
};

// The built-in default of the package and logo archive password.
extern const char* const kDefaultPackagePassword;

// Module start: fixed formats, the folders (appDir and dataDir given by tests;
// empty means the program folder and the user's data location), the language index,
// the user folder with its copy of setup.ini, and the temporary folder.
void InitGlobalPaths(const QString& appDir = QString(), const QString& dataDir = QString());
// Module end: deletes the temporary folder and clears paths and texts.
void ReleaseGlobalPaths();

// Reads [config] ExitRunQLX from the user's setup.ini and writes it back as false.
bool ReadAndClearRestartFlag();
// [Language] Active of the user's setup.ini, default 0.
int ReadLanguageIndex();
QString LanguageName(int index);
QString LanguageFolder(int index);

// Step 4 of creating the application objects: the settings table of setup.ini.
void ReadSettings();

QString SkinName(int index);
// 0x00BBGGRR of the current skin's background.
std::uint32_t SkinBackgroundColor();
std::uint32_t SkinBackgroundColor(int skinIndex);
// Font character set for forms: 0, or 204 (Cyrillic) for Russian.
int FontCharset();

// False with the message when the name reads as a number.
bool CheckVarNameNotNumber(const QString& name, QString& message);

double ChannelZeroOffset(int channel);
// Keeps an entry only while its channel still holds the sensor it was made for.
bool CheckZeroOffsetEntry(int channel, std::int32_t currentSensorId);
void ClearZeroOffsets();

// Writes the restart keys; used before starting the program again.
void WriteRestartKeys(bool qlxExpFlag);

} // namespace qlx
