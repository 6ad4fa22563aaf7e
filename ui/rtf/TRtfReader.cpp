// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtfReader.h"

#include "RtfCharsets.h"
#include "base/TextCodec.h"
#include "uPictureFile.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace qlx {

namespace {

// Where the bytes and control words of the current group go: into the document, nowhere, or into
// one of the tables, the picture data, a field's instruction or list definitions.
enum class TDest { Text, Skip, FontTable, ColorTable, Pict, FieldInst, Pn, ListTable, ListOverrides };

// Which text the associated character properties ("\ab", "\afs" ...) describe: word
// processors give Chinese, Japanese and Korean text ("\dbch") a size, weight and
// font of its own, and LibreOffice writes a bold Chinese run with "\ab" alone.
enum class TCharClass { Low, High, Double, RightToLeft };

// Each new group starts as a copy of its parent's state, so closing a group brings the parent's
// formatting back without any explicit undo.
struct TCharState {
    int font = -1; // -1: the default font
    // Sizes are in half points: 24 is 12 points, the size a run has before any "\fs".
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int vertical = 0; // 1 super, 2 sub
    int foreground = 0;
    int background = 0;
    QString href;
    TCharClass charClass = TCharClass::Low;
    // The double-byte text's own properties: -1 (0 for the size) while not given.
    int dbFont = -1;
    int dbHalfPoints = 0;
    int dbBold = -1;
    int dbItalic = -1;
};

// Unlike character state, paragraph state lives once in the parser rather than per group, so it
// survives closing braces and lasts until "\pard" resets it.
struct TParaState {
    Qt::Alignment align = Qt::AlignLeft;
    int firstIndent = 0; // twips
    int leftIndent = 0;
    int rightIndent = 0;
    bool bullet = false;
    bool numbered = false;
    int listOverride = 0; // "\ls": the list the paragraph belongs to
    int listLevel = 0;
    bool inTable = false;
};

// The number format of a list level, as the list table declares it.
constexpr int kLevelDecimal = 0;
// Compared against the "\levelnfc" value stored for each level; any value other than these two
// makes the paragraph numbered.
constexpr int kLevelBullet = 23;
constexpr int kLevelNone = 255;

struct TGroup {
    TDest dest = TDest::Text;
    TCharState ch;
    int uc = 1;
};

// `nameBytes` collects the raw name until the entry ends; it is decoded then, in the code page of
// the entry's own charset, and kept in `name`.
struct TFont {
    QString name;
    int charset = -1;
    QByteArray nameBytes;
};

enum class TPictKind { None, Png, Jpeg, Dib, Wmf };

// `highNibble` says whether the next hex digit starts a new byte; `tooBig` is set once a size
// limit is crossed, after which the picture's data is dropped and nothing more is kept.
struct TPicture {
    TPictKind kind = TPictKind::None;
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    QByteArray data;
    bool highNibble = true;
    bool tooBig = false;
};

// Characters the document would take as structure, not text (block and frame
// marks, the picture mark), and control characters, which some code-page
// decoders also give for bytes they cannot read.
bool IsTextChar(char16_t u)
{
    // Tab and everything from space up pass, except the paragraph separator, the two noncharacters
    // and the object replacement character.
    return (u >= 0x20 || u == u'\t') && u != 0x2029 && u != 0xFDD0 && u != 0xFDD1 && u != 0xFFFC;
}

// Strips every character that IsTextChar rejects, keeping the order of the rest.
QString TextChars(QString text)
{
    text.removeIf([](QChar c) { return !IsTextChar(c.unicode()); });
    return text;
}

// Gives -1 for anything that is not a hex digit, which callers use to reject a malformed "\'"
// escape or to skip whitespace in picture data.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Little-endian; reading past the end gives 0 instead of failing, so a truncated header shows up
// as zero fields that the callers' checks reject.
quint32 ReadU32(const QByteArray& b, qsizetype at)
{
    if (at < 0 || at + 4 > b.size())
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// Little-endian two-byte read with the same zero result when the bytes run out.
quint16 ReadU16(const QByteArray& b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size())
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

// A device-independent bitmap (header, palette, bits) as a BMP file.
QByteArray DibToBmp(const QByteArray& dib)
{
    // The DIB's first field is its header size; below 12 or beyond the data means there is no
    // usable header, and an empty result tells FinishPicture to drop the picture.
    const quint32 headerSize = ReadU32(dib, 0);
    if (headerSize < 12 || headerSize > static_cast<quint32>(dib.size()))
        return {};
    quint32 paletteBytes = 0;
    // Headers of 40 bytes or more keep the bit depth at offset 14, compression at 16 and the
    // colours used at 32, with four bytes per palette entry.
    if (headerSize >= 40) {
        const quint16 bits = ReadU16(dib, 14);
        const quint32 compression = ReadU32(dib, 16);
        quint32 colors = ReadU32(dib, 32);
        // Zero colours at 8 bits or fewer means a full palette: for 8 bits, 256 entries, 1024
        // bytes, and a pixel offset of 14 + 40 + 1024 = 1078.
        if (colors == 0 && bits <= 8)
            colors = 1u << bits;
        if (colors > 256)
            return {};
        paletteBytes = colors * 4;
        // A plain 40-byte header with these compressions is followed by colour masks, 12 or 16
        // bytes, which also sit before the pixels.
        if (headerSize == 40 && (compression == 3 || compression == 6))
            paletteBytes += compression == 3 ? 12 : 16;
    } else {
        // The 12-byte core header keeps the bit depth at offset 10 and uses three-byte palette
        // entries.
        const quint16 bits = ReadU16(dib, 10);
        if (bits <= 8)
            paletteBytes = (1u << bits) * 3;
    }
    // The 14-byte file header: the mark, the file's total size, a reserved zero and the offset
    // where the pixel bits start.
    QByteArray file("BM");
    const quint32 total = 14 + static_cast<quint32>(dib.size());
    const quint32 offset = 14 + headerSize + paletteBytes;
    auto put32 = [&file](quint32 v) {
        for (int i = 0; i < 4; ++i)
            file += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put32(total);
    put32(0);
    put32(offset);
    return file + dib;
}

// The first bitmap a metafile draws, when it only wraps one (the usual way word
// processors stored pasted bitmaps).
QByteArray DibInMetafile(const QByteArray& wmf)
{
    // When the data begins with this four-byte value, a 22-byte header comes first and the
    // metafile's own header starts after it.
    qsizetype at = 0;
    if (ReadU32(wmf, 0) == 0x9AC6CDD7u)
        at = 22;
    // The header's size is given in 16-bit words; fewer than 9 words cannot be a metafile header,
    // so the data is refused.
    const quint16 headerWords = ReadU16(wmf, at + 2);
    if (headerWords < 9)
        return {};
    at += static_cast<qsizetype>(headerWords) * 2;
    // Walks the records: each begins with its size in words (four bytes) and its function (two
    // bytes), so a record of 50 words at byte 100 ends at byte 200.
    while (at + 6 <= wmf.size()) {
        const quint32 words = ReadU32(wmf, at);
        const quint16 function = ReadU16(wmf, at + 4);
        // A record under 3 words or running past the end stops the walk, which also keeps a zero
        // size from looping forever.
        if (words < 3 || at + static_cast<qsizetype>(words) * 2 > wmf.size())
            return {};
        const qsizetype end = at + static_cast<qsizetype>(words) * 2;
        if (function == 0x0F43) // stretch DIB: 22 bytes of parameters
            return wmf.mid(at + 6 + 22, end - at - 6 - 22);
        if (function == 0x0B41) // DIB stretch blit: 20 bytes of parameters
            return wmf.mid(at + 6 + 20, end - at - 6 - 20);
        // Function 0 ends the metafile; reaching it without a bitmap record means there is nothing
        // to show.
        if (function == 0)
            return {};
        at = end;
    }
    return {};
}

// Reads the target of a HYPERLINK field: the quoted text if quoted, else the first word,
// case-insensitively; "HYPERLINK target \l" gives "target". Any other field gives an empty text,
// so its result is no link.
QString HyperlinkTarget(const QString& instruction)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*HYPERLINK\\s+(?:\"([^\"]*)\"|(\\S+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(instruction);
    if (!m.hasMatch())
        return {};
    return m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
}

// A single-pass reader over the whole input: it keeps references to the input, the document and
// the limits, which must therefore outlive it.
class TParser {
public:
    TParser(const QByteArray& rtf, QTextDocument& document, const TRtfReader::TLimits& limits)
        : m_in(rtf)
        , m_doc(document)
        , m_cursor(&document)
        , m_limits(limits)
    { }

    // The whole import runs in one edit block, so the document records it as a single undoable
    // change.
    void Run()
    {
        m_doc.clear();
        m_cursor = QTextCursor(&m_doc);
        m_cursor.beginEditBlock();
        // This base group sits below the file's own group; when the file's outer brace closes and
        // only this one is left, reading stops and any bytes after it are ignored.
        m_groups.push_back(TGroup{});
        const qsizetype n = m_in.size();
        while (m_pos < n) {
            const char c = m_in[m_pos];
            if (c == '{') {
                ++m_pos;
                OpenGroup();
            } else if (c == '}') {
                ++m_pos;
                CloseGroup();
                if (m_groups.size() == 1)
                    break; // the document's own group has ended
            } else if (c == '\\') {
                ++m_pos;
                ControlSequence();
            } else {
                ++m_pos;
                // Bare line breaks in rich text are only layout of the file, not text.
                if (c == '\r' || c == '\n')
                    continue;
                if (c == '\t') {
                    Text(QStringLiteral("\t"));
                    continue;
                }
                Byte(c);
            }
        }
        // Text held back at the end is inserted before the last paragraph is finished.
        FlushBytes();
        FinishDocument();
        m_cursor.endEditBlock();
    }

private:
    // Never empty while parsing: CloseGroup refuses to pop the base group.
    TGroup& Top() { return m_groups.back(); }

    // ------------------------------------------------------------- groups

    void OpenGroup()
    {
        // Groups inside a skipped group, or beyond the depth limit, are only counted, so that the
        // matching "}" can be paired up without pushing state.
        if (m_skipDepth > 0 || static_cast<int>(m_groups.size()) >= m_limits.maxDepth) {
            ++m_skipDepth;
            return;
        }
        // Pending text is inserted first so it takes the formatting of the group it was written
        // in.
        FlushBytes();
        // The new group starts as a copy of the current one, inheriting destination, formatting
        // and `uc`.
        m_groups.push_back(m_groups.back());
        m_ignorableNext = false;
    }

    void CloseGroup()
    {
        if (m_skipDepth > 0) {
            --m_skipDepth;
            return;
        }
        FlushBytes();
        // Closing the base group would leave no group to read into, so it is ignored.
        if (m_groups.size() == 1)
            return; // a stray brace after the document's end
        const TGroup closing = m_groups.back();
        m_groups.pop_back();
        // A picture is finished only when leaving the outermost "\pict" group; groups nested
        // inside it still add to the same data.
        if (closing.dest == TDest::Pict && (m_groups.empty() || m_groups.back().dest != TDest::Pict))
            FinishPicture();
        // Leaving the font table itself finishes the last entry when it had no closing ";";
        // leaving an entry's group inside the table does not.
        if (closing.dest == TDest::FontTable && !m_groups.empty() && m_groups.back().dest != TDest::FontTable)
            FinishFontEntry();
        m_skipChars = 0;
    }

    // ---------------------------------------------------------- control words

    void ControlSequence()
    {
        if (m_pos >= m_in.size())
            return;
        const char c = m_in[m_pos];
        // A backslash followed by anything but a letter is a control symbol such as "\'" or "\{".
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_pos;
            ControlSymbol(c);
            return;
        }
        const qsizetype start = m_pos;
        // A control word is at most 32 letters; a longer one is split, the rest read as a new
        // word.
        while (m_pos < m_in.size() && m_pos - start < 32 && std::isalpha(static_cast<unsigned char>(m_in[m_pos])))
            ++m_pos;
        const QByteArray word = m_in.mid(start, m_pos - start);
        bool hasParam = false;
        long long param = 0;
        bool negative = false;
        if (m_pos < m_in.size() && m_in[m_pos] == '-') {
            negative = true;
            ++m_pos;
        }
        int digits = 0;
        // Only the first ten digits count and the value is clamped to the int range, so
        // "\fs-99999999999" becomes -2147483647 rather than overflowing.
        while (m_pos < m_in.size() && std::isdigit(static_cast<unsigned char>(m_in[m_pos]))) {
            if (digits < 10)
                param = param * 10 + (m_in[m_pos] - '0');
            ++digits;
            ++m_pos;
            hasParam = true;
        }
        param = std::clamp(negative ? -param : param, -2147483647LL, 2147483647LL);
        // A single space after a control word only ends it and is not text.
        if (m_pos < m_in.size() && m_in[m_pos] == ' ')
            ++m_pos;
        if (m_skipDepth > 0)
            return;
        // "\bin" is handled before fallback skipping, so its binary bytes are always jumped over
        // and never read as text or control words.
        if (word == "bin") {
            Binary(hasParam ? param : 0);
            return;
        }
        if (m_skipChars > 0) {
            --m_skipChars;
            return;
        }
        ControlWord(word, hasParam, static_cast<int>(param));
    }

    void ControlSymbol(char c)
    {
        if (m_skipDepth > 0)
            return;
        switch (c) {
        case '\'': {
            // Both hex digits must be present and valid; otherwise only the quote has been
            // consumed and the characters after it are read as normal text.
            const int hi = m_pos < m_in.size() ? HexValue(m_in[m_pos]) : -1;
            const int lo = m_pos + 1 < m_in.size() ? HexValue(m_in[m_pos + 1]) : -1;
            if (hi < 0 || lo < 0)
                return;
            if (m_skipChars > 0) {
                m_pos += 2;
                --m_skipChars;
                return;
            }
            m_pos += 2;
            Byte(static_cast<char>(hi * 16 + lo));
            return;
        }
        case '\\':
        case '{':
        case '}':
            // Escaped braces and backslashes join the byte run, so they are decoded in order with
            // the text around them.
            Byte(c);
            return;
        case '~':
            Char(QChar::Nbsp);
            return;
        case '_':
            Char(QChar(0x2011));
            return;
        case '*':
            // The next control word marks its group as skippable unless it is one the reader
            // understands.
            m_ignorableNext = true;
            return;
        case '\r':
        case '\n':
            // A backslash before a line break counts as a paragraph mark.
            ControlWord("par", false, 0);
            return;
        default:
            return; // "\-" and unknown symbols show nothing
        }
    }

    // Pending text is flushed first so it lands in the destination it was written for.
    void SetDest(TDest dest)
    {
        FlushBytes();
        Top().dest = dest;
    }

    void ControlWord(const QByteArray& w, bool hasParam, int p)
    {
        const bool ignorable = m_ignorableNext;
        m_ignorableNext = false;
        TGroup& g = Top();
        TCharState& ch = g.ch;
        // A flag word without a parameter, or with a nonzero one, turns on: "\b" and "\b1" are
        // bold, "\b0" is not.
        const bool on = !hasParam || p != 0;
        // Inside a skipped group only "\result" matters: it switches the group back to text so an
        // embedded object's shown result is read.
        if (g.dest == TDest::Skip) {
            if (w == "result") // what an embedded object shows
                SetDest(TDest::Text);
            return;
        }

        // Destinations.
        if (w == "fonttbl")
            return SetDest(TDest::FontTable);
        if (w == "colortbl")
            return SetDest(TDest::ColorTable);
        if (w == "pict") {
            SetDest(TDest::Pict);
            m_picture = TPicture{};
            return;
        }
        if (w == "fldinst") {
            SetDest(TDest::FieldInst);
            return;
        }
        // A new field starts with an empty instruction; the "\fldinst" group then collects it.
        if (w == "field") {
            m_fieldInstruction.clear();
            return;
        }
        if (w == "fldrslt") {
            FlushBytes();
            // The link target is set on the result group's state, so the link ends when the
            // "\fldrslt" group closes.
            ch.href = HyperlinkTarget(m_fieldInstruction);
            return;
        }
        if (w == "pn")
            return SetDest(TDest::Pn);
        if (w == "listtable")
            return SetDest(TDest::ListTable);
        if (w == "listoverridetable")
            return SetDest(TDest::ListOverrides);
        // Inside a list level, the texts and numbers that draw its label.
        if ((g.dest == TDest::ListTable || g.dest == TDest::ListOverrides) &&
            (w == "leveltext" || w == "levelnumbers" || w == "listname" || w == "listpicture"))
            return SetDest(TDest::Skip);
        if (w == "shppict" || w == "result")
            return; // their content is the picture or text to show
        if (w == "pntext" || w == "stylesheet" || w == "info" || w == "header" || w == "footer" || w == "headerl" ||
            w == "headerr" || w == "headerf" || w == "footerl" || w == "footerr" || w == "footerf" || w == "footnote" ||
            w == "nonshppict" || w == "object" || w == "listtext" || w == "nonesttables" || w == "revtbl" ||
            w == "rsidtbl" || w == "xmlnstbl" || w == "filetbl" || w == "themedata" || w == "colorschememapping" ||
            w == "latentstyles" || w == "datastore" || w == "generator" || w == "pgdsctbl" || w == "objdata" ||
            w == "annotation" || w == "atnid" || w == "bkmkstart" || w == "bkmkend")
            return SetDest(TDest::Skip);
        // Any other word after "\*" is an unknown optional destination, and its group is skipped
        // whole.
        if (ignorable)
            return SetDest(TDest::Skip);

        switch (g.dest) {
        case TDest::FontTable:
            FontTableWord(w, p);
            return;
        case TDest::ColorTable:
            // Colour components wait here until a ";" ends the entry in Byte.
            if (w == "red")
                m_red = p;
            else if (w == "green")
                m_green = p;
            else if (w == "blue")
                m_blue = p;
            return;
        case TDest::Pict:
            PictWord(w, hasParam, p);
            return;
        case TDest::Pn:
            if (w == "pnlvlblt")
                m_para.bullet = true;
            else if (w == "pnlvlbody" || w == "pndec")
                m_para.numbered = true;
            return;
        case TDest::ListTable:
            ListTableWord(w, p);
            return;
        case TDest::ListOverrides:
            // In the override table, "\listid" names the list and the "\ls" that follows maps the
            // override number to that list.
            if (w == "listid")
                m_overrideList = p;
            else if (w == "ls")
                m_overrides[p] = m_overrideList;
            return;
        case TDest::Skip:
            return;
        default:
            break;
        }

        // Tables.
        if (w == "trowd") {
            m_rowCells.clear();
            m_rowBorders = false;
            m_rowGap = -1;
            return;
        }
        if (w == "trgaph" && hasParam) {
            m_rowGap = std::clamp(p, 0, 1440);
            return;
        }
        if (w == "cellx" && hasParam) {
            m_rowCells.push_back(p);
            return;
        }
        // A border word opens a border description whose following "\brdr" words decide whether
        // the row draws lines.
        if (w.startsWith("clbrdr") || w.startsWith("trbrdr")) {
            m_inCellBorder = true;
            return;
        }
        if (m_inCellBorder && w.startsWith("brdr")) {
            // A line style names a drawn border; "\brdrnone" and the width or
            // colour alone do not.
            if (w != "brdrnone" && w != "brdrw" && w != "brdrcf" && w != "brdrsp")
                m_rowBorders = true;
            return;
        }
        // Any other word ends the border description.
        m_inCellBorder = false;
        if (w == "intbl") {
            FlushBytes();
            // The "\intbl" flag sits in paragraph state, so it lasts until "\pard".
            m_para.inTable = true;
            return;
        }
        if (w == "cell")
            return Cell();
        if (w == "row")
            return Row();

        // Document.
        if (w == "ansicpg" && hasParam) {
            m_codePage = QString::number(p);
            return;
        }
        if (w == "deff" && hasParam) {
            m_defaultFont = p;
            return;
        }
        if (w == "uc" && hasParam) {
            g.uc = std::clamp(p, 0, 16);
            return;
        }
        if (w == "u" && hasParam) {
            Char(QChar(static_cast<char16_t>(p < 0 ? p + 65536 : p)));
            m_skipChars = g.uc;
            return;
        }

        // Characters.
        if (w == "par" || w == "sect" || w == "page")
            return Paragraph();
        if (w == "line")
            return Char(QChar::LineSeparator);
        if (w == "tab")
            return Char(QChar(u'\t'));
        if (w == "emdash")
            return Char(QChar(0x2014));
        if (w == "endash")
            return Char(QChar(0x2013));
        if (w == "bullet")
            return Char(QChar(0x2022));
        if (w == "lquote")
            return Char(QChar(0x2018));
        if (w == "rquote")
            return Char(QChar(0x2019));
        if (w == "ldblquote")
            return Char(QChar(0x201C));
        if (w == "rdblquote")
            return Char(QChar(0x201D));
        if (w == "emspace")
            return Char(QChar(0x2003));
        if (w == "enspace")
            return Char(QChar(0x2002));

        // Character format.
        FlushBytes();
        if (w == "plain") {
            // "\plain" resets formatting but keeps the link, so a link's text is not cut off by a
            // format reset inside it.
            const QString href = ch.href;
            ch = TCharState{};
            ch.href = href;
        } else if (w == "loch" || w == "ltrch")
            ch.charClass = TCharClass::Low;
        else if (w == "hich")
            ch.charClass = TCharClass::High;
        else if (w == "dbch")
            ch.charClass = TCharClass::Double;
        else if (w == "rtlch")
            ch.charClass = TCharClass::RightToLeft;
        else if (w == "af" || w == "afs" || w == "ab" || w == "ai") {
            // The associated properties are kept only for double-byte text.
            if (ch.charClass != TCharClass::Double)
                return; // the other scripts' properties: our text shows in its own
            if (w == "af" && hasParam)
                ch.dbFont = p;
            else if (w == "afs" && hasParam)
                ch.dbHalfPoints = std::clamp(p, 2, 3276);
            else if (w == "ab")
                ch.dbBold = on ? 1 : 0;
            else if (w == "ai")
                ch.dbItalic = on ? 1 : 0;
        } else if (w == "f" && hasParam)
            ch.font = p;
        else if (w == "fs" && hasParam)
            ch.halfPoints = std::clamp(p, 2, 3276);
        else if (w == "b")
            ch.bold = on;
        else if (w == "i")
            ch.italic = on;
        else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash")
            ch.underline = on;
        else if (w == "ulnone")
            ch.underline = false;
        else if (w == "strike" || w == "striked")
            ch.strike = on;
        else if (w == "super")
            ch.vertical = 1;
        else if (w == "sub")
            ch.vertical = 2;
        else if (w == "nosupersub")
            ch.vertical = 0;
        else if (w == "up")
            ch.vertical = on ? 1 : 0;
        else if (w == "dn")
            ch.vertical = on ? 2 : 0;
        else if (w == "cf" && hasParam)
            ch.foreground = p;
        else if ((w == "highlight" || w == "cb" || w == "chcbpat") && hasParam)
            ch.background = p;
        // Paragraph format.
        else if (w == "pard")
            m_para = TParaState{};
        else if (w == "ql")
            m_para.align = Qt::AlignLeft;
        else if (w == "qc")
            m_para.align = Qt::AlignHCenter;
        else if (w == "qr")
            m_para.align = Qt::AlignRight;
        else if (w == "qj")
            m_para.align = Qt::AlignJustify;
        else if (w == "fi" && hasParam)
            m_para.firstIndent = p;
        else if ((w == "li" || w == "lin") && hasParam)
            m_para.leftIndent = p;
        else if ((w == "ri" || w == "rin") && hasParam)
            m_para.rightIndent = p;
        else if (w == "ls" && hasParam && p > 0)
            m_para.listOverride = p;
        else if (w == "ilvl" && hasParam)
            m_para.listLevel = std::clamp(p, 0, 8);
    }

    // The list table: each list's levels with their number formats, then its id.
    void ListTableWord(const QByteArray& w, int p)
    {
        // Each list starts with no levels; its "\listid" comes after its levels and stores them
        // under that id.
        if (w == "list") {
            m_listLevels.clear();
        } else if (w == "listlevel") {
            // A level is decimal until its "\levelnfc" says otherwise.
            m_listLevels.push_back(kLevelDecimal);
        } else if ((w == "levelnfc" || w == "levelnfcn") && !m_listLevels.empty()) {
            m_listLevels.back() = p;
        } else if (w == "listid") {
            m_lists[p] = m_listLevels;
        }
    }

    // What a paragraph's "\ls" draws: the list's level format when the file
    // declares it; a bullet where it does not.
    void ResolveList()
    {
        // Old-style "\pn" numbering already decided, and paragraphs outside a list need nothing.
        if (m_para.listOverride <= 0 || m_para.bullet || m_para.numbered)
            return;
        const auto override = m_overrides.find(m_para.listOverride);
        const auto list = override == m_overrides.end() ? m_lists.end() : m_lists.find(override->second);
        // An override or list that the file never declared still draws as a bullet.
        if (list == m_lists.end() || list->second.empty()) {
            m_para.bullet = true;
            return;
        }
        const std::vector<int>& levels = list->second;
        // A level beyond the declared ones uses the last: with levels {0, 23}, "\ilvl5" picks
        // index min(5, 1) = 1, a bullet.
        const int format = levels[std::min<std::size_t>(m_para.listLevel, levels.size() - 1)];
        if (format == kLevelBullet)
            m_para.bullet = true;
        else if (format != kLevelNone)
            m_para.numbered = true;
    }

    void FontTableWord(const QByteArray& w, int p)
    {
        // A new "\f" ends the previous entry even when it had no ";".
        if (w == "f") {
            FinishFontEntry();
            m_fontEntry = p;
        } else if (w == "fcharset") {
            m_fonts[m_fontEntry].charset = p;
        }
    }

    void FinishFontEntry()
    {
        if (m_fontEntry < 0)
            return;
        TFont& font = m_fonts[m_fontEntry];
        // Trailing spaces and the ";" are removed, and the name is decoded in its own font's code
        // page, since it may differ from the document's.
        if (!font.nameBytes.isEmpty()) {
            QByteArray bytes = font.nameBytes.trimmed();
            if (bytes.endsWith(';'))
                bytes.chop(1);
            font.name = DecodeCodePage(bytes, CodePageOf(m_fontEntry)).trimmed();
            font.nameBytes.clear();
        }
        m_fontEntry = -1;
    }

    void PictWord(const QByteArray& w, bool hasParam, int p)
    {
        TPicture& pic = m_picture;
        // Unsupported picture kinds set None, so FinishPicture drops their data.
        if (w == "pngblip")
            pic.kind = TPictKind::Png;
        else if (w == "jpegblip")
            pic.kind = TPictKind::Jpeg;
        else if (w == "dibitmap")
            pic.kind = TPictKind::Dib;
        else if (w == "wmetafile")
            pic.kind = TPictKind::Wmf;
        else if (w == "emfblip" || w == "macpict" || w == "pmmetafile" || w == "wbitmap")
            pic.kind = TPictKind::None;
        else if (!hasParam)
            return;
        else if (w == "picw")
            pic.picw = p;
        else if (w == "pich")
            pic.pich = p;
        else if (w == "picwgoal")
            pic.goalw = p;
        else if (w == "pichgoal")
            pic.goalh = p;
        else if (w == "picscalex")
            pic.scalex = std::clamp(p, 1, 1000);
        else if (w == "picscaley")
            pic.scaley = std::clamp(p, 1, 1000);
    }

    void Binary(long long count)
    {
        // The count is clamped to what is left of the input, so a "\bin" near the end cannot read
        // past it.
        const qsizetype n = std::clamp<qsizetype>(count, 0, m_in.size() - m_pos);
        // The bytes count as picture data only inside "\pict"; anywhere else they are only jumped
        // over.
        if (m_skipDepth == 0 && Top().dest == TDest::Pict)
            AppendPictureBytes(m_in.constData() + m_pos, n);
        m_pos += n;
    }

    // ------------------------------------------------------------ text

    QString CodePageOf(int fontIndex) const
    {
        // A font's own charset wins only when it is known and not 0; charset 0 and unknown sets
        // follow "\ansicpg", so with "\ansicpg1251" a charset-0 font decodes as 1251.
        const auto it = m_fonts.find(fontIndex);
        if (it != m_fonts.end() && it->second.charset >= 0) {
            QString cp = CodePageOfCharset(it->second.charset);
            if (!cp.isEmpty() && it->second.charset != 0)
                return cp;
        }
        return m_codePage;
    }

    void Byte(char c)
    {
        if (m_skipDepth > 0)
            return;
        if (m_skipChars > 0) {
            --m_skipChars;
            return;
        }
        TGroup& g = Top();
        switch (g.dest) {
        case TDest::Text:
        case TDest::FieldInst:
            // Control characters are no text of a paragraph.
            if (static_cast<unsigned char>(c) >= 0x20)
                m_bytes += c;
            return;
        case TDest::FontTable:
            if (m_fontEntry < 0)
                return;
            // Bytes before an entry's first "\f" have no entry and are ignored.
            m_fonts[m_fontEntry].nameBytes += c;
            if (c == ';')
                FinishFontEntry();
            return;
        case TDest::ColorTable:
            if (c == ';') {
                // An entry with no "\red" stays invalid, meaning the automatic colour; that is how
                // entry 0, written as a bare ";", usually looks.
                m_colors.push_back(m_red < 0 ? QColor()
                                             : QColor(std::clamp(m_red, 0, 255), std::clamp(m_green, 0, 255),
                                                      std::clamp(m_blue, 0, 255)));
                m_red = m_green = m_blue = -1;
            }
            return;
        case TDest::Pict:
            PictureHex(c);
            return;
        default:
            return;
        }
    }

    // Bytes decode in the code page of the font they were written in; the text
    // waits until the format changes, so a run becomes one insertion.
    void DecodeBytes()
    {
        // The font of the group that holds the bytes decides the code page; a group with no "\f"
        // uses "\deff".
        if (m_bytes.isEmpty())
            return;
        const TGroup& g = Top();
        const QString text = TextChars(DecodeCodePage(m_bytes, CodePageOf(g.ch.font < 0 ? m_defaultFont : g.ch.font)));
        m_bytes.clear();
        if (g.dest == TDest::FieldInst)
            m_fieldInstruction += text;
        else
            m_text += text;
    }

    void FlushBytes()
    {
        // Decoded text is inserted only here, so a run of text with one format becomes a single
        // insertion.
        DecodeBytes();
        if (!m_text.isEmpty()) {
            const QString text = std::exchange(m_text, QString());
            Text(text);
        }
    }

    void Char(QChar c)
    {
        // Characters inside skipped groups are dropped just as bytes are.
        if (m_skipDepth > 0)
            return;
        if (!IsTextChar(c.unicode()))
            return;
        // Pending bytes are decoded first so that this character follows them instead of jumping
        // ahead.
        DecodeBytes();
        const TDest dest = Top().dest;
        if (dest == TDest::Text)
            m_text += c;
        else if (dest == TDest::FieldInst)
            m_fieldInstruction += c;
    }

    // With `wide`, the double-byte font, size, weight and slant replace the run's own where they
    // were given; a double-byte font that is not in the table is ignored.
    QTextCharFormat CharFormat(const TCharState& ch, bool wide = false) const
    {
        QTextCharFormat f;
        int fontIndex = ch.font < 0 ? m_defaultFont : ch.font;
        if (wide && ch.dbFont >= 0 && m_fonts.count(ch.dbFont))
            fontIndex = ch.dbFont;
        const auto it = m_fonts.find(fontIndex);
        if (it != m_fonts.end() && !it->second.name.isEmpty())
            f.setFontFamilies(QStringList{it->second.name});
        const int halfPoints = wide && ch.dbHalfPoints > 0 ? ch.dbHalfPoints : ch.halfPoints;
        const bool bold = wide && ch.dbBold >= 0 ? ch.dbBold == 1 : ch.bold;
        const bool italic = wide && ch.dbItalic >= 0 ? ch.dbItalic == 1 : ch.italic;
        f.setFontPointSize(halfPoints / 2.0);
        f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(italic);
        f.setFontUnderline(ch.underline);
        f.setFontStrikeOut(ch.strike);
        if (ch.vertical == 1)
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (ch.vertical == 2)
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        // Entry 0 of the colour table is the automatic colour.
        if (ch.foreground > 0 && ch.foreground < static_cast<int>(m_colors.size()) && m_colors[ch.foreground].isValid())
            f.setForeground(m_colors[ch.foreground]);
        // Colour indexes outside the table are ignored, so a "\cf" pointing past it leaves the
        // default colour.
        if (ch.background > 0 && ch.background < static_cast<int>(m_colors.size()) && m_colors[ch.background].isValid())
            f.setBackground(m_colors[ch.background]);
        if (!ch.href.isEmpty()) {
            f.setAnchor(true);
            f.setAnchorHref(ch.href);
        }
        return f;
    }

    static bool IsWide(char16_t u)
    {
        // Surrogates count as wide, so both halves of a character beyond the basic plane stay in
        // one run and are never split apart.
        return (u >= 0x1100 && u <= 0x11FF) || (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7AF) ||
               (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFFEF) ||
               (u >= 0xD800 && u <= 0xDFFF);
    }

    // Chinese, Japanese and Korean characters take the double-byte properties where
    // the run has them; the rest of the run its own.
    void Text(const QString& text)
    {
        if (text.isEmpty())
            return;
        PlaceCursor();
        const TCharState& ch = Top().ch;
        // Only when some double-byte property is set does the text need splitting; otherwise it
        // goes in whole.
        const bool doubleByte = ch.dbFont >= 0 || ch.dbHalfPoints > 0 || ch.dbBold >= 0 || ch.dbItalic >= 0;
        if (!doubleByte) {
            m_cursor.insertText(text, CharFormat(ch));
        } else {
            qsizetype from = 0;
            // Splits into runs of the same kind: "ab中文c" becomes "ab" narrow, "中文" wide and "c"
            // narrow, each inserted with its own format.
            while (from < text.size()) {
                const bool wide = IsWide(text[from].unicode());
                qsizetype to = from + 1;
                while (to < text.size() && IsWide(text[to].unicode()) == wide)
                    ++to;
                m_cursor.insertText(text.mid(from, to - from), CharFormat(ch, wide));
                from = to;
            }
        }
        m_lastWasPar = false;
    }

    // ------------------------------------------------------------ tables

    // Puts the cursor where the next text belongs: into the open row's current cell
    // (a table or row begun as needed), or after the table once a paragraph is
    // outside it.
    void PlaceCursor()
    {
        // Text for tables, pictures and fields never moves the cursor.
        if (Top().dest != TDest::Text)
            return;
        if (!m_para.inTable) {
            if (m_table != nullptr) {
                // The first paragraph outside a table continues after it; the position after the
                // table's last cell is outside the table. The list chain is broken, so a list
                // after a table starts afresh.
                m_cursor.setPosition(m_table->lastPosition() + 1);
                m_table = nullptr;
                m_list = nullptr;
            }
            return;
        }
        // The columns come from the row's "\cellx" edges, at least one even when a row declares
        // none.
        const int defined = std::max<int>(1, static_cast<int>(m_rowCells.size()));
        if (m_table == nullptr) {
            QTextTableFormat format;
            format.setBorder(m_rowBorders ? 1 : 0);
            format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            format.setBorderBrush(QColor(Qt::black));
            format.setBorderCollapse(true);
            format.setCellSpacing(0);
            // Without a gap of its own, the padding word processors show.
            format.setCellPadding(m_rowGap >= 0 ? m_rowGap / 15.0 : 3.0);
            format.setAlignment(Qt::AlignLeft);
            QList<QTextLength> widths;
            int left = 0;
            // Each "\cellx" gives a cell's right edge, so edges 2000 and 5000 give widths of
            // 2000/15 ≈ 133.3 and 3000/15 = 200 pixels.
            for (const int right : m_rowCells) {
                widths.append(QTextLength(QTextLength::FixedLength, std::max(1, right - left) / 15.0));
                left = right;
            }
            // Widths are set only when every column has one.
            if (widths.size() == defined)
                format.setColumnWidthConstraints(widths);
            m_list = nullptr;
            m_table = m_cursor.insertTable(1, defined, format);
            m_row = 0;
        } else if (!m_rowOpen) {
            // A closed row means this text starts the next row.
            m_table->appendRows(1);
            m_row = m_table->rows() - 1;
        } else if (!m_cellPending) {
            // Still inside the current cell: the cursor is already in place.
            return;
        }
        if (!m_rowOpen) {
            m_rowOpen = true;
            m_column = 0;
            // A row that defines more cells than the table has widens the table.
            if (m_table->columns() < defined)
                m_table->appendColumns(defined - m_table->columns());
        } else {
            m_cellPending = false;
            // More "\cell" marks than columns also widens the table, so no text is lost.
            if (m_column >= m_table->columns())
                m_table->appendColumns(m_column + 1 - m_table->columns());
        }
        // The cursor moves to the start of the cell just chosen, into which the following text
        // goes.
        m_cursor = m_table->cellAt(m_row, m_column).firstCursorPosition();
    }

    void Cell()
    {
        FlushBytes();
        if (Top().dest != TDest::Text)
            return;
        // A "\cell" puts its paragraph in the table even without "\intbl".
        m_para.inTable = true;
        PlaceCursor();
        // The cell's paragraph gets its alignment, indents and list before the next cell is
        // chosen.
        ApplyParagraph();
        ++m_column;
        // Only the next text moves the cursor to the next column, so an empty trailing cell adds
        // no column.
        m_cellPending = true;
        m_lastWasPar = false;
    }

    void Row()
    {
        FlushBytes();
        if (Top().dest != TDest::Text || m_table == nullptr)
            return;
        // Closing the row makes the next in-table text open a new row, and the next new row
        // definition starts from its "\trowd".
        m_rowOpen = false;
        m_cellPending = false;
    }

    // ------------------------------------------------------------ paragraphs

    void ApplyParagraph()
    {
        // The paragraph's formatting is set when it ends, since rich text gives it before or
        // during its text.
        ResolveList();
        QTextBlockFormat f;
        f.setAlignment(m_para.align);
        f.setTextIndent(m_para.firstIndent / 15.0);
        f.setLeftMargin(m_para.leftIndent / 15.0);
        f.setRightMargin(m_para.rightIndent / 15.0);
        m_cursor.setBlockFormat(f);
        if (m_para.bullet || m_para.numbered) {
            const QTextListFormat::Style style =
                m_para.bullet ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal;
            // A paragraph with the same list style as the one before joins that list; a different
            // style starts a new list.
            if (m_list != nullptr && m_list->format().style() == style) {
                m_list->add(m_cursor.block());
            } else {
                QTextListFormat lf;
                lf.setStyle(style);
                m_list = m_cursor.createList(lf);
            }
        } else {
            // A paragraph outside a list ends the chain, so the next list paragraph starts a new
            // list.
            m_list = nullptr;
        }
    }

    void Paragraph()
    {
        FlushBytes();
        if (Top().dest != TDest::Text)
            return;
        // Placing the cursor first makes an empty paragraph inside a table still land in its cell.
        PlaceCursor();
        ApplyParagraph();
        // The new block starts with plain formats; its own are applied when it ends.
        m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        m_lastWasPar = true;
    }

    void FinishDocument()
    {
        // A file that ends with "\par" leaves an empty last block, which is removed unless the
        // block before it belongs to a table; otherwise the last paragraph, which had no "\par",
        // is formatted here.
        if (m_lastWasPar && m_cursor.block().length() <= 1 && m_cursor.block().previous().isValid() &&
            QTextCursor(m_cursor.block().previous()).currentTable() == nullptr) {
            m_cursor.deletePreviousChar();
            return;
        }
        ApplyParagraph();
    }

    // ------------------------------------------------------------ pictures

    void AppendPictureBytes(const char* data, qsizetype n)
    {
        TPicture& pic = m_picture;
        if (pic.tooBig)
            return;
        // The per-picture and total limits are both checked before appending; once crossed, the
        // picture's data is dropped for good.
        if (pic.data.size() + n > m_limits.maxPictureBytes || m_totalPictureBytes + n > m_limits.maxTotalPictureBytes) {
            pic.tooBig = true;
            pic.data.clear();
            return;
        }
        pic.data.append(data, n);
        m_totalPictureBytes += n;
    }

    void PictureHex(char c)
    {
        const int v = HexValue(c);
        // Whitespace and line breaks in hex data are not digits and are skipped.
        if (v < 0 || m_picture.tooBig)
            return;
        // Each new byte checks the limits before it is started; the digits "8" then "9" give 0x80
        // and then 0x89.
        if (m_picture.highNibble) {
            if (m_picture.data.size() >= m_limits.maxPictureBytes ||
                m_totalPictureBytes >= m_limits.maxTotalPictureBytes) {
                m_picture.tooBig = true;
                m_picture.data.clear();
                return;
            }
            m_picture.data += static_cast<char>(v << 4);
            ++m_totalPictureBytes;
        } else {
            // The low digit completes the byte started before; an odd last digit leaves it 0.
            m_picture.data.back() = static_cast<char>(m_picture.data.back() | v);
        }
        m_picture.highNibble = !m_picture.highNibble;
    }

    void FinishPicture()
    {
        // The picture is taken and reset together, so a new "\pict" always starts from empty data.
        TPicture pic = std::move(m_picture);
        m_picture = TPicture{};
        if (pic.tooBig || pic.data.isEmpty())
            return;
        QByteArray bytes;
        const char* format = nullptr;
        switch (pic.kind) {
        case TPictKind::Png:
            bytes = pic.data;
            format = "PNG";
            break;
        case TPictKind::Jpeg:
            bytes = pic.data;
            format = "JPEG";
            break;
        case TPictKind::Dib:
            bytes = DibToBmp(pic.data);
            format = "BMP";
            break;
        case TPictKind::Wmf:
            bytes = DibToBmp(DibInMetafile(pic.data));
            format = "BMP";
            break;
        case TPictKind::None:
            return;
        }
        if (bytes.isEmpty())
            return;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        // The size comes from the image's header, so an oversized picture is refused before any
        // decoding.
        const QSize size = reader.size();
        if (!size.isValid() || size.width() > m_limits.maxPictureSide || size.height() > m_limits.maxPictureSide)
            return;
        const qint64 pixels = qint64(size.width()) * size.height();
        // Pixel counts are limited per picture and for the whole document; only pictures that pass
        // add to the total.
        if (pixels > m_limits.maxPicturePixels || m_totalPicturePixels + pixels > m_limits.maxTotalPicturePixels)
            return;
        m_totalPicturePixels += pixels;
        TPictureRead how;
        how.Format = format;
        how.Limits = {m_limits.maxPictureBytes, m_limits.maxPictureSide, m_limits.maxPicturePixels};
        // Decoding uses the same per-picture limits as the checks above.
        const QImage image = ReadPicture(bytes, how);
        if (image.isNull())
            return;
        // Each picture gets its own name under "rtfimage:", numbered from 1 for each document
        // read.
        const QUrl url(QStringLiteral("rtfimage:%1").arg(++m_pictureCount));
        // PNG and JPEG keep their own bytes, so saving again neither re-encodes
        // nor grows a photograph.
        if (pic.kind == TPictKind::Png || pic.kind == TPictKind::Jpeg)
            m_doc.addResource(QTextDocument::ImageResource, url, pic.data);
        else
            m_doc.addResource(QTextDocument::ImageResource, url, image);
        QTextImageFormat f;
        f.setName(url.toString());
        // The display size is the goal size in twips turned into pixels, else the image's own
        // size, then scaled: "\picwgoal1440" with "\picscalex50" gives 96 × 0.5 = 48 pixels.
        const double w = pic.goalw > 0 ? pic.goalw / 15.0 : image.width();
        const double h = pic.goalh > 0 ? pic.goalh / 15.0 : image.height();
        f.setWidth(w * pic.scalex / 100.0);
        f.setHeight(h * pic.scaley / 100.0);
        PlaceCursor();
        m_cursor.insertImage(f);
        m_lastWasPar = false;
    }

    const QByteArray& m_in;
    QTextDocument& m_doc;
    QTextCursor m_cursor;
    const TRtfReader::TLimits& m_limits;
    qsizetype m_pos = 0;
    std::vector<TGroup> m_groups;
    // The number of groups opened inside a skipped or too-deep group that are not yet closed.
    int m_skipDepth = 0;
    int m_skipChars = 0;
    bool m_ignorableNext = false;
    // Raw bytes not yet decoded (`m_bytes`) and decoded text not yet inserted (`m_text`);
    // FlushBytes empties both in that order.
    QByteArray m_bytes;
    QString m_text;
    // The document's code page until "\ansicpg" changes it.
    QString m_codePage = QStringLiteral("1252");
    int m_defaultFont = 0;
    std::map<int, TFont> m_fonts;
    // The font table entry being read, -1 when none is open.
    int m_fontEntry = -1;
    std::vector<QColor> m_colors;
    // The colour table entry being read; -1 means that component was not given.
    int m_red = -1, m_green = -1, m_blue = -1;
    TParaState m_para;
    // The list the next list paragraph of the same style joins; null after any paragraph outside a
    // list.
    QTextList* m_list = nullptr;
    // Set after a "\par" and cleared by any inserted text, cell or picture; FinishDocument uses
    // it.
    bool m_lastWasPar = false;
    // Lists: each list's level formats by id, and the paragraphs' list numbers.
    std::map<int, std::vector<int>> m_lists;
    std::vector<int> m_listLevels;
    std::map<int, int> m_overrides;
    // The list id of the override entry being read.
    int m_overrideList = 0;
    // The row being defined ("\cellx" right edges in twips) and the table being read.
    std::vector<int> m_rowCells;
    bool m_rowBorders = false;
    int m_rowGap = -1; // twips
    bool m_inCellBorder = false;
    // The table receiving text, null outside tables; the row and column say which cell.
    QTextTable* m_table = nullptr;
    int m_row = 0;
    int m_column = 0;
    // `m_rowOpen` is true between a row's first text and its "\row"; `m_cellPending` means a
    // "\cell" has ended and the next text goes to the next column.
    bool m_rowOpen = false;
    bool m_cellPending = false;
    QString m_fieldInstruction;
    TPicture m_picture;
    qsizetype m_totalPictureBytes = 0;
    qint64 m_totalPicturePixels = 0;
    // Counts the pictures added, giving each a new name.
    int m_pictureCount = 0;
};

} // namespace

// Uses the default limits.
TRtfReader::TRtfReader() = default;

TRtfReader::TRtfReader(TLimits limits)
    : m_limits(limits)
{ }

bool TRtfReader::Read(const QByteArray& rtf, QTextDocument& document, QString* error) const
{
    qsizetype start = 0;
    // Leading whitespace is skipped, but the file must start with "{\rtf" after it.
    while (start < rtf.size() && std::isspace(static_cast<unsigned char>(rtf[start])))
        ++start;
    if (rtf.mid(start, 5) != "{\\rtf") {
        if (error != nullptr)
            *error = QStringLiteral("not a rich text file");
        return false;
    }
    // The input is copied only when there was leading whitespace to drop.
    const QByteArray body = start == 0 ? rtf : rtf.mid(start);
    TParser(body, document, m_limits).Run();
    // Once the header matches, reading always succeeds; malformed content only reads as far as it
    // can, and `error` is left untouched.
    return true;
}

bool TRtfReader::ReadFile(const QString& path, QTextDocument& document, QString* error) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The text of why opening failed goes to `error`, when it was asked for.
        if (error != nullptr)
            *error = file.errorString();
        return false;
    }
    return Read(file.readAll(), document, error);
}

} // namespace qlx
