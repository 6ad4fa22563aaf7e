// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <zip.h>

#include <sys/stat.h>

#include "engine/core/IByteSource.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/TWorkProgress.h"
#include "engine/core/uPkwareInflate.h"
#include "engine/core/uZipArchive.h"
#include "tests/support/Prerequisite.h"
#include "tests/support/TestSupport.h"

using namespace qlx;
using qlxtest::ReadFile;
using qlxtest::WriteFile;

namespace {

// The password most tests encrypt and unpack with; other tests pass variants of it to check that
// anything else is refused.
const QString kPassword = QStringLiteral("80264hjkmv");

// Lists every file below folder, hidden and system ones included, as relative paths; the tests
// read an empty list as "nothing was unpacked".
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    // Sorting makes the result independent of the order the file system returns entries in.
    files.sort();
    return files;
}

// One entry of an archive built directly with libzip, for inputs ZipFiles never writes.
struct RawEntry {
    QByteArray name;
    QByteArray data;
    // When set, the entry is marked as a Unix symbolic link and data becomes its target.
    bool symlink = false;
};

// ZIP_TRUNCATE replaces any archive already at path. The buffers are not freed by libzip (last
// argument 0) and are read when zip_close writes the archive, while entries is still borrowed by
// this call.
void writeRawArchive(const QString& path, const QList<RawEntry>& entries, zip_uint16_t encryption = ZIP_EM_NONE,
                     const char* password = nullptr)
{
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // A failed ASSERT returns from this helper only; the calling test goes on, already marked
    // failed.
    ASSERT_NE(za, nullptr);
    for (const RawEntry& e : entries) {
        zip_source_t* src = zip_source_buffer(za, e.data.constData(), e.data.size(), 0);
        const zip_int64_t index = zip_file_add(za, e.name.constData(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << zip_strerror(za);
        if (e.symlink) {
            // The Unix mode sits in the high 16 bits of the external attributes.
            zip_file_set_external_attributes(za, index, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
        }
        // Every entry gets the same method and password.
        if (encryption != ZIP_EM_NONE) {
            ASSERT_EQ(zip_file_set_encryption(za, index, encryption, password), 0);
        }
    }
    // Nothing reaches the disk until zip_close writes the archive.
    ASSERT_EQ(zip_close(za), 0);
}

struct EntryInfo {
    QString name;
    zip_uint16_t compression;
    zip_uint16_t encryption;
};

// Returns names and methods in central directory order; an archive libzip cannot open gives an
// empty list rather than a failure.
QList<EntryInfo> listArchive(const QString& path)
{
    QList<EntryInfo> list;
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!za)
        return list;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, i, 0, &st);
        list.append({QString::fromUtf8(st.name), st.comp_method, st.encryption_method});
    }
    // zip_discard closes without writing, as nothing was changed.
    zip_discard(za);
    return list;
}

class ZipArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets three sources: a tiny XML, a 200000-byte payload and a non-ASCII name in
        // a subfolder, so bare names and UTF-8 names are both exercised.
        ASSERT_TRUE(m_dir.isValid());
        m_payload.resize(200000);
        // (i × 7919) % 251 repeats every 251 bytes, so the payload deflates; the round-trip test
        // expects Exp.avi deflated.
        for (int i = 0; i < m_payload.size(); ++i)
            m_payload[i] = static_cast<char>((i * 7919) % 251);
        WriteFile(path("src/Exp.xml"), "<?xml version=\"1.0\"?><workbook/>");
        WriteFile(path("src/Exp.avi"), m_payload);
        WriteFile(path("src/other/数据pic.jpg"), QByteArray("picture \xFF\xD8", 10));
        // The round-trip test expects entries in exactly this order.
        m_sources = {path("src/Exp.xml"), path("src/Exp.avi"), path("src/other/数据pic.jpg")};
    }

    // Only builds a path inside the temporary folder; nothing is created.
    QString path(const char* relative) const { return m_dir.filePath(QString::fromUtf8(relative)); }

    // The subfolder is flattened: files come out under their bare names, with the same bytes as
    // the sources.
    void expectUnpackedSources(const QString& folder) const
    {
        EXPECT_EQ(filesBelow(folder), (QStringList{QStringLiteral("Exp.avi"), QStringLiteral("Exp.xml"),
                                                   QString::fromUtf8("数据pic.jpg")}));
        for (const QString& source : m_sources)
            EXPECT_EQ(ReadFile(folder + u'/' + QFileInfo(source).fileName()), ReadFile(source));
    }

    // Removed with everything in it when the fixture is destroyed.
    QTemporaryDir m_dir;
    QByteArray m_payload;
    QStringList m_sources;
};

TEST_F(ZipArchiveTest, RoundTripWithPasswordKeepsBareNamesInListOrder)
{
    // Entries must keep the list's order and bare names, each with traditional PKWARE encryption.
    const QString archive = path("pack.vkp");
    ZipFiles(archive, kPassword, m_sources);

    const QList<EntryInfo> entries = listArchive(archive);
    ASSERT_EQ(entries.size(), 3);
    const QStringList expectedNames{QStringLiteral("Exp.xml"), QStringLiteral("Exp.avi"),
                                    QString::fromUtf8("数据pic.jpg")};
    for (int i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, expectedNames[i]);
        EXPECT_EQ(entries[i].encryption, ZIP_EM_TRAD_PKWARE);
    }
    EXPECT_EQ(entries[1].compression, ZIP_CM_DEFLATE);

    UnzipAll(archive, kPassword, path("out"));
    expectUnpackedSources(path("out"));
    // Nothing is left behind next to the archive.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("pack.vkp")});
}

TEST_F(ZipArchiveTest, WithoutPasswordEntriesAreNotEncrypted)
{
    const QString archive = path("plain.zip");
    // With an empty password no entry is encrypted, and unpacking with an empty password works.
    ZipFiles(archive, QString(), m_sources);
    for (const EntryInfo& e : listArchive(archive))
        EXPECT_EQ(e.encryption, ZIP_EM_NONE);
    UnzipAll(archive, QString(), path("out"));
    expectUnpackedSources(path("out"));
}

TEST_F(ZipArchiveTest, CommonUnzipToolReadsTheTraditionalEncryption)
{
    // The tool is looked up on the search path; without it the test reports the prerequisite
    // missing.
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty())
        QLX_PREREQUISITE_MISSING() << "no unzip command on this machine";
    const QString archive = path("pack.vkp");
    ZipFiles(archive, kPassword, m_sources);
    QProcess process;
    // -P passes the password and -d the target folder; a zero exit code means every entry was read
    // and its checksum matched.
    process.start(
        unzip, {QStringLiteral("-q"), QStringLiteral("-P"), kPassword, archive, QStringLiteral("-d"), path("byunzip")});
    // Sixty seconds; a hang fails the test instead of blocking it.
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    expectUnpackedSources(path("byunzip"));
}

