/*
 * Reads and writes comma-separated tables of numbers. Reading decodes the bytes to text, splits
 * the text into records (a quoted field may hold separators, doubled quotes and line breaks), and
 * takes the first non-blank record as the header, each field splitting into a column name and
 * unit. Every later non-blank record is parsed into one number per column. A single broken or
 * non-numeric row fails the whole read and lists every such line. Writing quotes fields only where
 * needed and emits UTF-8 text with CR LF line ends.
 */
#include "uCsvTable.h"

#include "TextCodec.h"
#include "uStrictNumber.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>

namespace qlx {

namespace {

// One record of the file: its fields as written (quotes removed), the line it began
// on, and whether a quote was left open or stray text followed a closing quote.
struct TRecord {
    QStringList Fields;
    int Line = 1;
    bool Broken = false;
};

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

std::vector<TRecord> splitRecords(const QString& text)
{
    std::vector<TRecord> records;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Counts every line end consumed, including those inside quotes, so each record's Line is the
    // physical line it starts on.
    int line = 1;
    // A line end: CR LF, LF or a lone CR.
    const auto skipLineEnd = [&] {
        // Both callers reach this only with i < n and text[i] a CR or LF.
        if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        ++i;
        ++line;
    };
    while (i < n) {
        TRecord record;
        record.Line = line;
        QString field;
        bool endOfRecord = false;
        while (!endOfRecord) {
            field.clear();
            // Only a quote at the very start of a field opens quoting; a quote later in an
            // unquoted field stays plain text.
            if (i < n && text[i] == u'"') {
                ++i;
                bool closed = false;
                while (i < n) {
                    const QChar c = text[i];
                    if (c == u'"') {
                        // A doubled quote inside quotes stands for one quote and does not close
                        // the field.
                        if (i + 1 < n && text[i + 1] == u'"') {
                            field += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (isLineEnd(c)) {
                        // A line break inside quotes belongs to the field.
                        const qsizetype from = i;
                        skipLineEnd();
                        field += text.mid(from, i - from);
                        continue;
                    }
                    field += c;
                    ++i;
                }
                // An unclosed quote has consumed the rest of the text, so this is the last record.
                if (!closed)
                    record.Broken = true;
                // Anything between the closing quote and the next separator.
                while (i < n && text[i] != u',' && !isLineEnd(text[i])) {
                    // Blanks after the closing quote are dropped without marking the record.
                    if (!text[i].isSpace())
                        record.Broken = true;
                    ++i;
                }
            } else {
                while (i < n && text[i] != u',' && !isLineEnd(text[i]))
                    field += text[i++];
            }
            record.Fields.append(field);
            // After a separator the record goes on, so a line ending in a comma gets a trailing
            // empty field.
            if (i < n && text[i] == u',') {
                ++i;
                continue;
            }
            if (i < n)
                skipLineEnd();
            endOfRecord = true;
        }
        records.push_back(std::move(record));
    }
    return records;
}

// A record of only separators and blanks counts as empty.
bool allEmpty(const QStringList& fields)
{
    for (const QString& f : fields)
        if (!f.trimmed().isEmpty())
            return false;
    return true;
}

// Digits after the decimal point; a number in "E" notation counts as four.
int decimalsOf(const QString& text)
{
    // For example, 12.340 gives 3 and 1e-5 gives 4.
    if (text.contains(u'e', Qt::CaseInsensitive))
        return 4;
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0)
        return 0;
    int digits = 0;
    for (qsizetype i = dot + 1; i < text.size() && text[i].isDigit(); ++i)
        ++digits;
    return digits;
}

// An empty field is written as nothing, without quotes.
bool needsQuotes(const QString& field)
{
    if (field.isEmpty())
        return false;
    if (field.front().isSpace() || field.back().isSpace())
        return true;
    for (const QChar c : field)
        if (c == u',' || c == u'"' || isLineEnd(c))
            return true;
    return false;
}

} // namespace

// For example, Flow [l/min] gives Flow and l/min, and a (b) (c) gives a (b) and c, because the
// lazy first group leaves only the last bracket to the unit. A lone (s) has an empty name part, so
// the name becomes (s) and the unit is empty.
void SplitCsvHeader(const QString& field, QString& name, QString& unit)
{
    // The unit is the last bracketed part; a name may hold brackets of its own.
    static const QRegularExpression pattern(
        QStringLiteral("^(.*?)\\s*(?:\\(([^()]*)\\)|\\[([^\\[\\]]*)\\]|（([^（）]*)）)\\s*$"));
    const QString text = field.trimmed();
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch() || m.captured(1).trimmed().isEmpty()) {
        name = text;
        unit.clear();
        return;
    }
    name = m.captured(1).trimmed();
    // Exactly one of the three bracket groups takes part in a match, so the unit is set once.
    for (int group = 2; group <= 4; ++group)
        if (m.capturedStart(group) >= 0)
            unit = m.captured(group).trimmed();
}

TCsvReadResult ReadCsvTable(const QByteArray& bytes)
{
    TCsvReadResult result;
    const std::vector<TRecord> records = splitRecords(DecodeText(bytes));
    std::size_t r = 0;
    // Leading blank records are skipped; a broken one ends the skip and counts as no header.
    while (r < records.size() && !records[r].Broken && allEmpty(records[r].Fields))
        ++r;
    if (r >= records.size() || records[r].Broken) {
        result.Problem = TCsvReadResult::TProblem::NoHeader;
        return result;
    }
    QStringList header = records[r].Fields;
    // Trailing separators name no column.
    while (!header.isEmpty() && header.back().trimmed().isEmpty())
        header.removeLast();
    TCsvTable& table = result.Table;
    for (const QString& field : std::as_const(header)) {
        TCsvColumn column;
        SplitCsvHeader(field, column.Name, column.Unit);
        // A blank field between named columns has no name and rejects the whole header.
        if (column.Name.isEmpty()) {
            result.Problem = TCsvReadResult::TProblem::NoHeader;
            table = {};
            return result;
        }
        table.Columns.push_back(std::move(column));
    }
    const qsizetype width = header.size();
    for (++r; r < records.size(); ++r) {
        const TRecord& record = records[r];
        if (!record.Broken && allEmpty(record.Fields))
            continue;
        bool bad = record.Broken;
        // NaN marks a blank cell or a column that a short record does not reach; short rows are
        // accepted.
        std::vector<double> values(static_cast<std::size_t>(width), std::numeric_limits<double>::quiet_NaN());
        std::vector<int> decimals(static_cast<std::size_t>(width), 0);
        for (qsizetype f = 0; f < record.Fields.size() && !bad; ++f) {
            const QString text = record.Fields[f].trimmed();
            if (text.isEmpty())
                continue;
            // "." is the one decimal point: a comma inside a quoted field is no number.
            const std::optional<double> number = text.contains(u',') ? std::nullopt : ParseStrictNumber(text);
            // A number past the last header column makes the row bad, but an empty extra field was
            // already skipped.
            if (f >= width || !number) {
                bad = true;
                break;
            }
            values[static_cast<std::size_t>(f)] = *number;
            decimals[static_cast<std::size_t>(f)] = decimalsOf(text);
        }
        if (bad) {
            result.BadLines.push_back(record.Line);
            continue;
        }
        // Once any row is bad, later good rows are only checked, so that every bad line is
        // reported.
        if (!result.BadLines.empty())
            continue;
        for (qsizetype c = 0; c < width; ++c) {
            TCsvColumn& column = table.Columns[static_cast<std::size_t>(c)];
            column.Values.push_back(values[static_cast<std::size_t>(c)]);
            // The column keeps its widest precision: 1.5 and 2.25 give 2.
            column.Decimals = std::max(column.Decimals, decimals[static_cast<std::size_t>(c)]);
        }
        table.Lines.push_back(record.Line);
    }
    // Bad rows discard the whole table. A file with a header and no rows keeps its columns and
    // reports NoRows.
    if (!result.BadLines.empty()) {
        result.Problem = TCsvReadResult::TProblem::BadRows;
        table = {};
    } else if (table.RowCount() == 0) {
        result.Problem = TCsvReadResult::TProblem::NoRows;
    }
    return result;
}

QString CsvLine(const QStringList& fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += u',';
        const QString& field = fields[i];
        if (needsQuotes(field)) {
            QString quoted = field;
            quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            line += u'"' + quoted + u'"';
        } else {
            line += field;
        }
    }
    return line;
}

// Without a format argument, std::to_chars writes the shortest text that reads back as the same
// double. Non-finite values become an empty cell, which ReadCsvTable reads back as NaN.
QString CsvNumber(double value)
{
    if (!std::isfinite(value))
        return {};
    char buffer[64];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, static_cast<qsizetype>(r.ptr - buffer));
}

QByteArray WriteCsvTable(const QStringList& header, const std::vector<std::vector<double>>& rows)
{
    // The UTF-8 byte-order mark lets readers that look for it, including GuessTextEncoding, take
    // the text as UTF-8.
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += CsvLine(header).toUtf8();
    bytes += "\r\n";
    QStringList cells;
    for (const std::vector<double>& row : rows) {
        cells.clear();
        for (const double value : row)
            cells.append(CsvNumber(value));
        bytes += CsvLine(cells).toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace qlx
