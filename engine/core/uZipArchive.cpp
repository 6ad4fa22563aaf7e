// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QUuid>

#include <zip.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>

#include "IByteSource.h"
#include "TLanguageTexts.h"
#include "TWorkProgress.h"
#include "base/TextCodec.h"
#include "uDeflateBlocks.h"
#include "uDurableFile.h"
#include "uPkwareInflate.h"

namespace qlx {

EZipError::EZipError(const QString& userText, const QString& message)
    : std::runtime_error(message.toStdString())
    , m_userText(userText)
{ }

namespace {

// The user reads the language table's words with the names filled in; the message
// keeps the library's details for the log.
template <typename... Names>
EZipError zipError(const QString& text, const QString& message, const Names&... names)
{
    return EZipError(text.arg(names...), message);
}

// Entries are marked as made on Unix (so unzip tools honour the UTF-8 name flag) with
// a plain file mode, and carry the MS-DOS "archive" attribute in the low byte as
// Windows tools expect.
constexpr zip_uint32_t kEntryAttributes = ((S_IFREG | 0644u) << 16) | 0x20u;
constexpr int kFastestLevel = 1;
// Files from this size on are deflated in blocks on every core; smaller ones are not
// worth the threads.
constexpr qint64 kBlockDeflateFloor = qint64{4} << 20;
constexpr std::uint64_t kLargeFileBlockBytes = std::uint64_t{1} << 20;

struct ZipCloser {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
    void operator()(zip_file_t* zf) const { zip_fclose(zf); }
};
using ZipFileHandle = std::unique_ptr<zip_file_t, ZipFileCloser>;

QString libzipMessage(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

QString libzipMessage(zip_t* za)
{
    return QString::fromUtf8(zip_strerror(za));
}

bool isPasswordError(int code)
{
    return code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD;
}

// A stored path that is relative and stays inside the target folder, with "/" as
// separator; empty when the entry must be refused.
QString safeRelativePath(QString name)
{
    name.replace(u'\\', u'/');
    if (name.isEmpty() || name.startsWith(u'/'))
        return {};
    if (name.size() >= 2 && name[1] == u':' && name[0].isLetter())
        return {};
    const QStringList parts = name.split(u'/');
    for (const QString& part : parts)
        if (part == QStringLiteral(".."))
            return {};
    return name;
}

bool isLinkOrSpecial(zip_t* za, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0)
        return false;
    if (opsys != ZIP_OPSYS_UNIX)
        return false;
    const zip_uint32_t type = (attributes >> 16) & S_IFMT;
    return type != 0 && type != S_IFREG && type != S_IFDIR;
}

struct PlannedEntry {
    zip_uint64_t index = 0;
    QString relativePath;
    bool directory = false;
};

QString entryName(zip_t* za, zip_uint64_t index)
{
    // Names are UTF-8 (flagged or not); older Chinese tools stored the local code page.
    const char* raw = zip_get_name(za, index, ZIP_FL_ENC_RAW);
    return raw ? DecodeText(QByteArray(raw)) : QString();
}

EZipError tooLarge(const QString& archivePath, qint64 maxTotalBytes)
{
    return zipError(
        LangTexts().UZip_TooLarge,
        QStringLiteral("The archive \"%1\" unpacks to more than %2 bytes.").arg(archivePath).arg(maxTotalBytes),
        archivePath);
}

// The bytes the entries may unpack to under the limits, or -1 for no limit.
qint64 unpackBudget(const QString& archivePath, const TUnzipLimits& limits)
{
    qint64 budget = limits.MaxTotalBytes >= 0 ? limits.MaxTotalBytes : -1;
    if (limits.MaxRatio > 0) {
        const double byRatio = static_cast<double>(QFileInfo(archivePath).size()) * limits.MaxRatio;
        const qint64 ratioBudget =
            std::max(limits.RatioFloorBytes,
                     byRatio >= 9.0e18 ? std::numeric_limits<qint64>::max() : static_cast<qint64>(byRatio));
        budget = budget < 0 ? ratioBudget : std::min(budget, ratioBudget);
    }
    return budget;
}

QList<PlannedEntry> planExtraction(zip_t* za, const QString& archivePath, qint64 maxTotalBytes, qint64 maxEntries,
                                   qint64& declaredTotal)
{
    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0)
        throw zipError(LangTexts().UZip_Damaged, QStringLiteral("The archive \"%1\" is damaged.").arg(archivePath),
                       archivePath);
    // Counted before any entry is looked at: thousands of empty entries cost a file each.
    if (maxEntries >= 0 && count > maxEntries)
        throw zipError(LangTexts().UZip_TooManyMembers,
                       QStringLiteral("The archive \"%1\" holds %2 entries, more than %3.")
                           .arg(archivePath)
                           .arg(count)
                           .arg(maxEntries),
                       archivePath);
    QList<PlannedEntry> plan;
    zip_uint64_t declared = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        const QString name = entryName(za, i);
        const QString relative = safeRelativePath(name);
        if (relative.isEmpty())
            throw zipError(
                LangTexts().UZip_EntryOutside,
                QStringLiteral("The archive \"%1\" holds the entry \"%2\", whose path leads outside the target folder.")
                    .arg(archivePath, name),
                archivePath, name);
        if (isLinkOrSpecial(za, i))
            throw zipError(LangTexts().UZip_EntryLink,
                           QStringLiteral("The archive \"%1\" holds the entry \"%2\", which is a link or special file.")
                               .arg(archivePath, name),
                           archivePath, name);
        plan.append({i, relative, relative.endsWith(u'/')});
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, i, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
            declared += st.size;
            if (maxTotalBytes >= 0 && declared > static_cast<zip_uint64_t>(maxTotalBytes))
                throw tooLarge(archivePath, maxTotalBytes);
        }
    }
    declaredTotal = static_cast<qint64>(std::min<zip_uint64_t>(declared, std::numeric_limits<qint64>::max()));
    return plan;
}

