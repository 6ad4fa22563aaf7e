// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include <QByteArray>

#include "engine/core/uPkwareInflate.h"

using namespace qlx;

namespace {

// The writers' side of traditional encryption, kept apart from the reader's code: the
// CRC-32 step bit by bit, no table.
class Encrypter {
public:
    // The password's bytes go through the same key update as data, before any data is encrypted.
    explicit Encrypter(const QByteArray& password)
    {
        for (const char c : password)
            update(static_cast<std::uint8_t>(c));
    }
    QByteArray Encrypt(QByteArray data)
    {
        for (char& c : data) {
            // The keystream byte comes from the low 16 bits of the third key with bit 1 forced on,
            // multiplied by itself with bit 0 flipped, keeping bits 8 to 15.
            const std::uint32_t t = (m_keys[2] | 2u) & 0xffffu;
            const auto plain = static_cast<std::uint8_t>(c);
            c = static_cast<char>(plain ^ static_cast<std::uint8_t>((t * (t ^ 1u)) >> 8));
            // The keys advance on the plain byte, not the encrypted one, so a decrypter must
            // update them with the byte it has just recovered.
            update(plain);
        }
        return data;
    }

private:
    // This feeds one byte into a reflected CRC-32 a bit at a time instead of from a table, with no
    // initial or final inversion applied here.
    static std::uint32_t crcStep(std::uint32_t crc, std::uint8_t byte)
    {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
        return crc;
    }
    void update(std::uint8_t plain)
    {
        // The order matters: the first key takes the plain byte, the second takes the first key's
        // new low byte, and the third takes the second key's new top byte.
        m_keys[0] = crcStep(m_keys[0], plain);
        m_keys[1] = (m_keys[1] + (m_keys[0] & 0xffu)) * 134775813u + 1u;
        m_keys[2] = crcStep(m_keys[2], static_cast<std::uint8_t>(m_keys[1] >> 24));
    }
    std::uint32_t m_keys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

const QByteArray kPassword = "80264hjkmv";

// A few megabytes of workbook-like text: several blocks of raw bytes once deflated.
QByteArray plainBytes()
{
    QByteArray bytes;
    // Rows are appended until the text passes 6 MiB plus 4321 bytes, so the size is not round and
    // deflate yields several blocks.
    for (int i = 0; bytes.size() < (6 << 20) + 4321; ++i)
        bytes += "<r><key>" + QByteArray::number(i * 1250) + "</key><value>" +
                 QByteArray::number(2.5 + (i * 7919 % 101) * 0.0001 + i * 1e-7, 'g', 12) + "</value></r>\r\n";
    return bytes;
}

QByteArray rawDeflate(const QByteArray& plain)
{
    z_stream z{};
    // Level 1 with negative window bits gives a raw deflate stream with no zlib header or trailer,
    // as a member carries it.
    EXPECT_EQ(deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The buffer is sized by deflateBound, so one call with Z_FINISH must finish; the buffer is
    // then cut to total_out.
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(plain.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.truncate(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return out;
}

struct Member {
    QByteArray plain;
    QByteArray stored;
    TPkwareInflater::TMember info;
};

// The member as an archive stores it: a header whose last byte checks the password,
// then the deflated bytes, all encrypted.
Member encryptedMember(std::uint8_t checkByte)
{
    Member m;
    m.plain = plainBytes();
    const auto crc = static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(m.plain.constData()), static_cast<uInt>(m.plain.size())));
    // Eleven fixed bytes and the check byte make the 12-byte header, which is encrypted together
    // with the deflated data after it.
    QByteArray header("\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb", 11);
    header += static_cast<char>(checkByte);
    m.stored = Encrypter(kPassword).Encrypt(header + rawDeflate(m.plain));
    m.info.CompressedSize = static_cast<std::uint64_t>(m.stored.size());
    m.info.Size = static_cast<std::uint64_t>(m.plain.size());
    m.info.Crc = crc;
    // Start is given two accepted check bytes: the CRC's top byte and a fixed 0x5a, which the
    // tests call checked by the time.
    m.info.CheckBytes = {static_cast<std::uint8_t>(crc >> 24), 0x5a};
    return m;
}

// Raw bytes handed over in odd-sized pieces; optionally ending early or failing at an offset.
struct RawSource {
    QByteArray bytes;
    qsizetype failAt = -1;
    std::atomic<int> reads{0};
    qsizetype at = 0;

    TPkwareInflater::TRawRead reader()
    {
        // Each call hands out at most 77777 bytes however much is asked, and returns 0 once the
        // bytes run out; from failAt on, every call fails with ZIP_ER_READ. The count is atomic
        // because the inflater reads on its own decrypting thread.
        return [this](unsigned char* to, std::size_t size, int& code) -> std::int64_t {
            ++reads;
            if (failAt >= 0 && at >= failAt) {
                code = ZIP_ER_READ;
                return -1;
            }
            // For example, with 1 MiB asked and 100000 bytes left, n is 77777; with 500 bytes
            // left, n is 500.
            const qsizetype n = std::min<qsizetype>({static_cast<qsizetype>(size), 77777, bytes.size() - at});
            std::memcpy(to, bytes.constData() + at, static_cast<std::size_t>(n));
            at += n;
            return n;
        };
    }
};

// Everything Read gives in pieces of 1 MiB; the error code when it failed, nullopt
// when it ended cleanly.
std::optional<int> readAll(TPkwareInflater& inflater, QByteArray& out)
{
    std::vector<char> piece(std::size_t{1} << 20);
    for (;;) {
        const std::int64_t n = inflater.Read(piece.data(), piece.size());
        if (n < 0) {
            EXPECT_EQ(inflater.Read(piece.data(), piece.size()), -1) << "a failure is kept";
            return inflater.ErrorCode();
        }
        if (n == 0)
            return std::nullopt;
        out.append(piece.data(), static_cast<qsizetype>(n));
    }
}

} // namespace

TEST(PkwareInflateTest, AnIntactMemberArrivesWholeWithEitherCheckByte)
{
    for (const bool byTime : {false, true}) {
        SCOPED_TRACE(byTime ? "checked by the time" : "checked by the CRC");
        Member m = encryptedMember(0);
        // The first call only learns the CRC, which depends on the text alone; the member is then
        // built again with the check byte under test.
        m = encryptedMember(byTime ? 0x5a : static_cast<std::uint8_t>(m.info.Crc >> 24));
        RawSource source{m.stored};
        auto inflater = TPkwareInflater::Start(source.reader(), kPassword, m.info);
        ASSERT_NE(inflater, nullptr);
        QByteArray out;
        EXPECT_EQ(readAll(*inflater, out), std::nullopt);
        EXPECT_TRUE(out == m.plain);
        // Every raw byte was read, and none past the stated compressed size.
        EXPECT_EQ(source.at, m.stored.size());
    }
}

TEST(PkwareInflateTest, APasswordTheHeaderRefusesStartsNothing)
{
    const Member m = encryptedMember(0x5a);
    // One letter in a different case, an empty password and a one-byte password must each be
    // refused by the header check.
    for (const QByteArray& password : {QByteArray("80264hjkmV"), QByteArray(), QByteArray("x")}) {
        RawSource source{m.stored};
        EXPECT_EQ(TPkwareInflater::Start(source.reader(), password, m.info), nullptr) << password.constData();
    }
    // A member too short to hold a header.
    RawSource shortSource{m.stored.left(11)};
    TPkwareInflater::TMember info = m.info;
    // Eleven bytes are one short of the 12-byte encryption header.
    info.CompressedSize = 11;
    EXPECT_EQ(TPkwareInflater::Start(shortSource.reader(), kPassword, info), nullptr);
}

// Whatever is wrong with the bytes or what the archive states of them, the member
// never ends as if it were whole.
TEST(PkwareInflateTest, DamagedOrMisstatedMembersFail)
{
    const Member intact = encryptedMember(0x5a);
    struct Row {
        const char* what;
        std::function<void(Member&, RawSource&)> spoil;
        std::vector<int> codes;
    };
    // Where a spoil can surface either as bad deflate data or as a CRC mismatch, the row lists
    // both codes.
    const Row rows[] = {
        {"a byte flipped in the first block",
         [](Member&, RawSource& s) { s.bytes[5000] = static_cast<char>(s.bytes[5000] ^ 0x10); },
         {ZIP_ER_COMPRESSED_DATA, ZIP_ER_CRC}},
        {"a byte flipped near the end",
         [](Member& m, RawSource& s) {
             // An offset 300 bytes from the end lands in the deflated data, well past the header.
             const qsizetype at = m.stored.size() - 300;
             s.bytes[at] = static_cast<char>(s.bytes[at] ^ 0x04);
         },
         {ZIP_ER_COMPRESSED_DATA, ZIP_ER_CRC}},
        {"another CRC stated", [](Member& m, RawSource&) { m.info.Crc ^= 1u; }, {ZIP_ER_CRC}},
        {"another size stated", [](Member& m, RawSource&) { m.info.Size += 1; }, {ZIP_ER_INCONS}},
        {"the raw bytes end early", [](Member&, RawSource& s) { s.bytes.chop(1000); }, {ZIP_ER_EOF}},
        {"fewer raw bytes stated",
         [](Member& m, RawSource&) { m.info.CompressedSize -= 1000; },
         {ZIP_ER_COMPRESSED_DATA}},
        {"the archive cannot be read midway",
         [](Member&, RawSource& s) { s.failAt = s.bytes.size() / 2; },
         {ZIP_ER_READ}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts from a fresh copy, so one row's spoil never reaches the next. The source
        // copies m.stored before spoil runs, so spoils of info leave the raw bytes unchanged.
        Member m = intact;
        RawSource source{m.stored};
        row.spoil(m, source);
        auto inflater = TPkwareInflater::Start(source.reader(), kPassword, m.info);
        ASSERT_NE(inflater, nullptr);
        QByteArray out;
        const std::optional<int> code = readAll(*inflater, out);
        ASSERT_TRUE(code.has_value());
        EXPECT_NE(std::find(row.codes.begin(), row.codes.end(), *code), row.codes.end()) << *code;
    }
}

// Dropped after the first piece, as a Cancel or a reader giving up does: the
// decrypting thread ends and reads no more.
TEST(PkwareInflateTest, DroppedMidwayItStopsReading)
{
    const Member m = encryptedMember(0x5a);
    RawSource source{m.stored};
    int readsAtDrop = 0;
    {
        auto inflater = TPkwareInflater::Start(source.reader(), kPassword, m.info);
        ASSERT_NE(inflater, nullptr);
        std::vector<char> piece(4096);
        // A piece must come out before the drop, so the decrypting thread is already running when
        // the inflater is dropped.
        ASSERT_GT(inflater->Read(piece.data(), piece.size()), 0);
        inflater.reset();
        readsAtDrop = source.reads;
    }
    // The count taken just after reset must still hold here, so no read happened once the inflater
    // was gone.
    EXPECT_EQ(source.reads, readsAtDrop);
}

namespace {

// What libzip stores of `plain` under traditional encryption, uncompressed: the
// encryption header, then the text, all encrypted.
QByteArray storedByLibzip(const QByteArray& plain, const QByteArray& password)
{
    zip_source_t* source = nullptr;
    zip_error_t error;
    zip_error_init(&error);
    source = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* za = zip_open_from_source(source, ZIP_TRUNCATE, &error);
    EXPECT_NE(za, nullptr);
    if (!za)
        return {};
    // Keeping the source adds a reference, so it outlives zip_close and the written archive can be
    // read back from memory.
    zip_source_keep(source);
    zip_source_t* data = zip_source_buffer(za, plain.constData(), static_cast<zip_uint64_t>(plain.size()), 0);
    const zip_int64_t index = zip_file_add(za, "m", data, 0);
    // The member is stored, not compressed, so its data is just the 12-byte header and the text,
    // both encrypted.
    EXPECT_EQ(zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0), 0);
    EXPECT_EQ(zip_file_set_encryption(za, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE, password.constData()),
              0);
    EXPECT_EQ(zip_close(za), 0);
    QByteArray archive;
    zip_stat_t st;
    zip_source_stat(source, &st);
    archive.resize(static_cast<qsizetype>(st.size));
    zip_source_open(source);
    zip_source_read(source, archive.data(), st.size);
    zip_source_close(source);
    zip_source_free(source);
    zip_error_fini(&error);
    const auto u16 = [&](int at) {
        return static_cast<int>(static_cast<unsigned char>(archive[at]) |
                                (static_cast<unsigned char>(archive[at + 1]) << 8));
    };
    // A local file header is 30 fixed bytes, then the name and the extra field, whose lengths sit
    // little-endian at offsets 26 and 28; the member data starts after them.
    const int begin = 30 + u16(26) + u16(28);
    return archive.mid(begin, plain.size() + 12);
}

} // namespace

// Encrypting, in pieces of any size, gives the bytes that libzip's own encryption and
// a plain bit-by-bit reference give for the same header and text.
TEST(PkwareKeysTest, EncryptionMatchesLibzipsAndTheReference)
{
    // The sizes cover an empty text, a single byte, one byte short of 4096, and a size past
    // 100000.
    for (const qsizetype size : {qsizetype{0}, qsizetype{1}, qsizetype{4095}, qsizetype{100003}}) {
        SCOPED_TRACE(size);
        QByteArray plain = plainBytes().left(size);
        const QByteArray theirs = storedByLibzip(plain, kPassword);
        ASSERT_EQ(theirs.size(), size + 12);
        // The header libzip chose, which only the password opens.
        QByteArray header = theirs.left(12);
        // Decrypting libzip's header gives its plain bytes, so re-encrypting that header together
        // with the text must reproduce libzip's output exactly.
        TPkwareKeys(kPassword).Decrypt(reinterpret_cast<unsigned char*>(header.data()), 12);

        QByteArray ours = header + plain;
        TPkwareKeys keys(kPassword);
        // Piece sizes grow as 1, 4, 13, 40 and so on, so the pieces start at 0, 1, 5, 18, which
        // checks that the keys carry over between Encrypt calls; the last piece is cut to what is
        // left.
        for (qsizetype at = 0, piece = 1; at < ours.size(); at += piece, piece = piece * 3 + 1)
            keys.Encrypt(reinterpret_cast<unsigned char*>(ours.data()) + at,
                         static_cast<std::size_t>(std::min(piece, ours.size() - at)));
        EXPECT_TRUE(ours == theirs);
        EXPECT_TRUE(ours == Encrypter(kPassword).Encrypt(header + plain));
    }
}
