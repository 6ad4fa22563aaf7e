// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uXlsxSheets.h"

#include "engine/core/uDeflateBlocks.h"
#include "engine/core/uDeflatedZipSource.h"

#include <zip.h>

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace qlx {

namespace {

// Rows formatted as one piece of work, fewer where rows are wide.
constexpr std::size_t kPieceRows = 16384;
constexpr std::size_t kPieceBytes = std::size_t{4} << 20;
// What the package deflates at: an export is written to be read at once.
constexpr int kFastestLevel = 1;

// "A" for column 0, "AA" for column 26.
std::string columnName(std::size_t column)
{
    std::string name;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

// The cells a part of a sheet spans, 0-based; empty while it holds none.
struct TExtent {
    std::size_t FirstRow = SIZE_MAX, LastRow = 0, FirstColumn = SIZE_MAX, LastColumn = 0;
    bool Empty() const { return FirstRow == SIZE_MAX; }
    void Add(std::size_t row, std::size_t firstColumn, std::size_t lastColumn)
    {
        FirstRow = std::min(FirstRow, row);
        LastRow = std::max(LastRow, row);
        FirstColumn = std::min(FirstColumn, firstColumn);
        LastColumn = std::max(LastColumn, lastColumn);
    }
    void Add(const TExtent& other)
    {
        if (!other.Empty()) {
            Add(other.FirstRow, other.FirstColumn, other.LastColumn);
            LastRow = std::max(LastRow, other.LastRow);
        }
    }
};

// What one piece of rows wrote: its bytes and the cells they span.
struct TPiece {
    std::size_t Bytes = 0;
    TExtent Extent;
};

// The most a row of `width` cells can take, named as in `columns`.
std::size_t rowBound(const std::vector<std::string>& columns)
{
    std::size_t bound = 40;
    // A cell: its tags, its reference (row number up to 20 digits) and a number of at
    // most 24 characters.
    for (const std::string& name : columns)
        bound += name.size() + 64;
    return bound;
}

char* put(char* out, std::string_view text)
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// Rows laid out at a time into memory that stays in the cache.
constexpr std::size_t kRowsPerFill = 256;

// Rows [begin, end) that `fill` lays out, as XML at `out`, the first of them on the
// sheet's row `sheetRow` (0-based): a row element for each row with a finite value, a
// cell for each finite value, as libxlsxwriter writes them in its constant-memory
// mode. The numbers are the shortest digits that read back as the same double.
TPiece writeRows(char* const start, const TXlsxRowFill& fill, const std::vector<std::string>& columns,
                 std::size_t begin, std::size_t end, std::size_t sheetRow)
{
    TPiece piece;
    const std::size_t width = columns.size();
    std::vector<double> laid(kRowsPerFill * width);
    char* out = start;
    for (std::size_t r = begin; r < end; ++r, ++sheetRow) {
        if ((r - begin) % kRowsPerFill == 0)
            fill(r, std::min(end, r + kRowsPerFill), laid.data());
        const double* row = laid.data() + (r - begin) % kRowsPerFill * width;
        char number[24];
        const char* const numberEnd = std::to_chars(number, number + sizeof number, sheetRow + 1).ptr;
        const std::string_view rowNumber(number, static_cast<std::size_t>(numberEnd - number));
        char* const rowStart = out;
        out = put(out, "<row r=\"");
        out = put(out, rowNumber);
        out = put(out, "\">");
        char* const cellsStart = out;
        std::size_t first = SIZE_MAX, last = 0;
        for (std::size_t c = 0; c < width; ++c) {
            if (!std::isfinite(row[c]))
                continue;
            first = std::min(first, c);
            last = c;
            out = put(out, "<c r=\"");
            out = put(out, columns[c]);
            out = put(out, rowNumber);
            out = put(out, "\"><v>");
            char* const digits = out;
            out = std::to_chars(out, out + 24, row[c]).ptr;
            // libxlsxwriter's printf writes the exponent with a capital.
            if (char* e = static_cast<char*>(std::memchr(digits, 'e', static_cast<std::size_t>(out - digits))))
                *e = 'E';
            out = put(out, "</v></c>");
        }
        if (out == cellsStart) {
            // No cell, no row.
            out = rowStart;
        } else {
            out = put(out, "</row>");
            piece.Extent.Add(sheetRow, first, last);
        }
    }
    piece.Bytes = static_cast<std::size_t>(out - start);
    return piece;
}

// Memory for a sheet's XML, written once from end to end. Mapped in one go and
// backed by huge pages where the system allows: on a virtual machine a page fault
// for every 4 KiB costs more than formatting the numbers.
class TSheetBuffer {
public:
    explicit TSheetBuffer(std::size_t size)
        : m_size(std::max<std::size_t>(size, 1))
    {
        // Reserved for the most the rows could take, about twice what they do take: only
        // the pages written are backed.
        void* data = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (data == MAP_FAILED)
            throw std::bad_alloc();
        m_data = static_cast<char*>(data);
        // Only advice: without huge pages the buffer works the same, only slower.
        static_cast<void>(madvise(m_data, m_size, MADV_HUGEPAGE));
    }
    ~TSheetBuffer() { munmap(m_data, m_size); }
    TSheetBuffer(const TSheetBuffer&) = delete;
    TSheetBuffer& operator=(const TSheetBuffer&) = delete;
    char* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }

private:
    std::size_t m_size;
    char* m_data = nullptr;
};

// Runs work(i) for every i below count on every core.
template <typename Work>
void parallelFor(std::size_t count, const Work& work)
{
    std::atomic<std::size_t> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    const auto run = [&] {
        try {
            for (std::size_t i = next++; i < count; i = next++)
                work(i);
        } catch (...) {
            std::lock_guard guard(failureLock);
            if (!failure)
                failure = std::current_exception();
            next = count;
        }
    };
    const std::size_t threads = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), count);
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(run);
        } catch (const std::system_error&) {
            // Fewer threads do the same work.
            break;
        }
    }
    run();
    for (std::thread& helper : helpers)
        helper.join();
    if (failure)
        std::rethrow_exception(failure);
}

