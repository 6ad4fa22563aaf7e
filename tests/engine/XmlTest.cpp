// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/core/uAppXML.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

using namespace qlx;

namespace {

// Reads a whole file as raw bytes for byte-exact comparison. A file that does not open is reported
// as a non-fatal failure naming its path, and the empty result then makes the caller's comparison
// fail as well instead of stopping the test.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

QString goldenPath()
{
    // The golden fixture lives under the source tree, so its path is built from the source
    // directory the test support reports.
    return qlxtest::sourceDir() + QStringLiteral("/tests/engine/fixtures/xml_golden.xml");
}

// Bytes 0 through 99 in order. Written as a stream they give 136 base64 characters, which the
// stream tests expect as one full line of 76 and one of 60.
QByteArray hundredBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 100; ++i)
        bytes += static_cast<char>(i);
    return bytes;
}

// The document of the golden file, built through the public writers.
void buildGoldenDocument(TXML& xml)
{
    // Sections and values are added in this order and the result is compared byte for byte with
    // the fixture, so reordering, renaming or changing any value here means the fixture must
    // change with it.
    TXmlElement* property = xml.AddSection(QStringLiteral("Property"));
    xml.WriteString(property, QStringLiteral("Version"), QStringLiteral("1.0"));
    // An empty string, which the reading test expects back as empty rather than as its default.
    xml.WriteString(property, QStringLiteral("Name"), QString());
    xml.WriteInt(property, QStringLiteral("Frequency"), -3);
    xml.WriteBool(property, QStringLiteral("Shadow"), true);
    xml.WriteFloat(property, QStringLiteral("Max"), 2.50);
    xml.WriteFloat(property, QStringLiteral("Min"), 0.1);
    xml.WriteFloat(property, QStringLiteral("Big"), 1e20);
    xml.WriteFloat(property, QStringLiteral("Small"), -1.5e-7);
    // NaN equals nothing, so the reading test only checks that it comes back as NaN.
    xml.WriteFloat(property, QStringLiteral("NaN"), std::numeric_limits<double>::quiet_NaN());
    xml.WriteString(property, QStringLiteral("Author"), QStringLiteral("你"));
    xml.WriteString(property, QStringLiteral("Description"), QStringLiteral("a&b <c> \"d\" 'e'\nline2"));
    // A control character inside a value, which must come back unchanged after the written file is
    // read.
    xml.WriteString(property, QStringLiteral("Bell"), QStringLiteral("x\x07y"));
    // A mixed-case name with a hyphen; the reading test finds it under another spelling.
    TXmlElement* guide = xml.AddChild(property, QStringLiteral("experiment-guide"));
    xml.AddChild(guide, QStringLiteral("Step"));
    TXmlElement* columns = xml.AddSection(QStringLiteral("Columns"));
    TXmlElement* column = xml.AddChild(columns, QStringLiteral("Column"));
    QByteArray bytes = hundredBytes();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The buffer must be open for reading before WriteStream, which encodes what it reads from it
    // as the element's text.
    xml.WriteStream(column, QStringLiteral("Stream"), buffer);
    xml.AddSection(QStringLiteral("Report"));
}

// Writes one string and reads it back through a saved and reloaded document.
QString roundTripString(const QString& value, const QString& codePage = QStringLiteral("936"))
{
    // Writer and reader are given the same code page. The fallback "<missing>" makes a lost
    // element show up as a mismatch instead of passing as an empty string.
    TXML out(QStringLiteral("r"));
    out.SetCodePage(codePage);
    out.WriteString(out.Root(), QStringLiteral("v"), value);
    TXML in(QStringLiteral("r"));
    in.SetCodePage(codePage);
    in.LoadFromData(out.SaveToData());
    return in.ReadString(in.Root(), QStringLiteral("v"), QStringLiteral("<missing>"));
}

