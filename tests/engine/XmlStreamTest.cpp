// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A document read as its bytes arrive in pieces must give exactly what the same bytes
// read whole give: the tree, and every record in order by the same call.

#include "engine/core/IByteSource.h"
#include "engine/core/uAppXML.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace qlx;

namespace {

// The bytes in pieces of the given sizes in turn, the last size repeated. Every
// piece lands in one buffer that is scribbled over first, so a reader still holding
// the previous piece reads garbage rather than the bytes it expects.
class TPieces : public IByteSource {
public:
    TPieces(QByteArray data, std::vector<std::size_t> sizes)
        : m_data(std::move(data))
        , m_sizes(std::move(sizes))
        , m_buffer(*std::max_element(m_sizes.begin(), m_sizes.end()), '\x01')
    { }

    std::span<const char> Next() override
    {
        const auto left = static_cast<std::size_t>(m_data.size()) - m_at;
        if (left == 0)
            return {};
        const std::size_t size = std::min(left, m_sizes[std::min(m_given++, m_sizes.size() - 1)]);
        std::fill(m_buffer.begin(), m_buffer.end(), '<');
        std::memcpy(m_buffer.data(), m_data.constData() + m_at, size);
        m_at += size;
        return {m_buffer.data(), size};
    }

private:
    QByteArray m_data;
    std::vector<std::size_t> m_sizes;
    std::vector<char> m_buffer;
    std::size_t m_at = 0;
    std::size_t m_given = 0;
};

// Bytes made up as they are asked for: a head, `count` times a middle, a tail.
class TRepeated : public IByteSource {
public:
    TRepeated(QByteArray head, QByteArray middle, qint64 count, QByteArray tail)
        : m_head(std::move(head))
        , m_middle(std::move(middle))
        , m_count(count)
        , m_tail(std::move(tail))
    { }

