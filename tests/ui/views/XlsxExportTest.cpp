// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Excel export writes the rows of its sheets itself, in pieces on several threads,
// into the workbook the module makes with libxlsxwriter and the headers. Against a workbook that
// libxlsxwriter writes alone from the same table, every part is the same, the digits
// of the numbers aside (libxlsxwriter keeps 16 of them, which loses the last bit of
// some); read back by openpyxl, every cell holds the double written, bit for bit, on
// the sheet and row where it belongs. The tables cross the pieces' borders and the
// sheets' and hold rows without a value.

#include "engine/core/TGlobals.h"
#include "engine/core/uZipArchive.h"
#include "tests/support/Prerequisite.h"
#include "ui/views/uGridExport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <tuple>
#include <vector>

using namespace qlx;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t kWidth = 3;
const QStringList kHeader{QStringLiteral("时间(s)"), QStringLiteral("通道1(V)"), QStringLiteral("a<&>\"b")};

// Values whose shortest digits are long, tiny, huge or exponent-bound.
const double kAwkward[] = {0.1 + 0.2,
                           1.0 / 3.0,
                           -0.0001,
                           123456789.125,
                           1e-300,
                           -2.718281828459045,
                           5e22,
                           1e15,
                           -0.0,
                           1.7976931348623157e308,
                           5e-324,
                           9.999999999999999,
                           12345678901234567890.0,
                           2.5};

// Time first, a channel with gaps, a sparse channel; rows with no value at all (no row
// element) on either side of the pieces' border at 16384 rows and at the very end.
std::vector<double> Table(std::size_t rows)
{
    std::vector<double> values(rows * kWidth, NaN);
    for (std::size_t r = 0; r < rows; ++r) {
        double* row = values.data() + r * kWidth;
        if (r == 16383 || r == 16384 || r + 1 == rows)
            continue;
        row[0] = static_cast<double>(r) * 0.00125;
        if (r % 7 != 3)
            row[1] = kAwkward[r % std::size(kAwkward)] * (r % 2 ? 1 : 1 + r * 1e-9);
        if (r % 5 == 0)
            row[2] = -static_cast<double>(r) / 3e7;
    }
    return values;
}

// What the module wrote before it wrote the rows itself: libxlsxwriter alone.
bool WriteWithLibxlsxwriter(const QString& path, const std::vector<double>& values, std::size_t rows,
                            std::size_t sheetRows)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    options.tmpdir = const_cast<char*>(dir.constData());
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book)
        return false;
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    std::size_t written = 0;
    do {
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        for (qsizetype c = 0; c < kHeader.size(); ++c) {
            worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), kHeader[c].toUtf8().constData(), bold);
            worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 std::max(10.0, kHeader[c].size() * 1.6), nullptr);
        }
        worksheet_freeze_panes(sheet, 1, 0);
        const std::size_t end = std::min(rows, written + sheetRows);
        for (std::size_t r = written; r < end; ++r)
            for (std::size_t c = 0; c < kWidth; ++c)
                if (std::isfinite(values[r * kWidth + c]))
                    worksheet_write_number(sheet, static_cast<lxw_row_t>(r - written + 1), static_cast<lxw_col_t>(c),
                                           values[r * kWidth + c], nullptr);
        written = end;
    } while (written < rows);
    return workbook_close(book) == LXW_NO_ERROR;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parts of an unpacked workbook by name, the dates it was made aside; with
// `asLibxlsxwriter`, each number as libxlsxwriter formats it.
std::map<QString, QByteArray> Parts(const QString& folder, bool asLibxlsxwriter)
{
    std::map<QString, QByteArray> parts;
    static const QRegularExpression date(QStringLiteral("W3CDTF\">[^<]*<"));
    static const QRegularExpression number(QStringLiteral("<v>([^<]*)</v>"));
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString text = QString::fromUtf8(FileBytes(path));
        text.replace(date, QStringLiteral("W3CDTF\"><"));
        QString normal;
        qsizetype at = 0;
        for (auto match = number.globalMatch(text); asLibxlsxwriter && match.hasNext();) {
            const auto m = match.next();
            char digits[40];
            std::snprintf(digits, sizeof digits, "%.16G", std::strtod(m.captured(1).toLatin1().constData(), nullptr));
            normal += QStringView(text).mid(at, m.capturedStart() - at);
            normal += QStringLiteral("<v>") + QString::fromLatin1(digits) + QStringLiteral("</v>");
            at = m.capturedEnd();
        }
        normal += QStringView(text).mid(at);
        parts[QDir(folder).relativeFilePath(path)] = normal.toUtf8();
    }
    return parts;
}

// Every sheet as openpyxl reads it: its title, whether its first row is pane-frozen,
// each header cell (bold or not) and each other cell with its value's shortest digits.
const char* const kReadBack = R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
with open(sys.argv[2], 'w', encoding='utf-8') as out:
    for sheet in book.worksheets:
        out.write('sheet %s %s\n' % (sheet.title, sheet.freeze_panes))
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                if cell.row == 1:
                    out.write('header %d %d %s\n' % (cell.column, cell.font.b, cell.value))
                else:
                    out.write('%d %d %r\n' % (cell.row, cell.column, float(cell.value)))
)";

struct XlsxReadCase {
    const char* name;
    std::size_t rows;
    std::size_t sheetRows;
    int sheets;
};

class XlsxExport : public ::testing::TestWithParam<XlsxReadCase> { };

