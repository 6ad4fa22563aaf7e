// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Archives built into the package (the logo archive) come out byte for byte the
// same from every build, and the program's own unpacker reads them with the
// password as it reads archives made by libzip.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "engine/core/uZipArchive.h"
#include "tests/support/TestSupport.h"
#include "tools/logo-archive/StableZip.h"

using namespace qlx;

namespace {

const QByteArray kPassword = "logo-secret";

QList<TStableZipEntry> Pictures()
{
    QByteArray picture;
    for (int i = 0; i < 5000; ++i)
        picture.append(char(i * 7 % 251));
    // An empty entry and text that compresses well, beside bytes that do not.
    return {{QStringLiteral("0.bmp"), picture},
            {QStringLiteral("1.bmp"), QByteArray(3000, 'x')},
            {QStringLiteral("2.bmp"), QByteArray()}};
}

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(StableZip, TheSameEntriesGiveTheSameBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    const std::uint32_t stamp = DosDateTime(1765700000);
    ASSERT_TRUE(WriteStableZip(dir.filePath("a.zip"), kPassword, Pictures(), stamp, &error)) << error.toStdString();
    ASSERT_TRUE(WriteStableZip(dir.filePath("b.zip"), kPassword, Pictures(), stamp, &error)) << error.toStdString();
    const QByteArray a = Bytes(dir.filePath("a.zip"));
    EXPECT_FALSE(a.isEmpty());
    EXPECT_EQ(a, Bytes(dir.filePath("b.zip")));

    // The stamp is the only time in it.
    ASSERT_TRUE(WriteStableZip(dir.filePath("c.zip"), kPassword, Pictures(), DosDateTime(1765800000), &error));
    EXPECT_NE(a, Bytes(dir.filePath("c.zip")));
}

TEST(StableZip, TheProgramsUnpackerReadsItWithThePassword)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    ASSERT_TRUE(WriteStableZip(dir.filePath("Zelt.dll"), kPassword, Pictures(), DosDateTime(0), &error));
    UnzipAll(dir.filePath("Zelt.dll"), QString::fromLatin1(kPassword), dir.filePath("out"));
    for (const TStableZipEntry& entry : Pictures())
        EXPECT_EQ(Bytes(dir.filePath("out/" + entry.name)), entry.data) << entry.name.toStdString();
}

TEST(StableZip, AWrongPasswordIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    ASSERT_TRUE(WriteStableZip(dir.filePath("Zelt.dll"), kPassword, Pictures(), DosDateTime(0), &error));
    EXPECT_THROW(UnzipAll(dir.filePath("Zelt.dll"), QStringLiteral("not-it"), dir.filePath("out")), EZipError);
}

TEST(StableZip, WithoutAPasswordTheEntriesAreReadable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    ASSERT_TRUE(WriteStableZip(dir.filePath("plain.zip"), QByteArray(), Pictures(), DosDateTime(0), &error));
    UnzipAll(dir.filePath("plain.zip"), QString(), dir.filePath("out"));
    EXPECT_EQ(Bytes(dir.filePath("out/0.bmp")), Pictures().first().data);
}

TEST(StableZip, DosTimesBeforeNineteenEightyAreItsFirstDay)
{
    EXPECT_EQ(DosDateTime(0), DosDateTime(315532800)); // 1980-01-01 00:00 UTC
    // 2026-12-14 12:00:00 UTC: year 46, month 12, day 14, 12:00:00.
    EXPECT_EQ(DosDateTime(1797249600), (46u << 25) | (12u << 21) | (14u << 16) | (12u << 11));
}
