// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading CSV tables. The text is taken in pieces and split by a small state machine
// that keeps one record at a time, so that memory grows with the values kept (a
// double per cell), not with the file: a whole file as one string and a list of
// strings per record cost about fifteen times the file. What no school table comes
// near (TCsvLimits) is refused as soon as it shows.

#include "TCsvTable.h"

#include "engine/core/TWorkProgress.h"
#include "engine/core/uStrictNumber.h"
#include "uTextGuess.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <tuple>

namespace qlx {

namespace {

constexpr qsizetype kPieceBytes = 1 << 20;
// Enough text for the encoding and separator guesses.
constexpr qsizetype kGuessBytes = 1 << 20;
constexpr qsizetype kSeparatorSampleChars = 64 * 1024;
constexpr int kSeparatorSampleLines = 20;

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// Invisible format characters (a byte-order mark inside the file, zero-width
// spaces, direction marks) are no part of a name or a number.
bool isBlankChar(QChar c)
{
    return c.isSpace() || (c.unicode() >= 0x80 && c.category() == QChar::Other_Format);
}

bool isBlank(QStringView text)
{
    for (const QChar c : text)
        if (!isBlankChar(c))
            return false;
    return true;
}

// The text without format characters and without blanks at either end.
QString cleaned(QStringView text)
{
    bool plain = true;
    for (const QChar c : text)
        if (c.unicode() >= 0x80) {
            plain = false;
            break;
        }
    if (plain)
        return text.trimmed().toString();
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c.unicode() < 0x80 || c.category() != QChar::Other_Format)
            out += c;
    return out.trimmed();
}

// A text handed out in pieces, from its start again after Rewind.
class ITextPieces {
public:
    virtual ~ITextPieces() = default;
    virtual void Rewind() = 0;
    virtual bool Next(QString& piece) = 0;
    // Bytes of the source taken so far and in all, for the progress.
    virtual qint64 Done() const = 0;
    virtual qint64 Total() const = 0;
};

class TStringPieces : public ITextPieces {
public:
    explicit TStringPieces(const QString& text)
        : m_text(text)
    { }
    void Rewind() override { m_at = 0; }
    bool Next(QString& piece) override
    {
        if (m_at >= m_text.size())
            return false;
        const qsizetype n = std::min<qsizetype>(kPieceBytes, m_text.size() - m_at);
        piece = m_text.mid(m_at, n);
        m_at += n;
        return true;
    }
    qint64 Done() const override { return m_at; }
    qint64 Total() const override { return m_text.size(); }

private:
    const QString& m_text;
    qsizetype m_at = 0;
};

// Bytes decoded piece by piece; a byte-order mark at the very start is dropped.
class TDecodedPieces final : public ITextPieces {
public:
    TDecodedPieces(std::function<QByteArray(qint64 at, qint64 max)> read, qint64 total, QByteArray encoding)
        : m_read(std::move(read))
        , m_total(total)
        , m_encoding(std::move(encoding))
    {
        Rewind();
    }
    void Rewind() override
    {
        m_at = 0;
        m_first = true;
        m_decoder = QStringDecoder(m_encoding.constData());
        m_valid = m_decoder.isValid();
    }
    bool Next(QString& piece) override
    {
        for (;;) {
            if (m_at >= m_total)
                return false;
            const QByteArray bytes = m_read(m_at, kPieceBytes);
            if (bytes.isEmpty()) {
                m_at = m_total;
                return false;
            }
            m_at += bytes.size();
            piece = m_valid ? m_decoder.decode(bytes) : QString::fromLatin1(bytes);
            if (m_first && !piece.isEmpty()) {
                m_first = false;
                if (piece.front() == QChar(0xFEFF))
                    piece.remove(0, 1);
            }
            if (!piece.isEmpty())
                return true;
        }
    }
    qint64 Done() const override { return m_at; }
    qint64 Total() const override { return m_total; }

private:
    std::function<QByteArray(qint64, qint64)> m_read;
    qint64 m_total;
    QByteArray m_encoding;
    QStringDecoder m_decoder;
    bool m_valid = true;
    bool m_first = true;
    qint64 m_at = 0;
};

// One record as the splitter hands it over: the first fields as written (quotes
// removed), how many fields it had in all and the last that was not blank, the line
// it began on, and whether a quote was left open, stray text followed a closing
// quote, or a field was longer than any name or number.
struct TRecord {
    std::vector<QString> Fields; // the first `Stored` are this record's
    qsizetype Stored = 0;
    qsizetype Count = 0;
    qsizetype LastFilled = -1;
    int Line = 1;
    bool Broken = false;
    // A quote inside a field that did not begin with one: text as it stands, but no
    // sign that this separator is the file's.
    bool StrayQuote = false;
    QStringView Field(qsizetype i) const
    {
        return i < Stored ? QStringView(Fields[static_cast<std::size_t>(i)]) : QStringView();
    }
};

// Splits text into records: fields parted by the separator, a field in double quotes
// may hold the separator, line breaks and doubled quotes; a line ends with CR LF, LF
// or a lone CR. `onRecord` returns false to stop.
class TSplitter {
public:
    TSplitter(QChar separator, qsizetype keptFields, std::function<bool(const TRecord&)> onRecord)
        : m_separator(separator)
        , m_kept(keptFields)
        , m_onRecord(std::move(onRecord))
    { }

