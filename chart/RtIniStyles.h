// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RtColors.h"
#include "chart/math/TRtIniList.h"

#include <QFont>

namespace qlx {

class TRtAreaStyle;
class TRtLineStyle;

// The ini forms of fonts, styles and component references, which need the
// drawing side of the chart. A font is eight keys (key.Name, .Charset, .Color,
// .Size, .Bold, .Italic, .Underline, .StrikeOut); a line style four (key.Visible,
// .Color, .Style, .Width); an area style four (key.Visible, .Color, .Style,
// .DrawXORed). Readers default every key to the current value.
void WriteFont(TRtIniList& ini, const QString& section, const QString& key, const QFont& font, TRtColor color);
void IniReadFont(const QStringList& strings, const QString& section, const QString& key, QFont& font, TRtColor& color);
void WriteLineStyle(TRtIniList& ini, const QString& section, const QString& key, const TRtLineStyle& style);
void IniReadLineStyle(const QStringList& strings, const QString& section, const QString& key, TRtLineStyle& style);
void WriteAreaStyle(TRtIniList& ini, const QString& section, const QString& key, const TRtAreaStyle& style);
void IniReadAreaStyle(const QStringList& strings, const QString& section, const QString& key, TRtAreaStyle& style);
// The component at the stored path; the default when the key is missing or empty
// or nothing has that path.
QObject* IniReadComponent(const QStringList& strings, const QString& section, const QString& key,
                          QObject* defaultValue);

} // namespace qlx
