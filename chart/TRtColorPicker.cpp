// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtColorPicker.h"

#include "TRtEditControls.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QSettings>

namespace qlx {

namespace {
QSettings PickerSettings()
{
    // Both the organization and application names are "RtColorPicker". The constructor and the
    // destructor each open their own object, so loading and saving use the same store.
    return QSettings(QStringLiteral("RtColorPicker"), QStringLiteral("RtColorPicker"));
}
// Builds the key for custom colour slot i by adding i to the letter 'A'. Slots 0 to 15 give
// "ColorA" to "ColorP"; for example, i = 2 gives "CustomColors/ColorC".
QString CustomKey(int i)
{
    return QStringLiteral("CustomColors/Color") + QChar(QLatin1Char('A').unicode() + i);
}
} // namespace

// The button is checkable so that it can join the form's QButtonGroup. That group is exclusive by
// default, so checking one square unchecks the one before.
TRtColorBtn::TRtColorBtn(QWidget* parent)
    : QToolButton(parent)
{
    setCheckable(true);
    setAutoRaise(true);
    setIconSize(QSize(14, 14));
    SetSqareColor(RtColor::Black);
}

// Paints a 14×14 swatch with a one-pixel gray outline on its outer ring. Drawing the rectangle at
// 0..13 with a one-pixel pen covers the full 14 pixels.
void TRtColorBtn::SetSqareColor(TRtColor color)
{
    m_color = color;
    QPixmap glyph(14, 14);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    painter.fillRect(0, 0, 14, 14, ToQColor(color));
    painter.setPen(QColor(Qt::gray));
    painter.drawRect(0, 0, 13, 13);
    setIcon(QIcon(glyph));
}

const std::vector<TRtColor>& TRtColorPickerForm::PaletteColors()
{
    // Built once on first call and then shared. The constructor reads exactly 56 entries by index,
    // so the table must keep at least that many.
    static const std::vector<TRtColor> colors = {
        0x000000, 0x808080, 0x000040, 0x004040, 0x004000, 0x404000, 0x400000, 0x400040, 0x202020, 0x909090,
        0x000080, 0x008080, 0x008000, 0x808000, 0x800000, 0x800080, 0x303030, 0xA0A0A0, 0x0000C0, 0x00C0C0,
        0x00C000, 0xC0C000, 0xC00000, 0xC000C0, 0x404040, 0xB0B0B0, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00,
        0xFF0000, 0xFF00FF, 0x505050, 0xC0C0C0, 0x4040FF, 0x40FFFF, 0x40FF40, 0xFFFF40, 0xFF4040, 0xFF40FF,
        0x606060, 0xD0D0D0, 0x8080FF, 0x80FFFF, 0x80FF80, 0xFFFF80, 0xFF8080, 0xFF80FF, 0x707070, 0xFFFFFF,
        0xC0C0FF, 0xC0FFFF, 0xC0FFC0, 0xFFFFC0, 0xFFC0C0, 0xFFC0FF,
    };
    return colors;
}

const std::vector<std::pair<int, const char*>>& TRtColorPickerForm::SystemColors()
{
    // The hints, in the order of the buttons.
    static const std::vector<std::pair<int, const char*>> colors = {
        {10, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "活动边框")},
        {2, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "活动标题栏")},
        {12, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "应用程序工作区")},
        {1, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "桌面背景")},
        {15, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "按钮表面")},
        {20, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "按钮高光")},
        {16, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "按钮阴影")},
        {18, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "按钮文字")},
        {9, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "标题文字")},
        {27, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "活动标题栏渐变色")},
        {28, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "非活动标题栏渐变色")},
        {17, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "灰色文字")},
        {13, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "选中项背景")},
        {14, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "选中项文字")},
        {11, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "非活动边框")},
        {3, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "非活动标题栏")},
        {19, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "非活动标题文字")},
        {24, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "提示背景")},
        {23, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "提示文字")},
        {4, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "菜单")},
        {7, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "菜单文字")},
        {0, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "滚动条")},
        {21, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "三维阴影")},
        {22, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "三维亮色")},
        {5, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "窗口")},
        {6, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "窗口边框")},
        {8, QT_TRANSLATE_NOOP("qlx::TRtColorPickerForm", "窗口文字")},
    };
    return colors;
}

