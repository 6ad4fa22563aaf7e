// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A model moved by hand: its coefficients set with sliders or typed, the line
// redrawn on the chart at every change with its root-mean-square error against
// the line's points, for "which slopes still fit?". Main thread only.

#include "chartview/math/TUserModel.h"

#include <QDialog>

#include <functional>
#include <vector>

class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace qlx {

class TFrmManualModel : public QDialog {
    Q_OBJECT
public:
    // The points the error is measured on (the selected range of the line, or all of it).
    TFrmManualModel(std::vector<double> x, std::vector<double> y, QWidget* parent = nullptr);

    // Steps of a slider; its middle is the coefficient's value when it was last let go.
    static constexpr int kSteps = 1000;

    QLineEdit* edModel;
    QLabel* lblRmse;
    QLabel* lblStatus;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QSlider* Slider(int i) const { return m_sliders[std::size_t(i)]; }
    QDoubleSpinBox* Box(int i) const { return m_boxes[std::size_t(i)]; }

    // Compiles the model text; its coefficients start on the least-squares values
    // where the data allow. False with the reason shown.
    bool CompileModel();
    int Count() const { return m_model.ParameterCount(); }
    QString ModelText() const;
    std::vector<std::string> Names() const { return m_model.ParameterNames(); }
    const std::vector<double>& Values() const { return m_values; }
    void SetValue(int i, double value);
    // √(mean of the squared residuals); NaN where the model has no value at a point.
    double Rmse() const { return m_rmse; }
    // Called after every change of the model or a coefficient.
    std::function<void()> OnChanged;

private:
    void BuildRows();
    void SliderMoved(int i, int position);
    void Recentre(int i);
    void Changed();

    std::vector<double> m_x, m_y;
    TUserModel m_model;
    bool m_compiled = false;
    std::vector<double> m_values, m_centres;
    double m_rmse = 0;
    QGridLayout* m_rows;
    std::vector<QLabel*> m_names;
    std::vector<QSlider*> m_sliders;
    std::vector<QDoubleSpinBox*> m_boxes;
    bool m_setting = false;
};

} // namespace qlx
