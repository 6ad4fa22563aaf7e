// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The document layer's two ways for long recordings: children written straight into
// the file, records read without elements, and the quick parser for the program's
// own form, checked against the general parser.

#include "engine/core/uAppXML.h"
#include "engine/workbook/TColumnsSection.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace qlx;

namespace {

// The same document read by the general parser: a comment is outside what the
// quick parser takes.
QByteArray generalOnly(const QByteArray& document)
{
    // The comment is appended after the root's end, so it adds no element or text to the tree that
    // expectSameTree compares.
    return document + "<!-- read by the general parser -->";
}

// Walks both trees in step, comparing name, text and child count at each node. The path grows by
// each parent's name, so a mismatch two levels down is reported under "/WorkBook/Property/".
void expectSameTree(const TXmlElement* a, const TXmlElement* b, const QString& where = "/")
{
    // When only one side is null, this branch stops. Because this is a void helper, ASSERT returns
    // from the helper only and the calling test goes on.
    ASSERT_EQ(a == nullptr, b == nullptr) << where.toStdString();
    if (!a)
        return;
    EXPECT_EQ(a->Name(), b->Name()) << where.toStdString();
    EXPECT_EQ(a->Text(), b->Text()) << where.toStdString();
    // Child count is asserted rather than expected, so the index loop below never reads past the
    // shorter child list.
    ASSERT_EQ(a->ChildCount(), b->ChildCount()) << where.toStdString();
    for (int i = 0; i < a->ChildCount(); ++i)
        expectSameTree(a->Child(i), b->Child(i), where + a->Name() + "/");
}

// Parses both ways; true when both refused the document.
bool parseBothWays(const QByteArray& document, TXML& quick, TXML& general)
{
    // Each parser has its own TXML, so a refusal by one leaves the other's result untouched. The
    // general parser is fed the comment-tagged copy.
    bool quickFailed = false;
    bool generalFailed = false;
    try {
        quick.LoadFromData(document);
    } catch (const EXmlError&) {
        quickFailed = true;
    }
    try {
        general.LoadFromData(generalOnly(document));
    } catch (const EXmlError&) {
        generalFailed = true;
    }
    // A disagreement is reported with the first 300 bytes of the document. The result is true only
    // when both refused, so when exactly one refused the caller still compares trees after this
    // expectation has already failed.
    EXPECT_EQ(quickFailed, generalFailed) << document.left(300).toStdString();
    return quickFailed && generalFailed;
}

// Every handmade document starts with this prolog, so only the part after it differs between
// cases.
const QByteArray kProlog = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n";

// A document in the program's form with the awkward parts of values.
QByteArray sampleDocument()
{
    // The values cover markup characters, each kind of line break, control characters, Latin-1
    // letters, characters beyond Latin-1 including one outside the BMP, whitespace-only text and
    // empty text, so the writer's escaping is exercised in the file both parsers read.
    TXML xml("WorkBook");
    TXmlElement* p = xml.AddSection("Property");
    xml.WriteString(p, "Name", "实验 & <一> \"q\" 'a'");
    xml.WriteString(p, "Lines", "one\r\ntwo\rthree\nfour");
    xml.WriteString(p, "Controls", QString("tab\there") + QChar(0x01) + QChar(0x1F));
    xml.WriteString(p, "Latin", QString::fromUtf8("é ü ©"));
    xml.WriteString(p, "Wide", QString::fromUtf8("𝄞 €"));
    xml.WriteString(p, "Spaces", "   ");
    xml.WriteString(p, "Empty", "");
    xml.WriteFloat(p, "Float", 1.0 / 3.0);
    // Columns/Column/DATA with item rows mirrors the layout the row tests below read. Keys are 0,
    // 100 … 400 and values are 0, 0.5 … 2.0.
    TXmlElement* rows = xml.AddChild(xml.AddChild(xml.AddSection("Columns"), "Column"), "DATA");
    for (int i = 0; i < 5; ++i) {
        TXmlElement* item = xml.AddChild(rows, "item");
        xml.WriteInt(item, "key", i * 100);
        xml.WriteFloat(item, "value", i * 0.5);
    }
    return xml.SaveToData();
}

} // namespace

