// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TLayoutPanelInfo.h"
#include "engine/core/uAppXML.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace qlx {

// One page of the experiment window: its arrangement and, on "NORMAL" pages, the
// freely placed panels.
class TLayout {
public:
    static inline const QString kTypeNormal = QStringLiteral("NORMAL");

    QString Name;
    std::int32_t Index = 0;
    QString Type;              // "FULL", "LR", "TB", "LR2", "FOUR" or "NORMAL"
    std::int32_t Position = 0; // split size in pixels, 0 = default

    std::int32_t NextPanelIndex() const { return m_nextPanelIndex; }
    void SetNextPanelIndex(std::int32_t n) { m_nextPanelIndex = n; }

    const std::vector<std::unique_ptr<TLayoutPanelInfo>>& Panels() const { return m_panels; }
    int PanelCount() const { return static_cast<int>(m_panels.size()); }
    TLayoutPanelInfo* AppendPanel(std::unique_ptr<TLayoutPanelInfo> panel);
    TLayoutPanelInfo* FindPanel(std::int32_t index) const;
    // The first record with this Index leaves the list and is handed back (null when
    // there is none).
    std::unique_ptr<TLayoutPanelInfo> RemovePanel(std::int32_t index);
    bool IsNormal() const { return Type == kTypeNormal; }

    void Save(TXML& xml, TXmlElement* element) const;
    void Load(const TXML& xml, const TXmlElement* element);

private:
    std::int32_t m_nextPanelIndex = 0;
    std::vector<std::unique_ptr<TLayoutPanelInfo>> m_panels;
};

} // namespace qlx
