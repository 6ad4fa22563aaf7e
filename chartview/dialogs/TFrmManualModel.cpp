// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrmManualModel.h"

#include "base/ShownNumber.h"
#include "engine/core/TLanguageTexts.h"
#include "uChartDialogLook.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace qlx {

namespace {

// Half the reach of a slider about its middle: the coefficient's size, at least 1
// for a coefficient at 0.
double HalfReach(double centre)
{
    // Example: centre 0.2 gives a reach of 1, so the slider spans -0.8..1.2; centre -50 gives 50,
    // spanning -100..0.
    return std::max(std::fabs(centre), 1.0);
}

} // namespace

TFrmManualModel::TFrmManualModel(std::vector<double> x, std::vector<double> y, QWidget* parent)
    : QDialog(parent)
    , m_x(std::move(x))
    , m_y(std::move(y))
{
    setObjectName(QStringLiteral("FrmManualModel"));
    setWindowTitle(tr("手动模型"));
    ApplyChartDialogLook(*this);

    // The default text is not compiled here. OK does nothing and the error stays unset until
    // CompileModel succeeds.
    edModel = new QLineEdit(QStringLiteral("a*x + b"), this);
    edModel->setObjectName(QStringLiteral("edModel"));
    lblRmse = new QLabel(this);
    lblRmse->setObjectName(QStringLiteral("lblRmse"));
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    btnOk = new QPushButton(tr("确定"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(tr("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* layout = new QVBoxLayout(this);
    auto* modelRow = new QHBoxLayout;
    modelRow->addWidget(new QLabel(tr("模型 y ="), this));
    modelRow->addWidget(edModel, 1);
    layout->addLayout(modelRow);
    auto* hint = new QLabel(tr("拖动滑块或键入系数，图上的模型线随之移动。"), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    m_rows = new QGridLayout;
    layout->addLayout(m_rows);
    layout->addWidget(lblRmse);
    layout->addWidget(lblStatus);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    resize(480, 260);

    connect(edModel, &QLineEdit::editingFinished, this, [this] {
        // Recompiles only when nothing is compiled yet or the text differs from the model's, so
        // leaving the field unchanged keeps the coefficients as they are.
        if (!m_compiled || edModel->text() != QString::fromStdString(m_model.Text()))
            CompileModel();
    });
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (m_compiled)
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFrmManualModel::ModelText() const
{
    QString text = QString::fromStdString(m_model.Text()).trimmed();
    // Removes a leading "y =" but not "y ==". Example: "y = a*x + b" becomes "a*x + b".
    static const QRegularExpression leftSide(QStringLiteral("^[yY]\\s*=(?!=)\\s*"));
    return text.remove(leftSide);
}

bool TFrmManualModel::CompileModel()
{
    std::string message;
    // On failure the message carries the compiler's reason.
    m_compiled = m_model.Compile(edModel->text().toStdString(), message);
    if (!m_compiled) {
        lblStatus->setText(LangTexts().UModelFit_BadModel.arg(QString::fromStdString(message)));
        // A failed compile removes every coefficient row and disables OK.
        m_values.clear();
        BuildRows();
        btnOk->setEnabled(false);
        return false;
    }
    lblStatus->clear();
    // Each coefficient starts at 1. When there are points, GuessStartValues may replace these from
    // the data.
    m_values.assign(std::size_t(m_model.ParameterCount()), 1.0);
    if (!m_x.empty())
        GuessStartValues(m_model, m_x, m_y, m_values);
    BuildRows();
    btnOk->setEnabled(true);
    // Works out the first RMSE and tells the chart.
    Changed();
    return true;
}

void TFrmManualModel::BuildRows()
{
    // The old rows' widgets are deleted before the rows for the current coefficients take the same
    // grid cells.
    for (QWidget* w : m_names)
        delete w;
    for (QWidget* w : m_sliders)
        delete w;
    for (QWidget* w : m_boxes)
        delete w;
    m_names.clear();
    m_sliders.clear();
    m_boxes.clear();
    // Each slider starts in its middle, at the coefficient's present value.
    m_centres = m_values;
    const std::vector<std::string>& names = m_model.ParameterNames();
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        auto* name = new QLabel(QString::fromStdString(names[i]) + QStringLiteral(" ="), this);
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(QStringLiteral("slider_%1").arg(i));
        slider->setRange(0, kSteps);
        slider->setValue(kSteps / 2);
        slider->setAccessibleName(QString::fromStdString(names[i]));
        auto* box = new QDoubleSpinBox(this);
        box->setObjectName(QStringLiteral("box_%1").arg(i));
        box->setRange(-1e12, 1e12);
        box->setDecimals(6);
        // With tracking off, valueChanged arrives only when a typed value is committed, not at
        // every keystroke.
        box->setKeyboardTracking(false);
        box->setAccessibleName(QString::fromStdString(names[i]));
        box->setValue(m_values[i]);
        m_rows->addWidget(name, int(i), 0);
        m_rows->addWidget(slider, int(i), 1);
        m_rows->addWidget(box, int(i), 2);
        m_rows->setColumnStretch(1, 1);
        m_names.push_back(name);
        m_sliders.push_back(slider);
        m_boxes.push_back(box);
        const int at = int(i);
        connect(slider, &QSlider::valueChanged, this, [this, at](int position) { SliderMoved(at, position); });
        connect(slider, &QSlider::sliderReleased, this, [this, at] { Recentre(at); });
        // m_setting holds back this handler while SliderMoved or SetValue sets the box themselves.
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, at](double value) {
            if (!m_setting)
                SetValue(at, value);
        });
    }
}

void TFrmManualModel::SliderMoved(int i, int position)
{
    if (m_setting)
        return;
    const double centre = m_centres[std::size_t(i)];
    const int middle = kSteps / 2;
    // The slider's ends lie one HalfReach either side of the centre. Example: centre 2 and
    // position 750 give 2 + 250 * 2 / 500 = 3; position 0 gives 0 and 1000 gives 4.
    const double value = centre + (position - middle) * HalfReach(centre) / middle;
    m_values[std::size_t(i)] = value;
    {
        // Without the flag, the box's valueChanged would call SetValue and jump the slider back to
        // its middle in mid-drag.
        m_setting = true;
        m_boxes[std::size_t(i)]->setValue(value);
        m_setting = false;
    }
    Changed();
}

void TFrmManualModel::Recentre(int i)
{
    // Let go, the slider comes back to its middle at the value it reached, so that
    // the next drag reaches as far again from there.
    m_centres[std::size_t(i)] = m_values[std::size_t(i)];
    // Moving the slider fires valueChanged; the flag keeps SliderMoved from changing the value it
    // just reached.
    m_setting = true;
    m_sliders[std::size_t(i)]->setValue(kSteps / 2);
    m_setting = false;
}

void TFrmManualModel::SetValue(int i, double value)
{
    // An index with no coefficient is ignored.
    if (i < 0 || std::size_t(i) >= m_values.size())
        return;
    m_values[std::size_t(i)] = value;
    // A typed value becomes the slider's new centre, and the slider returns to its middle.
    m_centres[std::size_t(i)] = value;
    m_setting = true;
    m_boxes[std::size_t(i)]->setValue(value);
    m_sliders[std::size_t(i)]->setValue(kSteps / 2);
    m_setting = false;
    Changed();
}

void TFrmManualModel::Changed()
{
    double sum = 0;
    for (std::size_t i = 0; i < m_x.size(); ++i) {
        // If the model gives NaN at any point, the sum becomes NaN and the label shows a dash.
        const double r = m_y[i] - m_model.Value(m_x[i], m_values.data());
        sum += r * r;
    }
    // Example: residuals 1 and -1 over two points give √(2/2) = 1. With no points the RMSE is NaN.
    m_rmse = m_x.empty() ? std::numeric_limits<double>::quiet_NaN() : std::sqrt(sum / double(m_x.size()));
    lblRmse->setText(
        std::isfinite(m_rmse)
            ? QStringLiteral("RMSE = %1   N = %2").arg(ShownNumber(QString::number(m_rmse, 'g', 4))).arg(m_x.size())
            : QStringLiteral("RMSE = —   N = %1").arg(m_x.size()));
    // OnChanged is optional; the chart sets it to redraw the model line.
    if (OnChanged)
        OnChanged();
}

} // namespace qlx
