// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TButtonClosedDialog.h"

class QComboBox;
class QPushButton;

namespace qlx {

class ISensorLibrary;

// The gate dialog "选择": the collector channels of photogates A and B.
class TFrmGdmAB : public TButtonClosedDialog {
    Q_OBJECT

public:
    explicit TFrmGdmAB(const ISensorLibrary& sensors, QWidget* parent = nullptr);

    // The OK button: false when the dialog stays open.
    bool Apply();
    void Cancel();

    // The chosen channels (1..6) after OK.
    int GateAChannel() const { return m_gateA; }
    int GateBChannel() const { return m_gateB; }

    QComboBox* GateABox() const { return m_cbgdm1; }
    QComboBox* GateBBox() const { return m_cbgdm2; }
    QPushButton* OkButton() const { return m_ok; }

    // Shows the dialog modally; true with the channels on OK.
    static bool Choose(const ISensorLibrary& sensors, QWidget* parent, int& gateA, int& gateB);

protected:
    void cancelRequested() override { Cancel(); }

private:
    const ISensorLibrary& m_sensors;
    QComboBox* m_cbgdm1;
    QComboBox* m_cbgdm2;
    QPushButton* m_ok;
    QPushButton* m_exit;
    int m_gateA = 0;
    int m_gateB = 0;
};

} // namespace qlx
