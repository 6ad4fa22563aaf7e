// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The six sensor panels of the experiment window's top strip: which sensor sits on
// each channel, its present value, its zero offset and the trigger.
// Main thread; the library's last values and the filter's trigger are read without a
// lock (single word reads the acquisition thread writes).

#include <QFont>
#include <QFrame>

#include <array>
#include <cstdint>

class QLabel;

namespace qlx {

class TLiveReadings;

class TSensorStrip : public QObject {
    Q_OBJECT
public:
    static constexpr std::uint32_t kPanelColor = 0xF4E0BD; // 0x00BBGGRR
    static constexpr std::uint32_t kZeroedColor = 0x80FFFF;
    static constexpr std::uint32_t kTriggerColor = 0xFFFF80;

    struct TChannelPanel {
        QFrame* panel = nullptr;  // plsensor<N>
        QLabel* name = nullptr;   // csensor<N>
        QLabel* value = nullptr;  // cdata<N>
        QLabel* offset = nullptr; // cBan<N>
        std::uint32_t color = kPanelColor;
    };

    // Builds the six panels into `strip`'s layout (the caller places the rest).
    explicit TSensorStrip(QWidget* strip);

    const TChannelPanel& Channel(int n) const { return m_channels[n - 1]; }
    TChannelPanel& Channel(int n) { return m_channels[n - 1]; }

    // Panels 5 and 6 belong to the six-channel setting only.
    void ShowSixChannels(bool on);
    // Longer words (English, Russian): names wrap on two lines, values move down.
    void RelayForLongNames();
    void ClearCaptions();
    // While running the values are the library's last values; between runs they are
    // the `live` readings, when given.
    void Refresh(bool running, const TLiveReadings* live = nullptr);

private:
    void setColor(TChannelPanel& c, std::uint32_t color);
    // Shows a sensor's caption in the panel: whole, on two lines where names wrap,
    // and smaller where even that does not hold it.
    void setCaption(TChannelPanel& c, const QString& caption);
    std::array<TChannelPanel, 6> m_channels;
    QFont m_nameFont;
};

QColor ColorFromBgr(std::uint32_t bgr);

} // namespace qlx
