// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

#include "uZqvCodec.h"

namespace qlx {

// One decoded row: the raw 16-bit readings and the row's x (row number from 0, or
// seconds since the first row for single-record runs).
struct TDataRow {
    std::array<std::uint16_t, 4> Values{};
    double X = 0.0;
};
struct TDataRow6 {
    std::array<std::uint16_t, 6> Values{};
    double X = 0.0;
};
using TDataLists = std::vector<TDataRow>;
using TDataLists6 = std::vector<TDataRow6>;

// The header block: header word, record mode (1..3), sampling index (as stored, then
// counted from 0 once the rows are decoded), start date-time bytes (second, minute,
// hour, day, month, year - 2000) and the name in reading order (Windows-1251).
struct THeaderInfo {
    std::uint16_t HeaderWord = 0;
    std::uint8_t RecordMode = 0;
    std::uint8_t SamplingIndex = 0;
    std::array<std::uint8_t, zqv::kDateLength> DateTime{};
    std::array<char, zqv::kNameLength> Name{};
};

using TChannelInfo = std::array<TZqvChannelRecord, 4>;
using TChannelInfo6 = std::array<TZqvChannelRecord, 6>;

// Reads one stored-data file (".zqv") into memory: the variant, the header, the
// channel records and the rows with their x values. Problems are shown as
// information boxes and leave whatever was decoded so far; nothing is raised.
class TExplain {
public:
    TExplain();

    // Decodes the whole file. True when the rows were decoded into the list of the
    // file's variant.
    bool LoadFromFile(const QString& path);
    // The same decoding over an open, readable device (the file's text).
    bool LoadFromDevice(QIODevice& device);

    bool IsLoaded() const { return m_loaded; }
    TZqvVariant Variant() const { return m_variant; }
    bool IsSixChannel() const { return m_variant == TZqvVariant::SixChannel; }
    int ChannelCount() const { return zqv::ChannelCount(m_variant); }

    // Channels 1..4 of a four-channel file; all zero for a six-channel file.
    TChannelInfo GetChannelInfo() const;
    // Channels 1..6 of a six-channel file; all zero for a four-channel file.
    TChannelInfo6 GetChannelInfo6() const;
    // The record of channel 1..ChannelCount() of either variant; zero outside.
    TZqvChannelRecord GetChannelRecord(int channel) const;

    const THeaderInfo& GetHeaderInfo() const { return m_header; }
    int GetRecordMode() const { return m_header.RecordMode; }
    // The decoded index 0..19 after loading.
    int GetSamplingIndex() const { return m_header.SamplingIndex; }
    // The 8-character name.
    QString GetName() const;
    // The header's start date-time; the current time when it is not a valid date.
    // Sets the date-valid flag each time.
    QDateTime GetStartTime();
    bool IsDateValid() const { return m_dateValid; }

    // Rows of a four-channel file; empty for a six-channel file.
    const TDataLists& GetDataLists() const { return m_list4; }
    // Rows of a six-channel file; empty for a four-channel file.
    const TDataLists6& GetDataLists6() const { return m_list6; }
    // Number of decoded rows of the file's variant.
    int GetRunCount() const;
    // Reading of channel 1..ChannelCount() in decoded row 0..GetRunCount()-1 of either
    // variant, and that row's x; 0 outside.
    std::uint16_t GetRowValue(int row, int channel) const;
    double GetRowX(int row) const;

    // Rows and bytes read from the row frames, before decoding.
    int RowCountRead() const { return m_rowCount; }
    int RowBytesRead() const { return static_cast<int>(m_rows.size()); }

private:
    void clear();
    bool decode(QIODevice& device);
    bool readFrames(QIODevice& device);
    bool postProcess();
    void decodeSimpleRows();
    void decodeSingleRows();

    TZqvVariant m_variant = TZqvVariant::FourChannel;
    THeaderInfo m_header;
    TZqvHeader m_decoded;
    bool m_dateValid = false;
    bool m_loaded = false;
    // Rows of all row frames, back to back; as long as the file makes it.
    QByteArray m_rows;
    int m_rowCount = 0;
    int m_rowFrames = 0;
    TDataLists m_list4;
    TDataLists6 m_list6;
};

// The date-time of six bytes (second, minute, hour, day, month, year - 2000) read
// with the program's fixed format; invalid when it is not a real date and time.
QDateTime ZqvDateTime(const unsigned char* bytes);

} // namespace qlx
