// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The report editor's ruler: tick marks, the text line, and three markers (first-line
// indent, left indent, right indent) that are dragged with the left button. While a
// marker moves, GuideMoved tells the editor where to draw its dotted guide; on
// release, IndentsDropped hands over the paragraph's new indents.

#include "TParagraphIndents.h"

#include <QWidget>

namespace qlx {

class TReportRuler : public QWidget {
    Q_OBJECT
public:
    enum class TMarker { None, FirstInd, LeftInd, RightInd };

    explicit TReportRuler(QWidget* parent);

    // Where the text starts on the ruler and how wide it is (the editor's format
    // rectangle), in ruler pixels.
    void SetTextArea(int left, int width);
    void SetIndents(const TParagraphIndents& indents);
    TParagraphIndents Indents() const { return m_indents; }
    int MarkerX(TMarker marker) const;
    int TextLeft() const { return m_textLeft; }
    int RulerLineWidth() const;

    // The drag itself, also reached by the mouse handlers.
    TMarker MarkerAt(const QPoint& at) const;
    void BeginDrag(TMarker marker);
    void DragTo(int x);
    void EndDrag(int x);

Q_SIGNALS:
    void GuideMoved(int rulerX, bool visible);
    void IndentsDropped(const TParagraphIndents& indents);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TParagraphIndents m_indents;
    int m_textLeft = 6;
    int m_textWidth = 400;
    TMarker m_drag = TMarker::None;
    int m_dragX = 0;
};

} // namespace qlx
