// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uPubFunction.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <QUuid>

#include <array>
#include <cmath>
#include <limits>

namespace qlx {

namespace {

// Interval table in microseconds so that time keys come out exact.
constexpr std::array<std::int64_t, 20> kIntervalMicroseconds = {
    1250,    2500,    5000,     10000,    20000,    50000,     100000,    200000,    500000,     1000000,
    2000000, 5000000, 10000000, 20000000, 60000000, 120000000, 300000000, 600000000, 1200000000, 3600000000,
};

// The value of one hex digit in either case, or -1 for any other character.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// KOI8-R 0xC0..0xFF hold the Cyrillic alphabet in its own (phonetic) order, lower
// case first; Windows-1251 holds it in alphabetical order, upper case first.
constexpr std::array<unsigned char, 64> kKoi8rToCp1251 = {
    0xFE, 0xE0, 0xE1, 0xF6, 0xE4, 0xE5, 0xF4, 0xE3, 0xF5, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE,
    0xEF, 0xFF, 0xF0, 0xF1, 0xF2, 0xF3, 0xE6, 0xE2, 0xFC, 0xFB, 0xE7, 0xF8, 0xFD, 0xF9, 0xF7, 0xFA,
    0xDE, 0xC0, 0xC1, 0xD6, 0xC4, 0xC5, 0xD4, 0xC3, 0xD5, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE,
    0xCF, 0xDF, 0xD0, 0xD1, 0xD2, 0xD3, 0xC6, 0xC2, 0xDC, 0xDB, 0xC7, 0xD8, 0xDD, 0xD9, 0xD7, 0xDA,
};

} // namespace

double SamplingIntervalSeconds(int index)
{
    if (index < 0 || index >= static_cast<int>(kIntervalMicroseconds.size()))
        return 0.1;
    return static_cast<double>(kIntervalMicroseconds[index]) / 1e6;
}

std::int64_t SamplingIntervalMicroseconds(int index)
{
    if (index < 0 || index >= static_cast<int>(kIntervalMicroseconds.size()))
        return 100000;
    return kIntervalMicroseconds[index];
}

QString StreamToBase64(QIODevice& stream)
{
    // The whole device is encoded from position 0, whatever position it was left at.
    stream.seek(0);
    const QByteArray encoded = stream.readAll().toBase64();
    QString text;
    // Room for two extra characters per full line: 152 encoded characters reserve 156.
    text.reserve(encoded.size() + encoded.size() / 76 * 2);
    // Every full line of 76 characters ends in CR LF, the last one too.
    for (qsizetype i = 0; i < encoded.size(); i += 76) {
        text += QString::fromLatin1(encoded.mid(i, 76));
        // Example: 150 characters get CR LF after the first 76 only; 152 get it after both lines.
        if (i + 76 <= encoded.size())
            text += QStringLiteral("\r\n");
    }
    return text;
}

bool Base64ToStream(const QString& text, QIODevice& stream)
{
    QByteArray compact = text.toLatin1();
    // Only CR, LF, space and tab are dropped; any other stray character makes decoding fail.
    compact.replace("\r", "").replace("\n", "").replace(" ", "").replace("\t", "");
    const auto result = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return false;
    // The bytes are written at the stream's current position before it is rewound.
    stream.write(*result);
    stream.seek(0);
    return true;
}

void HexTextToBytes(QByteArray& destination, const QByteArray& text, int lastIndex)
{
    // lastIndex 3 converts bytes 0..3 and needs at least 8 characters of text; lastIndex -1 gives
    // a count of 0 and converts nothing.
    const int count = lastIndex != 0 ? lastIndex + 1 : static_cast<int>(destination.size());
    // The range is checked before any byte is written, so an out-of-range count leaves the
    // destination untouched.
    if (count < 0 || count > destination.size())
        throw EConvertError("byte index out of range");
    for (int i = 0; i < count; ++i) {
        const int at = 2 * i;
        // Checked per byte, so the bytes before the short point are already converted when this
        // throws.
        if (at + 1 >= text.size())
            throw EConvertError("hex text too short");
        const int hi = hexDigit(text[at]);
        const int lo = hexDigit(text[at + 1]);
        if (hi < 0 || lo < 0)
            throw EConvertError("'" + text.mid(at, 2).toStdString() + "' is not a valid hex value");
        destination[i] = static_cast<char>(hi * 16 + lo);
    }
}

unsigned char Koi8rToCp1251(unsigned char b)
{
    // Bytes below 0xC0 pass through unchanged.
    return b >= 0xC0 ? kKoi8rToCp1251[b - 0xC0] : b;
}

void ReverseBytesRemap(QByteArray& destination, const QByteArray& source)
{
    const qsizetype n = source.size();
    // The destination takes the source's size; its old contents are overwritten.
    destination.resize(n);
    for (qsizetype j = 0; j < n; ++j)
        destination[j] = static_cast<char>(Koi8rToCp1251(static_cast<unsigned char>(source[n - 1 - j])));
}

QString CaptionWithUnit(const QString& name, const QString& unit, const QString& variableKey)
{
    if (name.isEmpty() && unit.isEmpty())
        return {};
    // A count@ key never shows a unit; with an empty name and a unit the result is just "(unit)".
    if (variableKey.startsWith(QStringLiteral("count@")) || unit.isEmpty())
        return name;
    return name + u'(' + unit + u')';
}

QString CanonicalUnitText(const QString& unit)
{
    QString text = unit;
    // Only the single-character degree signs are replaced; text already written as "°C" is left as
    // it is.
    text.replace(QChar(0x2103), QStringLiteral("°C"));
    text.replace(QChar(0x2109), QStringLiteral("°F"));
    return text;
}

const QStringList& StandardUnitTexts()
{
    // Built once on the first call and shared by every caller.
    static const QStringList units = {
        QStringLiteral("V"),  QStringLiteral("A"), QStringLiteral("μA"), QStringLiteral("Ω"),
        QStringLiteral("°C"), QStringLiteral("s"), QStringLiteral("dB"), QStringLiteral("Lux"),
        QStringLiteral("Pa"), QStringLiteral("N"), QStringLiteral("pH"), QStringLiteral("m/s^2"),
        QStringLiteral("W"),  QStringLiteral("J"),
    };
    return units;
}

QString TrimText(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Unlike QString::trimmed, this also cuts NUL and other control codes that are not whitespace.
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

QString NewGuidString()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QString TempFileName()
{
    // QTemporaryFile fills in the XXXXXX part to make the name unique.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/ABCXXXXXX.tmp"));
    file.setAutoRemove(true);
    if (!file.open())
        return {};
    // The name is read while the file exists; autoRemove deletes the file when it goes out of
    // scope on return.
    return file.fileName();
}

std::int64_t RoundHalfUp(double x)
{
    if (std::isnan(x))
        return 0;
    // floor(x + 0.5) rounds 0.49999999999999994 up, because the sum rounds to 1.0;
    // comparing the fraction keeps every double exact.
    const double whole = std::floor(x);
    // Example: -2.5 has floor -3 and fraction 0.5, so it rounds to -2. For infinity x - whole is
    // NaN, the comparison fails, and result stays infinite for the checks below to saturate.
    const double result = (x - whole) >= 0.5 ? whole + 1.0 : whole;
    // These bounds are 2^63 as doubles; values at or beyond them cannot be converted to int64.
    if (result >= 9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::max();
    if (result <= -9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(result);
}

bool DeleteFolder(const QString& path)
{
    if (path.trimmed().isEmpty())
        return false;
    const QFileInfo info(path);
    // An empty canonical path means the path does not exist.
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || QDir(canonical).isRoot())
        return false;
    // A link is refused itself, even when its target is a folder.
    if (!info.isDir() || info.isSymLink())
        return false;
    return QDir(canonical).removeRecursively();
}

void RunFileIfExists(const QString& path)
{
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return;
    // Executable files are started directly and anything else goes to xdg-open; neither is waited
    // for, and a failure to start is ignored.
    if (info.isExecutable())
        QProcess::startDetached(info.absoluteFilePath(), {});
    else
        QProcess::startDetached(QStringLiteral("xdg-open"), {info.absoluteFilePath()});
}

void DelayWithMessages(int ms)
{
    // A negative ms is treated as 0, so events are still processed once.
    const QDeadlineTimer deadline(std::max(ms, 0));
    do {
        // Events are processed in passes of up to 20 ms, and the deadline is checked between
        // passes.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } while (!deadline.hasExpired());
}

} // namespace qlx
