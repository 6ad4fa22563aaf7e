#include "uAppXML.h"

#include "TextCodec.h"
#include "uPubFunction.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <cmath>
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

class ValueEncoder {
public:
    explicit ValueEncoder(const QString& codePage) : m_codePage(codePage) {}

    void append(QByteArray& out, const QString& value)
    {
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

void writeElement(QByteArray& out, const TXmlElement& element, int level, ValueEncoder& encoder)
{
    const QByteArray indent(level * 2, ' ');
    const QByteArray name = element.Name().toLatin1();
    out += indent;
    out += '<';
    out += name;
    if (element.ChildCount() > 0) {
        out += ">\r\n";
        for (int i = 0; i < element.ChildCount(); ++i)
            writeElement(out, *element.Child(i), level + 1, encoder);
        out += indent;
        out += "</";
        out += name;
        out += ">\r\n";
    } else if (element.Text().isEmpty()) {
        out += "/>\r\n";
    } else {
        out += '>';
        encoder.append(out, element.Text());
        out += "</";
        out += name;
        out += ">\r\n";
    }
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

std::unique_ptr<TXmlElement> parseDocument(const QByteArray& data, const QString& codePage, const QString& where)
{
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false);

    std::unique_ptr<TXmlElement> root;
    TXmlElement* current = nullptr;
    std::vector<QString> rawTexts;

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // Neither internal entities nor external subsets belong in a workbook.
            throwParseError(where, reader, QStringLiteral("document type declarations are not accepted"));
        case QXmlStreamReader::EntityReference:
            throwParseError(where, reader,
                            QStringLiteral("unresolved entity reference '%1'").arg(reader.name().toString()));
        case QXmlStreamReader::StartElement: {
            if (static_cast<int>(rawTexts.size()) >= kMaxDepth)
                throwParseError(where, reader, QStringLiteral("elements nested too deeply"));
            const QString name = reader.qualifiedName().toString();
            // The file is Latin-1: a name we could not write back is no workbook name.
            for (const QChar c : name)
                if (c.unicode() > 0xFF)
                    throwParseError(where, reader, QStringLiteral("element name '%1' is not Latin-1").arg(name));
            if (!current) {
                root = std::make_unique<TXmlElement>(name);
                current = root.get();
            } else {
                current = current->AddChild(name);
            }
            rawTexts.emplace_back();
            break;
        }
        case QXmlStreamReader::EndElement:
            if (current) {
                if (current->ChildCount() == 0)
                    current->SetText(decodeValue(rawTexts.back(), codePage));
                rawTexts.pop_back();
                current = current->Parent();
            }
            break;
        case QXmlStreamReader::Characters:
            if (!rawTexts.empty())
                rawTexts.back() += reader.text();
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        throwParseError(where, reader, reader.errorString());
    if (!root)
        throwParseError(where, reader, QStringLiteral("no root element"));
    return root;
}

const TXmlElement* firstChild(const TXmlElement* element, const QString& name)
{
    return element ? element->FindChild(name) : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------

QString XmlLowerName(const QString& name)
{
    QString lowered = name;
    for (QChar& c : lowered)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return lowered;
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

    // Fifteen significant digits, rounded once; the exponent is that of the rounded value.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    const QByteArray text(buffer);
    const bool negative = text.startsWith('-');
    const qsizetype ePos = text.indexOf('e');
    // Keep only the digits: the C library writes the process locale's separator.
    QByteArray digits;
    for (const char c : text.left(ePos))
        if (c >= '0' && c <= '9')
            digits += c;
    const int exponent = text.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);

    QByteArray result = negative ? "-" : "";
    if (exponent >= -5 && exponent < 15) {
        if (exponent >= 0) {
            QByteArray whole = digits.left(exponent + 1);
            if (whole.size() < exponent + 1)
                whole += QByteArray(exponent + 1 - whole.size(), '0');
            result += whole;
            const QByteArray fraction = digits.mid(exponent + 1);
            if (!fraction.isEmpty())
                result += "." + fraction;
        } else {
            result += "0." + QByteArray(-exponent - 1, '0') + digits;
        }
    } else {
        result += digits.left(1);
        if (digits.size() > 1)
            result += "." + digits.mid(1);
        result += "E" + QByteArray::number(exponent);
    }
    return QString::fromLatin1(result);
}

bool ParseXmlFloat(const QString& text, double* value)
{
    const QString t = text.trimmed();
    const QString upper = t.toUpper();
    if (upper == QLatin1String("NAN")) {
        *value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (upper == QLatin1String("INF") || upper == QLatin1String("+INF")) {
        *value = std::numeric_limits<double>::infinity();
        return true;
    }
    if (upper == QLatin1String("-INF")) {
        *value = -std::numeric_limits<double>::infinity();
        return true;
    }
    // Plain decimal syntax only: [sign] digits [. digits] [E [sign] digits].
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    qsizetype mantissaDigits = 0;
    while (i < n && t[i].isDigit() && t[i].unicode() < 0x80) {
        ++i;
        ++mantissaDigits;
    }
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && t[i].isDigit() && t[i].unicode() < 0x80) {
            ++i;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        qsizetype exponentDigits = 0;
        while (i < n && t[i].isDigit() && t[i].unicode() < 0x80) {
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
    const QByteArray latin = t.toLatin1();
    double parsed = strtod_l(latin.constData(), nullptr, cLocale);
    // Fifteen digits of a value near the largest double round beyond it; a written
    // number stays finite.
    if (std::isinf(parsed))
        parsed = std::copysign(std::numeric_limits<double>::max(), parsed);
    *value = parsed;
    return true;
}

bool ParseXmlInt64(const QString& text, qint64* value)
{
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

void TXML::LoadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EXmlError(QStringLiteral("Cannot open file \"%1\": %2").arg(path, file.errorString()).toStdString());
    const QByteArray data = file.readAll();
    m_root = parseDocument(data, m_codePage, path);
    m_rootName = m_root->Name();
}

void TXML::LoadFromData(const QByteArray& data)
{
    m_root = parseDocument(data, m_codePage, QString());
    m_rootName = m_root->Name();
}

QByteArray TXML::SaveToData() const
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n";
    ValueEncoder encoder(m_codePage);
    writeElement(out, *m_root, 0, encoder);
    return out;
}

void TXML::SaveToFile(const QString& path) const
{
    const QByteArray data = SaveToData();
    // Written beside the target and renamed over it, so a failed save never leaves a
    // half-written workbook in place of the old one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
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