// A file large enough to be deflated in blocks on every core is one entry that the
// program and the common unzip tool read back with the password, stamped like the others.
TEST_F(ZipArchiveTest, ALargeFileDeflatedInBlocksReadsBackEverywhere)
{
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty())
        QLX_PREREQUISITE_MISSING() << "no unzip command on this machine";
    QByteArray rows;
    // Rows grow until the text passes 5 MiB + 12345 bytes (5 << 20 = 5242880), so it is not a
    // whole number of mebibytes.
    for (int i = 0; rows.size() < (5 << 20) + 12345; ++i)
        rows += "    <item>\r\n      <key>" + QByteArray::number(i * 1250) + "</key>\r\n      <value>" +
                QByteArray::number((i * 7919) % 977) + "</value>\r\n    </item>\r\n";
    WriteFile(path("big/Exp.xml"), rows);
    WriteFile(path("big/exp.txt"), "small");
    const QString archive = path("big.vkp");
    ZipFiles(archive, kPassword, {path("big/Exp.xml"), path("big/exp.txt")});

    const QList<EntryInfo> entries = listArchive(archive);
    ASSERT_EQ(entries.size(), 2);
    for (const EntryInfo& entry : entries) {
        EXPECT_EQ(entry.compression, ZIP_CM_DEFLATE) << entry.name.toStdString();
        EXPECT_EQ(entry.encryption, ZIP_EM_TRAD_PKWARE) << entry.name.toStdString();
    }
    // The repeated rows must compress to under a quarter of their size, which holds only if the
    // data was deflated.
    EXPECT_LT(QFileInfo(archive).size(), rows.size() / 4);

    UnzipAll(archive, kPassword, path("byus"));
    EXPECT_EQ(ReadFile(path("byus/Exp.xml")), rows);
    EXPECT_EQ(ReadFile(path("byus/exp.txt")), QByteArray("small"));

    QProcess process;
    process.start(
        unzip, {QStringLiteral("-q"), QStringLiteral("-P"), kPassword, archive, QStringLiteral("-d"), path("byunzip")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(ReadFile(path("byunzip/Exp.xml")), rows);
    // MS-DOS times keep seconds in steps of two, so the stamps are compared in 2-second units.
    EXPECT_EQ(QFileInfo(path("byunzip/Exp.xml")).lastModified().toSecsSinceEpoch() / 2,
              QFileInfo(path("big/Exp.xml")).lastModified().toSecsSinceEpoch() / 2);
}

// What libzip states of an entry, the data's position aside.
struct EntryStat {
    QString name;
    zip_uint64_t size;
    zip_uint64_t compressedSize;
    zip_uint32_t crc;
    zip_uint16_t compression;
    zip_uint16_t encryption;
    zip_uint32_t attributes;
    // Defaulted equality compares every field, so two lists compare entry by entry.
    bool operator==(const EntryStat&) const = default;
};

// Like listArchive, plus sizes, checksum and external attributes; an archive libzip cannot open
// gives an empty list.
QList<EntryStat> statArchive(const QString& path)
{
    QList<EntryStat> list;
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!za)
        return list;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, i, 0, &st);
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(za, i, 0, &opsys, &attributes);
        list.append({QString::fromUtf8(st.name), st.size, st.comp_size, st.crc, st.comp_method, st.encryption_method,
                     attributes});
    }
    zip_discard(za);
    return list;
}

// A member made in memory, its text handed over in pieces of any size, is stored as
// the same text read from a file would be: the same deflated bytes, checksum,
// encryption and attributes, read back by the program and by the common unzip tool.
TEST_F(ZipArchiveTest, AMemberMadeInMemoryIsStoredAsTheSameFileWouldBe)
{
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty())
        QLX_PREREQUISITE_MISSING() << "no unzip command on this machine";
    QByteArray rows;
    for (int i = 0; rows.size() < (5 << 20) + 12345; ++i)
        rows += "    <item>\r\n      <key>" + QByteArray::number(i * 1250) + "</key>\r\n      <value>" +
                QByteArray::number((i * 7919) % 977) + "</value>\r\n    </item>\r\n";
    WriteFile(path("big/Exp.xml"), rows);
    WriteFile(path("big/exp.txt"), "small");
    const QString fromFile = path("file.vkp");
    ZipFiles(fromFile, kPassword, {path("big/Exp.xml"), path("big/exp.txt")});

    // Piece sizes: one MiB, 32 KiB, and 1000003, which lines up with neither.
    for (const qint64 piece : {qint64{1} << 20, qint64{32768}, qint64{1000003}}) {
        SCOPED_TRACE(piece);
        std::vector<TMadeMember> made;
        // MakeZipMember runs the writer during the call; a negative write result makes it return
        // false.
        made.push_back(MakeZipMember(QStringLiteral("Exp.xml"), [&](QIODevice& device) {
            for (qint64 at = 0; at < rows.size(); at += piece)
                if (device.write(rows.constData() + at, std::min(piece, rows.size() - at)) < 0)
                    return false;
            return true;
        }));
        const QString fromMemory = path("memory.vkp");
        // The made member comes before the listed file, matching the order in fromFile.
        ZipFiles(fromMemory, kPassword, std::move(made), {path("big/exp.txt")});
        // Equal stats mean the same compressed size and checksum, so the deflated bytes do not
        // depend on how the text was split.
        EXPECT_EQ(statArchive(fromMemory), statArchive(fromFile));
        ASSERT_EQ(statArchive(fromMemory).size(), 2);

        // Each piece size reuses the same output folders, so the previous run's files are removed
        // first.
        QDir(path("byus")).removeRecursively();
        UnzipAll(fromMemory, kPassword, path("byus"));
        // Comparing with == inside EXPECT_TRUE keeps a failure from printing both 5 MiB texts.
        EXPECT_TRUE(ReadFile(path("byus/Exp.xml")) == rows);
        EXPECT_EQ(ReadFile(path("byus/exp.txt")), QByteArray("small"));

        QDir(path("byunzip")).removeRecursively();
        QProcess process;
        process.start(unzip, {QStringLiteral("-q"), QStringLiteral("-P"), kPassword, fromMemory, QStringLiteral("-d"),
                              path("byunzip")});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        EXPECT_TRUE(ReadFile(path("byunzip/Exp.xml")) == rows);
    }
}

