// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Feeds arbitrary captions to the markup renderer, measuring and drawing them at
// an angle taken from the input.
#include "chart/RtMarkup.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

using namespace qlx;

// fontconfig keeps its pattern caches for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    // Load the fonts once before the runs.
    (void)MarkupTextWidth(QStringLiteral("\\s a\\b b 速"), QFont(QStringLiteral("WenQuanYi Micro Hei"), 10));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 4096)
        return 0;
    const int angle = (static_cast<int>(data[0]) | (static_cast<int>(data[1]) << 8)) % 3600;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

    TRtCaptionRec measure;
    measure.Text = text;
    measure.Font = QFont(QStringLiteral("WenQuanYi Micro Hei"), 10);
    measure.Angle = angle;
    ParseLabelMarkup(measure);
    if (measure.PlainText.size() > text.size() || measure.Width < 0)
        std::abort();
    if (measure.CharCount > measure.PlainText.size() ||
        (measure.CharCount > 0 && measure.CharRight[static_cast<size_t>(measure.CharCount - 1)] != measure.Width))
        std::abort();
    for (int i = 1; i < measure.CharCount; ++i)
        if (measure.CharRight[static_cast<size_t>(i)] < measure.CharRight[static_cast<size_t>(i - 1)])
            std::abort();

    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 10));
    TRtCaptionRec draw;
    draw.Text = text;
    draw.Canvas = &painter;
    draw.X = 32;
    draw.Y = 32;
    draw.Angle = angle;
    draw.Draw = true;
    draw.ShowSelection = true;
    draw.SelStart = data[0] % 8;
    draw.SelEnd = data[1] % 16;
    ParseLabelMarkup(draw);
    if (draw.Width != measure.Width)
        std::abort();
    return 0;
}
