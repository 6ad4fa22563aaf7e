// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The ".zqv" codec and the decoder TExplain, over small files made by the codec.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/storeddata/TExplain.h"
#include "engine/storeddata/uZqvCodec.h"

using namespace qlx;

namespace {

// Expected text of the message shown when a file does not begin with a header frame; the first
// damaged case compares against it.
const QString kNotFirst = QStringLiteral("It Is Not The First Frame!");

// Each of the six channels gets a distinct first byte 10+c and first word 0x8000+c, so a test can
// check that channel n reported by the decoder is Channels[n-1]; mode and index field are packed
// into one byte on encoding.
TZqvHeader header(int mode, int indexField, const QByteArray& name = "RUN1    ")
{
    TZqvHeader h;
    h.HeaderWord = 0x1234;
    h.RecordMode = static_cast<std::uint8_t>(mode);
    h.IndexField = static_cast<std::uint8_t>(indexField);
    h.DateTime = {30, 15, 10, 24, 5, 23}; // 2023-05-24 10:15:30
    h.Name = name;
    for (int c = 0; c < 6; ++c)
        h.Channels[c] = {static_cast<std::uint8_t>(10 + c), {static_cast<std::uint16_t>(0x8000 + c), 0x6064, 3, 4, 5}};
    return h;
}

// Four-channel rows whose values follow from the row number alone: first i, then 100+i, 200+i and
// 0xFFFF-i, so row 3 is {3, 103, 203, 0xFFFC}.
QByteArray rows4(int count)
{
    QByteArray rows;
    for (int i = 0; i < count; ++i)
        AppendZqvRow(rows, {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(100 + i),
                            static_cast<std::uint16_t>(200 + i), static_cast<std::uint16_t>(0xFFFF - i)});
    return rows;
}

// Hex text of one frame as the file stores it; the codec decides from the frame's length byte how
// many bytes the text covers.
QByteArray hexFrame(const QByteArray& frame)
{
    return ZqvFrameText(reinterpret_cast<const unsigned char*>(frame.constData()), static_cast<int>(frame.size()));
}

// Each test gets a fresh temporary folder and reset language texts, so the messages compared are
// exactly the strings written in the tests.
class ZqvDecoderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLanguageTexts();
        // Without the temporary folder every write would fail, so the test stops here.
        ASSERT_TRUE(dir.isValid());
    }

    // Truncates any earlier file of the same name, so consecutive loads in one test always read
    // the latest text.
    QString write(const QByteArray& text, const QString& name = QStringLiteral("run.zqv"))
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        return path;
    }

    // Loads and returns the texts shown.
    QStringList load(TExplain& explain, const QByteArray& text)
    {
        // Messages shown while this sink exists end up in sink.shown; it goes out of scope when
        // load returns, so only this one load's messages are returned.
        TRecordingMessageSink sink;
        explain.LoadFromFile(write(text));
        QStringList texts;
        for (const auto& s : sink.shown) {
            // Failures are expected as information messages; any other kind fails the test as
            // well.
            EXPECT_EQ(s.kind, TMsgKind::Info);
            texts << s.text;
        }
        return texts;
    }

    QTemporaryDir dir;
};

// Ten rows need one full data frame and one end frame, since a data frame holds seven rows: 7 + 3
// = 10.
TEST(ZqvCodec, TenRowRunIsHeaderOneDataFrameAndAnEndFrameOfThreeRows)
{
    const QList<QByteArray> frames = BuildZqvFrames(header(3, 8), TZqvVariant::FourChannel, rows4(10));
    ASSERT_EQ(frames.size(), 3);
    // A 64-byte header frame gives 128 hex characters.
    EXPECT_EQ(hexFrame(frames[0]).size(), 128);
    // 126 characters are 63 bytes: the type byte plus a length byte of 62, which is the row offset
    // 6 plus seven 8-byte rows, 6 + 56.
    EXPECT_EQ(hexFrame(frames[1]).size(), 126);
    EXPECT_EQ(hexFrame(frames[2]).size(), 62);
    // The end frame's length byte is 30 = 6 + 3 × 8, and its text covers that length plus the type
    // byte: 31 bytes, 62 characters.
    EXPECT_EQ(static_cast<std::uint8_t>(frames[2][1]), 30);
    // The file is only the frame texts one after another, with nothing between them, so its size
    // is 128 + 126 + 62 = 316.
    EXPECT_EQ(BuildZqvFile(header(3, 8), TZqvVariant::FourChannel, rows4(10)).size(), 128 + 126 + 62);
    const QByteArray text = BuildZqvFile(header(3, 8), TZqvVariant::FourChannel, rows4(10));
    // The hex digits are written in upper case.
    EXPECT_EQ(text, text.toUpper());
}

