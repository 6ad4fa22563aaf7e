// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RtColors.h"

#include <QToolButton>
#include <QWidget>

#include <vector>

class QButtonGroup;
class QSettings;

namespace qlx {

class TRtColorPickCombo;

// A colour square button of the picker.
class TRtColorBtn : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(int SqareColor READ SqareColor WRITE SetSqareColor)
public:
    explicit TRtColorBtn(QWidget* parent = nullptr);
    TRtColor SqareColor() const { return m_color; }
    void SetSqareColor(TRtColor color);

private:
    TRtColor m_color = RtColor::Black;
};

// The drop-down of the colour combo: 56 palette colours, 27 system colours, a
// custom colour and a button that opens the colour dialog. The dialog's 16
// custom colours are kept in the user's settings ("RtColorPicker",
// "CustomColors", "ColorA" .. "ColorP").
class TRtColorPickerForm : public QWidget {
    Q_OBJECT
public:
    explicit TRtColorPickerForm(TRtColorPickCombo* combo);
    ~TRtColorPickerForm() override;

    static constexpr int kCustomColorCount = 16;
    // The dialog's custom colours from the settings that keep them.
    static void LoadCustomColors(const QSettings& settings);

    static const std::vector<TRtColor>& PaletteColors();
    // (system colour index, hint) in button order.
    static const std::vector<std::pair<int, const char*>>& SystemColors();

    TRtColor Color() const { return m_color; }
    // Presses the buttons showing this colour; the custom button takes it when
    // none does.
    void SetColor(TRtColor color);
    void SetDialogCaption(const QString& caption);
    void Pick(TRtColor color);
    TRtColorBtn* CustomButton() const { return m_custom; }
    const std::vector<TRtColorBtn*>& Buttons() const { return m_buttons; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void OpenDialog();

    TRtColorPickCombo* m_combo;
    TRtColor m_color = RtColor::Black;
    std::vector<TRtColorBtn*> m_buttons;
    TRtColorBtn* m_custom;
    QToolButton* m_dialogButton;
    QButtonGroup* m_group;
    bool m_dialogOpen = false;
};

} // namespace qlx
