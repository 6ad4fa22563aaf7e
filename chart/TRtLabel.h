// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RtColors.h"
#include "RtMarkup.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace qlx {

// A text control drawn through the markup renderer: it sizes itself to its
// (rotated) caption and anchors at XPosition to the left, right or centre.
class TRtLabel : public QWidget {
    Q_OBJECT
public:
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)
    // Docking in the parent: the label takes the whole width at the top or
    // bottom, the whole height at the left or right, or all of the parent.
    enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
    Q_ENUM(TAlign)
private:
    Q_PROPERTY(TAlign Align READ Align WRITE SetAlign)
    Q_PROPERTY(TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(int Angle READ Angle WRITE SetAngle)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(int XPosition READ XPosition WRITE SetXPosition)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)
    Q_PROPERTY(bool Visible READ isVisible WRITE setVisible)
public:
    explicit TRtLabel(QWidget* parent = nullptr);

    TAlign Align() const { return m_align; }
    TAlignment Alignment() const { return m_alignment; }
    bool AutoSize() const { return m_autoSize; }
    int Angle() const { return m_angle; }
    QString Caption() const { return m_caption; }
    TRtColor Color() const { return m_color; }
    bool ParentColor() const { return m_parentColor; }
    bool Transparent() const { return m_transparent; }
    int XPosition() const { return m_xPosition; }

    void SetAlign(TAlign align);
    void SetAlignment(TAlignment alignment);
    // Whether the font is the parent's; switching it on drops the own font.
    bool ParentFont() const { return !testAttribute(Qt::WA_SetFont); }
    void SetParentFont(bool parentFont);
    // The menu a right click pops up (not owned).
    QMenu* PopupMenu() const { return m_popupMenu.data(); }
    void SetPopupMenu(QMenu* menu) { m_popupMenu = menu; }
    void SetAutoSize(bool autoSize);
    // Kept modulo 3600 (the sign stays).
    void SetAngle(int angle);
    void SetCaption(const QString& caption);
    void SetColor(TRtColor color);
    void SetParentColor(bool parentColor);
    void SetTransparent(bool transparent);
    void SetXPosition(int x);
    // Places the control; XPosition follows its left, right or centre.
    void SetBounds(int left, int top, int width, int height);

    // Text origin inside the control and the last measured text size.
    QPoint TextOrigin() const { return {m_x0, m_y0}; }
    int TextWidth() const { return m_w; }
    int TextHeight() const { return m_h; }

Q_SIGNALS:
    void OnClick();
    void OnDblClick();
    // Mouse events in the label's own pixels.
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void OnMouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void AdjustBounds();

private:
    void ApplyXPosition();
    void Place(int left, int top, int width, int height);

    void WatchParent();

    TAlign m_align = alNone;
    QPointer<QWidget> m_watchedParent;
    QPointer<QMenu> m_popupMenu;
    TAlignment m_alignment = taLeftJustify;
    bool m_autoSize = true;
    int m_angle = 0;
    QString m_caption;
    TRtColor m_color = RtColor::BtnFace;
    bool m_parentColor = true;
    bool m_transparent = false;
    int m_xPosition = 0;
    int m_x0 = 0;
    int m_y0 = 0;
    int m_w = 0;
    int m_h = 0;
    bool m_placing = false;
    // An axis caption is painted with every update of its chart.
    TRtMarkupCache m_markup;
};

} // namespace qlx
