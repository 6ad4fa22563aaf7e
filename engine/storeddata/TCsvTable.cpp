#include "TCsvTable.h"

#include "base/TextCodec.h"
#include "engine/core/uStrictNumber.h"
#include "uTextGuess.h"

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

std::vector<TRecord> splitRecords(const QString& text, QChar separator)
{
    std::vector<TRecord> records;
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    // A line end: CR LF, LF or a lone CR.
    const auto skipLineEnd = [&] {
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
            if (i < n && text[i] == u'"') {
                ++i;
                bool closed = false;
                while (i < n) {
                    const QChar c = text[i];
                    if (c == u'"') {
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
                if (!closed)
                    record.Broken = true;
                // Anything between the closing quote and the next separator.
                while (i < n && text[i] != separator && !isLineEnd(text[i])) {
                    if (!text[i].isSpace())
                        record.Broken = true;
                    ++i;
                }
            } else {
                while (i < n && text[i] != separator && !isLineEnd(text[i]))
                    field += text[i++];
            }
            record.Fields.append(field);
            if (i < n && text[i] == separator) {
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

bool needsQuotes(const QString& field, QChar separator)
{
    if (field.isEmpty())
        return false;
    if (field.front().isSpace() || field.back().isSpace())
        return true;
    for (const QChar c : field)
        if (c == separator || c == u'"' || isLineEnd(c))
            return true;
    return false;
}

// The separator of the file: the one of ",", ";" and TAB that parts the first lines
// into the same number of fields, the most fields winning; "," when none does.
QChar guessSeparator(const QString& text)
{
    constexpr int kSampleLines = 20;
    QChar best = u',';
    qsizetype bestFields = 1;
    for (const QChar separator : {u',', u';', u'\t'}) {
        constexpr qsizetype kSample = 64 * 1024;
        const std::vector<TRecord> records = splitRecords(text.left(kSample), separator);
        // The last record of a cut sample may be cut itself.
        const std::size_t whole = text.size() > kSample && !records.empty() ? records.size() - 1 : records.size();
        qsizetype fields = -1;
        bool even = true;
        int seen = 0;
        for (std::size_t r = 0; r < whole; ++r) {
            QStringList line = records[r].Fields;
            while (!line.isEmpty() && line.back().trimmed().isEmpty())
                line.removeLast();
            if (line.isEmpty())
                continue;
            if (fields < 0)
                fields = line.size();
            else if (line.size() > fields)
                even = false;
            if (++seen >= kSampleLines)
                break;
        }
        if (even && fields > bestFields) {
            best = separator;
            bestFields = fields;
        }
    }
    return best;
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

void SplitCsvHeader(const QString& field, QString& name, QString& unit)
{
    // The unit is the last bracketed part; a name may hold brackets of its own.
    static const QRegularExpression pattern(
        QStringLiteral("^(.*?)\\s*(?:\\(([^()]*)\\)|\\[([^\\[\\]]*)\\]|（([^（）]*)）)\\s*$"));
    QString text = field.trimmed();
    if (text.size() > 1 && text[0] == u'\'' && startsAsFormula(text.mid(1)))
        text.remove(0, 1);
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch() || m.captured(1).trimmed().isEmpty()) {
        name = text;
        unit.clear();
        return;
    }
    name = m.captured(1).trimmed();
    for (int group = 2; group <= 4; ++group)
        if (m.capturedStart(group) >= 0)
            unit = m.captured(group).trimmed();
}

TCsvReadResult ReadCsvTable(const QByteArray& bytes)
{
    return ReadCsvText(DecodeTextWith(bytes, GuessTextEncoding(bytes).Encoding));
}

TCsvReadResult ReadCsvText(const QString& text)
{
    TCsvReadResult result;
    const QChar separator = guessSeparator(text);
    result.Separator = separator;
    const std::vector<TRecord> records = splitRecords(text, separator);
    // A comma between the digits of a number, where the comma does not part the fields.
    bool decimalComma = false;
    if (separator != u',') {
        static const QRegularExpression commaNumber(QStringLiteral("^\\s*[+-]?\\d*,\\d+([eE][+-]?\\d+)?\\s*$"));
        for (const TRecord& record : records)
            for (const QString& field : record.Fields)
                if (field.contains(u',') && commaNumber.match(field).hasMatch())
                    decimalComma = true;
    }
    result.DecimalComma = decimalComma;
    const auto number = [decimalComma](const QString& field) -> std::optional<double> {
        // One decimal separator per file: the other one is no number.
        if (field.contains(decimalComma ? u'.' : u','))
            return std::nullopt;
        return ParseStrictNumber(field);
    };
    std::size_t r = 0;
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
    // A first line of numbers alone is data: the columns get names of their own.
    bool numbersOnly = !header.isEmpty();
    for (const QString& field : std::as_const(header))
        if (!field.trimmed().isEmpty() && !number(field.trimmed()))
            numbersOnly = false;
    TCsvTable& table = result.Table;
    if (numbersOnly) {
        result.HeaderMade = true;
        for (qsizetype c = 0; c < header.size(); ++c) {
            TCsvColumn column;
            column.Name = QStringLiteral("C") + QString::number(c + 1);
            table.Columns.push_back(std::move(column));
        }
    } else {
        for (const QString& field : std::as_const(header)) {
            TCsvColumn column;
            SplitCsvHeader(field, column.Name, column.Unit);
            if (column.Name.isEmpty()) {
                result.Problem = TCsvReadResult::TProblem::NoHeader;
                table = {};
                return result;
            }
            table.Columns.push_back(std::move(column));
        }
        ++r;
    }
    const qsizetype width = header.size();
    for (; r < records.size(); ++r) {
        const TRecord& record = records[r];
        if (!record.Broken && allEmpty(record.Fields))
            continue;
        bool bad = record.Broken;
        std::vector<double> values(static_cast<std::size_t>(width), std::numeric_limits<double>::quiet_NaN());
        std::vector<int> decimals(static_cast<std::size_t>(width), 0);
        for (qsizetype f = 0; f < record.Fields.size() && !bad; ++f) {
            const QString text = record.Fields[f].trimmed();
            if (text.isEmpty())
                continue;
            const std::optional<double> value = number(text);
            if (f >= width || !value) {
                bad = true;
                break;
            }
            values[static_cast<std::size_t>(f)] = *value;
            decimals[static_cast<std::size_t>(f)] = decimalsOf(QString(text).replace(u',', u'.'));
        }
        if (bad) {
            result.BadLines.push_back(record.Line);
            continue;
        }
        if (!result.BadLines.empty())
            continue;
        for (qsizetype c = 0; c < width; ++c) {
            TCsvColumn& column = table.Columns[static_cast<std::size_t>(c)];
            column.Values.push_back(values[static_cast<std::size_t>(c)]);
            column.Decimals = std::max(column.Decimals, decimals[static_cast<std::size_t>(c)]);
        }
        table.Lines.push_back(record.Line);
    }
    if (!result.BadLines.empty()) {
        result.Problem = TCsvReadResult::TProblem::BadRows;
        table = {};
    } else if (table.RowCount() == 0) {
        result.Problem = TCsvReadResult::TProblem::NoRows;
    }
    return result;
}

QString CsvLine(const QStringList& fields, QChar separator)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += separator;
        const QString& field = fields[i];
        if (needsQuotes(field, separator)) {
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

QByteArray WriteCsvTable(const QStringList& header, const std::vector<std::vector<double>>& rows, TCsvFormat format)
{
    // A decimal comma cannot share the comma with the fields.
    const QChar separator = format.DecimalComma && format.Separator == u',' ? u';' : format.Separator;
    QByteArray bytes("\xEF\xBB\xBF");
    QStringList names;
    for (const QString& name : header)
        names.append(SpreadsheetText(name));
    bytes += CsvLine(names, separator).toUtf8();
    bytes += "\r\n";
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

} // namespace qlx