EZipError entryError(zip_t* za, const QString& archivePath, const PlannedEntry& entry, int code, const QString& detail)
{
    if (isPasswordError(code))
        return zipError(LangTexts().UZip_WrongPassword,
                        QStringLiteral("Wrong password for the archive \"%1\".").arg(archivePath), archivePath);
    zip_stat_t st;
    zip_stat_init(&st);
    const bool encrypted = zip_stat_index(za, entry.index, 0, &st) == 0 && (st.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
                           st.encryption_method != ZIP_EM_NONE;
    // Traditional encryption checks a password against one byte only; a wrong one
    // that passes shows up as bad compressed data or a checksum mismatch.
    if (encrypted && (code == ZIP_ER_CRC || code == ZIP_ER_ZLIB || code == ZIP_ER_COMPRESSED_DATA))
        return zipError(
            LangTexts().UZip_WrongPasswordOrDamaged,
            QStringLiteral("Wrong password for the archive \"%1\", or the archive is damaged (entry \"%2\": %3).")
                .arg(archivePath, entry.relativePath, detail),
            archivePath, entry.relativePath);
    return zipError(LangTexts().UZip_DamagedEntry,
                    QStringLiteral("The archive \"%1\" is damaged (entry \"%2\": %3).")
                        .arg(archivePath, entry.relativePath, detail),
                    archivePath, entry.relativePath);
}

// True when path is the folder root or lies below it (both canonical).
bool isInside(const QString& path, const QString& root)
{
    return path == root || path.startsWith(root.endsWith(u'/') ? root : root + u'/');
}

// A member unpacked (decrypted, inflated, its checksum checked at its end) on a thread
// of its own into a ring of blocks, which the reader takes in turn on the calling
// thread: one block is read while the next ones are unpacked. Only that thread
// touches libzip until it has ended.
class TMemberPipe : public IByteSource {
public:
    // Told of each block on the calling thread before the reader has it, and may throw
    // (a limit, a Cancel).
    using TArrived = std::function<void(qint64 bytes)>;
    // Throws for libzip's error code and message, once the thread has ended.
    using TFailed = std::function<void(int code, const QString& message)>;
    // Up to `size` unpacked bytes on the pipe's thread: the count, 0 at the end, or -1
    // with libzip's error code and message set.
    using TRead = std::function<zip_int64_t(char* to, std::size_t size, int& code, QString& message)>;

    TMemberPipe(TRead read, TArrived arrived, TFailed failed)
        : m_read(std::move(read))
        , m_arrived(std::move(arrived))
        , m_failed(std::move(failed))
    {
        for (TBlock& block : m_blocks)
            block.Data = std::make_unique<char[]>(kBlockBytes);
        m_thread = std::thread([this] { unpack(); });
    }
    ~TMemberPipe() override { stop(); }
    TMemberPipe(const TMemberPipe&) = delete;
    TMemberPipe& operator=(const TMemberPipe&) = delete;

    std::span<const char> Next() override
    {
        std::unique_lock lock(m_lock);
        if (m_reading) {
            m_reading = false;
            m_changed.notify_all();
        }
        m_changed.wait(lock, [this] { return m_filled > m_given || m_finished; });
        if (m_filled > m_given) {
            const TBlock& block = m_blocks[m_given % kBlocks];
            ++m_given;
            m_reading = true;
            lock.unlock();
            m_arrived(static_cast<qint64>(block.Size));
            return {block.Data.get(), block.Size};
        }
        const int code = m_errorCode;
        const QString message = m_errorMessage;
        lock.unlock();
        if (code == ZIP_ER_OK)
            return {};
        stop();
        m_failed(code, message);
        return {};
    }

private:
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
    static constexpr std::size_t kBlocks = 8;
    struct TBlock {
        std::unique_ptr<char[]> Data;
        std::size_t Size = 0;
    };

    void stop()
    {
        {
            std::lock_guard lock(m_lock);
            m_stop = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void unpack()
    {
        for (std::size_t i = 0;; ++i) {
            {
                std::unique_lock lock(m_lock);
                // The block the reader holds, and those it has yet to take, stay.
                m_changed.wait(lock, [&] { return m_stop || i < m_given - (m_reading ? 1 : 0) + kBlocks; });
                if (m_stop)
                    return;
            }
            TBlock& block = m_blocks[i % kBlocks];
            std::size_t size = 0;
            int code = ZIP_ER_OK;
            QString message;
            bool end = false;
            try {
                while (size < kBlockBytes) {
                    const zip_int64_t n = m_read(block.Data.get() + size, kBlockBytes - size, code, message);
                    if (n < 0)
                        break;
                    if (n == 0) {
                        end = true;
                        break;
                    }
                    size += static_cast<std::size_t>(n);
                }
            } catch (...) {
                code = ZIP_ER_MEMORY;
            }
            std::lock_guard lock(m_lock);
            block.Size = size;
            if (size > 0)
                m_filled = i + 1;
            if (code != ZIP_ER_OK || end) {
                m_errorCode = code;
                m_errorMessage = message;
                m_finished = true;
            }
            m_changed.notify_all();
            if (m_finished)
                return;
        }
    }

    TRead m_read;
    TArrived m_arrived;
    TFailed m_failed;
    std::array<TBlock, kBlocks> m_blocks;
    // Leaf lock: guards the counts and flags below; no other lock is taken under it.
    std::mutex m_lock;
    std::condition_variable m_changed;
    // Blocks unpacked, and handed to the reader; the last handed is held while m_reading.
    std::size_t m_filled = 0;
    std::size_t m_given = 0;
    bool m_reading = false;
    bool m_finished = false;
    bool m_stop = false;
    int m_errorCode = ZIP_ER_OK;
    QString m_errorMessage;
    std::thread m_thread;
};

// The entry that alone would be written to `name` at the top of the target folder, or
// -1 when none is, or when another entry could land there or in its way as well (a
// name differing in case, a folder of that name, a path through ".").
qint64 soleEntryNamed(const QList<PlannedEntry>& plan, const QString& name)
{
    qint64 found = -1;
    for (const PlannedEntry& entry : plan) {
        const QStringList parts = entry.relativePath.split(u'/', Qt::SkipEmptyParts);
        const bool touches = std::any_of(parts.begin(), parts.end(), [&](const QString& part) {
            return part.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!touches)
            continue;
        if (found >= 0 || entry.directory || entry.relativePath.compare(name, Qt::CaseInsensitive) != 0)
            return -1;
        found = static_cast<qint64>(entry.index);
    }
    return found;
}

class Extraction {
public:
    Extraction(zip_t* za, QString archivePath, const QString& targetFolder, qint64 maxTotalBytes, qint64 declaredTotal)
        : m_za(za)
        , m_archivePath(std::move(archivePath))
        , m_root(QFileInfo(targetFolder).canonicalFilePath())
        , m_limit(maxTotalBytes)
        , m_budget(maxTotalBytes)
        , m_declared(std::max<qint64>(declaredTotal, 1))
    { }

    ~Extraction()
    {
        if (!m_done) {
            if (!m_partial.isEmpty())
                QFile::remove(m_partial);
            for (const QString& path : m_written)
                QFile::remove(path);
        }
    }

    // The entry of that index goes to `read` as it is unpacked instead of to a file.
    void ReadInstead(qint64 index, const TMemberReader& read, const QByteArray& password)
    {
        m_readIndex = index;
        m_read = &read;
        m_password = password;
    }
    // Whether that entry was read and never written.
    bool WasRead() const { return m_wasRead; }

    void run(const QList<PlannedEntry>& plan)
    {
        for (const PlannedEntry& entry : plan)
            if (!(m_read && static_cast<qint64>(entry.index) == m_readIndex && readEntry(entry)))
                extract(entry);
        m_done = true;
    }

private:
    // A folder made inside the target, checked again after creation so that a link
    // already sitting in the target folder cannot redirect the write.
    QString makeFolder(const QString& relativeFolder, const QString& entryName)
    {
        const QString folder = m_root + u'/' + relativeFolder;
        if (!QDir().mkpath(folder))
            throw zipError(LangTexts().UZip_CreateFolder,
                           QStringLiteral("Cannot create the folder \"%1\".").arg(folder), folder);
        QString canonical = QFileInfo(folder).canonicalFilePath();
        if (!isInside(canonical, m_root))
            throw zipError(
                LangTexts().UZip_EntryOutside,
                QStringLiteral("The archive \"%1\" holds the entry \"%2\", whose path leads outside the target folder.")
                    .arg(m_archivePath, entryName),
                m_archivePath, entryName);
        return canonical;
    }

    void extract(const PlannedEntry& entry)
    {
        if (entry.directory) {
            makeFolder(entry.relativePath, entry.relativePath);
            return;
        }
        const int slash = entry.relativePath.lastIndexOf(u'/');
        const QString folder = slash < 0 ? m_root : makeFolder(entry.relativePath.left(slash), entry.relativePath);
        const QString target = folder + u'/' + entry.relativePath.mid(slash + 1);
        if (QFileInfo(target).isSymLink() || QFileInfo(target).isDir())
            throw zipError(
                LangTexts().UZip_TargetInTheWay,
                QStringLiteral("Cannot extract \"%1\": a link or folder of that name is in the way.").arg(target),
                target);

        ZipFileHandle zf(zip_fopen_index(m_za, entry.index, 0));
        if (!zf) {
            const int code = zip_error_code_zip(zip_get_error(m_za));
            throw entryError(entry, code, libzipMessage(m_za));
        }
        // A plain write, no sync: the folder is a temporary copy of the archive, which
        // stays where it is. Created anew (an entry named twice replaces the first),
        // never through a link put in its place meanwhile.
        if (QFileInfo(target).isFile())
            QFile::remove(target);
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw zipError(LangTexts().UZip_WriteFile,
                           QStringLiteral("Cannot write the file \"%1\": %2").arg(target, out.errorString()), target);
        m_partial = target;
        std::array<char, 64 * 1024> buffer{};
        for (;;) {
            const zip_int64_t n = zip_fread(zf.get(), buffer.data(), buffer.size());
            if (n < 0) {
                zip_error_t* error = zip_file_get_error(zf.get());
                const int code = zip_error_code_zip(error);
                const QString message = QString::fromUtf8(zip_error_strerror(error));
                throw entryError(entry, code, message);
            }
            if (n == 0)
                break;
            // Stored sizes may lie: the data itself is counted too.
            if (m_budget >= 0) {
                m_budget -= n;
                if (m_budget < 0)
                    throw tooLarge(m_archivePath, m_limit);
            }
            if (out.write(buffer.data(), n) != n)
                throw zipError(LangTexts().UZip_WriteFile,
                               QStringLiteral("Cannot write the file \"%1\": %2").arg(target, out.errorString()),
                               target);
            m_unpacked += n;
            WorkPoint(std::min(m_unpacked, m_declared), m_declared);
        }
        out.close();
        if (out.error() != QFileDevice::NoError)
            throw zipError(LangTexts().UZip_WriteFile,
                           QStringLiteral("Cannot write the file \"%1\": %2").arg(target, out.errorString()), target);
        m_partial.clear();
        m_written.append(target);
        WorkPoint(std::min(m_unpacked, m_declared), m_declared);
    }

    // The bytes of an entry counted as if written: against the limit, and as progress.
    void count(qint64 bytes)
    {
        if (m_budget >= 0) {
            m_budget -= bytes;
            if (m_budget < 0)
                throw tooLarge(m_archivePath, m_limit);
        }
        m_unpacked += bytes;
        WorkPoint(std::min(m_unpacked, m_declared), m_declared);
    }

    // A deflated member under traditional encryption, decrypted and inflated by two
    // threads of ours side by side; null for any other member, or when the password
    // does not fit the member's header, which libzip then reads and judges as usual.
    std::unique_ptr<TPkwareInflater> startPkwareInflater(const PlannedEntry& entry, ZipFileHandle& raw) const
    {
        zip_stat_t st;
        zip_stat_init(&st);
        constexpr zip_uint64_t kNeeded = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD |
                                         ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_MTIME;
        if (m_password.isEmpty() || zip_stat_index(m_za, entry.index, 0, &st) != 0 || (st.valid & kNeeded) != kNeeded ||
            st.encryption_method != ZIP_EM_TRAD_PKWARE || st.comp_method != ZIP_CM_DEFLATE)
            return nullptr;
        raw.reset(zip_fopen_index(m_za, entry.index, ZIP_FL_COMPRESSED | ZIP_FL_ENCRYPTED));
        if (!raw)
            return nullptr;
        // The header's check byte is the CRC's high byte, or that of the MS-DOS time
        // for writers that did not know the CRC yet; libzip accepts either.
        struct tm local { };
        const time_t mtime = st.mtime;
        localtime_r(&mtime, &local);
        const auto dosTime =
            static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec >> 1));
        TPkwareInflater::TMember member;
        member.CompressedSize = st.comp_size;
        member.Size = st.size;
        member.Crc = st.crc;
        member.CheckBytes = {static_cast<std::uint8_t>(st.crc >> 24), static_cast<std::uint8_t>(dosTime >> 8)};
        zip_file_t* file = raw.get();
        auto inflater = TPkwareInflater::Start(
            [file](unsigned char* to, std::size_t size, int& code) -> std::int64_t {
                const zip_int64_t n = zip_fread(file, to, size);
                if (n < 0)
                    code = zip_error_code_zip(zip_file_get_error(file));
                return n;
            },
            m_password, member);
        if (!inflater)
            raw.reset();
        return inflater;
    }

    // False when the reader gave up: the entry is then written after all, counted anew.
    bool readEntry(const PlannedEntry& entry)
    {
        ZipFileHandle raw;
        std::unique_ptr<TPkwareInflater> inflater = startPkwareInflater(entry, raw);
        ZipFileHandle zf;
        if (!inflater) {
            zf.reset(zip_fopen_index(m_za, entry.index, 0));
            if (!zf) {
                const int code = zip_error_code_zip(zip_get_error(m_za));
                throw entryError(entry, code, libzipMessage(m_za));
            }
        }
        TMemberPipe::TRead read;
        if (inflater)
            read = [&inflater](char* to, std::size_t size, int& code, QString& message) -> zip_int64_t {
                const std::int64_t n = inflater->Read(to, size);
                if (n < 0) {
                    code = inflater->ErrorCode();
                    message = libzipMessage(code);
                }
                return n;
            };
        else
            read = [file = zf.get()](char* to, std::size_t size, int& code, QString& message) -> zip_int64_t {
                const zip_int64_t n = zip_fread(file, to, size);
                if (n < 0) {
                    zip_error_t* error = zip_file_get_error(file);
                    code = zip_error_code_zip(error);
                    message = QString::fromUtf8(zip_error_strerror(error));
                }
                return n;
            };
        const qint64 budget = m_budget;
        const qint64 unpacked = m_unpacked;
        bool taken = false;
        {
            TMemberPipe pipe(
                std::move(read), [this](qint64 bytes) { count(bytes); },
                [this, &entry, &inflater, &raw](int code, const QString& message) {
                    // The decrypting thread reads the archive too: it ends before libzip is asked more.
                    inflater.reset();
                    raw.reset();
                    throw entryError(entry, code, message);
                });
            taken = (*m_read)(pipe);
            // Whatever the reader left is still unpacked: its checksum comes at the end.
            while (taken && !pipe.Next().empty()) { }
        }
        if (!taken) {
            m_budget = budget;
            m_unpacked = unpacked;
        }
        m_wasRead = taken;
        return taken;
    }

    EZipError entryError(const PlannedEntry& entry, int code, const QString& detail) const
    {
        return qlx::entryError(m_za, m_archivePath, entry, code, detail);
    }

    zip_t* m_za;
    QString m_archivePath;
    QString m_root;
    QStringList m_written;
    // The file being written, removed when the extraction fails.
    QString m_partial;
    bool m_done = false;
    qint64 m_limit = -1;
    qint64 m_budget = -1;
    qint64 m_declared = 1;
    qint64 m_unpacked = 0;
    qint64 m_readIndex = -1;
    const TMemberReader* m_read = nullptr;
    QByteArray m_password;
    bool m_wasRead = false;
};

// The bare file names must be unique: they are the only names in the archive, and
// members are looked up without regard to case.
QStringList checkedSources(const QStringList& fileList, const std::vector<TMadeMember>& made = {})
{
    QSet<QString> seen;
    QStringList names;
    for (const TMadeMember& member : made) {
        if (seen.contains(member.Name.toLower()))
            throw zipError(LangTexts().UZip_DuplicateName,
                           QStringLiteral("Two files named \"%1\" cannot be stored in one archive.").arg(member.Name),
                           member.Name);
        seen.insert(member.Name.toLower());
    }
    for (const QString& path : fileList) {
        const QFileInfo info(path);
        if (!info.isFile())
            throw zipError(LangTexts().UZip_FileMissing, QStringLiteral("The file \"%1\" does not exist.").arg(path),
                           path);
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly))
            throw zipError(LangTexts().UZip_ReadFile,
                           QStringLiteral("Cannot read the file \"%1\": %2").arg(path, probe.errorString()), path);
        const QString name = info.fileName();
        if (seen.contains(name.toLower()))
            throw zipError(LangTexts().UZip_DuplicateName,
                           QStringLiteral("Two files named \"%1\" cannot be stored in one archive.").arg(name), name);
        seen.insert(name.toLower());
        names.append(name);
    }
    return names;
}

