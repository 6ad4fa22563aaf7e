#include "uAppXML.h"

#include "TextCodec.h"
#include "uPubFunction.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <limits>
#include <mutex>

namespace qlx {

namespace {

// Our files nest six levels deep; anything far deeper is not a workbook and would
// only cost stack when the tree is written or freed.
constexpr int kMaxDepth = 256;

// Characters that XML 1.0 cannot carry (controls) and Latin-1 characters that the
// code page cannot express are written as references into this private-use block,
// U+F700 + the character, and mapped back on reading, so nothing is lost and the
// file stays well-formed.
constexpr char32_t kEscapeBlock = 0xF700;

std::mutex& defaultCodePageLock()
{
    static std::mutex lock;
    return lock;
}

QString& defaultCodePageValue()
{
    static QString value = QStringLiteral("936");
    return value;
}

bool isXmlControl(char32_t c)
{
    return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
}

void appendHexRef(QByteArray& out, char32_t code, int minDigits)
{
    out += "&#x";
    out += QByteArray::number(static_cast<qulonglong>(code), 16).rightJustified(minDigits, '0');
    out += ';';
}

// One byte of the value's code-page text.
void appendValueByte(QByteArray& out, unsigned char b)
{
    if (b >= 0x80) {
        appendHexRef(out, b, 2);
        return;
    }
    if (isXmlControl(b)) {
        appendHexRef(out, kEscapeBlock + b, 4);
        return;
    }
    switch (b) {
    case '"': out += "&quot;"; break;
    case '&': out += "&amp;"; break;
    case '\'': out += "&apos;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    default: out += static_cast<char>(b); break;
    }
}

bool isAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// ASCII that is written as it is: no specials, no controls.
bool isPlainAscii(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || u == u'"' || u == u'&' || u == u'\'' || u == u'<' || u == u'>' || isXmlControl(u))
            return false;
    }
    return true;
}

void appendName(QByteArray& out, const QString& name);

class ValueEncoder {
public:
    explicit ValueEncoder(const QString& codePage) : m_codePage(codePage) {}

    void append(QByteArray& out, const QString& value)
    {
        if (isPlainAscii(value)) {
            appendName(out, value);
            return;
        }
        if (isAscii(value)) {
            for (const QChar c : value)
                appendValueByte(out, static_cast<unsigned char>(c.unicode()));
            return;
        }
        const QByteArray whole = EncodeCodePage(value, m_codePage);
        if (DecodeCodePage(whole, m_codePage) == value) {
            for (const char b : whole)
                appendValueByte(out, static_cast<unsigned char>(b));
            return;
        }
        // Some character has no code-page form: go character by character and write
        // those as Unicode references instead of losing them to "?".
        for (const char32_t code : value.toUcs4()) {
            const QByteArray bytes = encodeOne(code);
            if (!bytes.isEmpty()) {
                for (const char b : bytes)
                    appendValueByte(out, static_cast<unsigned char>(b));
            } else {
                appendHexRef(out, code < 0x100 ? kEscapeBlock + code : code, 4);
            }
        }
    }

private:
    // The code-page bytes of one character, empty when it has none.
    QByteArray encodeOne(char32_t code)
    {
        const auto found = m_cache.constFind(code);
        if (found != m_cache.constEnd())
            return found.value();
        const QString text = QString::fromUcs4(&code, 1);
        QByteArray bytes = EncodeCodePage(text, m_codePage);
        if (bytes.isEmpty() || DecodeCodePage(bytes, m_codePage) != text)
            bytes.clear();
        m_cache.insert(code, bytes);
        return bytes;
    }

    QString m_codePage;
    QHash<char32_t, QByteArray> m_cache;
};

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

// Element names are Latin-1 (the parser refuses others, writers use ASCII).
void appendName(QByteArray& out, const QString& name)
{
    const qsizetype at = out.size();
    out.resize(at + name.size());
    char* d = out.data() + at;
    for (const QChar c : name)
        *d++ = static_cast<char>(c.unicode());
}

// Where the document text goes: a byte array, handed to the file now and then.
struct TTextSink {
    static constexpr qsizetype kFlushSize = qsizetype{1} << 20;

    QByteArray out;
    QIODevice* device = nullptr;
    bool failed = false;

    void FlushIfLarge()
    {
        if (device && out.size() >= kFlushSize)
            Flush();
    }
    void Flush()
    {
        if (!device || out.isEmpty())
            return;
        if (device->write(out) != out.size())
            failed = true;
        out.truncate(0);
    }
};