    bool Stopped() const { return m_stopped; }

    void Feed(QStringView text)
    {
        for (const QChar c : text) {
            if (m_stopped)
                return;
            step(c);
        }
    }

    void Finish()
    {
        if (m_stopped || !m_inRecord)
            return;
        if (m_state == TState::Quoted)
            m_record.Broken = true;
        endField();
        endRecord();
    }

private:
    enum class TState { FieldStart, Unquoted, Quoted, QuoteInQuoted, AfterQuote };

    void append(QChar c)
    {
        if (m_field.size() >= kCsvMaxFieldChars) {
            m_record.Broken = true;
            return;
        }
        m_field += c;
    }

    void endField()
    {
        const qsizetype index = m_record.Count++;
        if (!isBlank(m_field))
            m_record.LastFilled = index;
        if (index < m_kept) {
            if (static_cast<qsizetype>(m_record.Fields.size()) <= index)
                m_record.Fields.emplace_back();
            // Swapped, so that the buffers of one record serve the next.
            std::swap(m_record.Fields[static_cast<std::size_t>(index)], m_field);
            m_record.Stored = index + 1;
        }
        m_field.resize(0);
    }

    void endRecord()
    {
        m_inRecord = false;
        if (!m_onRecord(m_record))
            m_stopped = true;
    }

    void lineEnd(QChar c, bool insideQuotes)
    {
        ++m_line;
        m_afterCr = c == u'\r';
        m_crInsideQuotes = insideQuotes;
    }

    void step(QChar c)
    {
        if (m_afterCr) {
            m_afterCr = false;
            if (c == u'\n') {
                if (m_crInsideQuotes)
                    append(c);
                return;
            }
        }
        if (!m_inRecord) {
            m_inRecord = true;
            m_record.Stored = 0;
            m_record.Count = 0;
            m_record.LastFilled = -1;
            m_record.Line = m_line;
            m_record.Broken = false;
            m_record.StrayQuote = false;
            m_state = TState::FieldStart;
        }
        switch (m_state) {
        case TState::FieldStart:
            if (c == u'"') {
                m_state = TState::Quoted;
                return;
            }
            m_state = TState::Unquoted;
            [[fallthrough]];
        case TState::Unquoted:
            if (c == m_separator) {
                endField();
                m_state = TState::FieldStart;
            } else if (isLineEnd(c)) {
                endField();
                lineEnd(c, false);
                endRecord();
            } else {
                if (c == u'"')
                    m_record.StrayQuote = true;
                append(c);
            }
            return;
        case TState::Quoted:
            if (c == u'"') {
                m_state = TState::QuoteInQuoted;
                return;
            }
            // A line break inside quotes belongs to the field.
            if (isLineEnd(c))
                lineEnd(c, true);
            append(c);
            return;
        case TState::QuoteInQuoted:
            if (c == u'"') {
                append(c);
                m_state = TState::Quoted;
                return;
            }
            m_state = TState::AfterQuote;
            [[fallthrough]];
        case TState::AfterQuote:
            if (c == m_separator) {
                endField();
                m_state = TState::FieldStart;
            } else if (isLineEnd(c)) {
                endField();
                lineEnd(c, false);
                endRecord();
            } else if (!c.isSpace()) {
                m_record.Broken = true;
            }
            return;
        }
    }

