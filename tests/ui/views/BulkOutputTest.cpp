// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The bytes a workbook and its table exports are written as, for a small recording
// with the awkward cases of a long one: columns that do not share every time, a run
// counted from a later time zero, values without a value, the shortest digits that
// read back exactly. Files written by earlier versions are the reference: a faster
// writer must give the same bytes. The Excel export keeps every row of a run longer
// than one sheet.

#include "ViewTestSupport.h"

#include "engine/core/TGlobals.h"
#include "engine/core/uZipArchive.h"
#include "engine/storeddata/TCsvTable.h"
#include "engine/viewdata/TViewData.h"
#include "tests/support/TestSupport.h"
#include "ui/views/uGridExport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace qlx;
using namespace viewtest;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

QString FixturePath(const char* name)
{
    return qlxtest::sourceDir() + QStringLiteral("/tests/ui/views/fixtures/") + QString::fromLatin1(name);
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed comparison leaves the new bytes beside the reference to be diffed.
void ExpectSameBytes(const QByteArray& actual, const char* reference)
{
    const QByteArray expected = FileBytes(FixturePath(reference));
    if (!expected.isEmpty() && actual == expected)
        return;
    const QString written = QDir::temp().filePath(QStringLiteral("new-") + QString::fromLatin1(reference));
    QFile out(written);
    if (out.open(QIODevice::WriteOnly))
        out.write(actual);
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    ADD_FAILURE() << reference << " differs from byte " << at << " on (new bytes in " << written.toStdString() << ")";
}

struct Recording {
    RealWindows windows;
    std::unique_ptr<TWorkBook> workbook = MakeWorkBook(windows);

    Recording()
    {
        AddColumn(*workbook, QStringLiteral("U1"),
                  {{0, 2.5},
                   {1250, 1.0 / 3.0},
                   {2500, -0.0001},
                   {3750, NaN},
                   {5000, 123456789.125},
                   {6250, 0.1 + 0.2},
                   {7500, 1e-300},
                   {8750, -2.718281828459045},
                   {4294967295u, 5e22}});
        // Every other time, and a row between two of the first column's.
        AddColumn(*workbook, QStringLiteral("U2"),
                  {{0, -1.0}, {2500, 9.999999999999999}, {3000, 0.0}, {5000, 1e15}, {7500, 1.7976931348623157e308}});
        // A run kept with its points before the trigger: its rows count from 2500.
        TColumnPtr late = AddColumn(*workbook, QStringLiteral("U3"),
                                    {{2500, 7.25}, {3750, 7.5}, {5000, 4.9406564584124654e-324}, {6250, -7.75}});
        late->SetTimeOrigin(2500);
        AddColumn(*workbook, QStringLiteral("U4"));
    }
};

const QStringList kKeys{QStringLiteral("U1"), QStringLiteral("U2"), QStringLiteral("U3"), QStringLiteral("U4")};
const QStringList kHeaders{QStringLiteral("通道1(V)"), QStringLiteral("=U2"), QStringLiteral("a,b"),
                           QStringLiteral("空")};

} // namespace

TEST(BulkOutput, TheWorkbookIsWrittenAsBeforeAndReadsBackBitForBit)
{
    TGlobalsScope scope;
    Recording recording;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("workbook.xml"));
    recording.workbook->SaveToFile(path, true);
    ExpectSameBytes(FileBytes(path), "bulk-workbook.xml");

    Recording reloaded;
    reloaded.workbook->LoadFromFile(FixturePath("bulk-workbook.xml"), true);
    for (const QString& key : kKeys) {
        const TColumnPtr was = recording.workbook->Columns().FindColumn(key);
        const TColumnPtr is = reloaded.workbook->Columns().FindColumn(key);
        ASSERT_TRUE(was && is) << key.toStdString();
        EXPECT_EQ(is->TimeOrigin(), was->TimeOrigin());
        const std::vector<TDataItem> a = was->ReadRows(0, true);
        const std::vector<TDataItem> b = is->ReadRows(0, true);
        ASSERT_EQ(a.size(), b.size()) << key.toStdString();
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].TimeKey, b[i].TimeKey);
            if (std::isnan(a[i].Value)) {
                EXPECT_TRUE(std::isnan(b[i].Value)) << key.toStdString() << " row " << i;
            } else {
                EXPECT_EQ(a[i].Value, b[i].Value) << key.toStdString() << " row " << i;
                EXPECT_EQ(std::signbit(a[i].Value), std::signbit(b[i].Value));
            }
        }
    }
}