TEST(XmlQuickParser, ReadsTheProgramsFilesAsTheGeneralParserDoes)
{
    // The golden file is read from the source tree through qlxtest::sourceDir, and the test stops
    // if it cannot be opened.
    QFile golden(qlxtest::sourceDir() + "/tests/engine/fixtures/xml_golden.xml");
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // The cases cover an empty root, whitespace after the root, names differing only in case, deep
    // nesting, character references including one beyond the BMP, text mixed with children, a bare
    // ">" and "]]", references to zero or negative numbers, high bytes, and names containing ".",
    // "-" and "_".
    const std::vector<QByteArray> documents{
        golden.readAll(),
        sampleDocument(),
        kProlog + "<a/>",
        kProlog + "<a>x</a>\r\n\r\n",
        kProlog + "<A><B>1</B><b>2</b><c><d><e>deep</e></d></c></A>",
        kProlog + "<a>&#65;&#x42;&#x1D11E;&#13;&#10;x</a>",
        kProlog + "<a>  <b>kept</b>  lost  <c/></a>",
        kProlog + "<a>raw > and ]] here</a>",
        kProlog + "<a>&#0; &#x00; &#-1; stay text</a>",
        kProlog + "<a>\xE4\xF6\x80\x9F</a>",
        kProlog + "<a.b-c_d><x1/></a.b-c_d>",
    };
    for (const QByteArray& document : documents) {
        TXML quick("x");
        TXML general("x");
        // Trees are compared unless both parsers refused the document.
        if (!parseBothWays(document, quick, general))
            expectSameTree(quick.Root(), general.Root());
    }
}

TEST(XmlQuickParser, RefusesWhatTheGeneralParserRefuses)
{
    // Each of these must be refused by both parsers: mismatched nesting, an unclosed root, two
    // roots, an unknown entity, references to a surrogate or past U+10FFFF, empty or unterminated
    // references, "]]>" in text, a name starting with a digit, text outside the root, a body with
    // no element, and a document without the prolog.
    const std::vector<QByteArray> documents{
        kProlog + "<a><b></a></b>",
        kProlog + "<a>",
        kProlog + "<a/><b/>",
        kProlog + "<a>&unknown;</a>",
        kProlog + "<a>&#xD800;</a>",
        kProlog + "<a>&#x110000;</a>",
        kProlog + "<a>&#;</a>",
        kProlog + "<a>& b</a>",
        kProlog + "<a>x ]]> y</a>",
        kProlog + "<a>nul\0here</a>",
        kProlog + "<1a/>",
        kProlog + "text<a/>",
        kProlog + "<a/>text",
        kProlog + "",
        "<a></b>",
    };
    for (const QByteArray& document : documents) {
        TXML quick("x");
        TXML general("x");
        EXPECT_TRUE(parseBothWays(document, quick, general)) << document.toStdString();
    }
}

TEST(XmlQuickParser, DamagedFilesGiveTheSameResultBothWays)
{
    // Single-byte damage anywhere in a file of the program's form.
    const QByteArray original = sampleDocument();
    // The seed is fixed, so the damaged documents are the same on every run and a failing round
    // can be replayed.
    std::mt19937 random(20240501);
    // The replacement bytes are drawn from markup punctuation, the letter x, whitespace, NUL, a
    // letter and a high byte, the bytes that take part in tags, references and encoding.
    const char replacements[] = {'<', '>', '/', '&', ';', '#', 'x', ' ', '\r', '\0', '"', '=', '!', '?', 'A', '\xC4'};
    for (int round = 0; round < 3000; ++round) {
        QByteArray damaged = original;
        // The position is drawn over the current size, and every round starts again from the
        // undamaged original.
        const int at = static_cast<int>(random() % static_cast<unsigned>(damaged.size()));
        // One of three kinds of damage is chosen: overwrite one byte, delete it, or insert one
        // before it.
        switch (random() % 3) {
        case 0:
            damaged[at] = replacements[random() % sizeof replacements];
            break;
        case 1:
            damaged.remove(at, 1);
            break;
        default:
            damaged.insert(at, replacements[random() % sizeof replacements]);
            break;
        }
        TXML quick("x");
        TXML general("x");
        if (!parseBothWays(damaged, quick, general))
            expectSameTree(quick.Root(), general.Root());
        // HasFailure covers the whole test so far, so the first failing round ends the loop and
        // reports its round and position.
        if (::testing::Test::HasFailure())
            FAIL() << "round " << round << " at " << at;
    }
}