void writeElement(TTextSink& sink, const TXmlElement& element, int level, ValueEncoder& encoder);

// The children a child writer produces, written as writeElement would write them.
class TStreamOutput : public TXmlOutput {
public:
    TStreamOutput(TTextSink& sink, int level, ValueEncoder& encoder, const std::function<void()>& openParent)
        : m_sink(sink), m_level(level), m_encoder(encoder), m_openParent(openParent)
    {
    }

    void BeginElement(const QString& name) override
    {
        openCurrent();
        const QString lowered = XmlLowerName(name);
        QByteArray& out = m_sink.out;
        out.append(depth() * 2, ' ');
        out += '<';
        appendName(out, lowered);
        m_open.push_back({lowered, false});
    }

    void EndElement() override
    {
        if (m_open.empty())
            return;
        const TOpen top = m_open.back();
        m_open.pop_back();
        QByteArray& out = m_sink.out;
        if (top.HasChildren) {
            out.append(depth() * 2, ' ');
            out += "</";
            appendName(out, top.Name);
            out += ">\r\n";
        } else {
            out += "/>\r\n";
        }
        m_sink.FlushIfLarge();
    }

    void WriteValue(const QString& name, const QString& value) override
    {
        openCurrent();
        const QString lowered = XmlLowerName(name);
        QByteArray& out = m_sink.out;
        out.append(depth() * 2, ' ');
        out += '<';
        appendName(out, lowered);
        if (value.isEmpty()) {
            out += "/>\r\n";
        } else {
            out += '>';
            m_encoder.append(out, value);
            out += "</";
            appendName(out, lowered);
            out += ">\r\n";
        }
    }

    // Elements a writer began and did not end are ended.
    void Finish()
    {
        while (!m_open.empty())
            EndElement();
    }

private:
    struct TOpen {
        QString Name;
        bool HasChildren;
    };

    int depth() const { return m_level + static_cast<int>(m_open.size()); }

    void openCurrent()
    {
        if (m_open.empty()) {
            m_openParent();
            return;
        }
        if (!m_open.back().HasChildren) {
            m_sink.out += ">\r\n";
            m_open.back().HasChildren = true;
        }
    }

    TTextSink& m_sink;
    int m_level;
    ValueEncoder& m_encoder;
    const std::function<void()>& m_openParent;
    std::vector<TOpen> m_open;
};

void writeElement(TTextSink& sink, const TXmlElement& element, int level, ValueEncoder& encoder)
{
    QByteArray& out = sink.out;
    out.append(level * 2, ' ');
    out += '<';
    appendName(out, element.Name());
    // The start tag is closed as a parent's once the first child is written.
    bool open = false;
    const std::function<void()> openTag = [&out, &open] {
        if (!open) {
            out += ">\r\n";
            open = true;
        }
    };
    for (int i = 0; i < element.ChildCount(); ++i) {
        openTag();
        writeElement(sink, *element.Child(i), level + 1, encoder);
    }
    if (element.ChildWriter()) {
        TStreamOutput output(sink, level + 1, encoder, openTag);
        element.ChildWriter()(output);
        output.Finish();
    }
    if (open) {
        out.append(level * 2, ' ');
        out += "</";
        appendName(out, element.Name());
        out += ">\r\n";
    } else if (element.Text().isEmpty()) {
        out += "/>\r\n";
    } else {
        out += '>';
        encoder.append(out, element.Text());
        out += "</";
        appendName(out, element.Name());
        out += ">\r\n";
    }
    sink.FlushIfLarge();
}

[[noreturn]] void throwParseError(const QString& where, const QXmlStreamReader& reader, const QString& message)
{
    QString text = QStringLiteral("%1 (line %2, column %3)")
                       .arg(message)
                       .arg(reader.lineNumber())
                       .arg(reader.columnNumber());
    if (!where.isEmpty())
        text = where + QStringLiteral(": ") + text;
    throw EXmlError(text.toStdString());
}

// The children of one element, read as records (TXML::SetRecordReader).
class TRecordCapture {
public:
    TRecordCapture(const QString& codePage, IXmlRecordReader* reader) : m_codePage(codePage), m_reader(reader) {}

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

    bool WantsText() const
    {
        return (m_inner == 1 && !m_recordHasFields) || (m_inner == 2 && !m_fieldHasChildren);
    }