// ".<name>.<12 hex>.part" as temporarySibling names it, and the same with the
// six-character suffix of the file that libzip wrote before renaming it to that, when
// it still wrote the packages.
bool isPartialArchive(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.[0-9a-f]{12}\\.part(\\.[A-Za-z0-9]{6})?$"));
    return pattern.match(fileName).hasMatch();
}

// A save killed or cut off by a power cut leaves its partial file; one that old
// belongs to no save still at work.
constexpr std::chrono::hours kStalePartialAge{24};

QString temporarySibling(const QString& archivePath)
{
    const QFileInfo info(archivePath);
    for (;;) {
        QString candidate = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".") +
                            QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".part");
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// The MS-DOS date (high half) and time (low half) of a moment in local time, as the
// entry headers hold it; years before 1980 count as 1980.
std::uint32_t dosDateTime(time_t when)
{
    struct tm local { };
    if (!localtime_r(&when, &local))
        return (1u << 5 | 1u) << 16;
    const int year = std::max(local.tm_year, 80);
    const auto date = static_cast<std::uint32_t>(((year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    const auto time = static_cast<std::uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec >> 1));
    return (date << 16) | time;
}

constexpr std::size_t kEncryptionHeaderBytes = 12;

// Starts an encrypted member: its keys, primed with the password and then with the
// encryption header, which the member's stored bytes begin with. Eleven of its bytes
// are random, so that equal texts never encrypt alike; the last is the high byte of
// the member's MS-DOS time, which readers check the password against when the
// general-purpose flags say the checksum follows the data, as the sealed member's do:
// the checksum is not known before the text has been deflated and encrypted.
std::vector<unsigned char> encryptionHeader(TPkwareKeys& keys, std::uint32_t dosDateTime)
{
    std::array<quint32, 3> random{};
    QRandomGenerator::system()->fillRange(random.data(), random.size());
    std::vector<unsigned char> header(kEncryptionHeaderBytes);
    std::memcpy(header.data(), random.data(), kEncryptionHeaderBytes - 1);
    header.back() = static_cast<unsigned char>((dosDateTime >> 8) & 0xffu);
    keys.Encrypt(header.data(), header.size());
    return header;
}

// Encrypts a member deflated without a password, all at once.
void encryptBlocks(TDeflatedBlocks& deflated, const QByteArray& password, std::uint32_t dosDateTime)
{
    TPkwareKeys keys(password);
    std::vector<unsigned char> header = encryptionHeader(keys, dosDateTime);
    for (std::vector<unsigned char>& block : deflated.Blocks)
        keys.Encrypt(block.data(), block.size());
    deflated.Blocks.insert(deflated.Blocks.begin(), std::move(header));
    deflated.CompressedSize += kEncryptionHeaderBytes;
}

// One entry as it goes into the archive: its bytes as stored, deflated and, with a
// password, encrypted.
struct TStoredEntry {
    QByteArray Name;
    TDeflatedBlocks Stored;
    std::uint32_t DosDateTime = 0;
    bool Encrypted = false;
    std::uint64_t Offset = 0;
};

void put16(QByteArray& out, std::uint32_t value)
{
    out.append(static_cast<char>(value & 0xffu));
    out.append(static_cast<char>((value >> 8) & 0xffu));
}

void put32(QByteArray& out, std::uint32_t value)
{
    put16(out, value & 0xffffu);
    put16(out, value >> 16);
}

void put64(QByteArray& out, std::uint64_t value)
{
    put32(out, static_cast<std::uint32_t>(value & 0xffffffffu));
    put32(out, static_cast<std::uint32_t>(value >> 32));
}

constexpr std::uint32_t kMax32 = 0xffffffffu;
constexpr std::uint32_t kMax16 = 0xffffu;
// What the entries are made by (Unix, as the attributes say) and need: deflate and
// traditional encryption, or sizes and offsets beyond 32 bits.
constexpr std::uint32_t kMadeBy = (3u << 8) | 63u;
constexpr std::uint32_t kNeeded = 20;
constexpr std::uint32_t kNeededZip64 = 45;
constexpr std::uint32_t kZip64Tag = 0x0001;
// General-purpose flags: encrypted; the checksum and sizes follow the data too (and
// the encryption header checks the time); deflated at the fastest level; UTF-8 name.
constexpr std::uint32_t kFlagEncrypted = 0x0001;
constexpr std::uint32_t kFlagDescriptor = 0x0008;
constexpr std::uint32_t kFlagSuperFast = 0x0004;
constexpr std::uint32_t kFlagUtf8 = 0x0800;
constexpr std::uint32_t kMethodDeflate = 8;

std::uint32_t entryFlags(const TStoredEntry& entry)
{
    const bool ascii =
        std::all_of(entry.Name.begin(), entry.Name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return kFlagSuperFast | (entry.Encrypted ? kFlagEncrypted | kFlagDescriptor : 0) | (ascii ? 0 : kFlagUtf8);
}

bool sizesNeedZip64(const TStoredEntry& entry)
{
    return entry.Stored.Size >= kMax32 || entry.Stored.CompressedSize >= kMax32;
}

QByteArray localHeader(const TStoredEntry& entry)
{
    const bool zip64 = sizesNeedZip64(entry);
    QByteArray out;
    put32(out, 0x04034b50u);
    put16(out, zip64 ? kNeededZip64 : kNeeded);
    put16(out, entryFlags(entry));
    put16(out, kMethodDeflate);
    put32(out, entry.DosDateTime);
    put32(out, entry.Stored.Crc);
    put32(out, zip64 ? kMax32 : static_cast<std::uint32_t>(entry.Stored.CompressedSize));
    put32(out, zip64 ? kMax32 : static_cast<std::uint32_t>(entry.Stored.Size));
    put16(out, static_cast<std::uint32_t>(entry.Name.size()));
    put16(out, zip64 ? 20 : 0);
    out.append(entry.Name);
    if (zip64) {
        put16(out, kZip64Tag);
        put16(out, 16);
        put64(out, entry.Stored.Size);
        put64(out, entry.Stored.CompressedSize);
    }
    return out;
}

QByteArray dataDescriptor(const TStoredEntry& entry)
{
    QByteArray out;
    put32(out, 0x08074b50u);
    put32(out, entry.Stored.Crc);
    if (sizesNeedZip64(entry)) {
        put64(out, entry.Stored.CompressedSize);
        put64(out, entry.Stored.Size);
    } else {
        put32(out, static_cast<std::uint32_t>(entry.Stored.CompressedSize));
        put32(out, static_cast<std::uint32_t>(entry.Stored.Size));
    }
    return out;
}

void appendCentralHeader(QByteArray& out, const TStoredEntry& entry)
{
    const bool bigSize = entry.Stored.Size >= kMax32;
    const bool bigStored = entry.Stored.CompressedSize >= kMax32;
    const bool bigOffset = entry.Offset >= kMax32;
    QByteArray extra;
    if (bigSize)
        put64(extra, entry.Stored.Size);
    if (bigStored)
        put64(extra, entry.Stored.CompressedSize);
    if (bigOffset)
        put64(extra, entry.Offset);
    if (!extra.isEmpty()) {
        QByteArray field;
        put16(field, kZip64Tag);
        put16(field, static_cast<std::uint32_t>(extra.size()));
        extra.prepend(field);
    }
    put32(out, 0x02014b50u);
    put16(out, kMadeBy);
    put16(out, extra.isEmpty() ? kNeeded : kNeededZip64);
    put16(out, entryFlags(entry));
    put16(out, kMethodDeflate);
    put32(out, entry.DosDateTime);
    put32(out, entry.Stored.Crc);
    put32(out, bigStored ? kMax32 : static_cast<std::uint32_t>(entry.Stored.CompressedSize));
    put32(out, bigSize ? kMax32 : static_cast<std::uint32_t>(entry.Stored.Size));
    put16(out, static_cast<std::uint32_t>(entry.Name.size()));
    put16(out, static_cast<std::uint32_t>(extra.size()));
    put16(out, 0); // comment
    put16(out, 0); // disk
    put16(out, 0); // internal attributes
    put32(out, kEntryAttributes);
    put32(out, bigOffset ? kMax32 : static_cast<std::uint32_t>(entry.Offset));
    out.append(entry.Name);
    out.append(extra);
}

QByteArray endRecords(std::uint64_t entries, std::uint64_t directoryOffset, std::uint64_t directorySize)
{
    QByteArray out;
    const bool zip64 = entries >= kMax16 || directoryOffset >= kMax32 || directorySize >= kMax32;
    if (zip64) {
        const std::uint64_t recordOffset = directoryOffset + directorySize;
        put32(out, 0x06064b50u);
        put64(out, 44);
        put16(out, kMadeBy);
        put16(out, kNeededZip64);
        put32(out, 0);
        put32(out, 0);
        put64(out, entries);
        put64(out, entries);
        put64(out, directorySize);
        put64(out, directoryOffset);
        put32(out, 0x07064b50u);
        put32(out, 0);
        put64(out, recordOffset);
        put32(out, 1);
    }
    put32(out, 0x06054b50u);
    put16(out, 0);
    put16(out, 0);
    put16(out, zip64 ? kMax16 : static_cast<std::uint32_t>(entries));
    put16(out, zip64 ? kMax16 : static_cast<std::uint32_t>(entries));
    put32(out, zip64 ? kMax32 : static_cast<std::uint32_t>(directorySize));
    put32(out, zip64 ? kMax32 : static_cast<std::uint32_t>(directoryOffset));
    put16(out, 0);
    return out;
}

// A file deflated (in blocks on every core when it is large) and encrypted with the
// password, if any.
TStoredEntry fileEntry(const QString& path, const QString& name, const QByteArray& password)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw zipError(LangTexts().UZip_ReadFile,
                       QStringLiteral("Cannot read the file \"%1\": %2").arg(path, file.errorString()), path);
    const qint64 size = file.size();
    TStoredEntry entry;
    entry.Name = name.toUtf8();
    entry.DosDateTime = dosDateTime(static_cast<time_t>(QFileInfo(path).lastModified().toSecsSinceEpoch()));
    // A small file is one block, deflated as one stream on this thread.
    const bool large = size >= kBlockDeflateFloor;
    const unsigned threads = large ? 0 : 1;
    const std::uint64_t blockBytes = large ? kLargeFileBlockBytes : std::max<std::uint64_t>(size, 1);
    // Mapping costs more than reading a small file: unmapping flushes every core's
    // view of the pages.
    if (size == 0) {
        entry.Stored = DeflateInBlocks(nullptr, 0, kFastestLevel, 1);
    } else if (const uchar* mapped = large ? file.map(0, size) : nullptr) {
        entry.Stored = DeflateInBlocks(mapped, static_cast<std::uint64_t>(size), kFastestLevel, threads, blockBytes);
    } else {
        const QByteArray bytes = file.readAll();
        if (bytes.size() != size)
            throw zipError(LangTexts().UZip_ReadFile,
                           QStringLiteral("Cannot read the file \"%1\": %2").arg(path, file.errorString()), path);
        entry.Stored = DeflateInBlocks(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                       static_cast<std::uint64_t>(size), kFastestLevel, threads, blockBytes);
    }
    if (!password.isEmpty()) {
        encryptBlocks(entry.Stored, password, entry.DosDateTime);
        entry.Encrypted = true;
    }
    return entry;
}

class TArchiveOut {
public:
    TArchiveOut(const QString& temporary, const QString& archivePath)
        : m_file(temporary)
        , m_archivePath(archivePath)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            fail();
    }

    std::uint64_t Position() const { return m_position; }

    void Write(const char* data, std::size_t size)
    {
        if (size > 0 && m_file.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size))
            fail();
        m_position += size;
    }
    void Write(const QByteArray& bytes) { Write(bytes.constData(), static_cast<std::size_t>(bytes.size())); }

    void Close()
    {
        if (!m_file.flush())
            fail();
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            fail();
    }

