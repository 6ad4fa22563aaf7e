// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TCalibrationDialog.h"

#include "Calibration.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace qlx::gauge {

namespace {

// Saturates instead of wrapping: a reading of 3e9 becomes 2147483647.
std::int32_t toRaw(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The wide ±1e6 range fits any catalogue range. showSensor sets the decimals for each sensor, and
// the temperature box narrows its own range afterwards.
QDoubleSpinBox* standardBox(const QString& name, QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(-1e6, 1e6);
    return box;
}

} // namespace

// The value handler captures this, so detachLink in done and in the destructor has to clear it
// before the dialog goes away. Readings for invalid channels are dropped.
TCalibrationDialog::TCalibrationDialog(TGaugeState& state, ISensorCalibrationLink* link, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_link(link)
    , m_texts(CalibrationTexts(state.Language()))
    , m_language(state.Language())
{
    setObjectName(QStringLiteral("FrmCalibration"));
    setWindowTitle(m_texts.UCalibration_Jz);
    buildControls();

    if (m_link) {
        m_link->SetValueHandler([this](std::int32_t channel, std::int64_t value) {
            if (TChannelTable::ValidChannel(channel))
                m_raw[static_cast<std::size_t>(channel)] = value;
        });
    }
    m_timer = new QTimer(this);
    m_timer->setInterval(kRefreshMs);
    connect(m_timer, &QTimer::timeout, this, &TCalibrationDialog::Poll);
    m_timer->start();

    // The combo box must be filled before showSensor. While it is empty, SelectedChannel returns
    // 0.
    refreshChannelList();
    showSensor();
}

// detachLink nulls m_link, so running it after done already has does nothing.
TCalibrationDialog::~TCalibrationDialog()
{
    detachLink();
}

void TCalibrationDialog::buildControls()
{
    m_channel = new QComboBox(this);
    m_channel->setObjectName(QStringLiteral("cbChannel"));
    m_value = new QLabel(this);
    m_value->setObjectName(QStringLiteral("lblValue"));
    QFont big = m_value->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    m_value->setFont(big);
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("lblHint"));
    m_hint->setWordWrap(true);

    m_standard = standardBox(QStringLiteral("edtStandard"), this);
    m_low = standardBox(QStringLiteral("edtLow"), this);
    m_high = standardBox(QStringLiteral("edtHigh"), this);
    m_temperature = standardBox(QStringLiteral("edtTemp"), this);
    // Narrows the ±1e6 range that standardBox set.
    m_temperature->setRange(-20.0, 120.0);
    m_temperature->setDecimals(1);
    m_temperature->setValue(m_state.temperature.load());
    m_temperatureLabel = new QLabel(m_texts.UCalibration_WDBC, this);
    m_lowReading = new QLabel(this);
    m_lowReading->setObjectName(QStringLiteral("lblLow"));
    m_highReading = new QLabel(this);
    m_highReading->setObjectName(QStringLiteral("lblHigh"));

    auto button = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    m_zero = button(QStringLiteral("btnZero"), m_texts.UCalibration_Zero);
    m_recordLow = button(QStringLiteral("btnLow"), m_texts.UCalibration_1Low);
    m_recordHigh = button(QStringLiteral("btnHigh"), m_texts.UCalibration_2High);
    m_calibrate = button(QStringLiteral("btnCalibrate"), m_texts.UCalibration_Calibrate);
    m_return = button(QStringLiteral("btnReturn"), m_texts.UCalibration_Return);
    m_exit = button(QStringLiteral("btnExit"), m_texts.UCalibration_Exit);

    auto* grid = new QGridLayout;
    grid->addWidget(m_standard, 0, 0);
    grid->addWidget(m_low, 1, 0);
    grid->addWidget(m_recordLow, 1, 1);
    grid->addWidget(m_lowReading, 1, 2);
    grid->addWidget(m_high, 2, 0);
    grid->addWidget(m_recordHigh, 2, 1);
    grid->addWidget(m_highReading, 2, 2);
    grid->addWidget(m_temperatureLabel, 3, 0);
    grid->addWidget(m_temperature, 3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_zero);
    buttons->addWidget(m_calibrate);
    buttons->addWidget(m_return);
    buttons->addStretch();
    buttons->addWidget(m_exit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_channel);
    layout->addWidget(m_value);
    layout->addWidget(m_hint);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(420);

    // Changing the channel rebuilds the panel, which drops any recorded low and high readings.
    connect(m_channel, &QComboBox::currentIndexChanged, this, [this] { showSensor(); });
    connect(m_zero, &QPushButton::clicked, this, &TCalibrationDialog::onZero);
    connect(m_recordLow, &QPushButton::clicked, this, &TCalibrationDialog::onRecordLow);
    connect(m_recordHigh, &QPushButton::clicked, this, &TCalibrationDialog::onRecordHigh);
    connect(m_calibrate, &QPushButton::clicked, this, &TCalibrationDialog::onCalibrate);
    connect(m_return, &QPushButton::clicked, this, &TCalibrationDialog::onReturn);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::accept);
    // Writes the shared state temperature, which every Peek and compensation reads. It then
    // refreshes right away instead of waiting for the next poll.
    connect(m_temperature, &QDoubleSpinBox::valueChanged, this, [this](double t) {
        m_state.SetTemperature(t);
        refreshValue();
    });
}

