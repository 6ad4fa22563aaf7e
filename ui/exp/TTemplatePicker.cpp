#include "TTemplatePicker.h"

#include "TExpViewWindowFactory.h"
#include "TLayoutPages.h"
#include "uExpHelpers.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace qlx {

TTemplatePicker::TTemplatePicker(QWidget* parent, TLayoutPages& pages) : QDialog(parent), m_pages(pages)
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
    presetGrid->addWidget(addButton(preset, QStringLiteral("RzBitBtn1"), QStringLiteral("FULL"), QStringLiteral("FULL"),
                                    QStringLiteral("FULL"), {d2}), 0, 0);
    presetGrid->addWidget(addButton(preset, QStringLiteral("RzBitBtn2"), QStringLiteral("LR"), QStringLiteral("LR"),
                                    QStringLiteral("LR"), {d2}), 0, 1);
    presetGrid->addWidget(addButton(preset, QStringLiteral("RzBitBtn3"), QStringLiteral("TB"), QStringLiteral("TB"),
                                    QStringLiteral("TB"), {d2}), 0, 2);
    presetGrid->addWidget(addButton(preset, QStringLiteral("RzBitBtn4"), QStringLiteral("LR2"), QStringLiteral("LR2"),
                                    QStringLiteral("LR2"), {d2, QStringLiteral("DIGITAL"), QStringLiteral("ANGLE")}), 1, 0);
    presetGrid->addWidget(addButton(preset, QStringLiteral("RzBitBtn5"), QStringLiteral("FOUR"), QStringLiteral("FOUR"),
                                    QStringLiteral("FOUR"), {QStringLiteral("DIGITAL")}), 1, 1);
    presetGrid->addWidget(addButton(preset, QStringLiteral("RzBitBtn6"), QStringLiteral("GRID + 2D"), QStringLiteral("LR"),
                                    QStringLiteral("GRID2D"), {QStringLiteral("GRID"), d2}), 1, 2);
    QPushButton* dll = addButton(custom, QStringLiteral("RzBitBtn7"), QStringLiteral("DLL"), QStringLiteral("FULL"),
                                 QStringLiteral("DLL"), {QStringLiteral("DLL")});
    dll->hide();
    customGrid->addWidget(dll, 0, 0);
    customGrid->addWidget(addButton(custom, QStringLiteral("RzBitBtn8"), QStringLiteral("NORMAL"), QStringLiteral("NORMAL"),
                                    QStringLiteral("NORMAL"), {}), 0, 1);
}

QPushButton* TTemplatePicker::addButton(QWidget* group, const QString& objectName, const QString& text,
                                        const QString& style, const QString& variant, const QStringList& viewTypes)
{
    auto* button = new QPushButton(text, group);
    button->setObjectName(objectName);
    button->setMinimumSize(96, 64);
    for (const QString& type : viewTypes) {
        if (!TExpViewWindowFactory::CanCreate(type))
            MarkUnavailable(button);
    }
    connect(button, &QPushButton::clicked, this, [this, style, variant] {
        try {
            m_pages.ApplyTemplate(style, variant);
        } catch (...) {
            // Nothing may leave a slot; what was built stays.
        }
        accept();
    });
    return button;
}

} // namespace qlx