    void Characters(QStringView text)
    {
        if (m_inner == 1 && !m_recordHasFields)
            m_record.Text += text;
        else if (m_inner == 2 && !m_fieldHasChildren)
            m_record.Fields[static_cast<std::size_t>(m_record.FieldCount - 1)].Text += text;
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
        : m_codePage(codePage), m_recordPath(recordPath), m_capture(codePage, reader), m_reader(reader)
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
        if (m_capture.Active() && m_capture.Inner() > 0)
            m_capture.Characters(text);
        else if (WantsText())
            m_rawTexts.back() += text;
    }

private:
    // Names seen so far (as written, lower-cased), so that the many elements of one
    // name share one string.
    QString sharedName(QStringView name)
    {
        for (auto it = m_names.rbegin(); it != m_names.rend(); ++it)
            if (it->first == name)
                return it->second;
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

// The general parser: any well-formed document, errors with their place.
std::unique_ptr<TXmlElement> parseWithQt(const QByteArray& data, const QString& codePage, const QString& where,
                                         const QStringList& recordPath, IXmlRecordReader* recordReader)
{
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false);
    TDocumentBuilder builder(codePage, recordPath, recordReader);

    while (!reader.atEnd()) {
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
    return builder.TakeRoot();
}

// The quick parser for documents in exactly the form this program writes: the
// prolog above, elements without attributes, the five named entities and character
// references. Anything else (comments, attributes, another encoding, a malformed
// part) makes it give up with null, and the general parser reads the document.
class TFastParser {
public:
    TFastParser(const QByteArray& data, TDocumentBuilder& builder) : m_p(data.constData()), m_end(data.constData() + data.size()), m_builder(builder) {}

    bool Parse()
    {
        static const char prolog[] = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>";
        const qsizetype prologSize = sizeof prolog - 1;
        if (m_end - m_p < prologSize || std::memcmp(m_p, prolog, static_cast<std::size_t>(prologSize)) != 0)
            return false;
        m_p += prologSize;
        skipSpace();
        if (m_p >= m_end || *m_p != '<')
            return false;
        while (m_p < m_end) {
            if (*m_p == '<') {
                if (!tag())
                    return false;
                if (m_builder.Complete())
                    break;
            } else if (!text()) {
                return false;
            }
        }
        skipSpace();
        return m_p == m_end && m_builder.Complete();
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
    static bool isNameChar(char c)
    {
        return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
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
            const std::string_view& open = m_open.back();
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

    // Character data up to the next tag, with references resolved and line ends
    // normalised as XML reads them.
    bool text()
    {
        if (m_open.empty())
            return false;
        const char* start = m_p;
        const bool wanted = m_builder.WantsText();
        // Each byte gives at most one character, a reference at most two.
        const char* stop = static_cast<const char*>(std::memchr(m_p, '<', static_cast<std::size_t>(m_end - m_p)));
        if (!stop)
            stop = m_end;
        if (wanted && m_textBuffer.size() < (stop - m_p) * 2)
            m_textBuffer.resize((stop - m_p) * 2);
        char16_t* out = wanted ? reinterpret_cast<char16_t*>(m_textBuffer.data()) : nullptr;
        char16_t* const first = out;
        while (m_p < stop) {
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '&') {
                char32_t code = 0;
                if (!reference(code) || m_p > stop)
                    return false;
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
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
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

    // "&name;" or "&#digits;" / "&#xhex;", giving a character XML allows.
    bool reference(char32_t& code)
    {
        const char* semicolon = static_cast<const char*>(std::memchr(m_p, ';', static_cast<std::size_t>(std::min<qsizetype>(m_end - m_p, 12))));
        if (!semicolon)
            return false;
        const std::string_view body(m_p + 1, static_cast<std::size_t>(semicolon - m_p - 1));
        m_p = semicolon + 1;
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
                return false;
            std::uint32_t value = 0;
            const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
            if (result.ec != std::errc() || result.ptr != digits.data() + digits.size())
                return false;
            code = value;
            const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
                                 || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
            if (!allowed)
                return false;
        } else {
            return false;
        }
        return true;
    }

    const char* m_p;
    const char* m_end;
    TDocumentBuilder& m_builder;
    std::vector<std::string_view> m_open;
    QString m_nameBuffer;
    QString m_textBuffer;
};

std::unique_ptr<TXmlElement> parseDocument(const QByteArray& data, const QString& codePage, const QString& where,
                                           const QStringList& recordPath, IXmlRecordReader* recordReader)
{
    {
        TDocumentBuilder builder(codePage, recordPath, recordReader);
        TFastParser fast(data, builder);
        if (fast.Parse())
            return builder.TakeRoot();
    }
    return parseWithQt(data, codePage, where, recordPath, recordReader);
}

const TXmlElement* firstChild(const TXmlElement* element, const QString& name)
{
    return element ? element->FindChild(name) : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------

QString XmlLowerName(const QString& name)
{
    // Names are nearly always lower case already: share the text instead of copying it.
    qsizetype first = 0;
    while (first < name.size() && !(name[first] >= u'A' && name[first] <= u'Z'))
        ++first;
    if (first == name.size())
        return name;
    QString lowered = name;
    for (qsizetype i = first; i < lowered.size(); ++i) {
        QChar& c = lowered[i];
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return lowered;
}

const QString* TXmlRecord::FindField(const QString& lowerName) const
{
    for (int i = 0; i < FieldCount; ++i)
        if (Fields[static_cast<std::size_t>(i)].Name == lowerName)
            return &Fields[static_cast<std::size_t>(i)].Text;
    return nullptr;
}

TXmlElement::TXmlElement(const QString& name, TXmlElement* parent) : m_name(XmlLowerName(name)), m_parent(parent) {}

TXmlElement* TXmlElement::Child(int index) const
{
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return m_children[static_cast<size_t>(index)].get();
}

TXmlElement* TXmlElement::AddChild(const QString& name)
{
    m_children.push_back(std::make_unique<TXmlElement>(name, this));
    return m_children.back().get();
}

TXmlElement* TXmlElement::FindChild(const QString& name) const
{
    return Child(ChildIndex(name));
}

int TXmlElement::ChildIndex(const QString& name) const
{
    const QString wanted = XmlLowerName(name);
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i]->m_name == wanted)
            return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------------------------

QString XmlBoolText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

QString XmlFloatText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0.0)
        return QStringLiteral("0");

    // The shortest digits that read back exactly. Where fifteen significant digits
    // already read back exactly this is the fifteen-digit form with its trailing
    // zeros removed (a double's precision is finer than half a unit of the fifteenth
    // digit); otherwise it takes the sixteenth or seventeenth digit that fifteen
    // would drop, so a value reloads bit for bit. to_chars ignores the locale.
    char text[40];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    const char* end = written.ptr;
    const bool negative = text[0] == '-';
    const char* ePos = std::find(static_cast<const char*>(text), end, 'e');
    char digits[20];
    int digitCount = 0;
    for (const char* c = text; c < ePos; ++c)
        if (*c >= '0' && *c <= '9')
            digits[digitCount++] = *c;
    int exponent = 0;
    std::from_chars(ePos + 1 + (ePos[1] == '+' ? 1 : 0), end, exponent);
    while (digitCount > 1 && digits[digitCount - 1] == '0')
        --digitCount;

    char result[48];
    int n = 0;
    if (negative)
        result[n++] = '-';
    if (exponent >= -5 && exponent < 15) {
        if (exponent >= 0) {
            for (int i = 0; i <= exponent; ++i)
                result[n++] = i < digitCount ? digits[i] : '0';
            if (digitCount > exponent + 1) {
                result[n++] = '.';
                for (int i = exponent + 1; i < digitCount; ++i)
                    result[n++] = digits[i];
            }
        } else {
            result[n++] = '0';
            result[n++] = '.';
            for (int i = 0; i < -exponent - 1; ++i)
                result[n++] = '0';
            for (int i = 0; i < digitCount; ++i)
                result[n++] = digits[i];
        }
    } else {
        result[n++] = digits[0];
        if (digitCount > 1) {
            result[n++] = '.';
            for (int i = 1; i < digitCount; ++i)
                result[n++] = digits[i];
        }
        result[n++] = 'E';
        n = static_cast<int>(std::to_chars(result + n, result + sizeof result, exponent).ptr - result);
    }
    return QString::fromLatin1(result, n);
}

bool ParseXmlFloat(const QString& text, double* value)
{
    // The trimmed text as Latin-1 bytes; anything else is no number.
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from].isSpace())
        ++from;
    while (to > from && text[to - 1].isSpace())
        --to;
    const qsizetype n = to - from;
    char local[64];
    QByteArray large;
    char* t = local;
    if (n >= static_cast<qsizetype>(sizeof local)) {
        large.resize(n + 1);
        t = large.data();
    }
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[from + i].unicode();
        if (c >= 0x80)
            return false;
        t[i] = static_cast<char>(c);
    }
    t[n] = '\0';

    auto equalsUpper = [&](const char* word) {
        const qsizetype length = static_cast<qsizetype>(std::strlen(word));
        if (length != n)
            return false;
        for (qsizetype i = 0; i < n; ++i)
            if ((t[i] >= 'a' && t[i] <= 'z' ? t[i] - ('a' - 'A') : t[i]) != word[i])
                return false;
        return true;
    };
    if (equalsUpper("NAN")) {
        *value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (equalsUpper("INF") || equalsUpper("+INF")) {
        *value = std::numeric_limits<double>::infinity();
        return true;
    }
    if (equalsUpper("-INF")) {
        *value = -std::numeric_limits<double>::infinity();
        return true;
    }
    // Plain decimal syntax only: [sign] digits [. digits] [E [sign] digits].
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    qsizetype i = 0;
    if (i < n && (t[i] == '+' || t[i] == '-'))
        ++i;
    qsizetype mantissaDigits = 0;
    while (i < n && isDigit(t[i])) {
        ++i;
        ++mantissaDigits;
    }
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && isDigit(t[i])) {
            ++i;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-'))
            ++i;
        qsizetype exponentDigits = 0;
        while (i < n && isDigit(t[i])) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    // strtod_l with the C locale: the process locale may use "," as separator.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    double parsed = strtod_l(t, nullptr, cLocale);
    // Fifteen digits of a value near the largest double round beyond it; a written
    // number stays finite.
    if (std::isinf(parsed))
        parsed = std::copysign(std::numeric_limits<double>::max(), parsed);
    *value = parsed;
    return true;
}

bool ParseXmlInt64(const QString& text, qint64* value)
{
    // Plain decimal digits (the form every writer uses), read without copies.
    {
        qsizetype i = 0;
        const qsizetype n = text.size();
        const bool negative = n > 0 && text[0] == u'-';
        if (negative)
            ++i;
        if (n - i > 0 && n - i <= 18) {
            qint64 v = 0;
            for (; i < n; ++i) {
                const char16_t c = text[i].unicode();
                if (c < u'0' || c > u'9')
                    break;
                v = v * 10 + (c - u'0');
            }
            if (i == n) {
                *value = negative ? -v : v;
                return true;
            }
        }
    }
    QString t = text;
    while (!t.isEmpty() && t.front().isSpace())
        t.remove(0, 1);
    bool negative = false;
    if (!t.isEmpty() && (t.front() == u'+' || t.front() == u'-')) {
        negative = t.front() == u'-';
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(u'$')) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    if (t.isEmpty())
        return false;
    for (const QChar c : t) {
        const bool digit = (c >= u'0' && c <= u'9');
        const bool hex = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!digit && !(base == 16 && hex))
            return false;
    }
    bool ok = false;
    if (base == 16) {
        // Hex text is a bit pattern: up to 16 digits, the sign applied afterwards.
        const quint64 bits = t.toULongLong(&ok, 16);
        if (!ok)
            return false;
        const qint64 v = static_cast<qint64>(bits);
        *value = negative ? static_cast<qint64>(0 - bits) : v;
        return true;
    }
    const qint64 v = (negative ? QStringLiteral("-") + t : t).toLongLong(&ok, 10);
    if (!ok)
        return false;
    *value = v;
    return true;
}

// ---------------------------------------------------------------------------------

QString TXML::DefaultCodePage()
{
    std::lock_guard guard(defaultCodePageLock());
    return defaultCodePageValue();
}

void TXML::SetDefaultCodePage(const QString& codePage)
{
    std::lock_guard guard(defaultCodePageLock());
    defaultCodePageValue() = codePage.trimmed().isEmpty() ? QStringLiteral("936") : codePage.trimmed();
}

TXML::TXML(const QString& rootName)
    : m_rootName(XmlLowerName(rootName)), m_codePage(DefaultCodePage()),
      m_root(std::make_unique<TXmlElement>(m_rootName))
{
}

void TXML::SetRecordReader(const QStringList& path, IXmlRecordReader* reader)
{
    m_recordPath.clear();
    for (const QString& name : path)
        m_recordPath.append(XmlLowerName(name));
    m_recordReader = reader;
}

void TXML::LoadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EXmlError(QStringLiteral("Cannot open file \"%1\": %2").arg(path, file.errorString()).toStdString());
    // A mapped file is read in place; a file that cannot be mapped is read whole.
    const qint64 size = file.size();
    uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
    const QByteArray data = mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size) : file.readAll();
    m_root = parseDocument(data, m_codePage, path, m_recordPath, m_recordReader);
    m_rootName = m_root->Name();
}