// Stops polling and detaches the link before closing, so neither Poll nor the value handler runs
// on a closed dialog.
void TCalibrationDialog::done(int result)
{
    m_timer->stop();
    detachLink();
    QDialog::done(result);
}

void TCalibrationDialog::detachLink()
{
    if (m_link) {
        m_link->SetValueHandler({});
        m_link = nullptr;
    }
}

// A null link, either never given or already detached, counts as not ready. That disables every
// action.
bool TCalibrationDialog::linkReady() const
{
    return m_link && m_link->Connected();
}

int TCalibrationDialog::SelectedChannel() const
{
    // Channels are numbered from 1 and combo indexes from 0. An empty combo gives 0.
    return m_channel->currentIndex() + 1;
}

void TCalibrationDialog::SelectChannel(int channel)
{
    if (TChannelTable::ValidChannel(channel))
        m_channel->setCurrentIndex(channel - 1);
}

const TSensorEntry* TCalibrationDialog::selectedSensor() const
{
    return FindSensor(m_state.channels.SensorID(SelectedChannel()));
}

std::optional<std::int32_t> TCalibrationDialog::presentRaw() const
{
    // m_raw is indexed directly by the 1-based channel number. An entry is empty until the handler
    // stores a reading, or after refreshChannelList clears it for a changed sensor.
    const auto& raw = m_raw[static_cast<std::size_t>(SelectedChannel())];
    if (!raw)
        return std::nullopt;
    return toRaw(*raw);
}

void TCalibrationDialog::Poll()
{
    if (linkReady()) {
        // Drain runs before the refresh below, so the display uses whatever the link has delivered
        // by then.
        m_link->SendCommand(13);
        m_link->Drain();
    }
    refreshChannelList();
    // A change of sensor, channel or link state rebuilds the panel and resets the standards.
    // Otherwise only the value text updates, which keeps whatever the user has typed.
    if (m_state.channels.SensorID(SelectedChannel()) != m_shownSensor || SelectedChannel() != m_shownChannel ||
        linkReady() != m_shownReady)
        showSensor();
    else
        refreshValue();
}

void TCalibrationDialog::refreshChannelList()
{
    // The first call adds one item per channel. Later calls rewrite only the channels whose sensor
    // ID changed.
    const bool first = m_channel->count() == 0;
    for (int ch = 1; ch <= TChannelTable::kChannels; ++ch) {
        const std::int32_t id = m_state.channels.SensorID(ch);
        if (!first && m_listedSensor[static_cast<std::size_t>(ch)] == id)
            continue;
        m_listedSensor[static_cast<std::size_t>(ch)] = id;
        const TSensorEntry* entry = FindSensor(id);
        const QString text = m_texts.UCalibration_Channel + QString::number(ch) + QStringLiteral(": ") +
                             (id > 0 && entry ? SensorNameText(*entry, m_language) : m_texts.UCalibration_NoSensor);
        if (first)
            m_channel->addItem(text);
        else
            m_channel->setItemText(ch - 1, text);
        // A different sensor on the channel: its old readings mean nothing now.
        if (!first)
            m_raw[static_cast<std::size_t>(ch)].reset();
    }
}