    QChar m_separator;
    qsizetype m_kept;
    std::function<bool(const TRecord&)> m_onRecord;
    TRecord m_record;
    QString m_field;
    TState m_state = TState::FieldStart;
    int m_line = 1;
    bool m_inRecord = false;
    bool m_afterCr = false;
    bool m_crInsideQuotes = false;
    bool m_stopped = false;
};

// Digits after the decimal point; a number in "E" notation counts as four.
int decimalsOf(QStringView text)
{
    int digits = 0;
    bool afterPoint = false;
    for (const QChar c : text) {
        if (c == u'e' || c == u'E')
            return 4;
        if (c == u'.' || c == u',') {
            afterPoint = true;
            digits = 0;
        } else if (afterPoint) {
            if (c.isDigit())
                ++digits;
            else
                afterPoint = false;
        }
    }
    return digits;
}

// The strict number grammar (optional sign, digits with one decimal separator,
// optional exponent) over plain ASCII, without a regular expression per cell; other
// text goes the general way.
std::optional<double> parseNumber(QStringView text, QChar decimal)
{
    char buffer[64];
    const qsizetype n = text.size();
    if (n == 0 || n >= static_cast<qsizetype>(sizeof buffer))
        return ParseStrictNumber(text.toString());
    qsizetype i = 0;
    qsizetype out = 0;
    const auto digitsFrom = [&](qsizetype& at) {
        qsizetype count = 0;
        while (at < n && text[at] >= u'0' && text[at] <= u'9') {
            buffer[out++] = static_cast<char>(text[at++].unicode());
            ++count;
        }
        return count;
    };
    if (text[i] == u'+')
        ++i;
    else if (text[i] == u'-')
        buffer[out++] = static_cast<char>(text[i++].unicode());
    qsizetype mantissa = digitsFrom(i);
    if (i < n && text[i] == decimal) {
        buffer[out++] = '.';
        ++i;
        mantissa += digitsFrom(i);
    }
    if (mantissa == 0)
        return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        buffer[out++] = 'e';
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            buffer[out++] = static_cast<char>(text[i++].unicode());
        if (digitsFrom(i) == 0)
            return std::nullopt;
    }
    if (i != n) {
        for (qsizetype k = i; k < n; ++k)
            if (text[k].unicode() >= 0x80)
                return ParseStrictNumber(text.toString());
        return std::nullopt;
    }
    double value = 0;
    const std::from_chars_result r = std::from_chars(buffer, buffer + out, value);
    if (r.ec == std::errc::result_out_of_range)
        return ParseStrictNumber(QString::fromLatin1(buffer, out));
    if (r.ec != std::errc() || r.ptr != buffer + out || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A comma between the digits of a number, where the comma does not part the fields.
bool isCommaNumber(QStringView field)
{
    static const QRegularExpression commaNumber(QStringLiteral("^\\s*[+-]?\\d*,\\d+([eE][+-]?\\d+)?\\s*$"));
    return field.contains(u',') && commaNumber.match(field).hasMatch();
}

// Whether a field reads as a number with either decimal mark.
bool looksNumeric(QStringView field)
{
    const QString text = cleaned(field);
    return !text.isEmpty() && (parseNumber(text, u'.') || parseNumber(text, u','));
}

// The separator of the text: the one of ",", ";" and TAB that parts the first lines
// into the same number of fields (no line more than the first), quotes closed where
// they should be; "," when none does. Among those, one that leaves no quote inside a
// field goes first: a name in quotes holding commas, "t;"p, kPa"", parted at the
// commas leaves its quotes in the middle of fields. Then the most fields win, and
// then the most fields below the first line that read as numbers: a header x,y;z
// over the line 1,5;2 parts into two fields at either, but only the semicolons give
// two numbers.
QChar guessSeparator(const QString& sample, bool cut)
{
    QChar best = u',';
    bool bestClean = false;
    qsizetype bestFields = 1;
    qsizetype bestNumbers = -1;
    for (const QChar separator : {u',', u';', u'\t'}) {
        struct TLine {
            qsizetype width;
            qsizetype numbers;
            bool broken;
            bool stray;
        };
        std::vector<TLine> lines;
        TSplitter splitter(separator, kCsvMaxColumns, [&](const TRecord& record) {
            qsizetype numbers = 0;
            for (qsizetype f = 0; f < record.Stored; ++f)
                numbers += looksNumeric(record.Field(f)) ? 1 : 0;
            lines.push_back({record.LastFilled + 1, numbers, record.Broken, record.StrayQuote});
            return true;
        });
        splitter.Feed(sample);
        splitter.Finish();
        // The last record of a cut sample may be cut itself.
        if (cut && !lines.empty())
            lines.pop_back();
        qsizetype fields = -1;
        qsizetype numbers = 0;
        bool even = true;
        bool clean = true;
        int seen = 0;
        for (const TLine& line : lines) {
            // A quote this separator leaves open or follows with text is not how the
            // file was written.
            if (line.broken)
                even = false;
            if (line.stray)
                clean = false;
            if (line.width == 0)
                continue;
            if (fields < 0)
                fields = line.width;
            else if (line.width > fields)
                even = false;
            else
                numbers += line.numbers;
            if (++seen >= kSeparatorSampleLines)
                break;
        }
        if (!even || fields <= 1)
            continue;
        if (std::tie(clean, fields, numbers) > std::tie(bestClean, bestFields, bestNumbers)) {
            best = separator;
            bestClean = clean;
            bestFields = fields;
            bestNumbers = numbers;
        }
    }
    return best;
}

class TCsvReader {
public:
    explicit TCsvReader(ITextPieces& pieces)
        : m_pieces(pieces)
    { }

    TCsvReadResult Read()
    {
        // Passes: an optional look for decimal commas, then the table.
        QString sample;
        bool cut = false;
        for (QString piece; sample.size() <= kSeparatorSampleChars && m_pieces.Next(piece);)
            sample += piece;
        if (sample.size() > kSeparatorSampleChars) {
            sample.truncate(kSeparatorSampleChars);
            cut = true;
        }
        m_result.Separator = guessSeparator(sample, cut);
        sample = QString();
        m_passes = m_result.Separator != u',' ? 2 : 1;
        if (m_passes == 2) {
            bool found = false;
            run(kCsvMaxColumns + 1, [&](const TRecord& record) {
                for (qsizetype f = 0; f < record.Stored && !found; ++f)
                    found = isCommaNumber(record.Field(f));
                return !found;
            });
            m_result.DecimalComma = found;
            ++m_pass;
        }
        m_decimal = m_result.DecimalComma ? u',' : u'.';
        run(kCsvMaxColumns + 1, [this](const TRecord& record) { return take(record); });
        return finish();
    }

private:
    template <typename OnRecord>
    void run(qsizetype kept, OnRecord onRecord)
    {
        m_pieces.Rewind();
        TSplitter splitter(m_result.Separator, kept, onRecord);
        QString piece;
        const qint64 total = std::max<qint64>(1, m_pieces.Total()) * m_passes;
        const qint64 before = m_pieces.Total() * m_pass;
        while (!splitter.Stopped() && m_pieces.Next(piece)) {
            WorkPoint(before + m_pieces.Done(), total);
            splitter.Feed(piece);
        }
        splitter.Finish();
    }

    std::optional<double> number(QStringView field) const
    {
        // One decimal separator per file: the other one is no number.
        if (field.contains(m_result.DecimalComma ? u'.' : u','))
            return std::nullopt;
        return parseNumber(field, m_decimal);
    }

    bool stop(TCsvReadResult::TProblem problem)
    {
        m_result.Problem = problem;
        m_stopped = true;
        return false;
    }

    bool take(const TRecord& record)
    {
        if (!m_headerSeen)
            return takeHeader(record);
        if (!record.Broken && record.LastFilled < 0)
            return true;
        bool bad = record.Broken || record.LastFilled >= m_width;
        for (qsizetype f = 0; f < m_width && f < record.Stored && !bad; ++f) {
            const QStringView raw = record.Field(f);
            if (isBlank(raw)) {
                m_values[static_cast<std::size_t>(f)] = std::numeric_limits<double>::quiet_NaN();
                m_decimals[static_cast<std::size_t>(f)] = 0;
                continue;
            }
            const QString text = cleaned(raw);
            const std::optional<double> value = number(text);
            if (!value) {
                bad = true;
                break;
            }
            m_values[static_cast<std::size_t>(f)] = *value;
            m_decimals[static_cast<std::size_t>(f)] = decimalsOf(text);
        }
        if (bad) {
            m_result.BadLines.push_back(record.Line);
            return true;
        }
        if (!m_result.BadLines.empty())
            return true;
        TCsvTable& table = m_result.Table;
        if (table.RowCount() >= kCsvMaxRows)
            return stop(TCsvReadResult::TProblem::TooManyRows);
        for (qsizetype c = 0; c < m_width; ++c) {
            TCsvColumn& column = table.Columns[static_cast<std::size_t>(c)];
            const bool given = c < record.Stored && !isBlank(record.Field(c));
            column.Values.push_back(given ? m_values[static_cast<std::size_t>(c)]
                                          : std::numeric_limits<double>::quiet_NaN());
            if (given)
                column.Decimals = std::max(column.Decimals, m_decimals[static_cast<std::size_t>(c)]);
        }
        table.Lines.push_back(record.Line);
        return true;
    }

    bool takeHeader(const TRecord& record)
    {
        if (!record.Broken && record.LastFilled < 0)
            return true;
        m_headerSeen = true;
        if (record.Broken)
            return stop(TCsvReadResult::TProblem::NoHeader);
        // Trailing separators name no column.
        m_width = record.LastFilled + 1;
        if (m_width > kCsvMaxColumns)
            return stop(TCsvReadResult::TProblem::TooManyColumns);
        m_values.assign(static_cast<std::size_t>(m_width), 0.0);
        m_decimals.assign(static_cast<std::size_t>(m_width), 0);
        TCsvTable& table = m_result.Table;
        // A first line of numbers alone is data: the columns get names of their own.
        bool numbersOnly = m_width > 0;
        for (qsizetype f = 0; f < m_width && numbersOnly; ++f)
            if (!isBlank(record.Field(f)) && !number(cleaned(record.Field(f))))
                numbersOnly = false;
        if (numbersOnly) {
            m_result.HeaderMade = true;
            for (qsizetype c = 0; c < m_width; ++c) {
                TCsvColumn column;
                column.Name = QStringLiteral("C") + QString::number(c + 1);
                table.Columns.push_back(std::move(column));
            }
            return take(record);
        }
        for (qsizetype f = 0; f < m_width; ++f) {
            TCsvColumn column;
            SplitCsvHeader(record.Field(f).toString(), column.Name, column.Unit);
            if (column.Name.isEmpty()) {
                table = {};
                return stop(TCsvReadResult::TProblem::NoHeader);
            }
            table.Columns.push_back(std::move(column));
        }
        return true;
    }

    TCsvReadResult finish()
    {
        if (m_stopped) {
            m_result.Table = {};
            m_result.BadLines.clear();
            return std::move(m_result);
        }
        if (!m_headerSeen) {
            m_result.Problem = TCsvReadResult::TProblem::NoHeader;
        } else if (!m_result.BadLines.empty()) {
            m_result.Problem = TCsvReadResult::TProblem::BadRows;
            m_result.Table = {};
        } else if (m_result.Table.RowCount() == 0) {
            m_result.Problem = TCsvReadResult::TProblem::NoRows;
        }
        return std::move(m_result);
    }

    ITextPieces& m_pieces;
    TCsvReadResult m_result;
    QChar m_decimal = u'.';
    int m_passes = 1;
    int m_pass = 0;
    bool m_headerSeen = false;
    bool m_stopped = false;
    qsizetype m_width = 0;
    std::vector<double> m_values;
    std::vector<int> m_decimals;
};

TCsvReadResult tooLarge()
{
    TCsvReadResult result;
    result.Problem = TCsvReadResult::TProblem::TooLarge;
    return result;
}

// The start of a file, cut after its last whole line when there is more, so that no
// character is cut in two for the encoding guess.
QByteArray guessSample(const QByteArray& start, bool more)
{
    if (!more)
        return start;
    qsizetype end = start.lastIndexOf('\n');
    if (end < 0)
        return start;
    ++end;
    // UTF-16 little-endian: the line feed's zero byte.
    if (end < start.size() && start[end] == '\0')
        ++end;
    return start.left(end);
}

} // namespace

void SplitCsvHeader(const QString& field, QString& name, QString& unit)
{
    // The unit is the last bracketed part; a name may hold brackets of its own.
    static const QRegularExpression pattern(
        QStringLiteral("^(.*?)\\s*(?:\\(([^()]*)\\)|\\[([^\\[\\]]*)\\]|（([^（）]*)）)\\s*$"));
    QString text = cleaned(field);
    // The writer puts an apostrophe before a name a spreadsheet would run as a formula.
    if (text.size() > 1 && text[0] == u'\'' && SpreadsheetText(text.mid(1)) != text.mid(1))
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

TTextGuess GuessCsvEncoding(const QByteArray& start, bool more)
{
    return GuessTextEncoding(guessSample(start, more));
}

TCsvReadResult ReadCsvTable(const QByteArray& bytes)
{
    if (bytes.size() > kCsvMaxBytes)
        return tooLarge();
    const TTextGuess guess = GuessCsvEncoding(bytes.left(kGuessBytes), bytes.size() > kGuessBytes);
    return ReadCsvBytes(bytes, guess.Encoding);
}

TCsvReadResult ReadCsvBytes(const QByteArray& bytes, const QByteArray& encoding)
{
    if (bytes.size() > kCsvMaxBytes)
        return tooLarge();
    TDecodedPieces pieces([&bytes](qint64 at, qint64 max) { return bytes.mid(at, max); }, bytes.size(), encoding);
    return TCsvReader(pieces).Read();
}

TCsvReadResult ReadCsvText(const QString& text)
{
    if (text.size() > kCsvMaxBytes)
        return tooLarge();
    TStringPieces pieces(text);
    return TCsvReader(pieces).Read();
}

TCsvReadResult ReadCsvFile(const QString& path, const QByteArray& encoding, bool* opened)
{
    QFile file(path);
    const bool ok = file.open(QIODevice::ReadOnly);
    if (opened)
        *opened = ok;
    if (!ok)
        return {};
    if (file.size() > kCsvMaxBytes)
        return tooLarge();
    TDecodedPieces pieces(
        [&file](qint64 at, qint64 max) {
            if (file.pos() != at && !file.seek(at))
                return QByteArray();
            return file.read(max);
        },
        file.size(), encoding);
    return TCsvReader(pieces).Read();
}

} // namespace qlx
