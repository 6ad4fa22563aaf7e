// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TVarNamesManager.h"

#include <algorithm>

namespace qlx {

// Keeps the catalogue's base names and, for each channel 1..6, the base it was given and a
// numbered name unique among that base's channels. Bases are added once; names are handed out by
// AssignChannelName and returned by ReleaseName or ReleaseChannel. The channel's base is
// remembered even when the base is unknown, so a later ReleaseChannel still clears it.
void TVarNamesManager::AddBaseName(const QString& base)
{
    if (base.isEmpty() || find(base))
        return;
    m_infos.push_back(TVarNameInfo{base, {}, {}});
}

const TVarNameInfo* TVarNamesManager::Find(const QString& base) const
{
    const auto it = std::find_if(m_infos.begin(), m_infos.end(),
                                 [&base](const TVarNameInfo& info) { return info.BaseName == base; });
    return it != m_infos.end() ? &*it : nullptr;
}

TVarNameInfo* TVarNamesManager::find(const QString& base)
{
    // The const_cast is sound here because *this is not const.
    return const_cast<TVarNameInfo*>(std::as_const(*this).Find(base));
}

QString TVarNamesManager::AssignChannelName(const QString& base, int channel)
{
    // This name is returned for an invalid channel or an unknown base.
    QString result = QStringLiteral("Sensor") + QString::number(channel);
    // A channel outside 1..6 has nowhere to keep a name.
    if (!validChannel(channel))
        return result;
    const auto slot = static_cast<std::size_t>(channel - 1);
    m_channelBase[slot] = base;
    TVarNameInfo* info = find(base);
    if (!info)
        return result;
    // For base "Temp" with "Temp1" held by another channel, n=1 is taken and n=2 is stored at this
    // slot. The channel's own earlier name also counts as taken unless it was released first.
    for (int n = 1; n <= kChannels; ++n) {
        result = base + QString::number(n);
        const bool taken =
            std::find(info->ChannelNames.begin(), info->ChannelNames.end(), result) != info->ChannelNames.end();
        if (!taken) {
            info->Used[slot] = 1;
            info->ChannelNames[slot] = result;
            break;
        }
    }
    return result;
}

void TVarNamesManager::ReleaseName(const QString& base, int channel)
{
    if (!validChannel(channel))
        return;
    const auto slot = static_cast<std::size_t>(channel - 1);
    if (TVarNameInfo* info = find(base)) {
        info->Used[slot] = 0;
        info->ChannelNames[slot].clear();
    }
    // The base is forgotten even when it was never added.
    m_channelBase[slot].clear();
}

void TVarNamesManager::ReleaseChannel(int channel)
{
    // A channel with no base finds no entry, so only its base slot is cleared.
    if (validChannel(channel))
        ReleaseName(m_channelBase[static_cast<std::size_t>(channel - 1)], channel);
}

QString TVarNamesManager::ChannelBaseName(int channel) const
{
    return validChannel(channel) ? m_channelBase[static_cast<std::size_t>(channel - 1)] : QString();
}

} // namespace qlx
