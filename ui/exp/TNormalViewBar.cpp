#include "TNormalViewBar.h"

#include "TExpViewWindowFactory.h"
#include "TLayoutPages.h"
#include "TLayoutPanelInfo.h"
#include "uExpHelpers.h"
#include "uLanguageConst.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace qlx {

TNormalViewBar::TNormalViewBar(QWidget* parent, TLayoutPages& pages, TLayout& layout)
    : QWidget(parent), m_pages(pages), m_layout(layout)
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
    addButton(QStringLiteral("Image5"), t.UNotePad, 300, 240, TLayoutPanelInfo::kStyleMemo, QString(), true);
    addButton(QStringLiteral("Image6"), t.UWordPad, 580, 435, TLayoutPanelInfo::kStyleEditor, QString(), true);
    addButton(QStringLiteral("Image8"), t.UImage, 300, 240, TLayoutPanelInfo::kStylePicture, QString(), true);
    addButton(QStringLiteral("Image7"), t.UVideo, 404, 370, TLayoutPanelInfo::kStyleVideo, QString(), true);
    addButton(QStringLiteral("Image9"), tr("视频采集"), 404, 343, TLayoutPanelInfo::kStyleCapture, QString(),
              true);
    findChild<QToolButton*>(QStringLiteral("Image9"))->hide();
    column->addStretch(1);
}

void TNormalViewBar::addButton(const QString& objectName, const QString& hint, int width, int height,
                               const QString& style, const QString& viewType, bool available)
{
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setToolTip(hint);
    button->setText(hint.left(2));
    button->setFixedSize(32, 32);
    layout()->addWidget(button);
    if (!available)
        MarkUnavailable(button);
    connect(button, &QToolButton::clicked, this, [this, width, height, style, viewType, hint] {
        try {
            m_pages.NewPanelInfo(m_layout, width, height, style, hint, viewType);
        } catch (...) {
            // Nothing may leave a slot; the panel is simply not added.
        }
    });
}

} // namespace qlx
