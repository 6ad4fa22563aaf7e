// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace qlx {

// One base variable name of the sensor catalogue and the numbered names its
// channels hold.
struct TVarNameInfo {
    QString BaseName;
    std::array<std::int32_t, 6> Used{};  // channels 1..6 at index 0..5
    std::array<QString, 6> ChannelNames; // e.g. base + "2"; empty when free
};

// Gives each channel a variable name that is unique among the channels: the sensor's
// base name and the lowest number 1..6 that no channel of that base holds. Names are
// kept whole, so bases of any length number their channels. Not locked: the
// acquisition thread uses it under the sensor-slot table's write lock.
class TVarNamesManager {
public:
    static constexpr int kChannels = 6;

    // Adds a base (once); an empty base is ignored.
    void AddBaseName(const QString& base);
    // The channel's variable name: "Sensor" + channel for a base that was never
    // added; otherwise base + the first free number (base + "6", recording nothing,
    // when all six are taken). Remembers base as the channel's base name.
    QString AssignChannelName(const QString& base, int channel);
    // Frees the channel's name of that base and forgets the channel's base name.
    void ReleaseName(const QString& base, int channel);
    // ReleaseName with the channel's own base name.
    void ReleaseChannel(int channel);

    QString ChannelBaseName(int channel) const;
    const TVarNameInfo* Find(const QString& base) const;
    int BaseCount() const { return static_cast<int>(m_infos.size()); }

private:
    TVarNameInfo* find(const QString& base);
    static bool validChannel(int channel) { return channel >= 1 && channel <= kChannels; }

    std::vector<TVarNameInfo> m_infos;
    std::array<QString, kChannels> m_channelBase;
};

} // namespace qlx