// The spreadsheet module dates its parts 1 January 1980.
time_t zipEpoch()
{
    std::tm day{};
    day.tm_year = 80;
    day.tm_mday = 1;
    day.tm_isdst = -1;
    return std::mktime(&day);
}

struct ZipDiscard {
    void operator()(zip_t* za) const { zip_discard(za); }
};

struct ZipFileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// The member as libxlsxwriter wrote it.
bool readMember(zip_t* za, zip_uint64_t index, std::string& bytes)
{
    zip_stat_t st;
    if (zip_stat_index(za, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > (1u << 24))
        return false;
    std::unique_ptr<zip_file_t, ZipFileClose> file(zip_fopen_index(za, index, 0));
    if (!file)
        return false;
    bytes.resize(st.size);
    return zip_fread(file.get(), bytes.data(), st.size) == static_cast<zip_int64_t>(st.size);
}

std::string cellName(std::size_t row, std::size_t column)
{
    return columnName(column) + std::to_string(row + 1);
}

// Where the rows go in the sheet libxlsxwriter wrote with its header row only: the
// dimension's reference, and the end of the sheet's data (a closing tag, or an empty
// element to be opened). False when the sheet is not as expected.
struct TSheetSplice {
    std::size_t RefBegin = 0, RefEnd = 0, DataEnd = 0;
    bool EmptyData = false;
};

bool findSplice(const std::string& xml, TSheetSplice& splice)
{
    static constexpr std::string_view kDimension = "<dimension ref=\"";
    const std::size_t dimension = xml.find(kDimension);
    if (dimension == std::string::npos)
        return false;
    splice.RefBegin = dimension + kDimension.size();
    splice.RefEnd = xml.find('"', splice.RefBegin);
    splice.DataEnd = xml.find("</sheetData>");
    if (splice.DataEnd == std::string::npos) {
        splice.DataEnd = xml.find("<sheetData/>");
        splice.EmptyData = true;
    }
    return splice.RefEnd != std::string::npos && splice.DataEnd != std::string::npos && splice.DataEnd > splice.RefEnd;
}

} // namespace

