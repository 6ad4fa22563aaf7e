// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "uPictureFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>

namespace qlx {

// libpng takes a chunk's length from the file and sets that much memory aside before
// it reads the chunk: a few bytes claiming a gigabyte of text make it allocate and
// clear a gigabyte. A chunk that runs past the end of the bytes is not there anyway,
// so the picture ends with the last whole chunk.
QByteArray PngWholeChunks(const QByteArray& bytes)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.startsWith(signature))
        return bytes;
    qsizetype at = signature.size();
    while (at + 12 <= bytes.size()) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        if (length > quint64(bytes.size() - at - 12))
            break;
        const qsizetype next = at + 12 + qsizetype(length);
        if (bytes.mid(at + 4, 4) == "IEND")
            return bytes.left(next);
        at = next;
    }
    static const QByteArray end("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
    return bytes.left(at) + end;
}

namespace {

// Without a format Qt asks every image plugin whether it can read the bytes, loading
// each one (and libraries such as libjpeg and Qt SVG) before its own BMP or PNG reader
// gets them: the start window's title picture alone cost that. Qt's own readers are
// named for the bytes they recognise; any other bytes are left to the plugins as before.
const char* BuiltInFormat(const QByteArray& bytes)
{
    static const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    if (bytes.startsWith(png))
        return "png";
    // What Qt's BMP reader itself checks; no plugin here claims these bytes.
    if (bytes.startsWith("BM"))
        return "bmp";
    return nullptr;
}

} // namespace

QImage ReadPicture(const QByteArray& bytes, const TPictureRead& how)
{
    const TPictureLimits& limits = how.Limits;
    if (bytes.isEmpty() || bytes.size() > limits.MaxBytes)
        return {};
    QByteArray data = PngWholeChunks(bytes);
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    const char* builtIn = how.Format ? nullptr : BuiltInFormat(data);
    QImageReader reader(&buffer, how.Format ? QByteArray(how.Format) : QByteArray(builtIn));
    // Even with a format named, Qt asks every plugin whether it reads that format
    // unless it is told not to guess.
    if (builtIn)
        reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(how.AutoTransform);
    // Qt's own cap, in megabytes of decoded image, for formats whose header does not
    // tell the size: 32-bit pixels of the largest picture allowed, and a little more.
    reader.setAllocationLimit(static_cast<int>(std::min<qint64>(limits.MaxPixels * 4 / (1 << 20) + 1, 1 << 20)));
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > limits.MaxSide || size.height() > limits.MaxSide ||
                           qint64(size.width()) * size.height() > limits.MaxPixels))
        return {};
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return {};
    if (image.width() > limits.MaxSide || image.height() > limits.MaxSide ||
        qint64(image.width()) * image.height() > limits.MaxPixels)
        return {};
    return image;
}

QImage ReadPictureFile(const QString& path, const TPictureRead& how, QByteArray* bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > how.Limits.MaxBytes)
        return {};
    const QByteArray read = file.read(how.Limits.MaxBytes + 1);
    if (bytes)
        *bytes = read;
    return ReadPicture(read, how);
}

} // namespace qlx