private:
    [[noreturn]] void fail()
    {
        throw zipError(
            LangTexts().UZip_WriteArchive,
            QStringLiteral("Cannot write the archive \"%1\": %2").arg(m_file.fileName(), m_file.errorString()),
            m_archivePath);
    }

    QFile m_file;
    QString m_archivePath;
    std::uint64_t m_position = 0;
};

// Writes each entry in turn (its header, its stored bytes, with a password the
// checksum and sizes after them) and then the central directory, as libzip lays out
// what it deflates and encrypts itself, so that every reader of the packages before
// reads these. The made members come encrypted already unless they were made without
// the password.
void packInto(const QString& temporary, const QString& archivePath, const QByteArray& password,
              std::vector<TMadeMember>& made, const QStringList& fileList, const QStringList& names)
{
    TArchiveOut out(temporary, archivePath);
    QByteArray directory;
    std::uint64_t count = 0;
    const auto store = [&](TStoredEntry& entry) {
        entry.Offset = out.Position();
        out.Write(localHeader(entry));
        for (const std::vector<unsigned char>& block : entry.Stored.Blocks)
            out.Write(reinterpret_cast<const char*>(block.data()), block.size());
        if (entry.Encrypted)
            out.Write(dataDescriptor(entry));
        appendCentralHeader(directory, entry);
        ++count;
    };
    for (TMadeMember& member : made) {
        TStoredEntry entry;
        entry.Name = member.Name.toUtf8();
        entry.DosDateTime = dosDateTime(static_cast<time_t>(member.Modified.toSecsSinceEpoch()));
        entry.Stored = std::move(member.Deflated);
        if (member.Password != password) {
            if (!member.Password.isEmpty())
                throw std::invalid_argument("a member was encrypted with another password than its archive's");
            encryptBlocks(entry.Stored, password, entry.DosDateTime);
        }
        entry.Encrypted = !password.isEmpty();
        store(entry);
    }
    for (int i = 0; i < fileList.size(); ++i) {
        TStoredEntry entry = fileEntry(fileList[i], names[i], password);
        store(entry);
    }
    const std::uint64_t directoryOffset = out.Position();
    out.Write(directory);
    out.Write(endRecords(count, directoryOffset, static_cast<std::uint64_t>(directory.size())));
    out.Close();
}

