// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrmZDConfig.h"

#include "engine/acquisition/ISensorLibrary.h"
#include "engine/calc/TZDManager.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/core/uStrictNumber.h"
#include "engine/sensors/uSensorIDs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qlx {

namespace {

// The calculator words of the two devices and of each group's items, in item order.
const char* const kDeviceWords[] = {"Wheel", "Gear"};
// Index k of these lists names the quantity of box k in the matching group, in the order
// CheckGroup receives its items; a box added there needs its word here at the same place.
const char* const kWheelWords[] = {"Angle", "AngleSpeedRadian", "AngleSpeedLaps", "Displacement", "Speed"};
const char* const kGearWords[] = {"Angle", "Displacement"};

// Boxes are appended to `boxes` in item order, which is the order Apply reads them in.
QGroupBox* CheckGroup(QWidget* parent, const char* name, const QString& title, const QStringList& items,
                      QList<QCheckBox*>& boxes)
{
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(group);
    for (const QString& item : items) {
        auto* box = new QCheckBox(item, group);
        layout->addWidget(box);
        boxes.append(box);
    }
    layout->addStretch(1);
    return group;
}

} // namespace

TFrmZDConfig::TFrmZDConfig(TZDManager& manager, const ISensorLibrary& sensors, QWidget* parent)
    : TButtonClosedDialog(parent)
    , m_manager(manager)
    , m_sensors(sensors)
{
    setObjectName(QStringLiteral("FrmZDConfig"));
    setWindowTitle(tr("转动设置"));
    const TLanguageTexts& t = LangTexts();

    auto* devices = new QGroupBox(tr("选择类型"), this);
    devices->setObjectName(QStringLiteral("rbDeviceType"));
    m_pulley = new QRadioButton(t.UZDDeviceType1, devices);
    m_gear = new QRadioButton(t.UZDDeviceType2, devices);
    // The group makes the two radio buttons exclusive; its ids 0 and 1 are not read.
    auto* deviceGroup = new QButtonGroup(this);
    deviceGroup->addButton(m_pulley, 0);
    deviceGroup->addButton(m_gear, 1);
    auto* deviceLayout = new QVBoxLayout(devices);
    deviceLayout->addWidget(m_pulley);
    deviceLayout->addWidget(m_gear);
    deviceLayout->addStretch(1);

    m_rgWheel = CheckGroup(this, "RGWheel", tr("选择被测物理量"),
                           {t.UZDWheel1, t.UZDWheel2, t.UZDWheel3, t.UZDWheel4, t.UZDWheel5}, m_wheelBoxes);
    m_rgGear = CheckGroup(this, "RGGear", tr("选择被测物理量"), {t.UZDGear1, t.UZDGear2}, m_gearBoxes);
    // Hidden until DeviceChanged shows the group of the checked device.
    m_rgGear->hide();

    auto* params = new QGroupBox(tr("参数"), this);
    m_lblParam = new QLabel(tr("滑轮半径"), params);
    m_lblParam->setObjectName(QStringLiteral("lblParam"));
    m_param = new QComboBox(params);
    m_param->setObjectName(QStringLiteral("edtParam"));
    m_param->setEditable(true);
    // The typed field keeps Enter for itself: it confirms the dialog as from any other field.
    connect(m_param->lineEdit(), &QLineEdit::returnPressed, this, [this] { m_ok->click(); });
    m_lblUnit = new QLabel(params);
    m_lblUnit->setObjectName(QStringLiteral("lblparamunit"));
    auto* paramLayout = new QHBoxLayout(params);
    paramLayout->addWidget(m_lblParam);
    paramLayout->addWidget(m_param, 1);
    paramLayout->addWidget(m_lblUnit);

    m_ok = new QPushButton(tr("确定"), this);
    m_ok->setObjectName(QStringLiteral("RzBitBtn1"));
    m_cancel = new QPushButton(tr("取消"), this);
    m_cancel->setObjectName(QStringLiteral("RzBitBtn2"));
    m_ok->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(devices);
    top->addWidget(m_rgWheel, 1);
    top->addWidget(m_rgGear, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(params);
    layout->addLayout(buttons);

    // The pulley is checked before DeviceChanged so the first label, unit and parameter list match
    // it; the connections come only afterwards.
    m_pulley->setChecked(true);
    DeviceChanged();

    connect(deviceGroup, &QButtonGroup::idClicked, this, [this] { DeviceChanged(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { Apply(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { Cancel(); });
}

bool TFrmZDConfig::Gear() const
{
    return m_gear->isChecked();
}

// Switching devices refills the parameter list, so a typed parameter is lost; ticks in the hidden
// group stay but are not read.
void TFrmZDConfig::DeviceChanged()
{
    const bool gear = Gear();
    m_rgWheel->setVisible(!gear);
    m_rgGear->setVisible(gear);
    m_lblParam->setText(gear ? LangTexts().UZD_Param1 : LangTexts().UZD_Wheel);
    m_lblUnit->setText(gear ? tr("mm") : tr("cm"));
    FillParams();
}

void TFrmZDConfig::FillParams()
{
    m_param->clear();
    if (Gear())
        m_param->addItem(QStringLiteral("0.2617"));
    else
        m_param->addItems({QStringLiteral("0.55"), QStringLiteral("1.55"), QStringLiteral("2.45")});
    // The first suggestion starts selected.
    m_param->setCurrentIndex(0);
}

bool TFrmZDConfig::Apply()
{
    const TLanguageTexts& t = LangTexts();
    const bool gear = Gear();
    // Only the shown device's boxes count.
    const QList<QCheckBox*>& boxes = gear ? m_gearBoxes : m_wheelBoxes;
    TZDCalcRecordList records;
    for (int k = 0; k < boxes.size(); ++k) {
        if (boxes[k]->isChecked())
            records.append({QString::fromLatin1(gear ? kGearWords[k] : kWheelWords[k]),
                            QString::fromLatin1(kDeviceWords[gear ? 1 : 0])});
    }
    if (records.isEmpty()) {
        ShowInfo(t.UGDMWizard_Select);
        return false;
    }
    // Text that is not a strict number brings the suggestions back with no message, and the dialog
    // stays open.
    const std::optional<double> param = ParseStrictNumber(m_param->currentText());
    if (!param) {
        FillParams();
        return false;
    }
    // Written as a negation so NaN is refused along with zero and negatives.
    if (!(*param > 0.0)) {
        ShowWarning(t.UZD_Param);
        return false;
    }

    // The manager learns the needed sensor and the channel map even when no channel carries it and
    // the dialog stays open.
    const std::int32_t rotation = SensorIDs().RotationSensorID;
    m_manager.SetNeedSensorID(rotation);
    bool any = false;
    // Channels 1 to 6 are checked, and each channel's flag is written whether or not it carries
    // the rotation sensor.
    for (int channel = 1; channel <= 6; ++channel) {
        const bool has = m_sensors.GetChannelSensorID(channel) == rotation;
        m_manager.SetChannelHasSensor(channel, has);
        any = any || has;
    }
    if (!any) {
        ShowWarning(t.UZD_SensorNeed);
        return false;
    }

    // The parameter reaches only calculators created after it is set.
    m_manager.SetParam(*param);
    m_manager.SetDeviceType(gear ? 1 : 0);
    try {
        // Records are set last; if this throws, the parameter and device type are already written,
        // the error is shown and the dialog stays open.
        m_manager.SetCalcRecords(records);
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    // Closes only after every check and the records have been accepted.
    closeWith(QDialog::Accepted);
    return true;
}

void TFrmZDConfig::Cancel()
{
    // Clears all the manager's calculators, including any set up before this dialog;
    // cancelRequested routes here as well.
    m_manager.ClearCalculators();
    closeWith(QDialog::Rejected);
}

} // namespace qlx