namespace {

// Each delivered record is kept as "element:name[text]field=text,…". BeginParse clears the list,
// so only the last pass's records remain, while Parses counts how many passes started.
struct RecordList : IXmlRecordReader {
    int Parses = 0;
    QStringList Records;
    void BeginParse() override
    {
        ++Parses;
        Records.clear();
    }
    void Record(const TXmlElement& element, const TXmlRecord& record) override
    {
        QStringList fields;
        // Only the first FieldCount entries of Fields are read, in the order delivered.
        for (int i = 0; i < record.FieldCount; ++i)
            fields << record.Fields[static_cast<std::size_t>(i)].Name + "=" +
                          record.Fields[static_cast<std::size_t>(i)].Text;
        Records << element.Name() + ":" + record.Name + "[" + record.Text + "]" + fields.join(',');
    }
};

} // namespace

TEST(XmlRecords, ChildrenOfTheChosenElementArriveAsRecordsBothWays)
{
    // The reader's path ends in "DATA" while the document says "data", and the first item has
    // "Value". The expected records below show that both still match, and that the field name is
    // reported as "value".
    const QByteArray document = kProlog + "<Root><list><other>kept</other></list><cols><col><data>"
                                          "<item><key>1</key><Value>&amp;2</Value></item>"
                                          "<row>leaf text</row>"
                                          "<item><key><deep>x</deep></key><value/></item>"
                                          "<item/>"
                                          "</data><keep>v</keep></col></cols></Root>";
    // The entity is decoded to "&2". A field holding an element gives empty text, a leaf child
    // gives its text and no fields, and an empty child gives neither.
    const QStringList expected{"data:item[]key=1,value=&2", "data:row[leaf text]",
                               "data:item[]key=,value=", "data:item[]"};
    // The same checks run on the quick path and on the general parser, and both must give
    // identical records.
    for (const QByteArray& variant : {document, generalOnly(document)}) {
        RecordList records;
        TXML xml("x");
        xml.SetRecordReader({"cols", "col", "DATA"}, &records);
        xml.LoadFromData(variant);
        EXPECT_EQ(records.Records, expected);
        // Records are taken out of the tree: "data" stays but has no children, while its sibling
        // "keep" and the elements outside the chosen path remain ordinary elements.
        const TXmlElement* data = xml.Root()->FindChild("cols")->FindChild("col")->FindChild("data");
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->ChildCount(), 0);
        EXPECT_EQ(xml.Root()->FindChild("cols")->FindChild("col")->FindChild("keep")->Text(), "v");
        EXPECT_EQ(xml.Root()->FindChild("list")->FindChild("other")->Text(), "kept");
    }
}

TEST(XmlRecords, AFileTheQuickParserGivesUpOnIsReadAgainFromTheStart)
{
    // The comment near the end sends the document to the general parser after the
    // quick one has already handed out records.
    const QByteArray document = kProlog + "<r><d><i><k>1</k></i><i><k>2</k></i></d><!-- late --></r>";
    RecordList records;
    TXML xml("x");
    xml.SetRecordReader({"d"}, &records);
    xml.LoadFromData(document);
    // Two passes show that the reader was restarted. Because BeginParse cleared the list, the
    // records from the abandoned quick pass do not appear twice.
    EXPECT_EQ(records.Parses, 2);
    EXPECT_EQ(records.Records, QStringList({"d:i[]k=1", "d:i[]k=2"}));
}

