// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TButtonClosedDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace qlx {

class ISensorLibrary;
class TFilter;

// The trigger dialog "触发设置": no trigger, or a sensor channel, a comparison and a
// threshold at which recording starts, with the number of points from before that
// moment the run keeps. It writes the filter's trigger and its output switching rule.
class TFrmTriggerEdit : public TButtonClosedDialog {
    Q_OBJECT

public:
    TFrmTriggerEdit(TFilter& filter, const ISensorLibrary& sensors, QWidget* parent = nullptr);

    // The OK button: false when the dialog stays open.
    bool Apply();
    // The cancel button.
    void Cancel();

    QRadioButton* NoTrigger() const { return m_rbno; }
    QRadioButton* SensorTrigger() const { return m_rbYes; }
    QComboBox* ChannelBox() const { return m_channel; }
    QComboBox* RuleBox() const { return m_rule; }
    QLineEdit* ValueEdit() const { return m_value; }
    QLabel* UnitLabel() const { return m_unit; }
    QSpinBox* BeforeBox() const { return m_before; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* ExitButton() const { return m_exit; }

protected:
    void cancelRequested() override { Cancel(); }

private:
    void ModeChanged();
    void ChannelChanged();
    bool ChannelChosen() const;
    static QString ValueText(double value);

    TFilter& m_filter;
    const ISensorLibrary& m_sensors;
    QRadioButton* m_rbno;
    QRadioButton* m_rbYes;
    QComboBox* m_channel;
    QComboBox* m_rule;
    QLineEdit* m_value;
    QLabel* m_unit;
    QSpinBox* m_before;
    QPushButton* m_ok;
    QPushButton* m_exit;
};

} // namespace qlx
