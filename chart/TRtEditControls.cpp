// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TRtEditControls.h"

#include "RtDrawing.h"
#include "TRtColorPicker.h"
#include "chart/math/RtMessages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace qlx {

namespace {

// Draws an item of the symbol or pen-style combos.
class TRtSampleDelegate : public QStyledItemDelegate {
public:
    using Painter = std::function<void(QPainter&, const QRect&, int)>;
    TRtSampleDelegate(QObject* parent, Painter painter)
        : QStyledItemDelegate(parent)
        , m_painter(std::move(painter))
    { }
    // The item text is ignored: the row number is passed as the sample index to the painter.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->fillRect(option.rect,
                          option.state & QStyle::State_Selected ? option.palette.highlight() : option.palette.base());
        m_painter(*painter, option.rect, index.row());
    }

private:
    Painter m_painter;
};

void DrawSymbolItem(QPainter& painter, const QRect& r, int index, TRtColor color)
{
    painter.save();
    painter.setPen(QPen(ToQColor(color), 1));
    painter.setBrush(Qt::white);
    // The symbol is centred one pixel left of the middle, with size height/3 and at least 1. For
    // example, a 20-pixel row gives size 6.
    DrawPointSymbol(painter, r.left() + r.width() / 2 - 1, r.top() + r.height() / 2, std::max(1, r.height() / 3),
                    static_cast<TRtPointSymbol>(index));
    painter.restore();
}

void DrawPenItem(QPainter& painter, const QRect& r, int index, TRtColor color)
{
    painter.save();
    QPen pen(ToQColor(color), 1);
    pen.setStyle(ToQtPenStyle(static_cast<TRtPenStyle>(index)));
    painter.setPen(pen);
    // Draws a horizontal line across the row at mid-height, inset 2 pixels at each end.
    painter.drawLine(r.left() + 2, r.top() + r.height() / 2, r.right() - 2, r.top() + r.height() / 2);
    painter.restore();
}

void PaintComboFrame(QComboBox* combo, const std::function<void(QPainter&, const QRect&)>& content)
{
    QStylePainter painter(combo);
    QStyleOptionComboBox option;
    option.initFrom(combo);
    // Draws the combo frame and arrow with no text, then paints the sample into the edit-field
    // area.
    option.editable = false;
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect area =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    content(painter, area);
}

} // namespace

// ---------------------------------------------------------------- sample combos

TRtSampleCombo::TRtSampleCombo(QWidget* parent, const char* linkedProperty, int count, SamplePainter painter)
    : QComboBox(parent)
    , m_links(new TRtPropertyLinks(this, linkedProperty))
    , m_painter(std::move(painter))
{
    for (int i = 0; i < count; ++i)
        addItem(QStringLiteral("1"));
    setItemDelegate(
        new TRtSampleDelegate(this, [this](QPainter& p, const QRect& r, int i) { m_painter(p, r, i, m_lineColor); }));
    // Every index change, by the user or by code, is written to the linked property.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) { m_links->SetLinkedValue(index); });
}

int TRtSampleCombo::CurrentSample()
{
    // With no selection (−1), this forces index 0. That also emits currentIndexChanged and writes
    // the link.
    if (currentIndex() < 0)
        setCurrentIndex(0);
    return currentIndex();
}

void TRtSampleCombo::SetCurrentSample(int index)
{
    // Returning early on the same index avoids a redundant write to the link.
    if (index == currentIndex())
        return;
    setCurrentIndex(index);
    update();
}

void TRtSampleCombo::SetLineColor(TRtColor color)
{
    m_lineColor = color;
    update();
}

void TRtSampleCombo::showEvent(QShowEvent* event)
{
    // The links are resolved again on every show.
    QComboBox::showEvent(event);
    m_links->Invalidate();
    m_links->ResolveLinks();
}

void TRtSampleCombo::paintEvent(QPaintEvent*)
{
    PaintComboFrame(this, [this](QPainter& p, const QRect& r) { m_painter(p, r, currentIndex(), m_lineColor); });
}

TRtPointSymbolsCombo::TRtPointSymbolsCombo(QWidget* parent)
    : TRtSampleCombo(parent, "PointSymbol", 16, DrawSymbolItem)
{
    // For example, a font height of 16 gives h = 20 and a size of 109×67.
    const int h = fontMetrics().height() + 4;
    resize(h * 5 + 9, h * 3 + 7);
}