// The name sits in eight bytes at kNameOffset with its last character first; reading reverses it
// and keeps the trailing blanks, and only the file stem trims them.
TEST(ZqvCodec, NameIsStoredLastCharacterFirstAndTrimmedForTheFileName)
{
    QByteArray frame(64, '\0');
    const QByteArray stored("\x20\x20\x20\x20\x20\x43\x42\x41", 8);
    frame.replace(zqv::kNameOffset, 8, stored);
    const QString name = ZqvNameText(ZqvNameBytes(reinterpret_cast<const unsigned char*>(frame.constData())));
    EXPECT_EQ(name, QStringLiteral("ABC     "));
    EXPECT_EQ(ZqvFilePath(QStringLiteral("/out/"), ZqvFileStem(name)), QStringLiteral("/out/ABC.zqv"));
    // Encoding pads "ABC" to eight characters and reverses it, giving back the bytes the test
    // started from.
    EXPECT_EQ(EncodeZqvName(QStringLiteral("ABC")), stored);
}

TEST(ZqvCodec, CyrillicNamesTravelAsKoi8r)
{
    const QString name = QStringLiteral("Опыт");
    const QByteArray stored = EncodeZqvName(name);
    // KOI8-R: О = 0xEF, п = 0xD0 (stored last character first after four blanks).
    EXPECT_EQ(static_cast<std::uint8_t>(stored[7]), 0xEF);
    EXPECT_EQ(static_cast<std::uint8_t>(stored[6]), 0xD0);
    QByteArray frame(64, '\0');
    frame.replace(zqv::kNameOffset, 8, stored);
    EXPECT_EQ(ZqvNameText(ZqvNameBytes(reinterpret_cast<const unsigned char*>(frame.constData()))),
              name + QStringLiteral("    "));
}

TEST(ZqvCodec, FileStemNeverLeavesTheFolderNorIsHiddenOrADevice)
{
    // A 300-character name must be cut to kMaxStemLength characters.
    const QString longName(300, u'A');
    const struct {
        QString name;
        QString stem;
    } cases[] = {
        {QStringLiteral("  ABC   "), QStringLiteral("ABC")},
        {QStringLiteral("../../x "), QStringLiteral("___.._x")},
        {QStringLiteral("/etc/pw"), QStringLiteral("_etc_pw")},
        {QStringLiteral("a\\b"), QStringLiteral("a_b")},
        {QString::fromLatin1("A\x01"
                             "B\x7F",
                             4),
         QStringLiteral("A_B_")},
        {QString::fromLatin1("\0\0AB\0\0", 6), QStringLiteral("AB")},
        {QString::fromLatin1("A\0B", 3), QStringLiteral("A_B")},
        {QString::fromLatin1("\0\0\0\0\0\0\0\0", 8), QStringLiteral("_")},
        {QStringLiteral("        "), QStringLiteral("_")},
        {QStringLiteral("."), QStringLiteral("_")},
        {QStringLiteral(".."), QStringLiteral("__")},
        {QStringLiteral(".hidden"), QStringLiteral("_hidden")},
        {QStringLiteral("a:b*c?d"), QStringLiteral("a_b_c_d")},
        {QStringLiteral("<\"|>"), QStringLiteral("____")},
        {QStringLiteral("CON"), QStringLiteral("_CON")},
        {QStringLiteral("nul"), QStringLiteral("_nul")},
        {QStringLiteral("Aux.txt"), QStringLiteral("_Aux.txt")},
        {QStringLiteral("com1"), QStringLiteral("_com1")},
        {QStringLiteral("LPT9"), QStringLiteral("_LPT9")},
        {QStringLiteral("COM10"), QStringLiteral("COM10")},
        {QStringLiteral("CONTROL"), QStringLiteral("CONTROL")},
        {longName, QString(zqv::kMaxStemLength, u'A')},
    };
    const QString folder = QStringLiteral("/out/runs/");
    for (const auto& c : cases) {
        // Each case is also turned into a full path, which must resolve to the given folder and
        // must not name a hidden file.
        const QString stem = ZqvFileStem(c.name);
        EXPECT_EQ(stem, c.stem) << c.name.toStdString();
        const QFileInfo path(ZqvFilePath(folder, stem));
        // absolutePath drops the trailing slash, so one is added back before comparing with
        // folder.
        EXPECT_EQ(path.absolutePath() + u'/', folder) << c.name.toStdString();
        EXPECT_FALSE(path.fileName().startsWith(u'.')) << c.name.toStdString();
    }
}

