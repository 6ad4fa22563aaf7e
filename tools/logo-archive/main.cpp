// Draws the two title pictures and packs them into the logo archive named on the
// command line. The archive is password-protected like an experiment package, with
// the default password of the settings, so a changed setting needs a new archive.
#include "uGlobal.h"
#include "uZipArchive.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The title bar is 37 px high and already carries the maker's logo; the picture
// is the program's title beside it, on white.
QImage TitlePicture(const QString& title)
{
    QImage image(220, 37, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont text(QStringLiteral("WenQuanYi Micro Hei"));
    text.setPixelSize(17);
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
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    const QString chinese = work.filePath(QStringLiteral("0.bmp"));
    const QString other = work.filePath(QStringLiteral("1.bmp"));
    if (!TitlePicture(QStringLiteral("传感器实验系统")).save(chinese, "BMP")
        || !TitlePicture(QStringLiteral("Sensor experiments")).save(other, "BMP"))
        return 1;
    try {
        qlx::ZipFiles(QString::fromLocal8Bit(argv[1]), QString::fromLatin1(qlx::kDefaultPackagePassword),
                      {chinese, other});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qlx-logo-archive: %s\n", e.what());
        return 1;
    }
    return 0;
}