TEST(XmlChildWriter, WritesTheBytesElementsWouldGive)
{
    // The same children once as elements, once from a writer.
    TXML asElements("WorkBook");
    // Both trees are built the same way apart from DATA's children, so any byte difference comes
    // from the child writer.
    TXmlElement* a = asElements.AddChild(asElements.AddSection("Columns"), "DATA");
    TXML asWriter("WorkBook");
    TXmlElement* b = asWriter.AddChild(asWriter.AddSection("Columns"), "DATA");
    for (int i = 0; i < 3; ++i) {
        TXmlElement* item = asElements.AddChild(a, "item");
        asElements.WriteString(item, "Key", QString::number(i));
        // Item 1 passes a null QString both ways, and the "<" in the other values checks that the
        // writer escapes as elements do.
        asElements.WriteString(item, "value", i == 1 ? QString() : "v<" + QString::number(i));
        asElements.AddChild(asElements.AddChild(item, "nested"), "empty");
    }
    // Every BeginElement is closed by its own EndElement, innermost first: "empty", then "nested",
    // then "item".
    b->SetChildWriter([](TXmlOutput& out) {
        for (int i = 0; i < 3; ++i) {
            out.BeginElement("item");
            out.WriteValue("Key", QString::number(i));
            out.WriteValue("value", i == 1 ? QString() : "v<" + QString::number(i));
            out.BeginElement("nested");
            out.BeginElement("empty");
            out.EndElement();
            out.EndElement();
            out.EndElement();
        }
    });
    EXPECT_EQ(asWriter.SaveToData(), asElements.SaveToData());

    // A writer that writes nothing leaves the element empty, as without children.
    TXML none("WorkBook");
    // A writer that writes nothing must save the same bytes as a plain element with no children.
    none.AddSection("DATA")->SetChildWriter([](TXmlOutput&) {});
    TXML plain("WorkBook");
    plain.AddSection("DATA");
    EXPECT_EQ(none.SaveToData(), plain.SaveToData());
}

TEST(XmlChildWriter, SaveToFileWritesWhatSaveToDataGives)
{
    TXML xml("WorkBook");
    // The writer keeps no state, so each save produces the same 100000 values and the file can be
    // compared with SaveToData.
    xml.AddSection("DATA")->SetChildWriter([](TXmlOutput& out) {
        for (int i = 0; i < 100000; ++i)
            out.WriteValue("v", QString::number(i));
    });
    // The temporary directory and big.xml are removed when dir goes out of scope at the end of the
    // test.
    QTemporaryDir dir;
    const QString path = dir.filePath("big.xml");
    xml.SaveToFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), xml.SaveToData());
}

