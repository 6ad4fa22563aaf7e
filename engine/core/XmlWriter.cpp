// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Saving has its own byte-exact rules (escapes, code page, streamed rows), so they sit together here.
#include "XmlWriter.h"

#include "XmlInternal.h"
#include "base/TextCodec.h"

#include <QHash>

#include <functional>
#include <vector>

namespace qlx {

namespace {

using xmlinternal::isAscii;
using xmlinternal::isXmlControl;
using xmlinternal::kEscapeBlock;

void appendHexRef(QByteArray& out, char32_t code, int minDigits)
{
    out += "&#x";
    out += QByteArray::number(static_cast<qulonglong>(code), 16).rightJustified(minDigits, '0');
    out += ';';
}

// One byte of the value's code-page text. A raw CR would come back as LF (XML
// line-end rules), so it goes as a reference unless the value's line ends are
// layout only.
void appendValueByte(QByteArray& out, unsigned char b, bool rawLineEnds)
{
    if (b >= 0x80 || (b == '\r' && !rawLineEnds)) {
        appendHexRef(out, b, 2);
        return;
    }
    if (isXmlControl(b)) {
        appendHexRef(out, kEscapeBlock + b, 4);
        return;
    }
    switch (b) {
    case '"':
        out += "&quot;";
        break;
    case '&':
        out += "&amp;";
        break;
    case '\'':
        out += "&apos;";
        break;
    case '<':
        out += "&lt;";
        break;
    case '>':
        out += "&gt;";
        break;
    default:
        out += static_cast<char>(b);
        break;
    }
}

// ASCII that is written as it is: no specials, no controls, no CR.
bool isPlainAscii(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || u == u'"' || u == u'&' || u == u'\'' || u == u'<' || u == u'>' || u == u'\r' ||
            isXmlControl(u))
            return false;
    }
    return true;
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

class ValueEncoder {
public:
    explicit ValueEncoder(const QString& codePage)
        : m_codePage(codePage)
    { }

    void append(QByteArray& out, const QString& value, bool rawLineEnds = false)
    {
        if (isPlainAscii(value)) {
            appendName(out, value);
            return;
        }
        if (isAscii(value)) {
            for (const QChar c : value)
                appendValueByte(out, static_cast<unsigned char>(c.unicode()), rawLineEnds);
            return;
        }
        const QByteArray whole = EncodeCodePage(value, m_codePage);
        if (DecodeCodePage(whole, m_codePage) == value) {
            for (const char b : whole)
                appendValueByte(out, static_cast<unsigned char>(b), rawLineEnds);
            return;
        }
        // Some character has no code-page form: go character by character and write
        // those as Unicode references instead of losing them to "?".
        for (const char32_t code : value.toUcs4()) {
            const QByteArray bytes = encodeOne(code);
            if (!bytes.isEmpty()) {
                for (const char b : bytes)
                    appendValueByte(out, static_cast<unsigned char>(b), rawLineEnds);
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

// "<name" indented for `level`; the caller ends the tag.
void appendTagStart(QByteArray& out, int level, const QString& name)
{
    out.append(level * 2, ' ');
    out += '<';
    appendName(out, name);
}

// "</name>" indented for `level`, closing an element that holds children.
void appendEndTag(QByteArray& out, int level, const QString& name)
{
    out.append(level * 2, ' ');
    out += "</";
    appendName(out, name);
    out += ">\r\n";
}

// The rest of an element that holds a value, after its "<name": an empty-element tag
// for an empty value.
void appendValueRest(QByteArray& out, const QString& name, const QString& value, ValueEncoder& encoder,
                     bool rawLineEnds = false)
{
    if (value.isEmpty()) {
        out += "/>\r\n";
        return;
    }
    out += '>';
    encoder.append(out, value, rawLineEnds);
    out += "</";
    appendName(out, name);
    out += ">\r\n";
}

void writeElement(TTextSink& sink, const TXmlElement& element, int level, ValueEncoder& encoder);

// The children a child writer produces, written as writeElement would write them.
class TStreamOutput : public TXmlOutput {
public:
    TStreamOutput(TTextSink& sink, int level, ValueEncoder& encoder, const std::function<void()>& openParent)
        : m_sink(sink)
        , m_level(level)
        , m_encoder(encoder)
        , m_openParent(openParent)
    { }

    void BeginElement(const QString& name) override
    {
        openCurrent();
        const QString lowered = XmlLowerName(name);
        appendTagStart(m_sink.out, depth(), lowered);
        m_open.push_back({lowered, false});
    }

    void EndElement() override
    {
        if (m_open.empty())
            return;
        const TOpen top = m_open.back();
        m_open.pop_back();
        if (top.HasChildren)
            appendEndTag(m_sink.out, depth(), top.Name);
        else
            m_sink.out += "/>\r\n";
        m_sink.FlushIfLarge();
    }

    void WriteValue(const QString& name, const QString& value) override
    {
        openCurrent();
        const QString lowered = XmlLowerName(name);
        appendTagStart(m_sink.out, depth(), lowered);
        appendValueRest(m_sink.out, lowered, value, m_encoder);
    }

    // A number's text is plain ASCII and never empty: no encoding to weigh.
    void WriteNumber(const QString& name, double value) override
    {
        openCurrent();
        const QString lowered = XmlLowerName(name);
        QByteArray& out = m_sink.out;
        appendTagStart(out, depth(), lowered);
        char text[kXmlFloatChars];
        const int n = XmlFloatChars(value, text);
        out += '>';
        out.append(text, n);
        out += "</";
        appendName(out, lowered);
        out += ">\r\n";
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
    appendTagStart(out, level, element.Name());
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
    if (open)
        appendEndTag(out, level, element.Name());
    else
        appendValueRest(out, element.Name(), element.Text(), encoder, element.RawLineEnds());
    sink.FlushIfLarge();
}

// The prolog, then the tree.
void writeDocument(TTextSink& sink, const TXmlElement& root, const QString& codePage)
{
    sink.out = xmlinternal::kDeclaration;
    sink.out += "\r\n";
    ValueEncoder encoder(codePage);
    writeElement(sink, root, 0, encoder);
}

} // namespace

QByteArray XmlDocumentText(const TXmlElement& root, const QString& codePage)
{
    TTextSink sink;
    writeDocument(sink, root, codePage);
    return sink.out;
}

bool WriteXmlDocument(QIODevice& device, const TXmlElement& root, const QString& codePage)
{
    TTextSink sink;
    sink.device = &device;
    writeDocument(sink, root, codePage);
    sink.Flush();
    return !sink.failed;
}

} // namespace qlx
