// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "GaugeApi.h"
#include "TCalibrationTexts.h"
#include "TGaugeState.h"

#include <QDialog>

#include <array>
#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTimer;

namespace qlx::gauge {

// The library's calibration dialog: per channel, what the sensor allows (zeroing,
// a one-point or two-point calibration, the colorimeter's blank, the factory curve
// again). It asks the collector for values (command 13) and reads them from the
// parser's values reports; a new correction goes to the collector with command 17
// (zero) or commands 18 and 19 (definition and calibration points) and is used by
// the channel's mapping from then on.
class TCalibrationDialog : public QDialog {
    Q_OBJECT
public:
    // link may be nullptr (no collector): the dialog then only shows the sensors.
    TCalibrationDialog(TGaugeState& state, ISensorCalibrationLink* link, QWidget* parent = nullptr);
    ~TCalibrationDialog() override;

    // One round of the refresh timer: asks for values, reads the link, updates.
    void Poll();
    int SelectedChannel() const;
    void SelectChannel(int channel);

    static constexpr int kRefreshMs = 300;

protected:
    void done(int result) override;

private:
    void buildControls();
    void refreshChannelList();
    void showSensor();
    void refreshValue();
    void setActionsEnabled();
    void showHint(const QString& text);
    // What the selected channel's sensor asks the user to do.
    QString kindHint() const;
    void detachLink();

    void onZero();
    void onRecordLow();
    void onRecordHigh();
    void onCalibrate();
    void onReturn();

    bool linkReady() const;
    const TSensorEntry* selectedSensor() const;
    std::optional<std::int32_t> presentRaw() const;
    QString formatValue(const TSensorEntry& entry, double value) const;
    void applyCalibration(const TSensorEntry& entry, const TChannelCalibration& cal);
    void sendPoints(const TSensorEntry& entry, const TChannelCalibration& cal);

    TGaugeState& m_state;
    ISensorCalibrationLink* m_link;
    const TCalibrationTexts& m_texts;
    TLanguage m_language;

    std::array<std::optional<std::int64_t>, 7> m_raw{}; // index = channel
    std::array<std::int32_t, 7> m_listedSensor{};
    std::optional<std::int32_t> m_rawLow;
    std::optional<std::int32_t> m_rawHigh;
    std::int32_t m_shownSensor = -1;
    int m_shownChannel = 0;
    bool m_shownReady = false;

    QComboBox* m_channel = nullptr;
    QLabel* m_value = nullptr;
    QLabel* m_hint = nullptr;
    QDoubleSpinBox* m_standard = nullptr;
    QDoubleSpinBox* m_low = nullptr;
    QDoubleSpinBox* m_high = nullptr;
    QDoubleSpinBox* m_temperature = nullptr;
    QLabel* m_lowReading = nullptr;
    QLabel* m_highReading = nullptr;
    QLabel* m_temperatureLabel = nullptr;
    QPushButton* m_zero = nullptr;
    QPushButton* m_recordLow = nullptr;
    QPushButton* m_recordHigh = nullptr;
    QPushButton* m_calibrate = nullptr;
    QPushButton* m_return = nullptr;
    QPushButton* m_exit = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace qlx::gauge
