// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrmMarkerEditor.h"

#include "engine/core/TGlobals.h"
#include "uChartDialogLook.h"
#include "widgets/uSeams.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qlx {

namespace {
// Makes a checkable tool button with a short text and an object name that can be looked up.
QToolButton* Toggle(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setCheckable(true);
    return button;
}
} // namespace

TFrmMarkerEditor::TFrmMarkerEditor(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmMarkerEditor"));
    setWindowTitle(tr("标记信息"));
    ApplyChartDialogLook(*this);

    // Bold, italic and underline toggles; StyleToggled reads all three at each change.
    RzToolButton1 = Toggle(this, "RzToolButton1", QStringLiteral("B"));
    RzToolButton2 = Toggle(this, "RzToolButton2", QStringLiteral("I"));
    RzToolButton3 = Toggle(this, "RzToolButton3", QStringLiteral("U"));
    RzFontComboBox1 = new QFontComboBox(this);
    RzFontComboBox1->setObjectName(QStringLiteral("RzFontComboBox1"));
    RzColorEdit1 = new QPushButton(this);
    RzColorEdit1->setObjectName(QStringLiteral("RzColorEdit1"));
    RzColorEdit1->setToolTip(tr("颜色"));
    RzComboBox1 = new QComboBox(this);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    for (const char* size : {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28"})
        RzComboBox1->addItem(QLatin1String(size));
    // The handler that applies the size is connected only further down, so this choice does not
    // change the caption's font yet.
    RzComboBox1->setCurrentText(QStringLiteral("20"));

    edtCaption = new QLineEdit(tr("标记"), this);
    edtCaption->setObjectName(QStringLiteral("edtCaption"));
    // No label stands beside the caption field; a screen reader needs its name.
    edtCaption->setAccessibleName(tr("标记"));
    // The caption takes at most 20 characters.
    edtCaption->setMaxLength(20);
    edtCaption->setMinimumWidth(386);
    edtCaption->setFixedHeight(60);
    // The font list shows the family asked for even where fontconfig substitutes.
    const QString family = ChartDialogFontFamily();
    QFont captionFont(family);
    // The caption opens in a 27-pixel font, although the size list shows 20 until it is changed.
    captionFont.setPixelSize(27);
    edtCaption->setFont(captionFont);

    // Editable, so setCurrentText can show the family even where it is not in the list.
    RzFontComboBox1->setEditable(true);
    RzFontComboBox1->setCurrentText(family);
    // The colour button and the caption text both start black.
    SetCaptionColor(Qt::black);

    auto* ok = new QPushButton(tr("确定"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("取消"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(RzToolButton1);
    bar->addWidget(RzToolButton2);
    bar->addWidget(RzToolButton3);
    bar->addWidget(RzFontComboBox1, 1);
    bar->addWidget(RzColorEdit1);
    bar->addWidget(RzComboBox1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(edtCaption);
    layout->addLayout(buttons);
    // The font list shows the longest family name of this system whole; the dialog
    // widens for it where the designed 405 pixels are too few.
    RzFontComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The height is fixed at 163. The width is the larger of 405 and what the layout needs.
    setFixedSize(std::max(405, minimumSizeHint().width()), 163);

    for (QToolButton* b : {RzToolButton1, RzToolButton2, RzToolButton3})
        connect(b, &QToolButton::toggled, this, &TFrmMarkerEditor::StyleToggled);
    connect(RzFontComboBox1, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        // Changes only the family and keeps the size and style already set.
        QFont f = edtCaption->font();
        f.setFamily(name);
        edtCaption->setFont(f);
    });
    connect(RzComboBox1, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        bool ok = false;
        // Text that is not a whole number is ignored.
        const int size = text.toInt(&ok);
        if (!ok)
            return;
        QFont f = edtCaption->font();
        // Sets a point size, replacing the pixel size given at construction.
        f.setPointSize(size);
        edtCaption->setFont(f);
    });
    connect(RzColorEdit1, &QPushButton::clicked, this, &TFrmMarkerEditor::ChooseColor);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmMarkerEditor::StyleToggled()
{
    QFont f = edtCaption->font();
    // The style is rebuilt from all three buttons, whichever one was toggled.
    f.setBold(RzToolButton1->isChecked());
    f.setItalic(RzToolButton2->isChecked());
    f.setUnderline(RzToolButton3->isChecked());
    edtCaption->setFont(f);
}

void TFrmMarkerEditor::SetCaptionColor(const QColor& color)
{
    m_color = color;
    RzColorEdit1->setStyleSheet(QStringLiteral("background-color: %1").arg(color.name()));
    // The chosen colour reaches the text through the palette's Text role.
    QPalette palette = edtCaption->palette();
    palette.setColor(QPalette::Text, color);
    edtCaption->setPalette(palette);
}

void TFrmMarkerEditor::ChooseColor()
{
    // An invalid colour, as a cancelled chooser gives, keeps the caption colour.
    const QColor color = FileDialogs().GetColor(this, m_color, windowTitle());
    if (color.isValid())
        SetCaptionColor(color);
}

void TFrmMarkerEditor::LoadFrom(const QString& text, const QFont& font, const QColor& color)
{
    // Setting the font list, the size list and the toggles below fires handlers that each rewrite
    // part of the caption's font. The last line therefore sets the loaded font again, so the
    // caption ends exactly on it.
    edtCaption->setFont(font);
    edtCaption->setText(text);
    RzFontComboBox1->setCurrentText(font.family());
    SetCaptionColor(color);
    RzComboBox1->setCurrentText(QString::number(font.pointSize()));
    RzToolButton1->setChecked(font.bold());
    RzToolButton2->setChecked(font.italic());
    RzToolButton3->setChecked(font.underline());
    edtCaption->setFont(font);
}

} // namespace qlx
