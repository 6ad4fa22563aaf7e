// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RtColors.h"
#include "TRtPropertyLinks.h"
#include "TRtStyles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

#include <functional>

// The int-typed LineColor property in the Q_PROPERTY line carries a TRtColor through the
// meta-object system, so properties linked by name can read and write it.
class QPainter;

namespace qlx {

// Editing controls of the chart settings panels. Each keeps the properties its
// PropertyLinks name in step with its own value and reads the first of them
// when it is shown.

// A combo of drawn samples (point symbols, pen styles) in the colour of the line
// they are for; the current index is the linked value.
class TRtSampleCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(int LineColor READ LineColor WRITE SetLineColor)
public:
    using SamplePainter = std::function<void(QPainter&, const QRect&, int index, TRtColor color)>;

    TRtColor LineColor() const { return m_lineColor; }
    void SetLineColor(TRtColor color);
    TRtPropertyLinks* PropertyLinks() const { return m_links; }

protected:
    // Protected, so only the sample subclasses build this combo. They pass the name of the linked
    // property, the number of samples, and the painter that draws sample `index` into a rect in
    // the line colour.
    TRtSampleCombo(QWidget* parent, const char* linkedProperty, int count, SamplePainter painter);
    // The current sample, the first when none is chosen yet.
    int CurrentSample();
    // Subclasses map their own property setters onto this, so one index serves as both the item
    // shown and the linked value.
    void SetCurrentSample(int index);
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TRtColor m_lineColor = RtColor::Red;
    TRtPropertyLinks* m_links;
    SamplePainter m_painter;
};

class TRtPointSymbolsCombo : public TRtSampleCombo {
    Q_OBJECT
    Q_PROPERTY(int PointSymbol READ PointSymbol WRITE SetPointSymbol)
public:
    explicit TRtPointSymbolsCombo(QWidget* parent = nullptr);
    int PointSymbol() { return CurrentSample(); }
    void SetPointSymbol(int symbol) { SetCurrentSample(symbol); }
    // Fixed at 1 and not backed by any field, so it cannot be set.
    int LineWidth() const { return 1; }
};

class TRtLineStylesCombo : public TRtSampleCombo {
    Q_OBJECT
    Q_PROPERTY(int PenStyle READ PenStyle WRITE SetPenStyle)
public:
    explicit TRtLineStylesCombo(QWidget* parent = nullptr);
    int PenStyle() { return CurrentSample(); }
    void SetPenStyle(int style) { SetCurrentSample(style); }
};

class TRtIntegerEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int Value READ Value WRITE SetValue)
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
public:
    explicit TRtIntegerEdit(QWidget* parent = nullptr);
    int Value() const { return m_value; }
    void SetValue(int value);
    int MinValue() const { return m_min; }
    void SetMinValue(int v) { m_min = v; }
    int MaxValue() const { return m_max; }
    void SetMaxValue(int v) { m_max = v; }
    TRtPropertyLinks* PropertyLinks() const { return m_links; }
    // Called with the edit itself as argument; it stays empty until the owner assigns a handler.
    std::function<void(TRtIntegerEdit*)> OnChange;
    // Beeps so far (tests count them instead of listening).
    int Beeps() const { return m_beeps; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void Beep();
    // Returns the value brought into range and reports through `clamped` whether it had to be
    // moved. This lets the caller decide whether to beep.
    int Clamp(int value, bool& clamped) const;

private:
    void TextChanged(const QString& text);

    int m_value = 0;
    // The default bounds are symmetric around zero, so negating either of them still fits in an
    // int.
    int m_min = -2147483647;
    int m_max = 2147483647;
    // Starts as "0", matching the initial m_value of 0.
    QString m_lastGood = QStringLiteral("0");
    int m_beeps = 0;
    bool m_setting = false;
    TRtPropertyLinks* m_links;
};

class TRtSpinIntegerEdit : public TRtIntegerEdit {
    Q_OBJECT
    Q_PROPERTY(int Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(int BtnWidth READ BtnWidth WRITE SetBtnWidth)
public:
    explicit TRtSpinIntegerEdit(QWidget* parent = nullptr);
    int Increment() const { return m_increment; }
    void SetIncrement(int v) { m_increment = v; }
    int BtnWidth() const { return m_btnWidth; }
    void SetBtnWidth(int w);
    // Steps through SetValue, so a step is treated like any other value that is set. With
    // Increment 5 and Value 10, StepUp asks for 15 and StepDown asks for 5.
    void StepUp() { SetValue(Value() + m_increment); }
    void StepDown() { SetValue(Value() - m_increment); }
    QToolButton* UpButton() const { return m_up; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void PlaceButtons();

    int m_increment = 1;
    int m_btnWidth = 15;
    QToolButton* m_up;
    QToolButton* m_down;
};

class TRtColorPickerForm;

class TRtColorPickCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(int ActiveColor READ ActiveColor WRITE SetActiveColor)
    Q_PROPERTY(int DropDnColor MEMBER DropDnColor)
    Q_PROPERTY(QString OtherBtnCaption MEMBER OtherBtnCaption)
public:
    explicit TRtColorPickCombo(QWidget* parent = nullptr);
    TRtColor ActiveColor() const { return m_color; }
    void SetActiveColor(TRtColor color);
    // A plain public field that the MEMBER property reads and writes directly, without a setter.
    TRtColor DropDnColor = RtColor::BtnFace;
    QString OtherBtnCaption; // "其他颜色(&O)..." in the chosen language
    std::function<void(TRtColorPickCombo*)> OnChanged;
    TRtPropertyLinks* PropertyLinks() const { return m_links; }
    void showPopup() override;
    TRtColorPickerForm* Picker() const { return m_picker; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TRtColor m_color = RtColor::Black;
    TRtPropertyLinks* m_links;
    // QPointer becomes null once the picker form is destroyed, so Picker() may return null and
    // callers must check it.
    QPointer<TRtColorPickerForm> m_picker;
    bool m_forcing = false;
};

class TRtCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TRtCheckBox(QWidget* parent = nullptr);
    TRtPropertyLinks* PropertyLinks() const { return m_links; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TRtPropertyLinks* m_links;
};

} // namespace qlx