struct CsvCase {
    const char* name;
    bool decimalComma;
    char separator;
    const char* reference;
};

class BulkCsv : public ::testing::TestWithParam<CsvCase> { };

TEST_P(BulkCsv, IsWrittenAsBefore)
{
    TGlobalsScope scope;
    Recording recording;
    TCsvFormat format;
    format.DecimalComma = GetParam().decimalComma;
    format.Separator = QChar::fromLatin1(GetParam().separator);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.csv"));
    ASSERT_EQ(SaveTableAsCsv(path, *recording.workbook, kKeys, QStringLiteral("时间(s)"), kHeaders, format), 10);
    ExpectSameBytes(FileBytes(path), GetParam().reference);
    EXPECT_TRUE(TableAsCsv(*recording.workbook, kKeys, QStringLiteral("时间(s)"), kHeaders, format) ==
                FileBytes(FixturePath(GetParam().reference)))
        << "the bytes kept in memory differ from the file's";
}

INSTANTIATE_TEST_SUITE_P(Formats, BulkCsv,
                         ::testing::Values(CsvCase{"Points", false, ',', "bulk-points.csv"},
                                           CsvCase{"Commas", true, ';', "bulk-commas.csv"},
                                           CsvCase{"Tabs", false, '\t', "bulk-tabs.csv"},
                                           // Numbers holding the separator go quoted.
                                           CsvCase{"Dots", false, '.', "bulk-dots.csv"}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Each sheet of an unpacked Excel workbook, in order: whether its first row holds
// the header, and its column A (the time) from the second row on.
struct SheetColumn {
    bool header = false;
    std::vector<double> times;
};

std::vector<SheetColumn> SheetTimes(const QString& folder)
{
    std::vector<SheetColumn> sheets;
    for (int n = 1;; ++n) {
        QFile file(folder + QStringLiteral("/xl/worksheets/sheet%1.xml").arg(n));
        if (!file.open(QIODevice::ReadOnly))
            return sheets;
        SheetColumn sheet;
        QXmlStreamReader xml(&file);
        QString ref;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QStringLiteral("c"))
                ref = xml.attributes().value(QStringLiteral("r")).toString();
            else if (ref == QStringLiteral("A1") &&
                     (xml.name() == QStringLiteral("v") || xml.name() == QStringLiteral("t")))
                sheet.header = !xml.readElementText().isEmpty();
            else if (ref.startsWith(u'A') && xml.name() == QStringLiteral("v"))
                sheet.times.push_back(xml.readElementText().toDouble());
        }
        sheets.push_back(std::move(sheet));
    }
}

} // namespace

struct XlsxCase {
    const char* name;
    std::size_t sheetRows;
    std::vector<std::size_t> rowsPerSheet;
};

class BulkXlsx : public ::testing::TestWithParam<XlsxCase> { };

// The rows go on over as many sheets as they need: none is left out.
TEST_P(BulkXlsx, EveryRowIsWrittenUnderTheHeaders)
{
    TGlobalsScope scope;
    Recording recording;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.xlsx"));
    ASSERT_EQ(
        SaveTableAsXlsx(path, *recording.workbook, kKeys, QStringLiteral("时间(s)"), kHeaders, GetParam().sheetRows),
        10);
    const QString folder = dir.filePath(QStringLiteral("unpacked"));
    UnzipAll(path, QString(), folder);
    const std::vector<SheetColumn> sheets = SheetTimes(folder);
    ASSERT_EQ(sheets.size(), GetParam().rowsPerSheet.size());
    std::vector<double> times;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        EXPECT_TRUE(sheets[i].header) << "sheet " << i + 1;
        EXPECT_EQ(sheets[i].times.size(), GetParam().rowsPerSheet[i]) << "sheet " << i + 1;
        times.insert(times.end(), sheets[i].times.begin(), sheets[i].times.end());
    }
    EXPECT_EQ(times,
              (std::vector<double>{0, 0.00125, 0.0025, 0.003, 0.00375, 0.005, 0.00625, 0.0075, 0.00875, 4294.967295}));
}

