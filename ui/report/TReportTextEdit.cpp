// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TReportTextEdit.h"

#include "TReportPictureHandler.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QTextCursor>

namespace qlx {

TReportTextEdit::TReportTextEdit(QWidget* parent)
    : QTextEdit(parent)
{
    setObjectName(QStringLiteral("Editor"));
    // Tab types a tab into the report instead of moving focus.
    setTabChangesFocus(false);
    setAcceptRichText(true);
    // Moves arrive with no button held, so mouseMoveEvent can switch the pointer over links.
    viewport()->setMouseTracking(true);
    TReportPictureHandler::Install(*document());
}

void TReportTextEdit::paintEvent(QPaintEvent* event)
{
    // A document set later (a report file read) has its pictures drawn the same way.
    TReportPictureHandler::Install(*document());
    QTextEdit::paintEvent(event);
}

QString TReportTextEdit::LinkAt(const QPoint& viewportPoint) const
{
    return anchorAt(viewportPoint);
}

bool TReportTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    // URLs and images are accepted here so that insertFromMimeData gets the chance to handle them.
    return source->hasUrls() || source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

void TReportTextEdit::insertFromMimeData(const QMimeData* source)
{
    // Only local files count. When none of the URLs is one, the data falls through to the image
    // and default handling below.
    if (source->hasUrls()) {
        QStringList paths;
        for (const QUrl& url : source->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
        if (!paths.isEmpty()) {
            Q_EMIT FilesDropped(paths);
            return;
        }
    }
    if (source->hasImage()) {
        // A pasted or dropped image goes in by value at the caret, at its natural size.
        textCursor().insertImage(qvariant_cast<QImage>(source->imageData()));
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

void TReportTextEdit::mousePressEvent(QMouseEvent* event)
{
    // Only a left press on a link is remembered; any other press clears the earlier link.
    m_pressedLink = event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
    QTextEdit::mousePressEvent(event);
}

void TReportTextEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class runs first, so the selection a drag makes is settled before the check below.
    QTextEdit::mouseReleaseEvent(event);
    // A click, not a selection that began on a link.
    if (event->button() == Qt::LeftButton && !m_pressedLink.isEmpty() && !textCursor().hasSelection() &&
        anchorAt(event->position().toPoint()) == m_pressedLink)
        Q_EMIT LinkClicked(QUrl(m_pressedLink));
    // Cleared on every release, so each click is judged on its own.
    m_pressedLink.clear();
}

void TReportTextEdit::mouseMoveEvent(QMouseEvent* event)
{
    // Switches to the pointing hand over any anchor, also while a selection is being dragged.
    viewport()->setCursor(anchorAt(event->position().toPoint()).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
    QTextEdit::mouseMoveEvent(event);
}

} // namespace qlx
