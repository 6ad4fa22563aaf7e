// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TNormalViewBar.h"

#include "TExpViewWindowFactory.h"
#include "TLayoutPages.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/workbook/TLayoutPanelInfo.h"
#include "uExpHelpers.h"

#include <QKeySequence>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace qlx {

namespace {

// Both the pixmap's side and the button's icon size; the coordinates in PanelIcon are laid out for
// a 24-pixel square, so changing this alone would shrink or clip the drawings.
constexpr int kIconSize = 24;

// The picture of each kind of panel, drawn in any language: the button's name is its
// hint.
QIcon PanelIcon(const QString& objectName)
{
    QPixmap pixmap(kIconSize, kIconSize);
    // The pixmap starts transparent so that only the strokes and fills show over the button's own
    // background.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x1f, 0x4e, 0x8c);
    const QColor paper(0xf4, 0xf7, 0xfb);
    p.setPen(QPen(ink, 1.5));
    const QRectF sheet(3.5, 2.5, 17, 19);
    // mid(5) skips the five letters of "Image", so "Image3" gives 3; a name with no number after
    // it gives 0 and falls to the default case.
    const int kind = objectName.mid(5).toInt(); // "Image1" .. "Image9"
    switch (kind) {
    case 1: { // digital display
        p.setBrush(paper);
        p.drawRoundedRect(QRectF(1.5, 5.5, 21, 13), 2, 2);
        QFont font = p.font();
        font.setPixelSize(10);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(1.5, 5.5, 21, 13), Qt::AlignCenter, QStringLiteral("8.8"));
        break;
    }
    case 2: { // meter
        p.setBrush(paper);
        // Qt measures pie angles in sixteenths of a degree, so 0 to 180 * 16 is the upper half
        // circle.
        p.drawPie(QRectF(2.5, 4.5, 19, 19), 0, 180 * 16);
        p.drawLine(QPointF(12, 14), QPointF(17, 8));
        break;
    }
    case 3: { // graph
        p.drawLine(QPointF(3, 2), QPointF(3, 21));
        p.drawLine(QPointF(3, 21), QPointF(22, 21));
        QPainterPath curve(QPointF(4, 18));
        curve.cubicTo(QPointF(9, 2), QPointF(13, 22), QPointF(21, 5));
        p.setPen(QPen(QColor(0xc0, 0x30, 0x30), 1.5));
        p.drawPath(curve);
        break;
    }
    case 4: { // table
        p.setBrush(paper);
        p.drawRect(QRectF(2.5, 3.5, 19, 17));
        for (double y : {8.0, 12.5, 16.5})
            p.drawLine(QPointF(2.5, y), QPointF(21.5, y));
        p.drawLine(QPointF(9, 3.5), QPointF(9, 20.5));
        p.drawLine(QPointF(15, 3.5), QPointF(15, 20.5));
        break;
    }
    case 5:   // notepad
    case 6: { // text editor
        p.setBrush(paper);
        p.drawRect(sheet);
        p.setPen(QPen(ink, 1));
        for (double y : {7.0, 10.5, 14.0, 17.5})
            p.drawLine(QPointF(6.5, y), QPointF(kind == 6 && y > 15 ? 12.5 : 17.5, y));
        if (kind == 6) {
            p.setPen(QPen(QColor(0xc0, 0x30, 0x30), 2.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(14, 21), QPointF(22, 13));
        }
        break;
    }
    case 8: { // picture
        p.setBrush(paper);
        p.drawRect(QRectF(2.5, 4.5, 19, 15));
        p.setBrush(QColor(0xe8, 0xb0, 0x20));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(16.5, 9), 2, 2);
        p.setBrush(QColor(0x3a, 0x8a, 0x4a));
        p.drawPolygon(QPolygonF({QPointF(3, 19), QPointF(9, 11), QPointF(13, 16), QPointF(15, 14), QPointF(21, 19)}));
        break;
    }
    // Covers 7, 9 and any other number; only 9 gets the filled circle, every other kind gets the
    // play triangle.
    default: { // video and video capture
        p.setBrush(paper);
        p.drawRect(QRectF(2.5, 5.5, 19, 13));
        p.setBrush(ink);
        p.setPen(Qt::NoPen);
        if (kind == 9)
            p.drawEllipse(QPointF(12, 12), 3.5, 3.5);
        else
            p.drawPolygon(QPolygonF({QPointF(10, 8.5), QPointF(16, 12), QPointF(10, 15.5)}));
        break;
    }
    }
    return QIcon(pixmap);
}

} // namespace