TRtLineStylesCombo::TRtLineStylesCombo(QWidget* parent)
    : TRtSampleCombo(parent, "PenStyle", 5, DrawPenItem)
{ }

// ---------------------------------------------------------------- integer edits

TRtIntegerEdit::TRtIntegerEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_links(new TRtPropertyLinks(this, "Value"))
{
    setText(QStringLiteral("0"));
    connect(this, &QLineEdit::textChanged, this, &TRtIntegerEdit::TextChanged);
}

void TRtIntegerEdit::Beep()
{
    ++m_beeps;
    QApplication::beep();
}

// Equal limits mean there are no limits. For example, with min 0 and max 10, an input of 15
// returns 10 and sets clamped.
int TRtIntegerEdit::Clamp(int value, bool& clamped) const
{
    clamped = false;
    if (m_min == m_max)
        return value;
    if (value < m_min) {
        clamped = true;
        return m_min;
    }
    if (value > m_max) {
        clamped = true;
        return m_max;
    }
    return value;
}

void TRtIntegerEdit::keyPressEvent(QKeyEvent* event)
{
    const QString t = event->text();
    const bool control = event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy) ||
                         event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
                         event->matches(QKeySequence::Undo);
    const bool navigation = t.isEmpty() || event->key() == Qt::Key_Backspace;
    // Shortcuts, keys with no text (arrows, Home) and Backspace pass through, as do a single digit
    // or '-'. Anything else beeps and is swallowed.
    const bool allowed = control || navigation || (t.size() == 1 && (t[0].isDigit() || t[0] == QLatin1Char('-')));
    if (!allowed) {
        Beep();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TRtIntegerEdit::TextChanged(const QString& text)
{
    // The m_setting guard ignores the text this method writes itself, which would otherwise
    // re-enter it.
    if (m_setting)
        return;
    // Empty, "-" and "+" are treated as partial input: they are not parsed, do not beep, and keep
    // the value.
    if (!text.isEmpty() && text != QStringLiteral("-") && text != QStringLiteral("+")) {
        bool ok = false;
        const int parsed = text.toInt(&ok);
        if (ok) {
            bool clamped = false;
            m_value = Clamp(parsed, clamped);
            m_lastGood = text;
            m_links->SetLinkedValue(m_value);
            // For example, with max 100, typing "150" sets the value and the link to 100 and shows
            // "100".
            if (clamped) {
                // Every clamp beeps and shows the value (no form width known).
                Beep();
                m_setting = true;
                setText(QString::number(m_value));
                m_setting = false;
                m_lastGood = text;
            }
        } else {
            Beep();
            m_setting = true;
            setText(m_lastGood);
            m_setting = false;
        }
    }
    // OnChange also fires for partial input.
    if (OnChange)
        OnChange(this);
}

void TRtIntegerEdit::SetValue(int value)
{
    bool clamped = false;
    // Clamps without a beep. The setText below goes through TextChanged, which updates the link
    // and calls OnChange.
    m_value = Clamp(value, clamped);
    setText(QString::number(m_value));
}

void TRtIntegerEdit::focusOutEvent(QFocusEvent* event)
{
    bool ok = false;
    const int parsed = text().toInt(&ok);
    // Text that cannot be parsed, such as a lone "-", beeps on focus loss and is left in place.
    // Parsable text that differs from the value is replaced by the value.
    if (!ok)
        Beep();
    else if (parsed != m_value)
        setText(QString::number(m_value));
    QLineEdit::focusOutEvent(event);
}

void TRtIntegerEdit::showEvent(QShowEvent* event)
{
    QLineEdit::showEvent(event);
    m_links->Invalidate();
    m_links->ResolveLinks();
}

TRtSpinIntegerEdit::TRtSpinIntegerEdit(QWidget* parent)
    : TRtIntegerEdit(parent)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
{
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_up, m_down}) {
        // Holding an arrow repeats the step. NoFocus keeps the keyboard focus in the edit when an
        // arrow is clicked.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_up, &QToolButton::clicked, this, &TRtSpinIntegerEdit::StepUp);
    connect(m_down, &QToolButton::clicked, this, &TRtSpinIntegerEdit::StepDown);
    PlaceButtons();
}

void TRtSpinIntegerEdit::SetBtnWidth(int w)
{
    m_btnWidth = w;
    PlaceButtons();
}

