// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The document layer's two ways for long recordings: children written straight into
// the file, records read without elements, and the quick parser for the program's
// own form, checked against the general parser.

#include "engine/core/uAppXML.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace qlx;

namespace {

// The same document read by the general parser: a comment is outside what the
// quick parser takes.
QByteArray generalOnly(const QByteArray& document)
{
    return document + "<!-- read by the general parser -->";
}

void expectSameTree(const TXmlElement* a, const TXmlElement* b, const QString& where = "/")
{
    ASSERT_EQ(a == nullptr, b == nullptr) << where.toStdString();
    if (!a)
        return;
    EXPECT_EQ(a->Name(), b->Name()) << where.toStdString();
    EXPECT_EQ(a->Text(), b->Text()) << where.toStdString();
    ASSERT_EQ(a->ChildCount(), b->ChildCount()) << where.toStdString();
    for (int i = 0; i < a->ChildCount(); ++i)
        expectSameTree(a->Child(i), b->Child(i), where + a->Name() + "/");
}

// Parses both ways; true when both refused the document.
bool parseBothWays(const QByteArray& document, TXML& quick, TXML& general)
{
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
    EXPECT_EQ(quickFailed, generalFailed) << document.left(300).toStdString();
    return quickFailed && generalFailed;
}

const QByteArray kProlog = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n";

// A document in the program's form with the awkward parts of values.
QByteArray sampleDocument()
{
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
    QFile golden(qlxtest::sourceDir() + "/tests/engine/fixtures/xml_golden.xml");
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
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
        if (!parseBothWays(document, quick, general))
            expectSameTree(quick.Root(), general.Root());
    }
}

TEST(XmlQuickParser, RefusesWhatTheGeneralParserRefuses)
{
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
    std::mt19937 random(20240501);
    const char replacements[] = {'<', '>', '/', '&', ';', '#', 'x', ' ', '\r', '\0', '"', '=', '!', '?', 'A', '\xC4'};
    for (int round = 0; round < 3000; ++round) {
        QByteArray damaged = original;
        const int at = static_cast<int>(random() % static_cast<unsigned>(damaged.size()));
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
        if (::testing::Test::HasFailure())
            FAIL() << "round " << round << " at " << at;
    }
}

namespace {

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
        for (int i = 0; i < record.FieldCount; ++i)
            fields << record.Fields[static_cast<std::size_t>(i)].Name + "=" +
                          record.Fields[static_cast<std::size_t>(i)].Text;
        Records << element.Name() + ":" + record.Name + "[" + record.Text + "]" + fields.join(',');
    }
};

} // namespace

TEST(XmlRecords, ChildrenOfTheChosenElementArriveAsRecordsBothWays)
{
    const QByteArray document = kProlog + "<Root><list><other>kept</other></list><cols><col><data>"
                                          "<item><key>1</key><Value>&amp;2</Value></item>"
                                          "<row>leaf text</row>"
                                          "<item><key><deep>x</deep></key><value/></item>"
                                          "<item/>"
                                          "</data><keep>v</keep></col></cols></Root>";
    const QStringList expected{"data:item[]key=1,value=&2", "data:row[leaf text]",
                               "data:item[]key=,value=", "data:item[]"};
    for (const QByteArray& variant : {document, generalOnly(document)}) {
        RecordList records;
        TXML xml("x");
        xml.SetRecordReader({"cols", "col", "DATA"}, &records);
        xml.LoadFromData(variant);
        EXPECT_EQ(records.Records, expected);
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
    EXPECT_EQ(records.Parses, 2);
    EXPECT_EQ(records.Records, QStringList({"d:i[]k=1", "d:i[]k=2"}));
}

TEST(XmlChildWriter, WritesTheBytesElementsWouldGive)
{
    // The same children once as elements, once from a writer.
    TXML asElements("WorkBook");
    TXmlElement* a = asElements.AddChild(asElements.AddSection("Columns"), "DATA");
    TXML asWriter("WorkBook");
    TXmlElement* b = asWriter.AddChild(asWriter.AddSection("Columns"), "DATA");
    for (int i = 0; i < 3; ++i) {
        TXmlElement* item = asElements.AddChild(a, "item");
        asElements.WriteString(item, "Key", QString::number(i));
        asElements.WriteString(item, "value", i == 1 ? QString() : "v<" + QString::number(i));
        asElements.AddChild(asElements.AddChild(item, "nested"), "empty");
    }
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
    none.AddSection("DATA")->SetChildWriter([](TXmlOutput&) {});
    TXML plain("WorkBook");
    plain.AddSection("DATA");
    EXPECT_EQ(none.SaveToData(), plain.SaveToData());
}

TEST(XmlChildWriter, SaveToFileWritesWhatSaveToDataGives)
{
    TXML xml("WorkBook");
    xml.AddSection("DATA")->SetChildWriter([](TXmlOutput& out) {
        for (int i = 0; i < 100000; ++i)
            out.WriteValue("v", QString::number(i));
    });
    QTemporaryDir dir;
    const QString path = dir.filePath("big.xml");
    xml.SaveToFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), xml.SaveToData());
}
