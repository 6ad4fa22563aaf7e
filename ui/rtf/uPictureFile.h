// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Pictures read from files a person or a package brings (picture panels, pictures
// put into a report, the title logo, the photogate parameter pictures): each is
// read with a cap on its bytes and on its pixels, checked from the picture's header
// before it is decoded, so that a small hostile file cannot make the program
// allocate gigabytes.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace qlx {

struct TPictureLimits {
    // A school experiment's photographs come from phones and cameras: up to 48
    // megapixels (8064 x 6048), a few megabytes as JPEG.
    qint64 MaxBytes = qint64(32) << 20;
    int MaxSide = 16384;
    qint64 MaxPixels = 50'000'000;
};

struct TPictureRead {
    // nullptr: the reader tells the format from the bytes.
    const char* Format = nullptr;
    // Whether an orientation tag turns the picture.
    bool AutoTransform = true;
    TPictureLimits Limits;
};

// A null image when the bytes are over the cap, the header claims a side or a pixel
// count over the caps, or the picture does not decode.
QImage ReadPicture(const QByteArray& bytes, const TPictureRead& how = {});
// A PNG up to its last whole chunk, closed with an end chunk; other bytes as they
// are. ReadPicture reads PNG through it.
QByteArray PngWholeChunks(const QByteArray& bytes);

// The same for a file, which is not read at all when it is over the byte cap; bytes
// (when given) receives what was read.
QImage ReadPictureFile(const QString& path, const TPictureRead& how = {}, QByteArray* bytes = nullptr);

} // namespace qlx
