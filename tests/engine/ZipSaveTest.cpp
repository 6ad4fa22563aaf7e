// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a save leaves on the disk: the package it replaces keeps who may read it and
// which group shares it, a failed save leaves no partial file, and partial files of
// saves that were killed long ago go at the next save into their folder.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cctype>
#include <functional>
#include <optional>
#include <stdexcept>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/uZipArchive.h"
#include "tests/support/TestSupport.h"

using namespace qlx;
using qlxtest::ReadFile;
using qlxtest::WriteFile;

namespace {

const QString kPassword = QStringLiteral("80264hjkmv");

// Returns the path's stat record; when stat fails, st_mode is set to 0, so a missing path shows
// mode 0 and fails any mode check.
struct stat statOf(const QString& path)
{
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        st.st_mode = 0;
    return st;
}

// The hidden files beside a package that a save in progress writes.
QStringList partialFiles(const QString& folder)
{
    // QDir::Hidden is needed because these names start with a dot. The pattern takes both endings
    // the save uses, ".x.part" and ".x.part.<suffix>".
    return QDir(folder).entryList({QStringLiteral(".*.part*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// Sets access and modification time alike to whole seconds of when; flag 0 follows a symlink to
// its target. The ASSERT only leaves this helper, so a failure here still lets the calling test go
// on.
void setModified(const QString& path, const QDateTime& when)
{
    const struct timespec times[2] = {{when.toSecsSinceEpoch(), 0}, {when.toSecsSinceEpoch(), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
}

// A group this process may give its files other than the one they get anyway; none
// when the user belongs to no other group.
std::optional<gid_t> anotherGroup()
{
    // As root any group can be given, so a fixed number is picked that differs from the effective
    // group: 4242, or 4243 when the own group is 4242.
    const gid_t own = ::getegid();
    if (::geteuid() == 0)
        return own == 4242 ? 4243 : 4242;
    gid_t groups[256];
    // getgroups returns -1 on error, including when the user has more than 256 groups. The loop
    // then never runs and the result is nullopt, so the test skips.
    const int count = ::getgroups(256, groups);
    for (int i = 0; i < count; ++i)
        if (groups[i] != own)
            return groups[i];
    return std::nullopt;
}

class ZipSaveTest : public ::testing::Test {
protected:
    // The umask is fixed at 022 so that the 0644 expected of a new package does not depend on the
    // umask of the process running the tests.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previousMask = ::umask(022);
        // The second source holds CRLF and non-ASCII text, so unpacking it shows whether the bytes
        // came through unchanged.
        m_sources = {WriteFile(path("src/Exp.xml"), "<?xml version=\"1.0\"?><workbook/>"),
                     WriteFile(path("src/exp.txt"), "实验\r\n")};
    }
    void TearDown() override { ::umask(m_previousMask); }

    QString path(const char* relative) const { return m_dir.filePath(QString::fromUtf8(relative)); }

    // Each test gets a fresh folder that is removed when the fixture ends.
    QTemporaryDir m_dir;
    QStringList m_sources;
    mode_t m_previousMask = 022;
};

class ZipSaveMode : public ZipSaveTest, public ::testing::WithParamInterface<mode_t> { };

TEST_P(ZipSaveMode, TheReplacedPackageKeepsItsPermissions)
{
    const QString archive = path("pack.vkp");
    // The first save creates the package and chmod gives it the mode under test. The second save
    // replaces it, and that replacement must carry the mode over.
    ZipFiles(archive, kPassword, {m_sources[0]});
    ASSERT_EQ(::chmod(QFile::encodeName(archive).constData(), GetParam()), 0);

    ZipFiles(archive, kPassword, m_sources);
    // Masking with 07777 drops the file-type bits of st_mode and leaves the permission, setuid,
    // setgid and sticky bits.
    EXPECT_EQ(statOf(archive).st_mode & 07777, GetParam());
    // exp.txt is only in the second save, so finding it proves the package really was replaced.
    UnzipAll(archive, kPassword, path("out"));
    EXPECT_EQ(ReadFile(path("out/exp.txt")), ReadFile(m_sources[1]));
}

// 0400 is a package its owner cannot write. Saving over it must still succeed and keep that mode.
INSTANTIATE_TEST_SUITE_P(Modes, ZipSaveMode, ::testing::Values(0600, 0640, 0660, 0664, 0400));

TEST_F(ZipSaveTest, ANewPackageGetsTheUsualPermissions)
{
    const QString archive = path("new.vkp");
    ZipFiles(archive, kPassword, m_sources);
    EXPECT_EQ(statOf(archive).st_mode & 07777, 0644u);
}

TEST_F(ZipSaveTest, TheReplacedPackageKeepsTheGroupThatSharesIt)
{
    const std::optional<gid_t> group = anotherGroup();
    if (!group)
        GTEST_SKIP() << "the user belongs to no second group";
    const QString archive = path("shared.vkp");
    ZipFiles(archive, kPassword, {m_sources[0]});
    const QByteArray name = QFile::encodeName(archive);
    // A uid of -1 leaves the owner unchanged and sets only the group. Mode 0660 makes group access
    // matter, and the new file must keep both.
    ASSERT_EQ(::chown(name.constData(), static_cast<uid_t>(-1), *group), 0);
    ASSERT_EQ(::chmod(name.constData(), 0660), 0);

    ZipFiles(archive, kPassword, m_sources);
    const struct stat st = statOf(archive);
    EXPECT_EQ(st.st_gid, *group);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
}

// A save that fails, in the library's writing or in putting the file in place,
// leaves what was there and no partial file.
struct FailedSave {
    // The readable name of the case; the suite's name generator builds the test name from it.
    const char* what;
    // Makes the save fail; true when it threw the archive error.
    std::function<bool(const QString& archive, const QStringList& files)> save;
};

bool savedInChildWithSizeLimit(const QString& archive, const QStringList& files)
{
    // Runs in a child so the file size limit binds only that process. With SIGXFSZ ignored, a
    // write past the limit fails with EFBIG instead of killing the child.
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // 64 KiB soft and hard limit, far below the 1 MiB of incompressible noise, so the archive
        // cannot be finished.
        const struct rlimit limit {
            64 * 1024, 64 * 1024
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // An empty password saves without encryption. The child exits 0 only when ZipFiles throws
        // EZipError. A normal return gives 1, and any other exception ends the child abnormally,
        // so both read as false. _exit skips exit handlers and does not unwind the copied test
        // stack.
        try {
            ZipFiles(archive, QString(), files);
        } catch (const EZipError&) {
            ::_exit(0);
        }
        ::_exit(1);
    }
    // False too when the child was killed by a signal, because WIFEXITED then fails.
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The same with the large member made in memory instead of read from its file.
bool savedMadeInChildWithSizeLimit(const QString& archive, const QStringList& files)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // The member's bytes are read into memory before the limit is set.
        const QByteArray text = ReadFile(files[1]);
        const struct rlimit limit {
            64 * 1024, 64 * 1024
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            std::vector<TMadeMember> made;
            // A 1 MiB member goes out in 11 writes: ten of 100000 bytes and one of 48576. The
            // callback ignores each write's result and reports success, so the failure has to
            // surface through the archive's own writing.
            made.push_back(MakeZipMember(QFileInfo(files[1]).fileName(), [&text](QIODevice& device) {
                for (qsizetype at = 0; at < text.size(); at += 100000)
                    device.write(text.mid(at, 100000));
                return true;
            }));
            // The made member and the first source read from disk go into one archive.
            ZipFiles(archive, QString(), std::move(made), {files[0]});
        } catch (const EZipError&) {
            ::_exit(0);
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The same with the member encrypted with the password while it is deflated.
bool savedEncryptedInChildWithSizeLimit(const QString& archive, const QStringList& files)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const QByteArray text = ReadFile(files[1]);
        const struct rlimit limit {
            64 * 1024, 64 * 1024
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            std::vector<TMadeMember> made;
            // The member uses the same password as the archive and writes everything at once. It
            // reports true only when the device took every byte.
            made.push_back(MakeZipMember(QFileInfo(files[1]).fileName(), kPassword,
                                         [&text](QIODevice& device) { return device.write(text) == text.size(); }));
            ZipFiles(archive, kPassword, std::move(made), {files[0]});
        } catch (const EZipError&) {
            ::_exit(0);
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A member encrypted with another password than the archive's is refused after the
// member before it was written.
bool savedWithAMemberOfAnotherPassword(const QString& archive, const QStringList& files)
{
    // Runs in this process with no size limit. The refusal is a std::invalid_argument, not an
    // EZipError. Any other outcome, including success, reports false.
    std::vector<TMadeMember> made;
    made.push_back(MakeZipMember(QStringLiteral("first.xml"), kPassword,
                                 [](QIODevice& device) { return device.write("first") == 5; }));
    made.push_back(MakeZipMember(QStringLiteral("second.xml"), QStringLiteral("another"),
                                 [](QIODevice& device) { return device.write("second") == 6; }));
    try {
        ZipFiles(archive, kPassword, std::move(made), files);
    } catch (const std::invalid_argument&) {
        return true;
    }
    return false;
}

bool savedOverAFolder(const QString& archive, const QStringList& files)
{
    // The earlier package is removed, and a folder with a file in it takes its path.
    QFile::remove(archive);
    QDir().mkpath(archive);
    WriteFile(archive + QStringLiteral("/inside"), "x");
    try {
        ZipFiles(archive, QString(), files);
    } catch (const EZipError&) {
        return true;
    }
    return false;
}

class ZipFailedSave : public ZipSaveTest, public ::testing::WithParamInterface<FailedSave> { };

TEST_P(ZipFailedSave, LeavesNoPartialFile)
{
    // Bytes that do not compress, more than the size limit lets through.
    QByteArray noise(1 << 20, Qt::Uninitialized);
    // A fixed seed makes the noise the same on every run. fillRange writes noise.size() / 4 =
    // 262144 words of 32 bits, filling the whole 1 MiB.
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const QStringList files{m_sources[0], WriteFile(path("src/Exp.avi"), noise)};
    // The package goes into its own subfolder so partialFiles sees only what the save left there.
    const QString archive = path("out/pack.vkp");
    QDir().mkpath(path("out"));
    // The package before the failed save is unencrypted and holds only the first source. Its bytes
    // are kept to compare afterwards.
    ZipFiles(archive, QString(), {m_sources[0]});
    const QByteArray previous = ReadFile(archive);

    EXPECT_TRUE(GetParam().save(archive, files));
    EXPECT_EQ(partialFiles(path("out")), QStringList());
    // After savedOverAFolder the path is a folder, so the content check only runs when a file is
    // still there.
    if (QFileInfo(archive).isFile()) {
        EXPECT_EQ(ReadFile(archive), previous);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ZipFailedSave,
    ::testing::Values(FailedSave{"the file outgrows the size limit", savedInChildWithSizeLimit},
                      FailedSave{"a member made in memory outgrows the size limit", savedMadeInChildWithSizeLimit},
                      FailedSave{"an encrypted member outgrows the size limit", savedEncryptedInChildWithSizeLimit},
                      FailedSave{"a member has another password", savedWithAMemberOfAnotherPassword},
                      FailedSave{"a folder is in the package's place", savedOverAFolder}),
    [](const auto& info) {
        // The name keeps only the letters and digits of what; "the file outgrows the size limit"
        // becomes "thefileoutgrowsthesizelimit". The unsigned char cast keeps std::isalnum defined
        // for bytes above 127.
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    });

TEST_F(ZipSaveTest, PartialFilesOfKilledSavesGoAfterADayAndAnotherWritersStay)
{
    QDir().mkpath(path("out"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    struct Row {
        const char* name;
        QDateTime modified;
        bool stays;
    };
    // A partial file goes when its name has the hidden ".<name>.<12 hex>.part" form, with or
    // without a suffix, and it is older than a day. The 2-day, 25-hour and 30-day rows go,
    // whatever package they belong to. Rows an hour old or new stay, as do names without the
    // leading dot or without ".part".
    const Row rows[] = {
        {".pack.vkp.0123456789ab.part", now.addDays(-2), false},
        {".pack.vkp.0123456789ab.part.Ab12Cd", now.addSecs(-25 * 3600), false},
        {".其他.vkp.abcdef012345.part", now.addDays(-30), false},
        {".pack.vkp.abcdef012345.part.xY9zQ1", now.addSecs(-3600), true},
        {".pack.vkp.fedcba987654.part", now, true},
        {"notes.part", now.addDays(-30), true},
        {".pack.vkp", now.addDays(-30), true},
        {"old.vkp", now.addDays(-30), true},
    };
    for (const Row& row : rows) {
        // Each file is written first and then dated back, because writing it sets the modification
        // time to now.
        const QString file = WriteFile(path("out/") + QString::fromUtf8(row.name), "partial");
        setModified(file, row.modified);
    }

    // A single save into the folder is what clears the old partial files.
    ZipFiles(path("out/pack.vkp"), kPassword, m_sources);
    for (const Row& row : rows)
        EXPECT_EQ(QFileInfo::exists(path("out/") + QString::fromUtf8(row.name)), row.stays) << row.name;
    // The clearing must not keep the save itself from finishing.
    EXPECT_TRUE(QFileInfo(path("out/pack.vkp")).isFile());
}

} // namespace