namespace {

// The rows of the one column of `document` as the workbook takes them, read by the
// quick parser (its straight lane for rows included) or by the general one.
std::vector<TStagedRow> ColumnRows(const QByteArray& document, bool general)
{
    // Prepare is called on the TXML before LoadFromData, and Take is called afterwards with the
    // DATA element to collect the rows into pieces.
    TParsedColumnRows rows;
    TXML xml("WorkBook");
    rows.Prepare(xml);
    xml.LoadFromData(general ? generalOnly(document) : document);
    TParsedColumnRows::TPieces pieces;
    // The document from ColumnDocument uses lower-case names, so this chained lookup by "Columns",
    // "Column" and "DATA" relies on FindChild matching without regard to case.
    const TXmlElement* data = xml.Root()->FindChild("Columns")->FindChild("Column")->FindChild("DATA");
    EXPECT_NE(data, nullptr);
    if (data)
        rows.Take(data, pieces);
    std::vector<TStagedRow> taken;
    // The pieces are joined in order, so the result is one row list however Take split it.
    for (const std::vector<TStagedRow>& piece : pieces)
        taken.insert(taken.end(), piece.begin(), piece.end());
    return taken;
}

QByteArray ColumnDocument(const QByteArray& items)
{
    // Wraps the items in the indented, CR LF form, with a name child before the data, so rows sit
    // where the straight lane for rows reads them.
    return kProlog + "<workbook>\r\n  <columns>\r\n    <column>\r\n      <name>U1</name>\r\n      <data>\r\n" + items +
           "      </data>\r\n    </column>\r\n  </columns>\r\n</workbook>\r\n";
}

void ExpectSameRows(const std::vector<TStagedRow>& quick, const std::vector<TStagedRow>& general,
                    const std::string& where)
{
    ASSERT_EQ(quick.size(), general.size()) << where;
    for (std::size_t i = 0; i < quick.size(); ++i) {
        EXPECT_EQ(quick[i].TimeKey, general[i].TimeKey) << where << " row " << i;
        // Values are compared byte by byte, so -0 differs from 0 and identical NaN bit patterns
        // match, which EXPECT_EQ on doubles would not give.
        EXPECT_EQ(std::memcmp(&quick[i].Value, &general[i].Value, sizeof(double)), 0)
            << where << " row " << i << ": " << quick[i].Value << " against " << general[i].Value;
    }
}

class ColumnRowText : public ::testing::TestWithParam<const char*> { };

} // namespace

// A row in a form other than the program's own, among rows in its own form: the
// quick parser's straight lane for rows reads them all as the general parser does.
TEST_P(ColumnRowText, ReadsAsTheGeneralParserReadsIt)
{
    // The row in the program's own form is placed before and after the tested row, so the lane
    // must carry on correctly after an unusual row.
    const QByteArray plain = "        <item>\r\n          <key>1250</key>\r\n          <value>2.5</value>\r\n"
                             "        </item>\r\n";
    const QByteArray document = ColumnDocument(plain + GetParam() + plain + plain);
    const std::vector<TStagedRow> quick = ColumnRows(document, false);
    ExpectSameRows(quick, ColumnRows(document, true), GetParam());
    // The three plain rows must come through whatever the middle row yields.
    EXPECT_GE(quick.size(), 3u);
}

// The forms cover leading zeros, signs, a hex prefix, long keys and keys past 32 bits, special
// float words in either case, overflow, underflow and subnormals, incomplete, doubled or malformed
// numbers, references inside numbers, reordered, missing, extra or repeated fields, other letter
// cases, CDATA, a comment, and an empty string.
INSTANTIATE_TEST_SUITE_P(
    Forms, ColumnRowText,
    ::testing::Values(
        "<item><key>7</key><value>-1.5E-7</value></item>", "<item>\n\t<key>7</key>\r\n<value>3</value>\t</item>\n",
        "<item><key>00012</key><value>+3</value></item>",
        "<item><key>123456789012345678</key><value>1e308</value></item>",
        "<item><key>1234567890123456789</key><value>1</value></item>", "<item><key>-5</key><value>1</value></item>",
        "<item><key>+5</key><value>1</value></item>", "<item><key>$1F</key><value>1</value></item>",
        "<item><key>4294967297</key><value>NAN</value></item>", "<item><key>1</key><value>nan</value></item>",
        "<item><key>1</key><value>-INF</value></item>", "<item><key>1</key><value>+inf</value></item>",
        "<item><key>1</key><value>1e400</value></item>", "<item><key>1</key><value>-1e400</value></item>",
        "<item><key>1</key><value>1e-400</value></item>", "<item><key>1</key><value>4.9e-324</value></item>",
        "<item><key>1</key><value>2.2250738585072011e-308</value></item>", "<item><key>1</key><value>.5</value></item>",
        "<item><key>1</key><value>5.</value></item>", "<item><key>1</key><value>1E+05</value></item>",
        "<item><key>1</key><value>-0</value></item>", "<item><key>1</key><value> 2.5 </value></item>",
        "<item><key>1</key><value>2.5&#x30;</value></item>", "<item><key>&#x31;</key><value>2</value></item>",
        "<item><key>1</key><value>0x10</value></item>", "<item><key>1</key><value>1e</value></item>",
        "<item><key>1</key><value>e5</value></item>", "<item><key>1</key><value>--1</value></item>",
        "<item><key>1</key><value>1.2.3</value></item>",
        "<item><key>1</key><value>12345678901234567890123456789012345678901234567890123456789012345678"
        "90.5</value></item>",
        "<item><value>2.5</value><key>1</key></item>", "<item><key>1</key><value>2.5</value><extra>x</extra></item>",
        "<item><key>1</key><key>2</key><value>3</value></item>", "<item><key>1</key></item>",
        "<item><value>4</value></item>", "<item><KEY>1</KEY><Value>2</Value></item>",
        "<item><key>1</key><value/></item>", "<item><key/><value>1</value></item>", "<item/>", "<item>text</item>",
        "<item>x<key>1</key><value>2</value></item>", "<row><key>3</key><value>4</value></row>",
        "<Item><key>3</key><value>4</value></Item>", "<item><key>1</key><value>2<![CDATA[5]]></value></item>",
        "<item><key>1</key><value>2</value><!-- c --></item>", ""));