// The header bytes the collector sends, straight to the file the read-out creates.
TEST(ZqvCodec, RunNameFromTheHeaderBytesStaysAVisibleFileInTheFolder)
{
    // Eight stored bytes each, as they arrive in a header frame: path climbs, slashes, leading
    // NULs before dots, control bytes and a device name.
    const QByteArray names[] = {
        QByteArray("../../..", 8),       QByteArray("///////x", 8),
        QByteArray("\0\0\0\0\0\0..", 8), QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8),
        QByteArray("     NUL", 8),
    };
    const QString folder = QStringLiteral("/out/");
    for (const QByteArray& stored : names) {
        QByteArray frame(64, '\0');
        frame.replace(zqv::kNameOffset, 8, stored);
        const QString name = ZqvNameText(ZqvNameBytes(reinterpret_cast<const unsigned char*>(frame.constData())));
        const QFileInfo path(ZqvFilePath(folder, ZqvFileStem(name)));
        EXPECT_EQ(path.absolutePath(), QStringLiteral("/out")) << stored.toHex().toStdString();
        EXPECT_FALSE(path.fileName().startsWith(u'.')) << stored.toHex().toStdString();
        // The device check ignores case, as the stem cases prefix "nul" and "com1" too.
        EXPECT_NE(path.completeBaseName().toUpper(), QStringLiteral("NUL"));
    }
}

// The text covers length+1 bytes from the frame start; length 70 would need 71 bytes of a 64-byte
// buffer, so the result is empty, while 63 needs exactly 64 bytes and gives 128 characters.
TEST(ZqvCodec, FrameTextRefusesALengthPastTheFrame)
{
    unsigned char frame[64] = {0xAC, 70};
    EXPECT_TRUE(ZqvFrameText(frame, 64).isEmpty());
    frame[1] = 63;
    EXPECT_EQ(ZqvFrameText(frame, 64).size(), 128);
}

TEST(ZqvCodec, HeaderRoundTrip)
{
    const TZqvHeader h = header(2, 5);
    const QByteArray first = EncodeZqvHeaderFrame(h);
    const QByteArray second = EncodeZqvSecondHeaderFrame(h);
    EXPECT_EQ(first.size(), 64);
    // The second header frame is 42 bytes.
    EXPECT_EQ(second.size(), 42);
    // Mode and index field share one byte, the mode in the bits above the low five: (2 << 5) | 5 =
    // 69.
    EXPECT_EQ(static_cast<std::uint8_t>(first[zqv::kModeOffset]), (2 << 5) | 5);
    TZqvHeader back = DecodeZqvHeader(reinterpret_cast<const unsigned char*>(first.constData()));
    // The second decoder fills in the header already decoded, so it runs after DecodeZqvHeader.
    DecodeZqvSecondHeader(reinterpret_cast<const unsigned char*>(second.constData()), back);
    EXPECT_EQ(back.HeaderWord, h.HeaderWord);
    EXPECT_EQ(back.RecordMode, 2);
    EXPECT_EQ(back.IndexField, 5);
    EXPECT_EQ(back.DateTime, h.DateTime);
    EXPECT_EQ(back.Name, h.Name);
    EXPECT_EQ(back.Channels, h.Channels);
}

