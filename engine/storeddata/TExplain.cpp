// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TExplain.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <limits>

#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/core/uPubFunction.h"

namespace qlx {

namespace {

// Shown when a header frame's first byte is not the header frame type, and when the record mode
// matches none of the decoded modes.
const QString kNotFirstFrame = QStringLiteral("It Is Not The First Frame!");
const QString kMethodError = QStringLiteral("Method Error!");

// Keeps the caller's busy animation painting on long files, but only on the thread
// that runs the application's event loop.
void processMessages()
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object, or when called from any other thread, nothing is pumped, so a
    // load run on a worker thread never touches the event loop.
    if (app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents();
}

// The last two decimal digits of a number, zero-padded.
QString twoDigits(int n)
{
    // The "00" prefix pads single digits before the right two characters are taken: 7 gives "007"
    // and then "07", and 123 gives "23".
    const QString s = QStringLiteral("00") + QString::number(n);
    return s.right(2);
}

void hexBytes(QByteArray& out, const QByteArray& text, int count)
{
    // Sizes `out` to exactly `count` zeroed bytes first; HexTextToBytes then fills it from the hex
    // text, two characters to a byte.
    out = QByteArray(count, '\0');
    HexTextToBytes(out, text);
}

// One header frame of `length` bytes from its `chars` hex characters; false (the
// message shown) when the file ends first or the frame is no header.
bool readHeaderFrame(QIODevice& device, int chars, int length, QByteArray& frame)
{
    const QByteArray text = device.read(chars);
    // A short read means the file ended inside the frame. It gets a different message from the
    // wrong-type case below.
    if (text.size() < chars) {
        ShowInfo(LangTexts().Msg_FileReadErr);
        return false;
    }
    // The frame keeps its type byte at index 0, so it holds length + 1 bytes. The type is checked
    // before any field is decoded.
    hexBytes(frame, text, length + 1);
    if (static_cast<std::uint8_t>(frame[0]) != zqv::kHeaderFrame) {
        ShowInfo(kNotFirstFrame);
        return false;
    }
    return true;
}

const unsigned char* bytesOf(const QByteArray& b)
{
    // Viewing the bytes as unsigned makes each one read as 0 to 255, so le16 and the date digits
    // never see negative values.
    return reinterpret_cast<const unsigned char*>(b.constData());
}

std::uint16_t le16(const unsigned char* at)
{
    // Little-endian order, low byte first: the bytes 0x34, 0x12 give 0x1234.
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

} // namespace

QDateTime ZqvDateTime(const unsigned char* b)
{
    // Six bytes run from seconds at b[0] up to a two-digit year at b[5]. An impossible date, such
    // as month 13, gives an invalid QDateTime, and callers test that with isValid.
    const QString text = QStringLiteral("20") + twoDigits(b[5]) + u'-' + twoDigits(b[4]) + u'-' + twoDigits(b[3]) +
                         u' ' + twoDigits(b[2]) + u':' + twoDigits(b[1]) + u':' + twoDigits(b[0]);
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

TExplain::TExplain()
{
    // A new object goes through the same reset as each load, so it reads as FourChannel with
    // nothing loaded.
    clear();
}

void TExplain::clear()
{
    m_variant = TZqvVariant::FourChannel;
    m_header = THeaderInfo{};
    m_decoded = TZqvHeader{};
    // The name array is zeroed explicitly, so no earlier file's name survives a reset.
    m_decoded.Name.fill('\0');
    m_dateValid = false;
    m_loaded = false;
    m_rows.clear();
    m_rowCount = 0;
    m_rowFrames = 0;
    m_list4.clear();
    m_list6.clear();
}

bool TExplain::LoadFromFile(const QString& path)
{
    // Each load starts from a cleared state, so a failed load leaves m_loaded false and no rows
    // from an earlier file.
    clear();
    // Only read: the file is outside input and stays as it is.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowInfo(LangTexts().Msg_FileNotFind);
        return false;
    }
    return decode(file);
}

bool TExplain::LoadFromDevice(QIODevice& device)
{
    clear();
    return decode(device);
}

bool TExplain::decode(QIODevice& device)
{
    try {
        QByteArray frame;
        if (!readHeaderFrame(device, zqv::kHeaderChars, zqv::kHeaderLength, frame))
            return false;
        // The variant shows in the type of the second frame.
        const QByteArray next = device.peek(2);
        // peek does not consume. These two hex characters are the second frame's type, and
        // readHeaderFrame or readFrames reads them again.
        if (next.size() < 2) {
            ShowInfo(LangTexts().Msg_FileReadErr);
            return false;
        }
        QByteArray nextType;
        hexBytes(nextType, next, 1);
        // A second header frame right after the first marks the six-channel layout. Any other type
        // is taken as the start of four-channel data.
        m_variant = static_cast<std::uint8_t>(nextType[0]) == zqv::kHeaderFrame ? TZqvVariant::SixChannel
                                                                                : TZqvVariant::FourChannel;

        // m_decoded keeps the full decode, channel records included. m_header copies the fields
        // that the checks and postProcess below read.
        m_decoded = DecodeZqvHeader(bytesOf(frame));
        m_header.HeaderWord = m_decoded.HeaderWord;
        m_header.RecordMode = m_decoded.RecordMode;
        m_header.SamplingIndex = m_decoded.IndexField;
        m_header.DateTime = m_decoded.DateTime;
        for (int i = 0; i < zqv::kNameLength; ++i)
            m_header.Name[i] = m_decoded.Name[i];

        if (m_variant == TZqvVariant::SixChannel) {
            QByteArray frame2;
            if (!readHeaderFrame(device, zqv::kSecondHeaderChars, zqv::kSecondHeaderLength, frame2))
                return false;
            // The second header is decoded into the same m_decoded, which GetChannelInfo6 and
            // GetChannelRecord later read.
            DecodeZqvSecondHeader(bytesOf(frame2), m_decoded);
        }

        // Simple and continuous runs count their sampling index from 1; anything
        // outside the twenty intervals is not a run the collector wrote.
        const int mode = m_header.RecordMode;
        // Single-mode files skip this range check; postProcess gives them a fixed index instead.
        if ((mode == zqv::kRecordSimple || mode == zqv::kRecordContinuous) &&
            (m_header.SamplingIndex < 1 || m_header.SamplingIndex > 20)) {
            ShowInfo(LangTexts().Msg_FileFmtErr);
            return false;
        }
        if (!readFrames(device))
            return false;
        return postProcess();
    } catch (const std::exception& e) {
        // Any std::exception from decoding is shown as a message and the load answers false.
        // m_loaded stays false, because only postProcess sets it.
        ShowInfo(QString::fromLocal8Bit(e.what()));
        return false;
    }
}

bool TExplain::readFrames(QIODevice& device)
{
    const int rowSize = zqv::RowBytes(m_variant);
    const int slot = zqv::SlotBytes(m_variant);
    // No run length is assumed: the store grows with the file, frame by frame, and
    // never beyond the bytes the file still holds (two hex characters a byte).
    if (!device.isSequential())
        m_rows.reserve(std::max<qint64>(device.bytesAvailable() / 2, 0));
    // The loop only ends at the end frame or at the first bad frame. Events are pumped once in
    // every 256 frames.
    for (int frames = 0;; ++frames) {
        if (frames % 256 == 255)
            processMessages();
        // Each frame opens with four hex characters: its type byte and its length byte.
        const QByteArray head = device.read(4);
        if (head.size() < 4) {
            ShowInfo(LangTexts().Msg_FileReadErr);
            return false;
        }
        QByteArray typeAndLength;
        hexBytes(typeAndLength, head, 2);
        const std::uint8_t type = static_cast<std::uint8_t>(typeAndLength[0]);
        const int length = static_cast<std::uint8_t>(typeAndLength[1]);
        if (type != zqv::kDataFrame && type != zqv::kEndFrame) {
            ShowInfo(LangTexts().Msg_FileFmtErr);
            return false;
        }
        // The rows must fit their frame slot as whole rows, and every row must stay
        // reachable by a row index.
        const int rowBytes = length - zqv::kRowOffset;
        // The last test keeps m_rowCount, an int, from overflowing as frames add rows.
        if (rowBytes < 0 || rowBytes > slot || rowBytes % rowSize != 0 ||
            static_cast<qint64>(m_rowCount) + rowBytes / rowSize > std::numeric_limits<int>::max()) {
            ShowInfo(LangTexts().Msg_FileFmtErr);
            return false;
        }
        // The four characters already read are the frame's first two bytes. With these 2 * length
        // - 2 more, the frame spells length + 1 bytes: the type byte plus `length` bytes counted
        // from the length byte on.
        const QByteArray rest = device.read(2 * length - 2);
        if (rest.size() < 2 * length - 2) {
            ShowInfo(LangTexts().Msg_FileReadErr);
            return false;
        }
        QByteArray frame;
        hexBytes(frame, head + rest, length + 1);
        // Only the row bytes from kRowOffset on are kept, appended end to end. Frame boundaries
        // are lost here, so m_rowFrames counts the frames separately.
        m_rows.append(frame.constData() + zqv::kRowOffset, rowBytes);
        m_rowCount += rowBytes / rowSize;
        // The end frame's rows are kept too, but the end frame is not counted in m_rowFrames.
        if (type == zqv::kEndFrame)
            return true;
        ++m_rowFrames;
    }
}

bool TExplain::postProcess()
{
    switch (m_header.RecordMode) {
    case zqv::kRecordSimple:
    case zqv::kRecordContinuous:
        decodeSimpleRows();
        // The stored index becomes zero-based here, so after a load a simple run's index 1 reads
        // as 0.
        m_header.SamplingIndex = static_cast<std::uint8_t>(m_header.SamplingIndex - 1);
        break;
    case zqv::kRecordSingle:
        // A single-mode row has its own size, and the rows gathered must split into whole rows of
        // it. A remainder refuses the file.
        if (m_rows.size() % zqv::SingleRowBytes(m_variant) != 0) {
            ShowInfo(LangTexts().Msg_FileFmtErr);
            return false;
        }
        decodeSingleRows();
        // Single-mode runs carry no interval of their own, so every such file gets index 9.
        m_header.SamplingIndex = 9;
        break;
    default:
        ShowInfo(kMethodError);
        return false;
    }
    // Reached only when decoding succeeded; this is the one place a load is marked done.
    m_loaded = true;
    return true;
}

void TExplain::decodeSimpleRows()
{
    const int channels = ChannelCount();
    const int rowSize = zqv::RowBytes(m_variant);
    const int count = static_cast<int>(m_rows.size()) / rowSize;
    const unsigned char* rows = bytesOf(m_rows);
    if (m_variant == TZqvVariant::SixChannel)
        m_list6.resize(count);
    else
        m_list4.resize(count);
    for (int i = 0; i < count; ++i) {
        // The qsizetype cast keeps i * rowSize from overflowing int on large files.
        const unsigned char* row = rows + static_cast<qsizetype>(i) * rowSize;
        for (int c = 0; c < channels; ++c) {
            if (m_variant == TZqvVariant::SixChannel)
                m_list6[i].Values[c] = le16(row + 2 * c);
            else
                m_list4[i].Values[c] = le16(row + 2 * c);
        }
        if (m_variant == TZqvVariant::SixChannel)
            m_list6[i].X = i;
        else
            m_list4[i].X = i;
    }
}

void TExplain::decodeSingleRows()
{
    // Called for its side effect: it sets m_dateValid from the header date. When that date is
    // invalid, each row's X stays its index.
    GetStartTime();
    const bool useDates = m_dateValid;
    const int channels = ChannelCount();
    const int rowSize = zqv::SingleRowBytes(m_variant);
    const int dateAt = zqv::SingleDateOffset(m_variant);
    const int valuesAt = zqv::SingleValueOffset(m_variant);
    const int count = static_cast<int>(m_rows.size()) / rowSize;
    const unsigned char* rows = bytesOf(m_rows);
    if (m_variant == TZqvVariant::SixChannel)
        m_list6.resize(count);
    else
        m_list4.resize(count);

    QDateTime firstRow;
    for (int i = 0; i < count; ++i) {
        const unsigned char* row = rows + static_cast<qsizetype>(i) * rowSize;
        double x = i;
        if (useDates) {
            // Rows stamped 10:00:00 and 10:01:30 give X values of 0 and 90. llabs keeps a row
            // stamped before the first one positive.
            QDateTime when = ZqvDateTime(row + dateAt);
            if (!when.isValid())
                when = QDateTime::currentDateTime();
            if (i == 0)
                firstRow = when;
            // Whole seconds between this row and the first one.
            x = static_cast<double>(std::llabs(firstRow.secsTo(when)));
        }
        for (int c = 0; c < channels; ++c) {
            if (m_variant == TZqvVariant::SixChannel)
                m_list6[i].Values[c] = le16(row + valuesAt + 2 * c);
            else
                m_list4[i].Values[c] = le16(row + valuesAt + 2 * c);
        }
        if (m_variant == TZqvVariant::SixChannel)
            m_list6[i].X = x;
        else
            m_list4[i].X = x;
    }
}

TChannelInfo TExplain::GetChannelInfo() const
{
    TChannelInfo info{};
    // TChannelInfo is filled only from a four-channel file; for a six-channel file it stays
    // value-initialised. GetChannelInfo6 mirrors this for the six-channel layout.
    if (m_variant == TZqvVariant::FourChannel)
        for (int c = 0; c < 4; ++c)
            info[c] = m_decoded.Channels[c];
    return info;
}

TChannelInfo6 TExplain::GetChannelInfo6() const
{
    TChannelInfo6 info{};
    if (m_variant == TZqvVariant::SixChannel)
        info = m_decoded.Channels;
    return info;
}

TZqvChannelRecord TExplain::GetChannelRecord(int channel) const
{
    // Channels are numbered from 1. A channel out of range answers a default record.
    if (channel < 1 || channel > ChannelCount())
        return {};
    return m_decoded.Channels[channel - 1];
}

QString TExplain::GetName() const
{
    // The name goes to ZqvNameText at its full fixed length, trailing zero bytes included.
    return ZqvNameText(QByteArray(m_header.Name.data(), zqv::kNameLength));
}

QDateTime TExplain::GetStartTime()
{
    const QDateTime start = ZqvDateTime(m_header.DateTime.data());
    // This is why GetStartTime is not const: it records whether the header date is valid. When it
    // is not, it answers the current time.
    m_dateValid = start.isValid();
    return m_dateValid ? start : QDateTime::currentDateTime();
}

int TExplain::GetRunCount() const
{
    // Counts the decoded list for the current variant. After clear, or after a failed load, it is
    // 0.
    return static_cast<int>(m_variant == TZqvVariant::SixChannel ? m_list6.size() : m_list4.size());
}

std::uint16_t TExplain::GetRowValue(int row, int channel) const
{
    // A row or channel out of range answers 0, the same as a stored zero reading.
    if (row < 0 || row >= GetRunCount() || channel < 1 || channel > ChannelCount())
        return 0;
    return m_variant == TZqvVariant::SixChannel ? m_list6[row].Values[channel - 1] : m_list4[row].Values[channel - 1];
}

double TExplain::GetRowX(int row) const
{
    // A row out of range answers 0.0, the same X as the first row.
    if (row < 0 || row >= GetRunCount())
        return 0.0;
    return m_variant == TZqvVariant::SixChannel ? m_list6[row].X : m_list4[row].X;
}

} // namespace qlx
