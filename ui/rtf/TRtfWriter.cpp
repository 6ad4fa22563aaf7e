// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtfWriter.h"

#include "RtfCharsets.h"
#include "base/TextCodec.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <cmath>
#include <future>
#include <vector>

namespace qlx {

namespace {

// Document lengths are pixels at 96 dpi; rich text counts twips (1/1440 inch).
int PixelsToTwips(qreal pixels)
{
    // A document pixel at 96 dpi is 1440 / 96 = 15 twips, so 10 px gives 150 twips; the product is
    // rounded to the nearest whole twip, so 0.5 px gives 8.
    return static_cast<int>(std::lround(pixels * 15.0));
}

// Falls back when the format lists no family or its first entry is empty; CharProperties passes
// the document's default family, so every run names some font.
QString FamilyOf(const QTextCharFormat& format, const QString& fallback)
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return fallback;
}

// Header uses this to choose between writing a font name as escaped text with charset 0, or as
// code-page bytes with the document's charset.
bool IsAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Text of a run: control characters of rich text escaped, everything beyond
// ASCII as a signed 16-bit "\u" with "?" for readers that cannot show it.
void AppendText(QByteArray& out, const QString& text)
{
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c == QChar::LineSeparator || c == u'\n') {
            out += "\\line ";
        } else if (c == QChar::Nbsp) {
            out += "\\~";
        } else if (c >= 0x20 && c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            // Other control characters have no place in a paragraph.
        } else {
            out += "\\u" + QByteArray::number(static_cast<qint16>(c)) + '?';
        }
    }
}

// Breaks the hex into lines of 128 digits (64 bytes), each after a newline, so picture data never
// forms one very long line.
void AppendHex(QByteArray& out, const QByteArray& bytes)
{
    const QByteArray hex = bytes.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128) {
        out += '\n';
        out += hex.mid(i, 128);
    }
}

// Collects the font table, colour table and picture bytes while the body is written; Header lists
// only what was collected, so it must be called after Body.
class TWriteContext {
public:
    TWriteContext(const QTextDocument& document, const QString& codePage)
        : m_document(document)
        , m_codePage(codePage)
    {
        m_defaultFamily = document.defaultFont().family();
        // Registered first so the default family is always \f0, the font that "\deff0" in the
        // header names.
        FontIndex(m_defaultFamily);
    }

    // Linear search over the names; a family seen before returns its existing index, so each
    // family is listed once and indices follow the order of first use.
    int FontIndex(const QString& family)
    {
        const int i = static_cast<int>(m_fonts.indexOf(family));
        if (i >= 0)
            return i;
        m_fonts << family;
        return static_cast<int>(m_fonts.size()) - 1;
    }

    // Index into the colour table; entry 0 is the automatic colour.
    int ColorIndex(const QColor& color)
    {
        // Alpha is masked off, so colours that differ only in transparency share one entry;
        // indices are shifted by one past the reserved automatic entry.
        const QRgb rgb = color.rgb() & 0xFFFFFF;
        const int i = static_cast<int>(m_colors.indexOf(rgb));
        if (i >= 0)
            return i + 1;
        m_colors << rgb;
        return static_cast<int>(m_colors.size());
    }

    QByteArray Body()
    {
        // Must precede WriteFrame: WritePicture only looks pictures up, and one not prepared here
        // is left out of the output.
        PreparePictures();
        // Every paragraph ends with its mark, the last one too, as word
        // processors write it; the reader drops the empty paragraph after it.
        QByteArray body;
        WriteFrame(body, m_document.rootFrame());
        return body;
    }

    QByteArray Header() const
    {
        const int docCharset = CharsetOfCodePage(m_codePage);
        // The code page goes in as given, e.g. "1252" gives "\ansicpg1252".
        QByteArray out = R"({\rtf1\ansi\ansicpg)" + m_codePage.toLatin1() + "\\deff0";
        out += "{\\fonttbl";
        for (int i = 0; i < m_fonts.size(); ++i) {
            const QString& name = m_fonts[i];
            const int charset = IsAscii(name) ? 0 : docCharset;
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset" + QByteArray::number(charset) + ' ';
            if (IsAscii(name)) {
                QByteArray escaped;
                AppendText(escaped, name);
                out += escaped;
            } else {
                // Each byte becomes "\'" and two lowercase hex digits, e.g. 0xE9 gives "\'e9".
                for (char b : EncodeCodePage(name, m_codePage))
                    out += "\\'" + QByteArray::number(static_cast<unsigned char>(b), 16).rightJustified(2, '0');
            }
            out += ";}";
        }
        // The empty entry before the first ";" is the automatic colour that ColorIndex keeps as
        // index 0.
        out += "}\n{\\colortbl ;";
        for (QRgb rgb : m_colors)
            out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) + "\\blue" +
                   QByteArray::number(qBlue(rgb)) + ';';
        out += "}\n\\viewkind4\\uc1\n";
        return out;
    }