TEST_F(ZqvDecoderTest, FourChannelRunDecodesRowsAndHeader)
{
    TExplain e;
    EXPECT_TRUE(load(e, BuildZqvFile(header(3, 8), TZqvVariant::FourChannel, rows4(10))).isEmpty());
    EXPECT_TRUE(e.IsLoaded());
    EXPECT_FALSE(e.IsSixChannel());
    EXPECT_EQ(e.GetRunCount(), 10);
    EXPECT_EQ(e.GetRecordMode(), 3);
    // The stored index field 8 is reported as sampling index 7; header(1, 10) gives 9 in the
    // six-channel test and header(1, 1) gives 0.
    EXPECT_EQ(e.GetSamplingIndex(), 7);
    EXPECT_EQ(e.GetName(), QStringLiteral("RUN1    "));
    EXPECT_EQ(e.GetHeaderInfo().HeaderWord, 0x1234);
    EXPECT_EQ(e.GetChannelInfo()[1], header(3, 8).Channels[1]);
    // GetChannelRecord counts channels from 1, so channel 4 is Channels[3]; a four-channel run has
    // no channel 5 and returns an empty record.
    EXPECT_EQ(e.GetChannelRecord(4), header(3, 8).Channels[3]);
    EXPECT_EQ(e.GetChannelRecord(5), TZqvChannelRecord{});
    const TDataLists& rows = e.GetDataLists();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(rows[i].X, i);
        EXPECT_EQ(rows[i].Values[0], i);
        EXPECT_EQ(rows[i].Values[3], 0xFFFF - i);
        // GetRowValue also counts channels from 1: channel 2 is Values[1], the 100+i column of
        // rows4.
        EXPECT_EQ(e.GetRowValue(i, 2), 100 + i);
    }
    // Only the store of the decoded variant is filled; the six-channel list and channel table stay
    // empty.
    EXPECT_TRUE(e.GetDataLists6().empty());
    EXPECT_TRUE(e.GetChannelInfo6()[0] == TZqvChannelRecord{});
    QDateTime start = e.GetStartTime();
    EXPECT_TRUE(e.IsDateValid());
    // The two-digit year 23 in the header is read as 2023.
    EXPECT_EQ(start, QDateTime(QDate(2023, 5, 24), QTime(10, 15, 30)));
}

TEST_F(ZqvDecoderTest, SixChannelRunHasChannelsFiveAndSixAndRowsOfSix)
{
    QByteArray rows;
    for (int i = 0; i < 9; ++i)
        AppendZqvRow(rows, {static_cast<std::uint16_t>(i), 1, 2, 3, 4, static_cast<std::uint16_t>(600 + i)});
    TExplain e;
    EXPECT_TRUE(load(e, BuildZqvFile(header(1, 10), TZqvVariant::SixChannel, rows)).isEmpty());
    EXPECT_TRUE(e.IsSixChannel());
    EXPECT_EQ(e.ChannelCount(), 6);
    EXPECT_EQ(e.GetRunCount(), 9);
    EXPECT_EQ(e.GetSamplingIndex(), 9);
    // In the six-channel variant the four-channel list and channel table stay empty, the reverse
    // of the four-channel test.
    EXPECT_TRUE(e.GetDataLists().empty());
    EXPECT_EQ(e.GetChannelInfo()[0], TZqvChannelRecord{});
    EXPECT_EQ(e.GetChannelInfo6()[4], header(1, 10).Channels[4]);
    EXPECT_EQ(e.GetChannelRecord(6), header(1, 10).Channels[5]);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(e.GetDataLists6()[i].Values[5], 600 + i);
        // Channel 6 is Values[5], the 600+i column.
        EXPECT_EQ(e.GetRowValue(i, 6), 600 + i);
        EXPECT_EQ(e.GetRowX(i), i);
    }
}

TEST_F(ZqvDecoderTest, MissingFileShowsNotFound)
{
    TRecordingMessageSink sink;
    TExplain e;
    // A file that cannot be opened makes LoadFromFile return false and show exactly one message.
    EXPECT_FALSE(e.LoadFromFile(dir.filePath(QStringLiteral("absent.zqv"))));
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("未找到文件!"));
}

