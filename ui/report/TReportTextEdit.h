// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The report editor's text control: links open on a left click (through the
// report's link rule), dropped files go to the editor frame to decide, and pictures
// shown smaller than they are stay legible.

#include <QTextEdit>
#include <QUrl>

namespace qlx {

class TReportTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TReportTextEdit(QWidget* parent);

    // The link under a point of the viewport, empty when none.
    QString LinkAt(const QPoint& viewportPoint) const;

Q_SIGNALS:
    void LinkClicked(const QUrl& url);
    void FilesDropped(const QStringList& paths);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_pressedLink;
};

} // namespace qlx
