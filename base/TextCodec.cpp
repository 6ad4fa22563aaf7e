// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TextCodec.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace qlx {

namespace {

// Numeric code pages become codec names: "936" gives "GBK", "1251" gives "windows-1251"; other
// text, such as "GB18030", passes through as its Latin-1 bytes.
QByteArray codecName(const QString& codePage)
{
    // Trimmed so that " 936 " still counts as numeric.
    const QString cp = codePage.trimmed();
    bool numeric = false;
    const int number = cp.toInt(&numeric);
    if (!numeric)
        return cp.toLatin1();
    switch (number) {
    case 936:
        return "GBK";
    case 54936:
        return "GB18030";
    case 65001:
        return "UTF-8";
    default:
        return "windows-" + QByteArray::number(number);
    }
}

bool isValidUtf8(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    return !utf8.hasError();
}

} // namespace

// The order matters: a byte-order mark first, then strict UTF-8, then GB18030, then Latin-1. Empty
// input is valid UTF-8 and gives an empty string.
QString DecodeText(const QByteArray& bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    // GB18030 contains GBK, so files in the Chinese code page decode through it. Latin-1 is used
    // only when this codec is not available.
    QStringDecoder gb("GB18030");
    if (gb.isValid())
        return gb.decode(bytes);
    return QString::fromLatin1(bytes);
}

QString ReadTextFile(const QString& path, bool* ok)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    if (!opened)
        return {};
    return DecodeText(file.readAll());
}

QByteArray EncodeCodePage(const QString& text, const QString& codePage)
{
    QStringEncoder encoder(codecName(codePage).constData());
    if (!encoder.isValid())
        return text.toLatin1();
    return encoder.encode(text);
}

QString DecodeCodePage(const QByteArray& bytes, const QString& codePage)
{
    QStringDecoder decoder(codecName(codePage).constData());
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

} // namespace qlx
