// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TJournalFile.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cstring>
#include <zlib.h>

namespace qlx {

namespace journal {

namespace {

// Runs CRC-32 from zlib's initial value over the kind byte and then the payload, so a changed kind
// byte also fails the check. ChecksumStart followed by ChecksumAdd over the same payload gives the
// same value.
std::uint32_t checksum(std::uint8_t kind, const char* payload, std::size_t size)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, &kind, 1);
    // zlib takes at most 4 GiB at once; payloads stay far below.
    crc = crc32(crc, reinterpret_cast<const Bytef*>(payload), static_cast<uInt>(size));
    return static_cast<std::uint32_t>(crc);
}

// Writes v as 4 little-endian bytes: 5 becomes 05 00 00 00.
void putU32(QByteArray& out, std::uint32_t v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

std::uint32_t getU32(const char* at)
{
    return qFromLittleEndian<std::uint32_t>(at);
}

bool knownKind(std::uint8_t kind)
{
    return kind == std::uint8_t(TJournalBlockKind::Experiment) ||
           kind == std::uint8_t(TJournalBlockKind::SlotColumns) || kind == std::uint8_t(TJournalBlockKind::Rows) ||
           kind == std::uint8_t(TJournalBlockKind::TimeOrigin);
}

} // namespace

// These are the first steps of checksum. Feeding the payload's pieces to ChecksumAdd in order ends
// at the CRC that EncodeBlock would write for the joined payload.
std::uint32_t ChecksumStart(TJournalBlockKind kind)
{
    const auto k = static_cast<std::uint8_t>(kind);
    return static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), &k, 1));
}

std::uint32_t ChecksumAdd(std::uint32_t crc, const char* bytes, std::size_t size)
{
    return static_cast<std::uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(bytes), static_cast<uInt>(size)));
}

// Writes the 9-byte header alone. The caller writes the payload after it, and length must equal
// the total size of the pieces.
QByteArray EncodeBlockHeader(TJournalBlockKind kind, std::uint32_t length, std::uint32_t crc)
{
    QByteArray out;
    putU32(out, length);
    putU32(out, crc);
    out.append(static_cast<char>(kind));
    return out;
}

// The header is followed by the payload: a 16-byte payload becomes a 25-byte block.
QByteArray EncodeBlock(TJournalBlockKind kind, const QByteArray& payload)
{
    QByteArray out;
    out.reserve(kHeaderBytes + payload.size());
    const auto k = static_cast<std::uint8_t>(kind);
    putU32(out, static_cast<std::uint32_t>(payload.size()));
    putU32(out, checksum(k, payload.constData(), static_cast<std::size_t>(payload.size())));
    out.append(static_cast<char>(k));
    out.append(payload);
    return out;
}

// Without the signature the result is empty: Signed is false and WholeBytes is 0. Reading stops at
// the first torn or bad block. Example: signature, one 25-byte block and 5 stray bytes make 38
// bytes. After the block at is 33, and the 5 remaining bytes are fewer than 9, so WholeBytes is
// 33.
TJournalRead ReadBlocks(const QByteArray& bytes)
{
    TJournalRead read;
    if (bytes.size() < kSignatureBytes || std::memcmp(bytes.constData(), kSignature, kSignatureBytes) != 0)
        return read;
    read.Signed = true;
    qint64 at = kSignatureBytes;
    const qint64 size = bytes.size();
    const char* data = bytes.constData();
    while (size - at >= kHeaderBytes) {
        const std::uint32_t length = getU32(data + at);
        const std::uint32_t crc = getU32(data + at + 4);
        const auto kind = static_cast<std::uint8_t>(data[at + 8]);
        if (length > kMaxPayload || !knownKind(kind) || size - at - kHeaderBytes < qint64(length))
            break;
        const char* payload = data + at + kHeaderBytes;
        if (checksum(kind, payload, length) != crc)
            break;
        read.Blocks.push_back({static_cast<TJournalBlockKind>(kind), QByteArray(payload, qsizetype(length))});
        at += kHeaderBytes + qint64(length);
    }
    // A signed file with no whole block counts only its 8 signature bytes.
    read.WholeBytes = read.Blocks.empty() ? kSignatureBytes : at;
    return read;
}

