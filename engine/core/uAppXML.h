// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "XmlValueText.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace qlx {

class IByteSource;

// A workbook file that cannot be read or written: not well-formed XML, a DTD,
// nesting beyond reason, or a file-system failure. The message names the place.
class EXmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A workbook file larger, or with a text, tag or attribute longer, than any workbook
// comes near (a day's recording, a text panel full of photographs): refused before it
// is read, in bounded time and memory. The user text says so in the chosen language.
constexpr qint64 kMaxXmlBytes = qint64(1) << 30;
constexpr qsizetype kMaxXmlTextBytes = qsizetype(64) << 20;
class EXmlTooLarge : public EXmlError {
public:
    explicit EXmlTooLarge(const QString& message);
    QString UserText() const;
};

// Children written straight into the document text when it is saved, for parts too
// large to hold as elements (the rows of a column). The bytes are those the same
// children would give as elements.
class TXmlOutput {
public:
    virtual ~TXmlOutput() = default;
    // A child element holding children of its own: its start tag ...
    virtual void BeginElement(const QString& name) = 0;
    // ... and its end tag.
    virtual void EndElement() = 0;
    // A child element holding a value (an empty value gives an empty-element tag).
    virtual void WriteValue(const QString& name, const QString& value) = 0;
    // A child element holding a number, spelt as XmlFloatText spells it.
    virtual void WriteNumber(const QString& name, double value);
    // `count` child elements named `item`, the i-th holding the numbers that
    // `row(i, first, second)` gives as children named `firstName` and `secondName`:
    // the bytes of BeginElement, two WriteNumber and EndElement for each. `row` may
    // be called on several threads at once, in no particular order.
    using TNumberPair = std::function<void(std::size_t index, double& first, double& second)>;
    virtual void WriteNumberPairs(const QString& item, const QString& firstName, const QString& secondName,
                                  std::size_t count, const TNumberPair& row);
};
using TXmlChildWriter = std::function<void(TXmlOutput& output)>;

// A child of an element whose children are read as records instead of elements
// (TXML::SetRecordReader): the child's lower-case name and its decoded text, or, when
// it has children, each of their names and texts (a grandchild that holds children of
// its own gives an empty text).
struct TXmlRecord {
    QString Name;
    QString Text;
    struct Field {
        QString Name;
        QString Text;
    };
    // The first FieldCount entries are this record's.
    std::vector<Field> Fields;
    int FieldCount = 0;
    // The text of the first field of that (lower-case) name, or null when none.
    const QString* FindField(const QString& lowerName) const;
};
class TXmlElement;

// Takes the records of TXML::SetRecordReader.
class IXmlRecordReader {
public:
    virtual ~IXmlRecordReader() = default;
    // A parse of the document begins: records of an earlier attempt are void.
    virtual void BeginParse() = 0;
    // One child of `element`, in document order.
    virtual void Record(const TXmlElement& element, const TXmlRecord& record) = 0;
    // A reader that answers true here may be handed the children written exactly as
    // "<r><key>digits</key><value>number</value></r>" (a column's rows) as the two
    // numbers, as ParseXmlInt64 and ParseXmlFloat read the texts, through KeyValue
    // instead of Record; in document order with the others.
    virtual bool TakesKeyValues() const { return false; }
    virtual void KeyValue(const TXmlElement& element, qint64 key, double value);
};

// One element of a TXML document: a lower-case name, and either children or a
// text value (already decoded from the file's byte references).
class TXmlElement {
public:
    explicit TXmlElement(const QString& name, TXmlElement* parent = nullptr);
    TXmlElement(const TXmlElement&) = delete;
    TXmlElement& operator=(const TXmlElement&) = delete;

    const QString& Name() const { return m_name; }
    const QString& Text() const { return m_text; }
    void SetText(const QString& text) { m_text = text; }
    // A value whose line ends are layout only (base64 lines) keeps them raw in the
    // file; any other value writes its CR as a reference, so that it reads back.
    bool RawLineEnds() const { return m_rawLineEnds; }
    void SetRawLineEnds(bool raw) { m_rawLineEnds = raw; }
    TXmlElement* Parent() const { return m_parent; }

    int ChildCount() const { return static_cast<int>(m_children.size()); }
    TXmlElement* Child(int index) const;
    // Appends a child named LowerCase(name).
    TXmlElement* AddChild(const QString& name);
    // The first child named LowerCase(name), or null / -1.
    TXmlElement* FindChild(const QString& name) const;
    int ChildIndex(const QString& name) const;

