// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include "ui/rtf/TRtfReader.h"
#include "ui/rtf/TRtfWriter.h"

using namespace qlx;

// Failures show texts, not code units.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Block texts as stored: line separators and no-break spaces stay themselves.
QString RawText(const QTextDocument& document)
{
    // Collecting block texts one by one keeps U+2028 and U+00A0 inside the text, which the
    // EscapedCharactersAndSpecials row expects; blocks are joined with '\n', so "one\ntwo" means
    // two blocks and a trailing empty block would add a final '\n'.
    QStringList blocks;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        blocks << b.text();
    return blocks.join(u'\n');
}

// The encoded bytes are kept so tests can compare them with the resource the reader stores, which
// proves a PNG or JPEG is kept as it was and not re-encoded; if saving fails the array stays
// empty.
QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Format_RGB32 matches the format the decoded PNGs are converted to in
// PicturesEncodedTogetherEachKeepTheirPlace, so equal images compare equal pixel for pixel.
QImage Picture(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A failed read is recorded as a non-fatal expectation with the reader's error text, and the
// document is still returned, so the calling test goes on and reports every other mismatch too.
std::unique_ptr<QTextDocument> ReadBack(const QByteArray& rtf)
{
    auto document = std::make_unique<QTextDocument>();
    QString error;
    EXPECT_TRUE(TRtfReader().Read(rtf, *document, &error)) << error.toStdString();
    return document;
}

// The fragments of a document that carry text, in order.
std::vector<QTextFragment> Fragments(const QTextDocument& document)
{
    std::vector<QTextFragment> out;
    // A fragment is a run of one character format inside a block, and an inline image is a
    // fragment of its own, so tests can find a run by its exact text or pick out the images.
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            out.push_back(it.fragment());
    return out;
}

// Returns the first fragment whose whole text is `text`, or null. The pointer points into the
// caller's vector, so the vector must outlive it; that is why tests keep the fragments in a named
// variable.
const QTextFragment* FragmentWith(const std::vector<QTextFragment>& fragments, const QString& text)
{
    for (const QTextFragment& f : fragments)
        if (f.text() == text)
            return &f;
    return nullptr;
}

// One document holding every format the report uses is written, read back and checked property by
// property; at the end the read document must write the very same bytes.
TEST(RtfRoundTrip, EveryFormatOfTheReportComesBack)
{
    QTextDocument source;
    QTextCursor c(&source);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    QTextCharFormat title;
    title.setFontPointSize(20);
    // A Chinese family name checks that non-ASCII font names survive the font table.
    title.setFontFamilies({QStringLiteral("宋体")});
    c.insertText(QStringLiteral("实验报告"), title);

    QTextBlockFormat indented;
    indented.setAlignment(Qt::AlignJustify);
    indented.setTextIndent(20);
    indented.setLeftMargin(40);
    indented.setRightMargin(10);
    c.insertBlock(indented);
    // Each run starts from a fresh Arial 11 pt format with one property changed, so adjacent runs
    // differ and become separate fragments; FragmentWith can then find each by its text, and a
    // property set on one run must not appear on the next.
    auto run = [&c](const QString& text, auto setup) {
        QTextCharFormat f;
        f.setFontFamilies({QStringLiteral("Arial")});
        f.setFontPointSize(11);
        setup(f);
        c.insertText(text, f);
    };
    run("bold", [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
    run("italic", [](QTextCharFormat& f) { f.setFontItalic(true); });
    run("under", [](QTextCharFormat& f) { f.setFontUnderline(true); });
    run("strike", [](QTextCharFormat& f) { f.setFontStrikeOut(true); });
    run("sup", [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); });
    run("sub", [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); });
    run("red", [](QTextCharFormat& f) { f.setForeground(QColor(255, 0, 0)); });
    run("marked", [](QTextCharFormat& f) { f.setBackground(QColor(255, 255, 0)); });
    run("link", [](QTextCharFormat& f) {
        f.setAnchor(true);
        f.setAnchorHref("https://example.org/a?b=1");
    });
    // The characters RTF must escape or encode: a tab, braces, a backslash, a line separator, a
    // character outside the Basic Multilingual Plane (a surrogate pair) and a Greek letter.
    run(QStringLiteral("a\tb{c}\\d\u2028e 😀 Ω"), [](QTextCharFormat&) {});

    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    c.insertBlock(right);
    c.insertText("first");
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    c.createList(bullets);
    c.insertBlock();
    c.insertText("second");

    // The PNG has no size set, so its width must come back as its 30 pixels; the 64 x 48 JPEG is
    // given 32 x 24, so its set size must come back rather than its pixel size.
    c.insertBlock(QTextBlockFormat());
    const QByteArray png = Encoded(Picture(30, 20, Qt::blue), "PNG");
    const QByteArray jpeg = Encoded(Picture(64, 48, Qt::green), "JPEG");
    source.addResource(QTextDocument::ImageResource, QUrl("mem:png"), png);
    source.addResource(QTextDocument::ImageResource, QUrl("mem:jpeg"), jpeg);
    QTextImageFormat pngFormat;
    pngFormat.setName("mem:png");
    c.insertImage(pngFormat);
    QTextImageFormat jpegFormat;
    jpegFormat.setName("mem:jpeg");
    jpegFormat.setWidth(32);
    jpegFormat.setHeight(24);
    c.insertImage(jpegFormat);

    const QByteArray rtf = TRtfWriter().Write(source);
    const auto back = ReadBack(rtf);
    EXPECT_EQ(RawText(*back), RawText(source));
    // Five blocks: the title, the indented runs, "first", "second" and the pictures.
    ASSERT_EQ(back->blockCount(), source.blockCount());

    const QTextBlock first = back->begin();
    // Only the horizontal part of the alignment is compared, whatever other flags the reader sets.
    EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextCharFormat titleBack = first.begin().fragment().charFormat();
    EXPECT_EQ(titleBack.fontPointSize(), 20);
    EXPECT_EQ(titleBack.fontFamilies().toStringList().value(0), QStringLiteral("宋体"));

    const QTextBlock second = first.next();
    EXPECT_EQ(second.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    EXPECT_NEAR(second.blockFormat().textIndent(), 20, 0.1);
    EXPECT_NEAR(second.blockFormat().leftMargin(), 40, 0.1);
    EXPECT_NEAR(second.blockFormat().rightMargin(), 10, 0.1);

    const auto fragments = Fragments(*back);
    // A missing fragment fails the test but yields a default format, so the remaining checks run
    // without dereferencing null.
    auto format = [&fragments](const char* text) {
        const QTextFragment* f = FragmentWith(fragments, QString::fromUtf8(text));
        EXPECT_NE(f, nullptr) << text;
        return f != nullptr ? f->charFormat() : QTextCharFormat();
    };
    EXPECT_EQ(format("bold").fontWeight(), QFont::Bold);
    EXPECT_TRUE(format("italic").fontItalic());
    EXPECT_TRUE(format("under").fontUnderline());
    EXPECT_TRUE(format("strike").fontStrikeOut());
    EXPECT_EQ(format("sup").verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(format("sub").verticalAlignment(), QTextCharFormat::AlignSubScript);
    EXPECT_EQ(format("red").foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(format("marked").background().color(), QColor(255, 255, 0));
    EXPECT_EQ(format("link").anchorHref(), "https://example.org/a?b=1");
    EXPECT_EQ(format("bold").fontFamilies().toStringList().value(0), "Arial");
    EXPECT_EQ(format("bold").fontPointSize(), 11);
    // The italic run comes straight after the bold one, so the reader must reset the properties of
    // each run.
    EXPECT_FALSE(format("italic").fontWeight() == QFont::Bold) << "a run's format does not leak into the next";

    const QTextBlock listed = second.next();
    ASSERT_NE(listed.textList(), nullptr);
    EXPECT_EQ(listed.textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(listed.next().textList(), listed.textList());
    EXPECT_EQ(listed.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    // The pictures are in the fifth block: "first", then "second", then the picture block.
    const QTextBlock pictures = listed.next().next();
    std::vector<QTextImageFormat> images;
    for (auto it = pictures.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat())
            images.push_back(it.fragment().charFormat().toImageFormat());
    ASSERT_EQ(images.size(), 2u);
    // Resources are looked up by the names the reader gave the images, so those names need not be
    // the source's "mem:png" and "mem:jpeg".
    EXPECT_EQ(back->resource(QTextDocument::ImageResource, QUrl(images[0].name())).toByteArray(), png)
        << "a PNG keeps its bytes";
    EXPECT_EQ(back->resource(QTextDocument::ImageResource, QUrl(images[1].name())).toByteArray(), jpeg)
        << "a JPEG keeps its bytes";
    EXPECT_NEAR(images[0].width(), 30, 0.1);
    EXPECT_NEAR(images[1].width(), 32, 0.1);
    EXPECT_NEAR(images[1].height(), 24, 0.1);

    // Writing what was read must give the same bytes, so a report opened and saved again without
    // changes does not drift.
    EXPECT_EQ(TRtfWriter().Write(*back), rtf) << "what was read writes the same bytes";
}

// `name` becomes the test's name suffix, `rtf` is the input and `text` the expected block texts in
// UTF-8, blocks joined by '\n'.
struct TextRow {
    const char* name;
    const char* rtf;
    const char* text;
};

class RtfReadsText : public ::testing::TestWithParam<TextRow> { };

TEST_P(RtfReadsText, AsAWordProcessorShowsIt)
{
    const auto document = ReadBack(QByteArray(GetParam().rtf));
    EXPECT_EQ(RawText(*document), QString::fromUtf8(GetParam().text));
}

const TextRow kTextRows[] = {
    {"BytesInTheFontsChineseCharacterSet",
     R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}}\f0 \'ca\'b5\'d1\'e9\'b1\'a8\'b8\'e6})",
     "实验报告"},
    {"BytesInTheDocumentsCodePage", R"({\rtf1\ansi\ansicpg936{\fonttbl{\f0\fnil Arial;}}\f0 \'ca\'b5\'d1\'e9})",
     "实验"},
    {"CyrillicCharacterSet", R"({\rtf1\ansi{\fonttbl{\f0\fnil\fcharset204 Arial;}}\f0 \'cf\'f0\'e8\'e2\'e5\'f2})",
     "Привет"},
    {"UnicodeSkipsItsFallbackBytes", R"({\rtf1\ansi\ansicpg936\uc2 \u23454\'ca\'b5\u39564\'d1\'e9})", "实验"},
    {"UnicodeSkipsItsFallbackChar", R"({\rtf1\uc1\u937?hm})", "Ωhm"},
    {"NegativeUnicodeAndSurrogates", R"({\rtf1\u-10179?\u-8704?})", "😀"},
    {"UnknownDestinationsAreSkipped", R"({\rtf1 a{\*\mystery b{c}}{\stylesheet{\s0 Normal;}}{\info{\title T}}d})",
     "ad"},
    {"PictureAlternativesAreNotShownTwice", R"({\rtf1 x{\*\shppict y}{\nonshppict z}w})", "xyw"},
    {"OtherFieldsShowTheirResult", R"({\rtf1 {\field{\*\fldinst PAGE}{\fldrslt 7}}})", "7"},
    {"EscapedCharactersAndSpecials", R"({\rtf1 a\\b\{c\}\tab d\line e\emdash\~f})", "a\\b{c}\td\u2028e\u2014\u00a0f"},
    {"ParagraphsAndAClosingParagraphMark", R"({\rtf1 one\par two\par})", "one\ntwo"},
    {"ABinaryRunOutsideAPictureIsSkipped", "{\\rtf1 a\\bin3 {}}b}", "ab"},
    {"ABinaryRunLongerThanTheFileEnds", "{\\rtf1 a\\bin999999 xyz", "a"},
    {"TextAfterTheDocumentIsIgnored", R"({\rtf1 a}b)", "a"},
    {"AnUnclosedDocumentKeepsWhatItRead", R"({\rtf1 {\b bold)", "bold"},
};

// gtest takes the row name as the test name, so names must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rtf, RtfReadsText, ::testing::ValuesIn(kTextRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused input leaves the document's content as it was ("kept") and gives a non-empty error, so
// the reader checks the header before clearing the document.
TEST(RtfReader, RefusesWhatIsNotRichText)
{
    QTextDocument document;
    document.setPlainText("kept");
    QString error;
    EXPECT_FALSE(TRtfReader().Read("plain text", document, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(document.toPlainText(), "kept");
}

// 100000 nested groups must neither overflow the stack nor lose the text around them: "deep" is
// dropped, and the balanced closing braces let " end" still be read after "start".
TEST(RtfReader, DeepNestingIsBoundedAndTheRestReads)
{
    QByteArray rtf = "{\\rtf1 start";
    rtf += QByteArray(100000, '{') + "deep" + QByteArray(100000, '}');
    rtf += " end}";
    const auto document = ReadBack(rtf);
    EXPECT_EQ(document->toPlainText(), "start end");
}

// Each limit is set one below what the 40 x 40 picture needs (its byte count minus one, a side of
// 39, 1599 pixels), and each drops the picture alone; with the default limits it appears as the
// object character U+FFFC. The same document is read into again and again, so Read replaces the
// content rather than appending.
TEST(RtfReader, PicturesOverTheLimitsAreLeftOut)
{
    const QByteArray png = Encoded(Picture(40, 40, Qt::red), "PNG");
    const QByteArray rtf = "{\\rtf1 a{\\pict\\pngblip " + png.toHex() + "}b}";
    TRtfReader::TLimits small;
    small.maxPictureBytes = png.size() - 1;
    QTextDocument document;
    ASSERT_TRUE(TRtfReader(small).Read(rtf, document));
    EXPECT_EQ(document.toPlainText(), "ab");

    TRtfReader::TLimits narrow;
    narrow.maxPictureSide = 39;
    ASSERT_TRUE(TRtfReader(narrow).Read(rtf, document));
    EXPECT_EQ(document.toPlainText(), "ab");

    TRtfReader::TLimits fewPixels;
    fewPixels.maxPicturePixels = 40 * 40 - 1;
    ASSERT_TRUE(TRtfReader(fewPixels).Read(rtf, document));
    EXPECT_EQ(document.toPlainText(), "ab");

    ASSERT_TRUE(TRtfReader().Read(rtf, document));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("a\uFFFCb"));
}

TEST(RtfReader, PicturesPastTheDocumentsPixelsAreLeftOut)
{
    const QByteArray png = Encoded(Picture(40, 40, Qt::red), "PNG");
    const QByteArray pict = "{\\pict\\pngblip " + png.toHex() + "}";
    const QByteArray rtf = "{\\rtf1 a" + pict + "b" + pict + "c" + pict + "d}";
    TRtfReader::TLimits limits;
    // 3200 pixels is room for exactly two 40 x 40 pictures, so the third is left out and "c" and
    // "d" become neighbours.
    limits.maxTotalPicturePixels = 2 * 40 * 40;
    QTextDocument document;
    ASSERT_TRUE(TRtfReader(limits).Read(rtf, document));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("a\uFFFCb\uFFFCcd"));
}

// A device-independent bitmap: the header, no palette, 24-bit rows padded to 4 bytes.
QByteArray Dib(int w, int h, QRgb color)
{
    QByteArray dib;
    // Writes the low `n` bytes of `v`, least significant first, as the bitmap header's fields are
    // little-endian.
    auto put = [&dib](quint32 v, int n) {
        for (int i = 0; i < n; ++i)
            dib += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // The 40-byte info header: header size, width, height, one plane, 24 bits per pixel, then
    // compression, image size, two resolutions and two colour counts, all zero.
    put(40, 4);
    put(static_cast<quint32>(w), 4);
    put(static_cast<quint32>(h), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(0, 4);
    put(0, 4);
    put(0, 4);
    put(0, 4);
    put(0, 4);
    // Each row is padded to a multiple of 4 bytes: a width of 3 gives 9 bytes of pixels, (9 + 3) /
    // 4 * 4 = 12, so 3 zero bytes are added per row.
    const int stride = (w * 3 + 3) / 4 * 4;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Pixels are stored blue, green, red; as every pixel has the same colour, the order of
            // the rows does not matter.
            dib += static_cast<char>(qBlue(color));
            dib += static_cast<char>(qGreen(color));
            dib += static_cast<char>(qRed(color));
        }
        dib += QByteArray(stride - w * 3, '\0');
    }
    return dib;
}

// Returns the image behind the first picture fragment, or a null image when the document has none.
QImage OnlyPicture(const QTextDocument& document)
{
    for (const QTextFragment& f : Fragments(document))
        if (f.charFormat().isImageFormat()) {
            const QVariant v =
                document.resource(QTextDocument::ImageResource, QUrl(f.charFormat().toImageFormat().name()));
            return v.value<QImage>();
        }
    return {};
}

TEST(RtfReader, BitmapsAndBitmapsWrappedInMetafiles)
{
    const QByteArray dib = Dib(3, 2, qRgb(10, 200, 30));
    const auto plain = ReadBack("{\\rtf1 {\\pict\\dibitmap0\\picw3\\pich2 " + dib.toHex() + "}}");
    const QImage image = OnlyPicture(*plain);
    ASSERT_EQ(image.size(), QSize(3, 2));
    // The alpha byte is masked off, so only the colour read from the 24-bit rows is compared.
    EXPECT_EQ(image.pixel(2, 1) & 0xFFFFFF, qRgb(10, 200, 30) & 0xFFFFFF);

    // A metafile: its header, one stretch-DIB record, the end record.
    QByteArray wmf;
    auto put = [&wmf](quint32 v, int n) {
        for (int i = 0; i < n; ++i)
            wmf += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // The metafile header: type 1, a header of 9 words, version 0x300, then file size, object
    // count, largest record and parameter count, all zero.
    put(1, 2);
    put(9, 2);
    put(0x300, 2);
    put(0, 4);
    put(0, 2);
    put(0, 4);
    put(0, 2);
    // A record's size counts 16-bit words: 6 bytes of size and function, 22 bytes of parameters,
    // the bitmap, plus 1 to round up. For the 3 x 2 bitmap of 64 bytes this is (6 + 22 + 64 + 1) /
    // 2 = 46 words.
    const quint32 words = static_cast<quint32>((6 + 22 + dib.size() + 1) / 2);
    put(words, 4);
    // 0x0F43 is the stretch-DIB record.
    put(0x0F43, 2);
    // The 22 parameter bytes (raster operation, colour use, source and destination rectangles) are
    // all zero, so the 3 x 2 size must come from the bitmap inside or from \picw and \pich.
    wmf += QByteArray(22, '\0');
    wmf += dib;
    // Records take whole words, so an odd-sized bitmap gets one padding byte.
    if (dib.size() % 2)
        wmf += '\0';
    // The end record: 3 words long, function 0.
    put(3, 4);
    put(0, 2);
    const auto wrapped = ReadBack("{\\rtf1 {\\pict\\wmetafile8\\picw3\\pich2 " + wmf.toHex() + "}}");
    EXPECT_EQ(OnlyPicture(*wrapped).size(), QSize(3, 2));
}

TEST(RtfWriter, PicturesEncodedTogetherEachKeepTheirPlace)
{
    // Pictures held as images are encoded as PNG side by side; each still lands where
    // its object character is, a picture used twice is written twice, and a JPEG
    // among them keeps its bytes.
    QTextDocument source;
    QTextCursor c(&source);
    const QList<QColor> colors{Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
    std::vector<QImage> images;
    for (int i = 0; i < colors.size(); ++i) {
        images.push_back(Picture(40 + 7 * i, 20 + 3 * i, colors[i]));
        source.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mem:%1").arg(i)), images.back());
    }
    const QByteArray jpeg = Encoded(Picture(64, 48, Qt::magenta), "JPEG");
    source.addResource(QTextDocument::ImageResource, QUrl("mem:jpeg"), jpeg);
    // "mem:3" appears twice and the JPEG comes second, so a picture used twice and one kept as raw
    // bytes are both placed among the PNGs.
    const QStringList order{"mem:3", "mem:jpeg", "mem:0", "mem:4", "mem:1", "mem:3", "mem:2"};
    for (const QString& name : order) {
        QTextImageFormat f;
        f.setName(name);
        c.insertImage(f);
        c.insertText(QStringLiteral("after %1").arg(name));
    }

    const auto back = ReadBack(TRtfWriter().Write(source));
    QStringList names;
    std::vector<QVariant> resources;
    // No block was inserted, so all the pictures are in the first block, in document order.
    for (auto it = back->begin().begin(); !it.atEnd(); ++it) {
        if (!it.fragment().charFormat().isImageFormat())
            continue;
        const QString name = it.fragment().charFormat().toImageFormat().name();
        resources.push_back(back->resource(QTextDocument::ImageResource, QUrl(name)));
    }
    ASSERT_EQ(resources.size(), std::size_t(order.size()));
    for (int i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i].toStdString());
        const QByteArray bytes = resources[std::size_t(i)].toByteArray();
        if (order[i] == QStringLiteral("mem:jpeg")) {
            EXPECT_EQ(bytes, jpeg);
            continue;
        }
        // "mem:N".mid(4) is N, the index into `images`; for example "mem:3" gives 3. The decoded
        // PNG is converted to RGB32 so it compares equal to the source image.
        const QImage read = QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(read, images[std::size_t(order[i].mid(4).toInt())]);
    }
    EXPECT_EQ(RawText(*back), RawText(source));
}

TEST(RtfWriter, AFileThatCannotBeWrittenIsReported)
{
    QTextDocument document;
    document.setPlainText("x");
    QString error;
    // A folder that does not exist makes the write fail; the call returns false and fills in the
    // error.
    EXPECT_FALSE(TRtfWriter().WriteFile(document, "/nonexistent-folder/report.rtf", &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace

namespace {

// The cell texts of a table, row by row ("|" between cells).
QStringList CellTexts(const QTextTable& table)
{
    // Each cell's text is selected from its first to its last cursor position; selectedText
    // separates paragraphs with U+2029, turned into '/' here, so a two-paragraph cell reads
    // "1.5/two lines".
    QStringList rows;
    for (int r = 0; r < table.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.columns(); ++c) {
            QTextCursor from = table.cellAt(r, c).firstCursorPosition();
            from.setPosition(table.cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
            cells << from.selectedText().replace(QChar::ParagraphSeparator, u'/');
        }
        rows << cells.join(u'|');
    }
    return rows;
}

// Only direct children of the root frame are listed, so a table nested inside another frame is not
// counted.
QList<QTextTable*> Tables(const QTextDocument& document)
{
    QList<QTextTable*> tables;
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            tables << table;
    return tables;
}

// As LibreOffice Writer writes a two-by-two table with borders, between two paragraphs.
constexpr const char* kOfficeTable =
    R"({\rtf1\ansi\deff0{\fonttbl{\f0\froman Liberation Serif;}}
\pard\plain before\par
\trowd\trql\trleft-55\ltrrow\trpaddft3\trpaddt55\clbrdrt\brdrs\brdrw10\brdrcf1\clbrdrl\brdrs\brdrw10\brdrcf1\clbrdrb\brdrs\brdrw10\brdrcf1\cellx4819\clbrdrt\brdrs\brdrw10\brdrcf1\clbrdrl\brdrs\brdrw10\brdrcf1\clbrdrb\brdrs\brdrw10\brdrcf1\clbrdrr\brdrs\brdrw10\brdrcf1\cellx9638
\pard\plain \s20\intbl\ql{\loch t (s)}\cell\pard\plain \s20\intbl\ql{\loch v (m/s)}\cell\row
\trowd\trql\trleft-55\ltrrow\clbrdrl\brdrs\brdrw10\clbrdrb\brdrs\brdrw10\cellx4819\clbrdrl\brdrs\brdrw10\clbrdrb\brdrs\brdrw10\clbrdrr\brdrs\brdrw10\cellx9638
\pard\plain \s20\intbl\ql{\loch 0.1}\cell\pard\plain \s20\intbl\ql{\loch 1.5}\par{two lines}\cell\row\pard\pard\plain after\par})";

TEST(RtfTables, ATableFromAWordProcessorKeepsItsRowsCellsAndBorders)
{
    const auto document = ReadBack(QByteArray(kOfficeTable));
    const QList<QTextTable*> tables = Tables(*document);
    ASSERT_EQ(tables.size(), 1) << RawText(*document).toStdString();
    const QTextTable& table = *tables.front();
    EXPECT_EQ(CellTexts(table), (QStringList{QStringLiteral("t (s)|v (m/s)"), QStringLiteral("0.1|1.5/two lines")}));
    EXPECT_GT(table.format().border(), 0);
    const QList<QTextLength> widths = table.format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 2);
    // The expectation is the first \cellx in twips over 15 (1440 twips per inch at 96 dpi), about
    // 321.3, with no allowance for \trleft-55, whose 3.7 px would exceed the 0.5 tolerance.
    EXPECT_NEAR(widths[0].rawValue(), 4819 / 15.0, 0.5);
    EXPECT_EQ(document->begin().text(), QStringLiteral("before"));
    EXPECT_EQ(document->lastBlock().text(), QStringLiteral("after"));
    // The paragraph after \row must lie outside the table.
    EXPECT_EQ(QTextCursor(document->lastBlock()).currentTable(), nullptr) << "the paragraph after is outside";
}

// Cells are filled in row order, with i / 2 the row and i % 2 the column: i = 3 gives row 1,
// column 1 ("1.5"), and the last cell stays empty. lastPosition() + 1 is the first position of the
// block after the table, where the closing text goes.
QTextDocument& WithTable(QTextDocument& document, bool borders)
{
    QTextCursor c(&document);
    c.insertText(QStringLiteral("数据"));
    c.insertBlock();
    QTextTableFormat format;
    format.setBorder(borders ? 1 : 0);
    format.setColumnWidthConstraints(
        {QTextLength(QTextLength::FixedLength, 120), QTextLength(QTextLength::FixedLength, 80)});
    QTextTable* table = c.insertTable(3, 2, format);
    const QStringList cells{QStringLiteral("时间(秒)"), QStringLiteral("速度"), QStringLiteral("0.1"),
                            QStringLiteral("1.5"),      QStringLiteral("0.2"),  QString()};
    for (int i = 0; i < cells.size(); ++i)
        table->cellAt(i / 2, i % 2).firstCursorPosition().insertText(cells[i]);
    c.setPosition(table->lastPosition() + 1);
    c.insertText(QStringLiteral("结论"));
    return document;
}

TEST(RtfTables, ATableIsWrittenAsATableAndReadsBack)
{
    // The same document is checked with and without borders, so that \clbrdrt appears only when
    // the table has a border.
    for (const bool borders : {true, false}) {
        QTextDocument source;
        WithTable(source, borders);
        const QByteArray rtf = TRtfWriter().Write(source);
        EXPECT_TRUE(rtf.contains("\\trowd")) << rtf.toStdString();
        // Counting "\row" does not match "\trowd", where the backslash comes before 't', so 3
        // means one \row per table row.
        EXPECT_EQ(rtf.count("\\row"), 3);
        EXPECT_EQ(rtf.contains("\\clbrdrt\\brdrs"), borders);
        const auto back = ReadBack(rtf);
        const QList<QTextTable*> tables = Tables(*back);
        ASSERT_EQ(tables.size(), 1) << rtf.toStdString();
        EXPECT_EQ(CellTexts(*tables.front()), CellTexts(*Tables(source).front()));
        EXPECT_EQ(tables.front()->format().border() > 0, borders);
        EXPECT_NEAR(tables.front()->format().columnWidthConstraints().value(1).rawValue(), 80, 0.5);
        EXPECT_EQ(back->lastBlock().text(), QStringLiteral("结论"));
        // Stability is checked from the second writing on, once the document has been read.
        const QByteArray again = TRtfWriter().Write(*back);
        EXPECT_EQ(TRtfWriter().Write(*ReadBack(again)).toStdString(), again.toStdString())
            << "what was read writes the same bytes";
        // count("\\par") also counts every "\pard", so the paragraph marks in and around the table
        // must come out the same after a rewrite.
        EXPECT_EQ(again.count("\\par"), rtf.count("\\par")) << "no paragraph more or less";
    }
}

// `bold` and `points` are what the fragment whose text is `text` must have after reading.
struct FormatRow {
    const char* name;
    const char* rtf;
    const char* text;
    bool bold;
    double points;
};

class RtfDoubleByteFormat : public ::testing::TestWithParam<FormatRow> { };

// LibreOffice gives Chinese text its own weight and size ("\ab", "\afs" after "\dbch").
TEST_P(RtfDoubleByteFormat, ChineseTextTakesItsOwnWeightAndSize)
{
    const auto document = ReadBack(QByteArray(GetParam().rtf));
    const std::vector<QTextFragment> fragments = Fragments(*document);
    const QTextFragment* f = FragmentWith(fragments, QString::fromUtf8(GetParam().text));
    ASSERT_NE(f, nullptr) << RawText(*document).toStdString();
    // Any weight from Bold up counts as bold, so a reader that maps \b to a heavier weight still
    // passes.
    EXPECT_EQ(f->charFormat().fontWeight() >= QFont::Bold, GetParam().bold);
    EXPECT_DOUBLE_EQ(f->charFormat().fontPointSize(), GetParam().points);
}

// \afs gives a size in half-points, so \afs32 is 16 pt. \ab and \afs written after \dbch apply to
// the double-byte characters only, while the Latin run keeps \fs20 (10 pt, not bold). Properties
// after \rtlch do not reach text set with \ltrch, and \plain resets them all, which leaves the 12
// pt default.
const FormatRow kFormatRows[] = {
    {"BoldAndSizeOfChinese",
     R"({\rtf1\ansi{\fonttbl{\f5\fswiss Liberation Sans;}{\f6\fnil Noto Sans CJK SC;}}\pard\plain \rtlch\af7\afs24 \ltrch\hich\af3\loch\f3\fs24\dbch\af6 {\hich\af5\loch\f5\dbch\afs32\ab\dbch
\u20013\'3f\u25991\'3f}\par})",
     "中文", true, 16},
    {"LatinBesideItKeepsItsOwn", R"({\rtf1\ansi\pard\plain {\loch\f5\fs20\dbch\afs32\ab\dbch AB\u20013\'3f}\par})",
     "AB", false, 10},
    {"RightToLeftPropertiesDoNotReachChinese",
     R"({\rtf1\ansi\pard\plain {\rtlch\ab\afs40 \ltrch\fs24 \u20013\'3f}\par})", "中", false, 12},
    {"PlainEndsThem", R"({\rtf1\ansi\pard\plain {\dbch\afs32\ab\plain \u20013\'3f}\par})", "中", false, 12},
};

// Test names come from the row names, as for RtfReadsText.
INSTANTIATE_TEST_SUITE_P(Rtf, RtfDoubleByteFormat, ::testing::ValuesIn(kFormatRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A list table as LibreOffice writes it: list 1 bullets, list 2 an outline numbered
// 1, 1.1 ..., list 3 an outline without numbers.
constexpr const char* kOfficeLists = R"({\rtf1\ansi
{\*\listtable{\list\listtemplateid1{\listlevel\levelnfc23\leveljc0\levelstartat1{\leveltext \'01\u8226 ?;}{\levelnumbers;}\fi-360\li720}\listid1}
{\list\listtemplateid2{\listlevel\levelnfc0\leveljc0\levelstartat1{\leveltext \'02\'00.;}{\levelnumbers\'01;}}{\listlevel\levelnfc0{\leveltext \'04\'00.\'01.;}{\levelnumbers\'01\'03;}}\listid2}
{\list\listtemplateid3{\listlevel\levelnfc255{\leveltext \'00;}{\levelnumbers;}}\listid3}}
{\*\listoverridetable{\listoverride\listid1\listoverridecount0\ls1}{\listoverride\listid2\listoverridecount0\ls2}{\listoverride\listid3\listoverridecount0\ls3}}
{\listtext\pard\plain \u8226\'3f\tab}\pard\plain \ls1\ilvl0 one\par
{\listtext\pard\plain 1.\tab}\pard\plain \ls2\ilvl0\b Heading\par
{\listtext\pard\plain 1.1.\tab}\pard\plain \ls2\ilvl1 Sub\par
\pard\plain \ls3\ilvl0 Plain heading\par
\pard\plain body\par})";

// \listtext groups hold the labels for readers that do not know lists, so they must not appear in
// the text. List 1's bullet level gives a disc list, both levels of list 2 give decimal, list 3's
// level without numbers gives no list, and "body" has no \ls.
TEST(RtfLists, LabelsAreNotTextAndEachListKeepsItsKind)
{
    const auto document = ReadBack(QByteArray(kOfficeLists));
    EXPECT_EQ(RawText(*document), QStringLiteral("one\nHeading\nSub\nPlain heading\nbody"));
    QTextBlock block = document->begin();
    // A block outside any list gives ListStyleUndefined, so the same comparison covers both cases.
    const auto styleOf = [](const QTextBlock& b) {
        return b.textList() ? b.textList()->format().style() : QTextListFormat::ListStyleUndefined;
    };
    EXPECT_EQ(styleOf(block), QTextListFormat::ListDisc);
    block = block.next();
    EXPECT_EQ(styleOf(block), QTextListFormat::ListDecimal) << "a numbered heading is numbered";
    block = block.next();
    EXPECT_EQ(styleOf(block), QTextListFormat::ListDecimal);
    block = block.next();
    EXPECT_EQ(styleOf(block), QTextListFormat::ListStyleUndefined) << "an outline level without numbers";
    EXPECT_EQ(styleOf(block.next()), QTextListFormat::ListStyleUndefined);
}

// Our file through LibreOffice Writer and back: the table, Chinese bold and size,
// and a bulleted paragraph shown once.
TEST(RtfOffice, ATableAndChineseFormatSurviveLibreOffice)
{
    // Without LibreOffice the test is skipped, not failed.
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "soffice is not installed";
    QTextDocument source;
    WithTable(source, true);
    QTextCursor c(&source);
    c.movePosition(QTextCursor::End);
    c.insertBlock();
    QTextCharFormat strong;
    strong.setFontWeight(QFont::Bold);
    strong.setFontPointSize(16);
    c.insertText(QStringLiteral("实验结论"), strong);
    c.insertBlock();
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    c.createList(bullets);
    c.insertText(QStringLiteral("要点"), QTextCharFormat());

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Input and output sit in separate folders because the converted file keeps the input's name,
    // report.rtf, and would otherwise overwrite it.
    const QString ours = folder.filePath(QStringLiteral("in/report.rtf"));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("in"))));
    ASSERT_TRUE(TRtfWriter().WriteFile(source, ours));
    QProcess process;
    // A profile of its own inside the temporary folder keeps the conversion away from the user's
    // LibreOffice profile; -env:UserInstallation takes a URL, hence fromLocalFile.
    process.start(office, {QStringLiteral("-env:UserInstallation=") +
                               QUrl::fromLocalFile(folder.filePath(QStringLiteral("profile"))).toString(),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("rtf"),
                           QStringLiteral("--outdir"), folder.filePath(QStringLiteral("out")), ours});
    // The conversion may take up to 180 seconds.
    ASSERT_TRUE(process.waitForFinished(180000));
    QFile theirs(folder.filePath(QStringLiteral("out/report.rtf")));
    // If no output appears, LibreOffice's error output goes into the failure message.
    ASSERT_TRUE(theirs.open(QIODevice::ReadOnly)) << process.readAllStandardError().toStdString();
    const auto back = ReadBack(theirs.readAll());

    const QList<QTextTable*> tables = Tables(*back);
    ASSERT_EQ(tables.size(), 1) << RawText(*back).toStdString();
    EXPECT_EQ(CellTexts(*tables.front()), CellTexts(*Tables(source).front()));
    EXPECT_GT(tables.front()->format().border(), 0);
    const std::vector<QTextFragment> fragments = Fragments(*back);
    const QTextFragment* conclusion = FragmentWith(fragments, QStringLiteral("实验结论"));
    ASSERT_NE(conclusion, nullptr) << RawText(*back).toStdString();
    EXPECT_GE(conclusion->charFormat().fontWeight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(conclusion->charFormat().fontPointSize(), 16);
    const QTextBlock point = back->lastBlock();
    // The bulleted paragraph is the last block, and its text must not contain the bullet.
    EXPECT_EQ(point.text(), QStringLiteral("要点")) << "the bullet is drawn by the list, not written as text";
    ASSERT_NE(point.textList(), nullptr);
    EXPECT_EQ(point.textList()->format().style(), QTextListFormat::ListDisc);
}

} // namespace
