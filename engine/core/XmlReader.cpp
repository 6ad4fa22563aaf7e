// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Loading has two parsers that must build the same tree, so they and the builder they share sit together here.
#include "XmlReader.h"

#include "IByteSource.h"
#include "TWorkProgress.h"
#include "XmlInternal.h"
#include "base/TextCodec.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qlx {

namespace {

using xmlinternal::isAscii;
using xmlinternal::isXmlControl;
using xmlinternal::kEscapeBlock;

// Our files nest six levels deep; anything far deeper is not a workbook and would
// only cost stack when the tree is written or freed.
constexpr int kMaxDepth = 256;

// Element text as the parser delivers it: characters up to U+00FF are the bytes of the
// code-page text (the file is Latin-1 and byte references decode to those
// characters); anything above came as a Unicode reference.
QString decodeValue(const QString& raw, const QString& codePage)
{
    if (isAscii(raw))
        return raw;
    QString result;
    QByteArray bytes;
    auto flush = [&] {
        if (!bytes.isEmpty()) {
            result += DecodeCodePage(bytes, codePage);
            bytes.clear();
        }
    };
    for (const QChar c : raw) {
        const char16_t u = c.unicode();
        if (u <= 0xFF) {
            bytes += static_cast<char>(u);
            continue;
        }
        flush();
        if (u >= kEscapeBlock && u <= kEscapeBlock + 0xFF)
            result += QChar(static_cast<char16_t>(u - kEscapeBlock));
        else
            result += c;
    }
    flush();
    return result;
}

[[noreturn]] void throwTooLong(const QString& where)
{
    QString text = QStringLiteral("a text, tag or attribute is longer than %1 bytes").arg(kMaxXmlTextBytes);
    if (!where.isEmpty())
        text = where + QStringLiteral(": ") + text;
    throw EXmlTooLarge(text);
}

// Parsers report how far they are, and learn of a Cancel, every so many tags.
constexpr unsigned kProgressEvery = 4096;

[[noreturn]] void throwParseError(const QString& where, const QXmlStreamReader& reader, const QString& message)
{
    QString text =
        QStringLiteral("%1 (line %2, column %3)").arg(message).arg(reader.lineNumber()).arg(reader.columnNumber());
    if (!where.isEmpty())
        text = where + QStringLiteral(": ") + text;
    throw EXmlError(text.toStdString());
}

// The children of one element, read as records (TXML::SetRecordReader).
class TRecordCapture {
public:
    TRecordCapture(const QString& codePage, IXmlRecordReader* reader)
        : m_codePage(codePage)
        , m_reader(reader)
    { }

    bool Active() const { return m_element != nullptr; }
    // Depth below the captured element of what is open now.
    int Inner() const { return m_inner; }

    void Enter(TXmlElement* element)
    {
        m_element = element;
        m_inner = 0;
        m_hasRecords = false;
    }
    bool HasRecords() const { return m_hasRecords; }
    bool TakesKeyValues() const { return m_reader->TakesKeyValues(); }
    // A whole record the quick parser read as its two numbers.
    void KeyValue(qint64 key, double value)
    {
        m_hasRecords = true;
        m_reader->KeyValue(*m_element, key, value);
    }

    void Start(const QString& name)
    {
        ++m_inner;
        if (m_inner == 1) {
            m_hasRecords = true;
            m_record.Name = name;
            m_record.Text.resize(0);
            m_record.FieldCount = 0;
            m_recordHasFields = false;
        } else if (m_inner == 2) {
            m_recordHasFields = true;
            m_record.Text.resize(0);
            if (static_cast<int>(m_record.Fields.size()) <= m_record.FieldCount)
                m_record.Fields.emplace_back();
            TXmlRecord::Field& field = m_record.Fields[static_cast<std::size_t>(m_record.FieldCount++)];
            field.Name = name;
            field.Text.resize(0);
            m_fieldHasChildren = false;
        } else if (m_inner == 3) {
            m_fieldHasChildren = true;
            m_record.Fields[static_cast<std::size_t>(m_record.FieldCount - 1)].Text.resize(0);
        }
    }

    bool WantsText() const { return (m_inner == 1 && !m_recordHasFields) || (m_inner == 2 && !m_fieldHasChildren); }