    // Further children, written after the element children when the document is
    // saved; they are not elements of the document in memory.
    void SetChildWriter(TXmlChildWriter writer) { m_childWriter = std::move(writer); }
    const TXmlChildWriter& ChildWriter() const { return m_childWriter; }

private:
    QString m_name;
    QString m_text;
    TXmlElement* m_parent;
    bool m_rawLineEnds = false;
    std::vector<std::unique_ptr<TXmlElement>> m_children;
    TXmlChildWriter m_childWriter;
};

// The document layer of the workbook file: one root, children found and created by
// lower-cased name, typed values stored as element text with defaults on reading.
// Values are written in ASCII: the five XML specials as named entities and every
// byte >= 128 of the value in the 8-bit code page as "&#xhh;".
class TXML {
public:
    explicit TXML(const QString& rootName);

    // The 8-bit code page of value texts ("936" unless set); new documents take the
    // process default.
    const QString& CodePage() const { return m_codePage; }
    void SetCodePage(const QString& codePage) { m_codePage = codePage; }
    static QString DefaultCodePage();
    static void SetDefaultCodePage(const QString& codePage);

    TXmlElement* Root() const { return m_root.get(); }

    // While a file is loaded, the children of every element at `path` (names below
    // the root, e.g. {"columns", "column", "data"}) go to `reader` one by one, in file
    // order, instead of becoming elements: the element itself stays, without
    // children. Rows of long recordings are read this way without building an element
    // for each. The reader is called during parsing: a file that turns out malformed
    // throws afterwards, so what it gathered must wait for the end. Not owned; null
    // switches it off.
    void SetRecordReader(const QStringList& path, IXmlRecordReader* reader);

    // Parses the whole file first; the current document is replaced only when that
    // succeeds. Throws EXmlError for an unreadable or malformed file.
    void LoadFromFile(const QString& path);
    void LoadFromData(const QByteArray& data);
    // The document read as its bytes arrive, when it is in exactly the form this
    // program writes; false (and the document unchanged) for any other, which is then
    // to be read whole (LoadFromFile, LoadFromData) for its tree or its error.
    bool LoadFromStream(IByteSource& source);
    // Writes the document atomically; throws EXmlError when the file cannot be written.
    void SaveToFile(const QString& path) const;
    QByteArray SaveToData() const;

    // An empty document whose root keeps the old root's name.
    void Clear();

    TXmlElement* AddSection(const QString& name);
    TXmlElement* AddChild(TXmlElement* element, const QString& name);
    TXmlElement* FindSection(const QString& name) const;
    TXmlElement* FindChild(const TXmlElement* element, const QString& name) const;
    int ChildIndex(const TXmlElement* element, const QString& name) const;

    // Each appends a new child (writing a name twice gives two children). A null
    // element writes nothing and gives null.
    TXmlElement* WriteBool(TXmlElement* element, const QString& name, bool value);
    TXmlElement* WriteInt(TXmlElement* element, const QString& name, int value);
    TXmlElement* WriteFloat(TXmlElement* element, const QString& name, double value);
    TXmlElement* WriteString(TXmlElement* element, const QString& name, const QString& value);
    // The whole device from position 0, base64 in lines of 76 characters.
    TXmlElement* WriteStream(TXmlElement* element, const QString& name, QIODevice& stream);

    // Read the first child of that name; a missing element or child gives the default.
    bool ReadBool(const TXmlElement* element, const QString& name, bool defaultValue) const;
    // A present child that is not an integer gives -1; 64-bit text keeps its low 32 bits.
    int ReadInt(const TXmlElement* element, const QString& name, int defaultValue) const;
    // A present child that is not a number gives 0.0; "NAN" gives NaN.
    double ReadFloat(const TXmlElement* element, const QString& name, double defaultValue) const;
    QString ReadString(const TXmlElement* element, const QString& name, const QString& defaultValue) const;
    // Decodes the base64 text into the stream, which ends at position 0. False (and the
    // stream untouched) when the child is missing or is not base64.
    bool ReadStream(const TXmlElement* element, const QString& name, QIODevice& stream) const;

private:
    QString m_rootName;
    QString m_codePage;
    std::unique_ptr<TXmlElement> m_root;
    QStringList m_recordPath;
    IXmlRecordReader* m_recordReader = nullptr;
};

// Implemented by every object that keeps a section of the workbook file. Save writes
// the object's values as children of `element`, which the caller has created with the
// object's element name; Load reads them from the object's own element (null = absent).
class IXmlStorable {
public:
    virtual ~IXmlStorable() = default;
    virtual void SaveToXml(TXML& xml, TXmlElement* element, bool withData) = 0;
    virtual void LoadFromXml(TXML& xml, TXmlElement* element, bool withData) = 0;
};

} // namespace qlx