TEST_P(XlsxExport, WritesWhatLibxlsxwriterWritesWithEveryValueExact)
{
    TGlobalsScope scope;
    const XlsxReadCase& c = GetParam();
    QString why;
    const std::vector<double> values = Table(c.rows);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.xlsx"));
    ASSERT_EQ(WriteXlsxTable(path, kHeader, values.data(), kWidth, c.rows, c.sheetRows, &why),
              static_cast<qint64>(c.rows))
        << why.toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden) == QStringList{QStringLiteral("table.xlsx")})
        << "no temporary file is left";

    if (!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), path});
        ASSERT_TRUE(unzip.waitForFinished(60000));
        EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
    }

    const QString reference = dir.filePath(QStringLiteral("reference.xlsx"));
    ASSERT_TRUE(WriteWithLibxlsxwriter(reference, values, c.rows, c.sheetRows));
    UnzipAll(path, QString(), dir.filePath(QStringLiteral("written")));
    UnzipAll(reference, QString(), dir.filePath(QStringLiteral("reference")));
    const auto written = Parts(dir.filePath(QStringLiteral("written")), true);
    const auto expected = Parts(dir.filePath(QStringLiteral("reference")), false);
    ASSERT_EQ(written.size(), expected.size());
    for (const auto& [name, bytes] : expected) {
        ASSERT_TRUE(written.count(name)) << name.toStdString();
        const QByteArray& actual = written.at(name);
        if (actual != bytes) {
            qsizetype at = 0;
            while (at < actual.size() && at < bytes.size() && actual[at] == bytes[at])
                ++at;
            ADD_FAILURE() << name.toStdString() << " differs from byte " << at << ": "
                          << actual.mid(std::max<qsizetype>(0, at - 40), 120).toStdString() << "\nexpected "
                          << bytes.mid(std::max<qsizetype>(0, at - 40), 120).toStdString();
        }
    }
    EXPECT_EQ(written.count(QStringLiteral("xl/worksheets/sheet%1.xml").arg(c.sheets)), 1u);
    EXPECT_EQ(written.count(QStringLiteral("xl/worksheets/sheet%1.xml").arg(c.sheets + 1)), 0u);

    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        QLX_PREREQUISITE_MISSING() << "python3-openpyxl is not installed";
    const QString cells = dir.filePath(QStringLiteral("cells.txt"));
    QProcess read;
    read.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kReadBack), path, cells});
    ASSERT_TRUE(read.waitForFinished(300000));
    ASSERT_EQ(read.exitCode(), 0) << read.readAllStandardError().toStdString();

    QStringList expectedSheets;
    std::vector<std::tuple<int, int, int, double>> expectedCells; // sheet, row, column, value
    for (int s = 0; s < c.sheets; ++s) {
        expectedSheets << QStringLiteral("sheet Sheet%1 A2").arg(s + 1);
        for (qsizetype h = 0; h < kHeader.size(); ++h)
            expectedSheets << QStringLiteral("header %1 1 %2").arg(h + 1).arg(kHeader[h]);
    }
    for (std::size_t r = 0; r < c.rows; ++r)
        for (std::size_t col = 0; col < kWidth; ++col)
            if (std::isfinite(values[r * kWidth + col]))
                expectedCells.emplace_back(static_cast<int>(r / c.sheetRows) + 1, static_cast<int>(r % c.sheetRows) + 2,
                                           static_cast<int>(col) + 1, values[r * kWidth + col]);

    QStringList sheets;
    std::vector<std::tuple<int, int, int, double>> readCells;
    int sheet = 0;
    const QStringList lines = QString::fromUtf8(FileBytes(cells)).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("sheet ")))
            ++sheet;
        if (line.startsWith(QStringLiteral("sheet ")) || line.startsWith(QStringLiteral("header "))) {
            sheets << line;
            continue;
        }
        const QStringList fields = line.split(u' ');
        ASSERT_EQ(fields.size(), 3) << line.toStdString();
        readCells.emplace_back(sheet, fields[0].toInt(), fields[1].toInt(),
                               std::strtod(fields[2].toLatin1().constData(), nullptr));
    }
    EXPECT_EQ(sheets, expectedSheets);
    ASSERT_EQ(readCells.size(), expectedCells.size());
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < readCells.size() && wrong < 10; ++i) {
        const auto& [s, row, col, value] = readCells[i];
        const auto& [es, erow, ecol, evalue] = expectedCells[i];
        // Spreadsheets know no negative zero: "-0" reads as 0.
        const bool same = evalue == 0 ? value == 0 : std::memcmp(&value, &evalue, sizeof value) == 0;
        if (s != es || row != erow || col != ecol || !same) {
            ++wrong;
            ADD_FAILURE() << "cell " << i << ": sheet " << s << " row " << row << " column " << col << " holds "
                          << value << ", expected sheet " << es << " row " << erow << " column " << ecol << " "
                          << evalue;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, XlsxExport,
                         ::testing::Values(
                             // Three pieces on one sheet, the last row without a value.
                             XlsxReadCase{"OneSheet", 40000, kXlsxSheetRows, 1},
                             // Sheets of two pieces, the second short; the table ends a sheet exactly.
                             XlsxReadCase{"SheetsAcrossPieces", 32780, 16390, 2},
                             // Small sheets: many of them, each a single piece.
                             XlsxReadCase{"SmallSheets", 1003, 100, 11}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