    void Characters(QStringView text)
    {
        QString* target = nullptr;
        if (m_inner == 1 && !m_recordHasFields)
            target = &m_record.Text;
        else if (m_inner == 2 && !m_fieldHasChildren)
            target = &m_record.Fields[static_cast<std::size_t>(m_record.FieldCount - 1)].Text;
        if (!target)
            return;
        if (target->size() + text.size() > kMaxXmlTextBytes)
            throw EXmlTooLarge(QStringLiteral("a record's text is longer than %1 characters").arg(kMaxXmlTextBytes));
        *target += text;
    }

    // False when the captured element itself ends.
    bool End()
    {
        if (m_inner == 0) {
            m_element = nullptr;
            return false;
        }
        if (m_inner == 2) {
            QString& text = m_record.Fields[static_cast<std::size_t>(m_record.FieldCount - 1)].Text;
            text = decodeValue(text, m_codePage);
        } else if (m_inner == 1) {
            if (!m_recordHasFields)
                m_record.Text = decodeValue(m_record.Text, m_codePage);
            m_reader->Record(*m_element, m_record);
        }
        --m_inner;
        return true;
    }

private:
    const QString& m_codePage;
    IXmlRecordReader* m_reader;
    TXmlElement* m_element = nullptr;
    int m_inner = 0;
    bool m_hasRecords = false;
    bool m_recordHasFields = false;
    bool m_fieldHasChildren = false;
    TXmlRecord m_record;
};

// Builds the element tree from the parser's events: start tags, end tags and text.
class TDocumentBuilder {
public:
    TDocumentBuilder(const QString& codePage, const QStringList& recordPath, IXmlRecordReader* reader)
        : m_codePage(codePage)
        , m_recordPath(recordPath)
        , m_capture(codePage, reader)
        , m_reader(reader)
    {
        if (m_reader)
            m_reader->BeginParse();
    }

    // Open elements, the captured records' levels included.
    int Depth() const { return static_cast<int>(m_rawTexts.size()) + m_capture.Inner(); }
    bool HasRoot() const { return m_root != nullptr; }
    // The document has ended once its root is closed.
    bool Complete() const { return m_root && !m_current; }
    std::unique_ptr<TXmlElement> TakeRoot() { return std::move(m_root); }

    // `name` is the name as written (Latin-1).
    void Start(QStringView name)
    {
        const QString lowered = sharedName(name);
        if (m_capture.Active()) {
            if (m_capture.Inner() == 0)
                m_rawTexts.back().clear();
            m_capture.Start(lowered);
            return;
        }
        if (!m_current) {
            m_root = std::make_unique<TXmlElement>(lowered);
            m_current = m_root.get();
        } else {
            m_current = m_current->AddChild(lowered);
            m_rawTexts.back().clear();
            m_path.append(lowered);
            if (m_reader && m_path == m_recordPath)
                m_capture.Enter(m_current);
        }
        m_rawTexts.emplace_back();
    }

    void End()
    {
        if (m_capture.Active() && m_capture.End())
            return;
        if (!m_current)
            return;
        if (m_current->ChildCount() == 0 && !m_capture.HasRecords())
            m_current->SetText(decodeValue(m_rawTexts.back(), m_codePage));
        m_rawTexts.pop_back();
        if (m_current != m_root.get())
            m_path.removeLast();
        m_current = m_current->Parent();
        m_capture.Enter(nullptr);
    }

    // Whether the next tag would begin a record that the reader takes as two numbers.
    bool AtKeyValueRecord() const
    {
        return m_capture.Active() && m_capture.Inner() == 0 && m_capture.TakesKeyValues() && Depth() + 2 < kMaxDepth;
    }
    // Such a record, read whole: what Start, Text and End of its tags would give.
    void KeyValueRecord(qint64 key, double value)
    {
        if (!m_rawTexts.back().isEmpty())
            m_rawTexts.back().clear();
        m_capture.KeyValue(key, value);
    }

    // Whether text at this point is kept (an element's own value, not the space
    // between children); the parser may skip building text that is not.
    bool WantsText() const
    {
        if (m_capture.Active() && m_capture.Inner() > 0)
            return m_capture.WantsText();
        return m_current && m_current->ChildCount() == 0 && !m_capture.HasRecords();
    }