TNormalViewBar::TNormalViewBar(QWidget* parent, TLayoutPages& pages, TLayout& layout)
    : QWidget(parent)
    , m_pages(pages)
    , m_layout(layout)
{
    setObjectName(QStringLiteral("FNormalViewBar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    const TLanguageTexts& t = LangTexts();
    addButton(QStringLiteral("Image1"), t.UDigitalShow, 300, 240, QString(), QStringLiteral("DIGITAL"),
              TExpViewWindowFactory::CanCreateMeter());
    addButton(QStringLiteral("Image2"), t.UMeterShow, 300, 240, QString(), QStringLiteral("ANGLE"),
              TExpViewWindowFactory::CanCreateMeter());
    addButton(QStringLiteral("Image3"), t.UGraphLineShow, 580, 435, QString(), QStringLiteral("2D"),
              TExpViewWindowFactory::CanCreateChart());
    addButton(QStringLiteral("Image4"), t.UGridShow, 300, 500, QString(), QStringLiteral("GRID"),
              TExpViewWindowFactory::CanCreateGrid());
    // Memo, editor, picture, video and capture panels pass a style and no view type and are always
    // available; the four view buttons pass a view type and depend on what the factory can create.
    addButton(QStringLiteral("Image5"), t.UNotePad, 300, 240, TLayoutPanelInfo::kStyleMemo, QString(), true);
    addButton(QStringLiteral("Image6"), t.UWordPad, 580, 435, TLayoutPanelInfo::kStyleEditor, QString(), true);
    // Image8 is added before Image7, and a button's place in the column gives its Alt key: picture
    // is the 7th button (Alt+7), video the 8th (Alt+8), capture the 9th (Alt+9).
    addButton(QStringLiteral("Image8"), t.UImage, 300, 240, TLayoutPanelInfo::kStylePicture, QString(), true);
    addButton(QStringLiteral("Image7"), t.UVideo, 404, 370, TLayoutPanelInfo::kStyleVideo, QString(), true);
    addButton(QStringLiteral("Image9"), tr("视频采集"), 404, 343, TLayoutPanelInfo::kStyleCapture, QString(), true);
    // The capture button is still built, so it holds place 9 in the column; this lookup depends on
    // addButton having set its object name.
    findChild<QToolButton*>(QStringLiteral("Image9"))->hide();
    column->addStretch(1);
}

void TNormalViewBar::addButton(const QString& objectName, const QString& hint, int width, int height,
                               const QString& style, const QString& viewType, bool available)
{
    // The buttons show only their pictures and so have no letter to press: Alt with
    // their place in the column adds a panel from the keyboard.
    const int place = int(findChildren<QToolButton*>(Qt::FindDirectChildrenOnly).size()) + 1;
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setToolTip(hint);
    button->setText(hint);
    // After the text, whose (absent) mnemonic would take the key again.
    if (place <= 9) {
        // Key_0 plus the place gives the digit key, e.g. place 3 gives Alt+3 for the graph button;
        // places above 9 get no shortcut because they would run past the digit keys.
        const QKeySequence key(Qt::ALT | Qt::Key(Qt::Key_0 + place));
        button->setShortcut(key);
        // The tooltip is rebuilt to show the key in the platform's own notation after the hint.
        button->setToolTip(hint + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + u')');
    }
    button->setIcon(PanelIcon(objectName));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // A fixed 32-pixel square leaves room around the 24-pixel icon and keeps the column a uniform
    // width.
    button->setFixedSize(32, 32);
    layout()->addWidget(button);
    // An unavailable button is still added and connected, so the places, and with them the
    // shortcuts, of the buttons after it do not shift.
    if (!available)
        MarkUnavailable(button);
    // Size, style, view type and hint are captured by value, so each button keeps its own; m_pages
    // and m_layout are references that must outlive the bar.
    connect(button, &QToolButton::clicked, this, [this, width, height, style, viewType, hint] {
        try {
            // The hint doubles as the caption prefix of the new panel.
            m_pages.NewPanelInfo(m_layout, width, height, style, hint, viewType);
        } catch (...) {
            // Nothing may leave a slot; the panel is simply not added.
        }
    });
}

} // namespace qlx
