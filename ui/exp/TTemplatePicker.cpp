// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TTemplatePicker.h"

#include "TExpViewWindowFactory.h"
#include "TLayoutPages.h"
#include "uExpHelpers.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace qlx {

namespace {

// Also used as the buttons' icon size, so the pictures are shown without scaling.
const QSize kPictureSize(48, 36);

// What a cell of a template picture holds.
enum class TCell { Graph, Meter, Digital, Table, Free, Library };

// Every cell gets the same framed, pale box; the sketch inside is drawn within a 3-pixel inset.
void drawCell(QPainter& p, const QRectF& r, TCell cell)
{
    const QColor ink(0x1f, 0x4e, 0x8c);
    p.setPen(QPen(ink, 1));
    p.setBrush(QColor(0xf4, 0xf7, 0xfb));
    p.drawRect(r);
    const QRectF in = r.adjusted(3, 3, -3, -3);
    switch (cell) {
    case TCell::Graph: {
        // The control points at 30% and 60% of the width, pulled to the top and then to the
        // bottom, give an S-shaped rising curve.
        QPainterPath curve(in.bottomLeft());
        curve.cubicTo(QPointF(in.left() + in.width() * 0.3, in.top()),
                      QPointF(in.left() + in.width() * 0.6, in.bottom()), in.topRight());
        p.setPen(QPen(QColor(0xc0, 0x30, 0x30), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(curve);
        break;
    }
    case TCell::Meter: {
        // The side is capped at twice the height so that the upper half of the dial fits. The dial
        // is centred on the inset's bottom edge, and the arc spans 0 to 180 degrees in Qt's
        // sixteenths of a degree.
        const double side = std::min(in.width(), in.height() * 2);
        const QRectF dial(in.center().x() - side / 2, in.bottom() - side / 2, side, side);
        p.setBrush(Qt::NoBrush);
        p.drawArc(dial, 0, 180 * 16);
        p.drawLine(dial.center(), QPointF(dial.center().x() + side / 3, dial.center().y() - side / 3));
        break;
    }
    case TCell::Digital: {
        QFont font = p.font();
        // The digits take 80% of the inset height, and never less than 6 pixels.
        font.setPixelSize(std::max(6, int(in.height() * 0.8)));
        font.setBold(true);
        p.setFont(font);
        p.drawText(in, Qt::AlignCenter, QStringLiteral("8.8"));
        break;
    }
    case TCell::Table:
        // Uses the full cell rectangle, not the inset, so the three rules at the quarters and the
        // middle line meet the frame.
        for (int i = 1; i < 4; ++i)
            p.drawLine(QPointF(r.left(), r.top() + r.height() * i / 4),
                       QPointF(r.right(), r.top() + r.height() * i / 4));
        p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
        break;
    case TCell::Free:
        p.drawRect(QRectF(in.left(), in.top(), in.width() * 0.45, in.height() * 0.5));
        p.drawRect(
            QRectF(in.left() + in.width() * 0.4, in.top() + in.height() * 0.4, in.width() * 0.55, in.height() * 0.6));
        break;
    case TCell::Library: {
        QFont font = p.font();
        font.setPixelSize(10);
        p.setFont(font);
        p.drawText(in, Qt::AlignCenter, QStringLiteral("DLL"));
        break;
    }
    }
}

// A small picture of the pages a template makes: where each view goes.
QIcon TemplatePicture(const QString& variant)
{
    // The half-pixel offset puts 1-pixel lines on pixel centres under antialiasing. With a width
    // of 47, each half is 23.5 pixels wide.
    QPixmap pixmap(kPictureSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0.5, 0.5, kPictureSize.width() - 1, kPictureSize.height() - 1);
    const double w = all.width() / 2;
    const double h = all.height() / 2;
    const QRectF left(all.left(), all.top(), w, all.height());
    const QRectF right(all.left() + w, all.top(), w, all.height());
    // Any variant not listed here, "FULL" included, falls through to a single graph filling the
    // picture.
    if (variant == QLatin1String("LR")) {
        drawCell(p, left, TCell::Graph);
        drawCell(p, right, TCell::Graph);
    } else if (variant == QLatin1String("TB")) {
        drawCell(p, QRectF(all.left(), all.top(), all.width(), h), TCell::Graph);
        drawCell(p, QRectF(all.left(), all.top() + h, all.width(), h), TCell::Graph);
    } else if (variant == QLatin1String("LR2")) {
        drawCell(p, left, TCell::Graph);
        drawCell(p, QRectF(right.left(), right.top(), w, h), TCell::Digital);
        drawCell(p, QRectF(right.left(), right.top() + h, w, h), TCell::Meter);
    } else if (variant == QLatin1String("FOUR")) {
        // i % 2 picks the column and i / 2 the row: 0 is top left, 1 top right, 2 bottom left, 3
        // bottom right.
        for (int i = 0; i < 4; ++i) {
            const int column = i % 2;
            const int row = i / 2;
            drawCell(p, QRectF(all.left() + column * w, all.top() + row * h, w, h), TCell::Digital);
        }
    } else if (variant == QLatin1String("GRID2D")) {
        drawCell(p, left, TCell::Table);
        drawCell(p, right, TCell::Graph);
    } else if (variant == QLatin1String("NORMAL")) {
        drawCell(p, all, TCell::Free);
    } else if (variant == QLatin1String("DLL")) {
        drawCell(p, all, TCell::Library);
    } else {
        drawCell(p, all, TCell::Graph);
    }
    return QIcon(pixmap);
}

} // namespace

TTemplatePicker::TTemplatePicker(QWidget* parent, TLayoutPages& pages)
    : QDialog(parent)
    , m_pages(pages)
{
    setObjectName(QStringLiteral("FrmTemplate"));
    setWindowTitle(tr("模板选择"));
    auto* column = new QVBoxLayout(this);
    auto* preset = new QGroupBox(tr("预设模板"), this);
    auto* custom = new QGroupBox(tr("自定义模板"), this);
    auto* presetGrid = new QGridLayout(preset);
    auto* customGrid = new QGridLayout(custom);
    column->addWidget(preset);
    column->addWidget(custom);

    const QString d2 = QStringLiteral("2D");
    presetGrid->addWidget(addButton(preset, QStringLiteral("RzBitBtn1"), tr("单图"), QStringLiteral("FULL"),
                                    QStringLiteral("FULL"), {d2}),
                          0, 0);
    presetGrid->addWidget(addButton(preset, QStringLiteral("RzBitBtn2"), tr("左右两图"), QStringLiteral("LR"),
                                    QStringLiteral("LR"), {d2}),
                          0, 1);
    presetGrid->addWidget(addButton(preset, QStringLiteral("RzBitBtn3"), tr("上下两图"), QStringLiteral("TB"),
                                    QStringLiteral("TB"), {d2}),
                          0, 2);
    presetGrid->addWidget(addButton(preset, QStringLiteral("RzBitBtn4"), tr("图线与仪表"), QStringLiteral("LR2"),
                                    QStringLiteral("LR2"), {d2, QStringLiteral("DIGITAL"), QStringLiteral("ANGLE")}),
                          1, 0);
    presetGrid->addWidget(addButton(preset, QStringLiteral("RzBitBtn5"), tr("四个数字显示"), QStringLiteral("FOUR"),
                                    QStringLiteral("FOUR"), {QStringLiteral("DIGITAL")}),
                          1, 1);
    // Uses the LR style with the GRID2D variant: the variant gives it its own picture and is
    // passed to ApplyTemplate together with the style.
    presetGrid->addWidget(addButton(preset, QStringLiteral("RzBitBtn6"), tr("表格与图线"), QStringLiteral("LR"),
                                    QStringLiteral("GRID2D"), {QStringLiteral("GRID"), d2}),
                          1, 2);
    // Built and checked like the others, then hidden; it still takes its grid cell.
    QPushButton* dll = addButton(custom, QStringLiteral("RzBitBtn7"), QStringLiteral("DLL"), QStringLiteral("FULL"),
                                 QStringLiteral("DLL"), {QStringLiteral("DLL")});
    dll->hide();
    customGrid->addWidget(dll, 0, 0);
    // With no view types, the free-layout button is never marked unavailable.
    customGrid->addWidget(addButton(custom, QStringLiteral("RzBitBtn8"), tr("自由布局"), QStringLiteral("NORMAL"),
                                    QStringLiteral("NORMAL"), {}),
                          0, 1);
}

QPushButton* TTemplatePicker::addButton(QWidget* group, const QString& objectName, const QString& text,
                                        const QString& style, const QString& variant, const QStringList& viewTypes)
{
    auto* button = new QPushButton(TemplatePicture(variant), text, group);
    button->setObjectName(objectName);
    button->setIconSize(kPictureSize);
    button->setMinimumSize(96, 64);
    // A single view type the factory cannot create is enough to mark the button; several such
    // types mark it more than once.
    for (const QString& type : viewTypes) {
        if (!TExpViewWindowFactory::CanCreate(type))
            MarkUnavailable(button);
    }
    // style and variant are captured by value, so the slot stays valid after addButton returns.
    connect(button, &QPushButton::clicked, this, [this, style, variant] {
        try {
            m_pages.ApplyTemplate(style, variant);
        } catch (...) {
            // Nothing may leave a slot; what was built stays.
        }
        // Runs whether ApplyTemplate succeeded or threw, so any click closes the dialog as
        // accepted.
        accept();
    });
    return button;
}

} // namespace qlx