void TXML::LoadFromData(const QByteArray& data)
{
    m_root = parseDocument(data, m_codePage, QString(), m_recordPath, m_recordReader);
    m_rootName = m_root->Name();
}

namespace {
const char kProlog[] = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n";
} // namespace

QByteArray TXML::SaveToData() const
{
    TTextSink sink;
    sink.out = kProlog;
    ValueEncoder encoder(m_codePage);
    writeElement(sink, *m_root, 0, encoder);
    return sink.out;
}

void TXML::SaveToFile(const QString& path) const
{
    // Written beside the target and renamed over it, so a failed save never leaves a
    // half-written workbook in place of the old one. The text goes out in pieces, so
    // a long recording is never held twice in memory.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EXmlError(QStringLiteral("Cannot write file \"%1\": %2").arg(path, file.errorString()).toStdString());
    TTextSink sink;
    sink.device = &file;
    sink.out = kProlog;
    ValueEncoder encoder(m_codePage);
    writeElement(sink, *m_root, 0, encoder);
    sink.Flush();
    if (sink.failed || !file.commit())
        throw EXmlError(QStringLiteral("Cannot write file \"%1\": %2").arg(path, file.errorString()).toStdString());
}

void TXML::Clear()
{
    m_root = std::make_unique<TXmlElement>(m_rootName);
}

