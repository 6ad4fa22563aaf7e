// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TReportPictureHandler.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPixmap>
#include <QTextDocument>
#include <QTextFormat>
#include <QUrl>
#include <QVariant>

namespace qlx {

namespace {
// Enough for every picture of a report; a longer list starts again.
constexpr int kShownPictures = 64;
} // namespace

// Parented to the layout so it is deleted with it; m_plain is the handler registered before,
// possibly null.
TReportPictureHandler::TReportPictureHandler(QAbstractTextDocumentLayout& layout, QTextObjectInterface* plain)
    : QObject(&layout)
    , m_plain(plain)
{ }

// Does nothing without a layout or when this handler is already registered, so installing twice
// never wraps a wrapper.
void TReportPictureHandler::Install(QTextDocument& document)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    if (!layout)
        return;
    QTextObjectInterface* current = layout->handlerForObject(QTextFormat::ImageObject);
    if (dynamic_cast<TReportPictureHandler*>(current))
        return;
    // The layout's own handler stays its child: it still measures the pictures.
    layout->registerHandler(QTextFormat::ImageObject, new TReportPictureHandler(*layout, current));
}

QSizeF TReportPictureHandler::intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format)
{
    // The size comes from the previous handler when there is one; otherwise from the format's
    // width and height when both are positive, then from an image or pixmap resource, else an
    // empty size.
    if (m_plain)
        return m_plain->intrinsicSize(doc, posInDocument, format);
    const QTextImageFormat image = format.toImageFormat();
    if (image.width() > 0 && image.height() > 0)
        return QSizeF(image.width(), image.height());
    const QVariant data = doc ? doc->resource(QTextDocument::ImageResource, QUrl(image.name())) : QVariant();
    if (data.typeId() == QMetaType::QImage)
        return data.value<QImage>().size();
    if (data.typeId() == QMetaType::QPixmap)
        return data.value<QPixmap>().size();
    return {};
}

QImage TReportPictureHandler::shownPicture(QTextDocument& doc, const QString& name, const QSize& shown)
{
    const QVariant data = doc.resource(QTextDocument::ImageResource, QUrl(name));
    qint64 source = 0;
    QByteArray bytes;
    QImage image;
    QPixmap pixmap;
    if (data.typeId() == QMetaType::QImage) {
        image = data.value<QImage>();
        source = image.cacheKey();
    } else if (data.typeId() == QMetaType::QPixmap) {
        pixmap = data.value<QPixmap>();
        source = pixmap.cacheKey();
    } else if (data.typeId() == QMetaType::QByteArray) {
        // A photograph's own bytes: the same bytes are the same picture.
        bytes = data.toByteArray();
        // A byte-array key mixes the buffer's address with its size shifted by one bit.
        source = qint64(reinterpret_cast<quintptr>(bytes.constData())) ^ (qint64(bytes.size()) << 1);
    } else {
        return {};
    }
    const auto kept = m_shown.constFind(name);
    // The cached result is reused only when the same source is shown at the same device size; a
    // zoom change scales again.
    if (kept != m_shown.constEnd() && kept->Source == source && kept->Size == shown)
        return kept->Picture;
    if (!pixmap.isNull())
        image = pixmap.toImage();
    else if (!bytes.isEmpty())
        image = QImage::fromData(bytes);
    // Stays null when the image is no larger than shown or could not be decoded, which tells
    // drawObject to use the previous handler.
    QImage picture;
    // Only a picture shown smaller than it is loses anything by sampling.
    if (!image.isNull() && (image.width() > shown.width() || image.height() > shown.height()))
        picture = image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The cache is emptied whole once it holds 64 pictures; null results are cached too, so a
    // picture that needs no scaling falls back at once on the next draw.
    if (m_shown.size() >= kShownPictures)
        m_shown.clear();
    m_shown.insert(name, TShown{source, shown, picture});
    return picture;
}

void TReportPictureHandler::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
                                       const QTextFormat& format)
{
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The rect is mapped to device pixels so the picture is scaled for its final size: a 100 by 50
    // rect at a 2x scale asks for 200 by 100.
    const QTransform toDevice = painter->deviceTransform();
    QImage picture;
    // A rotating transform is left to the previous handler, since its mapped rect would be a
    // bounding box rather than the picture's size.
    if (doc && !toDevice.isRotating()) {
        const QSize shown = toDevice.mapRect(rect).size().toSize();
        if (!shown.isEmpty())
            picture = shownPicture(*doc, format.toImageFormat().name(), shown);
    }
    if (!picture.isNull())
        painter->drawImage(rect, picture);
    else if (m_plain)
        m_plain->drawObject(painter, rect, doc, posInDocument, format);
    // Save and restore keep the smooth-transform hint from reaching the rest of the document's
    // painting.
    painter->restore();
}

} // namespace qlx
