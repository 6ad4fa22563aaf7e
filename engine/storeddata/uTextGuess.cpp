// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uTextGuess.h"

#include <QList>
#include <QStringDecoder>

#include <uchardet/uchardet.h>

#include <memory>

namespace qlx {

namespace {

bool startsWith(const QByteArray& bytes, const char* mark, qsizetype size)
{
    return bytes.size() >= size && std::equal(mark, mark + size, bytes.constData());
}

bool isValidUtf8(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    return !utf8.hasError();
}

// UTF-16 without a mark: text of Latin letters, digits and separators leaves every
// other byte zero, and ordinary 8-bit text has no zero bytes at all.
QByteArray utf16ByZeros(const QByteArray& bytes)
{
    const qsizetype pairs = bytes.size() / 2;
    if (pairs < 2)
        return {};
    qsizetype evenZeros = 0;
    qsizetype oddZeros = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        evenZeros += bytes[i] == '\0';
        oddZeros += bytes[i + 1] == '\0';
    }
    if (oddZeros * 3 >= pairs && evenZeros * 10 < oddZeros)
        return "UTF-16LE";
    if (evenZeros * 3 >= pairs && oddZeros * 10 < evenZeros)
        return "UTF-16BE";
    return {};
}

// What the runs of bytes above ASCII say. Chinese code-page characters are two bytes
// each, so every run is even and decodes to Chinese; Russian words in Windows-1251
// are runs of letters of any length; Western text has a lone accented letter or
// sign here and there.
struct THighRuns {
    int Runs = 0;
    int OddRuns = 0;
    int LongOddRuns = 0; // three bytes or more: no Chinese character, no Western word
    int Singles = 0;
};

THighRuns highRuns(const QByteArray& bytes)
{
    THighRuns r;
    qsizetype length = 0;
    const auto close = [&] {
        if (length == 0)
            return;
        ++r.Runs;
        if (length % 2) {
            ++r.OddRuns;
            if (length >= 3)
                ++r.LongOddRuns;
        }
        if (length == 1)
            ++r.Singles;
        length = 0;
    };
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            ++length;
        else
            close();
    }
    close();
    return r;
}

bool readsAsChinese(const QByteArray& bytes)
{
    QStringDecoder gb("GB18030", QStringDecoder::Flag::Stateless);
    const QString text = gb.decode(bytes);
    if (gb.hasError())
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            continue;
        // Chinese characters, their punctuation and full-width forms, and signs such as "℃".
        const bool chinese = (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3000 && u <= 0x303F) ||
                             (u >= 0xFF00 && u <= 0xFFEF) || (u >= 0x2100 && u <= 0x214F) ||
                             (u >= 0x2460 && u <= 0x24FF) || u == 0x00B0 || u == 0x00B1 || u == 0x00D7;
        if (!chinese)
            return false;
    }
    return true;
}

QByteArray familyOf(const QByteArray& detected)
{
    const QByteArray name = detected.toUpper();
    if (name.isEmpty())
        return {};
    if (name.startsWith("GB") || name == "HZ-GB-2312" || name == "BIG5" || name == "EUC-TW")
        return "GB18030";
    if (name == "WINDOWS-1251" || name == "KOI8-R" || name == "IBM866" || name == "IBM855" || name == "ISO-8859-5" ||
        name == "MAC-CYRILLIC" || name.startsWith("X-MAC-CYRILLIC"))
        return "windows-1251";
    if (name == "ISO-8859-1" || name == "WINDOWS-1252" || name == "ISO-8859-15")
        return "ISO-8859-1";
    return {};
}

} // namespace

const QList<QByteArray>& GuessableEncodings()
{
    static const QList<QByteArray> names{"UTF-8", "UTF-16LE", "UTF-16BE", "GB18030", "windows-1251", "ISO-8859-1"};
    return names;
}

TTextGuess GuessTextEncoding(const QByteArray& bytes)
{
    if (startsWith(bytes, "\xEF\xBB\xBF", 3))
        return {"UTF-8", true};
    if (startsWith(bytes, "\xFF\xFE", 2))
        return {"UTF-16LE", true};
    if (startsWith(bytes, "\xFE\xFF", 2))
        return {"UTF-16BE", true};
    if (const QByteArray wide = utf16ByZeros(bytes); !wide.isEmpty())
        return {wide, true};
    // Multi-byte UTF-8 sequences almost never arise by chance in 8-bit text.
    if (isValidUtf8(bytes))
        return {"UTF-8", true};
    std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(uchardet_new(), uchardet_delete);
    QByteArray detected;
    if (detector && uchardet_handle_data(detector.get(), bytes.constData(), static_cast<size_t>(bytes.size())) == 0) {
        uchardet_data_end(detector.get());
        detected = familyOf(QByteArray(uchardet_get_charset(detector.get())));
    }
    // The detector weighs letter statistics and needs more text than a CSV header
    // gives: on a few Chinese words it answers Greek. Our own reading of the byte
    // runs decides, and the guess is sure when both agree or the runs alone settle it.
    const THighRuns runs = highRuns(bytes);
    const bool chinese = runs.OddRuns == 0 && readsAsChinese(bytes);
    QByteArray own;
    bool settled = false;
    if (chinese) {
        own = "GB18030";
        settled = runs.Runs >= 3;
    } else if (runs.LongOddRuns > 0 || runs.Singles * 2 < runs.Runs) {
        own = "windows-1251";
        settled = runs.LongOddRuns >= 2;
    } else {
        own = "ISO-8859-1";
    }
    // A sign or two above ASCII is too little for the detector to be believed.
    return {own, settled || (detected == own && runs.Runs >= 3)};
}

QString DecodeTextWith(const QByteArray& bytes, const QByteArray& encoding)
{
    QStringDecoder decoder(encoding.constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    QString text = decoder.decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace qlx