    std::span<const char> Next() override
    {
        const QByteArray* piece = nullptr;
        if (m_step == 0)
            piece = &m_head;
        else if (m_step <= m_count)
            piece = &m_middle;
        else if (m_step == m_count + 1)
            piece = &m_tail;
        else
            return {};
        ++m_step;
        m_given += piece->size();
        return {piece->constData(), static_cast<std::size_t>(piece->size())};
    }
    qint64 Given() const { return m_given; }

private:
    QByteArray m_head, m_middle;
    qint64 m_count;
    QByteArray m_tail;
    qint64 m_step = 0;
    qint64 m_given = 0;
};

// Every record the parser hands over, as a line: which call, for which element, what.
class TRecordLog : public IXmlRecordReader {
public:
    explicit TRecordLog(bool keyValues)
        : m_keyValues(keyValues)
    { }
    void BeginParse() override { Lines.clear(); }
    void Record(const TXmlElement& element, const TXmlRecord& record) override
    {
        QString line = element.Name() + QStringLiteral(" record ") + record.Name + u'=' + record.Text;
        for (int i = 0; i < record.FieldCount; ++i)
            line += u' ' + record.Fields[i].Name + u'=' + record.Fields[i].Text;
        Lines.append(line);
    }
    bool TakesKeyValues() const override { return m_keyValues; }
    void KeyValue(const TXmlElement& element, qint64 key, double value) override
    {
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Lines.append(element.Name() + QStringLiteral(" pair %1 %2").arg(key).arg(bits, 16, 16, QLatin1Char('0')));
    }
    QStringList Lines;

private:
    bool m_keyValues;
};

void dump(const TXmlElement& element, int depth, QStringList& out)
{
    out.append(QString(depth, u' ') + element.Name() + u'=' + element.Text());
    for (int i = 0; i < element.ChildCount(); ++i)
        dump(*element.Child(i), depth + 1, out);
}

QStringList dump(const TXML& xml)
{
    QStringList out;
    dump(*xml.Root(), 0, out);
    return out;
}

const QStringList kRowPath{QStringLiteral("columns"), QStringLiteral("column"), QStringLiteral("data")};

// A workbook as the program writes one, with what straddles pieces most easily: long
// runs of rows, rows in other spellings among them, references, line ends, a long
// base64 text and Chinese names.
QByteArray writtenWorkbook()
{
    TXML xml(QStringLiteral("WorkBook"));
    TXmlElement* property = xml.AddSection(QStringLiteral("Property"));
    xml.WriteString(property, QStringLiteral("Name"), QStringLiteral("电压 & <电流> \"a\"\r\nb"));
    xml.WriteFloat(property, QStringLiteral("Max"), 2.5);
    QByteArray picture(300000, '\0');
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<char>((i * 131) % 256);
    QBuffer buffer(&picture);
    buffer.open(QIODevice::ReadOnly);
    xml.WriteStream(property, QStringLiteral("Picture"), buffer);
    TXmlElement* columns = xml.AddSection(QStringLiteral("Columns"));
    for (int c = 0; c < 2; ++c) {
        TXmlElement* column = xml.AddChild(columns, QStringLiteral("Column"));
        xml.WriteString(column, QStringLiteral("Name"), QStringLiteral("通道%1").arg(c));
        TXmlElement* data = xml.AddChild(column, QStringLiteral("DATA"));
        data->SetChildWriter([c](TXmlOutput& output) {
            output.WriteNumberPairs(QStringLiteral("item"), QStringLiteral("key"), QStringLiteral("value"), 20000,
                                    [c](std::size_t i, double& key, double& value) {
                                        key = static_cast<double>(i * 1250);
                                        value = c + 0.001 * static_cast<double>(i % 997) - 1e-9 * i;
                                    });
            // Rows only the long way reads: a reference, a field more, a missing one.
            output.BeginElement(QStringLiteral("item"));
            output.WriteValue(QStringLiteral("key"), QStringLiteral("7"));
            output.WriteValue(QStringLiteral("value"), QStringLiteral("1<2"));
            output.WriteValue(QStringLiteral("extra"), QStringLiteral("e"));
            output.EndElement();
            output.BeginElement(QStringLiteral("item"));
            output.WriteValue(QStringLiteral("key"), QStringLiteral("8"));
            output.EndElement();
            output.WriteNumberPairs(QStringLiteral("item"), QStringLiteral("key"), QStringLiteral("value"), 3000,
                                    [](std::size_t i, double& key, double& value) {
                                        key = static_cast<double>(i);
                                        value = -static_cast<double>(i) / 3.0;
                                    });
        });
    }
    xml.AddSection(QStringLiteral("Report"));
    return xml.SaveToData();
}

QByteArray goldenFile()
{
    QFile file(qlxtest::sourceDir() + QStringLiteral("/tests/engine/fixtures/xml_golden.xml"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

struct TPieceScheme {
    const char* name;
    std::vector<std::size_t> sizes;
};

const TPieceScheme kSchemes[] = {
    {"one byte at a time", {1}},
    {"two bytes", {2}},
    {"uneven small pieces", {3, 5, 7, 11, 13, 1, 4093}},
    {"just below the look-ahead", {4095}},
    {"the look-ahead", {4096}},
    {"just above the look-ahead", {4097}},
    {"small pieces between large ones", {65536, 1, 65535, 9, 65521}},
    {"megabyte blocks", {std::size_t(1) << 20}},
    {"large and odd", {999983, 17, 3, 999979}},
};

} // namespace

TEST(XmlStream, ReadsTheTreeAndTheRecordsOfTheWholeDocumentInAnyPieces)
{
    const std::pair<const char*, QByteArray> documents[] = {
        {"written workbook", writtenWorkbook()},
        {"golden file", goldenFile()},
        {"line ends and references at every place",
         "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n\r\n<WorkBook>\r\n<A>a&#x41;&#65;&amp;&lt;&gt;&quot;&apos;"
         "\r\nb\rc\n</A><B/><C></C><Columns><Column><DATA>\r\n<r><key>1</key><value>2</value></r>\r\n"
         "<r> <key>3</key>\t<value>-4.5e-3</value> </r><r><key>5</key><value>NAN</value></r>"
         "</DATA></Column></Columns></WorkBook>\r\n\r\n"},
    };
    for (const auto& [what, document] : documents) {
        SCOPED_TRACE(what);
        for (const bool keyValues : {true, false}) {
            TRecordLog wholeLog(keyValues);
            TXML whole(QStringLiteral("x"));
            whole.SetRecordReader(kRowPath, &wholeLog);
            ASSERT_NO_THROW(whole.LoadFromData(document));
            ASSERT_GT(dump(whole).size(), 3);
            for (const TPieceScheme& scheme : kSchemes) {
                // A few bytes a piece copies every row: small documents only.
                if (document.size() > 100000 && scheme.sizes.back() < 1000)
                    continue;
                SCOPED_TRACE(scheme.name);
                TRecordLog log(keyValues);
                TXML streamed(QStringLiteral("x"));
                streamed.SetRecordReader(kRowPath, &log);
                TPieces pieces(document, scheme.sizes);
                ASSERT_TRUE(streamed.LoadFromStream(pieces));
                EXPECT_EQ(dump(streamed), dump(whole));
                EXPECT_EQ(log.Lines, wholeLog.Lines);
            }
        }
    }
}

// Whatever the quick parser does not read itself is left, untouched, to the reader
// of whole documents, which reads it or says what is wrong with it.
TEST(XmlStream, LeavesAnyOtherDocumentToTheWholeReader)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n";
    const QByteArray own = head + "<WorkBook><A>x</A><B>y</B></WorkBook>\r\n";
    const std::pair<const char*, QByteArray> rows[] = {
        {"another declaration", "<?xml version=\"1.0\"?>\n<WorkBook><A>x</A></WorkBook>"},
        {"a comment", head + "<WorkBook><!-- c --><A>x</A></WorkBook>"},
        {"an attribute", head + "<WorkBook><A n=\"1\">x</A></WorkBook>"},
        {"a comment after the root", own + "<!-- c -->"},
        {"a letter after the root", own + "x"},
        {"a second root", own + "<C/>"},
        {"cut inside a tag", own.left(own.indexOf("</B>") + 2)},
        {"cut inside a text", own.left(own.indexOf("y"))},
        {"cut after a start tag", own.left(own.indexOf("<B>") + 3)},
        {"a wrong end tag", head + "<WorkBook><A>x</B></WorkBook>"},
        {"an unknown entity", head + "<WorkBook><A>&nbsp;</A></WorkBook>"},
        {"a control character", head + "<WorkBook><A>\x01</A></WorkBook>"},
        {"nothing", {}},
    };
    for (const auto& [what, document] : rows) {
        SCOPED_TRACE(what);
        for (const std::size_t size : {std::size_t(1), std::size_t(4096), std::size_t(1) << 20}) {
            TXML xml(QStringLiteral("keep"));
            xml.AddSection(QStringLiteral("section"));
            TPieces pieces(document, {size});
            EXPECT_FALSE(xml.LoadFromStream(pieces));
            EXPECT_EQ(xml.Root()->Name(), QStringLiteral("keep"));
            EXPECT_NE(xml.FindSection(QStringLiteral("section")), nullptr);
        }
    }
    TPieces own1(own, {1});
    TXML xml(QStringLiteral("keep"));
    EXPECT_TRUE(xml.LoadFromStream(own1));
    EXPECT_EQ(xml.ReadString(xml.Root(), QStringLiteral("B"), QString()), QStringLiteral("y"));
}

// Pieces are read in bounded memory: a text longer than a few megabytes (a large
// picture, or one longer than any workbook holds), or more bytes than a workbook may
// have, are given up on early, and the whole reader then reads or refuses them.
TEST(XmlStream, GivesUpOnLongTextsAndPastTheLimitOfAWorkbook)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<WorkBook><A>";
    const QByteArray tail = "</A></WorkBook>\r\n";
    const QByteArray letters(1 << 20, 'a');
    {
        TRepeated text(head, letters, kMaxXmlTextBytes / letters.size() + 1, tail);
        TXML xml(QStringLiteral("keep"));
        EXPECT_FALSE(xml.LoadFromStream(text));
        EXPECT_LE(text.Given(), 8 * letters.size());
    }
    {
        TRepeated text(head, letters, 2, tail);
        TXML xml(QStringLiteral("keep"));
        EXPECT_TRUE(xml.LoadFromStream(text));
        EXPECT_EQ(xml.ReadString(xml.Root(), QStringLiteral("A"), QString()).size(), 2 * letters.size());
    }
    {
        // Short stretches, more of them than a workbook may hold.
        QByteArray spaced(3 << 20, ' ');
        spaced += "<B/>";
        TRepeated many("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<WorkBook>", spaced,
                       kMaxXmlBytes / spaced.size() + 1, "</WorkBook>");
        TXML xml(QStringLiteral("keep"));
        EXPECT_FALSE(xml.LoadFromStream(many));
        EXPECT_LE(many.Given(), kMaxXmlBytes + spaced.size());
    }
}
