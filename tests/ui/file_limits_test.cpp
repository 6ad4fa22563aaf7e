// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Files built to freeze the program, as an attacker or a careless copy makes them:
// packages of thousands of members or gigabytes unpacked, workbooks with a huge text,
// CSV tables of huge lines or sizes, ini files of huge section counts or lines. Each
// is refused, or read, in bounded memory (the kernel's count of the resident set);
// the test's time limit stands for "at once", no step is timed.

#include "tests/support/PeakMemory.h"
#include "tests/ui/package/PackageFixture.h"

#include <QDirIterator>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>

#include <zlib.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <functional>

#include "base/TIniFile.h"
#include "engine/columns/TColumnManager.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/TWorkProgress.h"
#include "engine/core/uAppXML.h"
#include "engine/core/uPubFunction.h"
#include "engine/core/uZipArchive.h"
#include "engine/storeddata/TCsvTable.h"
#include "engine/workbook/TWorkBook.h"
#include "engine/workbook/TWorkBookDocument.h"
#include "ui/TfMain.h"
#include "ui/forms/TFrmWorkProgress.h"
#include "ui/import/TCsvImport.h"
#include "ui/import/uImportActions.h"
#include "ui/main/TRecentHistory.h"
#include "ui/package/uPackageFiles.h"

