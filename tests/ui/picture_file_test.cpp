// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The shared picture loader: pictures within the caps read whole, and a file over
// the byte cap or a header claiming a side or pixels over the caps gives nothing,
// without the file being read or the picture decoded.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "ui/rtf/uPictureFile.h"

using namespace qlx;

namespace {

QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage Picture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image;
}

// A BMP header of a 24-bit picture of w x h pixels with no pixel data after it.
QByteArray BmpHeaderOnly(quint32 w, quint32 h)
{
    QByteArray bmp;
    auto put = [&bmp](quint32 v, int n) {
        for (int i = 0; i < n; ++i)
            bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    bmp += "BM";
    put(54 + 3 * w * h, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(w, 4);
    put(h, 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(0, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    return bmp;
}

} // namespace

TEST(PictureFile, PicturesWithinTheCapsReadWhole)
{
    for (const char* format : {"PNG", "BMP", "JPEG"}) {
        const QByteArray bytes = Encoded(Picture(40, 30), format);
        const QImage image = ReadPicture(bytes);
        EXPECT_EQ(image.size(), QSize(40, 30)) << format;
        TPictureRead named;
        named.Format = format;
        EXPECT_EQ(ReadPicture(bytes, named).size(), QSize(40, 30)) << format;
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("p.png"));
    const QByteArray png = Encoded(Picture(40, 30), "PNG");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png);
    file.close();
    QByteArray read;
    EXPECT_EQ(ReadPictureFile(path, {}, &read).size(), QSize(40, 30));
    EXPECT_EQ(read, png);
}

TEST(PictureFile, OverTheCapsGivesNothing)
{
    const QByteArray png = Encoded(Picture(40, 30), "PNG");
    const struct {
        const char* name;
        TPictureLimits limits;
    } rows[] = {
        {"bytes", {png.size() - 1, 16384, 50'000'000}},
        {"side", {qint64(1) << 20, 39, 50'000'000}},
        {"pixels", {qint64(1) << 20, 16384, 40 * 30 - 1}},
    };
    for (const auto& row : rows) {
        TPictureRead how;
        how.Limits = row.limits;
        EXPECT_TRUE(ReadPicture(png, how).isNull()) << row.name;
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("p.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png);
    file.close();
    TPictureRead small;
    small.Limits.MaxBytes = png.size() - 1;
    QByteArray read = "untouched";
    EXPECT_TRUE(ReadPictureFile(path, small, &read).isNull());
    EXPECT_EQ(read, QByteArray("untouched")) << "a file over the cap is not read";
}

TEST(PictureFile, AHeaderClaimingAHugePictureIsRefusedBeforeDecoding)
{
    // 60000 x 60000 pixels would be 13 GB decoded; the file is 54 bytes.
    EXPECT_TRUE(ReadPicture(BmpHeaderOnly(60000, 60000)).isNull());
    // 9000 x 9000 is within either side but over the pixel cap.
    EXPECT_TRUE(ReadPicture(BmpHeaderOnly(9000, 9000)).isNull());
    EXPECT_TRUE(ReadPicture(QByteArray()).isNull());
    EXPECT_TRUE(ReadPicture("not a picture").isNull());
}

// A chunk that claims more bytes than the file holds made libpng set the claimed
// size aside (a gigabyte from a few bytes) before it found the file short.
TEST(PictureFile, APngChunkClaimingMoreThanTheFileHoldsEndsThePicture)
{
    const QByteArray png = Encoded(Picture(40, 30), "PNG");
    ASSERT_TRUE(png.endsWith(QByteArray("IEND\xAE\x42\x60\x82", 8)));
    const QByteArray body = png.left(png.size() - 12);
    const QByteArray hostile = body + QByteArray("\x5B\x5B\x5B\x25"
                                                 "tEXtComment\0x",
                                                 16);
    EXPECT_EQ(PngWholeChunks(hostile), png);
    EXPECT_EQ(PngWholeChunks(png), png);
    EXPECT_EQ(PngWholeChunks("not a picture"), QByteArray("not a picture"));
    EXPECT_EQ(ReadPicture(hostile).size(), QSize(40, 30));
}