// Every double, spelt as the workbook writes it, reads back bit for bit both ways.
TEST(ColumnRows, WrittenNumbersReadBackExactlyBothWays)
{
    // The seed is fixed. Two values in three are raw 64-bit patterns covering every exponent; the
    // third is rounded through float to give short decimal forms, and uses i*1e-3 when i is also a
    // multiple of 7. NaN patterns are skipped.
    std::mt19937_64 random(20261215);
    std::vector<double> values;
    for (int i = 0; i < 20000; ++i) {
        double value = 0;
        const std::uint64_t bits = random();
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isnan(value))
            values.push_back(i % 3 ? value : static_cast<double>(static_cast<float>(i % 7 ? value : i * 1e-3)));
    }
    // Edge values are added: zero, the smallest subnormals of both signs, the smallest normal, the
    // largest finite, and values at and just below 1e15 and 1e-5.
    values.insert(values.end(), {0.0, 5e-324, -5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 0.1, 1.0 / 3.0,
                                 123456789012345.0, 1e15, 1e-5, 9.999999999999999e-6});
    QByteArray items;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // XmlFloatChars fills text, and its return value is used as the byte count of the
        // spelling.
        char text[kXmlFloatChars];
        // Keys are i*1250, so row 3 gets 3750, and the check below expects the same value after
        // conversion to 32 bits.
        items += "        <item>\r\n          <key>" + QByteArray::number(static_cast<qulonglong>(i) * 1250u) +
                 "</key>\r\n          <value>" + QByteArray(text, XmlFloatChars(values[i], text)) +
                 "</value>\r\n        </item>\r\n";
    }
    const QByteArray document = ColumnDocument(items);
    const std::vector<TStagedRow> quick = ColumnRows(document, false);
    ExpectSameRows(quick, ColumnRows(document, true), "written numbers");
    ASSERT_EQ(quick.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(quick[i].TimeKey, static_cast<std::uint32_t>(i * 1250u));
        // The writer spells a negative zero as "0".
        if (values[i] == 0.0)
            EXPECT_EQ(quick[i].Value, 0.0);
        else
            EXPECT_EQ(std::memcmp(&quick[i].Value, &values[i], sizeof(double)), 0) << values[i];
    }
}