ZipHandle openForReading(const QString& archivePath, const QByteArray& secret)
{
    if (!QFileInfo(archivePath).isFile())
        throw zipError(LangTexts().UZip_FileMissing,
                       QStringLiteral("The archive \"%1\" does not exist.").arg(archivePath), archivePath);
    int errorCode = 0;
    ZipHandle za(zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &errorCode));
    if (!za) {
        if (errorCode == ZIP_ER_NOZIP || errorCode == ZIP_ER_INCONS)
            throw zipError(LangTexts().UZip_NotZip,
                           QStringLiteral("The archive \"%1\" is damaged or not a ZIP archive.").arg(archivePath),
                           archivePath);
        throw zipError(LangTexts().UZip_OpenArchive,
                       QStringLiteral("Cannot open the archive \"%1\": %2").arg(archivePath, libzipMessage(errorCode)),
                       archivePath);
    }
    zip_set_default_password(za.get(), secret.isEmpty() ? nullptr : secret.constData());
    return za;
}

} // namespace

void ZipFiles(const QString& archivePath, const QString& password, const QStringList& fileList)
{
    ZipFiles(archivePath, password, {}, fileList);
}

TMadeMember MakeZipMember(const QString& name, const std::function<bool(QIODevice& device)>& write)
{
    return MakeZipMember(name, QString(), write);
}

