// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Draws the title pictures and packs them into the logo archive named on the
// command line. The archive is password-protected like an experiment package, with
// the default password of the settings, so a changed setting needs a new archive.
// Every build writes the same bytes (the package is reproducible): the entries are
// stamped with SOURCE_DATE_EPOCH, or 1980-01-01 without it.
#include "StableZip.h"
#include "engine/core/TGlobals.h"

#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

// The title bar is 37 px high and already carries the maker's logo; the picture
// is the program's title beside it, on white. A longer title is drawn smaller so
// that every language's picture has the same size.
QImage TitlePicture(const QString& title)
{
    QImage image(220, 37, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont text(QStringLiteral("WenQuanYi Micro Hei"));
    text.setPixelSize(17);
    while (text.pixelSize() > 11 && QFontMetrics(text).horizontalAdvance(title) > 208)
        text.setPixelSize(text.pixelSize() - 1);
    p.setFont(text);
    p.setPen(QColor(0x1f, 0x5f, 0xa8));
    p.drawText(QRectF(6, 0, 210, 37), Qt::AlignVCenter | Qt::AlignLeft, title);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qlx-logo-archive ARCHIVE\n");
        return 2;
    }
    // "0.bmp" Chinese, "1.bmp" English (and any language without a picture of its
    // own), "2.bmp" Russian.
    const QString titles[] = {QStringLiteral("传感器实验系统"), QStringLiteral("Sensor experiments"),
                              QStringLiteral("Эксперименты с датчиками")};
    QList<qlx::TStableZipEntry> pictures;
    for (int i = 0; i < 3; ++i) {
        QBuffer bmp;
        bmp.open(QIODevice::WriteOnly);
        if (!TitlePicture(titles[i]).save(&bmp, "BMP"))
            return 1;
        pictures.append({QStringLiteral("%1.bmp").arg(i), bmp.data()});
    }
    bool stamped = false;
    const qint64 epoch = qEnvironmentVariableIntValue("SOURCE_DATE_EPOCH", &stamped);
    QString error;
    if (!qlx::WriteStableZip(QString::fromLocal8Bit(argv[1]),
                             QString::fromLatin1(qlx::kDefaultPackagePassword).toUtf8(), pictures,
                             qlx::DosDateTime(stamped ? epoch : 0), &error)) {
        std::fprintf(stderr, "qlx-logo-archive: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
