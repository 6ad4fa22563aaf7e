// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StableZip.h"

#include <QDateTime>
#include <QSaveFile>

#include <zlib.h>

namespace qlx {
namespace {

// Writes the low 16 bits of v, low byte first, as ZIP stores every field; bits above 16 are
// dropped.
void Put16(QByteArray& out, std::uint32_t v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

// The low half goes first, so 0x04034b50 comes out as the bytes 50 4b 03 04.
void Put32(QByteArray& out, std::uint32_t v)
{
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

// Raw deflate (no zlib wrapper), as ZIP's method 8 stores it.
bool Deflate(const QByteArray& in, QByteArray* out)
{
    z_stream z{};
    // Negative window bits select raw output without header or trailer, here at level 9 with
    // memory level 8.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // deflateBound gives the largest output this input size can need, so the single Z_FINISH call
    // below has room for everything, and any result other than Z_STREAM_END counts as failure.
    out->resize(int(deflateBound(&z, uLong(in.size()))));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out->data());
    z.avail_out = uInt(out->size());
    const int rc = deflate(&z, Z_FINISH);
    // Shrinks the buffer to the bytes actually produced.
    out->resize(int(z.total_out));
    deflateEnd(&z);
    return rc == Z_STREAM_END;
}

// Traditional PKWARE encryption: three keys stirred by every plain byte.
class TPkwareCipher {
public:
    // The password, byte by byte, stirs the start keys; an empty password leaves them as they are.
    explicit TPkwareCipher(const QByteArray& password)
    {
        for (char c : password)
            Update(std::uint8_t(c));
    }
    // The key-stream byte comes from the low 16 bits of the third key only; the keys are then
    // stirred with the plain byte, not the cipher byte, so a reader that decrypts and updates with
    // what it recovers stays in step.
    std::uint8_t Encrypt(std::uint8_t plain)
    {
        const std::uint32_t t = (m_k2 | 2) & 0xffff;
        const std::uint8_t cipher = plain ^ std::uint8_t((t * (t ^ 1)) >> 8);
        Update(plain);
        return cipher;
    }

private:
    // zlib's crc32 inverts the register on entry and on exit; inverting around the call undoes
    // both, leaving the bare one-byte step applied to a key.
    static std::uint32_t Crc(std::uint32_t crc, std::uint8_t b)
    {
        return std::uint32_t(crc32_z(crc ^ 0xffffffffu, &b, 1) ^ 0xffffffffu);
    }
    // Order matters: the second key takes the low byte of the already updated first key, and the
    // third takes the top byte of the updated second key.
    void Update(std::uint8_t b)
    {
        m_k0 = Crc(m_k0, b);
        m_k1 = (m_k1 + (m_k0 & 0xff)) * 134775813u + 1;
        m_k2 = Crc(m_k2, std::uint8_t(m_k1 >> 24));
    }
    std::uint32_t m_k0 = 0x12345678;
    std::uint32_t m_k1 = 0x23456789;
    std::uint32_t m_k2 = 0x34567890;
};

} // namespace

// Fields from high to low bits: years since 1980 (7 bits), month, day, hour, minute, seconds
// halved; for example 1980-01-01 00:00:00 gives (1 << 21) | (1 << 16) = 0x00210000, and 59 seconds
// are stored as 29, so odd seconds round down.
std::uint32_t DosDateTime(std::int64_t secondsSinceEpoch)
{
    QDateTime t = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::UTC);
    // A year before 1980 would make the year field negative.
    if (t.date().year() < 1980)
        t = QDateTime(QDate(1980, 1, 1), QTime(0, 0), Qt::UTC);
    const QDate d = t.date();
    const QTime c = t.time();
    return (std::uint32_t(d.year() - 1980) << 25) | (std::uint32_t(d.month()) << 21) | (std::uint32_t(d.day()) << 16) |
           (std::uint32_t(c.hour()) << 11) | (std::uint32_t(c.minute()) << 5) | std::uint32_t(c.second() / 2);
}

bool WriteStableZip(const QString& path, const QByteArray& password, const QList<TStableZipEntry>& entries,
                    std::uint32_t dosDateTime, QString* error)
{
    constexpr std::uint32_t kVersion = 20; // 2.0: deflate and traditional encryption
    constexpr std::uint32_t kMadeByUnix = (3u << 8) | kVersion;
    constexpr std::uint32_t kEncrypted = 1;
    constexpr std::uint32_t kUtf8Names = 1u << 11;
    constexpr std::uint32_t kFileMode = 0100644;
    // Bit 11 marks names as UTF-8, matching toUtf8 below; bit 0 is set only with a non-empty
    // password, and the same flags go into both headers.
    const std::uint32_t flags = kUtf8Names | (password.isEmpty() ? 0 : kEncrypted);

    QByteArray archive;
    QByteArray directory;
    for (const TStableZipEntry& entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        // The checksum is over the plain, uncompressed data, which both headers and the encryption
        // header's last byte carry.
        const std::uint32_t crc = std::uint32_t(
            crc32_z(0, reinterpret_cast<const Bytef*>(entry.data.constData()), std::size_t(entry.data.size())));
        QByteArray body;
        if (!Deflate(entry.data, &body)) {
            *error = QStringLiteral("%1: cannot compress").arg(entry.name);
            return false;
        }
        if (!password.isEmpty()) {
            // The header's first eleven bytes only make equal plain texts encrypt
            // differently; here they come from the entry's name and checksum, and
            // the last one is the checksum's top byte, which readers check.
            QByteArray header;
            // Continuing the checksum over the name makes the header depend on nothing but the
            // entry, so equal inputs give equal bytes.
            std::uint32_t seed =
                std::uint32_t(crc32_z(crc, reinterpret_cast<const Bytef*>(name.constData()), std::size_t(name.size())));
            for (int i = 0; i < 11; ++i) {
                // Each step is a linear congruential update, and only its top byte is kept.
                seed = seed * 1664525u + 1013904223u;
                header.append(char(seed >> 24));
            }
            header.append(char(crc >> 24));
            TPkwareCipher cipher(password);
            QByteArray sealed;
            sealed.reserve(header.size() + body.size());
            // Header and compressed body pass through one cipher in that order, so the body is
            // encrypted with keys already stirred by the twelve header bytes.
            for (char c : header + body)
                sealed.append(char(cipher.Encrypt(std::uint8_t(c))));
            // The stored size now counts the twelve header bytes as well.
            body = sealed;
        }

        // Taken before the local header is written, so the directory entry can point back to where
        // it starts.
        const std::uint32_t offset = std::uint32_t(archive.size());
        // Local file header: signature, version needed, flags, method 8 (deflate), time, checksum,
        // stored size, plain size, name length and an empty extra field.
        Put32(archive, 0x04034b50);
        Put16(archive, kVersion);
        Put16(archive, flags);
        Put16(archive, 8);
        Put32(archive, dosDateTime);
        Put32(archive, crc);
        Put32(archive, std::uint32_t(body.size()));
        Put32(archive, std::uint32_t(entry.data.size()));
        Put16(archive, std::uint32_t(name.size()));
        Put16(archive, 0);
        archive.append(name);
        archive.append(body);

        // The directory entry repeats the local fields and adds the system that made it, 3 (Unix)
        // in the high byte.
        Put32(directory, 0x02014b50);
        Put16(directory, kMadeByUnix);
        Put16(directory, kVersion);
        Put16(directory, flags);
        Put16(directory, 8);
        Put32(directory, dosDateTime);
        Put32(directory, crc);
        Put32(directory, std::uint32_t(body.size()));
        Put32(directory, std::uint32_t(entry.data.size()));
        Put16(directory, std::uint32_t(name.size()));
        Put16(directory, 0); // extra field
        Put16(directory, 0); // comment
        Put16(directory, 0); // disk
        Put16(directory, 0); // internal attributes
        // The high 16 bits of the external attributes hold a Unix mode, octal 100644: a regular
        // file readable by all and writable by its owner.
        Put32(directory, kFileMode << 16);
        Put32(directory, offset);
        directory.append(name);
    }
    // The directory follows the last entry's data, and the end record needs its start.
    const std::uint32_t directoryOffset = std::uint32_t(archive.size());
    archive.append(directory);
    // End record: disk numbers 0, entry count on this disk and in total, directory size and
    // offset, and a zero-length comment.
    Put32(archive, 0x06054b50);
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, std::uint32_t(entries.size()));
    Put16(archive, std::uint32_t(entries.size()));
    Put32(archive, std::uint32_t(directory.size()));
    Put32(archive, directoryOffset);
    Put16(archive, 0);

    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed write
    // leaves any existing file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size() || !file.commit()) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace qlx
