// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings and definition files, each through the program's own readers and the
// typed reads they do. The first byte chooses the file, the rest is its content:
//   0 setup.ini      the language choice, the language folder and the settings
//   1 History.ini    the recent experiments the start window lists
//   2 Sensors.ini    the calibration points read when a collector reports sensors
//   3 GDM.ini        the photogate kinds named in the file, made and fed edges
//   4 ZD.ini         the rotation kinds named in the file, made and fed readings
//   5 GDMWizard.INI  the photogate wizard's pages built for every type
//   6 default.sib    the form translations of the three languages
#include "tests/fuzz/support/FuzzApp.h"

#include "base/TIniFile.h"
#include "engine/acquisition/ISensorLibrary.h"
#include "engine/acquisition/TFilter.h"
#include "engine/calc/TGDMCalculator.h"
#include "engine/calc/TGDMManager.h"
#include "engine/calc/TZDCalculators.h"
#include "engine/core/TGlobals.h"
#include "engine/device/TQLX_Ver35ProtocolParser.h"
#include "engine/sensors/TSensorLibraryAdapter.h"
#include "engine/startup/TAppObjects.h"
#include "ui/TdmLanguages.h"
#include "ui/dialogs/TFrmGdmConfig.h"
#include "ui/main/TRecentHistory.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace qlx;

namespace {

// The sections a file holds, at most a few, so that one input stays quick.
constexpr int kMaxSections = 8;

QString languageDir()
{
    return Globals().LanguageDir;
}

// Writes the file and gives back what it held, to be put back afterwards.
struct TFileSwap {
    QString path;
    QByteArray before;
    bool existed = false;
    TFileSwap(QString file, const QByteArray& content)
        : path(std::move(file))
    {
        QFile old(path);
        existed = old.open(QIODevice::ReadOnly);
        if (existed)
            before = old.readAll();
        write(content);
    }
    ~TFileSwap()
    {
        if (existed)
            write(before);
        else
            QFile::remove(path);
    }
    void write(const QByteArray& content) const
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(content);
    }
};

void setupIni(const QByteArray& content)
{
    const QString appDir = Globals().AppDir;
    TGlobalsScope scope;
    TGlobals& g = scope.globals();
    g.AppDir = appDir;
    g.DataDir = qlxfuzz::FuzzApp().root.path() + QStringLiteral("/setup-data/");
    QDir().mkpath(g.DataDir);
    TFileSwap file(g.SetupIniPath(), content);
    const int index = ReadLanguageIndex();
    const QString name = LanguageName(index);
    const QString folder = LanguageFolder(index);
    if (!folder.startsWith(appDir + QStringLiteral("Lang/")) || !folder.endsWith(u'/'))
        std::abort();
    ReadSettings();
    (void)name;
    (void)SkinName(g.SkinIndex);
    (void)SensorLibraryPath();
    (void)ReadAndClearRestartFlag();
}

void historyIni(const QByteArray& content)
{
    TFileSwap file(Globals().DataDir + QStringLiteral("History.ini"), content);
    TRecentHistory history(file.path);
    for (const TRecentHistory::Entry& entry : history.Load()) {
        if (!QFileInfo(entry.Path).isFile())
            std::abort();
        (void)TRecentHistory::KindOf(entry.Path);
        (void)TRecentHistory::Storable(entry.Path);
    }
}

// Sensor IDs named by the file's "SensorN" sections.
QList<int> sensorIds(const TIniFile& ini)
{
    QList<int> ids;
    for (const QString& section : ini.ReadSections()) {
        bool ok = false;
        const int id = section.mid(6).toInt(&ok);
        if (section.startsWith(QLatin1String("Sensor"), Qt::CaseInsensitive) && ok && id > 0 && id < 256 &&
            !ids.contains(id))
            ids.append(id);
        if (ids.size() == 4 * 2)
            break;
    }
    return ids;
}