// Puts the rows into the sheets of the workbook libxlsxwriter wrote at `path`, one
// sheet of `sheetRows` rows after the other, and widens each sheet's dimension to
// them.
bool FillXlsxSheets(const QByteArray& path, const TXlsxRowFill& fill, std::size_t width, std::size_t rows,
                    std::size_t sheetRows, std::size_t headerColumns)
{
    int error = 0;
    std::unique_ptr<zip_t, ZipDiscard> za(zip_open(path.constData(), 0, &error));
    if (!za)
        return false;
    std::vector<std::string> columns(width);
    for (std::size_t c = 0; c < width; ++c)
        columns[c] = columnName(c);
    // Each piece is written at its own place in the buffer, then moved down to follow
    // the one before: one buffer, reused by every sheet.
    const std::size_t bound = rowBound(columns);
    const std::size_t pieceRows = std::clamp<std::size_t>(kPieceBytes / bound, 1, kPieceRows);
    const std::size_t pieceBytes = pieceRows * bound;
    const std::size_t mostPieces = (std::min(rows, sheetRows) + pieceRows - 1) / pieceRows;
    // Room for the sheet's own XML before and after the rows, as the first sheet
    // (the selected one) needs it.
    std::size_t partsBytes = 0;
    std::unique_ptr<TSheetBuffer> buffer;
    for (std::size_t first = 0, sheet = 1; first < rows; first += sheetRows, ++sheet) {
        const std::string name = "xl/worksheets/sheet" + std::to_string(sheet) + ".xml";
        const zip_int64_t index = zip_name_locate(za.get(), name.c_str(), 0);
        std::string headerOnly;
        TSheetSplice splice;
        if (index < 0 || !readMember(za.get(), static_cast<zip_uint64_t>(index), headerOnly) ||
            !findSplice(headerOnly, splice))
            return false;
        if (!buffer) {
            partsBytes = headerOnly.size() + 4096;
            buffer = std::make_unique<TSheetBuffer>(2 * partsBytes + mostPieces * pieceBytes);
        }
        char* const rowsStart = buffer->Data() + partsBytes;
        const std::size_t count = std::min(sheetRows, rows - first);
        std::vector<TPiece> pieces((count + pieceRows - 1) / pieceRows);
        parallelFor(pieces.size(), [&](std::size_t i) {
            const std::size_t begin = first + i * pieceRows;
            pieces[i] = writeRows(rowsStart + i * pieceBytes, fill, columns, begin,
                                  std::min(first + count, begin + pieceRows), 1 + i * pieceRows);
        });
        TExtent extent;
        if (headerColumns > 0)
            extent.Add(0, 0, headerColumns - 1);
        char* rowsEnd = rowsStart;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            std::memmove(rowsEnd, rowsStart + i * pieceBytes, pieces[i].Bytes);
            rowsEnd += pieces[i].Bytes;
            extent.Add(pieces[i].Extent);
        }
        if (rowsEnd == rowsStart)
            continue; // Not a finite value: the sheet stays as libxlsxwriter wrote it.

        // What goes before the rows is laid just before them, what follows just after.
        std::string ref = cellName(extent.FirstRow, extent.FirstColumn);
        if (extent.FirstRow != extent.LastRow || extent.FirstColumn != extent.LastColumn)
            ref += ':' + cellName(extent.LastRow, extent.LastColumn);
        std::string before = headerOnly.substr(0, splice.RefBegin) + ref +
                             headerOnly.substr(splice.RefEnd, splice.DataEnd - splice.RefEnd);
        std::string after = headerOnly.substr(splice.DataEnd);
        if (splice.EmptyData) {
            before += "<sheetData>";
            after.replace(0, std::string_view("<sheetData/>").size(), "</sheetData>");
        }
        if (before.size() > partsBytes || after.size() > partsBytes)
            return false;
        char* const begin = rowsStart - before.size();
        std::copy(before.begin(), before.end(), begin);
        std::copy(after.begin(), after.end(), rowsEnd);
        const auto* bytes = reinterpret_cast<const unsigned char*>(begin);
        static const time_t kZipEpoch = zipEpoch();
        zip_source_t* source = DeflatedZipSource(
            za.get(), DeflateInBlocks(bytes, static_cast<std::size_t>(rowsEnd + after.size() - begin), kFastestLevel),
            kZipEpoch);
        if (!source)
            return false;
        if (zip_file_replace(za.get(), static_cast<zip_uint64_t>(index), source, 0) != 0) {
            zip_source_free(source);
            return false;
        }
    }
    // The sheets are written here, every other part copied as it stands.
    if (zip_close(za.get()) != 0)
        return false;
    static_cast<void>(za.release());
    return true;
}

} // namespace qlx