INSTANTIATE_TEST_SUITE_P(SheetSizes, BulkXlsx,
                         ::testing::Values(XlsxCase{"OneSheet", kXlsxSheetRows, {10}},
                                           XlsxCase{"ExactlyFull", 5, {5, 5}}, XlsxCase{"ThreeSheets", 4, {4, 4, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// The exports gather the rows from the columns a piece at a time, on several threads;
// laid out whole beforehand, the same rows must give the same bytes.
struct LongRunCase {
    const char* name;
    int rows1;
    int rows2;
    // Where the second column's times fall between the first's.
    std::uint32_t offset2;
    std::size_t sheetRows;
};

class LongRun : public ::testing::TestWithParam<LongRunCase> {
protected:
    LongRun()
    {
        const LongRunCase& c = GetParam();
        Rows u1, u2;
        for (int i = 0; i < c.rows1; ++i)
            u1.emplace_back(static_cast<std::uint32_t>(i) * 1250u, i % 11 == 5 ? NaN : 2.5 + std::sin(i * 1e-3));
        for (int i = 0; i < c.rows2; ++i)
            u2.emplace_back(static_cast<std::uint32_t>(i) * 1250u + c.offset2, i % 13 == 0 ? NaN : -1.0 / (i + 3));
        AddColumn(*workbook, QStringLiteral("U1"), u1);
        AddColumn(*workbook, QStringLiteral("U2"), u2);
    }
    // Every row laid end to end, the time in seconds, as the exports once gathered them.
    std::vector<double> FlatRows()
    {
        TViewData data(workbook->Columns());
        EXPECT_TRUE(data.Bind(keys));
        std::vector<double> values;
        data.GetFlatRows(values);
        for (std::size_t r = 0; r < values.size(); r += kWidth)
            values[r] /= 1e6;
        return values;
    }

    static constexpr std::size_t kWidth = 3;
    RealWindows windows;
    std::unique_ptr<TWorkBook> workbook = MakeWorkBook(windows);
    const QStringList keys{QStringLiteral("U1"), QStringLiteral("U2")};
    const QStringList headers{QStringLiteral("通道1(V)"), QStringLiteral("通道2(V)")};
    const QString timeHeader = QStringLiteral("时间(s)");
};

TEST_P(LongRun, CsvIsWhatTheFlatRowsGive)
{
    TGlobalsScope scope;
    const std::vector<double> flat = FlatRows();
    QByteArray expected;
    ASSERT_TRUE(WriteCsvRows(QStringList{timeHeader} + headers, flat, kWidth, {}, [&](const QByteArray& piece) {
        expected += piece;
        return true;
    }));
    EXPECT_TRUE(TableAsCsv(*workbook, keys, timeHeader, headers) == expected);
}

TEST_P(LongRun, XlsxIsWhatTheFlatRowsGive)
{
    TGlobalsScope scope;
    const std::vector<double> flat = FlatRows();
    const std::size_t rows = flat.size() / kWidth;
    QTemporaryDir dir;
    const QString gathered = dir.filePath(QStringLiteral("gathered.xlsx"));
    const QString laid = dir.filePath(QStringLiteral("laid.xlsx"));
    QString why;
    ASSERT_EQ(SaveTableAsXlsx(gathered, *workbook, keys, timeHeader, headers, GetParam().sheetRows, &why),
              static_cast<int>(rows))
        << why.toStdString();
    ASSERT_EQ(WriteXlsxTable(laid, QStringList{timeHeader} + headers, flat.data(), kWidth, rows, GetParam().sheetRows),
              static_cast<qint64>(rows));
    UnzipAll(gathered, QString(), dir.filePath(QStringLiteral("g")));
    UnzipAll(laid, QString(), dir.filePath(QStringLiteral("l")));
    const std::size_t sheets = (rows + GetParam().sheetRows - 1) / GetParam().sheetRows;
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("g/xl/worksheets/sheet%1.xml").arg(sheets + 1))));
    for (std::size_t s = 1; s <= sheets; ++s) {
        const QString part = QStringLiteral("/xl/worksheets/sheet%1.xml").arg(s);
        const QByteArray expected = FileBytes(dir.filePath(QStringLiteral("l") + part));
        ASSERT_FALSE(expected.isEmpty()) << "sheet " << s;
        EXPECT_TRUE(FileBytes(dir.filePath(QStringLiteral("g") + part)) == expected) << "sheet " << s;
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, LongRun,
                         ::testing::Values(
                             // Two full sheets, and one row onto a third.
                             LongRunCase{"SheetsExactlyFull", 600, 600, 0, 300},
                             LongRunCase{"OneRowPastASheet", 601, 601, 0, 300},
                             // The second column ends first, mid-sheet; the rows cross the
                             // pieces of both writers.
                             LongRunCase{"ColumnsOfDifferentLengths", 33100, 20000, 0, kXlsxSheetRows},
                             // Times that do not meet: rows of one column alone in turn.
                             LongRunCase{"TimesBetween", 1000, 900, 625, 250}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