namespace {

class NumberPairs : public ::testing::TestWithParam<std::size_t> { };

// Keys are i*1250. A value is a sine scaled by 1e3 when i is not a multiple of 5, 1e-7*i for other
// multiples of 5 not divisible by 3, and -i*1e20 for multiples of 15. So i=15 gives -1.5e21 and
// i=0 gives -0.0.
void PairAt(std::size_t i, double& key, double& value)
{
    key = static_cast<double>(i) * 1250.0;
    value = i % 5 ? std::sin(static_cast<double>(i) * 0.001) * 1e3
                  : (i % 3 ? 1e-7 * static_cast<double>(i) : -static_cast<double>(i) * 1e20);
}

// The rows of one column, written by `rows` below a column element.
QByteArray PairDocument(const std::function<void(TXmlOutput&)>& rows, const QString& file = {})
{
    // The Name before DATA and the After element following it check that the written rows fit
    // between ordinary siblings.
    TXML xml("WorkBook");
    TXmlElement* column = xml.AddChild(xml.AddSection("Columns"), "Column");
    xml.WriteString(column, "Name", "U1");
    xml.AddChild(column, "DATA")->SetChildWriter(rows);
    xml.WriteString(column, "After", "x");
    // With no file name the bytes come from memory. Otherwise they come from the file just saved,
    // or an empty array if that file cannot be opened.
    if (file.isEmpty())
        return xml.SaveToData();
    xml.SaveToFile(file);
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Rows spelt in pieces on several threads are the bytes of one element each, in
// order, across the pieces' borders, in memory and in a file.
TEST_P(NumberPairs, WriteTheBytesOfAnElementEach)
{
    const std::size_t count = GetParam();
    // This is the reference: the same pairs written one element at a time with BeginElement and
    // WriteNumber.
    const QByteArray elements = PairDocument([count](TXmlOutput& out) {
        for (std::size_t i = 0; i < count; ++i) {
            double key = 0;
            double value = 0;
            PairAt(i, key, value);
            out.BeginElement("Item");
            out.WriteNumber("Key", key);
            out.WriteNumber("value", value);
            out.EndElement();
        }
    });
    // WriteNumberPairs takes the count and PairAt as the callback for each index, and must give
    // exactly the bytes of the loop above, in memory and in a file.
    const auto pairs = [count](TXmlOutput& out) { out.WriteNumberPairs("Item", "Key", "value", count, PairAt); };
    EXPECT_EQ(PairDocument(pairs), elements);
    QTemporaryDir dir;
    EXPECT_EQ(PairDocument(pairs, dir.filePath("pairs.xml")), elements);
}

// The counts are 0, 1 and values on either side of multiples of 32768, including counts past eight
// and seventeen multiples, so rows fall just before, on and after piece borders.
INSTANTIATE_TEST_SUITE_P(AroundThePieces, NumberPairs,
                         ::testing::Values(0, 1, 32767, 32768, 32769, 8 * 32768 - 1, 8 * 32768 + 1, 17 * 32768 + 5));

namespace {

class LongestStretch : public ::testing::TestWithParam<int> { };

} // namespace

// A stretch between two "<" of exactly the allowed length is read, one byte more is
// refused, wherever the stretches before it end.
TEST_P(LongestStretch, IsReadAndOneByteMoreIsRefused)
{
    // GetParam() small elements come before the long one, so the stretch starts at a different
    // offset in each case, far into the document at 300000.
    QByteArray before = "<r>";
    for (int i = 0; i < GetParam(); ++i)
        before += "<b>" + QByteArray::number(i) + "</b>";
    // From the byte after "<" of "<c>" up to the "<" of "</c>".
    const QByteArray allowed = kProlog + before + "<c>" + QByteArray(kMaxXmlTextBytes - 2, 'a') + "</c></r>";
    TXML xml("x");
    EXPECT_NO_THROW(xml.LoadFromData(allowed));
    // One more letter makes the stretch kMaxXmlTextBytes + 1, and the load must throw EXmlTooLarge
    // specifically. The same TXML is reused after its successful load.
    const QByteArray longer = kProlog + before + "<c>" + QByteArray(kMaxXmlTextBytes - 1, 'a') + "</c></r>";
    EXPECT_THROW(xml.LoadFromData(longer), EXmlTooLarge);
}

INSTANTIATE_TEST_SUITE_P(AfterTags, LongestStretch, ::testing::Values(0, 1, 1000, 300000));
