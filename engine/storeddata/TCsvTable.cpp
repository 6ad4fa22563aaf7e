// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TCsvTable.h"

#include "engine/core/uOrderedPieces.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace qlx {

namespace {

// Rows spelt at a time on one thread: about a megabyte of text for a few columns.
constexpr std::size_t kCsvRowsPerPiece = 32768;
constexpr std::size_t kCsvRowsPerFill = 256;

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// A name holding any separator the reader weighs goes quoted, or it could change
// the reader's guess of the file's separator; a number only ever holds its own
// decimal comma, which never shares the separator.
bool needsQuotes(const QString& field, QChar separator, bool name)
{
    if (field.isEmpty())
        return false;
    if (field.front().isSpace() || field.back().isSpace())
        return true;
    for (const QChar c : field)
        if (c == separator || (name && (c == u',' || c == u';' || c == u'\t')) || c == u'"' || isLineEnd(c))
            return true;
    return false;
}

// What a spreadsheet runs as a formula, behind any apostrophes that already say "text".
bool startsAsFormula(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u'\'')
        ++i;
    static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
    return i < text.size() && kFormulaStarts.contains(text[i]);
}

} // namespace

QString SpreadsheetText(const QString& cell)
{
    return startsAsFormula(cell) ? u'\'' + cell : cell;
}

QString CsvLine(const QStringList& fields, QChar separator, bool names)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += separator;
        const QString& field = fields[i];
        if (needsQuotes(field, separator, names)) {
            QString quoted = field;
            quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            line += u'"' + quoted + u'"';
        } else {
            line += field;
        }
    }
    return line;
}

QString CsvNumber(double value, bool decimalComma)
{
    if (!std::isfinite(value))
        return {};
    char buffer[64];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, static_cast<qsizetype>(r.ptr - buffer));
    if (decimalComma)
        text.replace(u'.', u',');
    return text;
}

namespace {
// A header whose every field could read as a number would come back as a row of data
// (a first line of numbers alone is data to the reader): an empty unit on the first
// name keeps it a header and reads back as the same name.
void keepHeaderAHeader(QStringList& names)
{
    static const QString numberish = QStringLiteral("0123456789+-.,eEiInNfFaA \t");
    for (const QString& name : names)
        for (const QChar ch : name)
            if (!numberish.contains(ch))
                return;
    if (!names.isEmpty())
        names.first() += QStringLiteral("()");
}

// The byte order mark and the header line, its names as a spreadsheet takes them.
QByteArray csvHeaderLine(const QStringList& header, QChar separator)
{
    QStringList names;
    for (const QString& name : header)
        names.append(SpreadsheetText(name));
    keepHeaderAHeader(names);
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += CsvLine(names, separator, true).toUtf8();
    bytes += "\r\n";
    return bytes;
}
} // namespace

QByteArray WriteCsvTable(const QStringList& header, const std::vector<std::vector<double>>& rows, TCsvFormat format)
{
    // A decimal comma cannot share the comma with the fields.
    const QChar separator = format.DecimalComma && format.Separator == u',' ? u';' : format.Separator;
    QByteArray bytes = csvHeaderLine(header, separator);
    QStringList cells;
    for (const std::vector<double>& row : rows) {
        cells.clear();
        for (const double value : row)
            cells.append(CsvNumber(value, format.DecimalComma));
        bytes += CsvLine(cells, separator).toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

bool WriteCsvRows(const QStringList& header, const std::vector<double>& values, std::size_t width, TCsvFormat format,
                  const std::function<bool(const QByteArray&)>& write)
{
    const std::size_t rows = width ? values.size() / width : 0;
    const TRowFill fill = [&](std::size_t begin, std::size_t end, double* out) {
        std::copy(values.begin() + static_cast<std::ptrdiff_t>(begin * width),
                  values.begin() + static_cast<std::ptrdiff_t>(end * width), out);
    };
    return WriteCsvRows(header, rows, width, fill, format, write);
}

bool WriteCsvRows(const QStringList& header, std::size_t rows, std::size_t width, const TRowFill& fill,
                  TCsvFormat format, const std::function<bool(const QByteArray&)>& write)
{
    const QChar separator = format.DecimalComma && format.Separator == u',' ? u';' : format.Separator;
    if (!write(csvHeaderLine(header, separator)))
        return false;
    // A number holds digits, signs, "e" and its decimal point: it is quoted only where
    // the separator is one of these.
    const QByteArray separatorBytes = QString(separator).toUtf8();
    const char sep = separatorBytes.size() == 1 ? separatorBytes[0] : '\0';
    // The longest shortest spelling of a double is 24 characters; with its quotes and
    // the separator before it a cell never needs more than this.
    const std::size_t cellBytes = 26 + static_cast<std::size_t>(separatorBytes.size());
    const std::size_t pieces = (rows + kCsvRowsPerPiece - 1) / kCsvRowsPerPiece;
    const auto spell = [&](std::size_t piece, QByteArray& bytes) {
        const std::size_t from = piece * kCsvRowsPerPiece;
        const std::size_t to = std::min(rows, from + kCsvRowsPerPiece);
        const std::size_t pieceBytes = (to - from) * (width * cellBytes + 2);
        bytes.resize(static_cast<qsizetype>(pieceBytes));
        char* p = bytes.data();
        // The rows are laid out a few at a time into memory that stays in the cache.
        std::vector<double> laid(kCsvRowsPerFill * width);
        for (std::size_t r = from; r < to; ++r) {
            if ((r - from) % kCsvRowsPerFill == 0)
                fill(r, std::min(to, r + kCsvRowsPerFill), laid.data());
            const double* row = laid.data() + (r - from) % kCsvRowsPerFill * width;
            for (std::size_t c = 0; c < width; ++c) {
                if (c > 0) {
                    std::memcpy(p, separatorBytes.constData(), static_cast<std::size_t>(separatorBytes.size()));
                    p += separatorBytes.size();
                }
                if (!std::isfinite(row[c]))
                    continue;
                char* const cell = p + 1;
                char* const end = std::to_chars(cell, cell + 24, row[c]).ptr;
                bool quoted = false;
                for (char* q = cell; q != end; ++q) {
                    if (*q == '.' && format.DecimalComma)
                        *q = ',';
                    quoted = quoted || (*q == sep && sep != '\0');
                }
                if (quoted) {
                    *p = '"';
                    *end = '"';
                    p = end + 1;
                } else {
                    std::memmove(p, cell, static_cast<std::size_t>(end - cell));
                    p += end - cell;
                }
            }
            *p++ = '\r';
            *p++ = '\n';
        }
        bytes.truncate(p - bytes.constData());
    };
    return WritePiecesInOrder(pieces, spell, write);
}

} // namespace qlx
