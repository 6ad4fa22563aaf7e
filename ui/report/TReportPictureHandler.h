// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Draws the pictures of a report's text. A picture shown smaller than it is (a
// sheet's picture fitted to the text width, a photograph fitted to the page) is
// averaged down rather than sampled: sampling drops whole rows and columns of a
// chart's picture, so that "-20" reads "20", "40" reads "10" and letters lose their
// strokes. Sizes and pictures larger than shown are left as the text layout's own
// image handler has them; the pictures themselves are never changed.

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QTextObjectInterface>

class QAbstractTextDocumentLayout;
class QTextDocument;

namespace qlx {

class TReportPictureHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    // Takes over the pictures of a document's layout (once; a layout that has one
    // keeps it). The handler lives as long as the layout.
    static void Install(QTextDocument& document);

    QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
                    const QTextFormat& format) override;

private:
    TReportPictureHandler(QAbstractTextDocumentLayout& layout, QTextObjectInterface* plain);
    QImage shownPicture(QTextDocument& doc, const QString& name, const QSize& shown);

    QTextObjectInterface* m_plain;
    struct TShown {
        qint64 Source = 0;
        QSize Size;
        QImage Picture;
    };
    QHash<QString, TShown> m_shown;
};

} // namespace qlx
