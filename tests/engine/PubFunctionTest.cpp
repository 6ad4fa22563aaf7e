// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <iconv.h>
#include <limits>

#include "engine/core/uPubFunction.h"
#include "tests/support/Prerequisite.h"

using namespace qlx;

namespace {

// Indices 0 through 19 each select a fixed interval, and any other index falls back to 0.1 s; the
// rows after 19 check 20, -1, 1000 and INT_MIN. The microsecond form must equal the seconds value
// times one million, rounded to the nearest integer. For example, index 0 gives 0.00125 s, which
// is 1250 µs.
TEST(SamplingInterval, EveryIndexOfTheTableAndTheFallback)
{
    struct Row {
        int index;
        double seconds;
    };
    const Row rows[] = {
        {0, 0.00125}, {1, 0.0025}, {2, 0.005}, {3, 0.01}, {4, 0.02},   {5, 0.05},
        {6, 0.1},     {7, 0.2},    {8, 0.5},   {9, 1},    {10, 2},     {11, 5},
        {12, 10},     {13, 20},    {14, 60},   {15, 120}, {16, 300},   {17, 600},
        {18, 1200},   {19, 3600},  {20, 0.1},  {-1, 0.1}, {1000, 0.1}, {std::numeric_limits<int>::min(), 0.1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_DOUBLE_EQ(SamplingIntervalSeconds(row.index), row.seconds);
        EXPECT_EQ(SamplingIntervalMicroseconds(row.index), std::llround(row.seconds * 1e6));
    }
}

// The unit is appended in parentheses unless it is empty or the key starts with the lowercase
// prefix "count@". Other prefixes, such as "timestamp@", keep the unit. An empty name with a unit
// still yields "(V)".
TEST(CaptionWithUnit, NameUnitAndCountKeys)
{
    struct Row {
        const char* name;
        const char* unit;
        const char* key;
        const char* expected;
    };
    const Row rows[] = {
        {"Voltage", "V", "V1", "Voltage(V)"},
        {"Voltage", "V", "count@V1", "Voltage"},
        {"Voltage", "V", "Count@V1", "Voltage(V)"}, // the prefix is matched with its exact case
        {"Voltage", "", "V1", "Voltage"},
        {"", "", "V1", ""},
        {"", "", "count@V1", ""},
        {"", "V", "V1", "(V)"},
        {"电压", "V", "timestamp@V1", "电压(V)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(CaptionWithUnit(QString::fromUtf8(row.name), QString::fromUtf8(row.unit), QString::fromUtf8(row.key)),
                  QString::fromUtf8(row.expected));
    }
}

TEST(TrimText, CutsControlCharactersAndZeroBytesAtBothEnds)
{
    // The explicit lengths, 7 and 10, are required: without them fromLatin1 would stop at the
    // first zero byte and the trailing zeros would never reach TrimText.
    const struct {
        QString in;
        QString out;
    } rows[] = {
        {QString::fromLatin1("3.50\0\0\0", 7), "3.50"},
        {QString::fromLatin1("\0\t 3.50 \r\n", 10), "3.50"},
        {"a b", "a b"},
        {QString(5, QChar()), ""},
        {"", ""},
    };
    // Zero characters and whitespace or control characters are stripped from both ends, while the
    // inner space of "a b" survives. Five null QChars trim to an empty string.
    for (const auto& row : rows)
        EXPECT_EQ(TrimText(row.in), row.out);
}

// Exact halves round toward positive infinity, so -2.5 gives -2 and -0.5 gives 0. Every other
// value goes to its nearest integer. Values beyond the int64 range clamp to its limits, and NaN
// gives 0.
TEST(RoundHalfUp, HalvesGoUpwardAndNothingElseMoves)
{
    struct Row {
        double x;
        std::int64_t expected;
    };
    const Row rows[] = {
        {2.5, 3},
        {3.5, 4},
        {-2.5, -2},
        {-0.5, 0},
        {0.49, 0},
        {0.49999999999999994, 0}, // floor(x + 0.5) would give 1
        {-0.49999999999999994, 0},
        {-1.5, -1},
        {-3.7, -4},
        {1.0, 1},
        {0.0, 0},
        {4503599627370497.0, 4503599627370497}, // 2^52 + 1: no fraction left to round
        {1e300, std::numeric_limits<std::int64_t>::max()},
        {-1e300, std::numeric_limits<std::int64_t>::min()},
        {std::nan(""), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x);
        EXPECT_EQ(RoundHalfUp(row.x), row.expected);
    }
}

// The destination's size decides how many hex pairs are read. Digits of either case are accepted,
// and text beyond the last needed pair is ignored: "ff00aB" fills three bytes and "trailing" is
// never looked at. "0A1B" gives 10 and 27.
TEST(HexTextToBytes, ConvertsPairsIntoTheWholeDestination)
{
    QByteArray bytes(2, '\0');
    HexTextToBytes(bytes, "0A1B");
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 10);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 27);

    QByteArray lower(3, '\0');
    HexTextToBytes(lower, "ff00aBtrailing");
    EXPECT_EQ(lower, QByteArray("\xFF\x00\xAB", 3));
}