    void Text(QStringView text)
    {
        if (m_capture.Active() && m_capture.Inner() > 0) {
            m_capture.Characters(text);
        } else if (WantsText()) {
            // Text in pieces (sections of character data) adds up to the same limit.
            if (m_rawTexts.back().size() + text.size() > kMaxXmlTextBytes)
                throw EXmlTooLarge(
                    QStringLiteral("an element's text is longer than %1 characters").arg(kMaxXmlTextBytes));
            m_rawTexts.back() += text;
        }
    }

private:
    // Names seen so far (as written, lower-cased), so that the many elements of one
    // name share one string.
    QString sharedName(QStringView name)
    {
        const auto seen =
            std::find_if(m_names.rbegin(), m_names.rend(), [name](const auto& names) { return names.first == name; });
        if (seen != m_names.rend())
            return seen->second;
        const QString written = name.toString();
        m_names.emplace_back(written, XmlLowerName(written));
        if (m_names.size() > 64)
            m_names.erase(m_names.begin());
        return m_names.back().second;
    }

    const QString& m_codePage;
    const QStringList& m_recordPath;
    TRecordCapture m_capture;
    IXmlRecordReader* m_reader;
    std::unique_ptr<TXmlElement> m_root;
    TXmlElement* m_current = nullptr;
    // The text of each open element; only an element without children keeps its text,
    // so the whitespace between children is not gathered.
    std::vector<QString> m_rawTexts;
    // Names of the open elements below the root.
    QStringList m_path;
    std::vector<std::pair<QString, QString>> m_names;
};

// The body of a reference between "&" and ";" that names a number below 1:
// "#0", "#x00", "#-5".
bool IsNonPositiveReference(std::string_view body)
{
    if (body.size() < 2 || body[0] != '#')
        return false;
    std::string_view digits = body.substr(1);
    const bool hex = digits[0] == 'x';
    if (hex)
        digits.remove_prefix(1);
    const bool negative = !hex && !digits.empty() && digits[0] == '-';
    if (negative)
        digits.remove_prefix(1);
    if (digits.empty())
        return false;
    bool allZero = true;
    for (const char c : digits) {
        const bool digit = c >= '0' && c <= '9';
        const bool hexDigit = hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
        if (!digit && !hexDigit)
            return false;
        allZero = allZero && c == '0';
    }
    return negative || allZero;
}

// The document with the "&" of every reference to a number below 1 written as
// "&amp;", outside comments, CDATA sections and processing instructions, so that the
// general parser keeps such a reference as text as the quick one does.
QByteArray escapeNonPositiveReferences(const QByteArray& data)
{
    if (!data.contains("&#"))
        return data;
    QByteArray out;
    const char* p = data.constData();
    const char* const end = p + data.size();
    const char* copied = p;
    auto skipTo = [&](const char* from, std::string_view terminator) {
        const auto found = std::search(from, end, terminator.begin(), terminator.end());
        return found == end ? end : found + terminator.size();
    };
    auto startsWith = [&](const char* at, std::string_view text) {
        return end - at >= static_cast<qsizetype>(text.size()) && std::memcmp(at, text.data(), text.size()) == 0;
    };
    while (p < end) {
        if (*p == '<') {
            if (startsWith(p, "<!--"))
                p = skipTo(p + 4, "-->");
            else if (startsWith(p, "<![CDATA["))
                p = skipTo(p + 9, "]]>");
            else if (startsWith(p, "<?"))
                p = skipTo(p + 2, "?>");
            else
                ++p;
            continue;
        }
        if (*p == '&' && p + 1 < end && p[1] == '#') {
            const char* semicolon = static_cast<const char*>(
                std::memchr(p, ';', static_cast<std::size_t>(std::min<qsizetype>(end - p, 12))));
            if (semicolon &&
                IsNonPositiveReference(std::string_view(p + 1, static_cast<std::size_t>(semicolon - p - 1)))) {
                out.append(copied, p - copied);
                out += "&amp;";
                copied = p + 1;
                p = semicolon + 1;
                continue;
            }
        }
        ++p;
    }
    if (copied == data.constData())
        return data;
    out.append(copied, end - copied);
    return out;
}

// Whether nothing but white space follows the document's last markup. The general
// parser's decoder keeps an incomplete character at the very end to itself instead of
// reporting it, so a document followed by a stray lead byte would read as if the byte
// were not there, while the same byte anywhere else is an error. Every well-formed
// document ends in ">" and white space, in whatever encoding it is written.
bool endsInMarkupAndSpace(const QByteArray& data)
{
    const auto byte = [&](qsizetype i) { return i < data.size() ? static_cast<unsigned char>(data[i]) : 0x100; };
    // The width and byte order of the document's characters, from its first bytes: a
    // byte-order mark or a "<" in one of the wide forms; anything else is a form
    // whose markup and spaces are single bytes.
    int width = 1;
    bool bigEndian = false;
    if ((byte(0) == 0 && byte(1) == 0 && byte(2) == 0xFE && byte(3) == 0xFF) ||
        (byte(0) == 0 && byte(1) == 0 && byte(2) == 0 && byte(3) == '<')) {
        width = 4;
        bigEndian = true;
    } else if ((byte(0) == 0xFF && byte(1) == 0xFE && byte(2) == 0 && byte(3) == 0) ||
               (byte(0) == '<' && byte(1) == 0 && byte(2) == 0 && byte(3) == 0)) {
        width = 4;
    } else if ((byte(0) == 0xFE && byte(1) == 0xFF) || (byte(0) == 0 && byte(1) == '<')) {
        width = 2;
        bigEndian = true;
    } else if ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == '<' && byte(1) == 0)) {
        width = 2;
    }
    if (data.size() % width != 0)
        return false;
    for (qsizetype at = data.size() - width; at >= 0; at -= width) {
        char32_t code = 0;
        for (int i = 0; i < width; ++i)
            code |= static_cast<char32_t>(byte(at + i)) << (8 * (bigEndian ? width - 1 - i : i));
        if (code == '>')
            return true;
        if (code != ' ' && code != '\t' && code != '\r' && code != '\n')
            return false;
    }
    return false;
}