TMadeMember MakeZipMember(const QString& name, const QString& password,
                          const std::function<bool(QIODevice& device)>& write)
{
    TMadeMember member;
    member.Name = name;
    member.Modified = QDateTime::currentDateTime();
    member.Password = password.toUtf8();
    // Declared before the deflater, whose helpers use them until it is gone.
    std::optional<TPkwareKeys> keys;
    std::vector<unsigned char> header;
    TBlockDeflater deflater(kFastestLevel);
    if (!member.Password.isEmpty()) {
        keys.emplace(member.Password);
        header = encryptionHeader(*keys, dosDateTime(static_cast<time_t>(member.Modified.toSecsSinceEpoch())));
        deflater.SealInOrder([&keys](unsigned char* data, std::size_t size) { keys->Encrypt(data, size); });
    }
    const bool written = write(deflater);
    // A helper's failure is thrown here.
    member.Deflated = deflater.Finish();
    if (!written)
        throw zipError(LangTexts().UZip_AddFile,
                       QStringLiteral("Cannot add the file \"%1\": its text could not be made.").arg(name), name);
    if (!header.empty()) {
        member.Deflated.Blocks.insert(member.Deflated.Blocks.begin(), std::move(header));
        member.Deflated.CompressedSize += kEncryptionHeaderBytes;
    }
    return member;
}

