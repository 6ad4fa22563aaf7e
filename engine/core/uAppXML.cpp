// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uAppXML.h"

#include "TLanguageTexts.h"
#include "XmlReader.h"
#include "XmlWriter.h"
#include "uPubFunction.h"

#include <QFile>
#include <QSaveFile>

#include <mutex>

namespace qlx {

namespace {

// The default code page lives in function-local statics, built on first use, and every read and
// write of it goes through this mutex.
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

// A null element yields null, so read helpers work unchanged when the section itself is missing.
const TXmlElement* firstChild(const TXmlElement* element, const QString& name)
{
    return element ? element->FindChild(name) : nullptr;
}

} // namespace

// Compares names exactly, so the caller must pass the lower-case name; only the first FieldCount
// entries are searched.
const QString* TXmlRecord::FindField(const QString& lowerName) const
{
    for (int i = 0; i < FieldCount; ++i)
        if (Fields[static_cast<std::size_t>(i)].Name == lowerName)
            return &Fields[static_cast<std::size_t>(i)].Text;
    return nullptr;
}

void IXmlRecordReader::KeyValue(const TXmlElement& element, qint64 key, double value)
{
    // Never called for a reader that does not take key-value records; spelt out as a
    // record for any that does without reading them itself.
    TXmlRecord record;
    record.Name = QStringLiteral("item");
    record.Fields = {{QStringLiteral("key"), QString::number(key)}, {QStringLiteral("value"), XmlFloatText(value)}};
    record.FieldCount = 2;
    Record(element, record);
}

// Lower-casing the name here is what makes every later name lookup ASCII case-insensitive.
TXmlElement::TXmlElement(const QString& name, TXmlElement* parent)
    : m_name(XmlLowerName(name))
    , m_parent(parent)
{ }

// Any out-of-range index, including -1, gives null; FindChild relies on this to turn a failed
// ChildIndex into null.
TXmlElement* TXmlElement::Child(int index) const
{
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return m_children[static_cast<size_t>(index)].get();
}

// The element is owned by the vector through its unique_ptr, so the returned pointer stays valid
// when later children are added.
TXmlElement* TXmlElement::AddChild(const QString& name)
{
    m_children.push_back(std::make_unique<TXmlElement>(name, this));
    return m_children.back().get();
}

TXmlElement* TXmlElement::FindChild(const QString& name) const
{
    return Child(ChildIndex(name));
}

// The first child with the name wins; later children with the same name are reachable only by
// index.
int TXmlElement::ChildIndex(const QString& name) const
{
    const QString wanted = XmlLowerName(name);
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i]->m_name == wanted)
            return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------------------------

QString TXML::DefaultCodePage()
{
    std::lock_guard guard(defaultCodePageLock());
    return defaultCodePageValue();
}

// Blank or whitespace-only text restores the fallback; otherwise the trimmed text is kept. Only
// TXML objects built afterwards see the change, because the constructor copies the value.
void TXML::SetDefaultCodePage(const QString& codePage)
{
    std::lock_guard guard(defaultCodePageLock());
    defaultCodePageValue() = codePage.trimmed().isEmpty() ? QStringLiteral("936") : codePage.trimmed();
}

TXML::TXML(const QString& rootName)
    : m_rootName(XmlLowerName(rootName))
    , m_codePage(DefaultCodePage())
    , m_root(std::make_unique<TXmlElement>(m_rootName))
{ }

// The path is lower-cased to match the lower-cased element names; it replaces any earlier path and
// applies to the next load.
void TXML::SetRecordReader(const QStringList& path, IXmlRecordReader* reader)
{
    m_recordPath.clear();
    for (const QString& name : path)
        m_recordPath.append(XmlLowerName(name));
    m_recordReader = reader;
}

EXmlTooLarge::EXmlTooLarge(const QString& message)
    : EXmlError(message.toStdString())
{ }

QString EXmlTooLarge::UserText() const
{
    return LangTexts().UXml_TooLarge;
}

// The default spells the number as text and writes it as a value; the stream writer overrides this
// to append the characters directly.
void TXmlOutput::WriteNumber(const QString& name, double value)
{
    WriteValue(name, XmlFloatText(value));
}