void TCalibrationDialog::showSensor()
{
    m_shownChannel = SelectedChannel();
    m_shownSensor = m_state.channels.SensorID(m_shownChannel);
    m_shownReady = linkReady();
    // Recorded two-point readings belong to the sensor that was shown before, so they are
    // discarded.
    m_rawLow.reset();
    m_rawHigh.reset();
    m_lowReading->clear();
    m_highReading->clear();

    const TSensorEntry* entry = selectedSensor();
    const TCalibrationKind kind = entry ? entry->calibration : TCalibrationKind::None;
    const bool points = kind == TCalibrationKind::TwoPoint;
    const bool single = kind == TCalibrationKind::Offset || kind == TCalibrationKind::Gain;
    m_zero->setVisible(kind == TCalibrationKind::Zero);
    m_standard->setVisible(single);
    for (QWidget* w :
         {static_cast<QWidget*>(m_low), static_cast<QWidget*>(m_recordLow), static_cast<QWidget*>(m_lowReading),
          static_cast<QWidget*>(m_high), static_cast<QWidget*>(m_recordHigh), static_cast<QWidget*>(m_highReading)})
        w->setVisible(points);
    // Calibrate appears for Offset, Gain, TwoPoint and Blank. Zero uses its own button instead.
    m_calibrate->setVisible(single || points || kind == TCalibrationKind::Blank);
    m_return->setVisible(kind != TCalibrationKind::None);
    // Only the sensors with compensation show the temperature box: pH (4) and conductivity (11).
    const bool compensated = entry && entry->compensation != TCompensation::None;
    m_temperatureLabel->setVisible(compensated);
    m_temperature->setVisible(compensated);

    if (entry) {
        const int decimals = FormatDecimals(entry->format);
        const double span = entry->maxValue - entry->minValue;
        for (QDoubleSpinBox* box : {m_standard, m_low, m_high})
            box->setDecimals(decimals);
        // The defaults sit at the middle, a quarter and three quarters of the range. For pH 0..14
        // that is 7, 3.5 and 10.5.
        m_standard->setValue(entry->minValue + span / 2);
        m_low->setValue(entry->minValue + span / 4);
        m_high->setValue(entry->minValue + span * 3 / 4);
    }

    showHint(kindHint());
    setActionsEnabled();
    refreshValue();
}

QString TCalibrationDialog::kindHint() const
{
    const TSensorEntry* entry = selectedSensor();
    if (!entry)
        return m_texts.UCalibration_NoSensor;
    switch (entry->calibration) {
    case TCalibrationKind::None:
        return m_texts.UCalibration_NoCalibrate;
    case TCalibrationKind::Zero:
        break;
    case TCalibrationKind::Offset:
    case TCalibrationKind::Gain:
        if (linkReady())
            return m_texts.UCalibration_1Temp + u'\n' + m_texts.UCalibration_2Cali;
        break;
    case TCalibrationKind::TwoPoint:
        if (linkReady())
            return m_texts.UCalibration_2Cali;
        break;
    case TCalibrationKind::Blank:
        if (linkReady())
            return m_texts.UCalibration_COLOR_QS + u'\n' + m_texts.UCalibration_COLOR_LST;
        break;
    }
    // A Zero sensor on a ready link gets an empty hint. Any calibratable kind without a link gets
    // the no-link text.
    return linkReady() ? QString() : m_texts.NoLink;
}

void TCalibrationDialog::setActionsEnabled()
{
    // Visibility was decided in showSensor. Here every action also needs a ready link and a
    // catalogue sensor.
    const bool ready = linkReady() && selectedSensor();
    for (QPushButton* b : {m_zero, m_recordLow, m_recordHigh, m_calibrate, m_return})
        b->setEnabled(ready);
}

void TCalibrationDialog::showHint(const QString& text)
{
    m_hint->setText(text);
}

QString TCalibrationDialog::formatValue(const TSensorEntry& entry, double value) const
{
    // Temp reading 40 with format "0.0" shows as "40.0 °C".
    QString text = QString::number(value, 'f', FormatDecimals(entry.format));
    const QString unit = SensorUnitText(entry, m_language);
    if (!unit.isEmpty())
        text += u' ' + unit;
    return text;
}

void TCalibrationDialog::refreshValue()
{
    const TSensorEntry* entry = selectedSensor();
    const auto raw = presentRaw();
    QString text = m_texts.Value + QStringLiteral(": ");
    // "--" shows until the handler has stored a reading for this channel.
    if (entry && raw)
        text += formatValue(*entry, m_state.channels.Peek(SelectedChannel(), *raw, m_state.temperature.load()));
    else
        text += QStringLiteral("--");
    m_value->setText(text);
}

