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

#include <link.h>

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

// The image format plugins this process has loaded so far.
QStringList LoadedImagePlugins()
{
    QStringList names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const QString name = QString::fromLocal8Bit(info->dlpi_name ? info->dlpi_name : "");
            if (name.contains(QStringLiteral("/imageformats/")))
                static_cast<QStringList*>(out)->append(name);
            return 0;
        },
        &names);
    return names;
}

} // namespace

// BMP and PNG are Qt's own: reading them (the start window's title picture among
// them) must not load and ask every image plugin first. Each test runs in a process
// of its own.
TEST(PictureFile, BmpAndPngReadWithoutLoadingImagePlugins)
{
    // Written by hand: Qt's writers would load the plugins themselves. A 2 x 2 BMP
    // (rows bottom up, blue green red, each row padded to four bytes) and a 4 x 3 PNG
    // whose pixel (x, y) is (60x, 90y, 128).
    QByteArray bmp = BmpHeaderOnly(2, 2);
    bmp.append("\x00\x00\xff\x00\xff\x00\x00\x00"  // bottom: red, green
               "\xff\x00\x00\xff\xff\xff\x00\x00", // top: blue, white
               16);
    const QByteArray png("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04"
                         "\x00\x00\x00\x03\x08\x02\x00\x00\x00\x3b\x96\x39\x91\x00\x00\x00\x27\x49\x44\x41"
                         "\x54\x78\x9c\x0d\xc7\x31\x01\x00\x30\x0c\xc3\x30\x03\x0b\x92\x20\xe9\x69\x50\x01"
                         "\xb8\xe9\x13\x60\xf0\x70\x08\x35\xf5\xea\xfa\x33\x33\x6f\x6e\x3e\xe8\xcb\x0e\x71"
                         "\x67\x65\x14\x53\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
                         96);
    ASSERT_TRUE(LoadedImagePlugins().isEmpty());
    const QImage fromBmp = ReadPicture(bmp);
    ASSERT_EQ(fromBmp.size(), QSize(2, 2));
    EXPECT_EQ(fromBmp.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(fromBmp.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(fromBmp.pixel(0, 1), qRgb(255, 0, 0));
    EXPECT_EQ(fromBmp.pixel(1, 1), qRgb(0, 255, 0));
    const QImage fromPng = ReadPicture(png);
    ASSERT_EQ(fromPng.size(), QSize(4, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(fromPng.pixel(x, y), qRgb(60 * x, 90 * y, 128)) << x << ',' << y;
    EXPECT_TRUE(LoadedImagePlugins().isEmpty()) << LoadedImagePlugins().join(' ').toStdString();
    // Bytes Qt's own readers do not claim still reach the plugins.
    EXPECT_EQ(ReadPicture(Encoded(Picture(40, 30), "JPEG")).size(), QSize(40, 30));
}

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
