// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Writes a small AVI file: Motion-JPEG frames and 16-bit mono PCM sound, the format
// the capture panel records. Enough for a player to open, play and finish.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cstdint>
#include <vector>

namespace qlx::test {

// Appends v as four bytes, least significant first, as RIFF stores numbers: 0x01020304 becomes 04
// 03 02 01.
inline void putU32(QByteArray& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}
// The 16-bit counterpart of putU32: low byte, then high byte.
inline void putU16(QByteArray& b, std::uint16_t v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
// Builds one RIFF chunk from the four-character id, the data's length and the data. An odd length
// gets a zero pad byte, so the next chunk starts on an even offset. The stored length leaves the
// pad out.
inline QByteArray chunk(const char* id, const QByteArray& data)
{
    QByteArray b(id, 4);
    putU32(b, std::uint32_t(data.size()));
    b += data;
    if (data.size() % 2)
        b.append('\0');
    return b;
}
// A LIST chunk's data starts with its four-character type, so the length written by chunk counts
// that type too.
inline QByteArray list(const char* type, const QByteArray& data)
{
    return chunk("LIST", QByteArray(type, 4) + data);
}

// Builds the whole file in memory and writes it in one go. It returns false when the file cannot
// be opened or not every byte is written. With the defaults the clip is 15 frames at 10 per
// second, 1.5 s in all.
inline bool WriteTestAvi(const QString& path, int frames = 15, int fps = 10, int width = 160, int height = 120)
{
    constexpr int kRate = 8000;
    std::vector<QByteArray> jpegs;
    // Each frame gets its own hue and its number drawn in, and is encoded as a JPEG of quality 80
    // into memory.
    for (int i = 0; i < frames; ++i) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((i * 24) % 360, 200, 220));
        QPainter(&image).drawText(10, 20, QString::number(i));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 80);
        jpegs.push_back(buffer.data());
    }
    // The sound is silence cut into one piece per frame: at 8000 samples per second and 10 fps
    // that is 800 samples, 1600 bytes of 16-bit zeros. An fps that does not divide 8000 truncates,
    // e.g. 3 gives 2666.
    const int samplesPerFrame = kRate / fps;
    QByteArray silence(samplesPerFrame * 2, '\0');

    // Main AVI header: microseconds per frame (100000 at 10 fps), the frame count, two streams and
    // the frame size; the rest stays zero.
    QByteArray avih;
    putU32(avih, 1000000 / fps);
    putU32(avih, 0);
    putU32(avih, 0);
    putU32(avih, 0x10); // has an index
    putU32(avih, std::uint32_t(frames));
    putU32(avih, 0);
    putU32(avih, 2);
    putU32(avih, 0);
    putU32(avih, std::uint32_t(width));
    putU32(avih, std::uint32_t(height));
    for (int i = 0; i < 4; ++i)
        putU32(avih, 0);

    // Header shared by both streams. Its rate divided by its scale gives units per second: fps
    // frames for video, and 16000 / 2 = 8000 samples for the sound.
    const auto streamHeader = [&](const char* type, const char* handler, std::uint32_t scale, std::uint32_t rate,
                                  std::uint32_t length, std::uint32_t sampleSize) {
        QByteArray h(type, 4);
        h += QByteArray(handler, 4);
        putU32(h, 0);
        putU16(h, 0);
        putU16(h, 0);
        putU32(h, 0);
        putU32(h, scale);
        putU32(h, rate);
        putU32(h, 0);
        putU32(h, length);
        putU32(h, 0);
        putU32(h, 0xFFFFFFFF);
        putU32(h, sampleSize);
        putU16(h, 0);
        putU16(h, 0);
        putU16(h, std::uint16_t(width));
        putU16(h, std::uint16_t(height));
        return h;
    };
    // Video format: a 40-byte bitmap header naming MJPG compression at 24 bits per pixel, with an
    // image size of width*height*3, 57600 for 160x120.
    QByteArray bih;
    putU32(bih, 40);
    putU32(bih, std::uint32_t(width));
    putU32(bih, std::uint32_t(height));
    putU16(bih, 1);
    putU16(bih, 24);
    bih += QByteArray("MJPG", 4);
    putU32(bih, std::uint32_t(width * height * 3));
    for (int i = 0; i < 4; ++i)
        putU32(bih, 0);
    // Sound format: PCM, one channel, 8000 samples and 16000 bytes per second, in 2-byte blocks of
    // 16 bits.
    QByteArray wave;
    putU16(wave, 1);
    putU16(wave, 1);
    putU32(wave, kRate);
    putU32(wave, kRate * 2);
    putU16(wave, 2);
    putU16(wave, 16);
    putU16(wave, 0);

    const QByteArray hdrl = list(
        "hdrl",
        chunk("avih", avih) +
            list("strl", chunk("strh", streamHeader("vids", "MJPG", 1, std::uint32_t(fps), std::uint32_t(frames), 0)) +
                             chunk("strf", bih)) +
            list("strl", chunk("strh", streamHeader("auds", "\0\0\0\0", 2, kRate * 2,
                                                    std::uint32_t(frames * samplesPerFrame), 2)) +
                             chunk("strf", wave)));
    // movi begins with its own type, and each index offset is read from movi.size() before its
    // chunk is added, so offsets count from that type. Video chunks 00dc and sound chunks 01wb
    // alternate, one pair per frame.
    QByteArray movi("movi", 4);
    QByteArray index;
    for (int i = 0; i < frames; ++i) {
        const auto add = [&](const char* id, const QByteArray& data, std::uint32_t flags) {
            index += QByteArray(id, 4);
            putU32(index, flags);
            putU32(index, std::uint32_t(movi.size()));
            putU32(index, std::uint32_t(data.size()));
            movi += chunk(id, data);
        };
        add("00dc", jpegs[size_t(i)], 0x10);
        add("01wb", silence, 0x10);
    }
    // The RIFF size counts everything after the size field, the "AVI " type included.
    const QByteArray body = QByteArray("AVI ", 4) + hdrl + chunk("LIST", movi) + chunk("idx1", index);
    QByteArray file("RIFF", 4);
    putU32(file, std::uint32_t(body.size()));
    file += body;
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}

} // namespace qlx::test
