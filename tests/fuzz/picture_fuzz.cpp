// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The shared picture loader over any bytes. The first byte chooses the format the
// caller names (none, BMP, JPEG, PNG) and whether an orientation tag turns the
// picture; what comes back is null or within the caps.
#include "ui/rtf/uPictureFile.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const char* const formats[] = {nullptr, "BMP", "JPEG", "PNG"};
    qlx::TPictureRead how;
    how.Format = formats[data[0] & 3];
    how.AutoTransform = (data[0] & 4) != 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    const QImage image = qlx::ReadPicture(bytes, how);
    if (image.isNull())
        return 0;
    const qlx::TPictureLimits& caps = how.Limits;
    if (image.width() > caps.MaxSide || image.height() > caps.MaxSide ||
        qint64(image.width()) * image.height() > caps.MaxPixels)
        std::abort();
    return 0;
}
