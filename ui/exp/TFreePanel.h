// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A free panel of a "NORMAL" page: a frame with a 16-px caption bar that moves it and
// brings it to the front, an "X" close button, and its content by style.

#include "engine/workbook/TLayoutPanelInfo.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>

class QPushButton;

namespace qlx {

struct TLayoutPanelInfo;
class TLayout;

// The caption bar: dragging it moves the frame inside its parent.
class TPanelCaptionBar : public QLabel {
    Q_OBJECT
public:
    explicit TPanelCaptionBar(QWidget* frame);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* m_frame;
    QPoint m_grab;
    QPoint m_pressedAt;
    bool m_dragging = false;
};

// A memo panel's editor, which hands its text to the workbook at save.
class TMemoPanel : public QPlainTextEdit, public IPanelComponent {
    Q_OBJECT
public:
    explicit TMemoPanel(QWidget* parent);
    bool SaveContent(QIODevice& stream) override;
};

class TFreePanel : public QFrame {
    Q_OBJECT
public:
    // Stored pictures of picture panels are read from `experimentFolder`.
    TFreePanel(QWidget* parent, TLayout& layout, TLayoutPanelInfo& record, const QString& experimentFolder = {});
    ~TFreePanel() override;

    TLayout& Layout() const { return m_layout; }
    TLayoutPanelInfo& Record() const { return m_record; }
    TPanelCaptionBar* CaptionBar() const { return m_caption; }
    QPushButton* CloseButton() const { return m_close; }
    QWidget* Content() const { return m_content; }

    static QRect ClampedBounds(const TLayoutPanelInfo& record);

Q_SIGNALS:
    void CloseRequested(TFreePanel* panel);

private:
    TLayout& m_layout;
    TLayoutPanelInfo& m_record;
    TPanelCaptionBar* m_caption = nullptr;
    QPushButton* m_close = nullptr;
    QWidget* m_content = nullptr;
};

} // namespace qlx
