// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TButtonClosedDialog.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qlx {

class ISensorLibrary;
class TZDManager;

// The rotation dialog "转动设置": the device on the rotation sensor's axle (a pulley
// or a gear), the quantities to derive and the device's parameter. It fills the
// rotation manager it is given.
class TFrmZDConfig : public TButtonClosedDialog {
    Q_OBJECT

public:
    TFrmZDConfig(TZDManager& manager, const ISensorLibrary& sensors, QWidget* parent = nullptr);

    // The OK button: false when the dialog stays open.
    bool Apply();
    // The cancel button: the manager's calculators are cleared.
    void Cancel();

    QRadioButton* PulleyButton() const { return m_pulley; }
    QRadioButton* GearButton() const { return m_gear; }
    const QList<QCheckBox*>& WheelBoxes() const { return m_wheelBoxes; }
    const QList<QCheckBox*>& GearBoxes() const { return m_gearBoxes; }
    QGroupBox* WheelGroup() const { return m_rgWheel; }
    QGroupBox* GearGroup() const { return m_rgGear; }
    QComboBox* ParamBox() const { return m_param; }
    QLabel* ParamLabel() const { return m_lblParam; }
    QLabel* ParamUnit() const { return m_lblUnit; }
    QPushButton* OkButton() const { return m_ok; }

protected:
    void cancelRequested() override { Cancel(); }

private:
    void DeviceChanged();
    void FillParams();
    bool Gear() const;

    TZDManager& m_manager;
    const ISensorLibrary& m_sensors;
    QRadioButton* m_pulley;
    QRadioButton* m_gear;
    QGroupBox* m_rgWheel;
    QGroupBox* m_rgGear;
    QList<QCheckBox*> m_wheelBoxes;
    QList<QCheckBox*> m_gearBoxes;
    QLabel* m_lblParam;
    QComboBox* m_param;
    QLabel* m_lblUnit;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace qlx