void TRtSpinIntegerEdit::PlaceButtons()
{
    // For example, height 21 gives h = 18, so each arrow is 9 pixels high. With an odd h, the down
    // arrow gets the extra pixel. The text margin keeps typed digits out from under the arrows.
    const int h = height() - 3;
    m_up->setGeometry(width() - m_btnWidth, 1, m_btnWidth, h / 2);
    m_down->setGeometry(width() - m_btnWidth, 1 + h / 2, m_btnWidth, h - h / 2);
    setTextMargins(0, 0, m_btnWidth + 2, 0);
}

void TRtSpinIntegerEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up) {
        StepUp();
        return;
    }
    if (event->key() == Qt::Key_Down) {
        StepDown();
        return;
    }
    TRtIntegerEdit::keyPressEvent(event);
}

void TRtSpinIntegerEdit::resizeEvent(QResizeEvent* event)
{
    TRtIntegerEdit::resizeEvent(event);
    PlaceButtons();
}

void TRtSpinIntegerEdit::changeEvent(QEvent* event)
{
    TRtIntegerEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        m_up->setEnabled(isEnabled());
        m_down->setEnabled(isEnabled());
    }
}

// ---------------------------------------------------------------- colour combo

TRtColorPickCombo::TRtColorPickCombo(QWidget* parent)
    : QComboBox(parent)
    , m_links(new TRtPropertyLinks(this, "ActiveColor"))
{
    // The picker removes the '&' before showing this caption.
    OtherBtnCaption = tr("其他颜色(&O)...");
    addItem(QString());
    resize(39, 22);
}

void TRtColorPickCombo::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    // The width always follows the height.
    const int w = height() + height() / 2 + 6;
    if (width() != w && !m_forcing) {
        m_forcing = true;
        resize(w, height());
        m_forcing = false;
    }
}

void TRtColorPickCombo::SetActiveColor(TRtColor color)
{
    // Only the low 24 bits are compared, so alpha is ignored. OnChanged and the repaint happen
    // only on a real change, but the link is always written.
    if ((ToQColor(color).rgb() & 0xFFFFFF) != (ToQColor(m_color).rgb() & 0xFFFFFF)) {
        m_color = color;
        if (OnChanged)
            OnChanged(this);
        update();
    }
    m_links->SetLinkedValue(color);
}

void TRtColorPickCombo::showEvent(QShowEvent* event)
{
    QComboBox::showEvent(event);
    m_links->Invalidate();
    m_links->ResolveLinks();
}

void TRtColorPickCombo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int h = height();
    painter.fillRect(rect(), palette().button());
    painter.setPen(QColor(Qt::gray));
    painter.setBrush(ToQColor(m_color));
    // The swatch is inset by h/5. For example, h = 22 gives a square from (4,4) to (18,18). The
    // arrow fills the area to the right of the first h pixels.
    painter.drawRect(QRect(QPoint(h / 5, h / 5), QPoint(h - h / 5, h - h / 5)));
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = QRect(h, 0, width() - h, h);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
}

void TRtColorPickCombo::showPopup()
{
    // The form is created once and reused. QComboBox::showPopup is not called, so the item list
    // itself never shows.
    if (!m_picker)
        m_picker = new TRtColorPickerForm(this);
    TRtColorPickerForm* picker = m_picker;
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // The popup shifts left to stay on screen, and it opens above the combo when it would run
        // past the bottom.
        if (at.x() + picker->width() > area.right())
            at.setX(area.right() - picker->width());
        if (at.y() + picker->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - picker->height());
    }
    picker->move(at);
    // The current colour is set before showing, so the matching square is already checked when the
    // popup appears.
    picker->SetColor(m_color);
    picker->SetDialogCaption(OtherBtnCaption);
    QPalette pal = picker->palette();
    pal.setColor(QPalette::Window, ToQColor(DropDnColor));
    picker->setPalette(pal);
    picker->show();
}

// ---------------------------------------------------------------- check box

TRtCheckBox::TRtCheckBox(QWidget* parent)
    : QCheckBox(parent)
    , m_links(new TRtPropertyLinks(this, "checked"))
{
    // The linked property receives 1 or 0 on every toggle.
    connect(this, &QCheckBox::toggled, this, [this](bool on) { m_links->SetLinkedValue(on ? 1 : 0); });
}

void TRtCheckBox::showEvent(QShowEvent* event)
{
    QCheckBox::showEvent(event);
    m_links->Invalidate();
    m_links->ResolveLinks();
}

} // namespace qlx
