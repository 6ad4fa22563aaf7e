// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrmTriggerEdit.h"

#include "engine/acquisition/ISensorLibrary.h"
#include "engine/acquisition/TFilter.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uStrictNumber.h"
#include "engine/sensors/uSensorIDs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qlx {

namespace {

// Channels holding no sensor (id 0), a photogate, a drop counter, a rotation sensor or SensorID67
// are listed under UTrigger_NoSensor, which ChannelChosen rejects, so they can never be chosen as
// the trigger.
bool OfferedAsTrigger(std::int32_t id)
{
    const TSensorIDConstants& s = SensorIDs();
    return id != 0 && id != s.PhotogateSensorID && id != s.DropCounterSensorID && id != s.RotationSensorID &&
           id != s.SensorID67;
}

} // namespace

// Builds every control with the settings disabled, fills the rule and channel lists, loads the
// filter's stored trigger, and connects signals only at the end, so loading the stored trigger
// does not call ModeChanged or ChannelChanged.
TFrmTriggerEdit::TFrmTriggerEdit(TFilter& filter, const ISensorLibrary& sensors, QWidget* parent)
    : TButtonClosedDialog(parent)
    , m_filter(filter)
    , m_sensors(sensors)
{
    setObjectName(QStringLiteral("FrmTriggerEdit"));
    setWindowTitle(tr("触发设置"));
    const TLanguageTexts& t = LangTexts();

    m_rbno = new QRadioButton(tr("无触发"), this);
    m_rbno->setObjectName(QStringLiteral("rbno"));
    m_rbYes = new QRadioButton(tr("传感器触发"), this);
    m_rbYes->setObjectName(QStringLiteral("rbYes"));
    m_rbno->setChecked(true);

    m_channel = new QComboBox(this);
    m_channel->setObjectName(QStringLiteral("edtChannel"));
    m_rule = new QComboBox(this);
    m_rule->setObjectName(QStringLiteral("edtrule"));
    m_value = new QLineEdit(ValueText(0.0), this);
    m_value->setObjectName(QStringLiteral("edtValue"));
    m_unit = new QLabel(this);
    m_unit->setObjectName(QStringLiteral("lblUnit"));
    m_unit->setMinimumWidth(60);
    // How much of what came before the trigger the run keeps (a falling object's
    // first moments): shown before time zero.
    m_before = new QSpinBox(this);
    m_before->setObjectName(QStringLiteral("edtBefore"));
    m_before->setRange(0, TFilter::kMaxPointsBefore);
    m_before->setSingleStep(100);
    m_before->setAccelerated(true);
    m_before->setToolTip(tr("触发前采到的点放在零时刻之前；0 表示从触发时刻开始记录。"));
    // These stay disabled until sensor triggering is on, and the rule, value and count also wait
    // until a usable channel is chosen.
    for (QWidget* w : std::initializer_list<QWidget*>{m_channel, m_rule, m_value, m_before})
        w->setEnabled(false);

    auto* settings = new QGroupBox(this);
    auto* form = new QFormLayout(settings);
    form->addRow(tr("通道"), m_channel);
    form->addRow(tr("条件"), m_rule);
    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(m_value, 1);
    valueRow->addWidget(m_unit);
    form->addRow(QString(), valueRow);
    auto* beforeRow = new QHBoxLayout;
    beforeRow->addWidget(m_before, 1);
    auto* points = new QLabel(tr("个点"), this);
    points->setMinimumWidth(60);
    beforeRow->addWidget(points);
    auto* beforeLabel = new QLabel(tr("触发前保留"), this);
    beforeLabel->setBuddy(m_before);
    form->addRow(beforeLabel, beforeRow);

    m_ok = new QPushButton(tr("确定"), this);
    m_ok->setObjectName(QStringLiteral("edtOk"));
    m_exit = new QPushButton(tr("取消"), this);
    m_exit->setObjectName(QStringLiteral("edtExit"));
    m_ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_exit);

    auto* modes = new QHBoxLayout;
    modes->addWidget(m_rbno);
    modes->addWidget(m_rbYes);
    modes->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(modes);
    layout->addWidget(settings);
    layout->addLayout(buttons);

    // Opening: the rules, the channels of the collector, then the filter's settings.
    m_rule->addItems({t.UTrigger1, t.UTrigger2});
    // A collector whose InterfaceType is 8 gets six channels and any other gets four; row i of the
    // list stands for channel i + 1.
    const int channels = Globals().InterfaceType == 8 ? 6 : 4;
    for (int channel = 1; channel <= channels; ++channel) {
        const std::int32_t id = m_sensors.GetChannelSensorID(channel);
        m_channel->addItem(OfferedAsTrigger(id) ? m_sensors.SensorName(id) : t.UTrigger_NoSensor);
    }
    // No channel is current until a stored trigger names one, and the empty text makes
    // ChannelChosen false.
    m_channel->setCurrentIndex(-1);
    m_rule->setCurrentIndex(0);

    const TTriggerSettings trigger = m_filter.Trigger();
    if (trigger.Enabled) {
        m_rbYes->setChecked(true);
        m_channel->setEnabled(true);
        // A stored Rule of 1 chooses the second rule and any other value the first.
        m_rule->setCurrentIndex(trigger.Rule == 1 ? 1 : 0);
        m_value->setText(ValueText(trigger.Threshold));
        m_before->setValue(trigger.PointsBefore);
        // A stored channel outside 1..channels leaves no channel chosen; with four channels, a
        // stored 6 gives index -1.
        m_channel->setCurrentIndex(trigger.Channel >= 1 && trigger.Channel <= channels ? trigger.Channel - 1 : -1);
        // Called by hand because the currentIndexChanged connection is not made yet.
        ChannelChanged();
    }

    connect(m_rbno, &QRadioButton::toggled, this, [this] { ModeChanged(); });
    connect(m_channel, &QComboBox::currentIndexChanged, this, [this] { ChannelChanged(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { Apply(); });
    connect(m_exit, &QPushButton::clicked, this, [this] { Cancel(); });
}

QString TFrmTriggerEdit::ValueText(double value)
{
    // Two decimals, so 1.5 reads "1.50" and 0 reads "0.00".
    return QString::number(value, 'f', 2);
}

// Connected to the "no trigger" button's toggled signal, which the two exclusive radio buttons
// raise on a switch in either direction.
void TFrmTriggerEdit::ModeChanged()
{
    const bool sensor = m_rbYes->isChecked();
    m_channel->setEnabled(sensor);
    if (sensor) {
        // A channel chosen before the trigger was switched off is usable at once.
        ChannelChanged();
    } else {
        m_rule->setEnabled(false);
        m_value->setEnabled(false);
        m_before->setEnabled(false);
    }
}

bool TFrmTriggerEdit::ChannelChosen() const
{
    const QString text = m_channel->currentText();
    // Compared without regard to case against the placeholder text for channels that cannot
    // trigger.
    return !text.isEmpty() && text.toUpper() != LangTexts().UTrigger_NoSensor.toUpper();
}

void TFrmTriggerEdit::ChannelChanged()
{
    const bool usable = m_rbYes->isChecked() && ChannelChosen();
    m_rule->setEnabled(usable);
    m_value->setEnabled(usable);
    m_before->setEnabled(usable);
    // Index -1 gives channel 0, which clears the unit label.
    const int channel = m_channel->currentIndex() + 1;
    m_unit->setText(channel >= 1 ? ChannelSensorUnit(m_sensors, channel) : QString());
}

// Returns false and keeps the dialog open when sensor mode has no usable channel or the threshold
// is no finite number; otherwise it writes both the trigger and the output rule, then closes.
bool TFrmTriggerEdit::Apply()
{
    const bool sensor = m_rbYes->isChecked();
    if (sensor && !ChannelChosen())
        return false;
    const TTriggerSettings stored = m_filter.Trigger();
    const std::optional<double> typed = ParseStrictNumber(m_value->text());
    if (sensor && !typed) {
        // A threshold that is no finite number is never stored: the stored one returns.
        m_value->setText(ValueText(stored.Threshold));
        return false;
    }

    // With triggering off, the chosen channel and rule are still stored, and the threshold keeps
    // the stored one when the text does not parse; only PointsBefore is forced to 0.
    TTriggerSettings trigger;
    trigger.Enabled = sensor;
    trigger.Channel = m_channel->currentIndex() + 1;
    // No chosen channel gives channel 0 and sensor id 0.
    trigger.SensorID = trigger.Channel >= 1 ? m_sensors.GetChannelSensorID(trigger.Channel) : 0;
    trigger.Threshold = typed ? *typed : stored.Threshold;
    // An index of -1 is stored as the first rule.
    trigger.Rule = m_rule->currentIndex() < 0 ? 0 : m_rule->currentIndex();
    trigger.PointsBefore = sensor ? m_before->value() : 0;
    m_filter.SetTrigger(trigger);

    // Without a trigger the collector's output is not switched either.
    TOutputRule output;
    output.Channel = sensor ? trigger.Channel : 0;
    output.SensorID = trigger.SensorID;
    output.Threshold = trigger.Threshold;
    output.Rule = trigger.Rule;
    m_filter.SetOutputRule(output);

    closeWith(QDialog::Accepted);
    return true;
}

void TFrmTriggerEdit::Cancel()
{
    // Closes without touching the filter, so nothing typed here is kept.
    closeWith(QDialog::Rejected);
}

} // namespace qlx
