// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Feeds arbitrary text to the chart's ini-text readers and number extraction.
// Readers may only raise the conversion error; a key written into a section must
// read back unchanged whatever the text around it holds.
#include "chart/math/RtHelpers.h"
#include "chart/math/RtMessages.h"
#include "chart/math/TRtIniList.h"

#include <cstdint>
#include <cstdlib>

using namespace qlx;

namespace {

void ReadAll(const QStringList& lines, const QString& section, const QString& key)
{
    (void)IniReadString(lines, section, key, QStringLiteral("d"));
    (void)IniReadInteger(lines, section, key, 0);
    (void)IniReadBool(lines, section, key, false);
    (void)IniReadFloat(lines, section, key, 0.0);
    try {
        TRtRealArray values(2);
        IniReadFloats(lines, section, key, 4, values);
        double x = 0, y = 0;
        IniReadPoint(lines, section, key, x, y);
    } catch (const EConvertError&) { }
}

bool Plain(const QString& s)
{
    return !s.contains(QChar(0)) && !s.contains(QLatin1Char('\n')) && !s.contains(QLatin1Char('\r'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TRtIniList ini;
    ini.SetText(text);

    // Names taken from the text itself so that they meet its sections and keys.
    QString section = QStringLiteral("S");
    QString key = QStringLiteral("K");
    for (const QString& line : ini.Lines()) {
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) && line.size() > 2)
            section = line.mid(1, line.size() - 2);
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && !line.startsWith(QLatin1Char('[')))
            key = line.left(eq);
    }
    ReadAll(ini.Lines(), section, key);
    ReadAll(ini.Lines(), QStringLiteral("S"), QStringLiteral("K"));

    // Extraction must make progress or stop with the conversion error.
    QString rest = text;
    for (int guard = 0; !rest.isEmpty(); ++guard) {
        if (guard > text.size() + 1)
            std::abort();
        try {
            (void)ExtractFloat(rest);
        } catch (const EConvertError&) {
            break;
        }
    }
    (void)IsNumberText(text);
    QString integer = text;
    try {
        (void)ExtractInteger(integer);
    } catch (const EConvertError&) { }

    const QString value = text.left(40);
    if (Plain(value) && Plain(section) && Plain(key) && !key.startsWith(QLatin1Char('['))) {
        ini.WriteString(section, key, value);
        if (IniReadString(ini.Lines(), section, key, QStringLiteral("<none>")) != value)
            std::abort();
        ini.WriteFloat(section, key, size * 0.37);
        if (IniReadFloat(ini.Lines(), section, key, -1) != std::stod(FloatToIniText(size * 0.37).toStdString()))
            std::abort();
    }
    ini.EraseSection(section);
    return 0;
}