void ZipFiles(const QString& archivePath, const QString& password, std::vector<TMadeMember> made,
              const QStringList& fileList)
{
    const QStringList names = checkedSources(fileList, made);
    RemoveStalePartialFiles(QFileInfo(archivePath).absolutePath(), isPartialArchive, kStalePartialAge);
    const QString temporary = temporarySibling(archivePath);
    try {
        // An archive without entries is the bare end-of-central-directory record.
        packInto(temporary, archivePath, password.toUtf8(), made, fileList, names);
        // The rename replaces the previous archive in one step, once the new one is on the disk.
        QString why;
        if (!ReplaceDurably(temporary, archivePath, &why))
            throw zipError(LangTexts().UZip_WriteArchive,
                           QStringLiteral("Cannot replace the archive \"%1\": %2").arg(archivePath, why), archivePath);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
}

void UnzipAll(const QString& archivePath, const QString& password, const QString& targetFolder, qint64 maxTotalBytes)
{
    TUnzipLimits limits;
    limits.MaxTotalBytes = maxTotalBytes;
    UnzipAll(archivePath, password, targetFolder, limits);
}

void UnzipAll(const QString& archivePath, const QString& password, const QString& targetFolder,
              const TUnzipLimits& limits)
{
    UnzipAll(archivePath, password, targetFolder, limits, QString(), {});
}

bool UnzipAll(const QString& archivePath, const QString& password, const QString& targetFolder,
              const TUnzipLimits& limits, const QString& memberName, const TMemberReader& read)
{
    const QByteArray secret = password.toUtf8();
    const ZipHandle za = openForReading(archivePath, secret);
    const qint64 budget = unpackBudget(archivePath, limits);
    qint64 declared = 0;
    const QList<PlannedEntry> plan = planExtraction(za.get(), archivePath, budget, limits.MaxEntries, declared);
    if (!QDir().mkpath(targetFolder))
        throw zipError(LangTexts().UZip_CreateFolder,
                       QStringLiteral("Cannot create the folder \"%1\".").arg(targetFolder), targetFolder);
    Extraction extraction(za.get(), archivePath, targetFolder, budget, declared);
    if (read && !memberName.isEmpty())
        if (const qint64 index = soleEntryNamed(plan, memberName); index >= 0)
            extraction.ReadInstead(index, read, secret);
    extraction.run(plan);
    return extraction.WasRead();
}

std::optional<QByteArray> UnzipMember(const QString& archivePath, const QString& password, const QString& memberName,
                                      qint64 maxTotalBytes)
{
    const QByteArray secret = password.toUtf8();
    const ZipHandle za = openForReading(archivePath, secret);
    qint64 declared = 0;
    const QList<PlannedEntry> plan = planExtraction(za.get(), archivePath, maxTotalBytes, -1, declared);
    // Unpacked one after the other, a later entry of the same name would replace an earlier one.
    const auto found = std::find_if(plan.rbegin(), plan.rend(), [&](const PlannedEntry& entry) {
        return !entry.directory && entry.relativePath == memberName;
    });
    if (found == plan.rend())
        return std::nullopt;
    const PlannedEntry& entry = *found;
    ZipFileHandle zf(zip_fopen_index(za.get(), entry.index, 0));
    if (!zf)
        throw entryError(za.get(), archivePath, entry, zip_error_code_zip(zip_get_error(za.get())),
                         libzipMessage(za.get()));
    QByteArray bytes;
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const zip_int64_t n = zip_fread(zf.get(), buffer.data(), buffer.size());
        if (n < 0) {
            zip_error_t* error = zip_file_get_error(zf.get());
            throw entryError(za.get(), archivePath, entry, zip_error_code_zip(error),
                             QString::fromUtf8(zip_error_strerror(error)));
        }
        if (n == 0)
            break;
        // Stored sizes may lie: the data itself is counted too.
        if (maxTotalBytes >= 0 && bytes.size() + n > maxTotalBytes)
            throw tooLarge(archivePath, maxTotalBytes);
        bytes.append(buffer.data(), static_cast<qsizetype>(n));
    }
    return bytes;
}

} // namespace qlx