void sensorsIni(const QByteArray& content)
{
    TFileSwap file(languageDir() + QStringLiteral("Sensors.ini"), content);
    const TIniFile ini(file.path);
    QList<int> ids = sensorIds(ini);
    ids.append(1);
    TQLX_Ver35ProtocolParser parser;
    // Sensor reports of four channels each, the IDs where the collector puts them.
    for (qsizetype first = 0; first < ids.size(); first += 4) {
        std::array<std::uint8_t, kProtocolReportSize> report{};
        report[1] = 0x83;
        for (int c = 0; c < 4 && first + c < ids.size(); ++c)
            report[2 + 15 * c] = static_cast<std::uint8_t>(ids[first + c]);
        parser.FeedPacket(TReport(report));
    }
    for (const TSensorInfo& entry : parser.SensorInfoList())
        if (entry.TransPointCount < 0 || entry.TransPointCount > kMaxTransPoints)
            std::abort();
    // What the acquisition and the import read for each sensor.
    for (const int id : ids) {
        const QString section = QStringLiteral("Sensor%1").arg(id);
        (void)ini.ReadInteger(section, QStringLiteral("MaxVal"), 3);
        (void)ini.ReadInteger(section, QStringLiteral("MinVal"), 0);
    }
}

void gdmIni(const QByteArray& content)
{
    TFileSwap file(languageDir() + QStringLiteral("GDM.ini"), content);
    const TIniFile ini(file.path);
    int made = 0;
    for (const QString& section : ini.ReadSections()) {
        std::unique_ptr<TGDMCalculator> calc;
        try {
            calc = CreateGDMCalculator(section);
        } catch (const std::exception&) {
            continue;
        }
        for (int i = 0; i < calc->ParamCount(); ++i)
            (void)calc->GetParam(i);
        // Edges on both gates, as a ball or a card crossing them.
        double value = 0;
        for (int k = 0; k < 12; ++k) {
            double time = 1000.0 * k;
            calc->FeedEvent(time, static_cast<std::uint8_t>((k + 1) % 2), static_cast<std::uint8_t>((k / 2) % 2),
                            value);
        }
        if (++made == kMaxSections)
            break;
    }
}

void zdIni(const QByteArray& content)
{
    TFileSwap file(languageDir() + QStringLiteral("ZD.ini"), content);
    const TIniFile ini(file.path);
    int made = 0;
    for (const QString& section : ini.ReadSections()) {
        std::unique_ptr<TZDCalculator> calc;
        try {
            calc = CreateZDCalculator(section);
        } catch (const std::exception&) {
            continue;
        }
        double out = 0;
        for (int k = 0; k < 8; ++k) {
            double reading = 4.0 * k;
            calc->FeedReading(reading, out);
        }
        if (++made == kMaxSections)
            break;
    }
}

void gdmWizardIni(const QByteArray& content)
{
    TFileSwap file(GdmWizardIniPath(languageDir()), content);
    TAppObjects& app = App();
    TGDMManager manager(app.SensorAdapter.get());
    const TDllSensorLibrary sensors(app.SensorDll.get());
    TFrmGdmConfig wizard(manager, *app.GlobalFilter, sensors);
    wizard.SetGateChooser([](int& a, int& b) {
        a = 1;
        b = 2;
        return true;
    });
    for (QAbstractButton* test : wizard.TestTypeGroup()->buttons()) {
        test->click();
        for (QAbstractButton* expr : wizard.ExprTypeGroup()->buttons()) {
            expr->click();
            if (!wizard.NextFromTypes())
                continue;
            for (QCheckBox* box : wizard.QuantityBoxes())
                box->setChecked(true);
            if (wizard.NextFromQuantities())
                wizard.Back();
            wizard.Back();
        }
    }
}

void sibFile(const QByteArray& content)
{
    TFileSwap file(Globals().AppDir + QStringLiteral("Lang/default.sib"), content);
    TdmLanguages languages;
    for (int language = 1; language <= 3; ++language)
        languages.SetActiveLanguage(language);
    languages.SetActiveLanguage(1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static qlxfuzz::TFuzzApp& app = qlxfuzz::FuzzApp();
    (void)app;
    if (size == 0)
        return 0;
    const QByteArray content(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    switch (data[0] % 7) {
    case 0:
        setupIni(content);
        break;
    case 1:
        historyIni(content);
        break;
    case 2:
        sensorsIni(content);
        break;
    case 3:
        gdmIni(content);
        break;
    case 4:
        zdIni(content);
        break;
    case 5:
        gdmWizardIni(content);
        break;
    default:
        sibFile(content);
        break;
    }
    QCoreApplication::processEvents();
    return 0;
}