TXmlElement* TXML::AddSection(const QString& name)
{
    return m_root->AddChild(name);
}

TXmlElement* TXML::AddChild(TXmlElement* element, const QString& name)
{
    return element ? element->AddChild(name) : nullptr;
}

TXmlElement* TXML::FindSection(const QString& name) const
{
    return m_root->FindChild(name);
}

TXmlElement* TXML::FindChild(const TXmlElement* element, const QString& name) const
{
    return element ? element->FindChild(name) : nullptr;
}

int TXML::ChildIndex(const TXmlElement* element, const QString& name) const
{
    return element ? element->ChildIndex(name) : -1;
}

TXmlElement* TXML::WriteBool(TXmlElement* element, const QString& name, bool value)
{
    return WriteString(element, name, XmlBoolText(value));
}

TXmlElement* TXML::WriteInt(TXmlElement* element, const QString& name, int value)
{
    return WriteString(element, name, QString::number(value));
}

TXmlElement* TXML::WriteFloat(TXmlElement* element, const QString& name, double value)
{
    return WriteString(element, name, XmlFloatText(value));
}

TXmlElement* TXML::WriteString(TXmlElement* element, const QString& name, const QString& value)
{
    TXmlElement* child = AddChild(element, name);
    if (child)
        child->SetText(value);
    return child;
}