TEST_F(ZqvDecoderTest, EndFrameRightAfterTheHeaderIsAFourChannelRun)
{
    QByteArray rows = rows4(3);
    // Only a header frame and an end frame, with no second header and no data frame, which is read
    // as a four-channel run.
    const QByteArray text =
        hexFrame(EncodeZqvHeaderFrame(header(1, 1))) + hexFrame(EncodeZqvRowFrame(zqv::kEndFrame, rows));
    TExplain e;
    EXPECT_TRUE(load(e, text).isEmpty());
    EXPECT_FALSE(e.IsSixChannel());
    EXPECT_EQ(e.GetRunCount(), 3);
    // Index field 1 gives sampling index 0, the lowest field accepted minus one.
    EXPECT_EQ(e.GetSamplingIndex(), 0);
    // An end frame without rows is an empty run.
    TExplain empty;
    EXPECT_TRUE(
        load(empty, hexFrame(EncodeZqvHeaderFrame(header(1, 1))) + hexFrame(EncodeZqvRowFrame(zqv::kEndFrame, {})))
            .isEmpty());
    EXPECT_TRUE(empty.IsLoaded());
    EXPECT_EQ(empty.GetRunCount(), 0);
}

// Second 61 makes the header date invalid; the mode 2 rows carry their own dates 0, 10 and 20
// seconds, yet are numbered 0, 1, 2.
TEST_F(ZqvDecoderTest, SecondSixtyOneMakesTheDateInvalidAndSingleRecordsUseRowNumbers)
{
    TZqvHeader h = header(2, 0);
    h.DateTime = {61, 0, 12, 1, 1, 24};
    QByteArray rows;
    for (int i = 0; i < 3; ++i)
        AppendZqvSingleRow(rows, TZqvVariant::FourChannel, {static_cast<std::uint8_t>(10 * i), 0, 12, 1, 1, 24},
                           {static_cast<std::uint16_t>(i + 1), 2, 3, 4});
    TExplain e;
    EXPECT_TRUE(load(e, BuildZqvFile(h, TZqvVariant::FourChannel, rows)).isEmpty());
    EXPECT_FALSE(e.IsDateValid());
    // Mode 2 with index field 0 reports sampling index 9, here and in the next test.
    EXPECT_EQ(e.GetSamplingIndex(), 9);
    ASSERT_EQ(e.GetRunCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(e.GetRowX(i), i);
        EXPECT_EQ(e.GetRowValue(i, 1), i + 1);
    }
    // Without a valid date the start time is a current time; the one-second margin keeps the check
    // from depending on the exact instant.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_GE(e.GetStartTime(), before);
    // Asking for the start time does not make the date valid.
    EXPECT_FALSE(e.IsDateValid());
}

TEST_F(ZqvDecoderTest, SingleRecordRowsWithDatesCountSecondsFromTheFirstRow)
{
    // Both variants must time single-record rows the same way.
    for (const TZqvVariant variant : {TZqvVariant::FourChannel, TZqvVariant::SixChannel}) {
        QByteArray rows;
        const std::uint8_t seconds[] = {5, 20, 5};
        const std::uint8_t minutes[] = {0, 0, 2};
        for (int i = 0; i < 3; ++i)
            AppendZqvSingleRow(rows, variant, {seconds[i], minutes[i], 9, 2, 3, 22}, {7, 8, 9, 10, 11, 12});
        TExplain e;
        EXPECT_TRUE(load(e, BuildZqvFile(header(2, 0), variant, rows)).isEmpty());
        ASSERT_EQ(e.GetRunCount(), 3);
        EXPECT_TRUE(e.IsDateValid());
        EXPECT_EQ(e.GetRowX(0), 0);
        // X is seconds since the first row: 0:20 − 0:05 = 15 and 2:05 − 0:05 = 120.
        EXPECT_EQ(e.GetRowX(1), 15);
        EXPECT_EQ(e.GetRowX(2), 120);
        // Channel 4 of row 2 is the fourth value, 10.
        EXPECT_EQ(e.GetRowValue(2, 4), 10);
        EXPECT_EQ(e.GetSamplingIndex(), 9);
    }
}