// The general parser: any well-formed document, errors with their place.
std::unique_ptr<TXmlElement> parseWithQt(const QByteArray& data, const QString& codePage, const QString& where,
                                         const QStringList& recordPath, IXmlRecordReader* recordReader)
{
    QXmlStreamReader reader(escapeNonPositiveReferences(data));
    reader.setNamespaceProcessing(false);
    TDocumentBuilder builder(codePage, recordPath, recordReader);

    unsigned tokens = 0;
    while (!reader.atEnd()) {
        if (++tokens % kProgressEvery == 0)
            WorkPoint(reader.characterOffset(), data.size());
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // Neither internal entities nor external subsets belong in a workbook.
            throwParseError(where, reader, QStringLiteral("document type declarations are not accepted"));
        case QXmlStreamReader::EntityReference:
            throwParseError(where, reader,
                            QStringLiteral("unresolved entity reference '%1'").arg(reader.name().toString()));
        case QXmlStreamReader::StartElement: {
            if (builder.Depth() >= kMaxDepth)
                throwParseError(where, reader, QStringLiteral("elements nested too deeply"));
            const QStringView name = reader.qualifiedName();
            // The file is Latin-1: a name we could not write back is no workbook name.
            for (const QChar c : name)
                if (c.unicode() > 0xFF)
                    throwParseError(where, reader,
                                    QStringLiteral("element name '%1' is not Latin-1").arg(name.toString()));
            builder.Start(name);
            break;
        }
        case QXmlStreamReader::EndElement:
            builder.End();
            break;
        case QXmlStreamReader::Characters:
            builder.Text(reader.text());
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        throwParseError(where, reader, reader.errorString());
    if (!builder.HasRoot())
        throwParseError(where, reader, QStringLiteral("no root element"));
    if (!endsInMarkupAndSpace(data))
        throwParseError(where, reader, QStringLiteral("extra content at the end of the document"));
    return builder.TakeRoot();
}

// The quick parser for documents in exactly the form this program writes: our
// declaration, elements without attributes, the five named entities and character
// references. Anything else (comments, attributes, another encoding, a malformed
// part) makes it give up with null, and the general parser reads the document.
// It reads a whole document in place, or one that arrives in pieces: then it reads
// each piece where it lies and copies only what straddles two pieces (a few
// kilobytes, or a long text whole), so that a tag, a text or a row is always in one
// window of bytes.
class TFastParser {
public:
    TFastParser(const QByteArray& data, TDocumentBuilder& builder)
        : m_begin(data.constData())
        , m_p(data.constData())
        , m_end(data.constData() + data.size())
        , m_builder(builder)
    { }
    TFastParser(IByteSource& source, TDocumentBuilder& builder)
        : m_builder(builder)
        , m_source(&source)
        , m_final(false)
    { }

    bool Parse()
    {
        constexpr qsizetype prologSize = sizeof xmlinternal::kDeclaration - 1;
        if (!ready(kLookAhead) || m_end - m_p < prologSize ||
            std::memcmp(m_p, xmlinternal::kDeclaration, prologSize) != 0)
            return false;
        m_p += prologSize;
        if (!skipSpaceAcross())
            return false;
        if (m_p >= m_end || *m_p != '<')
            return false;
        unsigned tags = 0;
        for (;;) {
            if (!ready(kLookAhead))
                return false;
            if (m_p >= m_end)
                break;
            if (*m_p == '<') {
                if (m_builder.AtKeyValueRecord() && keyValueRecords())
                    continue;
                if (++tags % kProgressEvery == 0)
                    progress(m_p);
                if (!tag())
                    return false;
                if (m_builder.Complete())
                    break;
            } else if (!text()) {
                return false;
            }
        }
        if (!skipSpaceAcross())
            return false;
        return m_p == m_end && m_final && !m_failed && m_builder.Complete();
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
    static bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

    // What a piece must still hold ahead of a tag or a row before it is read: any tag
    // or row of ours is far shorter, and one that is not gives the general parser the
    // document, which reads it the same.
    static constexpr std::size_t kLookAhead = 4096;
    // Pieces with a stretch between two tags longer than this (a large picture, or a
    // hostile text) are left to the whole-document reader: it measures the stretch
    // against the limit, and a package is checked against its own limits before that
    // reader holds any of it, so that what it refuses costs little memory.
    static constexpr std::size_t kLongestStretch = std::size_t(4) << 20;

    void progress(const char* at) const
    {
        // Pieces arriving report how far they are themselves.
        if (!m_source)
            WorkPoint(at - m_begin, m_end - m_begin);
    }

    // At least `need` bytes ahead of m_p, or every byte left; false when a piece
    // arriving cannot be read this way (the document is too large for it).
    bool ready(std::size_t need)
    {
        if (!m_stitching && (static_cast<std::size_t>(m_end - m_p) >= need || m_final))
            return true;
        return refill(need);
    }

    bool refill(std::size_t need)
    {
        leaveStitch();
        while (!m_failed && static_cast<std::size_t>(m_end - m_p) < need && !m_final)
            grow(need);
        return !m_failed;
    }

    // Back into the piece itself once the bytes copied from before it are read.
    void leaveStitch()
    {
        if (!m_stitching || static_cast<std::size_t>(m_p - m_begin) < m_stitchPrefix)
            return;
        const std::size_t offset = static_cast<std::size_t>(m_p - m_begin) - m_stitchPrefix;
        m_stitching = false;
        m_begin = m_piece.data();
        m_end = m_begin + m_piece.size();
        m_p = m_begin + offset;
        m_final = m_sourceDone;
    }

    // The bytes ahead of m_p copied, with more of the pieces behind them, into the
    // stitch, which m_p then reads. Gives up (m_failed) on a document too large for it.
    void grow(std::size_t need)
    {
        leaveStitch();
        if (!m_stitching) {
            m_stitch.assign(m_p, m_end);
            m_stitchPrefix = m_stitch.size();
            m_pieceUsed = m_piece.size();
            m_stitching = true;
        } else {
            const auto consumed = static_cast<std::size_t>(m_p - m_begin);
            m_stitch.erase(m_stitch.begin(), m_stitch.begin() + static_cast<std::ptrdiff_t>(consumed));
            m_stitchPrefix -= std::min(consumed, m_stitchPrefix);
        }
        if (m_pieceUsed == m_piece.size() && !m_sourceDone) {
            m_piece = m_source->Next();
            m_pieceUsed = 0;
            m_stitchPrefix = m_stitch.size();
            m_streamed += static_cast<qint64>(m_piece.size());
            m_sourceDone = m_piece.empty();
        }
        const std::size_t have = m_stitch.size();
        const std::size_t take =
            std::min(m_piece.size() - m_pieceUsed, std::max(need > have ? need - have : 0, kLookAhead));
        m_stitch.insert(m_stitch.end(), m_piece.data() + m_pieceUsed, m_piece.data() + m_pieceUsed + take);
        m_pieceUsed += take;
        m_begin = m_stitch.data();
        m_p = m_begin;
        m_end = m_begin + m_stitch.size();
        m_final = m_sourceDone && m_pieceUsed == m_piece.size();
        if (m_streamed > kMaxXmlBytes || m_stitch.size() > kLongestStretch + kLookAhead)
            m_failed = true;
    }

    // Space up to the next markup, however many pieces it takes; false when it is
    // longer than any the whole-document reader accepts.
    bool skipSpaceAcross()
    {
        std::size_t skipped = 0;
        for (;;) {
            const char* const from = m_p;
            skipSpace();
            skipped += static_cast<std::size_t>(m_p - from);
            if (m_source && skipped > kLongestStretch)
                return false;
            if (m_p < m_end || m_final)
                return true;
            if (!refill(1))
                return false;
        }
    }

    // The first "<" at or after `from` bytes ahead of m_p, the window grown as far as
    // needed; null when the text runs to the end of the document, or when it is
    // longer than `ok` allows (then `ok` is false).
    const char* nextMarkup(std::size_t from, bool& ok)
    {
        ok = true;
        for (;;) {
            const auto left = static_cast<std::size_t>(m_end - m_p);
            if (const void* found = std::memchr(m_p + from, '<', left - from))
                return static_cast<const char*>(found);
            if (m_final)
                return nullptr;
            from = left;
            if (from <= kLongestStretch)
                grow(from + (std::size_t(1) << 20));
            if (from > kLongestStretch || m_failed) {
                ok = false;
                return nullptr;
            }
        }
    }

    void skipSpace()
    {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
    }

    // "<name>", "<name/>" or "</name>".
    bool tag()
    {
        ++m_p;
        const bool closing = m_p < m_end && *m_p == '/';
        if (closing)
            ++m_p;
        const char* name = m_p;
        if (m_p >= m_end || !isNameStart(*m_p))
            return false;
        while (m_p < m_end && isNameChar(*m_p))
            ++m_p;
        const qsizetype length = m_p - name;
        if (m_p >= m_end)
            return false;
        if (closing) {
            if (*m_p != '>' || m_open.empty())
                return false;
            const std::string& open = m_open.back();
            if (open.size() != static_cast<std::size_t>(length) || std::memcmp(open.data(), name, open.size()) != 0)
                return false;
            ++m_p;
            m_open.pop_back();
            m_builder.End();
            return true;
        }
        bool empty = false;
        if (*m_p == '/') {
            ++m_p;
            empty = true;
            if (m_p >= m_end)
                return false;
        }
        if (*m_p != '>')
            return false;
        ++m_p;
        if (m_builder.Depth() >= kMaxDepth)
            return false;
        m_nameBuffer.resize(length);
        for (qsizetype i = 0; i < length; ++i)
            m_nameBuffer[i] = QChar(static_cast<char16_t>(static_cast<unsigned char>(name[i])));
        m_builder.Start(m_nameBuffer);
        if (empty)
            m_builder.End();
        else
            m_open.emplace_back(name, static_cast<std::size_t>(length));
        return true;
    }

    static void skipSpace(const char*& p, const char* end)
    {
        while (p < end && isSpace(*p))
            ++p;
    }
    static bool literal(const char*& p, const char* end, std::string_view text)
    {
        if (static_cast<std::size_t>(end - p) < text.size() || std::memcmp(p, text.data(), text.size()) != 0)
            return false;
        p += text.size();
        return true;
    }

    // Records in the form a column's rows are written in, read straight into their
    // numbers; the first record in any other form (an entity, a field more or
    // missing, a number spelt otherwise) is left to tag() and text(), which give
    // the same records the long way. Whether any was read.
    bool keyValueRecords()
    {
        bool any = false;
        unsigned records = 0;
        qint64 key = 0;
        double value = 0.0;
        while (ready(kLookAhead)) {
            const char* p = m_p;
            if (!keyValueRecord(p, key, value))
                break;
            m_p = p;
            any = true;
            m_builder.KeyValueRecord(key, value);
            if (++records % kProgressEvery == 0)
                progress(p);
        }
        return any;
    }

    // "<r><key>digits</key><value>number</value></r>", spaces between the tags and
    // after the record allowed; `p` ends up behind them.
    bool keyValueRecord(const char*& p, qint64& key, double& value) const
    {
        const char* const end = m_end;
        if (!literal(p, end, "<"))
            return false;
        const char* const name = p;
        if (p >= end || !isNameStart(*p))
            return false;
        while (p < end && isNameChar(*p))
            ++p;
        const auto nameLength = static_cast<std::size_t>(p - name);
        if (!literal(p, end, ">"))
            return false;
        skipSpace(p, end);
        if (!literal(p, end, "<key>"))
            return false;
        qint64 digits = 0;
        const char* const firstDigit = p;
        while (p < end && *p >= '0' && *p <= '9' && p - firstDigit < 18)
            digits = digits * 10 + (*p++ - '0');
        if (p == firstDigit || !literal(p, end, "</key>"))
            return false;
        skipSpace(p, end);
        if (!literal(p, end, "<value>"))
            return false;
        // A number's text is short: a long one is left to the general path.
        constexpr std::ptrdiff_t kLongestNumber = 64;
        const char* const text = p;
        const char* const stop =
            static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(std::min(end - p, kLongestNumber))));
        if (!stop || !ParseXmlFloatChars(text, stop - text, &value))
            return false;
        p = stop;
        if (!literal(p, end, "</value>"))
            return false;
        skipSpace(p, end);
        if (!literal(p, end, "</") || !literal(p, end, std::string_view(name, nameLength)) || !literal(p, end, ">"))
            return false;
        skipSpace(p, end);
        key = digits;
        return true;
    }

    // Character data up to the next tag, with references resolved and line ends
    // normalised as XML reads them.
    bool text()
    {
        if (m_open.empty())
            return false;
        bool ok = true;
        const char* stop = nextMarkup(0, ok);
        if (!ok)
            return false;
        if (!stop)
            stop = m_end;
        const char* start = m_p;
        const bool wanted = m_builder.WantsText();
        // Each byte gives at most one character, a reference at most two.
        if (wanted && m_textBuffer.size() < (stop - m_p) * 2)
            m_textBuffer.resize((stop - m_p) * 2);
        char16_t* out = wanted ? reinterpret_cast<char16_t*>(m_textBuffer.data()) : nullptr;
        char16_t* const first = out;
        while (m_p < stop) {
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '&') {
                const char* at = m_p;
                char32_t code = 0;
                const TReference kind = reference(code);
                if (kind == TReference::Invalid || m_p > stop)
                    return false;
                if (kind == TReference::Literal) {
                    if (wanted)
                        for (const char* q = at; q < m_p; ++q)
                            *out++ = static_cast<unsigned char>(*q);
                    continue;
                }
                if (wanted) {
                    if (code > 0xFFFF) {
                        *out++ = QChar::highSurrogate(code);
                        *out++ = QChar::lowSurrogate(code);
                    } else {
                        *out++ = static_cast<char16_t>(code);
                    }
                }
                continue;
            }
            if (isXmlControl(c))
                return false;
            if (c == '>' && m_p - start >= 2 && m_p[-1] == ']' && m_p[-2] == ']')
                return false;
            ++m_p;
            if (!wanted)
                continue;
            if (c == '\r') {
                if (m_p < stop && *m_p == '\n')
                    ++m_p;
                *out++ = u'\n';
            } else {
                *out++ = c;
            }
        }
        if (wanted && out != first)
            m_builder.Text(QStringView(first, out - first));
        return true;
    }

    enum class TReference { Invalid, Character, Literal };

    // "&name;" or "&#digits;" / "&#xhex;", giving a character XML allows; a number
    // that is not positive is no character and stays as the text it is.
    TReference reference(char32_t& code)
    {
        const char* semicolon = static_cast<const char*>(
            std::memchr(m_p, ';', static_cast<std::size_t>(std::min<qsizetype>(m_end - m_p, 12))));
        if (!semicolon)
            return TReference::Invalid;
        const std::string_view body(m_p + 1, static_cast<std::size_t>(semicolon - m_p - 1));
        m_p = semicolon + 1;
        if (IsNonPositiveReference(body))
            return TReference::Literal;
        if (body == "lt")
            code = '<';
        else if (body == "gt")
            code = '>';
        else if (body == "amp")
            code = '&';
        else if (body == "apos")
            code = '\'';
        else if (body == "quot")
            code = '"';
        else if (body.size() >= 2 && body[0] == '#') {
            const bool hex = body[1] == 'x';
            const std::string_view digits = body.substr(hex ? 2 : 1);
            if (digits.empty())
                return TReference::Invalid;
            std::uint32_t value = 0;
            const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
            if (result.ec != std::errc() || result.ptr != digits.data() + digits.size())
                return TReference::Invalid;
            code = value;
            const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                                 (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
            if (!allowed)
                return TReference::Invalid;
        } else {
            return TReference::Invalid;
        }
        return TReference::Character;
    }

    // The window of bytes read: the whole document, a piece, or the stitch.
    const char* m_begin = nullptr;
    const char* m_p = nullptr;
    const char* m_end = nullptr;
    TDocumentBuilder& m_builder;
    // The names of the open elements, kept apart from the window, which moves.
    std::vector<std::string> m_open;
    QString m_nameBuffer;
    QString m_textBuffer;

    // Pieces arriving: the one given last, how much of it the stitch holds, and the
    // stitch, whose first m_stitchPrefix bytes came before that piece.
    IByteSource* m_source = nullptr;
    std::span<const char> m_piece;
    std::size_t m_pieceUsed = 0;
    std::vector<char> m_stitch;
    std::size_t m_stitchPrefix = 0;
    bool m_stitching = false;
    bool m_sourceDone = false;
    bool m_failed = false;
    qint64 m_streamed = 0;
    // No byte follows the window.
    bool m_final = true;
};