TXmlElement* TXML::WriteStream(TXmlElement* element, const QString& name, QIODevice& stream)
{
    return WriteString(element, name, StreamToBase64(stream));
}

bool TXML::ReadBool(const TXmlElement* element, const QString& name, bool defaultValue) const
{
    const TXmlElement* child = firstChild(element, name);
    if (!child)
        return defaultValue;
    const QString upper = child->Text().toUpper();
    if (upper == QLatin1String("TRUE"))
        return true;
    if (upper == QLatin1String("FALSE"))
        return false;
    return defaultValue;
}

int TXML::ReadInt(const TXmlElement* element, const QString& name, int defaultValue) const
{
    const TXmlElement* child = firstChild(element, name);
    if (!child)
        return defaultValue;
    qint64 value = 0;
    if (!ParseXmlInt64(child->Text(), &value))
        return -1;
    return static_cast<int>(static_cast<quint32>(static_cast<quint64>(value)));
}

double TXML::ReadFloat(const TXmlElement* element, const QString& name, double defaultValue) const
{
    const TXmlElement* child = firstChild(element, name);
    if (!child)
        return defaultValue;
    double value = 0.0;
    return ParseXmlFloat(child->Text(), &value) ? value : 0.0;
}

QString TXML::ReadString(const TXmlElement* element, const QString& name, const QString& defaultValue) const
{
    const TXmlElement* child = firstChild(element, name);
    return child ? child->Text() : defaultValue;
}

bool TXML::ReadStream(const TXmlElement* element, const QString& name, QIODevice& stream) const
{
    const TXmlElement* child = firstChild(element, name);
    if (!child)
        return false;
    return Base64ToStream(child->Text(), stream);
}

} // namespace qlx