// Every sync of a file's data the process makes, wherever it is called from: the
// executable's definitions come before the C library's for Qt's calls too.
namespace {
// Counts every call to fdatasync or fsync in the process; a test sets it to zero before a step and
// reads it afterwards. It is atomic so calls made on any thread are counted.
std::atomic<int> g_syncs{0};
template <typename F>
F realFunction(const char* name)
{
    // RTLD_NEXT looks the name up in the objects loaded after this executable, which finds the C
    // library's definition rather than the wrapper below, so each wrapper can pass the call on.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
} // namespace

// Defined with C linkage in the executable, this definition is found before the C library's by
// every dynamic lookup, Qt's included; it counts the call and forwards it. The function-local
// static looks the real function up once, on the first call.
extern "C" int fdatasync(int fd)
{
    ++g_syncs;
    static const auto real = realFunction<int (*)(int)>("fdatasync");
    return real(fd);
}

// Same as fdatasync above: counted, then passed to the C library's fsync found once on first use.
extern "C" int fsync(int fd)
{
    ++g_syncs;
    static const auto real = realFunction<int (*)(int)>("fsync");
    return real(fd);
}

namespace qlxtest {
namespace {

// ---- archives built by hand ---------------------------------------------------------

struct TZipEntry {
    // The member name as written into both headers; its size goes into a 16-bit length field.
    QByteArray Name;
    // Compressed bytes when Method is 8 (deflate), the plain bytes when it is 0 (stored); their
    // size is the compressed size in the headers.
    QByteArray Data; // as stored
    quint32 Crc = 0;
    // Written into the headers as given, so a test can set it to a value that differs from what
    // the data unpacks to. Only its low 32 bits are written.
    quint64 Size = 0; // unpacked
    quint16 Method = 0;
};

// Little-endian, low byte first as ZIP needs: 0x1234 appends 0x34 and then 0x12.
void put16(QByteArray& out, quint16 v)
{
    out.append(char(v & 0xFF)).append(char(v >> 8));
}
// Low half first, each half little-endian, so the four bytes go out lowest to highest.
void put32(QByteArray& out, quint32 v)
{
    put16(out, quint16(v & 0xFFFF));
    put16(out, quint16(v >> 16));
}

// A ZIP file of the entries, their sizes as they really are.
void writeZip(const QString& path, const std::vector<TZipEntry>& entries)
{
    // Writes, for each entry, its local header and then its data, while building the central
    // directory in memory; the central directory and the end record follow all entries. ASSERT_*
    // returns from this void function on failure, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray central;
    // The byte position of the next local header; each central record stores the value it had when
    // its entry began.
    quint32 offset = 0;
    for (const TZipEntry& e : entries) {
        QByteArray local;
        // Local header fields in ZIP order: signature, version needed, flags, method, time, date,
        // CRC, compressed size, unpacked size, name length, extra length.
        put32(local, 0x04034b50);
        put16(local, 20);
        put16(local, 0x0800);
        put16(local, e.Method);
        put16(local, 0);
        put16(local, 0x21);
        put32(local, e.Crc);
        put32(local, quint32(e.Data.size()));
        put32(local, quint32(e.Size));
        put16(local, quint16(e.Name.size()));
        put16(local, 0);
        local += e.Name;
        // The central record repeats the local fields, adds version made by, comment length, disk
        // number, internal and external attributes, and the local header's offset.
        put32(central, 0x02014b50);
        put16(central, 20);
        put16(central, 20);
        put16(central, 0x0800);
        put16(central, e.Method);
        put16(central, 0);
        put16(central, 0x21);
        put32(central, e.Crc);
        put32(central, quint32(e.Data.size()));
        put32(central, quint32(e.Size));
        put16(central, quint16(e.Name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0);
        put32(central, offset);
        central += e.Name;
        ASSERT_EQ(file.write(local), local.size());
        ASSERT_EQ(file.write(e.Data), e.Data.size());
        // After the last entry this is where the central directory begins, which the end record
        // needs.
        offset += quint32(local.size() + e.Data.size());
    }
    QByteArray end;
    // End record: two disk numbers of zero, the entry count twice (16 bits, so 20001 members still
    // fit), the central directory's size and offset, and an empty comment.
    put32(end, 0x06054b50);
    put16(end, 0);
    put16(end, 0);
    put16(end, quint16(entries.size()));
    put16(end, quint16(entries.size()));
    put32(end, quint32(central.size()));
    put32(end, offset);
    put16(end, 0);
    ASSERT_EQ(file.write(central), central.size());
    ASSERT_EQ(file.write(end), end.size());
}

// A deflated entry of `head`, `times` copies of `middle`, and `tail`. Each piece is
// compressed once behind a full flush, which makes its compressed bytes stand alone,
// and then repeated: a gigabyte takes a second and a megabyte to build.
TZipEntry repeatedEntry(const QByteArray& name, const QByteArray& head, const QByteArray& middle, qint64 times,
                        const QByteArray& tail)
{
    // Raw deflate (negative window bits, no zlib header), as ZIP members need, at the highest
    // level.
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // One deflate call takes all of `in`: deflateBound plus slack is room enough for the whole
    // output, which is then cut to what was written.
    const auto compress = [&z](const QByteArray& in, int flush) {
        QByteArray out(qsizetype(deflateBound(&z, uLong(in.size())) + 64), '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z.avail_in = uInt(in.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        deflate(&z, flush);
        out.resize(out.size() - qsizetype(z.avail_out));
        return out;
    };
    // A full flush ends on a byte boundary and forgets the dictionary, so `m` never refers back
    // into `h` and decodes the same after any piece.
    const QByteArray h = compress(head, Z_FULL_FLUSH);
    const QByteArray m = compress(middle, Z_FULL_FLUSH);
    // Only the tail finishes the stream, so the repeated middle blocks are followed by the final
    // block.
    const QByteArray t = compress(tail, Z_FINISH);
    deflateEnd(&z);
    TZipEntry entry;
    entry.Name = name;
    entry.Method = 8;
    // Reserved once: for 1024 copies of a 1 MiB run of zeros this is about a megabyte, never the
    // gigabyte it unpacks to.
    entry.Data.reserve(h.size() + m.size() * times + t.size());
    entry.Data += h;
    for (qint64 i = 0; i < times; ++i)
        entry.Data += m;
    entry.Data += t;
    // The CRC of the unpacked data without building it: crc32_combine joins the CRC of what came
    // before with that of one more middle, given the middle's length, once per copy.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(head.constData()), uInt(head.size()));
    const uLong middleCrc = crc32(0, reinterpret_cast<const Bytef*>(middle.constData()), uInt(middle.size()));
    for (qint64 i = 0; i < times; ++i)
        crc = crc32_combine(crc, middleCrc, middle.size());
    crc = crc32(crc, reinterpret_cast<const Bytef*>(tail.constData()), uInt(tail.size()));
    entry.Crc = quint32(crc);
    // For the gigabyte test: head and tail lengths plus 1 MiB times 1024.
    entry.Size = quint64(head.size()) + quint64(middle.size()) * quint64(times) + quint64(tail.size());
    return entry;
}

// Method stays 0, so the bytes are stored as they are; for an empty member the size is zero and
// the CRC of no bytes is zero.
TZipEntry storedEntry(const QByteArray& name, const QByteArray& data)
{
    TZipEntry entry;
    entry.Name = name;
    entry.Data = data;
    entry.Size = quint64(data.size());
    entry.Crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
    return entry;
}

// Head and tail wrap one Name text: whatever lies between them is that text, so "x" makes a small
// workbook and a repeated middle a huge one.
const QByteArray kWorkbookHead = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<WorkBook><Property><Name>";
const QByteArray kWorkbookTail = "</Name></Property></WorkBook>\r\n";

class FileLimitsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // Points the global paths at a data folder inside this test's temporary directory, so
        // TmpDir's contents are this test's alone.
        InitGlobalPaths(QString(), root.path() + QStringLiteral("/data"));
        Globals().PackagePassword = QString::fromLatin1(kDefaultPackagePassword);
    }
    QString path(const QString& name) const { return root.filePath(name); }

    // What opening the package says, in the chosen language; empty when it opened.
    // Unpacked and then read, or read while it is unpacked, it says the same.
    QString refusal(const QString& package)
    {
        // Runs both ways of opening: unpacking alone, then reading the workbook from the package.
        // Any extracted folder is deleted, so TmpDir must be empty after each way, refused or not.
        QString unpacked;
        try {
            const QString xml = UnpackExperimentFile(package);
            DeleteFolder(QFileInfo(xml).absolutePath());
        } catch (const EZipError& e) {
            unpacked = e.UserText();
        }
        EXPECT_TRUE(QDir(Globals().TmpDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        QString read;
        try {
            TWorkBookDocument document;
            const QString xml = ReadExperimentFile(package, document);
            DeleteFolder(QFileInfo(xml).absolutePath());
        } catch (const EZipError& e) {
            read = e.UserText();
        } catch (const EXmlTooLarge& e) {
            read = e.UserText();
        } catch (const EXmlError&) {
            // A parse failure turns into a text no refusal has, so the comparison below fails if
            // the reader parses what the unpacker refused.
            read = QStringLiteral("malformed");
        }
        // Both ways must give the same refusal text, or both none.
        EXPECT_EQ(read, unpacked.isEmpty() ? QString() : unpacked);
        return unpacked;
    }

    // A file of `size` bytes that takes no room: a hole, read back as zero bytes,
    // with `start` written at its beginning and `end` at its end.
    QString sparseFile(const QString& name, qint64 size, const QByteArray& start = {}, const QByteArray& end = {})
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(start);
        // Growing the file past what was written leaves a hole; the end bytes then go at size
        // minus their length. For 200 MiB and an empty end, only the start's bytes are written.
        EXPECT_TRUE(file.resize(size - end.size()));
        file.seek(size - end.size());
        file.write(end);
        return file.fileName();
    }

    // Members are destroyed in reverse order: the sink, then the scope, then the temporary
    // directory.
    QTemporaryDir root;
    TGlobalsScope scope;
    TRecordingMessageSink sink;
};

// ---- packages -----------------------------------------------------------------------

TEST_F(FileLimitsTest, APackageOfTwentyThousandEmptyMembersIsRefusedBeforeAnyIsWritten)
{
    // 20,001 members: the workbook and 20,000 empty ones named m0 to m19999.
    std::vector<TZipEntry> entries{storedEntry("Exp.xml", kWorkbookHead + "x" + kWorkbookTail)};
    for (int i = 0; i < 20000; ++i)
        entries.push_back(storedEntry("m" + QByteArray::number(i), {}));
    ASSERT_NO_FATAL_FAILURE(writeZip(path("members.vkp"), entries));
    const TPeakMemory memory;
    // The refusal names the package, and the empty TmpDir afterwards shows no member was written.
    EXPECT_EQ(refusal(path("members.vkp")), LangTexts().UZip_TooManyMembers.arg(path("members.vkp")));
    EXPECT_PEAK_BELOW_MIB(memory, 64);
    EXPECT_TRUE(QDir(Globals().TmpDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// Stored sizes honest or lying, the data is what counts: a megabyte never becomes a gigabyte.
TEST_F(FileLimitsTest, AMegabytePackageUnpackingToAGigabyteIsRefused)
{
    // 1 MiB of zeros repeated 1024 times unpacks to just over a gigabyte, while the compressed
    // entry stays below 2 MiB.
    const QByteArray zeros(1 << 20, '\0');
    TZipEntry bomb = repeatedEntry("Exp.xml", kWorkbookHead, zeros, 1024, kWorkbookTail);
    ASSERT_LT(bomb.Data.size(), 2 << 20);
    ASSERT_NO_FATAL_FAILURE(writeZip(path("honest.vkp"), {bomb}));
    // The same data with a header claiming 1000 unpacked bytes: the refusal must come from the
    // bytes inflated, not from the stated size.
    bomb.Size = 1000;
    ASSERT_NO_FATAL_FAILURE(writeZip(path("lying.vkp"), {bomb}));
    for (const QString& name : {QStringLiteral("honest.vkp"), QStringLiteral("lying.vkp")}) {
        SCOPED_TRACE(name.toStdString());
        const TPeakMemory memory;
        EXPECT_EQ(refusal(path(name)), LangTexts().UZip_TooLarge.arg(path(name)));
        EXPECT_PEAK_BELOW_MIB(memory, 64);
        EXPECT_TRUE(QDir(Globals().TmpDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
}

TEST_F(FileLimitsTest, APackageHoldingAThreeHundredMegabyteTextIsRefused)
{
    // 300 MiB of one letter inside the Name text, in a package under 1 MiB; any refusal text will
    // do here.
    const QByteArray letters(1 << 20, 'a');
    ASSERT_NO_FATAL_FAILURE(
        writeZip(path("text.vkp"), {repeatedEntry("Exp.xml", kWorkbookHead, letters, 300, kWorkbookTail)}));
    ASSERT_LT(QFileInfo(path("text.vkp")).size(), 1 << 20);
    const TPeakMemory memory;
    EXPECT_FALSE(refusal(path("text.vkp")).isEmpty());
    EXPECT_PEAK_BELOW_MIB(memory, 64);
}

// Past the unpacking limits (raised here), the workbook's own: a text beyond any
// workbook's is refused before a parser holds it, in the chosen language.
TEST_F(FileLimitsTest, AWorkbookWithATextBeyondTheLimitIsRefusedByTheReader)
{
    QFile file(path("text.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kWorkbookHead);
    const QByteArray letters(1 << 20, 'a');
    // The check is made before each write, so one more mebibyte is written after the limit is
    // reached: the text ends at least one byte past kMaxXmlTextBytes.
    for (qsizetype written = 0; written <= kMaxXmlTextBytes; written += letters.size())
        file.write(letters);
    file.write(kWorkbookTail);
    file.close();
    const TPeakMemory memory;
    TXML xml(QStringLiteral("WorkBook"));
    try {
        xml.LoadFromFile(path("text.xml"));
        // Reached only if LoadFromFile returns without throwing.
        ADD_FAILURE() << "read";
    } catch (const EXmlTooLarge& e) {
        EXPECT_EQ(e.UserText(), LangTexts().UXml_TooLarge);
    }
    // The file is mapped: the scan's pages count, a parser's copies would double them.
    EXPECT_PEAK_BELOW_MIB(memory, kMaxXmlTextBytes / (1 << 20) + 48);
}

TEST_F(FileLimitsTest, UnpackedMembersAreWrittenWithoutASyncEach)
{
    std::vector<TZipEntry> entries{storedEntry("Exp.xml", kWorkbookHead + "x" + kWorkbookTail)};
    // Fifty small members, each 100 bytes of its own index, besides the workbook.
    for (int i = 0; i < 50; ++i)
        entries.push_back(storedEntry("p" + QByteArray::number(i) + ".jpg", QByteArray(100, char(i))));
    ASSERT_NO_FATAL_FAILURE(writeZip(path("plain.vkp"), entries));
    // Reset just before unpacking, so only syncs made while the members are written are counted.
    g_syncs = 0;
    const QString xml = UnpackExperimentFile(path("plain.vkp"));
    EXPECT_EQ(g_syncs.load(), 0);
    // Member 7's bytes show the members really were written, only without a sync.
    EXPECT_EQ(ReadFile(QFileInfo(xml).absolutePath() + "/p7.jpg"), QByteArray(100, char(7)));
}

// ---- CSV tables ---------------------------------------------------------------------

struct THostileCsv {
    const char* name;
    // A plain function pointer, so each case's bytes are built only when its test runs rather than
    // held by the parameter list.
    QByteArray (*make)();
    TCsvReadResult::TProblem problem;
    std::vector<int> badLines;
};

class HostileCsvTest : public ::testing::TestWithParam<THostileCsv> { };

TEST_P(HostileCsvTest, IsRefusedInBoundedMemory)
{
    // The input is built before `memory` is taken, so the tens of megabytes of test bytes are not
    // part of the peak measured.
    const QByteArray bytes = GetParam().make();
    const TPeakMemory memory;
    const TCsvReadResult read = ReadCsvTable(bytes);
    EXPECT_EQ(read.Problem, GetParam().problem);
    EXPECT_EQ(read.BadLines, GetParam().badLines);
    // A refused table gives no columns at all, not a partial table.
    EXPECT_TRUE(read.Table.Columns.empty());
    EXPECT_PEAK_BELOW_MIB(memory, 64);
}

using P = TCsvReadResult::TProblem;
INSTANTIATE_TEST_SUITE_P(
    Csv, HostileCsvTest,
    ::testing::Values(
        THostileCsv{
            "ATwentyMegabyteLineOfAComma", [] { return QByteArray("a,").repeated(10'000'000); }, P::TooManyColumns, {}},
        THostileCsv{"ATwentyMegabyteLineOfValues",
                    [] { return "x\n" + QByteArray("1,").repeated(10'000'000) + "\n2\n"; },
                    P::BadRows,
                    {2}},
        THostileCsv{
            "ATwentyMegabyteNumber", [] { return "x\n" + QByteArray(20'000'000, '1') + "\n2\n"; }, P::BadRows, {2}},
        THostileCsv{"ATwentyMegabyteQuotedName",
                    [] { return "\"" + QByteArray(20'000'000, 'a') + "\"\n1\n"; },
                    P::NoHeader,
                    {}},
        THostileCsv{"MoreColumnsThanAnyTable",
                    [] {
                        // kCsvMaxColumns copies of "c," plus a last "c" make one more name than
                        // the limit, with as many values in the row.
                        return QByteArray("c,").repeated(kCsvMaxColumns) + "c\n" +
                               QByteArray("1,").repeated(kCsvMaxColumns) + "1\n";
                    },
                    P::TooManyColumns,
                    {}},
        THostileCsv{"MoreRowsThanAnyRun",
                    [] { return "x\n" + QByteArray("1\n").repeated(kCsvMaxRows + 1); },
                    P::TooManyRows,
                    {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileLimitsTest, ATwoHundredMegabyteCsvIsRefusedWithoutBeingRead)
{
    // 200 MiB with only a short header and one row written, the rest a hole.
    const QString csv = sparseFile(QStringLiteral("big.csv"), qint64(200) << 20, "t(s),x\n0,1\n");
    const TPeakMemory memory;
    bool opened = false;
    // `opened` true shows the file was opened and refused for its size; the 16 MiB peak shows its
    // contents were not read.
    EXPECT_EQ(ReadCsvFile(csv, "UTF-8", &opened).Problem, TCsvReadResult::TProblem::TooLarge);
    EXPECT_TRUE(opened);
    EXPECT_PEAK_BELOW_MIB(memory, 16);
}

// A table as large as a long school run reads whole, in memory near that of its values.
TEST_F(FileLimitsTest, AMillionRowsReadInMemoryNearThatOfTheirValues)
{
    constexpr int kRows = 1'000'000;
    // Three columns with units on the first two and none on the third; the reserve keeps this
    // buffer's growth out of the picture.
    QByteArray bytes = "t(s),x(m),y\r\n";
    bytes.reserve(32 << 20);
    for (int i = 0; i < kRows; ++i)
        bytes += QByteArray::number(i * 0.001, 'f', 3) + ',' + QByteArray::number(i) + ",-" +
                 QByteArray::number(i % 97) + "\r\n";
    const TPeakMemory memory;
    const TCsvReadResult read = ReadCsvTable(bytes);
    ASSERT_EQ(read.Problem, TCsvReadResult::TProblem::None);
    ASSERT_EQ(read.Table.RowCount(), kRows);
    EXPECT_EQ(read.Table.Columns[0].Values[123456], 123.456);
    EXPECT_EQ(read.Table.Columns[1].Values[kRows - 1], double(kRows - 1));
    EXPECT_EQ(read.Table.Columns[2].Values[100], -3.0);
    EXPECT_EQ(read.Table.Lines.back(), kRows + 1);
    EXPECT_EQ(read.Table.Columns[0].Decimals, 3);
    // Three columns of doubles and the line numbers: about 28 MiB, twice while growing.
    EXPECT_PEAK_BELOW_MIB(memory, 100);
}

// Pieces of text meet anywhere, in a line end or a quoted field: the records are the
// same as from one piece.
TEST(CsvPieces, LineEndsAndQuotesAcrossPieceBoundsReadAsInOnePiece)
{
    // Each extra space shifts every later byte by one, so piece boundaries fall at different
    // places in CRLFs, quotes and doubled quotes.
    for (int shift = 0; shift < 7; ++shift) {
        SCOPED_TRACE(shift);
        QByteArray bytes = "x,\"n\"" + QByteArray(shift, ' ') + "\r\n";
        int rows = 0;
        while (bytes.size() < (3 << 20)) {
            // Each record holds a quoted CRLF and doubled quotes, so it spans two physical lines;
            // records are added until the text passes 3 MiB and needs more than one piece.
            bytes += QByteArray::number(rows % 10) + ",\"a\r\n\"\"b\"\"\"\r\n";
            ++rows;
        }
        const TCsvReadResult read = ReadCsvTable(bytes);
        ASSERT_EQ(read.Problem, TCsvReadResult::TProblem::BadRows) << "the quoted text is no number";
        ASSERT_EQ(read.BadLines.size(), std::size_t(rows));
        EXPECT_EQ(read.BadLines.back(), 2 + 2 * (rows - 1));
        QByteArray numbers = "x,n\r\n";
        // The same number of records with quoted numbers: these read as values, and the last one
        // is rows - 1.
        for (int r = 0; r < rows; ++r)
            numbers += QByteArray::number(r % 10) + ",\"" + QByteArray::number(r) + "\"\r\n";
        const TCsvReadResult whole = ReadCsvTable(numbers);
        ASSERT_EQ(whole.Problem, TCsvReadResult::TProblem::None);
        ASSERT_EQ(whole.Table.RowCount(), rows);
        EXPECT_EQ(whole.Table.Columns[1].Values.back(), double(rows - 1));
    }
}

TEST(CsvPieces, ADecimalCommaFarIntoTheFileDecidesForTheWholeFile)
{
    QByteArray bytes = "t;x\n";
    // 300,000 rows with no decimal separator at all, about 1.2 MB, before the only value with a
    // comma.
    for (int i = 0; i < 300'000; ++i)
        bytes += "1;2\n";
    bytes += "0,5;1\n";
    const TCsvReadResult read = ReadCsvTable(bytes);
    ASSERT_EQ(read.Problem, TCsvReadResult::TProblem::None);
    // A comma in the last row still makes the comma decimal for the whole file, so 0,5 reads as
    // 0.5.
    EXPECT_TRUE(read.DecimalComma);
    EXPECT_EQ(read.Table.Columns[0].Values.back(), 0.5);
}

// Invisible format characters (a byte-order mark inside the file, zero-width and
// direction marks) are blanks in names: never a name of their own or part of one.
struct TFormatCharCase {
    const char* name;
    // Raw UTF-8 bytes as the reader receives them.
    const char* text; // UTF-8
    // The column names the reader must give, in order.
    std::vector<const char*> names;
};

class CsvFormatCharTest : public ::testing::TestWithParam<TFormatCharCase> { };

TEST_P(CsvFormatCharTest, CountAsBlankInNamesAndTheTableReadsBackAfterAWrite)
{
    const TCsvReadResult read = ReadCsvTable(QByteArray(GetParam().text));
    ASSERT_EQ(read.Problem, TCsvReadResult::TProblem::None);
    QStringList names;
    QStringList header;
    for (const TCsvColumn& column : read.Table.Columns) {
        names.append(column.Name);
        // Rebuilds each header entry as Name(Unit), or Name alone when there is no unit, to write
        // the table back.
        header.append(column.Unit.isEmpty() ? column.Name : column.Name + u'(' + column.Unit + u')');
    }
    QStringList expected;
    for (const char* name : GetParam().names)
        expected.append(QString::fromUtf8(name));
    EXPECT_EQ(names, expected);

    // Values are regrouped from columns into rows, the form WriteCsvTable takes.
    std::vector<std::vector<double>> rows(std::size_t(read.Table.RowCount()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (const TCsvColumn& column : read.Table.Columns)
            rows[r].push_back(column.Values[r]);
    // Written and read again, the table must keep its names, units and values exactly.
    const TCsvReadResult again = ReadCsvTable(WriteCsvTable(header, rows));
    ASSERT_EQ(again.Problem, TCsvReadResult::TProblem::None);
    ASSERT_EQ(again.Table.Columns.size(), read.Table.Columns.size());
    for (std::size_t c = 0; c < read.Table.Columns.size(); ++c) {
        EXPECT_EQ(again.Table.Columns[c].Name, read.Table.Columns[c].Name);
        EXPECT_EQ(again.Table.Columns[c].Unit, read.Table.Columns[c].Unit);
        EXPECT_EQ(again.Table.Columns[c].Values, read.Table.Columns[c].Values);
    }
}

// Marks before the first name, before a later name, as a whole last name, inside names and at an
// end: every case must give only t and x.
INSTANTIATE_TEST_SUITE_P(
    Csv, CsvFormatCharTest,
    ::testing::Values(TFormatCharCase{"ASecondByteOrderMark", "\xEF\xBB\xBF\xEF\xBB\xBFt(s),x\n0,1\n", {"t", "x"}},
                      TFormatCharCase{"AByteOrderMarkBeforeAName", "t(s),\xEF\xBB\xBFx(m)\n0,1\n", {"t", "x"}},
                      TFormatCharCase{"AByteOrderMarkAsTheLastName", "t(s),x,\xEF\xBB\xBF\n0,1\n", {"t", "x"}},
                      TFormatCharCase{"ZeroWidthSpacesAndDirectionMarks",
                                      "\xE2\x80\x8Bt\xE2\x80\x8E(s),x\xE2\x81\xA0\n0,1\n",
                                      {"t", "x"}},
                      TFormatCharCase{"ASoftHyphenAtAnEnd", "t(s),x\xC2\xAD\n0,1\n", {"t", "x"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- ini files and the recent list ----------------------------------------------------

TEST_F(FileLimitsTest, TwoHundredThousandIniSectionsReadInLinearTime)
{
    QByteArray text;
    for (int i = 0; i < 200'000; ++i)
        text += "[s" + QByteArray::number(i) + "]\r\nk=" + QByteArray::number(i) + "\r\n";
    WriteFile(path("many.ini"), text);
    const TPeakMemory memory;
    const TIniFile ini(path("many.ini"));
    EXPECT_TRUE(ini.Complete());
    const QStringList sections = ini.ReadSections();
    ASSERT_EQ(sections.size(), 200'000);
    for (int i = 0; i < 200'000; i += 997)
        ASSERT_EQ(ini.ReadInteger(sections[i], QStringLiteral("K"), -1), i);
    // The section name in upper case finds the last section, written as s199999.
    EXPECT_EQ(ini.ReadString(QStringLiteral("S199999"), QStringLiteral("k"), QString()), QStringLiteral("199999"));
    EXPECT_PEAK_BELOW_MIB(memory, 200);
}

TEST_F(FileLimitsTest, AnIniFileBeyondTheLimitsIsReadInPartAndNeverWritten)
{
    QByteArray text;
    // The loop runs to kMaxSections inclusive, so the file has one section more than the limit.
    for (qsizetype i = 0; i <= TIniFile::kMaxSections; ++i)
        text += "[s" + QByteArray::number(i) + "]\n";
    WriteFile(path("more.ini"), text);
    TIniFile ini(path("more.ini"));
    EXPECT_FALSE(ini.Complete());
    EXPECT_EQ(ini.ReadSections().size(), TIniFile::kMaxSections);
    // A file read only in part refuses writes and erasures, so the sections past the limit cannot
    // be lost by rewriting it.
    EXPECT_FALSE(ini.WriteString(QStringLiteral("s1"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_FALSE(ini.EraseSection(QStringLiteral("s1")));
    EXPECT_EQ(ReadFile(path("more.ini")), text) << "what was not read is not lost";
}

TEST_F(FileLimitsTest, ANameCopiedIntoTheRecentListIsCut)
{
    const QString history = path("History.ini");
    const QString package = WriteFile(path("a.vkp"), "x");
    // 300,000 characters, cut to kMaxCaptionChars when stored.
    TRecentHistory(history).Add(QString(300'000, u'名'), package);
    const QList<TRecentHistory::Entry> entries = TRecentHistory(history).Load();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].Caption, QString(TRecentHistory::kMaxCaptionChars, u'名'));
    // The cut caption keeps the whole file under 4 KiB.
    EXPECT_LT(QFileInfo(history).size(), 4096);
}

// A recent list an earlier version let grow to hundreds of megabytes (a package's
// huge name) is read at once, its other entries kept, and written anew small.
TEST_F(FileLimitsTest, AHugeRecentListIsReadAtOnceAndWrittenAnewSmall)
{
    const QString first = WriteFile(path("first.vkp"), "x");
    const QString last = WriteFile(path("last.vkp"), "x");
    // Three sections in 300 MiB: first, then huge.vkp whose Caption value is the hole of zero
    // bytes, then last at the very end.
    const QString history =
        sparseFile(QStringLiteral("History.ini"), qint64(300) << 20,
                   "[" + first.toUtf8() + "]\r\nCaption=first\r\n[" + path("huge.vkp").toUtf8() + "]\r\nCaption=",
                   "\r\n[" + last.toUtf8() + "]\r\nCaption=last\r\n");
    const TPeakMemory memory;
    const QList<TRecentHistory::Entry> entries = TRecentHistory(history).Load();
    EXPECT_PEAK_BELOW_MIB(memory, 64);
    // The huge entry is dropped, the others kept, the one from the end of the file first.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].Path, last);
    EXPECT_EQ(entries[0].Caption, QStringLiteral("last"));
    EXPECT_EQ(entries[1].Path, first);
    // Load itself wrote the list anew: it is small right after being read.
    EXPECT_LT(QFileInfo(history).size(), 4096);
    TRecentHistory(history).Add(QStringLiteral("again"), first);
    // Adding a path already in the list does not add a second entry.
    EXPECT_EQ(TRecentHistory(history).Load().size(), 2);
}

// ---- reading off the main thread ------------------------------------------------------

TEST(WorkProgress, CancelReachesTheWorkAndTheResultIsGivenUp)
{
    // Called once the progress window is shown: it must be visible and modal, and its Cancel
    // button is clicked.
    TFrmWorkProgress::SetShownHook([](TFrmWorkProgress& window) {
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.isModal());
        window.btnCancel->click();
    });
    bool stopped = false;
    const bool finished = TFrmWorkProgress::Run(nullptr, QStringLiteral("t"), [&] {
        for (qint64 i = 0;; ++i) {
            try {
                // Throws ECancelled once Cancel has been pressed; the loop has no other way out.
                WorkPoint(i, -1);
            } catch (const ECancelled&) {
                stopped = true;
                // Rethrown so Run sees the work end by cancellation, which makes it return false.
                throw;
            }
            QThread::usleep(100);
        }
    });
    // Cleared so the hook does not click Cancel in later tests.
    TFrmWorkProgress::SetShownHook({});
    EXPECT_FALSE(finished);
    EXPECT_TRUE(stopped);
}

TEST(WorkProgress, TheWorksFailureIsThrownOnTheCallersThread)
{
    const auto caller = std::this_thread::get_id();
    std::thread::id worker;
    EXPECT_THROW(TFrmWorkProgress::Run(nullptr, QStringLiteral("t"),
                                       [&] {
                                           worker = std::this_thread::get_id();
                                           // Thrown on the worker thread; Run must throw it again
                                           // on the calling thread.
                                           throw EXmlError("bad");
                                       }),
                 EXmlError);
    EXPECT_TRUE(worker != caller) << "the work runs on a thread of its own";
    // Work that ends normally makes Run return true.
    EXPECT_TRUE(TFrmWorkProgress::Run(nullptr, QStringLiteral("t"), [] { WorkPoint(1, 2); }));
}

class OpenWithCancelTest : public PackageTest {
protected:
    void SetUp() override
    {
        PackageTest::SetUp();
        // When the base fixture skips the test, no main window is made.
        if (IsSkipped())
            return;
        InstallCsvImport();
        main = std::make_unique<TfMain>();
        main->show();
    }
    // Undoes what SetUp changed, the hook and the CSV importer included, so later tests start
    // without them.
    void TearDown() override
    {
        TFrmWorkProgress::SetShownHook({});
        main.reset();
        TfMain::SetCsvImporter({});
        PackageTest::TearDown();
    }
    std::unique_ptr<TfMain> main;
};

// Cancel during the read leaves the open experiment as it was, its unsaved work
// included, and nothing of the package behind.
TEST_F(OpenWithCancelTest, CancelledPackageLeavesTheOpenExperimentAsItWas)
{
    TfMainExp* before = main->ExperimentWindow();
    ASSERT_TRUE(before);
    // Marked as changed, so any close of this experiment would have to ask about saving.
    CurrentWorkBook()->MarkModified();
    const QString package = data.path() + "/kept.vkp";
    ASSERT_NO_FATAL_FAILURE(writeZip(package, {storedEntry("Exp.xml", kWorkbookHead + "x" + kWorkbookTail)}));
    int shown = 0;
    // Cancels as soon as the progress window appears, while the package is being read.
    TFrmWorkProgress::SetShownHook([&](TFrmWorkProgress& progress) {
        ++shown;
        progress.Cancel();
    });
    sink.shown.clear();
    // No save question appears although the workbook is modified: the package is read before the
    // open experiment is asked about.
    EXPECT_FALSE(OpenPackageFile(*main, package));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(sink.shown.isEmpty()) << "a cancel needs no message, nor a question";
    EXPECT_EQ(main->ExperimentWindow(), before);
    EXPECT_TRUE(CurrentWorkBook()->Modified());
    // The package's unpacked folder is removed after the cancel.
    EXPECT_TRUE(leftoverFolders().isEmpty());
}

TEST_F(OpenWithCancelTest, TheOpenExperimentIsAskedAboutBeforeACsvTableIsRead)
{
    TfMainExp* before = main->ExperimentWindow();
    ASSERT_TRUE(before);
    CurrentWorkBook()->MarkModified();
    const QString csv = WriteFile(data.path() + "/t.csv", "t(s),x\n0,1\n1,2\n");
    int reads = 0;
    TFrmWorkProgress::SetShownHook([&](TFrmWorkProgress&) { ++reads; });
    // The person answers Cancel to the save question.
    sink.saveAnswer = TSaveAnswer::Cancel;
    sink.shown.clear();
    main->ImportDataFile(csv);
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].kind, TMsgKind::SaveChanges);
    // A progress window would be shown for the read, so no window means the table was never read.
    EXPECT_EQ(reads, 0) << "not read: the person kept the experiment";
    EXPECT_EQ(main->ExperimentWindow(), before);

    // Don't save, then Cancel while it is read: still the same experiment, unsaved.
    sink.saveAnswer = TSaveAnswer::DontSave;
    // This time the read starts and is cancelled as soon as its window is shown.
    TFrmWorkProgress::SetShownHook([&](TFrmWorkProgress& progress) {
        ++reads;
        progress.Cancel();
    });
    sink.shown.clear();
    main->ImportDataFile(csv);
    EXPECT_EQ(reads, 1);
    ASSERT_EQ(sink.shown.size(), 1) << "asked once, nothing else said";
    EXPECT_EQ(main->ExperimentWindow(), before);
    EXPECT_TRUE(CurrentWorkBook()->Modified());

    // Don't save, and the table read: asked once only.
    TFrmWorkProgress::SetShownHook({});
    sink.shown.clear();
    main->ImportDataFile(csv);
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].kind, TMsgKind::SaveChanges);
    EXPECT_NE(main->ExperimentWindow(), before);
    // The new workbook holds the single column list entry made from the table.
    EXPECT_EQ(CurrentWorkBook()->Columns().GetColumnList().size(), 1u);
}

TEST_F(OpenWithCancelTest, ATwoHundredMegabyteCsvIsRefusedAtOnceInTheChosenLanguage)
{
    TfMainExp* before = main->ExperimentWindow();
    CurrentWorkBook()->MarkModified();
    QFile file(data.path() + "/big.csv");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("t(s),x\n0,1\n");
    // 200 MiB with only the header and one row written; the rest is a hole.
    ASSERT_TRUE(file.resize(qint64(200) << 20));
    file.close();
    sink.shown.clear();
    const TPeakMemory memory;
    main->ImportDataFile(file.fileName());
    // The peak below 32 MiB shows the file's contents were not read before the refusal.
    EXPECT_PEAK_BELOW_MIB(memory, 32);
    // One Error message and no save question, although the workbook is modified: the size is
    // checked before the open experiment is asked about.
    ASSERT_EQ(sink.shown.size(), 1) << "nothing to ask about: nothing can be imported";
    EXPECT_EQ(sink.shown[0].kind, TMsgKind::Error);
    // The message gives the limit in mebibytes, kCsvMaxBytes shifted right by 20.
    EXPECT_EQ(sink.shown[0].text, LangTexts().UCsv_TooLarge.arg(kCsvMaxBytes >> 20));
    EXPECT_EQ(main->ExperimentWindow(), before);
    EXPECT_TRUE(CurrentWorkBook()->Modified());
}

} // namespace
} // namespace qlxtest