// A made member may not share its name with a file, letter case aside; a text that
// could not be made is refused before the archive is touched.
TEST_F(ZipArchiveTest, AMadeMemberThatFailsOrClashesLeavesThePreviousArchive)
{
    const QString archive = path("pack.vkp");
    ZipFiles(archive, kPassword, m_sources);
    const QByteArray previous = ReadFile(archive);

    std::vector<TMadeMember> clash;
    // "exp.XML" differs from the source Exp.xml only in letter case, which counts as a clash.
    clash.push_back(MakeZipMember(QStringLiteral("exp.XML"), [](QIODevice& device) { return device.write("x") == 1; }));
    EXPECT_THROW(ZipFiles(archive, kPassword, std::move(clash), m_sources), EZipError);
    // Writes all 200000 payload bytes and still reports failure, so the refusal is not about an
    // empty text.
    const auto failing = [&](QIODevice& device) {
        device.write(m_payload);
        return false;
    };
    // The failing writer makes MakeZipMember itself throw, before any ZipFiles call.
    EXPECT_THROW(MakeZipMember(QStringLiteral("Exp.xml"), failing), EZipError);
    // Both failures leave the archive byte for byte as the first save wrote it.
    EXPECT_TRUE(ReadFile(archive) == previous);
    // No file matching .*.part* is left in the temporary folder.
    EXPECT_EQ(QDir(path(".")).entryList({QStringLiteral(".*.part*")}, QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(ZipArchiveTest, ReadsAesEncryptedArchives)
{
    const QString archive = path("aes.zip");
    // The literal has the same characters as kPassword, so kPassword must decrypt AES-256 entries;
    // sub/exp.txt comes out in a subfolder.
    writeRawArchive(archive, {{"Exp.xml", "<workbook/>"}, {"sub/exp.txt", "Title\r\n"}}, ZIP_EM_AES_256, "80264hjkmv");
    UnzipAll(archive, kPassword, path("out"));
    EXPECT_EQ(ReadFile(path("out/Exp.xml")), QByteArray("<workbook/>"));
    EXPECT_EQ(ReadFile(path("out/sub/exp.txt")), QByteArray("Title\r\n"));
    // A wrong password throws and leaves out2 without files.
    EXPECT_THROW(UnzipAll(archive, QStringLiteral("wrong"), path("out2")), EZipError);
    EXPECT_TRUE(filesBelow(path("out2")).isEmpty());
}

TEST_F(ZipArchiveTest, WrongOrMissingPasswordIsAnErrorAndLeavesNothing)
{
    const QString archive = path("pack.vkp");
    ZipFiles(archive, kPassword, m_sources);
    // The second candidate differs from kPassword only in the case of its last letter, so the
    // comparison is case-sensitive; the empty string means no password.
    for (const QString& password : {QStringLiteral("wrong"), QStringLiteral("80264hjkmV"), QString()}) {
        SCOPED_TRACE(password.toStdString());
        const QString target = path("out");
        try {
            UnzipAll(archive, password, target);
            ADD_FAILURE() << "a wrong password was accepted";
        } catch (const EZipError& e) {
            // The message names a password problem but never repeats the real password.
            EXPECT_TRUE(e.Message().contains(QStringLiteral("password"))) << e.what();
            EXPECT_FALSE(e.Message().contains(kPassword));
        }
        // A wrong password is found before any file is written.
        EXPECT_TRUE(filesBelow(target).isEmpty());
    }
}

// What the user reads of a failure is one language: the language table's words
// with the archive named, never the library's English details.
TEST_F(ZipArchiveTest, TheUserReadsAFailureWhollyInTheChosenLanguage)
{
    const QString archive = path("pack.vkp");
    ZipFiles(archive, kPassword, m_sources);
    const QString garbage = WriteFile(path("garbage.vkp"), QByteArray(500, 'x'));
    struct Row {
        const char* what;
        std::function<void()> fail;
    };
    const Row rows[] = {
        {"wrong password", [&] { UnzipAll(archive, QStringLiteral("wrong"), path("out")); }},
        {"not an archive", [&] { UnzipAll(garbage, kPassword, path("out")); }},
        {"missing archive", [&] { UnzipAll(path("missing.vkp"), kPassword, path("out")); }},
    };
    // True when any character of text lies in [from, to]; 0x4E00 to 0x9FFF is the CJK Unified
    // Ideographs block and 0x0400 to 0x04FF the Cyrillic block.
    auto script = [](const QString& text, char16_t from, char16_t to) {
        return std::any_of(text.begin(), text.end(), [&](QChar c) { return c.unicode() >= from && c.unicode() <= to; });
    };
    // Language 0 must show CJK characters, 2 Cyrillic and 1 neither, in every failure's user text.
    for (int language : {0, 1, 2}) {
        LoadLanguageTexts(qlxtest::sourceDir() + QStringLiteral("/resources/"), language);
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << "language " << language << ", " << row.what);
            try {
                row.fail();
                ADD_FAILURE() << "no failure";
            } catch (const EZipError& e) {
                const QString text = e.UserText();
                // Each text names the archive, and every archive here ends in .vkp.
                EXPECT_TRUE(text.contains(QStringLiteral(".vkp"))) << qPrintable(text);
                EXPECT_EQ(script(text, 0x4E00, 0x9FFF), language == 0) << qPrintable(text);
                EXPECT_EQ(script(text, 0x0400, 0x04FF), language == 2) << qPrintable(text);
                EXPECT_FALSE(text.contains(kPassword));
            }
        }
    }
    // Restores the default texts so later tests do not see the last language loaded.
    ResetLanguageTexts();
}

TEST_F(ZipArchiveTest, DamagedOrMissingArchivesAreErrors)
{
    struct Row {
        const char* what;
        bool encrypted;
        std::function<QByteArray(QByteArray)> damage;
    };
    // Truncation keeps the first half; the flips XOR 100 bytes from offset 2000 with 0x5A, once in
    // a plain and once in an encrypted archive; garbage and an empty file are not archives at all.
    const Row rows[] = {
        {"truncated", true, [](QByteArray a) { return a.left(a.size() / 2); }},
        {"flipped data bytes", false,
         [](QByteArray a) {
             for (int i = 2000; i < 2100; ++i)
                 a[i] = static_cast<char>(a[i] ^ 0x5A);
             return a;
         }},
        {"flipped encrypted bytes", true,
         [](QByteArray a) {
             for (int i = 2000; i < 2100; ++i)
                 a[i] = static_cast<char>(a[i] ^ 0x5A);
             return a;
         }},
        {"garbage", false, [](QByteArray) { return QByteArray(500, 'x'); }},
        {"empty file", false, [](QByteArray) { return QByteArray(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString archive = path("damaged.vkp");
        // Each row starts from a freshly written archive, not the previous row's damaged one.
        QFile::remove(archive);
        ZipFiles(archive, row.encrypted ? kPassword : QString(), m_sources);
        const QByteArray damaged = row.damage(ReadFile(archive));
        WriteFile(archive, damaged);
        const QString target = path("out");
        try {
            // The same password as the save, so only the damage can cause the failure.
            UnzipAll(archive, row.encrypted ? kPassword : QString(), target);
            ADD_FAILURE() << "a damaged archive was accepted";
        } catch (const EZipError& e) {
            // Every kind of damage is reported as "damaged", the empty file included.
            EXPECT_TRUE(e.Message().contains(QStringLiteral("damaged"))) << e.what();
        }
        // Nothing is written, not even the entries before the damage.
        EXPECT_TRUE(filesBelow(target).isEmpty());
    }
    // A missing archive is an error too.
    EXPECT_THROW(UnzipAll(path("missing.vkp"), kPassword, path("out")), EZipError);
}

TEST_F(ZipArchiveTest, EntriesLeavingTheTargetFolderAreRefusedBeforeAnythingIsWritten)
{
    // An absolute path inside the temporary folder, so it names a place that exists but lies
    // outside the target.
    const QString outsideAbsolute = path("outside/abs.txt");
    struct Row {
        const char* what;
        RawEntry hostile;
    };
    // Each row pairs a harmless entry with one that would resolve outside target/inner: "../x" and
    // "sub/../../x" both name target/x, the backslash row the same with Windows separators, then
    // an absolute path, a drive letter and a symbolic link.
    const Row rows[] = {
        {"parent", {"../x", "evil"}},
        {"nested parent", {"sub/../../x", "evil"}},
        {"backslash parent", {"sub\\..\\..\\x", "evil"}},
        {"absolute", {outsideAbsolute.toUtf8(), "evil"}},
        {"drive letter", {"C:/x", "evil"}},
        {"symlink", {"link", "/etc/passwd", true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString archive = path("hostile.zip");
        // ok.txt comes first, so finding nothing of it afterwards shows the whole archive is
        // checked before anything is written.
        writeRawArchive(archive, {{"ok.txt", "fine"}, row.hostile});
        const QString target = path("target/inner");
        try {
            UnzipAll(archive, QString(), target);
            ADD_FAILURE() << "a hostile entry was accepted";
        } catch (const EZipError& e) {
            // A link is reported as a link, every other row as leaving the target folder.
            EXPECT_TRUE(
                e.Message().contains(QString::fromUtf8(row.hostile.symlink ? "link" : "outside the target folder")))
                << e.what();
        }
        // Neither the target, the folders above it nor the absolute path gain a file.
        EXPECT_TRUE(filesBelow(path("target")).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(path("target/x")));
        EXPECT_FALSE(QFileInfo::exists(path("x")));
        EXPECT_FALSE(QFileInfo::exists(outsideAbsolute));
    }
}

TEST_F(ZipArchiveTest, ALinkInsideTheTargetCannotRedirectAnEntry)
{
    // target/sub becomes a link to a folder outside, and target/direct.txt a link to a file there
    // that does not exist yet.
    const QString outside = path("elsewhere");
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QDir().mkpath(path("target")));
    ASSERT_TRUE(QFile::link(outside, path("target/sub")));
    ASSERT_TRUE(QFile::link(path("elsewhere/victim.txt"), path("target/direct.txt")));
    const QString archive = path("links.zip");

    writeRawArchive(archive, {{"sub/x.txt", "evil"}});
    // Writing through either link would put data outside the target, so both archives are refused.
    EXPECT_THROW(UnzipAll(archive, QString(), path("target")), EZipError);
    writeRawArchive(archive, {{"direct.txt", "evil"}});
    EXPECT_THROW(UnzipAll(archive, QString(), path("target")), EZipError);
    // Nothing appears in the outside folder, not even victim.txt.
    EXPECT_TRUE(filesBelow(outside).isEmpty());
}

TEST_F(ZipArchiveTest, FoldersInsideTheArchiveAreKept)
{
    const QString archive = path("folders.zip");
    // A folder entry with a trailing slash and a name starting with "./" both unpack inside out.
    writeRawArchive(archive, {{"Exp.files/", ""}, {"Exp.files/image001.png", "png"}, {"./Exp.htm", "<html/>"}});
    UnzipAll(archive, QString(), path("out"));
    EXPECT_EQ(ReadFile(path("out/Exp.files/image001.png")), QByteArray("png"));
    EXPECT_EQ(ReadFile(path("out/Exp.htm")), QByteArray("<html/>"));
}

TEST_F(ZipArchiveTest, FailedSaveKeepsThePreviousArchive)
{
    const QString archive = path("pack.vkp");
    // The previous archive holds only Exp.xml.
    ZipFiles(archive, kPassword, {m_sources[0]});
    const QByteArray previous = ReadFile(archive);
    ASSERT_FALSE(previous.isEmpty());

    // The same bare name as Exp.xml but for letter case, which counts as a duplicate.
    WriteFile(path("src/dup/exp.XML"), "same bare name");
    struct Row {
        const char* what;
        QStringList files;
    };
    // Each row lists a valid file first and then one that cannot be stored beside it.
    const Row rows[] = {
        {"missing file", {m_sources[1], path("src/missing.txt")}},
        {"folder instead of file", {m_sources[1], path("src/other")}},
        {"duplicate bare name", {m_sources[0], m_sources[1], path("src/dup/exp.XML")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_THROW(ZipFiles(archive, kPassword, row.files), EZipError);
        // The old archive is untouched and no other file is left beside it.
        EXPECT_EQ(ReadFile(archive), previous);
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("pack.vkp")});
    }
    // A target whose folder does not exist is also an error.
    EXPECT_THROW(ZipFiles(path("no/such/folder/pack.vkp"), kPassword, m_sources), EZipError);
}

TEST_F(ZipArchiveTest, ASecondSaveReplacesTheArchive)
{
    const QString archive = path("pack.vkp");
    ZipFiles(archive, kPassword, m_sources);
    // The second save has one entry, so the first archive was replaced, not added to.
    ZipFiles(archive, kPassword, {m_sources[0]});
    ASSERT_EQ(listArchive(archive).size(), 1);
    UnzipAll(archive, kPassword, path("out"));
    EXPECT_EQ(filesBelow(path("out")), QStringList{QStringLiteral("Exp.xml")});
}

TEST_F(ZipArchiveTest, AnEmptyListMakesAnEmptyArchive)
{
    const QString archive = path("empty.zip");
    // An empty list still creates an archive file, which unpacks to nothing.
    ZipFiles(archive, kPassword, {});
    ASSERT_TRUE(QFileInfo::exists(archive));
    UnzipAll(archive, kPassword, path("out"));
    EXPECT_TRUE(filesBelow(path("out")).isEmpty());
}

} // namespace

namespace {

// Sets the uncompressed size of every entry, in the local headers and the central
// directory, as a damaged or hostile archive may state it.
void patchStoredSizes(const QString& archive, quint32 size)
{
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Writes size as four little-endian bytes at the given offset.
    const auto put = [&bytes, size](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((size >> (8 * i)) & 0xFF);
    };
    // In a local header the uncompressed size sits 22 bytes after its signature; in a central
    // directory header, 24.
    for (qsizetype at = bytes.indexOf("PK\x03\x04"); at >= 0; at = bytes.indexOf("PK\x03\x04", at + 4))
        put(at + 22);
    for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0; at = bytes.indexOf("PK\x01\x02", at + 4))
        put(at + 24);
    // The same number of bytes is written back from the start, so the file keeps its length.
    file.seek(0);
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace

TEST_F(ZipArchiveTest, ACapRefusesWhatUnpacksToMoreWhateverTheSizesSay)
{
    const QString archive = path("bomb.zip");
    // The zeros deflate to little, but their stated 8 MiB alone exceeds the 1 MiB cap.
    writeRawArchive(archive, {{"small.txt", "ok"}, {"zeros.bin", QByteArray(8 << 20, '\0')}});
    EXPECT_THROW(UnzipAll(archive, QString(), path("declared"), 1 << 20), EZipError);
    EXPECT_TRUE(filesBelow(path("declared")).isEmpty());

    // Now every entry claims 100 bytes, so the stated sizes fit; the cap must hold on the bytes
    // actually unpacked.
    patchStoredSizes(archive, 100);
    EXPECT_THROW(UnzipAll(archive, QString(), path("lying"), 1 << 20), EZipError);
    EXPECT_TRUE(filesBelow(path("lying")).isEmpty());

    // Under the cap, everything comes out.
    writeRawArchive(archive, {{"small.txt", "ok"}});
    UnzipAll(archive, QString(), path("fits"), 1 << 20);
    EXPECT_EQ(ReadFile(path("fits/small.txt")), "ok");
}

// One member comes out into memory, checked as UnzipAll checks it, and nothing is
// written; the other entries are not unpacked.
TEST_F(ZipArchiveTest, OneMemberUnpacksIntoMemoryWithTheChecksOfTheWholeArchive)
{
    ZipFiles(path("pw.zip"), kPassword, m_sources);
    EXPECT_EQ(UnzipMember(path("pw.zip"), kPassword, QStringLiteral("Exp.avi")), m_payload);
    EXPECT_EQ(UnzipMember(path("pw.zip"), kPassword, QString::fromUtf8("数据pic.jpg")),
              ReadFile(path("src/other/数据pic.jpg")));
    // An absent member gives nullopt, not an error.
    EXPECT_EQ(UnzipMember(path("pw.zip"), kPassword, QStringLiteral("Missing.bmp")), std::nullopt);
    // Named as a file in the unpacked folder would be: case counts.
    EXPECT_EQ(UnzipMember(path("pw.zip"), kPassword, QStringLiteral("exp.avi")), std::nullopt);
    // A wrong or missing password and a missing archive throw, unlike an absent member.
    EXPECT_THROW(UnzipMember(path("pw.zip"), QStringLiteral("not-it"), QStringLiteral("Exp.avi")), EZipError);
    EXPECT_THROW(UnzipMember(path("pw.zip"), QString(), QStringLiteral("Exp.avi")), EZipError);
    EXPECT_THROW(UnzipMember(path("none.zip"), kPassword, QStringLiteral("Exp.avi")), EZipError);
    // Only the sources and the archive exist afterwards: nothing was unpacked to disk.
    EXPECT_EQ(filesBelow(m_dir.path()),
              (QStringList{QStringLiteral("pw.zip"), QStringLiteral("src/Exp.avi"), QStringLiteral("src/Exp.xml"),
                           QString::fromUtf8("src/other/数据pic.jpg")}));

    // The cap holds for the whole archive's stated sizes, as UnzipAll's does, and for
    // the member's own data whatever its sizes say.
    const QString bomb = path("bomb.zip");
    writeRawArchive(bomb, {{"small.txt", "ok"}, {"zeros.bin", QByteArray(8 << 20, '\0')}});
    // Asking for the 2-byte small.txt still fails under a 1 MiB cap, as the archive's stated total
    // is over 8 MiB; a 16 MiB cap lets it through.
    EXPECT_THROW(UnzipMember(bomb, QString(), QStringLiteral("small.txt"), 1 << 20), EZipError);
    EXPECT_EQ(UnzipMember(bomb, QString(), QStringLiteral("small.txt"), 16 << 20), QByteArray("ok"));
    patchStoredSizes(bomb, 100);
    // With sizes patched to 100, zeros.bin still inflates to 8 MiB and is refused.
    EXPECT_THROW(UnzipMember(bomb, QString(), QStringLiteral("zeros.bin"), 1 << 20), EZipError);

    // An archive UnzipAll refuses is refused here too, whichever member is asked for.
    writeRawArchive(path("outside.zip"), {{"ok.txt", "ok"}, {"../evil.txt", "x"}});
    // The "../evil.txt" entry makes the whole archive refused even though only ok.txt is asked
    // for.
    EXPECT_THROW(UnzipMember(path("outside.zip"), QString(), QStringLiteral("ok.txt")), EZipError);
}

namespace {

// A reader that keeps what it is given, and takes the member or gives up on it after
// `pieces` pieces (-1: after all of them).
struct TKeepingReader {
    // Everything the reader was handed, in order.
    QByteArray kept;
    // How many pieces to take before stopping; -1 means until Next returns an empty piece.
    int pieces = -1;
    // The reader's answer: true takes the member, false leaves it to be written.
    bool takes = true;
    // How many times the reader was invoked.
    int calls = 0;
    // The returned function captures this, so the TKeepingReader must outlive every call to it.
    TMemberReader reader()
    {
        return [this](IByteSource& bytes) {
            ++calls;
            for (int i = 0; pieces < 0 || i < pieces; ++i) {
                const std::span<const char> piece = bytes.Next();
                // An empty piece marks the member's end.
                if (piece.empty())
                    break;
                kept.append(piece.data(), static_cast<qsizetype>(piece.size()));
            }
            return takes;
        };
    }
};

// A few megabytes that deflate to far less, unlike each other from block to block.
QByteArray workbookBytes()
{
    // Grows past 5 MiB + 12345 bytes; the changing keys keep blocks different while the tags
    // repeat.
    QByteArray bytes;
    for (int i = 0; bytes.size() < (5 << 20) + 12345; ++i)
        bytes += "<r><key>" + QByteArray::number(i * 1250) + "</key><value>" + QByteArray::number(i % 977) +
                 "</value></r>\r\n";
    return bytes;
}

} // namespace

TEST_F(ZipArchiveTest, AMemberReadWhileUnpackedArrivesWholeAndIsNotWritten)
{
    const QByteArray workbook = workbookBytes();
    WriteFile(path("src/Exp.xml"), workbook);
    const QString archive = path("read.vkp");
    ZipFiles(archive, kPassword, m_sources);
    // Here the member name matches regardless of case, unlike UnzipMember.
    for (const char* name : {"Exp.xml", "EXP.XML"}) {
        SCOPED_TRACE(name);
        TKeepingReader read;
        const QString target = path("out") + QString::fromLatin1(name);
        // UnzipAll returns true when the reader took the member; it is called once with the whole
        // text, and Exp.xml is not written while the other entries are.
        EXPECT_TRUE(UnzipAll(archive, kPassword, target, TUnzipLimits{}, QString::fromLatin1(name), read.reader()));
        EXPECT_EQ(read.calls, 1);
        EXPECT_TRUE(read.kept == workbook);
        EXPECT_EQ(filesBelow(target), (QStringList{QStringLiteral("Exp.avi"), QString::fromUtf8("数据pic.jpg")}));
    }

    // A reader that gives up, early or at the end: the member is written after all.
    for (const int pieces : {0, 1, -1}) {
        SCOPED_TRACE(pieces);
        TKeepingReader read;
        read.pieces = pieces;
        read.takes = false;
        const QString target = path("gaveup") + QString::number(pieces);
        // Whether the reader stops after 0 pieces, 1 piece or all of them, declining makes
        // UnzipAll return false and write all three sources in full, the parts already read
        // included.
        EXPECT_FALSE(UnzipAll(archive, kPassword, target, TUnzipLimits{}, QStringLiteral("Exp.xml"), read.reader()));
        expectUnpackedSources(target);
    }
}

TEST_F(ZipArchiveTest, AMemberThatAnotherEntryCouldTakeTheNameOfIsWrittenAsBefore)
{
    const QString archive = path("twice.zip");
    // Each archive makes "Exp.xml" ambiguous or unusable: two names differing in case, the same
    // name in a subfolder, a name with a "./" prefix, and a folder entry.
    const QList<QList<RawEntry>> archives{
        {{"Exp.xml", "first"}, {"exp.XML", "second"}},
        {{"Exp.xml", "file"}, {"sub/Exp.xml", "deeper"}},
        {{"./Exp.xml", "dotted"}},
        {{"Exp.xml/", ""}},
    };
    for (const QList<RawEntry>& entries : archives) {
        SCOPED_TRACE(entries.front().name.toStdString());
        writeRawArchive(archive, entries);
        QString expected;
        bool throws = false;
        try {
            // A plain UnzipAll gives the reference outcome, an error or a set of files.
            UnzipAll(archive, QString(), path("plain"));
        } catch (const EZipError& e) {
            throws = true;
            expected = e.Message();
        }
        TKeepingReader read;
        try {
            // With a reader the outcome must match the plain run: false, or the same error once
            // the target folder names are swapped.
            EXPECT_FALSE(
                UnzipAll(archive, QString(), path("read"), TUnzipLimits{}, QStringLiteral("Exp.xml"), read.reader()));
            EXPECT_FALSE(throws);
        } catch (const EZipError& e) {
            EXPECT_TRUE(throws);
            EXPECT_EQ(e.Message().replace(path("read"), path("plain")), expected);
        }
        // The reader is never handed a member whose name another entry could take.
        EXPECT_EQ(read.calls, 0);
        EXPECT_EQ(filesBelow(path("read")), filesBelow(path("plain")));
        QDir(path("read")).removeRecursively();
        QDir(path("plain")).removeRecursively();
    }
}

// The checksum at the member's end is checked whether the reader read that far or
// took the member early; a damaged member is refused and nothing stays.
TEST_F(ZipArchiveTest, ADamagedMemberReadWhileUnpackedIsRefused)
{
    const QByteArray workbook = workbookBytes();
    struct Row {
        const char* what;
        bool encrypted;
        bool deflated;
        int pieces;
    };
    const Row rows[] = {
        {"stored, read to the end", false, false, -1},  {"stored, taken after one piece", false, false, 1},
        {"stored, taken at once", false, false, 0},     {"deflated, read to the end", false, true, -1},
        {"encrypted, read to the end", true, true, -1}, {"encrypted, taken at once", true, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString archive = path("damaged.zip");
        int error = 0;
        // Built with libzip directly so the member can be stored or deflated and, when encrypted,
        // use the password "pw".
        zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(za, nullptr);
        zip_source_t* source = zip_source_buffer(za, workbook.constData(), workbook.size(), 0);
        const zip_int64_t index = zip_file_add(za, "Exp.xml", source, 0);
        ASSERT_GE(index, 0);
        ASSERT_EQ(zip_set_file_compression(za, index, row.deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0), 0);
        if (row.encrypted) {
            ASSERT_EQ(zip_file_set_encryption(za, index, ZIP_EM_TRAD_PKWARE, "pw"), 0);
        }
        ASSERT_EQ(zip_close(za), 0);
        QByteArray bytes = ReadFile(archive);
        // One byte near the end of the member's data: all but the last block arrive
        // intact before the damage shows.
        const qsizetype at = bytes.lastIndexOf("PK\x01\x02") - 200;
        // XOR with 0x04 flips a single bit.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x04);
        WriteFile(archive, bytes);

        TKeepingReader read;
        // Pieces 0 and 1 make the reader take the member before the damaged bytes arrive.
        read.pieces = row.pieces;
        try {
            UnzipAll(archive, row.encrypted ? QStringLiteral("pw") : QString(), path("out"), TUnzipLimits{},
                     QStringLiteral("Exp.xml"), read.reader());
            ADD_FAILURE() << "a damaged member was taken";
        } catch (const EZipError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("damaged"))) << e.what();
        }
        // A refused member leaves no file in out.
        EXPECT_TRUE(filesBelow(path("out")).isEmpty());
    }
}

// Traditional encryption checks a password against one byte of the header, so one
// wrong password in 256 passes that check: the member read while unpacked is still
// refused, by its inflated bytes or its checksum, and nothing of it stays.
TEST_F(ZipArchiveTest, AWrongPasswordIsRefusedForAMemberReadWhileUnpacked)
{
    WriteFile(path("src/Exp.xml"), workbookBytes());
    const QString archive = path("read.vkp");
    ZipFiles(archive, kPassword, m_sources);

    // A wrong password that libzip lets past the header of the workbook.
    QString passing;
    {
        int error = 0;
        zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
        ASSERT_NE(za, nullptr);
        const zip_int64_t index = zip_name_locate(za, "Exp.xml", 0);
        ASSERT_GE(index, 0);
        // Each candidate is "wrong" followed by a number, tried until libzip opens the entry with
        // it; at about one in 256, 100000 tries bound the search.
        for (int i = 0; i < 100000 && passing.isEmpty(); ++i) {
            const QByteArray candidate = "wrong" + QByteArray::number(i);
            // Opening succeeds once the candidate passes the header check; the data itself is not
            // read.
            if (zip_file_t* zf = zip_fopen_index_encrypted(za, index, 0, candidate.constData())) {
                zip_fclose(zf);
                passing = QString::fromLatin1(candidate);
            }
        }
        zip_discard(za);
    }
    ASSERT_FALSE(passing.isEmpty());

    // The passing password, a plain wrong one and none must all be refused with "Wrong password".
    for (const QString& password : {passing, QStringLiteral("wrong"), QString()}) {
        SCOPED_TRACE(password.toStdString());
        TKeepingReader read;
        const QString target = path("out");
        try {
            UnzipAll(archive, password, target, TUnzipLimits{}, QStringLiteral("Exp.xml"), read.reader());
            ADD_FAILURE() << "a wrong password was accepted";
        } catch (const EZipError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("Wrong password"))) << e.what();
        }
        EXPECT_TRUE(filesBelow(target).isEmpty());
    }
}

TEST_F(ZipArchiveTest, AMemberReadWhileUnpackedCountsAgainstTheCapAndHearsCancel)
{
    const QByteArray workbook = workbookBytes();
    WriteFile(path("src/Exp.xml"), workbook);
    const QString archive = path("read.vkp");
    ZipFiles(archive, kPassword, m_sources);
    {
        TKeepingReader read;
        // Half the workbook as a bare cap and again through TUnzipLimits with the reader; both
        // throw.
        EXPECT_THROW(UnzipAll(archive, kPassword, path("capped"), workbook.size() / 2), EZipError);
        TUnzipLimits limits;
        limits.MaxTotalBytes = workbook.size() / 2;
        EXPECT_THROW(UnzipAll(archive, kPassword, path("capped"), limits, QStringLiteral("Exp.xml"), read.reader()),
                     EZipError);
        // The reader never receives more bytes than the cap allows.
        EXPECT_LE(read.kept.size(), workbook.size() / 2);
        EXPECT_TRUE(filesBelow(path("capped")).isEmpty());
    }
    {
        // Cancelled while the first pieces arrive.
        TWorkProgress progress;
        const TWorkScope scope(progress);
        TKeepingReader read;
        // Takes one piece, cancels, then hands the source to a TKeepingReader; kept staying empty
        // shows no further piece arrives after the cancel, and UnzipAll throws ECancelled.
        const TMemberReader reader = [&](IByteSource& bytes) {
            bytes.Next();
            progress.Cancel();
            return read.reader()(bytes);
        };
        EXPECT_THROW(UnzipAll(archive, kPassword, path("cancelled"), TUnzipLimits{}, QStringLiteral("Exp.xml"), reader),
                     ECancelled);
        EXPECT_TRUE(read.kept.isEmpty());
        // A cancelled unpack leaves nothing written.
        EXPECT_TRUE(filesBelow(path("cancelled")).isEmpty());
    }
}

namespace {

// Text with repeats for deflate and bytes that do not repeat, cut at `size`.
QByteArray rowText(qsizetype size)
{
    QByteArray text;
    // Each row ends with one byte from i × 131 % 256, e.g. 0, 131, 6, 137, so some bytes do not
    // repeat.
    for (int i = 0; text.size() < size; ++i)
        text += "    <item>\r\n      <key>" + QByteArray::number(i * 1250) + "</key>\r\n      <value>" +
                QByteArray::number((i * 7919) % 977) + "</value>\r\n    </item>" + static_cast<char>(i * 131 % 256);
    // Cut exactly to size, so sizes such as 0 and 1 give those lengths.
    return text.left(size);
}

// An entry's bytes through libzip alone, as the versions before this one read packages.
std::optional<QByteArray> readByLibzip(const QString& archive, const QString& password, const char* name)
{
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!za)
        return std::nullopt;
    // The password applies to every entry opened afterwards.
    zip_set_default_password(za, password.toUtf8().constData());
    std::optional<QByteArray> bytes;
    if (zip_file_t* file = zip_fopen(za, name, 0)) {
        QByteArray read;
        char buffer[65536];
        zip_int64_t n = 0;
        while ((n = zip_fread(file, buffer, sizeof buffer)) > 0)
            read.append(buffer, static_cast<qsizetype>(n));
        // zip_fread returns 0 at the end and a negative value on an error; only a clean end yields
        // the bytes.
        if (n == 0)
            bytes = read;
        zip_fclose(file);
    }
    zip_discard(za);
    return bytes;
}

int runUnzip(const QString& unzip, const QString& password, const QString& archive, const QString& target)
{
    QProcess process;
    // -o overwrites existing files without asking.
    process.start(unzip, {QStringLiteral("-q"), QStringLiteral("-o"), QStringLiteral("-P"), password, archive,
                          QStringLiteral("-d"), target});
    if (!process.waitForFinished(60000))
        return -1;
    // A timeout or a crash returns -1, so neither is taken for a zero exit code.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

// Members encrypted block by block while they are deflated, at sizes around the blocks'
// bounds, read back by the program, by libzip alone and by the common unzip tool; a
// wrong password is refused by each.
TEST_F(ZipArchiveTest, MembersEncryptedWhileDeflatedReadBackEverywhere)
{
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty())
        QLX_PREREQUISITE_MISSING() << "no unzip command on this machine";
    // The sizes straddle kBlock and end 17 bytes into a fourth block.
    constexpr qsizetype kBlock = qsizetype{1} << 20;
    const QList<qsizetype> sizes = {0, 1, kBlock - 1, kBlock, kBlock + 1, 3 * kBlock + 17};
    std::vector<TMadeMember> made;
    QList<QByteArray> texts;
    for (int i = 0; i < sizes.size(); ++i) {
        texts.append(rowText(sizes[i]));
        // The writer captures i and texts by reference, which works because MakeZipMember runs it
        // before the loop moves on; pieces of 300007 bytes fall across the 1 MiB bounds.
        made.push_back(MakeZipMember(QStringLiteral("m%1.xml").arg(i), kPassword, [&](QIODevice& device) {
            // In pieces that fall across the blocks' bounds.
            for (qsizetype at = 0; at < texts[i].size(); at += 300007)
                if (device.write(texts[i].constData() + at, std::min<qsizetype>(300007, texts[i].size() - at)) < 0)
                    return false;
            return true;
        }));
        // The stored blocks must add up to the member's compressed size.
        std::uint64_t stored = 0;
        for (const auto& block : made.back().Deflated.Blocks)
            stored += block.size();
        EXPECT_EQ(made.back().Deflated.CompressedSize, stored);
    }
    const QString archive = path("made.vkp");
    // One file entry follows the six made members.
    ZipFiles(archive, kPassword, std::move(made), {path("src/Exp.xml")});

    UnzipAll(archive, kPassword, path("byus"));
    ASSERT_EQ(runUnzip(unzip, kPassword, archive, path("byunzip")), 0);
    for (int i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(sizes[i]);
        const QString name = QStringLiteral("m%1.xml").arg(i);
        EXPECT_TRUE(ReadFile(path("byus/") + name) == texts[i]);
        EXPECT_TRUE(ReadFile(path("byunzip/") + name) == texts[i]);
        EXPECT_TRUE(readByLibzip(archive, kPassword, name.toUtf8().constData()) == texts[i]);
    }
    EXPECT_EQ(ReadFile(path("byunzip/Exp.xml")), ReadFile(path("src/Exp.xml")));

    // Each reader refuses the wrong password: the program throws and writes nothing, unzip exits
    // non-zero, libzip gives no bytes for m5.xml.
    EXPECT_THROW(UnzipAll(archive, QStringLiteral("not-the-password"), path("wrong")), EZipError);
    EXPECT_EQ(filesBelow(path("wrong")), QStringList());
    EXPECT_NE(runUnzip(unzip, QStringLiteral("not-the-password"), archive, path("wrongunzip")), 0);
    EXPECT_FALSE(readByLibzip(archive, QStringLiteral("not-the-password"), "m5.xml").has_value());
}

namespace {

// Reads width bytes little-endian from at, building from the last byte down; bytes 50 4B 05 06
// give 0x06054B50.
std::uint32_t le(const QByteArray& bytes, qsizetype at, int width)
{
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The fields of an entry's headers (and its data descriptor) that say how it is
// stored, its times and the position of its data aside.
struct LaidOutEntry {
    QByteArray name;
    std::uint32_t madeBy, needed, flags, method, crc, size, extra, internal, external;
    std::uint32_t localNeeded, localFlags, localMethod, localCrc, localSize, localExtra;
    // The descriptor's signature, checksum and size, when the flags announce one.
    std::uint32_t descriptor, descriptorCrc, descriptorSize;
    bool operator==(const LaidOutEntry&) const = default;
};

// Reads the end record only from the last 22 bytes, so an archive ending otherwise, or shorter
// than 22 bytes, gives an empty list.
QList<LaidOutEntry> layoutOf(const QByteArray& archive)
{
    QList<LaidOutEntry> entries;
    const qsizetype end = archive.size() - 22;
    if (end < 0 || le(archive, end, 4) != 0x06054b50u)
        return entries;
    // The entry count is at end + 10 and the central directory's start at end + 16.
    const std::uint32_t count = le(archive, end + 10, 2);
    qsizetype at = le(archive, end + 16, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        LaidOutEntry e{};
        const std::uint32_t nameLength = le(archive, at + 28, 2);
        e.madeBy = le(archive, at + 4, 2);
        e.needed = le(archive, at + 6, 2);
        e.flags = le(archive, at + 8, 2);
        e.method = le(archive, at + 10, 2);
        e.crc = le(archive, at + 16, 4);
        // The compressed size, left out of the comparison, is needed only to find the data
        // descriptor.
        const std::uint32_t stored = le(archive, at + 20, 4);
        e.size = le(archive, at + 24, 4);
        e.extra = le(archive, at + 30, 2);
        e.internal = le(archive, at + 36, 2);
        e.external = le(archive, at + 38, 4);
        const qsizetype local = le(archive, at + 42, 4);
        e.name = archive.mid(at + 46, nameLength);
        e.localNeeded = le(archive, local + 4, 2);
        e.localFlags = le(archive, local + 6, 2);
        e.localMethod = le(archive, local + 8, 2);
        e.localCrc = le(archive, local + 14, 4);
        e.localSize = le(archive, local + 22, 4);
        e.localExtra = le(archive, local + 28, 2);
        if (e.flags & 0x8u) {
            // The descriptor follows the 30-byte local header, its name, its extra field and the
            // compressed data; the compressed size at +8 is skipped.
            const qsizetype after = local + 30 + le(archive, local + 26, 2) + e.localExtra + stored;
            e.descriptor = le(archive, after, 4);
            e.descriptorCrc = le(archive, after + 4, 4);
            e.descriptorSize = le(archive, after + 12, 4);
        }
        entries.append(e);
        // The next central header: 46 fixed bytes plus name, extra field and comment, whose length
        // is at +32.
        at += 46 + nameLength + e.extra + le(archive, at + 32, 2);
    }
    return entries;
}

} // namespace

// The entries carry the versions, flags, attributes, checksums and sizes that libzip
// gives the same files when it deflates them at the fastest level and encrypts them
// itself, as packages of the versions before were written; an encryption header opens
// with eleven random bytes and ends with the high byte of the entry's MS-DOS time.
TEST_F(ZipArchiveTest, EntriesAreLaidOutAsLibzipLaysOutItsOwn)
{
    // An empty file and a text over 5 MiB cover the empty and the multi-block cases.
    WriteFile(path("src/empty.txt"), "");
    WriteFile(path("src/big.xml"), rowText((5 << 20) + 3));
    const QStringList files = {path("src/Exp.xml"), path("src/other/数据pic.jpg"), path("src/empty.txt"),
                               path("src/big.xml")};
    for (const QString& password : {kPassword, QString()}) {
        SCOPED_TRACE(password.toStdString());
        const QString ours = path("ours.vkp");
        std::vector<TMadeMember> made;
        const QByteArray madeText = rowText(1500000);
        made.push_back(MakeZipMember(QStringLiteral("made.xml"), password,
                                     [&](QIODevice& device) { return device.write(madeText) == madeText.size(); }));
        // The made member's text is also written to disk so libzip can add the same bytes as a
        // file.
        WriteFile(path("src/made.xml"), madeText);
        ZipFiles(ours, password, std::move(made), files);

        const QString theirs = path("theirs.vkp");
        QFile::remove(theirs);
        int error = 0;
        // ZIP_EXCL after the remove makes libzip build a new archive instead of opening the
        // previous row's.
        zip_t* za = zip_open(QFile::encodeName(theirs).constData(), ZIP_CREATE | ZIP_EXCL, &error);
        ASSERT_NE(za, nullptr);
        for (const QString& file : QStringList{path("src/made.xml")} + files) {
            zip_source_t* source = zip_source_file(za, QFile::encodeName(file).constData(), 0, -1);
            const zip_int64_t index =
                zip_file_add(za, QFileInfo(file).fileName().toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
            ASSERT_GE(index, 0);
            const auto entry = static_cast<zip_uint64_t>(index);
            // Level 1 is the fastest deflate level.
            ASSERT_EQ(zip_set_file_compression(za, entry, ZIP_CM_DEFLATE, 1), 0);
            // A regular file with mode 0644 in the high 16 bits, plus 0x20 in the low bits.
            ASSERT_EQ(zip_file_set_external_attributes(za, entry, 0, ZIP_OPSYS_UNIX, ((S_IFREG | 0644u) << 16) | 0x20u),
                      0);
            if (!password.isEmpty()) {
                ASSERT_EQ(zip_file_set_encryption(za, entry, ZIP_EM_TRAD_PKWARE, password.toUtf8().constData()), 0);
            }
        }
        ASSERT_EQ(zip_close(za), 0);

        const QList<LaidOutEntry> laidOut = layoutOf(ReadFile(ours));
        // Five entries: the made member and the four files.
        ASSERT_EQ(laidOut.size(), 5);
        EXPECT_EQ(laidOut, layoutOf(ReadFile(theirs)));
    }

    // The headers of two saves of one text differ but in their last byte.
    std::array<QByteArray, 2> headers;
    std::array<std::uint32_t, 2> times{};
    for (QByteArray& header : headers) {
        std::vector<TMadeMember> made;
        made.push_back(MakeZipMember(QStringLiteral("made.xml"), kPassword,
                                     [](QIODevice& device) { return device.write("x") == 1; }));
        ZipFiles(path("twice.vkp"), kPassword, std::move(made), {});
        const QByteArray archive = ReadFile(path("twice.vkp"));
        // The 12-byte encryption header follows the 30-byte local header, its name and its extra
        // field, whose lengths are read at 26 and 28.
        header = archive.mid(30 + le(archive, 26, 2) + le(archive, 28, 2), 12);
        // Decrypted with the same password so its plain bytes can be checked.
        TPkwareKeys(kPassword.toUtf8()).Decrypt(reinterpret_cast<unsigned char*>(header.data()), 12);
        // The index, 0 or 1, comes from the header's address; the local header's time field is at
        // offset 10.
        times[&header - headers.data()] = le(archive, 10, 2);
        EXPECT_EQ(static_cast<unsigned char>(header[11]), times[&header - headers.data()] >> 8);
    }
    // The first eleven bytes differ between saves.
    EXPECT_NE(headers[0].left(11), headers[1].left(11));
}

// More entries than the plain end record can count: the archive ends with the zip64
// end records, and the program, libzip and the common unzip tool all find every entry.
TEST_F(ZipArchiveTest, MoreEntriesThanTheEndRecordCountsAreAllFound)
{
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty())
        QLX_PREREQUISITE_MISSING() << "no unzip command on this machine";
    // One more than the end record's 16-bit entry count can hold (65535).
    constexpr int kEntries = 65536;
    QStringList files;
    files.reserve(kEntries);
    ASSERT_TRUE(QDir().mkpath(path("many")));
    for (int i = 0; i < kEntries; ++i) {
        files.append(path("many/e") + QString::number(i));
        QFile file(files.back());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(i));
    }
    const QString archive = path("many.qlx");
    ZipFiles(archive, kPassword, files);

    // The plain record says "see the zip64 one", and the locator stands before it.
    const QByteArray bytes = ReadFile(archive);
    ASSERT_GT(bytes.size(), 22 + 20);
    const QByteArray end = bytes.right(22);
    EXPECT_TRUE(end.startsWith(QByteArray("PK\x05\x06", 4)));
    // The entry count at offset 8 of the end record is 0xFFFF.
    EXPECT_EQ(end.mid(8, 2), QByteArray("\xff\xff", 2));
    // The 20-byte zip64 locator sits directly before the 22-byte end record.
    EXPECT_TRUE(bytes.right(42).startsWith(QByteArray("PK\x06\x07", 4)));

    int error = 0;
    // ZIP_CHECKCONS makes libzip check the archive's records against each other on opening.
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    ASSERT_NE(za, nullptr) << "libzip error " << error;
    EXPECT_EQ(zip_get_num_entries(za, 0), kEntries);
    zip_discard(za);
    // The first and last entries read back with their numbers as text.
    EXPECT_EQ(readByLibzip(archive, kPassword, "e0"), std::optional<QByteArray>("0"));
    EXPECT_EQ(readByLibzip(archive, kPassword, "e65535"), std::optional<QByteArray>("65535"));

    // Every entry tested, none written.
    QProcess process;
    // -t tests every entry without extracting it.
    process.start(unzip, {QStringLiteral("-tqq"), QStringLiteral("-P"), kPassword, archive});
    // Two minutes for 65536 entries.
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString();

    // The program counts them all: one entry fewer allowed refuses the archive.
    TUnzipLimits limits;
    limits.MaxEntries = kEntries - 1;
    // MaxEntries one below the count refuses the archive before e0, the first entry, is written.
    EXPECT_THROW(UnzipAll(archive, kPassword, path("byqlx"), limits), EZipError);
    EXPECT_FALSE(QFileInfo::exists(path("byqlx/e0")));
}