// Files that must give a message and no decoded list, without reading or writing
// outside the stores.
TEST_F(ZqvDecoderTest, DamagedFilesAreRefusedWithTheirMessage)
{
    // A valid mode 1 header frame with index field 5, put before most damaged cases.
    const QByteArray head = hexFrame(EncodeZqvHeaderFrame(header(1, 5)));
    // A frame of length+1 zeroed bytes with the given type and length byte, so the buffer always
    // covers its length and only the decoder's own checks decide.
    auto rowFrame = [](std::uint8_t type, int length) {
        QByteArray f(length + 1, '\0');
        f[0] = static_cast<char>(type);
        f[1] = static_cast<char>(length);
        return hexFrame(f);
    };
    const QString fmt = QStringLiteral("文件格式错误！");
    const QString readErr = QStringLiteral("文件读取错误！");
    // One undated four-channel row, which the case below calls not whole for mode 2.
    QByteArray singleHalfRow;
    AppendZqvRow(singleHalfRow, {1, 2, 3, 4});

    // Lengths used: 6 + 64 is more rows than a data frame holds, 3 is below the row offset 6, 6 +
    // 12 is no whole number of 8-byte rows; index fields 0 and 21 lie outside what modes 1 and 3
    // accept.
    const struct {
        const char* what;
        QByteArray text;
        QString message;
    } cases[] = {
        {"first frame 0xAC", rowFrame(zqv::kDataFrame, 63), kNotFirst},
        {"0xAE frame", head + hexFrame(EncodeZqvRowFrame(zqv::kDataFrame, rows4(7))) + rowFrame(0xAE, 30), fmt},
        {"rows longer than a slot", head + rowFrame(zqv::kDataFrame, 6 + 64), fmt},
        {"length 255", head + rowFrame(zqv::kEndFrame, 255), fmt},
        {"length below the row offset", head + rowFrame(zqv::kEndFrame, 3), fmt},
        {"fractional row count", head + rowFrame(zqv::kEndFrame, 6 + 12), fmt},
        {"sampling index field 0", hexFrame(EncodeZqvHeaderFrame(header(3, 0))) + rowFrame(zqv::kEndFrame, 6), fmt},
        {"sampling index field 21", hexFrame(EncodeZqvHeaderFrame(header(1, 21))) + rowFrame(zqv::kEndFrame, 6), fmt},
        {"single-record rows not whole",
         hexFrame(EncodeZqvHeaderFrame(header(2, 0))) + hexFrame(EncodeZqvRowFrame(zqv::kEndFrame, singleHalfRow)),
         fmt},
        {"record mode 4", hexFrame(EncodeZqvHeaderFrame(header(4, 1))) + rowFrame(zqv::kEndFrame, 6),
         QStringLiteral("Method Error!")},
        {"header cut short", head.left(100), readErr},
        {"header only", head, readErr},
        {"end frame cut short", head + rowFrame(zqv::kEndFrame, 30).left(40), readErr},
        {"no end frame", head + hexFrame(EncodeZqvRowFrame(zqv::kDataFrame, rows4(7))), readErr},
        {"second header cut short", head + hexFrame(EncodeZqvSecondHeaderFrame(header(1, 5))).left(50), readErr},
    };
    // Each case must show exactly its one message, leave nothing loaded and report zero rows.
    for (const auto& c : cases) {
        TExplain e;
        const QStringList shown = load(e, c.text);
        EXPECT_EQ(shown, QStringList{c.message}) << c.what;
        EXPECT_FALSE(e.IsLoaded()) << c.what;
        EXPECT_EQ(e.GetRunCount(), 0) << c.what;
    }
}

TEST_F(ZqvDecoderTest, UnknownFrameKeepsTheRowsReadButBuildsNoList)
{
    // An unknown frame type after a full data frame stops the decode: seven rows were read, but no
    // list is built.
    const QByteArray text = hexFrame(EncodeZqvHeaderFrame(header(1, 5))) +
                            hexFrame(EncodeZqvRowFrame(zqv::kDataFrame, rows4(7))) +
                            hexFrame(EncodeZqvRowFrame(0xAE, rows4(1)));
    TExplain e;
    load(e, text);
    EXPECT_EQ(e.RowCountRead(), 7);
    EXPECT_EQ(e.GetRunCount(), 0);
    // Not decoded, so the index is still as stored.
    EXPECT_EQ(e.GetSamplingIndex(), 5);
}