TRtColorPickerForm::TRtColorPickerForm(TRtColorPickCombo* combo)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint)
    , m_combo(combo)
    , m_group(new QButtonGroup(this))
{
    // Closing only hides the popup, so the combo can keep one form and show it again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(255, 176);
    LoadCustomColors(PickerSettings());
    // Each square joins the exclusive group and m_buttons, and a click picks its colour. The
    // custom button is added separately, so SetColor never matches against it.
    auto add = [&](TRtColor color, QRect geometry, const QString& hint) {
        auto* button = new TRtColorBtn(this);
        button->setGeometry(geometry);
        button->SetSqareColor(color);
        // A colour of the user's own has no name: its hint is its value.
        button->setToolTip(hint.isEmpty() ? ToQColor(color).name() : hint);
        m_group->addButton(button);
        connect(button, &QToolButton::clicked, this, [this, button] { Pick(button->SqareColor()); });
        m_buttons.push_back(button);
        return button;
    };
    const auto& palette = PaletteColors();
    // Lays out 8 columns by 7 rows at 20-pixel steps. For example, i = 9 is column 1, row 1,
    // giving QRect(25, 25, 20, 20).
    for (int i = 0; i < 56; ++i)
        add(palette[static_cast<size_t>(i)], QRect(5 + 20 * (i % 8), 5 + 20 * (i / 8), 20, 20), QString());
    const auto& system = SystemColors();
    for (size_t i = 0; i < system.size(); ++i)
        add(RtColor::SystemColor(system[i].first), QRect(170 + 20 * (int(i) % 4), 5 + 20 * (int(i) / 4), 20, 20),
            tr(system[i].second));
    m_custom = new TRtColorBtn(this);
    m_custom->setGeometry(5, 150, 20, 20);
    m_custom->setToolTip(tr("自定义颜色，取自标准颜色对话框"));
    m_group->addButton(m_custom);
    connect(m_custom, &QToolButton::clicked, this, [this] { Pick(m_custom->SqareColor()); });
    m_dialogButton = new QToolButton(this);
    // Width 255 − 33 = 222 makes the button end at x = 250, leaving the same 5-pixel margin as on
    // the left.
    m_dialogButton->setGeometry(28, 150, width() - 33, 20);
    m_dialogButton->setAutoRaise(true);
    m_dialogButton->setToolTip(tr("打开标准颜色对话框"));
    connect(m_dialogButton, &QToolButton::clicked, this, &TRtColorPickerForm::OpenDialog);
}

// Sets the colour dialog's custom colours for the whole process. For example, "  255 " is accepted
// as 255, while "-1", "abc" or 16777216 leave that slot as it was.
void TRtColorPickerForm::LoadCustomColors(const QSettings& settings)
{
    for (int i = 0; i < kCustomColorCount; ++i) {
        // The file is the user's to edit: what is not a stored colour (0x00BBGGRR)
        // leaves the dialog's colour as it was rather than turning it black.
        bool ok = false;
        const qlonglong value = settings.value(CustomKey(i)).toString().trimmed().toLongLong(&ok);
        if (ok && value >= 0 && value <= 0xFFFFFF)
            QColorDialog::setCustomColor(i, ToQColor(static_cast<TRtColor>(value)));
    }
}

// Writes all 16 dialog custom colours back, so colours chosen in the dialog are kept for the next
// form that loads them.
TRtColorPickerForm::~TRtColorPickerForm()
{
    QSettings settings = PickerSettings();
    for (int i = 0; i < kCustomColorCount; ++i)
        settings.setValue(CustomKey(i), FromQColor(QColorDialog::customColor(i)));
}

void TRtColorPickerForm::SetDialogCaption(const QString& caption)
{
    // Removes every '&', so a caption with a mnemonic marker such as "(&O)" shows as "(O)".
    m_dialogButton->setText(QString(caption).remove(QLatin1Char('&')));
}

// Colours are compared by their QRgb value. If several squares share the colour, the exclusive
// group leaves only the last one checked. If none matches, the custom square takes the colour;
// otherwise it keeps its earlier colour.
void TRtColorPickerForm::SetColor(TRtColor color)
{
    m_color = color;
    const QRgb rgb = ToQColor(color).rgb();
    bool found = false;
    for (TRtColorBtn* button : m_buttons)
        if (ToQColor(button->SqareColor()).rgb() == rgb) {
            button->setChecked(true);
            found = true;
        }
    if (!found) {
        m_custom->SetSqareColor(color);
        m_custom->setChecked(true);
    }
}

// Hands the colour to the combo, which only raises OnChanged when the RGB value actually differs.
// Then the popup hides.
void TRtColorPickerForm::Pick(TRtColor color)
{
    m_color = color;
    if (m_combo)
        m_combo->SetActiveColor(color);
    close();
}

// The modal dialog takes activation away from the popup. m_dialogOpen stops changeEvent from
// closing the form while the dialog is up. A cancelled dialog returns an invalid colour, and then
// nothing changes.
void TRtColorPickerForm::OpenDialog()
{
    m_dialogOpen = true;
    const QColor chosen = QColorDialog::getColor(ToQColor(m_color), this, QString(), QColorDialog::DontUseNativeDialog);
    m_dialogOpen = false;
    if (chosen.isValid()) {
        m_custom->SetSqareColor(FromQColor(chosen));
        Pick(FromQColor(chosen));
    }
}

void TRtColorPickerForm::keyPressEvent(QKeyEvent* event)
{
    // Escape dismisses the popup without picking, so m_color and the combo stay as they were.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TRtColorPickerForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Clicking anywhere else deactivates the popup, and this closes it, unless the dialog is open
    // or the form is already hidden.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && !m_dialogOpen && isVisible())
        close();
}

} // namespace qlx