// Text, a tag with its attributes, a comment: every stretch between two "<" is
// measured before any parser holds it as a string, so a huge one costs a scan of
// its first bytes only.
void checkSizes(const QByteArray& data, const QString& where)
{
    if (data.size() > kMaxXmlBytes)
        throw EXmlTooLarge(QStringLiteral("%1: the document is larger than %2 bytes").arg(where).arg(kMaxXmlBytes));
    // The last "<" of each stretch of the longest allowed length: one look per stretch
    // instead of one per tag, which costs as much as the parse on a long recording.
    const char* p = data.constData();
    const char* const end = p + data.size();
    while (p < end) {
        const std::size_t scan = static_cast<std::size_t>(std::min<qsizetype>(end - p, kMaxXmlTextBytes + 1));
        const char* last = static_cast<const char*>(memrchr(p, '<', scan));
        if (!last) {
            if (static_cast<qsizetype>(scan) > kMaxXmlTextBytes)
                throwTooLong(where);
            break;
        }
        p = last + 1;
    }
}

} // namespace

std::unique_ptr<TXmlElement> ParseXmlDocument(const QByteArray& data, const QString& codePage, const QString& where,
                                              const QStringList& recordPath, IXmlRecordReader* recordReader)
{
    checkSizes(data, where);
    {
        TDocumentBuilder builder(codePage, recordPath, recordReader);
        TFastParser fast(data, builder);
        if (fast.Parse())
            return builder.TakeRoot();
    }
    return parseWithQt(data, codePage, where, recordPath, recordReader);
}

std::unique_ptr<TXmlElement> ParseXmlStream(IByteSource& source, const QString& codePage, const QStringList& recordPath,
                                            IXmlRecordReader* recordReader)
{
    try {
        TDocumentBuilder builder(codePage, recordPath, recordReader);
        TFastParser fast(source, builder);
        if (fast.Parse())
            return builder.TakeRoot();
    } catch (const EXmlError&) {
        // A limit reached on the way: the whole-document reader says which.
    }
    return nullptr;
}

} // namespace qlx