void TCalibrationDialog::applyCalibration(const TSensorEntry& entry, const TChannelCalibration& cal)
{
    // The channel table takes the new calibration before anything is sent, so refreshValue below
    // already shows the result. The hint is reset, which clears any earlier failure message.
    m_state.channels.SetCalibration(SelectedChannel(), cal);
    showHint(kindHint());
    if (entry.calibration == TCalibrationKind::Zero) {
        // A zero calibration sends its counts as the channel setting, then command 17. Every other
        // kind sends its points.
        m_link->SetChannelSetting(SelectedChannel(), cal.zeroCounts);
        m_link->SendCommand(17);
    } else {
        sendPoints(entry, cal);
    }
    refreshValue();
}

void TCalibrationDialog::sendPoints(const TSensorEntry& entry, const TChannelCalibration& cal)
{
    TCalibrationSensorInfo reported;
    // The reported info is used only if it names the same sensor ID. Otherwise PendingDefinition
    // gets nullptr.
    const bool haveReport = m_link->ReadSensorInfo(SelectedChannel(), reported) && reported.SensorID == entry.id;
    m_link->SetPendingSensorInfo(PendingDefinition(entry, SelectedChannel(), cal, haveReport ? &reported : nullptr));
    // Command 18 is sent before 19, after the pending definition has been set.
    m_link->SendCommand(18);
    m_link->SendCommand(19);
}

void TCalibrationDialog::onZero()
{
    const TSensorEntry* entry = selectedSensor();
    const auto raw = presentRaw();
    // With no sensor or no link, nothing happens, because the buttons are disabled in that state
    // anyway. A missing reading shows the failure hint.
    if (!entry || !linkReady())
        return;
    if (!raw) {
        showHint(m_texts.Failed);
        return;
    }
    applyCalibration(*entry, CalibrateZero(*entry, m_state.channels.Calibration(SelectedChannel()), *raw));
}

void TCalibrationDialog::onRecordLow()
{
    const TSensorEntry* entry = selectedSensor();
    // Stores the raw reading, not the value, because CalibrateTwoPoint works from raw readings.
    // Pressing before any reading exists clears an earlier capture.
    m_rawLow = presentRaw();
    if (entry && m_rawLow)
        m_lowReading->setText(
            formatValue(*entry, m_state.channels.Peek(SelectedChannel(), *m_rawLow, m_state.temperature.load())));
    else
        m_lowReading->setText(QStringLiteral("--"));
}

void TCalibrationDialog::onRecordHigh()
{
    const TSensorEntry* entry = selectedSensor();
    // Mirrors onRecordLow for the high standard.
    m_rawHigh = presentRaw();
    if (entry && m_rawHigh)
        m_highReading->setText(
            formatValue(*entry, m_state.channels.Peek(SelectedChannel(), *m_rawHigh, m_state.temperature.load())));
    else
        m_highReading->setText(QStringLiteral("--"));
}

void TCalibrationDialog::onCalibrate()
{
    const TSensorEntry* entry = selectedSensor();
    if (!entry || !linkReady())
        return;
    const TChannelCalibration present = m_state.channels.Calibration(SelectedChannel());
    const double t = m_state.temperature.load();
    const auto raw = presentRaw();
    std::optional<TChannelCalibration> cal;
    switch (entry->calibration) {
    case TCalibrationKind::Offset:
        if (raw)
            cal = CalibrateOffset(*entry, present, *raw, m_standard->value(), t);
        break;
    case TCalibrationKind::Gain:
        if (raw)
            cal = CalibrateGain(*entry, present, *raw, m_standard->value(), t);
        break;
    case TCalibrationKind::Blank:
        if (raw)
            cal = CalibrateGain(*entry, present, *raw, 100.0, t);
        break;
    case TCalibrationKind::TwoPoint:
        // Both readings must be recorded since the panel was last rebuilt. Otherwise cal stays
        // empty and the failure hint appears.
        if (m_rawLow && m_rawHigh)
            cal = CalibrateTwoPoint(*entry, present, *m_rawLow, m_low->value(), *m_rawHigh, m_high->value(), t);
        break;
    case TCalibrationKind::Zero:
    case TCalibrationKind::None:
        // Zero has its own button, and None offers nothing, so both leave without a hint.
        return;
    }
    if (!cal) {
        showHint(m_texts.Failed);
        return;
    }
    applyCalibration(*entry, *cal);
}

void TCalibrationDialog::onReturn()
{
    const TSensorEntry* entry = selectedSensor();
    if (!entry || !linkReady())
        return;
    // A default calibration replaces the present one, except that the present k value is carried
    // over.
    TChannelCalibration factory;
    factory.k = m_state.channels.Calibration(SelectedChannel()).k;
    applyCalibration(*entry, factory);
}

} // namespace qlx::gauge