TEST(HexTextToBytes, LastIndexLimitsTheConvertedBytes)
{
    // The 0x55 fill shows which bytes the call leaves untouched.
    QByteArray bytes("\x55\x55\x55\x55", 4);
    // A lastIndex of 1 converts only bytes 0 and 1; bytes 2 and 3 keep their 0x55.
    HexTextToBytes(bytes, "0102", 1);
    EXPECT_EQ(bytes, QByteArray("\x01\x02\x55\x55", 4));
}

// EConvertError is raised for a non-hex digit, a space or sign, too few digits for the bytes
// asked, empty text, or a lastIndex past the destination's end. For example, ("0A", size 2,
// lastIndex 1) needs four digits and has two, and ("0A0B", size 2, lastIndex 5) asks for bytes the
// array does not have.
TEST(HexTextToBytes, BadPairsAndShortTextRaise)
{
    struct Row {
        const char* text;
        int size;
        int lastIndex;
    };
    const Row rows[] = {
        {"0G", 1, 0}, {"G0", 1, 0}, {"  ", 1, 0},
        {"-1", 1, 0}, {"0x", 1, 0}, {"0A1", 2, 0}, // the second byte has only one digit
        {"", 1, 0},   {"0A", 2, 1}, {"0A0B", 2, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Each row gets its own zeroed destination, so an earlier row cannot affect a later one.
        QByteArray bytes(row.size, '\0');
        EXPECT_THROW(HexTextToBytes(bytes, row.text, row.lastIndex), EConvertError);
    }
}

// KOI8-R -> Windows-1251 through glibc's converter, one byte at a time.
unsigned char iconvKoi8rToCp1251(unsigned char b)
{
    // A new descriptor per byte means no conversion state carries over from one call to the next.
    iconv_t cd = iconv_open("WINDOWS-1251", "KOI8-R");
    // Returning 0 when the converter cannot be opened makes any table comparison fail instead of
    // crashing.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return 0;
    char in = static_cast<char>(b);
    char out = 0;
    char* inPtr = &in;
    char* outPtr = &out;
    size_t inLeft = 1;
    size_t outLeft = 1;
    // One byte goes in and at most one byte comes out. A failed conversion returns (size_t)-1,
    // which is mapped to 0 below.
    const size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    return result == static_cast<size_t>(-1) ? 0 : static_cast<unsigned char>(out);
}

TEST(ReverseBytesRemap, TheLetterTableMatchesIconv)
{
    // This probe opens the same pair once before the loop, so a system lacking either encoding
    // reports a missing prerequisite rather than failing 64 comparisons.
    iconv_t probe = iconv_open("WINDOWS-1251", "KOI8-R");
    if (probe == reinterpret_cast<iconv_t>(-1))
        QLX_PREREQUISITE_MISSING() << "iconv has no KOI8-R or WINDOWS-1251 here";
    iconv_close(probe);
    // Only the range 0xC0..0xFF is compared, the range Koi8rToCp1251 is expected to match iconv
    // on.
    for (int b = 0xC0; b <= 0xFF; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(Koi8rToCp1251(static_cast<unsigned char>(b)), iconvKoi8rToCp1251(static_cast<unsigned char>(b)));
    }
    // Fixed expectations guard against a case where iconv itself is wrong on this system.
    EXPECT_EQ(Koi8rToCp1251(0xC0), 0xFE);
    EXPECT_EQ(Koi8rToCp1251(0xC1), 0xE0);
}

TEST(ReverseBytesRemap, ReversesAndConvertsOnlyTheLetters)
{
    // 0xA3 is KOI8-R "ё" but lies below the converted range: copied as is.
    const QByteArray source("\x01\x41\xA3\xC1\xFF", 5);
    // Longer stale content is used to prove that the destination is replaced, not overwritten in
    // place.
    QByteArray destination("stale content that is longer");
    ReverseBytesRemap(destination, source);
    // Reversed, the source is FF C1 A3 41 01. Only FF and C1 lie in the converted range, giving DA
    // and E0. A3, 41 and 01 pass through unchanged.
    EXPECT_EQ(destination, QByteArray("\xDA\xE0\xA3\x41\x01", 5));

    QByteArray empty("x");
    // An empty source leaves the destination empty, not unchanged.
    ReverseBytesRemap(empty, QByteArray());
    EXPECT_TRUE(empty.isEmpty());
}

TEST(Base64Streams, RoundTripWithSeventySixCharacterLines)
{
    // The sizes sit around the 57-byte boundary, since 57 bytes encode to exactly one 76-character
    // line. Sizes 114 and 4099 add multiple lines and a ragged end.
    for (const int size : {0, 1, 2, 3, 56, 57, 58, 114, 1000, 4099}) {
        SCOPED_TRACE(size);
        QByteArray data(size, '\0');
        for (int i = 0; i < size; ++i)
            data[i] = static_cast<char>((i * 37 + 11) & 0xFF);
        QBuffer in(&data);
        in.open(QIODevice::ReadOnly);
        in.seek(in.size()); // the whole stream is written whatever the position
        QString text = StreamToBase64(in);

        // Every full line of 76 ends in CR LF, the last one too; a shorter last line
        // ends the text.
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        for (int i = 0; i < lines.size(); ++i) {
            EXPECT_FALSE(lines[i].contains(u'\n') || lines[i].contains(u'\r'));
            if (i + 1 < lines.size())
                EXPECT_EQ(lines[i].size(), 76);
            else
                EXPECT_LT(lines[i].size(), 76);
        }
        const qsizetype chars = data.toBase64().size();
        // A trailing CR LF appears only when the encoded length is a positive multiple of 76. So
        // 57 bytes give 76 characters ending in CR LF, and 0 bytes give empty text.
        EXPECT_EQ(text.endsWith(QStringLiteral("\r\n")), chars > 0 && chars % 76 == 0);
        EXPECT_EQ(text.remove(QStringLiteral("\r\n")).toLatin1(), data.toBase64());

        QByteArray decoded;
        QBuffer out(&decoded);
        out.open(QIODevice::ReadWrite);
        // The buffer is still at its end after the first encoding, so this re-encoding again shows
        // that the position does not matter.
        ASSERT_TRUE(Base64ToStream(StreamToBase64(in), out));
        // After decoding, the output device is left rewound to position 0, ready to be read.
        EXPECT_EQ(out.pos(), 0);
        EXPECT_EQ(decoded, data);
    }
}

TEST(Base64Streams, DecodingIgnoresLineBreaksAndRefusesGarbage)
{
    QByteArray decoded;
    QBuffer out(&decoded);
    out.open(QIODevice::ReadWrite);
    // Both CR LF and a lone LF inside the text are skipped.
    ASSERT_TRUE(Base64ToStream(QStringLiteral("SGVs\r\nbG8=\n"), out));
    EXPECT_EQ(decoded, QByteArray("Hello"));

    QByteArray untouched;
    QBuffer bad(&untouched);
    bad.open(QIODevice::ReadWrite);
    // Characters outside the base64 alphabet make the call return false without writing anything.
    EXPECT_FALSE(Base64ToStream(QStringLiteral("not*base64!"), bad));
    EXPECT_TRUE(untouched.isEmpty());
}

TEST(DeleteFolder, RefusesEmptyRootAndMissingPaths)
{
    // "/../" resolves to the root, so it must be refused like "/" itself.
    for (const QString& path : {QString(), QStringLiteral("   "), QStringLiteral("/"), QStringLiteral("/../"),
                                QStringLiteral("/nonexistent-qlx-folder-for-tests")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(DeleteFolder(path));
    }
    // This confirms that none of the refused calls touched the root.
    EXPECT_TRUE(QDir(QStringLiteral("/")).exists());
}

TEST(DeleteFolder, DeletesTheFolderWithEverythingInItButNotThroughALink)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.filePath(QStringLiteral("victim"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/a/b")));
    QFile file(folder + QStringLiteral("/a/b/data.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();

    const QString keep = root.filePath(QStringLiteral("keep"));
    ASSERT_TRUE(QDir().mkpath(keep));
    QFile kept(keep + QStringLiteral("/kept.txt"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    const QString link = root.filePath(QStringLiteral("link"));
    // A symbolic link to a folder must be refused, leaving the linked folder's file in place.
    ASSERT_TRUE(QFile::link(keep, link));
    EXPECT_FALSE(DeleteFolder(link));
    EXPECT_TRUE(QFile::exists(keep + QStringLiteral("/kept.txt")));

    // A trailing slash on the folder path is accepted.
    EXPECT_TRUE(DeleteFolder(folder + u'/'));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(DeleteFolder(file.fileName())); // a file is not a folder
}

TEST(TempFileName, UniqueNamesWithThePrefixInTheTemporaryFolder)
{
    QSet<QString> names;
    // Fifty calls in a row check both the form of each name and, through the set's size, that no
    // name repeats.
    for (int i = 0; i < 50; ++i) {
        const QString name = TempFileName();
        ASSERT_FALSE(name.isEmpty());
        const QFileInfo info(name);
        EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("ABC")));
        // Both sides are made absolute so the check does not depend on how the temp path is
        // written.
        EXPECT_EQ(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        EXPECT_FALSE(info.exists()); // reserved and released again
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 50);
}

TEST(NewGuidString, BracedUpperCaseAndFresh)
{
    // The match is anchored at both ends, so the braces and uppercase hex must be the whole
    // string.
    static const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    const QString a = NewGuidString();
    const QString b = NewGuidString();
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, b);
}

TEST(DelayWithMessages, ZeroProcessesPendingEventsOnce)
{
    bool ran = false;
    // A zero-delay single shot is posted to the event queue, so it runs only if DelayWithMessages
    // processes events even for a zero wait.
    QTimer::singleShot(0, [&ran] { ran = true; });
    DelayWithMessages(0);
    EXPECT_TRUE(ran);
}

} // namespace
