// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TGaugeState.h"

#include <algorithm>
#include <cmath>

namespace qlx::gauge {

void TGaugeState::SetLanguage(int index)
{
    // The program's language numbering; anything else reads Chinese, as the
    // program's own texts do.
    language.store(index >= 0 && index <= 2 ? index : 0);
}

void TGaugeState::SetTemperature(double celsius)
{
    // Compensation is defined for liquid water; keep it away from absolute zero.
    if (std::isfinite(celsius))
        temperature.store(std::clamp(celsius, -20.0, 120.0));
}

QString TGaugeState::LanguageDir() const
{
    std::lock_guard lock(m_dirLock);
    return m_languageDir;
}

void TGaugeState::SetLanguageDir(const QString& dir)
{
    std::lock_guard lock(m_dirLock);
    m_languageDir = dir;
}

TGaugeState& GaugeState()
{
    static TGaugeState state;
    return state;
}

} // namespace qlx::gauge
