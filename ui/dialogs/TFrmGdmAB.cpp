// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TFrmGdmAB.h"

#include "engine/acquisition/ISensorLibrary.h"
#include "engine/core/TGlobals.h"
#include "engine/core/TLanguageTexts.h"
#include "engine/core/uMsgBox.h"
#include "engine/sensors/uSensorIDs.h"
#include "widgets/uSeams.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qlx {

TFrmGdmAB::TFrmGdmAB(const ISensorLibrary& sensors, QWidget* parent)
    : TButtonClosedDialog(parent)
    , m_sensors(sensors)
{
    setObjectName(QStringLiteral("FrmGdmAB"));
    setWindowTitle(tr("选择"));
    const TLanguageTexts& t = LangTexts();

    m_cbgdm1 = new QComboBox(this);
    m_cbgdm1->setObjectName(QStringLiteral("cbgdm1"));
    m_cbgdm2 = new QComboBox(this);
    m_cbgdm2->setObjectName(QStringLiteral("cbgdm2"));
    // With InterfaceType 8 both boxes list channels 1 to 6, otherwise 1 to 4; item index i stands
    // for channel i + 1.
    const int channels = Globals().InterfaceType == 8 ? 6 : 4;
    for (int channel = 1; channel <= channels; ++channel) {
        const QString name = ChannelSensorName(m_sensors, channel);
        const QString text = t.UGDMWizard_Channel + QString::number(channel) + QStringLiteral(": ") +
                             (m_sensors.GetChannelSensorID(channel) == 0 ? t.UGDMWizard_NoSensor : name);
        m_cbgdm1->addItem(text);
        m_cbgdm2->addItem(text);
    }
    // Both boxes start with nothing chosen (index -1), which Apply turns into channel 0.
    m_cbgdm1->setCurrentIndex(-1);
    m_cbgdm2->setCurrentIndex(-1);

    m_ok = new QPushButton(tr("确定"), this);
    m_ok->setObjectName(QStringLiteral("t4next"));
    m_exit = new QPushButton(tr("取消"), this);
    m_exit->setObjectName(QStringLiteral("t4exit"));
    m_ok->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(tr("光电门 A"), m_cbgdm1);
    form->addRow(tr("光电门 B"), m_cbgdm2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(320, sizeHint().height());

    connect(m_ok, &QPushButton::clicked, this, [this] { Apply(); });
    connect(m_exit, &QPushButton::clicked, this, [this] { Cancel(); });
}

bool TFrmGdmAB::Apply()
{
    const TLanguageTexts& t = LangTexts();
    // Turns the box index into a channel number: index 2 gives channel 3, and no choice (-1) gives
    // 0.
    const int a = m_cbgdm1->currentIndex() + 1;
    const int b = m_cbgdm2->currentIndex() + 1;
    const std::int32_t photogate = SensorIDs().PhotogateSensorID;
    // The texts are compared, not the indices: two empty choices have equal empty texts, so they
    // get the not-different message before the photogate checks.
    if (m_cbgdm1->currentText() == m_cbgdm2->currentText()) {
        ShowInfo(t.UGDMWizard_ABDiff);
        return false;
    }
    // Nothing chosen is no photogate either; channel 0 is never asked of the library.
    if (a < 1 || m_sensors.GetChannelSensorID(a) != photogate) {
        ShowInfo(t.UGDMWizard_APhotoGate);
        return false;
    }
    if (b < 1 || m_sensors.GetChannelSensorID(b) != photogate) {
        ShowInfo(t.UGDMWizard_BPhotoGate);
        return false;
    }
    m_gateA = a;
    m_gateB = b;
    // closeWith is the only way this dialog closes with Accepted, so the channels are stored
    // before it.
    closeWith(QDialog::Accepted);
    return true;
}

void TFrmGdmAB::Cancel()
{
    closeWith(QDialog::Rejected);
}

// gateA and gateB are written only on OK; after Cancel or Escape the caller's variables keep their
// values.
bool TFrmGdmAB::Choose(const ISensorLibrary& sensors, QWidget* parent, int& gateA, int& gateB)
{
    TFrmGdmAB dialog(sensors, parent);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    gateA = dialog.GateAChannel();
    gateB = dialog.GateBChannel();
    return true;
}

} // namespace qlx
