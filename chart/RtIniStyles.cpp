// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RtIniStyles.h"

#include "RtComponentLookup.h"
#include "TRtStyles.h"

namespace qlx {

namespace {
// Appends a part to a key: "Title" and ".Size" make "Title.Size".
QString Sub(const QString& key, const char* part)
{
    return key + QLatin1String(part);
}
// Fonts here carry no character set; the key is kept for the stored layout.
constexpr int kDefaultCharset = 1;
} // namespace

void WriteFont(TRtIniList& ini, const QString& section, const QString& key, const QFont& font, TRtColor color)
{
    ini.WriteString(section, Sub(key, ".Name"), font.family());
    // The charset key is always written with the same constant and is never read back.
    ini.WriteInteger(section, Sub(key, ".Charset"), kDefaultCharset);
    // The colour goes out as its stored integer, so system colours are written as negative
    // numbers.
    ini.WriteInteger(section, Sub(key, ".Color"), color);
    ini.WriteInteger(section, Sub(key, ".Size"), font.pointSize());
    ini.WriteBool(section, Sub(key, ".Bold"), font.bold());
    ini.WriteBool(section, Sub(key, ".Italic"), font.italic());
    ini.WriteBool(section, Sub(key, ".Underline"), font.underline());
    ini.WriteBool(section, Sub(key, ".StrikeOut"), font.strikeOut());
}

void IniReadFont(const QStringList& strings, const QString& section, const QString& key, QFont& font, TRtColor& color)
{
    const QString family = IniReadString(strings, section, Sub(key, ".Name"), font.family());
    // An empty family, stored or defaulted, leaves the font's family as it is.
    if (!family.isEmpty())
        font.setFamily(family);
    // The colour is read into the caller's variable and keeps its value when the key is absent.
    color = IniReadInteger(strings, section, Sub(key, ".Color"), color);
    const int size = IniReadInteger(strings, section, Sub(key, ".Size"), font.pointSize());
    // A font sized in pixels has pointSize -1, which is also the default here, so its size is left
    // alone unless the ini holds a positive point size.
    if (size > 0)
        font.setPointSize(size);
    font.setBold(IniReadBool(strings, section, Sub(key, ".Bold"), font.bold()));
    font.setItalic(IniReadBool(strings, section, Sub(key, ".Italic"), font.italic()));
    font.setUnderline(IniReadBool(strings, section, Sub(key, ".Underline"), font.underline()));
    font.setStrikeOut(IniReadBool(strings, section, Sub(key, ".StrikeOut"), font.strikeOut()));
}

void WriteLineStyle(TRtIniList& ini, const QString& section, const QString& key, const TRtLineStyle& style)
{
    ini.WriteBool(section, Sub(key, ".Visible"), style.Visible());
    ini.WriteInteger(section, Sub(key, ".Color"), style.Color());
    ini.WriteInteger(section, Sub(key, ".Style"), style.Style());
    ini.WriteInteger(section, Sub(key, ".Width"), style.Width());
}

void IniReadLineStyle(const QStringList& strings, const QString& section, const QString& key, TRtLineStyle& style)
{
    // Each setter gets the stored value or, when the key is missing, the style's own current
    // value, so absent keys change nothing.
    style.SetVisible(IniReadBool(strings, section, Sub(key, ".Visible"), style.Visible()));
    style.SetColor(IniReadInteger(strings, section, Sub(key, ".Color"), style.Color()));
    const int penStyle = IniReadInteger(strings, section, Sub(key, ".Style"), style.Style());
    // A stored pen style outside the range of known styles is ignored and the current style is
    // kept.
    if (penStyle >= TRtLineStyle::psSolid && penStyle <= TRtLineStyle::psInsideFrame)
        style.SetStyle(static_cast<TRtPenStyle>(penStyle));
    style.SetWidth(IniReadInteger(strings, section, Sub(key, ".Width"), style.Width()));
}

void WriteAreaStyle(TRtIniList& ini, const QString& section, const QString& key, const TRtAreaStyle& style)
{
    ini.WriteBool(section, Sub(key, ".Visible"), style.Visible());
    ini.WriteInteger(section, Sub(key, ".Color"), style.Color());
    ini.WriteInteger(section, Sub(key, ".Style"), style.Style());
    // The key is spelled DrawXORed; the reader below uses the same spelling to find it.
    ini.WriteBool(section, Sub(key, ".DrawXORed"), style.DrawXOred());
}

void IniReadAreaStyle(const QStringList& strings, const QString& section, const QString& key, TRtAreaStyle& style)
{
    style.SetVisible(IniReadBool(strings, section, Sub(key, ".Visible"), style.Visible()));
    style.SetColor(IniReadInteger(strings, section, Sub(key, ".Color"), style.Color()));
    const int brushStyle = IniReadInteger(strings, section, Sub(key, ".Style"), style.Style());
    // Brush styles are range-checked the same way, keeping the current one when out of range.
    if (brushStyle >= TRtAreaStyle::bsSolid && brushStyle <= TRtAreaStyle::bsDiagCross)
        style.SetStyle(static_cast<TRtBrushStyle>(brushStyle));
    style.SetDrawXOred(IniReadBool(strings, section, Sub(key, ".DrawXORed"), style.DrawXOred()));
}

QObject* IniReadComponent(const QStringList& strings, const QString& section, const QString& key, QObject* defaultValue)
{
    const QString path = IniReadString(strings, section, key);
    // An empty path names no component and gives the default.
    if (path.isEmpty())
        return defaultValue;
    // A path that no longer resolves, such as a renamed window, also falls back to the default.
    QObject* found = FindComponentByPath(path);
    return found ? found : defaultValue;
}

} // namespace qlx
