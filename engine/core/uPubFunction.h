// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>

#include "base/EConvertError.h"

namespace qlx {

// Seconds between samples for a sampling-interval index 0..19 (1.25 ms .. 3600 s);
// any other index gives 0.1.
double SamplingIntervalSeconds(int index);
// The same interval in whole microseconds (exact for every index), for time keys.
std::int64_t SamplingIntervalMicroseconds(int index);

// The whole device from position 0 as base64 text with CR LF after every 76 characters.
QString StreamToBase64(QIODevice& stream);
// Decodes base64 text (line breaks ignored) into the stream, which ends at position 0.
// Returns false for text that is not base64.
bool Base64ToStream(const QString& text, QIODevice& stream);

// destination[i] := the two hex digits at text positions 2i, 2i+1, for every byte of
// the destination (lastIndex 0) or for bytes 0..lastIndex. Throws EConvertError for a
// pair that is not two hex digits or text too short for the bytes asked for.
void HexTextToBytes(QByteArray& destination, const QByteArray& text, int lastIndex = 0);

// destination[j] := source[n-1-j], with KOI8-R letters (0xC0..0xFF) turned into the
// Windows-1251 letter of the same character.
void ReverseBytesRemap(QByteArray& destination, const QByteArray& source);
unsigned char Koi8rToCp1251(unsigned char b);

// "name(unit)", the name alone for a "count@" key or an empty unit, empty for neither.
QString CaptionWithUnit(const QString& name, const QString& unit, const QString& variableKey);

// The one way a unit is written on screen, in exports and in stored files: the
// degree Celsius is "°C" in every language; the single-character "℃" of older
// files and definition files reads as "°C".
QString CanonicalUnitText(const QString& unit);
// The units the column dialogs offer.
const QStringList& StandardUnitTexts();

// Cuts every character up to a space (control characters and zero bytes included)
// from both ends, as texts from the collector's fixed-length fields need.
QString TrimText(const QString& text);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex.
QString NewGuidString();

// A new unique file name in the system's temporary folder with the prefix "ABC".
// The name is reserved atomically and released again; empty on failure.
QString TempFileName();

// Nearest integer, halves upward: 2.5 -> 3, -2.5 -> -2. NaN gives 0; values beyond
// the 64-bit range saturate.
std::int64_t RoundHalfUp(double x);

// Deletes the folder and everything in it. Refuses an empty path and the root.
bool DeleteFolder(const QString& path);

// Opens an existing file with the desktop's default handler, without waiting.
void RunFileIfExists(const QString& path);

// Processes pending events (at least once) until ms milliseconds have passed.
void DelayWithMessages(int ms);

} // namespace qlx
