// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The bytes of the run journal: what an experiment held when it changed last, then
// the rows the data-handling thread appended since, so that a run survives a kill
// or a power cut of the program.
//
// The file starts with an 8-byte signature; then blocks, each
//   length   u32 little-endian, bytes of the payload
//   checksum u32 little-endian, CRC-32 (zlib) of the kind byte and the payload
//   kind     one byte
//   payload
// A file cut anywhere (the power went during a write) is read up to its last whole
// block: a block that is short, too long to be real or whose checksum fails ends
// the reading, and nothing after it is believed.

#include "engine/sensors/TDataPool.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace qlx {

enum class TJournalBlockKind : std::uint8_t {
    // The experiment's workbook XML with its rows: everything before it is obsolete.
    Experiment = 'X',
    // Which column each sensor slot feeds from now on: (slot, variable name) pairs.
    SlotColumns = 'M',
    // Rows appended: (slot, time key, value) triples in the order appended.
    Rows = 'R',
    // The run's time zero moved to this time key (u32) before the rows that follow:
    // a run that kept the points before its trigger. Journals without it are runs
    // that count from key 0.
    TimeOrigin = 'Z',
};

struct TJournalBlock {
    TJournalBlockKind Kind = TJournalBlockKind::Rows;
    QByteArray Payload;
};

struct TJournalRead {
    std::vector<TJournalBlock> Blocks;
    // Bytes from the start of the file up to the end of the last whole block.
    qint64 WholeBytes = 0;
    // The file began with the signature (an empty or foreign file holds nothing).
    bool Signed = false;
};

namespace journal {

inline constexpr char kSignature[] = "QLXJRN01";
inline constexpr int kSignatureBytes = 8;
inline constexpr int kHeaderBytes = 9;
// No experiment of a school comes near this; a length beyond it is a torn header.
inline constexpr std::uint32_t kMaxPayload = 1u << 30;
// One row in a Rows block: slot i32, time key u32, value f64.
inline constexpr int kRowBytes = 16;

// The block as it goes to the file.
QByteArray EncodeBlock(TJournalBlockKind kind, const QByteArray& payload);
// For a payload written in pieces: the checksum started with the kind and carried
// over each piece, then the header that goes before the payload.
std::uint32_t ChecksumStart(TJournalBlockKind kind);
std::uint32_t ChecksumAdd(std::uint32_t crc, const char* bytes, std::size_t size);
QByteArray EncodeBlockHeader(TJournalBlockKind kind, std::uint32_t length, std::uint32_t crc);
// Every whole block of the file's bytes, in order.
TJournalRead ReadBlocks(const QByteArray& bytes);
// The journal's file, read whole; an unreadable file holds nothing.
TJournalRead ReadFile(const QString& path);

QByteArray EncodeRows(const TDataItemNode* items, std::size_t count);
// False when the payload is not a whole number of rows.
bool DecodeRows(const QByteArray& payload, std::vector<TDataItemNode>& rows);

QByteArray EncodeTimeOrigin(std::uint32_t origin);
// False when the payload is not one time key.
bool DecodeTimeOrigin(const QByteArray& payload, std::uint32_t& origin);

using TSlotColumns = std::vector<std::pair<int, QString>>;
QByteArray EncodeSlotColumns(const TSlotColumns& map);
bool DecodeSlotColumns(const QByteArray& payload, TSlotColumns& map);

} // namespace journal

// The folder of the journal: $XDG_STATE_HOME/qlx, or ~/.local/state/qlx when that is
// unset or not an absolute path.
QString JournalFolder();
// The one journal of the running instance (the instance lock makes it one).
QString JournalPath();

} // namespace qlx