// Each index asks `row` for its pair, then writes one `item` element holding two number children;
// with count 0 nothing is written.
void TXmlOutput::WriteNumberPairs(const QString& item, const QString& firstName, const QString& secondName,
                                  std::size_t count, const TNumberPair& row)
{
    for (std::size_t i = 0; i < count; ++i) {
        double first = 0.0;
        double second = 0.0;
        row(i, first, second);
        BeginElement(item);
        WriteNumber(firstName, first);
        WriteNumber(secondName, second);
        EndElement();
    }
}

// The mapping is used in place without a copy and stays valid only while `file` is open, so the
// parse must finish inside this function. The root name is taken from the loaded document, so a
// later Clear keeps it.
void TXML::LoadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EXmlError(QStringLiteral("Cannot open file \"%1\": %2").arg(path, file.errorString()).toStdString());
    // A mapped file is read in place; a file that cannot be mapped is read whole.
    const qint64 size = file.size();
    if (size > kMaxXmlBytes)
        throw EXmlTooLarge(QStringLiteral("%1: the file is larger than %2 bytes").arg(path).arg(kMaxXmlBytes));
    uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
    const QByteArray data =
        mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size) : file.readAll();
    m_root = ParseXmlDocument(data, m_codePage, path, m_recordPath, m_recordReader);
    m_rootName = m_root->Name();
}

void TXML::LoadFromData(const QByteArray& data)
{
    m_root = ParseXmlDocument(data, m_codePage, QString(), m_recordPath, m_recordReader);
    m_rootName = m_root->Name();
}

// On a null result the current tree is left untouched, and the caller is expected to load the
// document whole instead.
bool TXML::LoadFromStream(IByteSource& source)
{
    std::unique_ptr<TXmlElement> root = ParseXmlStream(source, m_codePage, m_recordPath, m_recordReader);
    if (!root)
        return false;
    m_root = std::move(root);
    m_rootName = m_root->Name();
    return true;
}

QByteArray TXML::SaveToData() const
{
    return XmlDocumentText(*m_root, m_codePage);
}

void TXML::SaveToFile(const QString& path) const
{
    // Written beside the target and renamed over it, so a failed save never leaves a
    // half-written workbook in place of the old one. The text goes out in pieces, so
    // a long recording is never held twice in memory.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EXmlError(QStringLiteral("Cannot write file \"%1\": %2").arg(path, file.errorString()).toStdString());
    // Commit runs only after every byte was taken by the device; otherwise the temporary file is
    // discarded and the old file stays as it was.
    if (!WriteXmlDocument(file, *m_root, m_codePage) || !file.commit())
        throw EXmlError(QStringLiteral("Cannot write file \"%1\": %2").arg(path, file.errorString()).toStdString());
}

// Keeps the root name from construction or from the last load.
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

// A null parent writes nothing and returns null.
TXmlElement* TXML::WriteString(TXmlElement* element, const QString& name, const QString& value)
{
    TXmlElement* child = AddChild(element, name);
    if (child)
        child->SetText(value);
    return child;
}

// The Base64 text is marked with raw line ends, so the writer emits its CRs as they are instead of
// as references.
TXmlElement* TXML::WriteStream(TXmlElement* element, const QString& name, QIODevice& stream)
{
    TXmlElement* child = WriteString(element, name, StreamToBase64(stream));
    if (child)
        child->SetRawLineEnds(true);
    return child;
}

// The match is case-insensitive, so "true" or "True" both read as true; any other text gives the
// default.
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

// Unparseable text gives -1 rather than the default. The value keeps only its low 32 bits:
// 4294967295 reads as -1 and "0x100000001" as 1.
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

// Unparseable text gives 0.0 rather than the default.
double TXML::ReadFloat(const TXmlElement* element, const QString& name, double defaultValue) const
{
    const TXmlElement* child = firstChild(element, name);
    if (!child)
        return defaultValue;
    double value = 0.0;
    return ParseXmlFloat(child->Text(), &value) ? value : 0.0;
}

// A present but empty element returns an empty string, not the default.
QString TXML::ReadString(const TXmlElement* element, const QString& name, const QString& defaultValue) const
{
    const TXmlElement* child = firstChild(element, name);
    return child ? child->Text() : defaultValue;
}

// False when the element is absent; otherwise the result of decoding its Base64 text into
// `stream`.
bool TXML::ReadStream(const TXmlElement* element, const QString& name, QIODevice& stream) const
{
    const TXmlElement* child = firstChild(element, name);
    if (!child)
        return false;
    return Base64ToStream(child->Text(), stream);
}

} // namespace qlx