private:
    // Tables go to WriteTable, other nested frames are walked recursively, and every remaining
    // paragraph is closed with "\par".
    void WriteFrame(QByteArray& out, const QTextFrame* frame)
    {
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (const QTextFrame* child = it.currentFrame()) {
                if (const auto* table = qobject_cast<const QTextTable*>(child))
                    WriteTable(out, *table);
                else
                    WriteFrame(out, child);
            } else if (it.currentBlock().isValid()) {
                // A document keeps an empty paragraph before each table for the
                // table to stand after; the reader makes it again from the
                // paragraph mark before the table.
                auto next = it;
                ++next;
                // A length of 1 is just the paragraph separator, so only an empty paragraph
                // directly followed by a table is skipped.
                if (it.currentBlock().length() <= 1 && !next.atEnd() &&
                    qobject_cast<const QTextTable*>(next.currentFrame()) != nullptr)
                    continue;
                WriteBlock(out, it.currentBlock(), false);
                out += "\\par\n";
            }
        }
    }

    // A table as word processors write one: per row its cells' right edges (and
    // borders), then each cell's paragraphs, the last ending in "\cell".
    void WriteTable(QByteArray& out, const QTextTable& table)
    {
        const QTextTableFormat format = table.format();
        const int columns = table.columns();
        // Fixed widths as given; the others share the text width of a page.
        constexpr int kTextWidthTwips = 9638;
        // Column edges are running sums: with no constraint each of 3 columns gets 9638 / 3 = 3212
        // twips (edges 3212, 6424, 9636); a fixed 100 px gives 1500, and 25 percent gives 2410.
        const QList<QTextLength> widths = format.columnWidthConstraints();
        std::vector<int> edges;
        int right = 0;
        for (int c = 0; c < columns; ++c) {
            const QTextLength length = c < widths.size() ? widths[c] : QTextLength();
            int twips = kTextWidthTwips / std::max(1, columns);
            if (length.type() == QTextLength::FixedLength)
                twips = PixelsToTwips(length.rawValue());
            else if (length.type() == QTextLength::PercentageLength)
                twips = static_cast<int>(std::lround(kTextWidthTwips * length.rawValue() / 100.0));
            // At least 15 twips (one pixel) per column keeps the edges strictly increasing even
            // for zero or negative widths.
            right += std::max(twips, 15);
            edges.push_back(right);
        }
        QByteArray borders;
        if (format.border() > 0 && format.borderStyle() != QTextFrameFormat::BorderStyle_None) {
            // The table's border width is converted to twips, at least 1, and the same single line
            // is given to all four sides of every cell.
            const QByteArray line = "\\brdrs\\brdrw" + QByteArray::number(std::max(1, PixelsToTwips(format.border())));
            for (const char* side : {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"})
                borders += side + line;
        }
        for (int r = 0; r < table.rows(); ++r) {
            out += "\\trowd\\trgaph" + QByteArray::number(PixelsToTwips(format.cellPadding())) + "\\trleft0";
            for (int c = 0; c < columns; ++c) {
                const QTextTableCell cell = table.cellAt(r, c);
                // A cell spanning several columns or rows is written once, the
                // places it covers as merged into it.
                if (cell.column() != c)
                    out += "\\clmrg";
                else if (cell.columnSpan() > 1)
                    out += "\\clmgf";
                if (cell.row() != r)
                    out += "\\clvmrg";
                else if (cell.rowSpan() > 1)
                    out += "\\clvmgf";
                // Edges are indexed by column, not by cell, so every row declares exactly
                // `columns` cells whatever the spans.
                out += borders + "\\cellx" + QByteArray::number(edges[static_cast<std::size_t>(c)]);
            }
            out += '\n';
            for (int c = 0; c < columns; ++c) {
                const QTextTableCell cell = table.cellAt(r, c);
                // Only a cell's top-left place writes its paragraphs; every covered place writes
                // an empty "\cell", so each row's cell marks match its "\cellx" count.
                if (cell.row() == r && cell.column() == c) {
                    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                        if (!it.currentBlock().isValid())
                            continue; // a table inside a cell: its text stays in the outer table
                        // The block whose end reaches one past the cell's last position is its
                        // last paragraph and ends with "\cell" instead of "\par".
                        const bool last =
                            it.currentBlock().position() + it.currentBlock().length() >= cell.lastPosition() + 1;
                        WriteBlock(out, it.currentBlock(), true);
                        out += last ? "\\cell\n" : "\\par\n";
                    }
                } else {
                    out += "\\pard\\intbl\\cell\n";
                }
            }
            out += "\\row\n";
        }
    }

    void WriteBlock(QByteArray& out, const QTextBlock& block, bool inTable)
    {
        const QTextBlockFormat format = block.blockFormat();
        out += "\\pard";
        if (inTable)
            out += "\\intbl";
        // Only the horizontal bits count; centre is tested before justify and right, and left or
        // no alignment gives "\ql".
        const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter)
            out += "\\qc";
        else if (align & Qt::AlignJustify)
            out += "\\qj";
        else if (align & Qt::AlignRight)
            out += "\\qr";
        else
            out += "\\ql";
        // Zero values are left out; others are converted to twips, e.g. a text indent of -20 px
        // gives "\fi-300".
        if (format.textIndent() != 0)
            out += "\\fi" + QByteArray::number(PixelsToTwips(format.textIndent()));
        if (format.leftMargin() != 0)
            out += "\\li" + QByteArray::number(PixelsToTwips(format.leftMargin()));
        if (format.rightMargin() != 0)
            out += "\\ri" + QByteArray::number(PixelsToTwips(format.rightMargin()));
        // Without this space, text beginning with a letter or digit would be read as part of the
        // last control word.
        out += ' '; // ends the last control word
        // Every list item, whatever its list style, is written as a Symbol-font bullet: "\pntext"
        // carries the visible bullet and tab, "\pn" the list description. The first use adds
        // Symbol to the font table.
        if (block.textList() != nullptr) {
            const int symbolFont = FontIndex(QStringLiteral("Symbol"));
            out += R"({\pntext\f)" + QByteArray::number(symbolFont) + R"(\'B7\tab})";
            out += R"({\*\pn\pnlvlblt\pnf)" + QByteArray::number(symbolFont) + R"(\pnindent0{\pntxtb\'B7}})";
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                WriteFragment(out, fragment);
        }
    }

    QByteArray CharProperties(const QTextCharFormat& format)
    {
        // The font is always written; the size is in half-points and only when set and positive,
        // so 11 pt gives "\fs22" and 10.5 pt gives "\fs21".
        QByteArray p = "\\f" + QByteArray::number(FontIndex(FamilyOf(format, m_defaultFamily)));
        if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
            p += "\\fs" + QByteArray::number(static_cast<int>(std::lround(format.fontPointSize() * 2)));
        // Every weight from Bold up, heavier ones included, gives the same "\b".
        if (format.fontWeight() >= QFont::Bold)
            p += "\\b";
        if (format.fontItalic())
            p += "\\i";
        if (format.fontUnderline())
            p += "\\ul";
        if (format.fontStrikeOut())
            p += "\\strike";
        if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            p += "\\super";
        else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
            p += "\\sub";
        // Colours are written only when the format carries a brush with a style, as indices into
        // the colour table starting at 1.
        if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
            p += "\\cf" + QByteArray::number(ColorIndex(format.foreground().color()));
        if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
            p += "\\highlight" + QByteArray::number(ColorIndex(format.background().color()));
        return p;
    }

    void WriteFragment(QByteArray& out, const QTextFragment& fragment)
    {
        const QTextCharFormat format = fragment.charFormat();
        if (format.isImageFormat()) {
            // One picture per object character.
            for (int i = 0; i < fragment.length(); ++i)
                WritePicture(out, format.toImageFormat());
            return;
        }
        // Each run is its own group, so its properties end at the closing brace and never reach
        // the next run.
        QByteArray run = "{" + CharProperties(format) + ' ';
        AppendText(run, fragment.text());
        run += '}';
        const QString href = format.isAnchor() ? format.anchorHref() : QString();
        if (href.isEmpty()) {
            out += run;
            return;
        }
        QByteArray target;
        // Double quotes become %22 so the target cannot end the quoted argument early; the result
        // is then escaped like text, doubling backslashes and braces.
        AppendText(target, QString(href).replace(u'"', QStringLiteral("%22")));
        // A link is a field whose instruction holds the target and whose result is the styled run.
        out += R"({\field{\*\fldinst{HYPERLINK ")" + target + "\"}}{\\fldrslt" + run + "}}";
    }

    // A picture as the file holds it: PNG or JPEG bytes and the size in pixels.
    struct TPictureBytes {
        QByteArray Bytes;
        QSize Size;
        // Control word for the picture's type, written into "\pict" by WritePicture.
        const char* Blip = "\\pngblip";
    };

    // PNG and JPEG resources are written with their own bytes; every other picture
    // is encoded as PNG, all of them at once, each on a thread of its own.
    void PreparePictures()
    {
        std::vector<std::pair<QString, QImage>> toEncode;
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (!format.isImageFormat())
                    continue;
                const QString name = format.toImageFormat().name();
                // Pictures are keyed by resource name, so a picture used many times is prepared
                // once.
                if (m_pictures.contains(name))
                    continue;
                // The entry is created empty first; if the resource cannot be read or decoded it
                // stays empty and WritePicture skips it.
                TPictureBytes& picture = m_pictures[name];
                const QVariant resource = m_document.resource(QTextDocument::ImageResource, QUrl(name));
                QImage image;
                if (resource.typeId() == QMetaType::QByteArray) {
                    const QByteArray bytes = resource.toByteArray();
                    // A JPEG starts with the bytes FF D8 and a PNG with 89 followed by "PNG"; only
                    // these two can be copied unchanged.
                    const bool jpeg = bytes.startsWith("\xFF\xD8");
                    if (jpeg || bytes.startsWith("\x89PNG")) {
                        // The size alone: the bytes go into the file as they are.
                        QBuffer buffer;
                        buffer.setData(bytes);
                        buffer.open(QIODevice::ReadOnly);
                        // QImageReader here reads just the size; when that is invalid the bytes
                        // fall through to a full decode and PNG encoding.
                        const QSize size = QImageReader(&buffer).size();
                        if (size.isValid()) {
                            picture = {bytes, size, jpeg ? "\\jpegblip" : "\\pngblip"};
                            continue;
                        }
                    }
                    image.loadFromData(bytes);
                } else if (resource.typeId() == QMetaType::QImage) {
                    image = resource.value<QImage>();
                } else if (resource.typeId() == QMetaType::QPixmap) {
                    image = resource.value<QPixmap>().toImage();
                }
                if (!image.isNull())
                    toEncode.emplace_back(name, image);
            }
        }
        std::vector<std::future<QByteArray>> encoded;
        encoded.reserve(toEncode.size());
        for (const auto& [name, image] : toEncode) {
            // Each task captures its own copy of the image, and all tasks are started before any
            // result is awaited, so the encodings run side by side.
            encoded.push_back(std::async(std::launch::async, [image = image] {
                QByteArray bytes;
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::WriteOnly);
                image.save(&buffer, "PNG");
                return bytes;
            }));
        }
        // get() waits for each result in order; results pair with names by index. A failed save
        // returns empty bytes, so that picture is skipped.
        for (std::size_t i = 0; i < toEncode.size(); ++i)
            m_pictures[toEncode[i].first] = {encoded[i].get(), toEncode[i].second.size(), "\\pngblip"};
    }

    void WritePicture(QByteArray& out, const QTextImageFormat& format)
    {
        const auto found = m_pictures.constFind(format.name());
        // An unknown name or empty bytes writes nothing, so that object character vanishes from
        // the output.
        if (found == m_pictures.constEnd() || found->Bytes.isEmpty())
            return;
        const TPictureBytes& picture = *found;
        // The shown size is the format's width and height when set, otherwise the pixel size;
        // "\picw"/"\pich" carry pixels and the goals twips, so 200 px shown gives "\picwgoal3000".
        const qreal width = format.width() > 0 ? format.width() : picture.Size.width();
        const qreal height = format.height() > 0 ? format.height() : picture.Size.height();
        out += "{\\pict";
        out += picture.Blip;
        out +=
            "\\picw" + QByteArray::number(picture.Size.width()) + "\\pich" + QByteArray::number(picture.Size.height());
        out += "\\picwgoal" + QByteArray::number(PixelsToTwips(width)) + "\\pichgoal" +
               QByteArray::number(PixelsToTwips(height));
        AppendHex(out, picture.Bytes);
        out += "}";
    }

    // Held by reference: the document must outlive the context.
    const QTextDocument& m_document;
    QString m_codePage;
    QString m_defaultFamily;
    QStringList m_fonts;
    QList<QRgb> m_colors;
    QHash<QString, TPictureBytes> m_pictures;
};

} // namespace

// The code page text is used both for "\ansicpg" and for encoding non-ASCII font names.
TRtfWriter::TRtfWriter(QString codePage)
    : m_codePage(std::move(codePage))
{ }

QByteArray TRtfWriter::Write(const QTextDocument& document) const
{
    TWriteContext context(document, m_codePage);
    // The body first: it fills the font and colour tables the header lists.
    const QByteArray body = context.Body();
    // The closing brace ends the group that Header opened with "{\rtf1".
    return context.Header() + body + "\n}\n";
}

bool TRtfWriter::WriteFile(const QTextDocument& document, const QString& path, QString* error) const
{
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed open, write or commit leaves any
    // existing file untouched and reports the file's error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(Write(document)) < 0 || !file.commit()) {
        if (error != nullptr)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace qlx