// A file that cannot be opened reads as unsigned, with no blocks and WholeBytes 0.
TJournalRead ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ReadBlocks(file.readAll());
}

// Each row takes 16 bytes: Position at offset 0, Time at 4, and the bits of Value at 8. Value is
// copied bit for bit, so NaN and negative zero keep their exact bits. A count of 0 gives an empty
// array.
QByteArray EncodeRows(const TDataItemNode* items, std::size_t count)
{
    QByteArray out(qsizetype(count * kRowBytes), Qt::Uninitialized);
    char* at = out.data();
    for (std::size_t i = 0; i < count; ++i, at += kRowBytes) {
        const TDataItemNode& item = items[i];
        qToLittleEndian(item.Position, at);
        qToLittleEndian(item.Time, at + 4);
        std::uint64_t bits;
        static_assert(sizeof bits == sizeof item.Value);
        std::memcpy(&bits, &item.Value, sizeof bits);
        qToLittleEndian(bits, at + 8);
    }
    return out;
}

// The rows are appended to what rows already holds. A payload that is not a multiple of 16 returns
// false and leaves rows untouched. For example, 48 bytes give 3 rows.
bool DecodeRows(const QByteArray& payload, std::vector<TDataItemNode>& rows)
{
    if (payload.size() % kRowBytes != 0)
        return false;
    const char* at = payload.constData();
    const qsizetype count = payload.size() / kRowBytes;
    rows.reserve(rows.size() + std::size_t(count));
    for (qsizetype i = 0; i < count; ++i, at += kRowBytes) {
        TDataItemNode node;
        node.Position = qFromLittleEndian<std::int32_t>(at);
        node.Time = qFromLittleEndian<std::uint32_t>(at + 4);
        const auto bits = qFromLittleEndian<std::uint64_t>(at + 8);
        std::memcpy(&node.Value, &bits, sizeof bits);
        // A row of the journal is a row that was appended: never an empty node.
        node.SensorID = -1;
        rows.push_back(std::move(node));
    }
    return true;
}

QByteArray EncodeTimeOrigin(std::uint32_t origin)
{
    QByteArray out;
    putU32(out, origin);
    return out;
}

bool DecodeTimeOrigin(const QByteArray& payload, std::uint32_t& origin)
{
    if (payload.size() != 4)
        return false;
    origin = getU32(payload.constData());
    return true;
}

// The layout is a u32 count, then for each pair its slot as u32 (a negative slot keeps its
// two's-complement bits), the UTF-8 byte length and the bytes. For example, {(2, "T")} encodes to
// 4 + 4 + 4 + 1 = 13 bytes.
QByteArray EncodeSlotColumns(const TSlotColumns& map)
{
    QByteArray out;
    putU32(out, static_cast<std::uint32_t>(map.size()));
    for (const auto& [slot, name] : map) {
        const QByteArray utf8 = name.toUtf8();
        putU32(out, static_cast<std::uint32_t>(slot));
        putU32(out, static_cast<std::uint32_t>(utf8.size()));
        out.append(utf8);
    }
    return out;
}

// The count is checked against the bytes actually present before each pair is read, so a torn
// count cannot read past the payload. The result is false when the header is short, a pair's
// header is short, a name runs past the end or bytes are left over. The map then keeps the pairs
// read before the failure.
bool DecodeSlotColumns(const QByteArray& payload, TSlotColumns& map)
{
    map.clear();
    const char* data = payload.constData();
    const qsizetype size = payload.size();
    if (size < 4)
        return false;
    const std::uint32_t count = getU32(data);
    qsizetype at = 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (size - at < 8)
            return false;
        const auto slot = static_cast<std::int32_t>(getU32(data + at));
        const std::uint32_t length = getU32(data + at + 4);
        at += 8;
        if (qint64(size - at) < qint64(length))
            return false;
        map.emplace_back(slot, QString::fromUtf8(data + at, qsizetype(length)));
        at += qsizetype(length);
    }
    return at == size;
}

} // namespace journal

QString JournalFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/qlx");
}

QString JournalPath()
{
    return JournalFolder() + QStringLiteral("/experiment.journal");
}

} // namespace qlx
