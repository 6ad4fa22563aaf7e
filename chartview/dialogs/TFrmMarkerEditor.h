// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The marker editor: the text of a caption marker with its font, size, colour and
// bold, italic and underline.

#include <QDialog>

class QComboBox;
class QFontComboBox;
class QLineEdit;
class QToolButton;
class QPushButton;

namespace qlx {

class TFrmMarkerEditor : public QDialog {
    Q_OBJECT
public:
    explicit TFrmMarkerEditor(QWidget* parent = nullptr);

    QToolButton* RzToolButton1; // bold
    QToolButton* RzToolButton2; // italic
    QToolButton* RzToolButton3; // underline
    QFontComboBox* RzFontComboBox1;
    QPushButton* RzColorEdit1;
    QComboBox* RzComboBox1;
    QLineEdit* edtCaption;

    QColor CaptionColor() const { return m_color; }
    void SetCaptionColor(const QColor& color);
    // Fills the controls from a marker's text, font and colour.
    void LoadFrom(const QString& text, const QFont& font, const QColor& color);

private:
    void StyleToggled();
    void ChooseColor();
    QColor m_color = Qt::black;
};

} // namespace qlx