TEST_F(ZqvDecoderTest, TextThatIsNotHexShowsTheConversionError)
{
    QByteArray text = BuildZqvFile(header(1, 5), TZqvVariant::FourChannel, rows4(3));
    // Position 140 is 12 characters into the first data frame's text, after the 128 header
    // characters.
    text[140] = 'Z';
    TExplain e;
    const QStringList shown = load(e, text);
    ASSERT_EQ(shown.size(), 1);
    // The message carries the conversion error text instead of one of the fixed messages.
    EXPECT_TRUE(shown[0].contains(QStringLiteral("not a valid hex value")));
    EXPECT_FALSE(e.IsLoaded());
}

// A run longer than any the collector is known to store still decodes whole: the
// store grows with the file.
TEST_F(ZqvDecoderTest, LongRunsDecodeEveryFrame)
{
    // 70,007 + 1 = 70,008 rows, at seven rows per four-channel data frame.
    const int rows = 10001 * 7 + 1; // 10,001 full data frames and one row in the end frame
    TExplain four;
    EXPECT_TRUE(load(four, BuildZqvFile(header(1, 1), TZqvVariant::FourChannel, rows4(rows))).isEmpty());
    EXPECT_TRUE(four.IsLoaded());
    ASSERT_EQ(four.GetRunCount(), 70008);
    // Values are 16-bit, so the expected row number is cast the same way: 70007 becomes 70007 −
    // 65536 = 4471.
    EXPECT_EQ(four.GetRowValue(70007, 1), static_cast<std::uint16_t>(70007));
    // GetRowX is not cut to 16 bits and keeps the full row number.
    EXPECT_EQ(four.GetRowX(70007), 70007);

    QByteArray sixRows;
    for (int i = 0; i < 50001; ++i)
        AppendZqvRow(sixRows, {static_cast<std::uint16_t>(i), 2, 3, 4, 5, static_cast<std::uint16_t>(i + 1)});
    TExplain six;
    EXPECT_TRUE(load(six, BuildZqvFile(header(3, 1), TZqvVariant::SixChannel, sixRows)).isEmpty());
    ASSERT_EQ(six.GetRunCount(), 50001);
    // The last six-channel row, 50000, ends with i + 1 = 50001.
    EXPECT_EQ(six.GetRowValue(50000, 6), static_cast<std::uint16_t>(50001));

    // Cut inside its last frame, the long file is refused as any other cut file.
    const QByteArray text = BuildZqvFile(header(1, 1), TZqvVariant::FourChannel, rows4(rows));
    TExplain cut;
    // Dropping three characters leaves the end frame shorter than its length byte says.
    EXPECT_EQ(load(cut, text.left(text.size() - 3)), QStringList{QStringLiteral("文件读取错误！")});
    EXPECT_FALSE(cut.IsLoaded());
}

TEST_F(ZqvDecoderTest, ReloadingForgetsTheEarlierFile)
{
    TExplain e;
    load(e, BuildZqvFile(header(1, 1), TZqvVariant::FourChannel, rows4(10)));
    ASSERT_EQ(e.GetRunCount(), 10);
    TRecordingMessageSink sink;
    // The failed load drops the earlier rows; the local sink collects the not-found message.
    e.LoadFromFile(dir.filePath(QStringLiteral("absent.zqv")));
    EXPECT_EQ(e.GetRunCount(), 0);
    EXPECT_FALSE(e.IsLoaded());
}

TEST_F(ZqvDecoderTest, DecodesFromAnyDevice)
{
    QByteArray text = BuildZqvFile(header(1, 2), TZqvVariant::FourChannel, rows4(4));
    // LoadFromDevice reads any open QIODevice, so here no file is written.
    QBuffer buffer(&text);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    TExplain e;
    EXPECT_TRUE(e.LoadFromDevice(buffer));
    EXPECT_EQ(e.GetRunCount(), 4);
}

} // namespace