// Uses the default code page. The fallback -12345.0 comes back only if the element is lost, which
// the callers' comparisons then catch.
double roundTripFloat(double value)
{
    TXML out(QStringLiteral("r"));
    out.WriteFloat(out.Root(), QStringLiteral("v"), value);
    TXML in(QStringLiteral("r"));
    in.LoadFromData(out.SaveToData());
    return in.ReadFloat(in.Root(), QStringLiteral("v"), -12345.0);
}

// Nothing is caught here: anything LoadFromData throws leaves this function, so callers pass only
// documents that are expected to load.
TXML parsed(const QByteArray& document)
{
    TXML xml(QStringLiteral("r"));
    xml.LoadFromData(document);
    return xml;
}

} // namespace

// The fixture must match both SaveToData and SaveToFile exactly, so the two output paths cannot
// drift apart.
TEST(XmlFormat, WritesTheGoldenBytes)
{
    TXML xml(QStringLiteral("WorkBook"));
    buildGoldenDocument(xml);
    EXPECT_EQ(xml.SaveToData(), readFile(goldenPath()));

    // The temporary directory and the file in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Exp.xml"));
    xml.SaveToFile(path);
    EXPECT_EQ(readFile(path), readFile(goldenPath()));
}

TEST(XmlFormat, ReadsTheGoldenFileBack)
{
    // The constructor's root name is replaced by the loaded one, and names come back lower-cased:
    // the file holds WorkBook, but the root reads as workbook.
    TXML xml(QStringLiteral("anything"));
    xml.LoadFromFile(goldenPath());
    EXPECT_EQ(xml.Root()->Name(), QStringLiteral("workbook"));
    // Lookups ignore case, so PROPERTY finds the section stored as property.
    const TXmlElement* p = xml.FindSection(QStringLiteral("PROPERTY"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(xml.ReadString(p, QStringLiteral("Version"), {}), QStringLiteral("1.0"));
    // A present but empty element reads as an empty string, not as the given default.
    EXPECT_EQ(xml.ReadString(p, QStringLiteral("Name"), QStringLiteral("default")), QString());
    EXPECT_EQ(xml.ReadInt(p, QStringLiteral("Frequency"), 0), -3);
    EXPECT_TRUE(xml.ReadBool(p, QStringLiteral("Shadow"), false));
    EXPECT_EQ(xml.ReadFloat(p, QStringLiteral("Max"), 0), 2.5);
    EXPECT_EQ(xml.ReadFloat(p, QStringLiteral("Min"), 0), 0.1);
    EXPECT_EQ(xml.ReadFloat(p, QStringLiteral("Big"), 0), 1e20);
    EXPECT_EQ(xml.ReadFloat(p, QStringLiteral("Small"), 0), -1.5e-7);
    EXPECT_TRUE(std::isnan(xml.ReadFloat(p, QStringLiteral("NaN"), 0)));
    EXPECT_EQ(xml.ReadString(p, QStringLiteral("Author"), {}), QStringLiteral("你"));
    EXPECT_EQ(xml.ReadString(p, QStringLiteral("Description"), {}), QStringLiteral("a&b <c> \"d\" 'e'\nline2"));
    EXPECT_EQ(xml.ReadString(p, QStringLiteral("Bell"), {}), QStringLiteral("x\x07y"));
    const TXmlElement* guide = xml.FindChild(p, QStringLiteral("Experiment-Guide"));
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->ChildCount(), 1);
    EXPECT_EQ(guide->Child(0)->Name(), QStringLiteral("step"));

    // FindChild returns null for a null parent, so a missing columns section gives a null column
    // here rather than a crash on this line.
    const TXmlElement* column = xml.FindChild(xml.FindSection(QStringLiteral("columns")), QStringLiteral("column"));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // ReadStream decodes into the buffer and leaves its position at the start, so the caller can
    // read the bytes straight away.
    ASSERT_TRUE(xml.ReadStream(column, QStringLiteral("Stream"), buffer));
    EXPECT_EQ(buffer.pos(), 0);
    EXPECT_EQ(buffer.data(), hundredBytes());
    EXPECT_NE(xml.FindSection(QStringLiteral("Report")), nullptr);
}

TEST(XmlFormat, FloatTexts)
{
    // Each case pairs a double with the exact text XmlFloatText must give. The exponent marker is
    // a capital E, and infinity is written as INF.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {0.1, "0.1"},
        {2.50, "2.5"},
        {-2.0, "-2"},
        {100.0, "100"},
        // Fifteen digits where they read back exactly, otherwise the shortest exact form.
        {1.0 / 3.0, "0.3333333333333333"},
        {2.0 / 3.0, "0.6666666666666666"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123456.789, "123456.789"},
        {0.00001, "0.00001"},
        {0.0000123, "0.0000123"},
        {0.0000015, "1.5E-6"},
        {1e14, "100000000000000"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E15"},
        {9999999999999999.0, "1E16"},
        {-1.25e300, "-1.25E300"},
        {4294967295.0, "4294967295"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlFloatText(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(XmlFormat, FloatsRoundTrip)
{
    // The values sit around the switches the float texts show: fractions near 1e-5, 1e15 where
    // exponent form begins, the ends of the double range, a subnormal (1e-320) and both
    // infinities.
    const double values[] = {0.0,
                             1.0,
                             -1.0,
                             0.1,
                             1.0 / 3.0,
                             1e-5,
                             9.99e-6,
                             1e15,
                             1e300,
                             -1e-300,
                             1.7e308,
                             DBL_MIN,
                             123.456,
                             4294967295.0,
                             1e-320,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (const double v : values) {
        const double back = roundTripFloat(v);
        // Fifteen significant digits survive exactly; the text of the value read
        // back is the text that was written.
        if (std::isinf(v)) {
            // Infinities are compared directly: the tolerance below would be infinite, and the
            // difference of two infinities is NaN, which no tolerance accepts.
            EXPECT_EQ(back, v);
        } else {
            // Comparing the texts checks the round trip at the precision written. The NEAR check
            // bounds the error relative to the value, so for 0.0 the tolerance is zero and zero
            // must come back exactly.
            EXPECT_EQ(XmlFloatText(back), XmlFloatText(v)) << v;
            EXPECT_NEAR(back, v, std::fabs(v) * 1e-14) << v;
        }
    }
    // Fifteen digits of the largest double round above it; the value stays finite.
    EXPECT_EQ(roundTripFloat(DBL_MAX), DBL_MAX);
    // NaN equals nothing, so only isnan can check it.
    EXPECT_TRUE(std::isnan(roundTripFloat(std::numeric_limits<double>::quiet_NaN())));
    // These two must come back bit-exact, not merely near.
    EXPECT_EQ(roundTripFloat(0.1), 0.1);
    EXPECT_EQ(roundTripFloat(2.5), 2.5);
}

TEST(XmlFormat, IntsAndBoolsRoundTrip)
{
    // INT_MAX and INT_MIN test the ends of the int range. The bool follows the parity of v and its
    // default is the opposite, so a lost element is noticed. For v = -1, v % 2 is -1, which is
    // nonzero, so true is written.
    for (const int v : {0, 1, -1, 42, INT_MAX, INT_MIN}) {
        TXML out(QStringLiteral("r"));
        out.WriteInt(out.Root(), QStringLiteral("v"), v);
        out.WriteBool(out.Root(), QStringLiteral("b"), v % 2 != 0);
        TXML in = parsed(out.SaveToData());
        EXPECT_EQ(in.ReadInt(in.Root(), QStringLiteral("v"), 7), v);
        EXPECT_EQ(in.ReadBool(in.Root(), QStringLiteral("b"), v % 2 == 0), v % 2 != 0);
    }
}

TEST(XmlFormat, ReadingRulesForPresentAndMissingChildren)
{
    // One document with a child for each reading rule; each element's name says what its text
    // tests.
    const TXML xml = parsed("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
                            "<r><abc>abc</abc><empty/><t>true</t><yes>yes</yes><big>4294967295</big>"
                            "<bigger>3000000000</bigger><hex>$FF</hex><lead> 12</lead><frac>1.5</frac>"
                            "<nan>nan</nan><sp> 2.5 </sp><exp>1e3</exp><comma>1,5</comma></r>");
    const TXmlElement* r = xml.Root();
    // Text that is no integer reads as -1, not as the default 5; only a missing element gives the
    // default.
    EXPECT_EQ(xml.ReadInt(r, QStringLiteral("abc"), 5), -1);
    EXPECT_EQ(xml.ReadInt(r, QStringLiteral("empty"), 5), -1);
    EXPECT_EQ(xml.ReadInt(r, QStringLiteral("missing"), 5), 5);
    // 4294967295 reads as -1, and 3000000000 as the int whose unsigned 32-bit form is 3000000000.
    // Values above INT_MAX therefore come back wrapped in 32 bits rather than refused.
    EXPECT_EQ(xml.ReadInt(r, QStringLiteral("big"), 5), -1);
    EXPECT_EQ(static_cast<quint32>(xml.ReadInt(r, QStringLiteral("bigger"), 5)), 3000000000u);
    // A $ prefix reads as hexadecimal ($FF is 255). A leading space is accepted; a fraction gives
    // -1.
    EXPECT_EQ(xml.ReadInt(r, QStringLiteral("hex"), 5), 255);
    EXPECT_EQ(xml.ReadInt(r, QStringLiteral("lead"), 5), 12);
    EXPECT_EQ(xml.ReadInt(r, QStringLiteral("frac"), 5), -1);

    EXPECT_TRUE(xml.ReadBool(r, QStringLiteral("t"), false));
    // Text that is not recognised as a bool, such as yes, gives back the default, whichever it is.
    EXPECT_FALSE(xml.ReadBool(r, QStringLiteral("yes"), false));
    EXPECT_TRUE(xml.ReadBool(r, QStringLiteral("yes"), true));
    EXPECT_TRUE(xml.ReadBool(r, QStringLiteral("missing"), true));

    // Unreadable numbers read as 0.0, not as the default 9.0. Surrounding spaces and exponent form
    // are accepted, a decimal comma is not, and nan gives NaN.
    EXPECT_EQ(xml.ReadFloat(r, QStringLiteral("abc"), 9.0), 0.0);
    EXPECT_EQ(xml.ReadFloat(r, QStringLiteral("empty"), 9.0), 0.0);
    EXPECT_EQ(xml.ReadFloat(r, QStringLiteral("missing"), 9.0), 9.0);
    EXPECT_EQ(xml.ReadFloat(r, QStringLiteral("comma"), 9.0), 0.0);
    EXPECT_EQ(xml.ReadFloat(r, QStringLiteral("sp"), 9.0), 2.5);
    EXPECT_EQ(xml.ReadFloat(r, QStringLiteral("exp"), 9.0), 1000.0);
    EXPECT_TRUE(std::isnan(xml.ReadFloat(r, QStringLiteral("nan"), 9.0)));

    EXPECT_EQ(xml.ReadString(r, QStringLiteral("missing"), QStringLiteral("d")), QStringLiteral("d"));
    // The buffer is open and already holds data, so a failed ReadStream can be seen to leave its
    // contents untouched.
    QBuffer untouched;
    untouched.open(QIODevice::ReadWrite);
    untouched.write("keep");
    EXPECT_FALSE(xml.ReadStream(r, QStringLiteral("missing"), untouched));
    EXPECT_EQ(untouched.data(), QByteArray("keep"));
}

TEST(XmlFormat, NullElementReadsDefaultsAndWritesNothing)
{
    // A null element reads as the given default for every type, and writing under it adds nothing
    // and returns null.
    TXML xml(QStringLiteral("r"));
    EXPECT_EQ(xml.ReadInt(nullptr, QStringLiteral("a"), 3), 3);
    EXPECT_EQ(xml.ReadFloat(nullptr, QStringLiteral("a"), 1.5), 1.5);
    EXPECT_TRUE(xml.ReadBool(nullptr, QStringLiteral("a"), true));
    EXPECT_EQ(xml.ReadString(nullptr, QStringLiteral("a"), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(xml.FindChild(nullptr, QStringLiteral("a")), nullptr);
    EXPECT_EQ(xml.ChildIndex(nullptr, QStringLiteral("a")), -1);
    EXPECT_EQ(xml.WriteInt(nullptr, QStringLiteral("a"), 1), nullptr);
}

TEST(XmlFormat, NamesMatchWithoutRegardToCase)
{
    // The root is named in mixed case. Sensorlist is added first, so the property section sits at
    // index 1 under the root.
    TXML xml(QStringLiteral("WorkBook"));
    xml.AddSection(QStringLiteral("Sensorlist"));
    // The section keeps a lower-cased name, and FindSection returns this same pointer under any
    // spelling.
    TXmlElement* p = xml.AddSection(QStringLiteral("PrOpErTy"));
    xml.WriteString(p, QStringLiteral("ForMula"), QStringLiteral("a+b"));
    // A second write whose name differs only in case adds a second child instead of replacing the
    // first, and ReadString returns the first match.
    xml.WriteString(p, QStringLiteral("formula"), QStringLiteral("second"));
    EXPECT_EQ(xml.FindSection(QStringLiteral("Property")), p);
    EXPECT_EQ(p->Name(), QStringLiteral("property"));
    EXPECT_EQ(xml.ChildIndex(xml.Root(), QStringLiteral("PROPERTY")), 1);
    EXPECT_EQ(p->ChildCount(), 2);
    EXPECT_EQ(xml.ReadString(p, QStringLiteral("Formula"), {}), QStringLiteral("a+b"));

    // Names in a hand-edited file are lower-cased as they are read.
    const TXML file = parsed("<WorkBook><Property><Name>x</Name></Property></WorkBook>");
    EXPECT_EQ(file.ReadString(file.FindSection(QStringLiteral("property")), QStringLiteral("NAME"), {}),
              QStringLiteral("x"));
}

TEST(XmlFormat, StringsRoundTripWithoutLoss)
{
    // The cases cover empty text, edge spaces, the five XML special characters, several scripts,
    // tab and control characters, a character outside the basic plane, text that already looks
    // like a reference, and CR LF, lone CR and mixed line ends. Every one must come back
    // unchanged.
    const QString cases[] = {
        QString(),
        QStringLiteral("plain"),
        QStringLiteral("  leading and trailing  "),
        QStringLiteral("<&>\"'"),
        QStringLiteral("光电门速度"),
        QStringLiteral("Скорость"),
        QStringLiteral("line1\nline2\tTab"),
        QStringLiteral("ctl \x01\x02\x1f end"),
        QStringLiteral("emoji \U0001F600 and © and é"),
        QStringLiteral("&#xc4; literally"),
        QStringLiteral("line1\r\nline2"),
        QStringLiteral("cr\ronly\r"),
        QStringLiteral("\r\n\r\n你\r\n"),
    };
    for (const QString& value : cases)
        EXPECT_EQ(roundTripString(value), value) << value.toStdString();
    // The same round trip under code page 1251 instead of the default.
    EXPECT_EQ(roundTripString(QStringLiteral("Скорость ©"), QStringLiteral("1251")), QStringLiteral("Скорость ©"));
}

TEST(XmlFormat, ValueBytesAreWrittenAsReferences)
{
    // The expected text is taken as given: non-ASCII characters and control characters are written
    // as hexadecimal references, & as &amp;, and the element ends with CR LF.
    TXML xml(QStringLiteral("r"));
    xml.WriteString(xml.Root(), QStringLiteral("v"), QStringLiteral("你 & \x01"));
    const QByteArray data = xml.SaveToData();
    EXPECT_TRUE(data.contains("<v>&#xc4;&#xe3; &amp; &#xf701;</v>\r\n")) << data.constData();
    // Every file we write is plain ASCII.
    for (const char c : data)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80);
}

TEST(XmlFormat, ReadsDecimalAndHexReferencesAsCodePageBytes)
{
    // The same text is given three ways: as decimal references, as hexadecimal references and as
    // raw bytes. All three must read through the code page to one string, and the spaces around
    // d's text are kept.
    const TXML xml = parsed("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r><a>&#196;&#227;</a>"
                            "<b>&#xC4;&#xE3;</b><c>\xC4\xE3</c><d>  x  </d></r>");
    EXPECT_EQ(xml.ReadString(xml.Root(), QStringLiteral("a"), {}), QStringLiteral("你"));
    EXPECT_EQ(xml.ReadString(xml.Root(), QStringLiteral("b"), {}), QStringLiteral("你"));
    EXPECT_EQ(xml.ReadString(xml.Root(), QStringLiteral("c"), {}), QStringLiteral("你"));
    EXPECT_EQ(xml.ReadString(xml.Root(), QStringLiteral("d"), {}), QStringLiteral("  x  "));
}

// Line ends as a file from before carries them, raw in the value, read as XML reads
// them; a stream keeps its raw CR LF after every full line.
TEST(XmlFormat, RawLineEndsOfOlderFilesAndStreams)
{
    // CR LF and a lone CR in raw value text both read as LF, as XML normalises line ends.
    const TXML old = parsed("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<r><a>x\r\ny\rz</a></r>");
    EXPECT_EQ(old.ReadString(old.Root(), QStringLiteral("a"), {}), QStringLiteral("x\ny\nz"));

    TXML xml(QStringLiteral("r"));
    // 57 bytes are 19 groups of three, which encode to 19 × 4 = 76 characters. That fills one
    // line, so its CR LF sits right before the closing tag.
    QByteArray bytes(57, 'x'); // exactly one line of 76
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    xml.WriteStream(xml.Root(), QStringLiteral("s"), buffer);
    const QByteArray data = xml.SaveToData();
    EXPECT_TRUE(data.contains(bytes.toBase64() + "\r\n</s>")) << data.constData();
}

// A reference to a number that is not positive is no character: it stays as text,
// and the rest of the file loads, whichever parser reads it.
TEST(XmlFormat, ReferencesToZeroStayAsText)
{
    // Decimal and hexadecimal references to zero, with and without leading zeros, must each stay
    // as their literal text, and d after them must still read as 7.
    const QByteArray body = "<r><a>x&#0;y</a><b>&#x0;</b><c>&#000;&#x00;</c><d>7</d></r>";
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n";
    const QByteArray general = "<?xml version=\"1.0\"?><!-- not our own form -->";
    // The first header is the program's own declaration. The second has no encoding and is
    // followed by a comment, so the same body reaches both parsers.
    for (const QByteArray& document : {declaration + body, general + body}) {
        SCOPED_TRACE(document.constData());
        TXML xml(QStringLiteral("r"));
        ASSERT_NO_THROW(xml.LoadFromData(document));
        EXPECT_EQ(xml.ReadString(xml.Root(), QStringLiteral("a"), {}), QStringLiteral("x&#0;y"));
        EXPECT_EQ(xml.ReadString(xml.Root(), QStringLiteral("b"), {}), QStringLiteral("&#x0;"));
        EXPECT_EQ(xml.ReadString(xml.Root(), QStringLiteral("c"), {}), QStringLiteral("&#000;&#x00;"));
        EXPECT_EQ(xml.ReadInt(xml.Root(), QStringLiteral("d"), 0), 7);
        // Written back, it is text again.
        EXPECT_EQ(roundTripString(xml.ReadString(xml.Root(), QStringLiteral("a"), {})), QStringLiteral("x&#0;y"));
    }
}

TEST(XmlFormat, StreamOfHundredBytesIsTwoLines)
{
    TXML xml(QStringLiteral("r"));
    QByteArray bytes = hundredBytes();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // WriteStream returns the element it created, whose text is split at CR LF. The 100 bytes give
    // 76 characters for the first 57 bytes and 60 for the last 43 (15 groups of four).
    const TXmlElement* e = xml.WriteStream(xml.Root(), QStringLiteral("s"), buffer);
    const QStringList lines = e->Text().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), 76);
    EXPECT_EQ(lines[1].size(), 60);

    // Text that is not base64 makes ReadStream fail without writing anything to the target.
    const TXML bad = parsed("<r><s>!!not base64!!</s></r>");
    QBuffer target;
    target.open(QIODevice::ReadWrite);
    EXPECT_FALSE(bad.ReadStream(bad.Root(), QStringLiteral("s"), target));
    EXPECT_TRUE(target.data().isEmpty());
}

TEST(XmlFormat, ClearKeepsTheRootName)
{
    TXML xml(QStringLiteral("WorkBook"));
    xml.AddSection(QStringLiteral("a"));
    // Clear drops every child but keeps the root with its lower-cased name. The saved form is then
    // only the declaration and an empty root, each followed by CR LF.
    xml.Clear();
    EXPECT_EQ(xml.Root()->Name(), QStringLiteral("workbook"));
    EXPECT_EQ(xml.Root()->ChildCount(), 0);
    EXPECT_EQ(xml.SaveToData(), QByteArray("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<workbook/>\r\n"));
}

TEST(XmlFormat, MalformedInputIsAClearErrorAndKeepsTheDocument)
{
    // Two thousand nested opening tags that are never closed; this input must fail as EXmlError
    // like the other cases.
    QByteArray deep;
    for (int i = 0; i < 2000; ++i)
        deep += "<a>";
    // Empty input, non-XML, an unclosed root, a mismatched end tag, two roots, an unfinished
    // child, an unknown entity, a reference to a surrogate code point, and document type
    // declarations with internal or external entities must all throw.
    const QByteArray cases[] = {
        "",
        "not xml at all",
        "<r>",
        "<r></s>",
        "<r/><r/>",
        "<r><a>1</a>",
        "<r>&unknown;</r>",
        "<r>&#xD800;</r>",
        "<!DOCTYPE r [<!ENTITY e \"boom\">]><r>&e;</r>",
        "<!DOCTYPE r SYSTEM \"file:///etc/passwd\"><r/>",
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>",
        deep,
    };
    for (const QByteArray& input : cases) {
        TXML xml(QStringLiteral("keep"));
        xml.AddSection(QStringLiteral("section"));
        // After each failure the document must still hold its earlier root and section, so a
        // failed load leaves the previous content in place.
        EXPECT_THROW(xml.LoadFromData(input), EXmlError) << input.left(60).constData();
        EXPECT_EQ(xml.Root()->Name(), QStringLiteral("keep"));
        EXPECT_NE(xml.FindSection(QStringLiteral("section")), nullptr);
    }
}

// What may follow the root: white space and comments, nothing else, whichever of the
// two parsers reads the document. A stray byte that starts a character the document
// does not finish is no exception.
struct TTailCase {
    // name labels the case in test names and output, document is the whole input, and reads says
    // whether loading must succeed.
    const char* name;
    QByteArray document;
    bool reads;
};

// Lets gtest print a case by its name instead of dumping the raw document bytes.
void PrintTo(const TTailCase& param, std::ostream* out)
{
    *out << param.name;
}

class XmlTail : public ::testing::TestWithParam<TTailCase> { };

TEST_P(XmlTail, ReadsOnlyWhenNothingButSpaceAndCommentsFollowTheRoot)
{
    const TTailCase& param = GetParam();
    TXML xml(QStringLiteral("keep"));
    // A successful load must have replaced the keep root, since section a is then found; a failed
    // load must leave the root as it was.
    if (param.reads) {
        ASSERT_NO_THROW(xml.LoadFromData(param.document));
        ASSERT_NE(xml.FindSection(QStringLiteral("a")), nullptr);
        EXPECT_EQ(xml.FindSection(QStringLiteral("a"))->Text(), QStringLiteral("x"));
    } else {
        EXPECT_THROW(xml.LoadFromData(param.document), EXmlError);
        EXPECT_EQ(xml.Root()->Name(), QStringLiteral("keep"));
    }
}

// The program's own form: its declaration, CR LF, and a root that ends right at its closing tag,
// so each tail is appended directly after it.
const QByteArray kOwnForm = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<WorkBook><A>x</A></WorkBook>";
// A declaration with no encoding, which XML reads as UTF-8, followed by LF line ends.
const QByteArray kUtf8Form = "<?xml version=\"1.0\"?>\n<WorkBook><A>x</A></WorkBook>";

// The last argument names each instance after its case, so the names must stay unique and use only
// letters, digits and underscores. Even a whole character after the root must fail, since only
// space and comments may follow it.
INSTANTIATE_TEST_SUITE_P(XmlFormat, XmlTail,
                         ::testing::Values(TTailCase{"OwnFormLineEnd", kOwnForm + "\r\n", true},
                                           TTailCase{"OwnFormComment", kOwnForm + "\r\n<!-- note -->\r\n", true},
                                           TTailCase{"OwnFormLetter", kOwnForm + "\r\nx", false},
                                           TTailCase{"OwnFormHighByte", kOwnForm + "\r\n\xd3", false},
                                           TTailCase{"Utf8LineEnd", kUtf8Form + "\n", true},
                                           TTailCase{"Utf8Comment", kUtf8Form + "\n<!-- note -->\n", true},
                                           TTailCase{"Utf8LoneLeadByte", kUtf8Form + "\n\xd3", false},
                                           TTailCase{"Utf8LeadByteRightAfterTheRoot", kUtf8Form + "\xd3", false},
                                           TTailCase{"Utf8TwoOfThreeBytes", kUtf8Form + "\n\xe4\xb8", false},
                                           TTailCase{"Utf8LeadByteAfterComment", kUtf8Form + "\n<!-- note -->\xf0\x9f",
                                                     false},
                                           TTailCase{"Utf8WholeCharacter", kUtf8Form + "\n\xe4\xb8\xad", false}),
                         [](const ::testing::TestParamInfo<TTailCase>& info) { return std::string(info.param.name); });

TEST(XmlFormat, FileErrorsNameTheFile)
{
    QTemporaryDir dir;
    TXML xml(QStringLiteral("r"));
    try {
        // The temporary directory starts empty, so this file does not exist, and the thrown
        // message must contain its name.
        xml.LoadFromFile(dir.filePath(QStringLiteral("absent.xml")));
        FAIL() << "no exception";
    } catch (const EXmlError& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("absent.xml")), -1);
    }
    const QString broken = dir.filePath(QStringLiteral("broken.xml"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<r>\r\n  <a>1</a>\r\n  <b>\r\n</r>\r\n");
    file.close();
    try {
        xml.LoadFromFile(broken);
        FAIL() << "no exception";
    } catch (const EXmlError& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_NE(message.indexOf(QStringLiteral("broken.xml")), -1);
        EXPECT_NE(message.indexOf(QStringLiteral("line 4")), -1) << e.what();
    }
    // Saving into folders that do not exist must throw EXmlError.
    EXPECT_THROW(xml.SaveToFile(dir.filePath(QStringLiteral("no/such/folder/x.xml"))), EXmlError);
}
